#include "linewarden/FacApi_Json.h"

#include <parson.h>

#include <cmath>
#include <climits>
#include <cstring>

#include "linewarden/FacLog.h"

namespace {

struct NameValue {
    const char* name;
    int value;
};

const NameValue kAudioStd[] = {{"BG", 0},      {"BG_A2", 1},  {"BG_NICAM", 2}, {"I", 3},       {"DK", 4},
                               {"DK1_A2", 5},  {"DK2_A2", 6}, {"DK3_A2", 7},   {"DK_NICAM", 8}, {"L", 9},
                               {"M", 10},      {"M_BTSC", 11}, {"M_A2", 12},   {"M_EIA_J", 13}, {"NOTSTANDARD", 14}};
const NameValue kVideoStd[] = {{"PAL", 0},   {"NTSC", 1},   {"SECAM", 2},       {"NTSC_443", 3}, {"PAL_M", 4},
                               {"PAL_N", 5}, {"PAL_60", 6}, {"NOTSTANDARD", 7}, {"AUTO", 8}};
const NameValue kServiceType[] = {{"DTV", 0}, {"RADIO", 1}, {"DATA", 2}};
const NameValue kQamMode[] = {{"16QAM", 0}, {"32QAM", 1}, {"64QAM", 2}, {"128QAM", 3}, {"256QAM", 4}};
const NameValue kBandwidth[] = {{"BW_5MHZ", 0}, {"BW_6MHZ", 1},  {"BW_7MHZ", 2},
                                {"BW_8MHZ", 3}, {"BW_10MHZ", 4}, {"BW_AUTO", 5}};

template <size_t N>
int lookup(const NameValue (&table)[N], const char* name, int unknown) {
    if (name == nullptr) return unknown;
    for (const auto& e : table)
        if (strcmp(e.name, name) == 0) return e.value;
    return unknown;
}

int intOf(const JSON_Value* v) {
    return static_cast<int>(JsonNumberToLong(json_value_get_number(v), INT_MIN, INT_MAX));
}
long longOf(const JSON_Value* v) { return JsonNumberToLong(json_value_get_number(v), LONG_MIN, LONG_MAX); }
const char* textOf(const JSON_Value* v) { return json_value_get_string(v); }

}  // namespace

long JsonNumberToLong(double v, long min, long max) {
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(min)) return min;
    if (v >= static_cast<double>(max)) return max;
    return static_cast<long>(v);
}

FacApi_Json::~FacApi_Json() { Release(); }

int FacApi_Json::Init() {
    RootValue = nullptr;
    RootObject = nullptr;
    ATVArray = nullptr;
    DTVArray = nullptr;
    return 0;
}

int FacApi_Json::ShowJsonDataType(int type) {
    switch (type) {
        case JSONError: ZLOGE("<zelk> type = JSONErrorJSON[%d]\n", type); return 0;
        case JSONNull: ZLOGE("<zelk> type = JSONNull[%d]\n", type); return 0;
        case JSONString: ZLOGE("<zelk> type = JSONString[%d]\n", type); return 1;
        case JSONNumber: ZLOGE("<zelk> type = JSONNumber[%d]\n", type); return 1;
        case JSONObject: ZLOGE("<zelk> type = JSONObject[%d]\n", type); return 1;
        case JSONArray: ZLOGE("<zelk> type = JSONArray[%d]\n", type); return 1;
        case JSONBoolean: ZLOGE("<zelk> type = JSONBoolean[%d]\n", type); return 1;
        default: ZLOGE("<zelk> type = default[%d]\n", type); return 1;
    }
}

int FacApi_Json::CatchChannelDataByPath(const char* path) {
    RootValue = json_parse_file(path);
    const int type = json_value_get_type(RootValue);
    if (ShowJsonDataType(type) == 0) return 0;
    if (type != JSONObject) {
        ZLOGE("<zelk> %s != JSONObject\n", path);
        return 0;
    }
    RootObject = json_value_get_object(RootValue);
    const size_t n = json_object_get_count(RootObject);
    ZLOGE("<zelk> channel root object count=%d\n", static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) {
        JSON_Array* a = json_value_get_array(json_object_get_value_at(RootObject, i));
        const int count = static_cast<int>(json_array_get_count(a));
        if (a == nullptr || count == 0) continue;
        const char* name = json_object_get_name(RootObject, i);
        if (strcmp(name, "ATV_Ch_Table") == 0) InitChannelData(ATV_CH, count, a);
        else if (strcmp(name, "DTV_Ch_Table") == 0) InitChannelData(DTV_CH, count, a);
    }
    return 1;
}

void FacApi_Json::InitChannelData(E_CH_TYPE type, int count, json_array_t* array) {
    ZLOGE("<zelk> InitChannelData type=%d, count=%d\n", type, count);
    if (type == ATV_CH) ATVArray = array;
    else if (type == DTV_CH) DTVArray = array;
}

