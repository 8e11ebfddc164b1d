// The factory UART: port set-up, receive loop, frames, acknowledgements and heartbeats, and the
// handler object whose static members serve the commands.
#pragma once

#include <termios.h>

#include <atomic>
#include <cstdint>

enum en_CMD_AT_ERROR_TYPE {
    EN_AT_CMD_OK = 0,
    EN_AT_CMD_UNKNOWN = 1,
    EN_AT_CMD_PARAM_ERROR = 2,
    EN_AT_CMD_TV_CALLBACK_ERROR = 3,
};

inline constexpr int kFrameMax = 255;
inline constexpr unsigned char kHeader1 = 0xFF;
inline constexpr unsigned char kHeader2 = 0x33;
inline constexpr unsigned char kProtocolFactory = 3;
inline constexpr unsigned char kAckCode = 0x01;
inline constexpr unsigned int kHeartbeatParam = 0xBBBBBBBB;

// Numbers inside frames are big-endian.
inline uint32_t getBe32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void putBe32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// Protocol-wide state (the UART thread's, unless a line says otherwise).
extern unsigned char g_Cmds[kFrameMax];
extern unsigned char g_RetCmd[kFrameMax];
extern std::atomic<unsigned char> g_LastCmdId;  // also read by the heartbeat thread
extern std::atomic<int> relsleep;               // -1 while a long handler runs
extern std::atomic<bool> g_bExit;

class ZelkFacUartTest {
public:
    virtual ~ZelkFacUartTest() = default;
    virtual bool Init(int fd);
    virtual bool FacParserProcessMsg(unsigned char* buf, int len);

    static int m_input_fd;

    // The writer: every frame goes out whole, and frames of different threads never interleave.
    static unsigned char ZELK_FacHandler_UsartSendData(unsigned char* buf, unsigned short len);

    static void Enter_HeartbeatPro();
    static void Leave_HeartbeatPro(int result);  // also waits for the heartbeat thread to end
    // Runs a long call with heartbeats going and ends them with leave(result); returns the result.
    template <typename Call, typename Leave>
    static auto WithHeartbeat(Call call, Leave leave) {
        Enter_HeartbeatPro();
        auto result = call();
        Leave_HeartbeatPro(leave(result));
        return result;
    }
    // The usual end: a bool result as 1 or 0, a number as it is.
    template <typename Call>
    static auto WithHeartbeat(Call call) {
        return WithHeartbeat(call, [](auto r) { return static_cast<int>(r); });
    }
    static void WaitHeartbeatPro();
    static void* SleepWaitThread(void*);

