// The factory API against the simulated middleware in its own process: what it asks of the
// services (their journal) and what it answers.
#include <clientframework/testing/Fixture.h>
#include <common/BoardPath.h>
#include <cutils/properties.h>
#include <gtest/gtest.h>
#include <testing/BoardRoot.h>
#include <testing/Capture.h>
#include <tvmanager/TvManager.h>

#include "linewarden/ZelkKernelAT.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "PartitionFile.h"
#include "factorydata/Layout.h"
#include "factorydata/Partition.h"
#include "linewarden/FacApi_KX527.h"
#include "linewarden/datactl_block.h"
#include "linewarden/facapi_common.h"
#include "middleware/FactoryManager.h"

namespace {

// Runs the factory API against a simulated middleware process and checks both what it returns and
// what it asked for. Calls made through FacApi_KX527 or a manager client reach the simulator,
// which logs them in the journal at kJournal; the tests compare the lines added since their last
// look. sys_control sub-commands go to a second journal under /tmp, so order is checked within
// each journal, not between the two. The channel file and the services must be ready before
// Init(), and pending channel re-selects must finish before the API object goes away.
const char kJournal[] = "/data/middleware-sim/journal.log";

// A missing file gives an empty list, just as an empty file does, so a caller that expects lines
// has to check for them.
std::vector<std::string> lines(const std::string& boardPath) {
    std::ifstream in(board::path(boardPath));
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Creates the parent folders first, since ofstream does not. The stream is a temporary, so it is
// flushed and closed at the end of the statement and another process can read the whole text right
// after the call.
void writeBoardFile(const std::string& boardPath, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(board::path(boardPath)).parent_path());
    std::ofstream(board::path(boardPath), std::ios::binary | std::ios::trunc) << text;
}

// Gives each test its own board, simulator and API object. A fatal failure in SetUp makes gtest
// skip the test body but still run TearDown, which therefore has to work when mFacApi was not set.
class FacApiMiddleware : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(board.ready());
        // binDir() goes in front of the old PATH, so programs started by name are looked up there
        // first. The fallback covers an environment without PATH.
        std::string path = testing_support::binDir() + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
        setenv("PATH", path.c_str(), 1);
        property_set("ro.ZLK_EN_SOURCE_ATV", "1");
        property_set("ro.ZLK_EN_SOURCE_DTV", "1");
        // 5 DTV, then 25 ATV programmes.
        std::string channels;
        // The order of the lines fixes the programme indexes: DTV n sits at n - 1 and ATV n at n +
        // 4, so ATV 1 has index 5 and ATV 25 has index 29.
        for (int i = 1; i <= 5; ++i) channels += "dtv " + std::to_string(i) + " D" + std::to_string(i) + "\n";
        for (int i = 1; i <= 25; ++i) channels += "atv " + std::to_string(i) + " A" + std::to_string(i) + "\n";
        writeBoardFile("/config/channels", channels);
        sim.start({"middleware-sim", "--channels", "/config/channels"});
        // A started process has not necessarily registered its services yet, so each is awaited by
        // name before Init().
        for (const char* name : {"halvo.TvManager", "halvo.channelManager", "halvo.AudioManager", "halvo.FactoryManager",
                                 "halvo.CiManager"})
            ASSERT_NE(cftest::waitForService(name), nullptr) << name;
        api.Init();
        mFacApi.store(&api);  // the delayed re-select goes through the published object
    }
    void TearDown() override {
        // Re-selects still pending use `api`: it must outlive them.
        EXPECT_TRUE(WaitHandlersDone(10000));
        // Cleared after the wait, because a pending re-select goes through this pointer. The
        // EXPECT above does not return on failure, so the pointer is cleared even when the wait
        // times out.
        mFacApi.store(nullptr);
    }
    // Journal lines (without the connects) since the last call.
    std::vector<std::string> calls() {
        // Reading consumes: seen moves past all lines read, connects included. A bare calls()
        // before an action thus drops older lines and sets the starting point. This relies on the
        // journal only growing.
        std::vector<std::string> all = lines(kJournal), out;
        for (size_t i = seen; i < all.size(); ++i)
            if (all[i].find(" connect ") == std::string::npos) out.push_back(all[i]);
        seen = all.size();
        return out;
    }
    // Gives work on other threads time to reach the journal. The re-select comes a second late, so
    // a check on it needs more than 1000 ms.
    void settle(int ms = 50) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // Members are destroyed in reverse order: api, then sim, then board. The API object goes while
    // its middleware still runs, and the board outlasts both, so keep this order.
    cftest::Board board;
    cftest::Child sim;
    FacApi_KX527 api;
    size_t seen = 0;
};

