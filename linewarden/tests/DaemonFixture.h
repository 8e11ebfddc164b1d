// In-process fixture: the daemon's UART handler writing into one end of a socket pair, the
// test reading the other end as the PC would; a recording backend stands in for the middleware.
#pragma once

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PartitionFile.h"
#include "PcPeer.h"
#include "factorydata/Layout.h"
#include "factorydata/Partition.h"
#include "linewarden/FacApi_DataControl.h"
#include "linewarden/FacBackend.h"
#include "linewarden/ZelkFacCmd.h"
#include "linewarden/ZelkFacUart.h"
#include "linewarden/ZelkFacUpload.h"
#include "linewarden/ZelkKernelAT.h"
#include "linewarden/facapi.h"
#include "testing/BoardRoot.h"

class RecordingBackend : public MissingFacBackend {
public:
    std::vector<std::string> calls() {
        std::lock_guard<std::mutex> l(mLock);
        return mCalls;
    }
    bool called(const std::string& what) {
        for (const auto& c : calls())
            if (c == what) return true;
        return false;
    }
    // Waits up to `ms` for a call to appear (for the daemon's own threads).
    bool awaitCall(const std::string& what, int ms) {
        for (int i = 0; i < ms / 10; ++i) {
            if (called(what)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return called(what);
    }

    void InitFacApi() override { record("InitFacApi"); }
    void SetInitInputSource2ATV() override { record("SetInitInputSource2ATV"); }
    std::string GetTVChecksum() override { return checksum; }
    int SetInputSource(int s) override {
        record("SetInputSource " + std::to_string(s));
        return middlewareGone ? kNoMiddleware : switched;
    }
    int SetVolume(int v) override { return record("SetVolume " + std::to_string(v)), middlewareGone ? kNoMiddleware : 1; }
    int ChangeChannel(int n) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(changeChannelMs));
        record("ChangeChannel " + std::to_string(n));
        return middlewareGone ? kNoMiddleware : 0;
    }
    bool CtrlIOLevel(int p, int l) override {
        return record("CtrlIOLevel " + std::to_string(p) + " " + std::to_string(l)), true;
    }
    bool sendKeyEvent(int code) override { return record("sendKeyEvent " + std::to_string(code)), true; }
    int GetCurrentKeyPad() override {
        std::lock_guard<std::mutex> l(mLock);
        return keypadAt < keypad.size() ? keypad[keypadAt++] : 7;
    }
    bool ATResetFunction() override {
        record("ATResetFunction start");
        std::this_thread::sleep_for(std::chrono::milliseconds(resetMs));
        record("ATResetFunction");
        return resetResult;
    }
    void ShowUI(int e) override { record("ShowUI " + std::to_string(e)); }
    void HideUI(int e) override { record("HideUI " + std::to_string(e)); }

    std::string checksum;
    bool middlewareGone = false;  // the middleware operations answer kNoMiddleware
    int switched = 1;             // SetInputSource's answer otherwise
    int changeChannelMs = 0;
    int resetMs = 0;
    bool resetResult = true;
    std::vector<int> keypad;

private:
    void record(const std::string& c) {
        std::lock_guard<std::mutex> l(mLock);
        mCalls.push_back(c);
    }
    std::mutex mLock;
    std::vector<std::string> mCalls;
    size_t keypadAt = 0;
};

class DaemonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds));
        std::string path = testing_support::binDir() + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
        setenv("PATH", path.c_str(), 1);
        uart.Init(fds[0]);
        mData = new FacApi_DataControl();
        setFacBackend(&backend);
        ZELK_InitKeyInfoStruct();
        preposkey = 0xFFFFFFFF;
    }
    void TearDown() override {
        // A reset or re-select still running uses `backend`, which ends with the test.
        EXPECT_TRUE(WaitWorkersDone(10000));
        EXPECT_TRUE(WaitHandlersDone(10000));
        setFacBackend(nullptr);
        ZELK_InitKeyInfoStruct();
        delete mData;
        mData = nullptr;
        close(fds[0]);
        close(fds[1]);
    }

    // Hands one read's worth of bytes to the daemon and returns every frame it answered.
    std::vector<pc::Bytes> send(pc::Bytes bytes, int quietMs = 0) {
        uart.FacParserProcessMsg(bytes.data(), static_cast<int>(bytes.size()));
        pc::Bytes rest;
        std::vector<pc::Bytes> frames = pc::split(pc::drain(fds[1], quietMs), &rest);
        EXPECT_TRUE(rest.empty()) << "not a frame: " << pc::hex(rest);
        return frames;
    }
    // The answers without heartbeats.
    std::vector<pc::Bytes> answers(pc::Bytes bytes) {
        std::vector<pc::Bytes> out;
        for (auto& f : send(std::move(bytes)))
            if (!pc::isHeartbeat(f)) out.push_back(f);
        return out;
    }

    void makePartition(uint8_t fill = 0xFF) { partition_file::create(factorydata::partitionPath(), factorydata::kUsedSize, fill); }
    pc::Bytes partition(unsigned offset, size_t len) { return partition_file::read(factorydata::partitionPath(), offset, len); }
    void setPartition(unsigned offset, const pc::Bytes& data) {
        std::fstream f(factorydata::partitionPath(), std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(offset);
        f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }

    testing_support::ScopedBoardRoot root;
    int fds[2] = {-1, -1};
    ZelkFacUartTest uart;
    RecordingBackend backend;
};
