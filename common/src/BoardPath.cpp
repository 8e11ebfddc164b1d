/*
 * Places absolute board paths under BOARD_ROOT when built with HOST_BOARD_ROOT: with /tmp/r/ set,
 * /etc/x becomes /tmp/r/etc/x. Other paths stay unchanged.
 */
#include "common/BoardPath.h"

#include <cstdlib>

namespace board {

std::string root() {
#ifdef HOST_BOARD_ROOT
    const char* r = std::getenv("BOARD_ROOT");
    if (r == nullptr) return std::string();
    std::string s(r);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
#else
    return std::string();
#endif
}

std::string path(const std::string& boardPath) {
    if (boardPath.empty() || boardPath[0] != '/') return boardPath;
    return root() + boardPath;
}

}  // namespace board