int FacApi_Json::GroupCountGet(E_CH_TYPE type) {
    if (type == ATV_CH) return static_cast<int>(json_array_get_count(ATVArray));
    if (type == DTV_CH) return static_cast<int>(json_array_get_count(DTVArray));
    return 0;
}

int FacApi_Json::AtvGetSoundSystem(const char* n) { return lookup(kAudioStd, n, 14); }
int FacApi_Json::AtvGetVideoSystem(const char* n) { return lookup(kVideoStd, n, 7); }
int FacApi_Json::DtvGetServiceType(const char* n) { return lookup(kServiceType, n, 0); }
int FacApi_Json::DtvGetQamMode(const char* n) { return lookup(kQamMode, n, 0); }
int FacApi_Json::DtvGetBandwidth(const char* n) { return lookup(kBandwidth, n, 3); }

S_ATV_Data FacApi_Json::CatchATVData(int index) {
    S_ATV_Data d;
    // An item that is no object has no keys: the defaults.
    JSON_Object* o = index >= 0 ? json_array_get_object(ATVArray, static_cast<size_t>(index)) : nullptr;
    const size_t n = json_object_get_count(o);
    for (size_t i = 0; i < n; ++i) {
        const char* k = json_object_get_name(o, i);
        const JSON_Value* v = json_object_get_value_at(o, i);
        if (strcmp(k, "afc_enable") == 0) d.afc_enable = json_value_get_boolean(v) == 1;
        else if (strcmp(k, "aft_offset") == 0) d.aft_offset = intOf(v);
        else if (strcmp(k, "audio_std") == 0) d.audio_std = AtvGetSoundSystem(textOf(v));
        else if (strcmp(k, "frequency") == 0) d.frequency = longOf(v);
        else if (strcmp(k, "prog_name") == 0) d.prog_name = textOf(v) != nullptr ? textOf(v) : "";
        else if (strcmp(k, "prog_num") == 0) d.prog_num = intOf(v);
        else if (strcmp(k, "video_std") == 0) d.video_std = AtvGetVideoSystem(textOf(v));
        else ZLOGE("<no this item>=%s\n", k);
    }
    return d;
}

S_DTV_Data FacApi_Json::CatchDTVData(int index) {
    S_DTV_Data d;
    JSON_Object* o = index >= 0 ? json_array_get_object(DTVArray, static_cast<size_t>(index)) : nullptr;
    struct IntKey {
        const char* key;
        int S_DTV_Data::*field;
    } ints[] = {{"RF_CH", &S_DTV_Data::RF_CH},       {"audio_pid", &S_DTV_Data::audio_pid},
                {"audio_type", &S_DTV_Data::audio_type}, {"lcn", &S_DTV_Data::lcn},
                {"nid", &S_DTV_Data::nid},           {"nit_ver", &S_DTV_Data::nit_ver},
                {"onid", &S_DTV_Data::onid},         {"pat_ver", &S_DTV_Data::pat_ver},
                {"pcr_pid", &S_DTV_Data::pcr_pid},   {"pmt_pid", &S_DTV_Data::pmt_pid},
                {"pmt_ver", &S_DTV_Data::pmt_ver},   {"prog_cnt", &S_DTV_Data::prog_cnt},
                {"prog_num", &S_DTV_Data::prog_num}, {"sdt_ver", &S_DTV_Data::sdt_ver},
                {"service_id", &S_DTV_Data::service_id}, {"tsid", &S_DTV_Data::tsid},
                {"video_pid", &S_DTV_Data::video_pid},   {"video_type", &S_DTV_Data::video_type}};
    const size_t n = json_object_get_count(o);
    for (size_t i = 0; i < n; ++i) {
        const char* k = json_object_get_name(o, i);
        const JSON_Value* v = json_object_get_value_at(o, i);
        bool known = true;
        if (strcmp(k, "frequency") == 0) d.frequency = longOf(v);
        else if (strcmp(k, "symbol_rate") == 0) d.symbol_rate = longOf(v);
        else if (strcmp(k, "prog_name") == 0) d.prog_name = textOf(v) != nullptr ? textOf(v) : "";
        else if (strcmp(k, "prog_type") == 0) d.prog_type = DtvGetServiceType(textOf(v));
        else if (strcmp(k, "qam_mode") == 0) d.qam_mode = DtvGetQamMode(textOf(v));
        else if (strcmp(k, "bandwidth") == 0) d.bandwidth = DtvGetBandwidth(textOf(v));
        else {
            known = false;
            for (const auto& e : ints)
                if (strcmp(k, e.key) == 0) {
                    d.*e.field = intOf(v);
                    known = true;
                }
        }
        if (!known) ZLOGE("<no this item>=%s\n", k);
    }
    return d;
}

int FacApi_Json::Release() {
    json_value_free(RootValue);
    Init();
    return 1;
}
