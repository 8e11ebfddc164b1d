// Chunked key and file uploads.
#include "linewarden/ZelkFacUpload.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "factorydata/Rules.h"
#include "linewarden/FacLog.h"
#include "linewarden/ZelkFacCmd.h"
#include "linewarden/datactl_block.h"
#include "linewarden/facapi.h"

st_KeyInfoStruct g_KeyInfo = {nullptr, 0, 0, 0, 0, 0, EN_NONE_KEY, false};

namespace {

constexpr int kHdcp1xDataSpace = 512;

// Hands the bytes to a store listener (which takes one byte value per int) while heartbeats keep
// the PC waiting; `resultLine` logs what the store answered (1 stored).
template <typename Store>
unsigned char storeWithHeartbeat(const unsigned char* data, unsigned int len, const char* resultLine, Store store) {
    std::vector<int> values(data, data + len);
    int rel = ZelkFacUartTest::WithHeartbeat([&] { return store(values.data(), static_cast<int>(len)); });
    ZLOGE(resultLine, rel);
    return rel == 1 ? EN_NO_ERROR : EN_WRITE_ERROR;
}

// The upload kind that a chunk or end command belongs to.
en_key_type_live keyKindOf(unsigned char command) {
    switch (command) {
        case 0x03: case 0x04: return EN_HDCP_KEY;
        case 0x08: case 0x09: return EN_CI_PLUS_KEY;
        default: return EN_NONE_KEY;
    }
}

bool isFileCommand(unsigned char command) { return command == 0x42 || command == 0x43; }

unsigned char replyCodeOfEnd(unsigned char command) {
    return command == 0x04 ? 0x05 : command == 0x09 ? 0x0A : 0x44;
}

}  // namespace

void ZELK_InitKeyInfoStruct() {
    free(g_KeyInfo.m_KeyBuff);
    g_KeyInfo = {nullptr, 0, 0, 0, 0, 0, EN_NONE_KEY, false};
}

unsigned char* ZELK_CreateMemory(uint32_t size) {
    auto* p = static_cast<unsigned char*>(malloc(size > 0 ? size : 1));
    if (p == nullptr) ZLOGE("\nMalloc Buff false!, buff size:%d\n", size);
    return p;
}

void ZELK_AT_KeyStart(unsigned char* frame, unsigned char command) {
    bool hdcp = command == 0x00;
    unsigned int id = static_cast<unsigned int>(hdcp ? OnGetTVHDCPKEY_IDListener() : OnGetTVCIPlus_IDListener());
    unsigned char present = (id != 0 && id != 0xFFFFFFFFu) ? 1 : 0;
    ZELK_InitKeyInfoStruct();
    g_KeyInfo.m_fileId = getBe32(frame + 5);
    g_KeyInfo.m_KeyLive = hdcp ? EN_HDCP_KEY : EN_CI_PLUS_KEY;
    ZELK_SendRetStartKeyStatus(hdcp ? 0x02 : 0x07, present);
}

void ZELK_AT_FileStart(unsigned char* frame) {
    ZELK_InitKeyInfoStruct();
    if (frame[2] != 15) {
        ZELK_AT_ACKCmd(EN_AT_CMD_PARAM_ERROR, 0x40, 0);
        return;
    }
    g_KeyInfo.m_fileId = getBe32(frame + 5);
    g_KeyInfo.m_KeyLen = getBe32(frame + 9);
    unsigned char type = frame[13];
    unsigned char status = 0;
    // A type the check refuses gets no answer, whatever its value; one outside the enumeration
    // is refused here too, so that it never becomes a kind.
    if (type > EN_KEY_MAX || g_ZELKFuns.ZELK_FAC_check_filetype(type, &status) != 0) {
        ZLOGE("file type %d refused", type);
        return;
    }
    // Only a type the check accepted is a value of the enumeration.
    g_KeyInfo.m_KeyLive = static_cast<en_key_type_live>(type);
    if (g_KeyInfo.m_KeyLen > kFileUploadMax) {
        // No file of the protocol is larger than the biggest key buffer.
        ZLOGE("file size %u above %u refused", g_KeyInfo.m_KeyLen, kFileUploadMax);
        ZELK_InitKeyInfoStruct();
        ZELK_AT_ACKCmd(EN_AT_CMD_PARAM_ERROR, 0x40, 0);
        return;
    }
    g_KeyInfo.m_IsFile = true;
    ZELK_SendRetStartKeyStatus(0x41, status);
}