TEST_F(FacApiMiddleware, SourceTableBothWays) {
    // Left is the number the API takes and returns, right the middleware's own. For 8 the API must
    // send setInputSource 23, and with 23 active it must answer 8. No middleware number stands in
    // two rows, which the way back depends on.
    struct Row {
        int protocol;
        int middleware;
    } rows[] = {{0, 1},   {1, 28},  {6, 0},   {8, 23},  {9, 24},  {10, 25}, {13, 20},
                {14, 21}, {15, 2},  {16, 3},  {19, 16}, {20, 17}, {23, 34}};
    // SetUp enables ATV and DTV by property; VGA is enabled directly in the object.
    api.SourceEN_VGA = true;
    for (const auto& r : rows) {
        calls();
        EXPECT_EQ(api.SetInputSource(r.protocol), 1) << r.protocol;
        auto c = calls();
        ASSERT_FALSE(c.empty()) << r.protocol;
        // Just the first line is fixed, since a switch may cause further calls after it.
        EXPECT_EQ(c[0], "tv 30 setInputSource " + std::to_string(r.middleware)) << r.protocol;
        EXPECT_EQ(api.GetInputSource(), r.protocol) << r.middleware;
    }
    // Outside the table: ATV one way, DTV the other.
    calls();
    EXPECT_EQ(api.SetInputSource(4), 1);
    EXPECT_EQ(calls().at(0), "tv 30 setInputSource 1");
    // Set straight through TvManager, past the API's table. Each of the three reads back as 1, the
    // number the table pairs with 28.
    for (int m : {29, 40, 11}) {
        android::TvManager::setInputSource(m);
        EXPECT_EQ(api.GetInputSource(), 1) << m;
    }
    // A disabled source calls nothing.
    api.SourceEN_DTV = false;
    // The ATV switches above may still have a re-select on its way. It has to arrive and be
    // dropped by calls(), or the journal expected to be empty below would not be.
    settle(1200);
    calls();
    testing_support::StderrCapture log(board::path("/log.txt"));
    EXPECT_EQ(api.SetInputSource(1), 0);
    EXPECT_NE(log.text().find("<527> No Support SourceEN_DTV"), std::string::npos);
    settle();
    EXPECT_TRUE(calls().empty());
}

TEST_F(FacApiMiddleware, SwitchToAtvReselectsItsChannelASecondLater) {
    api.ATVNumber = 2;
    calls();
    EXPECT_EQ(api.SetInputSource(9), 1);  // HDMI2: no re-select
    EXPECT_EQ(api.SetInputSource(0), 1);
    settle(400);
    for (const auto& l : calls()) EXPECT_EQ(l.find("selectProgram"), std::string::npos) << l;
    // 400 ms and 1200 ms make 1600 ms since the switch, well past the one-second delay. The number
    // selected is ATVNumber, 2.
    settle(1200);
    bool selected = false;
    for (const auto& l : calls()) selected |= l == "channel 8 selectProgram 2, 0, 0";
    EXPECT_TRUE(selected);
}

