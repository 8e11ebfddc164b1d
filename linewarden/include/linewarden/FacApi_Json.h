// The JSON channel table: its reader, the name tables and the items as records.
#pragma once

#include <string>

struct json_value_t;
struct json_object_t;
struct json_array_t;

enum E_AudioStd { BG = 0, BG_A2, BG_NICAM, I, DK, DK1_A2, DK2_A2, DK3_A2, DK_NICAM, L, M, M_BTSC, M_A2, M_EIA_J,
                  AUDIOSTD_NOTSTANDARD };
enum E_VideoStd { PAL = 0, NTSC, SECAM, NTSC_443, PAL_M, PAL_N, PAL_60, VIDEOSTD_NOTSTANDARD, AUTO };
enum E_ServiceType { ST_DTV = 0, ST_RADIO, ST_DATA };
enum E_QamMode { QAM16 = 0, QAM32, QAM64, QAM128, QAM256 };
enum E_Bandwidth { BW_5MHZ = 0, BW_6MHZ, BW_7MHZ, BW_8MHZ, BW_10MHZ, BW_AUTO };
enum E_CH_TYPE { ATV_CH = 0, DTV_CH = 1 };

struct S_ATV_Data {
    bool afc_enable = false;
    int aft_offset = 0;
    int audio_std = BG;
    long frequency = 48250;
    std::string prog_name = "ATV";
    int prog_num = 0;
    int video_std = PAL;
};

struct S_DTV_Data {
    int RF_CH = 21;
    int audio_pid = 812;
    int audio_type = 1;
    long frequency = 538000;
    int lcn = 1;
    int nid = 32765;
    int nit_ver = 1;
    int onid = 32765;
    int pat_ver = 5;
    int pcr_pid = 811;
    int pmt_pid = 810;
    int pmt_ver = 2;
    int prog_cnt = 4;
    std::string prog_name = "DTV";
    int prog_num = 1;
    int prog_type = ST_DTV;
    int qam_mode = QAM16;
    int sdt_ver = 12;
    int service_id = 1;
    long symbol_rate = 0;
    int tsid = 1;
    int video_pid = 811;
    int video_type = 1;
    int bandwidth = BW_7MHZ;
};

class FacApi_Json {
public:
    virtual ~FacApi_Json();
    virtual int Init();
    int CatchChannelDataByPath(const char* path);  // path on the host (already a board path)
    int GroupCountGet(E_CH_TYPE type);
    S_ATV_Data CatchATVData(int index);
    S_DTV_Data CatchDTVData(int index);
    static int AtvGetSoundSystem(const char* name);
    static int AtvGetVideoSystem(const char* name);
    static int DtvGetServiceType(const char* name);
    static int DtvGetQamMode(const char* name);
    static int DtvGetBandwidth(const char* name);
    static int ShowJsonDataType(int type);
    void InitChannelData(E_CH_TYPE type, int count, json_array_t* array);
    int Release();

private:
    json_value_t* RootValue = nullptr;
    json_object_t* RootObject = nullptr;
    json_array_t* ATVArray = nullptr;
    json_array_t* DTVArray = nullptr;
};

// A JSON number as an integer of the field's range: saturated, then truncated (NaN gives 0).
long JsonNumberToLong(double v, long min, long max);
