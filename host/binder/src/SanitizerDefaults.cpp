// Thread-sanitizer builds only. Debian's libutils is not built with the sanitizer: its
// reference counts are atomics the sanitizer cannot see, so the hand-over of a RefBase object
// between threads reads as a race inside libutils' reference-count code. The list (the
// project's one, cmake/tsan.supp) leaves out only those; races in our own code still show.
// The sanitizer looks the hook up in every object loaded at start, so the runtime library
// carries it for each program that uses binder; tests get the same through TSAN_OPTIONS.
#if defined(__SANITIZE_THREAD__)
#include "TsanSuppressions.h"

extern "C" const char* __tsan_default_suppressions() {
    return kTsanSuppressions;
}
#endif
