// The scan facade's own behaviour against the raw recorder: events, the defaults without a
// connection, the death of the service.
#include <clientframework/testing/Fixture.h>
#include <clientframework/testing/ListeningFixture.h>
#include <clientframework/testing/LogCapture.h>
#include <clientframework/testing/WireItems.h>
#include <gtest/gtest.h>
#include <scanmanager/ScanManagerImpl.h>
#include <testing/Capture.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace android;

namespace {

const char kClient[] = "halvo.IScanManagerImplClient";

// Keeps what the facade reports. The first number of an entry tells the callback: 0 for
// PostEvent_Template, 1 for PostEvent_VornServiceDeadth.
class Listener : public ScanManagerImplListener {
public:
    void PostEvent_Template(int32_t a, int32_t b, int32_t c) override { log.add({0, a, b, c, {}}); }
    void PostEvent_VornServiceDeadth(int32_t a, int32_t b, int32_t c) override { log.add({1, a, b, c, {}}); }
    wireitems::EventLog log;
};

// expectDefaults() is only valid once the facade has lost its connection, so a test first
// disconnects or lets the service die.
class ScanFacade : public wireitems::ListeningClientFixture<ScanManagerImpl, Listener> {
protected:
    ScanFacade() : ListeningClientFixture("halvo.ScanManagerImpl") {}
    // Every forwarder without a connection: its default, nothing sent, nothing printed.
    void expectDefaults() {
        // The calls run under capture because a proxy method prints its "Send" line before the
        // transaction; any such line would show that a forwarder still had a connection.
        const std::string out = testing_support::captureStdout([&] {
            const std::vector<std::function<bool()>> bools = {
                [&] { return facade->getSmartScanMode(); }, [&] { return facade->isScanning(); },
                [&] { return facade->UpdateSameProgram(true); }, [&] { return facade->setAutoTuningEnd(); },
                [&] { return facade->setAutoTuningPause(); }, [&] { return facade->setAutoTuningResume(); },
                [&] { return facade->setAutoTuningStart(1, 2, 3, 4); }, [&] { return facade->setManualTuningStart(1, 2, 3); },
                [&] { return facade->setAtvProgramInfo(1, 2, 3); },
                [&] { String8 n("x"); return facade->setAtvStationName(1, n); },
                [&] { return facade->setProgramControl(1, 2, 3); },
                [&] { AtvProgramData d; return facade->setAtvProgramMiscInfo(1, d); },
                [&] { return facade->setNtscAntenna(1); }, [&] { return facade->connectDatabase(1); },
                [&] { return facade->pauseScan(); }, [&] { return facade->resumeScan(); },
                [&] { return facade->setBandwidth(1); }, [&] { return facade->startFullScan(); },
                [&] { return facade->startBlindScan(); }, [&] { return facade->startManualScan(); },
                [&] { return facade->stopScan(); }, [&] { return facade->startAutoUpdateScanWithType(0); },
                [&] { return facade->setScanParam(1, 2, 3, 4, 5, true); }, [&] { return facade->startQuickScan(); },
                [&] { return facade->resolveConflictLcn(); }, [&] { return facade->setRegion(String8("GBR"), 1, 2, 3); },
                [&] { return facade->setRegionalChannelListID(1); },
                [&] { Parcel q, a; return facade->setDvbsScanParam(q, &a); },
            };
            // The index in the message is the place in the list above, which is the only hint to
            // the method that failed.
            for (size_t k = 0; k < bools.size(); ++k) EXPECT_FALSE(bools[k]()) << "bool " << k;
            const std::vector<std::function<int32_t()>> ints = {
                [&] { return facade->getCurrentFrequency(); }, [&] { return facade->getAtvProgramInfo(1, 2); },
                [&] { return facade->getProgramControl(1, 2, 3); }, [&] { return facade->commondCmd(1, 2, 3); },
                [&] { return facade->getNtscAntenna(); }, [&] { return facade->getAtvSoundSystem(); },
                [&] { return facade->getDefaultHomingChannelFrequency(); }, [&] { return facade->getDefaultNetworkId(); },
                [&] { return facade->getFirstFrequency(); },
            };
            for (size_t k = 0; k < ints.size(); ++k) EXPECT_EQ(ints[k](), 0) << "int " << k;
            // These two rows have -1 as their no-connection result, while setDvbsScanParam, which
            // also passes parcels, has false and is in the list of bools.
            Parcel q, a;
            EXPECT_EQ(facade->_getRegionInfo(q, &a), -1);
            EXPECT_EQ(facade->_getRegionChannellistInfo(q, &a), -1);
            facade->setSmartScanMode(true);
            facade->setManualTuningEnd();
            facade->startNtscDirectTune(1, 2);
            facade->startAutoScan();
            facade->startAutoUpdateScan();
            facade->startStandbyScan();
            facade->setCableOperator(1);
            facade->setDebugMode(true);
            // The outputs are given values that a fresh record does not have ("kept", 77, 9). A
            // forwarder that cleared its output without a connection would leave an empty name or
            // 0 and fail here.
            String8 name("kept");
            facade->getAtvStationName(1, name);
            EXPECT_STREQ(name.string(), "kept");
            AtvProgramData d;
            d.pll = 77;
            facade->getAtvProgramMiscInfo(1, d);
            EXPECT_EQ(d.pll, 77);
            DtvNetworkRegionInfo info;
            info.networkRegionsCount = 9;
            facade->getRegionNetworks(info);
            EXPECT_EQ(info.networkRegionsCount, 9);
        });
        EXPECT_EQ(out, "");
        // Needed beside the check of the output: setDebugMode and startAutoUpdateScanWithType
        // print no "Send" line even when they do send.
        EXPECT_TRUE(wireitems::nothingSent(recorder));
    }
};

}  // namespace

