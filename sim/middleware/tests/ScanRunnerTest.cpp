// Simulated scans: eleven steps that empty the scanned kind and bring it back.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "../ScanRunner.h"

using sim::Kind;
using sim::ScanRunner;
using sim::ScanStep;

namespace {

// Collects the steps a scan reports through its callback. The mutex guards the vector while a test
// waits for the step marked last.
struct Steps {
    std::mutex m;
    std::condition_variable cv;
    std::vector<ScanStep> all;
    void add(const ScanStep& s) {
        std::lock_guard<std::mutex> l(m);
        all.push_back(s);
        cv.notify_all();
    }
    // Returns the predicate's value, so ten seconds without a last step give false instead of a
    // hang. Only the newest step is examined.
    bool waitLast() {
        std::unique_lock<std::mutex> l(m);
        return cv.wait_for(l, std::chrono::seconds(10), [&] { return !all.empty() && all.back().last; });
    }
};

}  // namespace

TEST(ScanRunner, ElevenStepsRefillTheKind) {
    for (Kind kind : {Kind::DTV, Kind::ATV}) {
        sim::Programmes db;
        Steps steps;
        ScanRunner runner(db, 1, [&](const ScanStep& s) { steps.add(s); });
        ASSERT_TRUE(runner.start(kind));
        EXPECT_FALSE(runner.start(Kind::ATV));  // one scan at a time
        ASSERT_TRUE(steps.waitLast());
        EXPECT_FALSE(runner.scanning());
        // One step for each ten per cent from 0 to 100, both ends included, makes eleven.
        ASSERT_EQ(steps.all.size(), 11u);
        const int32_t total = kind == Kind::DTV ? 5 : 3;
        for (size_t k = 0; k < steps.all.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(steps.all[k].kind, kind);
            EXPECT_EQ(steps.all[k].percent, static_cast<int32_t>(k) * 10);
            // The share found is rounded up. With five DTV programmes, step 3 gives (15 + 9) / 10
            // = 2 and step 9 already gives 5; with three ATV programmes, step 7 already gives 3.
            EXPECT_EQ(steps.all[k].found, (total * static_cast<int32_t>(k) + 9) / 10);
            EXPECT_EQ(steps.all[k].last, k == 10);
            if (k > 0) {
                EXPECT_GT(steps.all[k].frequency, steps.all[k - 1].frequency);
            }
        }
        // Both kinds together: five DTV and three ATV, so scanning one kind leaves the other's
        // entries in place.
        EXPECT_EQ(db.count(0), 8);
    }
}

TEST(ScanRunner, StopKeepsWhatWasFound) {
    sim::Programmes db;
    Steps steps;
    // The long step keeps the scan at its start, so the stop arrives before any programme has been
    // brought back.
    ScanRunner runner(db, 10000, [&](const ScanStep& s) { steps.add(s); });
    ASSERT_TRUE(runner.start(Kind::DTV));
    EXPECT_TRUE(runner.scanning());
    EXPECT_FALSE(runner.stop(Kind::ATV));  // not the kind being scanned
    EXPECT_TRUE(runner.stop(Kind::DTV));
    ASSERT_TRUE(steps.waitLast());
    EXPECT_FALSE(runner.scanning());
    EXPECT_EQ(db.count(2), 0);  // stopped at 0 %
    EXPECT_EQ(db.count(1), 3);
    EXPECT_FALSE(runner.stop(Kind::DTV));
    ASSERT_TRUE(runner.start(Kind::ATV));  // a new scan after the stop
}
