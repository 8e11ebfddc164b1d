// The Java face of the library: 23 natives registered on the factory service's class.
#include <jni.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Access.h"
#include "factorydata/Layout.h"
#include "factorydata/Rules.h"
#include "provstore/ProvStore.h"

namespace {

constexpr const char* kClassName = "com/android/internal/policy/impl/ATDataControl";

// The low 8 bits of each element, at most `limit` of them; empty for a null array.
std::vector<unsigned char> bytesOf(JNIEnv* env, jintArray array, jint limit) {
    std::vector<unsigned char> out;
    if (array == nullptr || limit <= 0) return out;
    jsize n = std::min(env->GetArrayLength(array), limit);
    std::vector<jint> values(static_cast<size_t>(n));
    env->GetIntArrayRegion(array, 0, n, values.data());
    out.reserve(values.size());
    for (jint v : values) out.push_back(static_cast<unsigned char>(v & 0xFF));
    return out;
}

jintArray intArrayOf(JNIEnv* env, const unsigned char* bytes, jsize n) {
    jintArray array = env->NewIntArray(n);
    if (array == nullptr || n == 0) return array;
    std::vector<jint> values(bytes, bytes + n);
    env->SetIntArrayRegion(array, 0, n, values.data());
    return array;
}

// Calls `use` with the UTF-8 chars of `text`; true when it returns 1, false for a null string.
template <typename Use>
jboolean withChars(JNIEnv* env, jstring text, Use use) {
    if (text == nullptr) return JNI_FALSE;
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (chars == nullptr) return JNI_FALSE;
    int rel = use(chars);
    env->ReleaseStringUTFChars(text, chars);
    return rel == 1 ? JNI_TRUE : JNI_FALSE;
}

// The stored bytes as Java chars. Text that barcode_set stored (Java's modified UTF-8: C0 80 for
// U+0000, supplementary characters as two 3-byte surrogates) or that another tool stored as
// standard UTF-8 comes back as that text; bytes that are neither (no overlong or cut-off forms)
// give one char per byte, which is a valid string too.
std::vector<jchar> charsOfStored(const unsigned char* b, size_t n) {
    std::vector<jchar> out;
    for (size_t i = 0; i < n;) {
        const unsigned lead = b[i];
        if (lead < 0x80) {
            out.push_back(static_cast<jchar>(lead));
            ++i;
            continue;
        }
        if (lead == 0xC0 && i + 1 < n && b[i + 1] == 0x80) {
            out.push_back(0);
            i += 2;
            continue;
        }
        size_t extra;
        uint32_t cp, least;
        if (lead >= 0xC2 && lead <= 0xDF) extra = 1, cp = lead & 0x1F, least = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF) extra = 2, cp = lead & 0x0F, least = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4) extra = 3, cp = lead & 0x07, least = 0x10000;
        else return std::vector<jchar>(b, b + n);
        if (n - i <= extra) return std::vector<jchar>(b, b + n);
        for (size_t k = 1; k <= extra; ++k) {
            if ((b[i + k] & 0xC0) != 0x80) return std::vector<jchar>(b, b + n);
            cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF) return std::vector<jchar>(b, b + n);
        if (cp >= 0x10000) {
            out.push_back(static_cast<jchar>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<jchar>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<jchar>(cp));
        }
        i += 1 + extra;
    }
    return out;
}

// A Java long id that is not a 32-bit id cannot be stored.
bool idFits(jlong id) { return id >= INT_MIN && id <= INT_MAX; }

// Burns `keys` (at most `length` of them) with `burn`; false for a null array.
template <typename Burn>
jboolean burnValues(JNIEnv* env, jintArray keys, jint length, jlong id, Burn burn) {
    if (keys == nullptr || !idFits(id)) return JNI_FALSE;
    jint n = std::min(length, env->GetArrayLength(keys));
    std::vector<unsigned char> bytes = bytesOf(env, keys, n);
    bytes.resize(bytes.size() + 1);  // never hand out a null pointer for an empty key
    return burn(bytes.data(), n, static_cast<int>(id)) == 1 ? JNI_TRUE : JNI_FALSE;
}

jboolean cipluskey_burn_byvalue(JNIEnv* env, jobject, jintArray keys, jint length, jlong id) {
    LOGI("cipluskey_burn_byvalue!");
    return burnValues(env, keys, length, id,
                      [](unsigned char* k, int n, int i) { return BurnCIKeyByValue(k, n, i); });
}

