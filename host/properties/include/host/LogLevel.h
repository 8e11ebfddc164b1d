// The board's log level from the "log.tag" and "log.tag.TAG" properties, and without log.tag
// from the environment's BOARD_LOG_LEVEL (a letter; the board's init sets D for its programs).
// Every program applies it before main() (it is linked into each); tests may apply it again.
#pragma once

#include <string>

namespace hostlog {

// The priority a level letter stands for (V D I W E F/A S, either case); -1 for anything else.
int parseLevel(const std::string& value);

// Reads the properties and the environment and sets the process's log level. Call before other
// threads log.
void applyLogLevel();

}  // namespace hostlog

// Whether a line of this priority and tag is logged (for log back ends other than liblog's).
extern "C" int board_log_allows(int priority, const char* tag);
