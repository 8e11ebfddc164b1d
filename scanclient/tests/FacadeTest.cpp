// The scan facade's own behaviour against the raw recorder: events, the defaults without a
// connection, the death of the service.
#include <clientframework/testing/Fixture.h>
#include <clientframework/testing/LogCapture.h>
#include <clientframework/testing/WireItems.h>
#include <gtest/gtest.h>
#include <scanmanager/ScanManagerImpl.h>
#include <testing/Capture.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace android;

namespace {

const char kClient[] = "halvo.IScanManagerImplClient";

class Listener : public ScanManagerImplListener {
public:
    void PostEvent_Template(int32_t a, int32_t b, int32_t c) override { log.add({0, a, b, c, {}}); }
    void PostEvent_VornServiceDeadth(int32_t a, int32_t b, int32_t c) override { log.add({1, a, b, c, {}}); }
    wireitems::EventLog log;
};

class ScanFacade : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(board.ready());
        ASSERT_TRUE(recorder.waitRegistered());
        scan = ScanManagerImpl::connect();
        ASSERT_NE(scan, nullptr);
        scan->setListener(listener);
    }
    void TearDown() override {
        if (scan != nullptr) scan->disconnect();
    }
    // Every forwarder without a connection: its default, nothing sent, nothing printed.
    void expectDefaults() {
        const std::string out = testing_support::captureStdout([&] {
            const std::vector<std::function<bool()>> bools = {
                [&] { return scan->getSmartScanMode(); }, [&] { return scan->isScanning(); },
                [&] { return scan->UpdateSameProgram(true); }, [&] { return scan->setAutoTuningEnd(); },
                [&] { return scan->setAutoTuningPause(); }, [&] { return scan->setAutoTuningResume(); },
                [&] { return scan->setAutoTuningStart(1, 2, 3, 4); }, [&] { return scan->setManualTuningStart(1, 2, 3); },
                [&] { return scan->setAtvProgramInfo(1, 2, 3); },
                [&] { String8 n("x"); return scan->setAtvStationName(1, n); },
                [&] { return scan->setProgramControl(1, 2, 3); },
                [&] { AtvProgramData d; return scan->setAtvProgramMiscInfo(1, d); },
                [&] { return scan->setNtscAntenna(1); }, [&] { return scan->connectDatabase(1); },
                [&] { return scan->pauseScan(); }, [&] { return scan->resumeScan(); },
                [&] { return scan->setBandwidth(1); }, [&] { return scan->startFullScan(); },
                [&] { return scan->startBlindScan(); }, [&] { return scan->startManualScan(); },
                [&] { return scan->stopScan(); }, [&] { return scan->startAutoUpdateScanWithType(0); },
                [&] { return scan->setScanParam(1, 2, 3, 4, 5, true); }, [&] { return scan->startQuickScan(); },
                [&] { return scan->resolveConflictLcn(); }, [&] { return scan->setRegion(String8("GBR"), 1, 2, 3); },
                [&] { return scan->setRegionalChannelListID(1); },
                [&] { Parcel q, a; return scan->setDvbsScanParam(q, &a); },
            };
            for (size_t k = 0; k < bools.size(); ++k) EXPECT_FALSE(bools[k]()) << "bool " << k;
            const std::vector<std::function<int32_t()>> ints = {
                [&] { return scan->getCurrentFrequency(); }, [&] { return scan->getAtvProgramInfo(1, 2); },
                [&] { return scan->getProgramControl(1, 2, 3); }, [&] { return scan->commondCmd(1, 2, 3); },
                [&] { return scan->getNtscAntenna(); }, [&] { return scan->getAtvSoundSystem(); },
                [&] { return scan->getDefaultHomingChannelFrequency(); }, [&] { return scan->getDefaultNetworkId(); },
                [&] { return scan->getFirstFrequency(); },
            };
            for (size_t k = 0; k < ints.size(); ++k) EXPECT_EQ(ints[k](), 0) << "int " << k;
            Parcel q, a;
            EXPECT_EQ(scan->_getRegionInfo(q, &a), -1);
            EXPECT_EQ(scan->_getRegionChannellistInfo(q, &a), -1);
            scan->setSmartScanMode(true);
            scan->setManualTuningEnd();
            scan->startNtscDirectTune(1, 2);
            scan->startAutoScan();
            scan->startAutoUpdateScan();
            scan->startStandbyScan();
            scan->setCableOperator(1);
            scan->setDebugMode(true);
            String8 name("kept");
            scan->getAtvStationName(1, name);
            EXPECT_STREQ(name.string(), "kept");
            AtvProgramData d;
            d.pll = 77;
            scan->getAtvProgramMiscInfo(1, d);
            EXPECT_EQ(d.pll, 77);
            DtvNetworkRegionInfo info;
            info.networkRegionsCount = 9;
            scan->getRegionNetworks(info);
            EXPECT_EQ(info.networkRegionsCount, 9);
        });
        EXPECT_EQ(out, "");
        EXPECT_TRUE(wireitems::nothingSent(recorder));
    }
    cftest::Board board;
    cftest::Recorder recorder{"halvo.ScanManagerImpl"};
    sp<ScanManagerImpl> scan;
    sp<Listener> listener = new Listener();
};

}  // namespace

TEST_F(ScanFacade, EventReachesTheListener) {
    EXPECT_EQ(recorder.event(1, kClient, 7, -8, 9), NO_ERROR);
    const auto heard = listener->log.waitFor(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].slot, 0);
    EXPECT_EQ(heard[0].nEvt, 7);
    EXPECT_EQ(heard[0].ext1, -8);
    EXPECT_EQ(heard[0].ext2, 9);
}

TEST_F(ScanFacade, WrongTokenAndUnknownCodes) {
    cftest::LogCapture log;
    EXPECT_EQ(recorder.event(1, "halvo.IScanManagerImpl", 1, 2, 3), PERMISSION_DENIED);
    EXPECT_EQ(recorder.event(2, kClient, 1, 2, 3), UNKNOWN_TRANSACTION);
    EXPECT_EQ(recorder.event(0x1234, kClient, 1, 2, 3), UNKNOWN_TRANSACTION);
    EXPECT_EQ(log.count(ANDROID_LOG_WARN, "IScanManagerImplClient", "Receive unknown code(00000002)\n"), 1);
    EXPECT_EQ(log.count(ANDROID_LOG_WARN, "IScanManagerImplClient", "Receive unknown code(00001234)\n"), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(listener->log.heard().empty());
}

TEST_F(ScanFacade, DefaultsAfterDisconnect) {
    scan->disconnect();
    cftest::Recorder::Record r;
    ASSERT_TRUE(recorder.take(&r));
    EXPECT_EQ(r.code, 1u);
    expectDefaults();
    scan->disconnect();  // nothing left to end
    EXPECT_TRUE(wireitems::nothingSent(recorder));
}

// One death notice, the defaults after it, and the next connect() looks the service up again.
TEST_F(ScanFacade, DeathOfTheService) {
    recorder.kill();
    auto heard = listener->log.waitFor(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a second notice would show now
    heard = listener->log.heard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].slot, 1);
    EXPECT_EQ(heard[0].nEvt, 0);
    EXPECT_EQ(heard[0].ext1, 0);
    EXPECT_EQ(heard[0].ext2, 0);
    recorder.start();
    ASSERT_TRUE(recorder.waitRegistered());
    expectDefaults();
    sp<ScanManagerImpl> again = ScanManagerImpl::connect();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(recorder.connects(), 1);
    recorder.script(3, 1);
    testing_support::captureStdout([&] { EXPECT_TRUE(again->isScanning()); });
    again->disconnect();
}
