// The middleware start wait at its full length: 81 reads, 80 pauses of 100 ms.
#include "DaemonFixture.h"

#include "linewarden/ZelkKernelAT.h"

TEST_F(DaemonTest, StartWaitGivesUpAfterEightSeconds) {
    auto start = std::chrono::steady_clock::now();
    InitAction(nullptr);
    auto waited = std::chrono::steady_clock::now() - start;
    // The wait is prescribed behaviour: the clients are connected after it, never before.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(), 8000);
    EXPECT_EQ(backend.calls(), (std::vector<std::string>{"InitFacApi", "SetInitInputSource2ATV"}));
}