TEST_F(FacApiMiddleware, ChannelWalk) {
    // src 0 is ATV and 1 is DTV. The result is the number itself when the list holds it, otherwise
    // -1: ATV ends at 25 and DTV at 5. Number 0 and source 2 match nothing.
    struct Case {
        int src, number, result;
    } cases[] = {{0, 3, 3}, {0, 25, 25}, {0, 26, -1}, {1, 5, 5}, {1, 6, -1}, {0, 0, -1}, {2, 1, -1}};
    for (const auto& c : cases) EXPECT_EQ(api.InitChannelList(c.src, c.number), c.result) << c.src << " " << c.number;
    calls();
    api.InitChannelList(0, 3);
    auto c = calls();
    ASSERT_FALSE(c.empty());
    // Index 7 is the last asked: ATV 3 follows the five DTV programmes.
    std::string last;
    // The last query shows where the walk stopped. With thirty programmes in the list, ending at
    // index 7 means the search stops at the match.
    for (const auto& l : c)
        if (l.find("getProgramInfo") != std::string::npos) last = l;
    EXPECT_EQ(last, "channel 6 getProgramInfo {0,7,0}, 3");
    // 26 selects nothing and keeps the number.
    android::TvManager::setInputSource(1);
    api.ATVNumber = 4;
    calls();
    // The result is 0 for the missing 26 as well as for 3, so it does not tell whether the channel
    // changed. ATVNumber and the selectProgram lines do.
    EXPECT_EQ(api.ChangeChannel(26), 0);
    for (const auto& l : calls()) EXPECT_EQ(l.find("selectProgram"), std::string::npos) << l;
    EXPECT_EQ(api.ATVNumber, 4);
    EXPECT_EQ(api.ChangeChannel(3), 0);
    EXPECT_EQ(api.ATVNumber, 3);
}

TEST_F(FacApiMiddleware, VolumeCiAndAntenna) {
    calls();
    EXPECT_EQ(api.SetVolume(55), 1);
    // The whole list is compared, so one volume change must cause exactly one call.
    EXPECT_EQ(calls(), std::vector<std::string>{"audio 3 setAudioVolume 0 55"});
    // State 0 and the unknown 9 share answer 1, states 1 and 2 share 0, and 3 gives 2. The
    // property changes between calls on one object, so the state must be asked for anew each time,
    // not remembered.
    struct Ci {
        const char* state;
        int answer;
    } ci[] = {{"0", 1}, {"1", 0}, {"2", 0}, {"3", 2}, {"9", 1}};
    for (const auto& c : ci) {
        property_set("zelk.sim.ciCardState", c.state);
        EXPECT_EQ(api.GetCIStatus(), c.answer) << c.state;
    }
    calls();
    // Type 5 is accepted, and its first call switches the TV to middleware source 1, which is ATV.
    // Type 0 returns 0.
    EXPECT_EQ(api.SetAntennaType(5), 1);
    auto c = calls();
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.front(), "tv 30 setInputSource 1");
    EXPECT_EQ(api.SetAntennaType(0), 0);
}