void ZELK_AT_Chunk(unsigned char* frame, unsigned char command) {
    const int L = frame[2];
    bool file = isFileCommand(command);
    if (L < 14) return;
    if (file ? !g_KeyInfo.m_IsFile : (g_KeyInfo.m_IsFile || g_KeyInfo.m_KeyLive != keyKindOf(command))) return;

    uint32_t index = getBe32(frame + 5);
    uint32_t count = getBe32(frame + 9);
    uint32_t dataLen = static_cast<uint32_t>(L - 14);
    uint32_t& received = file ? g_KeyInfo.m_Idx : g_KeyInfo.m_KeyLen;

    if (index == 1) {
        // A restarted upload forgets what came before.
        free(g_KeyInfo.m_KeyBuff);
        g_KeyInfo.m_KeyBuff = nullptr;
        g_KeyInfo.m_BuffCap = 0;
        g_KeyInfo.m_RevDatasDone = 0;
        received = 0;
        uint32_t size = file ? g_KeyInfo.m_KeyLen : (command == 0x03 ? kHdcp1xUploadBuff : kCIPlusUploadBuff);
        g_KeyInfo.m_KeyBuff = ZELK_CreateMemory(size);
        if (g_KeyInfo.m_KeyBuff == nullptr) return;
        g_KeyInfo.m_BuffCap = size;
    } else if (g_KeyInfo.m_KeyBuff == nullptr) {
        return;
    }

    if (index > count || dataLen > g_KeyInfo.m_BuffCap || received > g_KeyInfo.m_BuffCap - dataLen) {
        ZELK_AT_ACKCmd(EN_AT_CMD_PARAM_ERROR, command, index);
        return;
    }
    memcpy(g_KeyInfo.m_KeyBuff + received, frame + 13, dataLen);
    received += dataLen;
    ZELK_AT_ACKCmd(EN_AT_CMD_OK, command, index);
    if (index == count) g_KeyInfo.m_RevDatasDone = 1;
    if (command == 0x03) usleep(50 * 1000);
}

