// The subsystem's message convention: standard output framed by newlines plus the system log
// buffer at debug priority under "streamtap:::<module>".
#pragma once

#include <cstdarg>

namespace streamtap {

// "\n<text>\n" on stdout and <text> into the log; module null means no tag.
void st_log(const char* module, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Log buffer only (the capture module's own convention).
void st_log_only(const char* module, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// As st_log, at error priority.
void st_log_error(const char* module, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Standard output only, unframed.
void st_print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace streamtap