TEST_F(FacApiMiddleware, UuidAndDeviceId) {
    // In the second row the command fails while /tmp/uuid.txt still holds "old". The answer must
    // be the placeholder "----", so a leftover result is not taken for a new one.
    struct Case {
        const char* what;
        const char* configured;  // nullptr: sys_control fails and writes nothing
        const char* stale;       // an earlier run's result file
        std::string answer;
    } cases[] = {{"configured", "abc", nullptr, "abc"}, {"stale file only", nullptr, "old", "----"}};
    for (const auto& c : cases) {
        std::filesystem::remove(board::path("/config/sys_control/uuid"));
        // The fail file lists the sub-commands that are to fail; an empty text lets them succeed.
        // It is rewritten for each row because the previous row's setting would otherwise stay.
        writeBoardFile("/config/sys_control/fail", c.configured ? "" : "clouduuid\n");
        if (c.configured) writeBoardFile("/config/sys_control/uuid", c.configured);
        if (c.stale) writeBoardFile("/tmp/uuid.txt", c.stale);
        // The length passed below, 7, leaves out the array's terminating NUL. The answer is
        // likewise delimited by len, not by a NUL.
        unsigned char in[] = "getuuid", out[256] = {}, len = 0, type = 0;
        EXPECT_EQ(api.SendCommonJNIToSystem(1, in, 7, out, 247, &len, &type), 1) << c.what;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), len), c.answer) << c.what;
        EXPECT_EQ(type, 1) << c.what;
    }
    // A link in place of the result file is not read.
    std::filesystem::remove(board::path("/tmp/uuid.txt"));
    // The link's target exists and has text, so an empty result shows that the link was not
    // followed. The old result file had to go first, since create_symlink fails on an existing
    // name.
    writeBoardFile("/secret", "secret");
    std::filesystem::create_symlink(board::path("/secret"), board::path("/tmp/uuid.txt"));
    EXPECT_EQ(ReadResultFile("/tmp/uuid.txt", 6999), "");

    // The device id record, and none stored.
    partition_file::create(factorydata::partitionPath(), 11264);
    // len starts at 9 to show that a missing record sets it to 0. The call still returns 1: no
    // stored id is an empty answer, not an unserved request.
    unsigned char in[] = "getdeviceid", out[256] = {}, len = 9, type = 0;
    EXPECT_EQ(api.SendCommonJNIToSystem(2, in, 11, out, 247, &len, &type), 1);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(type, 1);
    const unsigned char id[] = {'K', 'Z', '4', '2'};
    ASSERT_EQ(kaz_fac_data_write(factorydata::KAZ_DeviceID, id, 4), 1);
    // The four bytes KZ42 are cut to the two bytes of room, and the request still counts as
    // served.
    EXPECT_EQ(api.SendCommonJNIToSystem(2, in, 11, out, 2, &len, &type), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), len), "KZ");  // the room given
    // Other requests are not served and leave the outputs alone.
    unsigned char other[] = "getuuidx";
    // getuuidx begins with a served name, so a mere prefix match would show here. The 77 must
    // survive, because outputs stay untouched when 0 is returned.
    len = 77;
    EXPECT_EQ(api.SendCommonJNIToSystem(1, other, 8, out, 247, &len, &type), 0);
    EXPECT_EQ(len, 77);
}

TEST_F(FacApiMiddleware, ResetStepsInOrder) {
    // Lines logged before the reset are removed, so the journal holds the reset's own
    // sub-commands.
    std::filesystem::remove(board::path("/tmp/sys_control.journal"));
    calls();
    EXPECT_TRUE(api.ATResetFunction());
    // Both programme tables are prepared because SetUp enabled ATV and DTV. With ATV alone, the
    // edition test below expects a single factory call.
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "factory 4 zelk_PreSaveFactoryDtvProgramTable 0",
                           "factory 2 zelk_PreSaveFactoryAtvProgramTable ",
                           "audio 3 setAudioVolume 0 20",
                           "tv 30 setInputSource 1",
                           "tv 59 setZarnInterfaceCommand \"DoCusDefAction\"",
                       }));
    EXPECT_EQ(lines("/tmp/sys_control.journal"), (std::vector<std::string>{"DataClean", "impCusDef"}));
    // A failed clean still runs every step, and is told.
    writeBoardFile("/config/sys_control/fail", "DataClean\n");
    EXPECT_FALSE(api.ATResetFunction());
    EXPECT_EQ(lines("/tmp/sys_control.journal").back(), "impCusDef");
}

