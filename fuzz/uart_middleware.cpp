// Bytes from the factory UART with a middleware behind the factory API: every backend answer the
// commands use (sources, volume, channel, CI state, checksum and IP texts, common-request output,
// USB port bytes, keypad digits) comes from the input too, the middleware-gone answer included,
// so the dispatcher meets whatever a middleware (or its absence) gives it. The input: one byte
// n, n answer bytes (used in turn, again from the start when used up), then up to eight reads of
// the line as in uart_frame (a length byte and that many bytes).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "UartSupport.h"
#include "linewarden/ZelkKernelAT.h"

namespace {

// A middleware whose answers are the input's.
class ScriptedBackend : public MissingFacBackend {
public:
    void script(const uint8_t* data, size_t size) {
        mAnswers.assign(data, data + size);
        mAt = 0;
    }

    std::string GetTVChecksum() override { return text(); }
    std::string GetTVFixedChecksum() override { return text(); }
    int SetInputSource(int) override { return triState(1); }
    int GetInputSource() override { return next(); }
    int SetVolume(int) override { return triState(1); }
    int ChangeChannel(int) override { return triState(0); }
    bool SetAntennaType(int c) override { return (next() & 1) != 0 ? c != 0 : false; }
    bool SetATSCProNumber(int, int) override { return (next() & 1) != 0; }
    int GetCIStatus() override { return static_cast<int>(next()) - 1; }
    bool CtrlIOLevel(int, int) override { return (next() & 1) != 0; }
    int SendCommonJNIToSystem(unsigned char, unsigned char*, unsigned char, unsigned char* out, unsigned char cap,
                              unsigned char* outlen, unsigned char* outtype) override {
        if ((next() & 1) == 0) return 0;
        // The backend's side of the contract: at most `cap` bytes.
        const unsigned char n = std::min<unsigned char>(next(), cap);
        for (unsigned char i = 0; i < n; ++i) out[i] = next();
        *outlen = n;
        *outtype = next();
        return 1;
    }
    std::string GetIP() override { return text(); }
    bool CheckWifi() override { return (next() & 1) != 0; }
    int GetUSBCount() override { return next(); }
    int GetUSBConnectStatus(unsigned char out[10]) override {
        for (int i = 0; i < 10; ++i) out[i] = next();
        return next();
    }
    bool sendKeyEvent(int) override { return (next() & 1) != 0; }
    int GetCurrentKeyPad() override { return next() % 9; }  // 8 is no digit at all

private:
    uint8_t next() {
        if (mAnswers.empty()) return 0;
        const uint8_t b = mAnswers[mAt];
        mAt = (mAt + 1) % mAnswers.size();
        return b;
    }
    // Done, refused or no middleware.
    int triState(int done) {
        switch (next() % 3) {
            case 0: return done;
            case 1: return done == 0 ? 1 : 0;
            default: return kNoMiddleware;
        }
    }
    std::string text() {
        std::string t(next(), 'x');
        for (char& c : t) c = static_cast<char>(next());
        return t;
    }

    std::vector<uint8_t> mAnswers;
    size_t mAt = 0;
};

fuzz::UartLine gLine;
ScriptedBackend* gBackend = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gBackend = new ScriptedBackend();
    gLine.setUp(gBackend);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t answers = std::min<size_t>(data[0], size - 1);
    gBackend->script(data + 1, answers);
    gLine.run(data + 1 + answers, size - 1 - answers);
    // The factory key 8 starts no reset here (no key loop), and no re-select is asked for: nothing
    // of this input runs on after it.
    WaitWorkersDone(5000);
    return 0;
}