jlong ciplus_id_get(JNIEnv*, jobject) {
    LOGI("ciplus_id_get!");
    return static_cast<jlong>(GetCIKeyID());
}

jboolean cipluskey_clean(JNIEnv*, jobject) {
    LOGI("cipluskey_clean!");
    return CleanCIKey() == 1 ? JNI_TRUE : JNI_FALSE;
}

jboolean ciplus_is_null(JNIEnv*, jobject) {
    LOGI("ciplus_is_null!");
    return CIKeyisNull() == 1 ? JNI_TRUE : JNI_FALSE;
}

jboolean hdcpkey_burn_byvalue(JNIEnv* env, jobject, jint type, jintArray keys, jint length, jlong id) {
    LOGI("hdcpkey_burn_byvalue!");
    return burnValues(env, keys, length, id,
                      [type](unsigned char* k, int n, int i) { return BurnHDCPKeyByValue(type, k, n, i); });
}

jboolean hdcpkey_burn_bypath(JNIEnv* env, jobject, jint type, jstring path) {
    LOGI("hdcpkey_burn_bypath!");
    return withChars(env, path, [type](const char* text) {
        LOGI("hdcpkey_burn_bypath-->%s", text);
        return BurnHDCPKeyByPath(type, text);
    });
}

jintArray hdcp_ksv_get(JNIEnv* env, jobject, jint type) {
    LOGI("hdcp_ksv_get!");
    unsigned char ksv[factorydata::kHdcpKsvLen] = {};
    int rel = GetHDCPKSV(type, ksv);
    LOGI("Result -->%d", rel);
    if (rel != 1 || type != factorydata::HDCP1X) memset(ksv, 0, sizeof(ksv));
    return intArrayOf(env, ksv, factorydata::kHdcpKsvLen);
}

jlong hdcp_id_get(JNIEnv*, jobject, jint type) {
    LOGI("hdcp_id_get!");
    return static_cast<jlong>(GetHDCPID(type));
}

jboolean hdcpkey_clean(JNIEnv*, jobject, jint type) {
    LOGI("hdcpkey_clean!");
    return CleanHDCPKey(type) == 1 ? JNI_TRUE : JNI_FALSE;
}

jboolean hdcp_is_null(JNIEnv*, jobject, jint type) {
    LOGI("hdcp_is_null!");
    return HdcpisNull(type) == 1 ? JNI_TRUE : JNI_FALSE;
}