// Channel tables written from the file format's description, imported from the first USB disk.
TEST_F(FacApiMiddleware, ChannelTableImport) {
    std::string atv10 = "[";
    // Item 0 is complete. The other nine give just prog_num and so show the defaults: frequency
    // 48250, sound 0, video 0 and the name ATV.
    for (int i = 0; i < 10; ++i) {
        if (i) atv10 += ",";
        atv10 += i == 0 ? R"({"prog_num": 3, "frequency": 45200, "audio_std": "DK", "video_std": "SECAM",
                           "prog_name": "abc"})"
                        : R"({"prog_num": 9})";
    }
    atv10 += "]";
    // The record reads item count, number, frequency, sound, video: {10,3,45200,4,2} is ten items,
    // number 3, DK as 4 and SECAM as 2.
    std::vector<std::string> tenSaves = {"factory 2 zelk_PreSaveFactoryAtvProgramTable ",
                                         "factory 3 zelk_SaveFactoryAtvProgram {10,3,45200,4,2}, \"abc\""};
    tenSaves.insert(tenSaves.end(), 9, "factory 3 zelk_SaveFactoryAtvProgram {10,9,48250,0,0}, \"ATV\"");
    struct Case {
        const char* what;
        std::string file;  // empty: no file at all
        // The count includes entries of the wrong type: {}, the radio item and 7 make 3, and the 7
        // is saved with defaults. 256QAM shows as 4 in the fourth field, RADIO as 2 in the last. A
        // frequency of 1e300 ends at 4294967295, the largest unsigned 32-bit value. An empty ATV
        // array causes no call at all. A root array, a duplicate key or broken text leaves the
        // list empty, so such a file is rejected before any table is prepared.
        std::vector<std::string> saves;
    } cases[] = {
        {"ten ATV items", R"({"ATV_Ch_Table": )" + atv10 + "}", tenSaves},
        {"unknown and NOTSTANDARD sound", R"({"ATV_Ch_Table": [{"audio_std": "NOTSTANDARD", "video_std": "X"},
                                                              {"audio_std": "XX", "frequency": 1e300}]})",
         {"factory 2 zelk_PreSaveFactoryAtvProgramTable ", "factory 3 zelk_SaveFactoryAtvProgram {2,0,48250,15,7}, \"ATV\"",
          "factory 3 zelk_SaveFactoryAtvProgram {2,0,4294967295,15,0}, \"ATV\""}},
        {"empty DTV item, radio", R"({"ATV_Ch_Table": [], "DTV_Ch_Table": [{}, {"prog_type": "RADIO", "qam_mode": "256QAM"}, 7]})",
         {"factory 4 zelk_PreSaveFactoryDtvProgramTable 1",
          "factory 5 zelk_SaveFactoryDtvProgram {3,1,21,0,538000,0,1,32765,32765,811,1,810,1,811,812,1,1,1,5,2,12,1}, \"DTV\"",
          "factory 5 zelk_SaveFactoryDtvProgram {3,1,21,4,538000,0,1,32765,32765,811,1,810,1,811,812,1,1,1,5,2,12,2}, \"DTV\"",
          "factory 5 zelk_SaveFactoryDtvProgram {3,1,21,0,538000,0,1,32765,32765,811,1,810,1,811,812,1,1,1,5,2,12,1}, \"DTV\""}},
        {"root array", R"([{"ATV_Ch_Table": [{}]}])", {}},
        {"duplicate key", R"({"ATV_Ch_Table": [{"prog_num": 1, "prog_num": 2}]})", {}},
        {"not JSON", "{", {}},
        {"no file", "", {}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(board::path("/mnt/usb"));
        // sda1 is created even for the row without a file, so that row tests a disk without a
        // table, not a missing disk.
        std::filesystem::create_directories(board::path("/mnt/usb/sda1"));
        if (!c.file.empty()) writeBoardFile("/mnt/usb/sda1/KX519_CHANNEL_TABLE.json", c.file);
        calls();
        // 0 comes back for rejected and missing files too; the difference shows in the journal.
        EXPECT_EQ(api.eventDataImport(EnumDataImports::DATA_FACTORY_CHANNELS), 0);
        std::vector<std::string> saves;
        for (const auto& l : calls())
            if (l.rfind("factory ", 0) == 0) saves.push_back(l);
        EXPECT_EQ(saves, c.saves) << c.what;
    }
    // No disk: nothing is read.
    std::filesystem::remove_all(board::path("/mnt/usb/sda1"));
    calls();
    api.eventDataImport(EnumDataImports::DATA_FACTORY_CHANNELS);
    EXPECT_TRUE(calls().empty());

    // The customer table is the built-in file, whatever a USB disk holds.
    writeBoardFile("/mnt/usb/sda1/KX519_CHANNEL_TABLE.json", R"({"ATV_Ch_Table": [{}]})");
    // The USB file holds an ATV table and the built-in file a DTV table, so a DTV save without any
    // ATV line shows which one was read.
    writeBoardFile("/system/etc/KX519_CHANNEL_TABLE.json", R"({"DTV_Ch_Table": [{"prog_num": 2, "prog_name": "cus"}]})");
    calls();
    EXPECT_EQ(api.eventDataImport(EnumDataImports::DATA_CUSTOMER_CHANNELS), 0);
    std::vector<std::string> saves;
    for (const auto& l : calls())
        if (l.rfind("factory ", 0) == 0) saves.push_back(l);
    EXPECT_EQ(saves, (std::vector<std::string>{
                         "factory 4 zelk_PreSaveFactoryDtvProgramTable 1",
                         "factory 5 zelk_SaveFactoryDtvProgram {1,2,21,0,538000,0,1,32765,32765,811,1,810,1,811,812,1,1,"
                         "1,5,2,12,1}, \"cus\""}));
}

