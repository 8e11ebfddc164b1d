// What the daemon needs from the TV middleware, the board utilities and the status display.
// The UART protocol, the factory data and the start-up sequence are this daemon's own; the rest
// arrives through this one interface. Until a real backend is installed, the missing-backend
// answers stand: each operation gives the failure value its command reports when the middleware
// object is not there.
#pragma once

#include <string>

// Threading: the UART, initialisation, reset-worker, re-select and key threads call a backend
// at the same time, and before InitFacApi() has returned. A backend publishes what InitFacApi()
// connects with release/acquire (or a lock) and answers as MissingFacBackend until then; each
// operation is safe to call from any of those threads.
// The answer of a middleware operation whose service cannot be reached (not connected, or gone
// and not back yet): the command says so instead of acknowledging.
constexpr int kNoMiddleware = -1;

class FacBackend {
public:
    virtual ~FacBackend() = default;

    // Start-up.
    virtual void LoadWifiDriver() = 0;          // Wi-Fi device detection, then driver load
    virtual void InitFacApi() = 0;              // after the middleware start wait: connect the clients
    virtual void SetInitInputSource2ATV() = 0;  // start-up switch to ATV

    // Middleware operations.
    virtual std::string GetTVChecksum() = 0;
    virtual std::string GetTVFixedChecksum() = 0;
    // 1 when switched, 0 when refused, kNoMiddleware.
    virtual int SetInputSource(int protocolSource) = 0;
    virtual int GetInputSource() = 0;  // protocol source number; 0 without the middleware
    virtual int SetVolume(int volume) = 0;    // 1 when passed on, kNoMiddleware
    virtual int ChangeChannel(int number) = 0;  // 0, or kNoMiddleware
    virtual bool SetAntennaType(int cable) = 0;  // true for cable
    virtual bool SetATSCProNumber(int major, int minor) = 0;
    virtual int GetCIStatus() = 0;  // 0 present, 1 no module, 2 resetting
    virtual bool CtrlIOLevel(int pin, int level) = 0;
    virtual bool ATResetFunction() = 0;
    virtual int ImportFactoryChannels() = 0;
    // 1 when served, with at most `cap` bytes written to `out`; outputs untouched otherwise.
    virtual int SendCommonJNIToSystem(unsigned char type, unsigned char* input, unsigned char len,
                                      unsigned char* out, unsigned char cap, unsigned char* outlen,
                                      unsigned char* outtype) = 0;

    // Board utilities.
    virtual std::string GetIP() = 0;
    virtual bool CheckWifi() = 0;
    virtual int GetUSBCount() = 0;
    virtual int GetUSBConnectStatus(unsigned char out[10]) = 0;
    virtual bool sendKeyEvent(int code) = 0;  // the factory key 8 reset is the listener's
    virtual int GetCurrentKeyPad() = 0;  // keypad digit 0..6, 7 for none

    // Status display and key input.
    virtual bool InitUI() = 0;  // false when there is no display: the key loop then idles
    virtual int WaitKey() = 0;
    virtual std::string GetDeviceName() = 0;
    virtual void ShowUI(int element) = 0;
    virtual void HideUI(int element) = 0;
};

// The backend in force (created on first use with CreateFacBackend()).
FacBackend* facBackend();
// Replaces the backend in force; the caller keeps ownership. Null goes back to the default.
void setFacBackend(FacBackend* backend);
// The daemon's backend: the missing-backend answers until the middleware layer provides one.
FacBackend* CreateFacBackend();

// The answers given without middleware, board utilities or display.
class MissingFacBackend : public FacBackend {
public:
    void LoadWifiDriver() override {}
    void InitFacApi() override;
    void SetInitInputSource2ATV() override {}
    // These two are board properties, read without the middleware.
    std::string GetTVChecksum() override;
    std::string GetTVFixedChecksum() override;
    int SetInputSource(int) override { return kNoMiddleware; }
    int GetInputSource() override { return 0; }
    int SetVolume(int) override { return kNoMiddleware; }
    int ChangeChannel(int) override { return kNoMiddleware; }
    bool SetAntennaType(int) override { return false; }
    bool SetATSCProNumber(int, int) override { return false; }
    int GetCIStatus() override { return 1; }
    bool CtrlIOLevel(int, int) override { return false; }
    bool ATResetFunction() override { return false; }
    int ImportFactoryChannels() override { return 0; }
    int SendCommonJNIToSystem(unsigned char, unsigned char*, unsigned char, unsigned char*, unsigned char,
                              unsigned char*, unsigned char*) override {
        return 0;
    }
    std::string GetIP() override { return "0.0.0.0"; }
    bool CheckWifi() override { return false; }
    int GetUSBCount() override { return 0; }
    // File tests of the board alone: the command's own algorithm.
    int GetUSBConnectStatus(unsigned char* out) override;
    bool sendKeyEvent(int code) override;
    int GetCurrentKeyPad() override { return 7; }
    bool InitUI() override { return false; }
    int WaitKey() override { return -1; }
    std::string GetDeviceName() override { return std::string(); }
    void ShowUI(int) override {}
    void HideUI(int) override {}
};