void ZELK_AT_KeyEnd(unsigned char* frame, unsigned char command) {
    bool file = isFileCommand(command);
    unsigned char code = replyCodeOfEnd(command);
    unsigned char status;
    if (file ? (!g_KeyInfo.m_IsFile || g_KeyInfo.m_Idx != g_KeyInfo.m_KeyLen)
             : (g_KeyInfo.m_IsFile || g_KeyInfo.m_KeyLive != keyKindOf(command))) {
        status = EN_KEY_TYPE_ERROR;
    } else {
        uint32_t received = file ? g_KeyInfo.m_Idx : g_KeyInfo.m_KeyLen;
        uint16_t want = static_cast<uint16_t>((frame[5] << 8) | frame[6]);
        uint16_t crc = g_KeyInfo.m_KeyBuff != nullptr ? ZELK_AT_CalCRC(g_KeyInfo.m_KeyBuff, static_cast<int>(received)) : 0;
        ZLOGE("upload end: received=%u crc=0x%04x expected=0x%04x", received, crc, want);
        if (crc != want) {
            status = EN_CRC_ERROR;
        } else if (!g_KeyInfo.m_RevDatasDone || g_KeyInfo.m_KeyBuff == nullptr) {
            // The last chunk never came: nothing is stored and the upload stays open.
            status = EN_WRITE_ERROR;
        } else if (file) {
            status = g_ZELKFuns.ZELK_FAC_write_file(g_KeyInfo.m_KeyBuff, received, g_KeyInfo.m_fileId,
                                                    static_cast<unsigned char>(g_KeyInfo.m_KeyLive));
        } else {
            status = command == 0x04 ? g_ZELKFuns.ZELK_SaveHDCP1X(g_KeyInfo.m_KeyBuff, received, g_KeyInfo.m_fileId)
                                     : g_ZELKFuns.ZELK_SaveCIPlusKeyToTV(g_KeyInfo.m_KeyBuff, received,
                                                                         g_KeyInfo.m_fileId);
            ZELK_InitKeyInfoStruct();
        }
    }
    ZELK_SendKeyBurnFinishStatus(status, code);
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_SaveHDCP1X(unsigned char* key, unsigned int len, unsigned int id) {
    ZLOGE("\r\nHDCP1X::len=%d\r\n", len);
    if (len < static_cast<unsigned int>(kHdcp1xDataSpace)) {
        // The checksum rule and the store both need a whole 512-byte key.
        ZLOGE("<AT-HDCP1X> key of %u bytes is shorter than %d", len, kHdcp1xDataSpace);
        return EN_CRC_ERROR;
    }
    if (len == static_cast<unsigned int>(kHdcp1xDataSpace)) {
        ZLOGE("<AT-HDCP1X> is Halvo HDCP1.0 no need checksum count");
    } else {
        unsigned int expected = factorydata::hdcp1xEmbeddedSum(key, kHdcp1xDataSpace - 2);
        unsigned int stored = key[len - 2] + 256u * key[len - 1];
        // Bytes 512 and 513 may be key material in a longer file: only the sums are logged.
        ZLOGE("<AT-HDCP1X> checksum=0x%04x,checksumCRC=0x%04x\n", expected, stored);
        if (expected != stored) return EN_CRC_ERROR;
        ZLOGE("\r\n========HDCP::Check Sum is OK========\r\n");
    }
    ZLOGE("SaveDataToSystem len:%d, fileId:%d", len, id);
    return storeWithHeartbeat(key, len, "Result rel:%d", [id](int* values, int n) {
        return OnSaveHDCPKeyToTVListener(values, n, static_cast<int>(id));
    });
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_SaveHDCP2X(unsigned char* key, unsigned int len, unsigned int id) {
    ZLOGE("\r\nHDCP2X::len=%d\r\n", len);
    if (len == 1044) {
        ZLOGE("<AT-HDCP2X> is Halvo HDCP2.2 no need checksum count");
    } else if (len == 1010) {
        ZLOGE("<AT-HDCP2X> is Halvo HDCP2.0 no need checksum count");
    } else {
        if (len < 2) return EN_CRC_ERROR;
        uint16_t crc = ZELK_AT_CalCRC(key, static_cast<int>(len - 2));
        unsigned int stored = key[len - 2] + 256u * key[len - 1];
        ZLOGE("<AT-HDCP2X> key[Data_Space]=0x%02x,key[Data_Space+1]=0x%02x\n", key[len - 2], key[len - 1]);
        ZLOGE("<AT-HDCP2X> checksum=0x%04x,checksumCRC=0x%04x\n", crc, stored);
        if (crc != stored) return EN_CRC_ERROR;
        ZLOGE("\r\n========HDCP20G::Check Sum is OK========\r\n");
    }
    ZLOGE("SaveHDCP20G len:%d, fileId:%d", len, id);
    return storeWithHeartbeat(key, len, "<AT-HDCP2X> Result rel:%d", [id](int* values, int n) {
        return OnSaveHDCP20GToTVListener(values, n, static_cast<int>(id));
    });
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_SaveCIPlusKey(unsigned char* key, unsigned int len, unsigned int id) {
    ZLOGE("\r\nCIKey::len=%d\r\n", len);
    ZLOGI("<AT-CI-Key> SaveDataToSystem len:%d, fileId:%d", len, id);
    return storeWithHeartbeat(key, len, "<AT-CI-Key> Result rel:%d", [id](int* values, int n) {
        return OnSaveCIPlusKeyToTVListener(values, n, static_cast<int>(id)) ? 1 : 0;
    });
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_SaveCustomerData(unsigned char type, unsigned char* data,
                                                                unsigned int len, unsigned int id) {
    ZLOGE("\r\nCustomerData::len=%d\r\n", len);
    ZLOGE("<AT-Customer-Bin> SaveDataToSystem len:%d, fileId:%d", len, id);
    return storeWithHeartbeat(data, len, "<AT-Customer-Bin> Result rel:%d", [type, id](int* values, int n) {
        return OnSaveCustomerDataToTVListener(type, values, n, static_cast<int>(id));
    });
}

unsigned char ZelkFacUartTest::ZELK_FacHandler_FAC_write_file(unsigned char* data, unsigned int len, unsigned int id,
                                                             unsigned char type) {
    ZLOGE("\r\nData::len=%d\r\n", len);
    unsigned char status;
    switch (type) {
        case EN_HDCP_KEY:
            ZLOGE("Burn HDCP1.0 Key\r\n");
            status = ZELK_FacHandler_SaveHDCP1X(data, len, id);
            break;
        case EN_CI_PLUS_KEY:
            ZLOGE("Burn CI+ Key\r\n");
            status = ZELK_FacHandler_SaveCIPlusKey(data, len, id);
            break;
        case EN_HDCP_20G:
        case EN_HDCP_22G:
            ZLOGE("Burn HDCP2.0 Key\r\n");
            status = ZELK_FacHandler_SaveHDCP2X(data, len, id);
            break;
        case EN_CUS_1: case EN_CUS_2: case EN_CUS_3: case EN_CUS_4: case EN_CUS_5:
            status = ZELK_FacHandler_SaveCustomerData(type, data, len, id);
            break;
        default:
            status = EN_CRC_ERROR;
            break;
    }
    WaitHeartbeatPro();
    return status;
}