// Every field of the two records on the wire, distinct values, in the record's order.
TEST_F(FacApiMiddleware, FactoryRecordsFieldByField) {
    android::sp<android::FactoryManager> fm = android::FactoryManager::connect();
    ASSERT_NE(fm, nullptr);
    // 201 to 205, the 600xx values and those near 4000000000 exceed signed 8-, 16- and 32-bit
    // types, so a sign error on the wire would change the text. Values within a record differ, so
    // swapped fields show too. Initialisation goes by position and depends on the member order.
    FactoryAtvData a{201, 202, 4000000203u, 204, 205};
    FactoryDtvData d{1, 2, 3, 4, 4000000005u, 4000000006u, 60007, 60008, 60009, 60010, 60011, 60012,
                     60013, 60014, 60015, 16, 17, 18, 19, 20, 21, 22};
    calls();
    EXPECT_EQ(fm->zelk_SaveFactoryAtvProgram(a, android::String8("at\"v")), 0);
    EXPECT_EQ(fm->zelk_SaveFactoryDtvProgram(d, android::String8("dtv one")), 0);
    // A negative argument checks that the sign survives the wire.
    EXPECT_EQ(fm->zelk_PreSaveFactoryDtvProgramTable(-2), 0);
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "factory 3 zelk_SaveFactoryAtvProgram {201,202,4000000203,204,205}, \"at\"v\"",
                           "factory 5 zelk_SaveFactoryDtvProgram {1,2,3,4,4000000005,4000000006,60007,60008,60009,"
                           "60010,60011,60012,60013,60014,60015,16,17,18,19,20,21,22}, \"dtv one\"",
                           "factory 4 zelk_PreSaveFactoryDtvProgramTable -2",
                       }));
    fm->disconnect();
    EXPECT_EQ(fm->zelk_PreSaveFactoryAtvProgramTable(), -1);  // no connection
}

