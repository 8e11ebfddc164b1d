// What the board's media services were asked, one line per call, in "/data/media/journal.log".
#pragma once

namespace mediahost {

void journal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace mediahost
