// sys_control SUBCOMMAND [ARG]: the board's network, Wi-Fi and data helper, inside $BOARD_ROOT.
//
// Every call is appended to /tmp/sys_control.journal as one line (the arguments joined by
// spaces). Effects:
//   wifiscan   writes /tmp/wifiscanlist: the file /config/sys_control/wifiscan when present,
//              else one network "SSID:HostBoard".
//   clouduuid  writes /tmp/uuid.txt: the file /config/sys_control/uuid when present, else a
//              UUID made once per board root and kept in /data/sys_control.uuid.
//   others     journal only.
// A sub-command listed (one a line) in /config/sys_control/fail exits 1; an unknown one exits 2.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "common/BoardPath.h"

namespace {

const std::set<std::string> kKnown = {"wlan0up", "eth0up",   "eth0reStart",  "wifiscan", "clouduuid", "ReloadMAC",
                                      "InitQPX", "DataClean", "ZelkFTIClose", "impCusDef", "impcuschdb"};

bool readFile(const std::string& boardPath, std::string* out) {
    std::ifstream f(board::path(boardPath), std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    *out = s.str();
    return true;
}

bool writeFile(const std::string& boardPath, const std::string& content, bool append = false) {
    std::string p = board::path(boardPath);
    std::error_code ec;  // a missing folder shows as the open failing below
    std::filesystem::create_directories(std::filesystem::path(p).parent_path(), ec);
    std::ofstream f(p, append ? std::ios::binary | std::ios::app : std::ios::binary | std::ios::trunc);
    f << content;
    return static_cast<bool>(f);
}

bool listed(const std::string& listFile, const std::string& word) {
    std::string text;
    if (!readFile(listFile, &text)) return false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line == word) return true;
    return false;
}

std::string uuid() {
    std::string text;
    if (readFile("/config/sys_control/uuid", &text)) return text;
    if (readFile("/data/sys_control.uuid", &text)) return text;
    std::ifstream r("/proc/sys/kernel/random/uuid");
    std::getline(r, text);
    writeFile("/data/sys_control.uuid", text);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: sys_control SUBCOMMAND [ARG]\n";
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << usage;
        return 0;
    }
    // No sub-command begins with '-': such a call is a mistake, not a call to journal.
    if (argc < 2 || argv[1][0] == '-' || argv[1][0] == '\0') {
        std::cerr << usage;
        return 2;
    }
    std::string line = argv[1];
    for (int i = 2; i < argc; ++i) line += std::string(" ") + argv[i];
    writeFile("/tmp/sys_control.journal", line + "\n", true);

    std::string sub = argv[1];
    if (kKnown.count(sub) == 0) {
        std::cerr << "sys_control: unknown sub-command " << sub << "\n" << usage;
        return 2;
    }
    if (listed("/config/sys_control/fail", sub)) return 1;

    if (sub == "wifiscan") {
        std::string list;
        if (!readFile("/config/sys_control/wifiscan", &list)) list = "SSID:HostBoard\n";
        return writeFile("/tmp/wifiscanlist", list) ? 0 : 1;
    }
    if (sub == "clouduuid") return writeFile("/tmp/uuid.txt", uuid()) ? 0 : 1;
    if (sub == "ReloadMAC") {
        // Twelve hex digits, as the daemon formats them.
        std::string mac = argc == 3 ? argv[2] : "";  // no argument, or more than one: refused
        if (mac.size() != 12 || mac.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return 1;
    }
    return 0;
}