jboolean mac_burn(JNIEnv* env, jobject, jintArray mac) {
    LOGI("mac_burn!");
    if (mac == nullptr) return JNI_FALSE;
    std::vector<unsigned char> b = bytesOf(env, mac, factorydata::kMacLen);
    b.resize(factorydata::kMacLen, 0);
    char hex[2 * factorydata::kMacLen + 1];
    snprintf(hex, sizeof(hex), "%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2], b[3], b[4], b[5]);
    return BurnMACAddress(hex) == 1 ? JNI_TRUE : JNI_FALSE;
}

jintArray mac_get(JNIEnv* env, jobject) {
    LOGI("mac_get!");
    unsigned char mac[factorydata::kMacLen] = {};
    GetMACAddress(mac);
    return intArrayOf(env, mac, factorydata::kMacLen);
}

jboolean mac_clean(JNIEnv*, jobject) {
    LOGI("mac_clean!");
    return CleanMACAddress() == 1 ? JNI_TRUE : JNI_FALSE;
}

jboolean barcode_set(JNIEnv* env, jobject, jstring code) {
    LOGI("barcode_set!");
    return withChars(env, code, [env, code](const char* text) {
        LOGI("barcode_set-->%s", text);
        return SaveBarcode(text, env->GetStringUTFLength(code));
    });
}

jstring barcode_get(JNIEnv* env, jobject) {
    LOGI("barcode_get!");
    char buf[31] = {};
    int len = GetBarcode(buf);
    LOGI("rel GetBarCode:%s , Len:%d", buf, len);
    if (len < 0) return nullptr;
    // Decoded here rather than by NewStringUTF, which any bytes that are not modified UTF-8
    // would make fail.
    std::vector<jchar> chars = charsOfStored(reinterpret_cast<const unsigned char*>(buf), static_cast<size_t>(len));
    return env->NewString(chars.data(), static_cast<jsize>(chars.size()));
}

jboolean barcode_clean(JNIEnv*, jobject) {
    LOGI("barcode_clean!");
    return cleanbarcode() == 1 ? JNI_TRUE : JNI_FALSE;
}

jboolean alldata_clean(JNIEnv*, jobject) {
    LOGI("alldata_clean!");
    bool ok = CleanHDCPKeyData() == 1 && CleanMACAddress() == 1 && cleanbarcode() == 1 && CleanAllData() == 1;
    return ok ? JNI_TRUE : JNI_FALSE;
}

jboolean eeprom_wb(JNIEnv*, jobject, jint offset, jint value) {
    LOGI("eeprom_wb!");
    LOGI("eeprom_wb");
    char b = static_cast<char>(value & 0xFF);
    return eepromWrite(offset, 1, &b) == 1 ? JNI_TRUE : JNI_FALSE;
}

jboolean eeprom_bw(JNIEnv*, jobject, jint offset, jint fill, jint size) {
    LOGI("eeprom_bw!");
    LOGI("eeprom_bw");
    if (size < 0 || size > static_cast<jint>(factorydata::kCommonDataLen)) return JNI_FALSE;
    std::vector<char> bytes(static_cast<size_t>(size) + 1, static_cast<char>(fill & 0xFF));
    return eepromWrite(offset, size, bytes.data()) == 1 ? JNI_TRUE : JNI_FALSE;
}

// The common-data records as the two customer forms name them.
struct RecordForm {
    const char* name;          // "kaz" or "wex"
    bool allowed[8];
    const char* writeAction[8];
    const char* readAction[8];
};

const RecordForm kKaz = {
    "kaz",
    {true, true, true, true, true, true, true, true},
    {"action=KAZ_SerialNumber", "action=KAZ_ProjID", "action=KAZ_DeviceID", "action=KAZ_RecoveryStep",
     "action=KAZ_WBData_Cool", "action=KAZ_WBData_Nature", "action=KAZ_WBData_Warm", "action=KAZ_MMode"},
    {"action=KAZ_SerialNumber", "action=KAZ_ProjID", "action=KAZ_DeviceID", "action=KAZ_RecoveryStep",
     "action=KAZ_WBData_Cool", "action=KAZ_WBData_Nature", "action=KAZ_WBData_Warm", "action=KAZ_VelmoraMode"},
};

const RecordForm kWex = {
    "wex",
    {true, false, false, false, true, true, true, false},
    {"action=WEX_SerialNumber", nullptr, nullptr, nullptr, "action=WEX_WBData_Cool", "action=KAZ_WBData_Nature",
     "action=KAZ_WBData_Warm", nullptr},
    {"action=WEX_SerialNumber", nullptr, nullptr, nullptr, "action=WEX_WBData_Cool", "action=WEX_WBData_Nature",
     "action=WEX_WBData_Warm", nullptr},
};

const factorydata::KazRecordLayout* recordOf(const RecordForm& form, jint type) {
    const factorydata::KazRecordLayout* layout = factorydata::kazRecordLayout(type);
    return layout != nullptr && form.allowed[type] ? layout : nullptr;
}

jint facDataWrite(JNIEnv* env, const RecordForm& form, jint type, jintArray values) {
    LOGI("%sfacdatawrite type=%d", form.name, type);
    const factorydata::KazRecordLayout* layout = recordOf(form, type);
    if (layout == nullptr) return 0;
    LOGI("%s", form.writeAction[type]);
    if (values == nullptr || env->GetArrayLength(values) == 0) return 0;
    std::vector<unsigned char> data = bytesOf(env, values, static_cast<jint>(layout->maxLen));
    unsigned char image[factorydata::kKazRecordImageMax];
    unsigned n = factorydata::kazRecordImage(*layout, data.data(), static_cast<unsigned>(data.size()), image);
    bool ok = eepromWrite(static_cast<int>(layout->lenOffset), static_cast<int>(n),
                          reinterpret_cast<const char*>(image)) == 1;
    LOGI("%s_fac_data_write! Vallen=%d", form.name, static_cast<int>(data.size()));
    return ok ? 1 : 0;
}

jintArray facDataRead(JNIEnv* env, const RecordForm& form, jint type) {
    LOGI("%sfacdataread! type=%d", form.name, type);
    const factorydata::KazRecordLayout* layout = recordOf(form, type);
    if (layout == nullptr) return nullptr;
    LOGI("%s", form.readAction[type]);
    char stored = 0;
    if (eepromRead(static_cast<int>(layout->lenOffset), 1, &stored) != 1) return nullptr;
    unsigned len = static_cast<unsigned char>(stored);
    if (len == factorydata::kCommonEmptyLen) return nullptr;
    unsigned n = std::min(len, layout->maxLen);
    LOGI("%s_fac_data_read! len=%d", form.name, n);
    unsigned char data[factorydata::kCommonDataLen];
    if (eepromRead(static_cast<int>(layout->dataOffset), static_cast<int>(n), reinterpret_cast<char*>(data)) != 1)
        return nullptr;
    return intArrayOf(env, data, static_cast<jsize>(n));
}

// The natives of one form: `kaz_fac_data_write` and so on.
template <const RecordForm& form>
jint formDataWrite(JNIEnv* env, jobject, jint type, jintArray values) {
    LOGI("%s_fac_data_write!", form.name);
    return facDataWrite(env, form, type, values);
}

template <const RecordForm& form>
jintArray formDataRead(JNIEnv* env, jobject, jint type) {
    LOGI("%s_fac_data_read!", form.name);
    return facDataRead(env, form, type);
}

#define NATIVE_AS(name, sig, fn) {const_cast<char*>(name), const_cast<char*>(sig), reinterpret_cast<void*>(fn)}
#define NATIVE(name, sig) NATIVE_AS(#name, sig, name)

int registerNativeMethods(JNIEnv* env, const char* className, JNINativeMethod* table, int count) {
    LOGI("registerNativeMethods");
    jclass clazz = env->FindClass(className);
    if (clazz == nullptr) {
        env->ExceptionClear();
        LOGE("Native registration unable to find class '%s'", className);
        return 0;
    }
    int ok = env->RegisterNatives(clazz, table, count) < 0 ? 0 : 1;
    if (!ok) {
        env->ExceptionClear();
        LOGE("RegisterNatives failed for '%s'", className);
    }
    env->DeleteLocalRef(clazz);
    return ok;
}

}  // namespace

