// Channel-table items into factory-manager records: range rules of the narrow fields.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "linewarden/FacApi_KX527.h"

namespace {

// Checks how loosely typed channel-table values are fitted into the small fields of the factory
// records. Numbers are limited to a range and cut toward zero, names are looked up in fixed
// tables, and the Make functions fit the results into narrow fields. Unknown names and codes fall
// back to a fixed entry instead of failing.
TEST(JsonRecords, NumbersSaturateBeforeTheyAreCut) {
    struct Case {
        double v;
        long out;
    } cases[] = {{1e300, INT_MAX}, {-1e300, INT_MIN}, {NAN, 0}, {3.9, 3}, {-3.9, -3}, {2147483647.5, INT_MAX}};
    for (const auto& c : cases) EXPECT_EQ(JsonNumberToLong(c.v, INT_MIN, INT_MAX), c.out) << c.v;
}

TEST(JsonRecords, NarrowFieldRules) {
    S_ATV_Data a;
    a.video_std = 12;
    a.audio_std = AUDIOSTD_NOTSTANDARD;
    a.prog_num = 258;
    // 258 keeps its low byte, 258 - 256 = 2, while video standard 12 is replaced by 8.
    FactoryAtvData r = MakeFactoryAtvData(a, 255);
    EXPECT_EQ(r.u8AtvProgramCount, 255);
    EXPECT_EQ(r.u8AtvProgramIndex, 2);
    EXPECT_EQ(r.u8VideoStandard, 8);
    EXPECT_EQ(r.u8AudioStandard, 15);
    struct Dtv {
        int qam, type;
        int qamOut, typeOut;
    } dtv[] = {{4, ST_DTV, 4, 1}, {5, ST_RADIO, 0, 2}, {-1, ST_DATA, 0, 3}, {0, 9, 0, 1}};
    // QAM modes 5 and -1 become 0, and the unknown type 9 is stored like ST_DTV, as 1.
    for (const auto& c : dtv) {
        S_DTV_Data d;
        d.qam_mode = c.qam;
        d.prog_type = c.type;
        FactoryDtvData f = MakeFactoryDtvData(d, 1);
        EXPECT_EQ(f.QAMMode, c.qamOut) << c.qam;
        EXPECT_EQ(f.ServiceType, c.typeOut) << c.type;
    }
}

TEST(JsonRecords, NameTables) {
    EXPECT_EQ(FacApi_Json::AtvGetSoundSystem("M_EIA_J"), 13);
    EXPECT_EQ(FacApi_Json::AtvGetSoundSystem("dk"), 14);  // exact match only
    EXPECT_EQ(FacApi_Json::AtvGetSoundSystem(nullptr), 14);
    EXPECT_EQ(FacApi_Json::AtvGetVideoSystem("AUTO"), 8);
    EXPECT_EQ(FacApi_Json::AtvGetVideoSystem("X"), 7);
    EXPECT_EQ(FacApi_Json::DtvGetServiceType("DATA"), 2);
    EXPECT_EQ(FacApi_Json::DtvGetServiceType("TV"), 0);
    EXPECT_EQ(FacApi_Json::DtvGetQamMode("128QAM"), 3);
    EXPECT_EQ(FacApi_Json::DtvGetBandwidth("BW_AUTO"), 5);
    EXPECT_EQ(FacApi_Json::DtvGetBandwidth("BW_9MHZ"), 3);
}

}  // namespace
