// Waits that last seconds, as on the board.
#include <gtest/gtest.h>

#include <binder_testing/ScopedServiceManager.h>
#include <testing/BoardRoot.h>

#include "Peers.h"

using namespace android;

// Looks up an unregistered name through a live service manager and times it on a steady clock. The
// environment variable is cleared first, since an inherited value could change the wait;
// getService must return null after at least 5000 ms.
TEST(CrossProcessSlow, AbsentServiceCostsFiveSecondsByDefault) {
    testing_support::ScopedBoardRoot root;
    testing_support::ScopedServiceManager sm;
    ASSERT_TRUE(sm.ready());
    unsetenv("HOST_BINDER_LOOKUP_PAUSE_MS");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(defaultServiceManager()->getService(String16("none")), nullptr);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    EXPECT_GE(ms, 5000);
}
