// HDCP 2.x decryption of MPEG transport streams (AES-128-CTR with the session key, the riv and the
// counters carried in each PES header), and the reader of the device's HDCP 2 key file.
#pragma once

#include <stdint.h>

#include "CryptoApi.h"
#include "SecureStore.h"

enum E_HAPI_HDCP2_OUTPUT_FORMAT : uint32_t {
    E_HAPI_HDCP2_OUTPUT_TS = 0,
};

class KEYVAULT_EXPORT hapi_hdcp2 {
public:
    static constexpr uint32_t TS_PACKET_SIZE = 188;

    struct TS_PACKET {
        uint8_t payload_unit_start_indicator;
        uint16_t PID;
        uint8_t adaptation_field_control;
    };

    // Decryption state of one PID.
    struct PID_STATE {
        bool countersValid;
        uint64_t inputCtr;
        uint32_t streamCtr;
        uint16_t PID;
        uint8_t stream_id;
        uint8_t PTS_DTS_flags;
        uint8_t ESCR_flag;
        uint8_t ES_rate_flag;
        uint8_t DSM_trick_mode_flag;
        uint8_t additional_copy_info_flag;
        uint8_t PES_CRC_flag;
        uint8_t PES_extension_flag;
        uint8_t PES_header_data_length;
        uint8_t remaining;        // unused keystream bytes of the current counter block
    };

    struct LIST {
        LIST* prev;
        LIST* next;
        PID_STATE* state;
    };

    static hapi_hdcp2* GetInstance();
    static void DestroyInstance();

    bool hapi_HDCP2_Init(bool arg);  // `arg` changes nothing; kept for callers
    void hapi_HDCP2_Exit();
    void hapi_HDCP2_SetKey(const uint8_t key[16]);
    void hapi_HDCP2_SetRiv(const uint8_t riv[8]);
    // Bytes of whole packets processed; 0 when not initialised or after a lost sync byte.
    int hapi_HDCP2_decrypt(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen,
                           E_HAPI_HDCP2_OUTPUT_FORMAT format);
    int _hapi_HDCP2_sw_decrypt_TS(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen);
    // The key file's payload without its first 4 bytes; `len` is the capacity in, the length out.
    bool GetDecryptedHdcp2Key(unsigned char* buffer, unsigned int& len);

    LIST* create_list();
    void add_list(LIST* node);
    void del_list(LIST* node);
    void init_ts_header(TS_PACKET* header);
    void parse_ts_header(const uint8_t* packet, TS_PACKET* header);
    // Finds or creates the PID's state at a payload-unit start and reads its counters from the
    // PES header at `pes` (`avail` bytes of it inside the packet). Null when out of memory.
    PID_STATE* parse_pes_header(uint16_t pid, const uint8_t* pes, uint32_t avail);
    static void parseCounter(const uint8_t privateData[16], uint32_t* streamCtr, uint64_t* inputCtr);

    static hapi_hdcp2* m_pInstance;

private:
    hapi_hdcp2();
    ~hapi_hdcp2();
    hapi_hdcp2(const hapi_hdcp2&) = delete;
    hapi_hdcp2& operator=(const hapi_hdcp2&) = delete;

    struct Batch;

    PID_STATE* findState(uint16_t pid);
    bool cipherReady();
    uint64_t counterPrefix(const PID_STATE* state) const;
    void addCounterRun(const PID_STATE* state, uint64_t first, uint32_t blocks);
    void queue(PID_STATE* state, const uint8_t* in, uint8_t* out, uint32_t len);
    void flushAll();

    LIST* mFirst;
    LIST* mLast;
    LIST* mCurrent;
    SecureStore* mStore;
    Batch* mBatch;            // payloads of one call, decrypted with one keystream run
    void* mEcb;               // AES-128 keyed with the session key; makes the CTR keystream
    uint32_t mEcbGeneration;
    uint8_t mSessionKey[16];
    uint8_t mRiv[8];
    uint32_t mGeneration;     // bumped when the key changes
    bool mInitialised;
};
