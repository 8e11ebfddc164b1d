// The simulated middleware's journal, read by tests: one line per call it served.
#pragma once

#include <common/BoardPath.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace cftest {

inline std::vector<std::string> journalLines() {
    std::ifstream in(board::path("/data/middleware-sim/journal.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Waits until every wanted line is in the journal; returns those still missing.
inline std::vector<std::string> missingFromJournal(const std::vector<std::string>& wanted) {
    std::vector<std::string> missing;
    for (int i = 0; i < 500; ++i) {
        const auto lines = journalLines();
        const std::set<std::string> have(lines.begin(), lines.end());
        missing.clear();
        for (const auto& w : wanted)
            if (!have.count(w)) missing.push_back(w);
        if (missing.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return missing;
}

}  // namespace cftest
