// Thread-sanitizer builds only. Debian's libutils is not built with the sanitizer: its
// reference counts are atomics the sanitizer cannot see, so every hand-over of a RefBase
// object between threads (an sp dropped on one thread, the object destroyed on another) is
// reported as a race. Those reports are left out; races in our own code still show.
// The sanitizer looks the hook up in every object loaded at start, so the runtime library
// carries it for each program that uses binder; tests get the same through TSAN_OPTIONS.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions() {
    return "race:libutils.so\n";
}
#endif
