// The simulated TV's state, one object shared by every simulated service (each takes its own
// part under `lock`).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Programmes.h"

namespace sim {

struct TvState {
    std::mutex lock;
    int32_t inputSource = 28;  // DTV
    int32_t subSource = 37;    // none
    int32_t dtvRoute = 0;
    // DTV route per slot, as route bits: slot 0 cable (DVB-C 2), slot 1 air (DVB-T 1), slot 2
    // satellite (DVB-S 4), slot 3 none.
    int16_t routes[4] = {2, 1, 4, 0};
    int32_t language = 0;
    int16_t defaultDisplay = 0;
    bool videoMute = false;
    bool debugMode = false;
    bool storeMode = false;
    bool powerOnLogo = true;
    bool powerOnMusic = true;
    int32_t logoMode = 0;
    int32_t musicMode = 0;
    int32_t edidVersion = 1;
    std::map<int32_t, int32_t> edidBySource;
    std::map<uint32_t, bool> sourceLocks;
    std::map<int32_t, int32_t> gpio;
    std::map<std::string, std::string> environment;
    std::map<std::string, std::string> customerIni, panelIni;
    std::vector<uint8_t> spiFlash = std::vector<uint8_t>(1 << 20, 0xFF);
    std::vector<uint8_t> flash = std::vector<uint8_t>(1 << 20, 0xFF);
    std::vector<uint8_t> eeprom = std::vector<uint8_t>(1 << 16, 0xFF);
    Programmes programmes;  // has its own lock: used without `lock`
};

}  // namespace sim