TEST(BootUpSource, Table) {
    // The whole text must be a plain decimal number: 23 gives 23, but 23a and 0x17 fall back to 1.
    // So do an empty text and numbers outside the accepted set, such as 4, 27 and 99. 11 is the
    // one value here that is accepted but changed, to 2.
    struct Case {
        const char* value;
        int source;
    } cases[] = {{"0", 0},   {"1", 1},   {"2", 2},   {"3", 3},   {"11", 2},  {"16", 16}, {"17", 17},
                 {"20", 20}, {"21", 21}, {"23", 23}, {"24", 24}, {"25", 25}, {"26", 26}, {"28", 28},
                 {"34", 34}, {"27", 1},  {"99", 1},  {"-1", 1},  {"4", 1},   {"0x17", 1}, {"23a", 1}, {"", 1}};
    for (const auto& c : cases) EXPECT_EQ(BootUpSourceFor(c.value), c.source) << c.value;
}

// The reset's steps per edition: each board root its own properties and middleware.
TEST(ResetEditions, StepsPerPropertySet) {
    // Read the rows against the default one. The SDK property drops the source switch and
    // impCusDef; the row that adds qpx has the switch back and ZelkFTIClose in place of impCusDef.
    // With the customer DB property, impcuschdb runs when ATV is on and not when it is off.
    // presaves follows ATV as well, 1 or 0. ro.zelk.kaz with velmora writes KAZ_MMode as 0, while
    // the brand kaz sets PMode to 1.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> props;
        std::vector<std::string> tv;       // TV-manager calls, in order
        std::vector<std::string> sysctl;   // sys_control sub-commands, in order
        size_t presaves;                    // factory-manager calls
        int mmode;                          // KAZ_MMode byte, -1: not written
        const char* pmode;                  // persist.sys.kaz.PMode
    } cases[] = {
        {"default", {{"ro.ZLK_EN_SOURCE_ATV", "1"}}, {"tv 30 setInputSource 1", "tv 59 setZarnInterfaceCommand \"DoCusDefAction\""},
         {"DataClean", "impCusDef"}, 1, -1, ""},
        {"SDK", {{"ro.ZLK_EN_SDK_PRODUCTS_NO_F1", "1"}, {"ro.ZLK_EN_SOURCE_ATV", "1"}}, {"tv 59 setZarnInterfaceCommand \"DoCusDefAction\""},
         {"DataClean"}, 1, -1, ""},
        {"SDK and QPX",
         {{"ro.ZLK_EN_SDK_PRODUCTS_NO_F1", "1"}, {"ro.zelk.qpx", "1"}, {"ro.ZLK_EN_F1_RESET_POWERMODE_ON", "1"},
          {"ro.ZLK_EN_SOURCE_ATV", "1"}},
         {"tv 44 setEnvironment \"CEnv_PowerMode\", \"0\", true", "tv 30 setInputSource 1",
          "tv 59 setZarnInterfaceCommand \"DoCusDefAction\""},
         {"DataClean", "ZelkFTIClose"}, 1, -1, ""},
        {"Velmora and Kaz", {{"ro.zelk.velmora", "1"}, {"ro.zelk.kaz", "1"}, {"ro.ZLK_EN_SOURCE_ATV", "1"}},
         {"tv 30 setInputSource 1", "tv 59 setZarnInterfaceCommand \"DoCusDefAction\""}, {"DataClean", "impCusDef"},
         1, 0, ""},
        {"Kaz", {{"ro.product.brand", "kaz"}, {"ro.ZLK_EN_SOURCE_ATV", "1"}},
         {"tv 44 setEnvironment \"CEnv_PowerMode\", \"0\", true", "tv 30 setInputSource 1",
          "tv 59 setZarnInterfaceCommand \"DoCusDefAction\""},
         {"DataClean", "impCusDef"}, 1, -1, "1"},
        {"customer DB without sources", {{"ro.zelk.EnableImpCUSCHDB", "1"}, {"ro.ZLK_EN_SOURCE_ATV", "0"}},
         {"tv 30 setInputSource 1", "tv 59 setZarnInterfaceCommand \"DoCusDefAction\""}, {"DataClean", "impCusDef"},
         0, -1, ""},
        {"customer DB", {{"ro.zelk.EnableImpCUSCHDB", "1"}, {"ro.ZLK_EN_SOURCE_ATV", "1"}},
         {"tv 30 setInputSource 1", "tv 59 setZarnInterfaceCommand \"DoCusDefAction\""},
         {"DataClean", "impCusDef", "impcuschdb"}, 1, -1, ""},
        {"boot source 23", {{"ro.ZLK_DEF_FIRST_BOOTUP_SOURCE", "23"}, {"ro.ZLK_EN_SOURCE_ATV", "1"}},
         {"tv 30 setInputSource 23", "tv 59 setZarnInterfaceCommand \"DoCusDefAction\""}, {"DataClean", "impCusDef"},
         1, -1, ""},
        {"boot source 27", {{"ro.ZLK_DEF_FIRST_BOOTUP_SOURCE", "27"}, {"ro.ZLK_EN_SOURCE_ATV", "1"}},
         {"tv 30 setInputSource 1", "tv 59 setZarnInterfaceCommand \"DoCusDefAction\""}, {"DataClean", "impCusDef"},
         1, -1, ""},
        {"boot source 99", {{"ro.ZLK_DEF_FIRST_BOOTUP_SOURCE", "99"}, {"ro.ZLK_EN_SOURCE_ATV", "1"}},
         {"tv 30 setInputSource 1", "tv 59 setZarnInterfaceCommand \"DoCusDefAction\""}, {"DataClean", "impCusDef"},
         1, -1, ""},
    };
    std::string path = testing_support::binDir() + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
    setenv("PATH", path.c_str(), 1);
    for (const auto& c : cases) {
        // Declared before sim, so the simulator ends before the board it uses goes away.
        cftest::Board board;
        ASSERT_TRUE(board.ready());
        for (const auto& p : c.props) property_set(p.first, p.second);
        // The partition must exist for KAZ_MMode to be stored and read back below.
        partition_file::create(factorydata::partitionPath(), 11264);
        cftest::Child sim({"middleware-sim"});
        ASSERT_NE(cftest::waitForService("halvo.CiManager"), nullptr);
        {
            FacApi_KX527 api;
            api.Init();
            // Counting from here keeps calls logged during Init() out of the reset's list.
            const size_t before = lines(kJournal).size();
            std::filesystem::remove(board::path("/tmp/sys_control.journal"));
            EXPECT_TRUE(api.ATResetFunction()) << c.what;
            std::vector<std::string> tv, factory;
            std::vector<std::string> all = lines(kJournal);
            for (size_t i = before; i < all.size(); ++i) {
                if (all[i].rfind("tv ", 0) == 0) tv.push_back(all[i]);
                if (all[i].rfind("factory ", 0) == 0) factory.push_back(all[i]);
            }
            EXPECT_EQ(tv, c.tv) << c.what;
            std::vector<std::string> sys;
            // InitQPX lines are skipped, so a row lists just the reset's own sub-commands.
            for (const auto& l : lines("/tmp/sys_control.journal"))
                if (l != "InitQPX") sys.push_back(l);
            EXPECT_EQ(sys, c.sysctl) << c.what;
            EXPECT_EQ(factory.size(), c.presaves) << c.what;
            unsigned char mm[4] = {};
            int n = 0;
            int got = kaz_fac_data_read(factorydata::KAZ_MMode, mm, &n);
            // A stored 0 must differ from no record. mm starts zeroed, so its byte counts only
            // after a successful read of length 1; otherwise -1 stands for not written.
            EXPECT_EQ(got == 1 && n == 1 ? mm[0] : -1, c.mmode) << c.what;
            char v[PROPERTY_VALUE_MAX] = {};
            // An unset property reads as the empty default, which matches the rows with an empty
            // pmode. property_get takes no buffer size, so v must have PROPERTY_VALUE_MAX bytes.
            property_get("persist.sys.kaz.PMode", v, "");
            EXPECT_STREQ(v, c.pmode) << c.what;
        }
    }
}

}  // namespace