TEST_F(ScanFacade, EventReachesTheListener) {
    EXPECT_EQ(recorder.event(1, kClient, 7, -8, 9), NO_ERROR);
    // Waits for the entry instead of reading the log at once, since the event may be delivered on
    // another thread. The negative ext1 shows that the sign survives the trip.
    const auto heard = listener->log.waitFor(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].slot, 0);
    EXPECT_EQ(heard[0].nEvt, 7);
    EXPECT_EQ(heard[0].ext1, -8);
    EXPECT_EQ(heard[0].ext2, 9);
}

TEST_F(ScanFacade, WrongTokenAndUnknownCodes) {
    cftest::LogCapture log;
    // The code is right but the token is the connection's and not the client's, so the event is
    // refused before it reaches the listener.
    EXPECT_EQ(recorder.event(1, "halvo.IScanManagerImpl", 1, 2, 3), PERMISSION_DENIED);
    EXPECT_EQ(recorder.event(2, kClient, 1, 2, 3), UNKNOWN_TRANSACTION);
    EXPECT_EQ(recorder.event(0x1234, kClient, 1, 2, 3), UNKNOWN_TRANSACTION);
    EXPECT_EQ(log.count(ANDROID_LOG_WARN, "IScanManagerImplClient", "Receive unknown code(00000002)\n"), 1);
    EXPECT_EQ(log.count(ANDROID_LOG_WARN, "IScanManagerImplClient", "Receive unknown code(00001234)\n"), 1);
    // An event that must not come cannot be waited for, so a wrong delivery gets 100 ms to show up
    // before the log is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(listener->log.heard().empty());
}

TEST_F(ScanFacade, DefaultsAfterDisconnect) {
    facade->disconnect();
    cftest::Recorder::Record r;
    // Takes the disconnect request, code 1, out of the recorder; left there, it would count
    // against the check in expectDefaults() that nothing was sent.
    ASSERT_TRUE(recorder.take(&r));
    EXPECT_EQ(r.code, 1u);
    expectDefaults();
    facade->disconnect();  // nothing left to end
    EXPECT_TRUE(wireitems::nothingSent(recorder));
}

// One death notice, the defaults after it, and the next connect() looks the service up again.
TEST_F(ScanFacade, DeathOfTheService) {
    wireitems::expectOneDeath(recorder, listener->log, 1);
    recorder.start();
    ASSERT_TRUE(recorder.waitRegistered());
    // The service is registered again by now, yet the old facade still answers defaults: it does
    // not reconnect by itself, and only the connect() below gives a working object.
    expectDefaults();
    sp<ScanManagerImpl> again = ScanManagerImpl::connect();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(recorder.connects(), 1);
    // Code 3 is isScanning; the scripted 1 is read as true, a result that the default false cannot
    // imitate.
    recorder.script(3, 1);
    testing_support::captureStdout([&] { EXPECT_TRUE(again->isScanning()); });
    again->disconnect();
}

// Two callers at once share the connection without a lock between them, and a disconnect while
// both are in their calls leaves each with the connection it took.
TEST_F(ScanFacade, TwoCallersAndADisconnectDuringTheirCalls) {
#ifdef __SANITIZE_THREAD__
    // The last reference goes on a caller's thread; libutils' counts, not instrumented, hide the
    // order of that from the thread sanitizer.
    GTEST_SKIP() << "the connection's last reference is dropped on another thread";
#endif
    recorder.script(3, 1);
    // The timing carries the test: each reply takes 400 ms and the disconnect comes after 150 ms,
    // when both calls should be waiting. The pause must be long enough for both threads to start
    // and shorter than the delay.
    recorder.setDelay(3, 400);
    bool results[2] = {false, false};
    std::thread callers[2];
    testing_support::captureStdout([&] {
        // k is captured by value because the loop goes on while the thread runs. Each thread
        // writes its own element of results, which is read after join().
        for (int k = 0; k < 2; ++k) callers[k] = std::thread([&, k] { results[k] = facade->isScanning(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        facade->disconnect();
        for (auto& t : callers) t.join();
    });
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(results[1]);
    // Two calls in flight at once prove that the callers really overlapped; with a lock held
    // across the call this would be 1.
    EXPECT_EQ(recorder.maxInFlight(3), 2);
    std::vector<uint32_t> codes;
    for (cftest::Recorder::Record r; recorder.take(&r, 500);) codes.push_back(r.code);
    // The requests come from three threads, so only their set is compared, not their order: one
    // disconnect and two isScanning calls.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<uint32_t>{1, 3, 3}));
    // The recorder would still answer 1 to code 3, so false can only be the no-connection result.
    EXPECT_FALSE(facade->isScanning());  // no connection now
}