    // Command handlers (the handler table points at these).
    static int ZELK_FacHandler_GetTVChecksum(unsigned char* out);
    static int ZELK_FacHandler_GetFixedTVChecksum(unsigned char* out);
    static unsigned char ZELK_FacHandler_SetTVSource(int source);
    static unsigned char ZELK_FacHandler_GetTVSource(int* out);
    static unsigned char ZELK_FacHandler_SetVolume(unsigned char volume);
    static unsigned char ZELK_FacHandler_SetTVChannel();
    static unsigned char ZELK_FacHandler_ChangeTVNum(unsigned short number);
    static unsigned char ZELK_FacHandler_GetTVMacAddr(unsigned char out[6]);
    static unsigned char ZELK_FacHandler_GetTVHDCP1XKEY_ID(unsigned int* id);
    static unsigned char ZELK_FacHandler_GetTVCIPlusKEY_ID(unsigned int* id);
    static unsigned char ZELK_FacHandler_SaveHDCP1X(unsigned char* key, unsigned int len, unsigned int id);
    static unsigned char ZELK_FacHandler_SaveCIPlusKey(unsigned char* key, unsigned int len, unsigned int id);
    static unsigned char ZELK_FacHandler_SaveMACAddrToTV(unsigned char* mac, unsigned char len);
    static unsigned char ZELK_FacHandler_CtrlIOLevel(int pin, int level);
    static unsigned char ZELK_FacHandler_GetCurrentKeyPadStatus(unsigned char* out);
    static unsigned char ZELK_FacHandler_SaveBarcodeToFlash(unsigned char* text, unsigned char len);
    static unsigned char ZELK_FacHandler_GetBarcodeFromFlash(unsigned char* out, unsigned char* len);
    static unsigned char ZELK_FacHandler_GetHDCPKSVCode(unsigned char out[5]);
    static unsigned char ZELK_FacHandler_SetAntennaAirCableMode(unsigned char cable);
    static unsigned char ZELK_FacHandler_SetATSCProNumber(unsigned char major, unsigned char minor);
    static unsigned char ZELK_FacHandler_GetCIFunctionStatus(unsigned char* out);
    static int ZELK_FacHandler_GetIPAddr(unsigned char* out);
    static unsigned char ZELK_FacHandler_GetWifiTestResult(unsigned char* out);
    static unsigned char ZELK_FacHandler_GetUSBConnectCount(unsigned char* out);
    static unsigned char ZELK_FacHandler_GetUSBConnectStatus(unsigned char* count, unsigned char out[10]);
    static unsigned char ZELK_FacHandler_CheckBluetoothStatus(unsigned char* out);
    static unsigned char ZELK_FacHandler_SendZELKFACIRKey(unsigned char key);
    static unsigned char ZELK_FacHandler_FAC_write_file(unsigned char* data, unsigned int len, unsigned int id,
                                                        unsigned char type);
    static unsigned char ZELK_FacHandler_FAC_get_file_id(unsigned char type, unsigned int* id);
    static unsigned char ZELK_FacHandler_FAC_check_filetype(unsigned char type, unsigned char* status);
    static unsigned char ZELK_FacHandler_FAC_ctrl_keypad(unsigned char, unsigned char*);
    static unsigned char ZELK_FacHandler_FAC_set_panel_model_id(unsigned char);
    static unsigned char ZELK_FacHandler_FAC_get_panel_model_id(unsigned char*);
    static unsigned char ZELK_FacHandler_SaveKAZDeviceIDToFlash(unsigned char*, unsigned char);
    static unsigned char ZELK_FacHandler_GetKAZDeviceIDFromFlash(unsigned char*, unsigned char*);
    static unsigned char ZELK_FacHandler_SendCommonDataToSystem(unsigned char type, unsigned char* in, unsigned char len,
                                                                unsigned char* out, unsigned char* outlen,
                                                                unsigned char* outtype);
    static unsigned char ZELK_FacHandler_SaveHDCP2X(unsigned char* key, unsigned int len, unsigned int id);
    static unsigned char ZELK_FacHandler_SaveCustomerData(unsigned char type, unsigned char* data, unsigned int len,
                                                          unsigned int id);
};

// Negated 8-bit sum of bytes 2 .. len-2.
unsigned char ZELK_AT_CalChecksum(const unsigned char* buf, int len);
// 1 when the `count` bytes start with a whole valid frame (its length in *len), else 0.
int ZELK_AT_CheckCmdValid(const unsigned char* buf, int count, unsigned short* len);
int ZELK_GetCmdProtocolAndCmd(const unsigned char* buf, unsigned char* cmd);
void ZELK_AT_UsartProcessCmd(const void* buf, int count);
void ZELK_AT_ACKCmd(en_CMD_AT_ERROR_TYPE error, unsigned char cmd, unsigned int parameter);
void ZELK_HeartbeatPro();

// Port.
int Uart_tty_open_port(const char* path);
int Uart_tty_set_port(int fd, int speed, int bits, char parity, int stop, struct termios* saved);
int Uart_Init();
void Uart_Handler(int fd);
void StartUARTTest();
// Ends the UART loop after the command in hand (the thread ends within its poll time-out).
void StopUARTTest();
