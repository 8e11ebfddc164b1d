// Chunked key and file uploads: one state record, kept between frames on the UART thread.
#pragma once

#include <cstdint>

enum en_key_type_live {
    EN_NONE_KEY = 0,
    EN_HDCP_KEY = 1,
    EN_CI_PLUS_KEY = 2,
    EN_HDCP_20G = 3,
    EN_HDCP_22G = 4,
    EN_CUS_1 = 5,
    EN_CUS_2 = 6,
    EN_CUS_3 = 7,
    EN_CUS_4 = 8,
    EN_CUS_5 = 9,
    EN_KEY_MAX = 10,
};

enum en_Key_Error_Status {
    EN_NO_ERROR = 0,
    EN_CRC_ERROR = 1,
    EN_WRITE_ERROR = 2,
    EN_KEY_TYPE_ERROR = 4,
};

// Receive buffers: the HDCP 1.x and CI+ uploads, and the cap of an announced file.
inline constexpr uint32_t kHdcp1xUploadBuff = 1024;
inline constexpr uint32_t kCIPlusUploadBuff = 6144;
inline constexpr uint32_t kFileUploadMax = 6144;
inline constexpr uint32_t kChunkDataMax = 241;  // 255 - 14

struct st_KeyInfoStruct {
    unsigned char* m_KeyBuff;   // owned; null until chunk 1
    uint32_t m_BuffCap;         // bytes m_KeyBuff can hold
    uint32_t m_KeyLen;          // keys: bytes received; files: the announced size
    uint8_t m_RevDatasDone;     // the chunk numbered like the count has been stored
    uint32_t m_fileId;
    uint32_t m_Idx;             // files: bytes received
    en_key_type_live m_KeyLive; // kind of the open upload
    bool m_IsFile;              // the open upload came from a file start frame
};

extern st_KeyInfoStruct g_KeyInfo;

void ZELK_InitKeyInfoStruct();
unsigned char* ZELK_CreateMemory(uint32_t size);

// The nine upload commands, called by the dispatcher with the whole frame.
void ZELK_AT_KeyStart(unsigned char* frame, unsigned char command);
void ZELK_AT_FileStart(unsigned char* frame);
void ZELK_AT_Chunk(unsigned char* frame, unsigned char command);
void ZELK_AT_KeyEnd(unsigned char* frame, unsigned char command);
