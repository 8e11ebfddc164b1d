// Every absolute path of the board is opened through boardPath(), so that host builds can run
// the programs inside a private root folder named by BOARD_ROOT.
#pragma once

#include <string>

namespace board {

// The root folder in force: $BOARD_ROOT on host builds (empty when unset), always empty on the board.
std::string root();

// The path to open for the board path `path`: root() + path for absolute paths, else `path` itself.
std::string path(const std::string& boardPath);

}  // namespace board