extern "C" {

PROVSTORE_API JNINativeMethod methods[] = {
    NATIVE(cipluskey_burn_byvalue, "([IIJ)Z"),
    NATIVE(ciplus_id_get, "()J"),
    NATIVE(cipluskey_clean, "()Z"),
    NATIVE(ciplus_is_null, "()Z"),
    NATIVE(hdcpkey_burn_byvalue, "(I[IIJ)Z"),
    NATIVE(hdcpkey_burn_bypath, "(ILjava/lang/String;)Z"),
    NATIVE(hdcp_ksv_get, "(I)[I"),
    NATIVE(hdcp_id_get, "(I)J"),
    NATIVE(hdcpkey_clean, "(I)Z"),
    NATIVE(hdcp_is_null, "(I)Z"),
    NATIVE(mac_burn, "([I)Z"),
    NATIVE(mac_get, "()[I"),
    NATIVE(mac_clean, "()Z"),
    NATIVE(barcode_set, "(Ljava/lang/String;)Z"),
    NATIVE(barcode_get, "()Ljava/lang/String;"),
    NATIVE(barcode_clean, "()Z"),
    NATIVE(alldata_clean, "()Z"),
    NATIVE(eeprom_wb, "(II)Z"),
    NATIVE(eeprom_bw, "(III)Z"),
    NATIVE_AS("kaz_fac_data_write", "(I[I)I", formDataWrite<kKaz>),
    NATIVE_AS("kaz_fac_data_read", "(I)[I", formDataRead<kKaz>),
    NATIVE_AS("wex_fac_data_write", "(I[I)I", formDataWrite<kWex>),
    NATIVE_AS("wex_fac_data_read", "(I)[I", formDataRead<kWex>),
};

PROVSTORE_API jboolean mackey_burn_bypath(JNIEnv* env, jobject, jstring path) {
    return withChars(env, path, [](const char* text) {
        LOGI("mackey_burn_bypath-->%s", text);
        return BurnMACKeyByPath(text);
    });
}

PROVSTORE_API jint JNI_OnLoad(JavaVM* vm, void*) {
    LOGI("JNI_OnLoad New type");
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) {
        LOGE("ERROR: GetEnv failed");
        return -1;
    }
    if (!registerNativeMethods(env, kClassName, methods, sizeof(methods) / sizeof(methods[0]))) {
        LOGE("ERROR: registerNatives failed");
        return -1;
    }
    return JNI_VERSION_1_4;
}

}  // extern "C"
