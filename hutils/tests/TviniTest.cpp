#include "hutils/tvini.h"

#include <chipdrv/Sim.h>

#include "hutils/hbootenv.h"

#include <vector>

#include "Helpers.h"
#include "testing/OwnProcess.h"

namespace {

using hutils_test::writeFile;
using testing_support::FdCapture;
using testing_support::ScopedBoardRoot;

struct Chain {
    dictionary* sys = nullptr;
    dictionary* model = nullptr;
    dictionary* panel = nullptr;
    int rc = 0;
    std::string err;
    std::string out;
    ~Chain() { tvini_free(sys, model, panel); }
    std::string modelName() const { return model ? iniparser_getstring(model, "info:name", "?") : "<none>"; }
};

class Tvini : public ::testing::Test {
protected:
    void SetUp() override {
        chipdrv::sim::reset();
        for (int i : {1, 2, 3, 5, 65535}) model(i);
        writeFile(root / "/config/panel.ini", "[panel]\nm_wPanelWidth = 1920\n");
    }
    void model(int i) {
        writeFile(root / ("/config/model/m" + std::to_string(i) + ".ini"),
                  "[info]\nname = m" + std::to_string(i) + "\n[panel]\nm_pPanelName = /config/panel.ini\n");
    }
    void sys(const std::string& selection) {
        std::string models;
        for (int i : {1, 2, 3, 5, 65535})
            models += "Model_" + std::to_string(i) + " = /config/model/m" + std::to_string(i) + ".ini\n";
        writeFile(root / "/config/sys.ini", "[model]\ngModelName = /config/model/m2.ini\n"
                                            "[select_model_via_project_id]\n" + selection + models);
    }
    void run(Chain* c) {
        FdCapture err(2, root / "/err.txt");
        FdCapture out(1, root / "/out.txt");
        c->rc = tvini_init(&c->sys, &c->model, &c->panel);
        c->out = out.text();
        c->err = err.text();
    }
    void flashId(uint32_t addr, int32_t id) {
        std::string flash(0x10000, '\xff');
        for (int i = 0; i < 4; ++i) flash[addr + i] = static_cast<char>(static_cast<uint32_t>(id) >> (8 * i));
        writeFile(root / "/dev/spiflash", flash);
        ASSERT_EQ(0, property_set("halvo.envtype", "SERIAL"));
    }
    ScopedBoardRoot root;
};

TEST_F(Tvini, FixedModelName) {
    testing_support::inOwnProcess([&] {
        sys("bEnabled = 0\n");
        Chain c;
        run(&c);
        ASSERT_EQ(0, c.rc) << c.err;
        EXPECT_EQ("m2", c.modelName());
        EXPECT_EQ(1920, iniparser_getint(c.panel, "panel:m_wPanelWidth", 0));
        EXPECT_NE(nullptr, c.sys);
    });
}

TEST_F(Tvini, EnvironmentPathBeatsProjectId) {
    testing_support::inOwnProcess([&] {
        sys("bEnabled = 1\nproject_id_spi_addr = 0x100\n");
        flashId(0x100, 3);
        // A serial-flash environment holding the model path (CRC-32 over the 4092 data bytes).
        std::string env(4096, '\0');
        std::string vars = std::string("customer_ini_path=/config/model/m5.ini") + '\0';
        env.replace(4, vars.size(), vars);
        std::string flash = testing_support::readFile(root / "/dev/spiflash");
        flash.resize(0x80000, '\xff');
        std::string img = env;
        uint32_t crc = hbootenv_util_check_crc(0, img.data() + 4, 4092);
        for (int i = 0; i < 4; ++i) img[i] = static_cast<char>(crc >> (8 * i));
        flash.replace(0x7E000, 4096, img);
        writeFile(root / "/dev/spiflash", flash);
        Chain c;
        run(&c);
        ASSERT_EQ(0, c.rc) << c.err;
        EXPECT_EQ("m5", c.modelName());
        EXPECT_TRUE(chipdrv::sim::journal("HDrv_FLASH_Read").empty());
    });
}

TEST_F(Tvini, ModelIndexFromProjectId) {
    testing_support::inOwnProcess([&] {
        struct Case { const char* max; int32_t id; const char* model; } cases[] = {
            {"5", 0, "m1"}, {"5", 9, "m1"}, {"5", 3, "m3"}, {"5", -1, "m1"}, {"5", 5, "m5"}, {nullptr, 65535, "m65535"},
        };
        for (const auto& k : cases) {
            SetUp();
            sys(std::string("bEnabled = 1\nproject_id_spi_addr = 0x20\n") + (k.max ? "MAX_MODEL_INDEX = " + std::string(k.max) + "\n" : ""));
            flashId(0x20, k.id);
            Chain c;
            run(&c);
            ASSERT_EQ(0, c.rc) << k.id << c.err;
            EXPECT_EQ(k.model, c.modelName()) << k.id;
            EXPECT_NE(std::string::npos, c.out.find("D:projectIDSpiAddr=0x20 \n")) << c.out;
        }
    });
}

std::vector<int64_t> flashReads() {
    std::vector<int64_t> at;
    for (const auto& c : chipdrv::sim::journal("HDrv_FLASH_Read")) at.push_back(c.args.at(0));
    return at;
}

TEST_F(Tvini, RetriesAndBackup) {
    testing_support::inOwnProcess([&] {
        sys("bEnabled = 1\nMAX_MODEL_INDEX = 5\nproject_id_spi_addr = 0x20\nproject_id_backup_spi_addr = 0x40\n");
        std::string flash(0x100, '\0');
        flash[0x20] = 3;
        flash[0x40] = 2;
        writeFile(root / "/dev/spiflash", flash);
        ASSERT_EQ(0, property_set("halvo.envtype", "SERIAL"));
        struct Case { int failures; const char* model; std::vector<int64_t> reads; const char* err; } cases[] = {
            {3, "m3", {0x20, 0x20, 0x20, 0x20}, ""},
            {4, "m2", {0x20, 0x20, 0x20, 0x20, 0x40}, ""},
            {8, "m1", {0x20, 0x20, 0x20, 0x20, 0x40, 0x40, 0x40, 0x40}, "E:Load customer project id failed!"},
        };
        for (const auto& k : cases) {
            chipdrv::sim::reset();
            chipdrv::sim::failCall("HDrv_FLASH_Read", chipdrv::sim::kAnyCode, k.failures);
            Chain c;
            run(&c);
            ASSERT_EQ(0, c.rc) << k.failures;
            EXPECT_EQ(k.model, c.modelName()) << k.failures;
            EXPECT_EQ(k.reads, flashReads()) << k.failures;
            EXPECT_NE(std::string::npos, c.err.find(k.err)) << c.err;
        }
    });
}

TEST_F(Tvini, ProjectIdFromEmmcByDefault) {
    testing_support::inOwnProcess([&] {
        sys("bEnabled = 1\nMAX_MODEL_INDEX = 5\nproject_id_spi_addr = 0x1000\nproject_id_backup_spi_addr = 0x2000\n");
        std::string dev(0x2002, '\0');
        dev[0x1000] = 3;  // the primary copy is whole
        writeFile(root / "/dev/block/mmcblk0p2", dev);
        Chain c;
        run(&c);
        ASSERT_EQ(0, c.rc) << c.err;
        EXPECT_EQ("m3", c.modelName());
        EXPECT_NE(std::string::npos, c.out.find("D:open 0x1000 successful!!!!\n")) << c.out;
        EXPECT_TRUE(chipdrv::sim::journal("HDrv_FLASH_Read").empty());
    });
}

TEST_F(Tvini, EmmcReadCountsOnlyWholeReads) {
    testing_support::inOwnProcess([&] {
        std::string dev(0x102, '\0');
        dev[0x100] = 7;
        writeFile(root / "/dev/block/mmcblk0p2", dev);
        unsigned char buf[4] = {0xFF, 0xFF, 0, 0};
        EXPECT_EQ(0, emmcRead(0x100, 4, buf));  // only 2 bytes there
        EXPECT_EQ(1, emmcRead(0xFE, 4, buf));
        EXPECT_EQ(7, buf[2]);
        ::unlink((root / "/dev/block/mmcblk0p2").c_str());
        FdCapture out(1, root / "/o.txt");
        EXPECT_EQ(0, emmcRead(0x30, 4, buf));
        EXPECT_EQ("D:open 0x30 fail!!!!error num:2\n", out.text());
    });
}

TEST_F(Tvini, FailuresReleaseEverything) {
    testing_support::inOwnProcess([&] {
        struct Case { const char* what; std::string sysText; const char* err; } cases[] = {
            {"no sys.ini", "", "E:Load /config/sys.ini failed!"},
            {"missing model", "[model]\ngModelName = /config/model/none.ini\n", "E:Load /config/model/none.ini failed!"},
            {"no model key", "[model]\n", "E:Load (null) failed!"},
            {"missing panel", "[model]\ngModelName = /config/model/bad.ini\n", "E:Load /config/nopanel.ini failed!"},
        };
        writeFile(root / "/config/model/bad.ini", "[panel]\nm_pPanelName = /config/nopanel.ini\n");
        for (const auto& k : cases) {
            ::unlink((root / "/config/sys.ini").c_str());
            if (!k.sysText.empty()) writeFile(root / "/config/sys.ini", k.sysText);
            Chain c;
            c.sys = c.model = c.panel = reinterpret_cast<dictionary*>(1);
            run(&c);
            EXPECT_EQ(-1, c.rc) << k.what;
            EXPECT_EQ(nullptr, c.sys);
            EXPECT_EQ(nullptr, c.model);
            EXPECT_EQ(nullptr, c.panel);
            EXPECT_EQ(k.err, c.err.substr(c.err.find("E:Load"))) << k.what;
        }
    });
}

TEST(IniUnsigned, BaseZero) {
    testing_support::inOwnProcess([&] {
        ScopedBoardRoot root;
        writeFile(root / "/a.ini", "[s]\nhex = 0xFFFFFFFF\noct = 010\ndec = 12\n");
        dictionary* d = iniparser_load((root / "/a.ini").c_str());
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(0xFFFFFFFFu, iniparser_getunsignedint(d, "s:hex", 1));
        EXPECT_EQ(8u, iniparser_getunsignedint(d, "S:OCT", 1));
        EXPECT_EQ(12u, iniparser_getunsignedint(d, "s:dec", 1));
        EXPECT_EQ(5u, iniparser_getunsignedint(d, "s:none", 5));
        EXPECT_EQ(5u, iniparser_getunsignedint(nullptr, "s:dec", 5));
        iniparser_freedict(d);
    });
}

}  // namespace

namespace {

TEST(TviniUnread, NothingReadSelectsTheBufferDefault) {
    testing_support::inOwnProcess([&] {
        // Neither copy readable and MAX_MODEL_INDEX missing: the untouched buffer (65535) is the index.
        ScopedBoardRoot root;
        chipdrv::sim::reset();
        writeFile(root / "/config/sys.ini", "[select_model_via_project_id]\nbEnabled = 1\nproject_id_spi_addr = 0x20\n"
                                            "Model_1 = /config/m1.ini\nModel_65535 = /config/mlast.ini\n");
        writeFile(root / "/config/m1.ini", "[info]\nname = m1\n[panel]\nm_pPanelName = /config/panel.ini\n");
        writeFile(root / "/config/mlast.ini", "[info]\nname = mlast\n[panel]\nm_pPanelName = /config/panel.ini\n");
        writeFile(root / "/config/panel.ini", "[panel]\n");
        dictionary *s = nullptr, *m = nullptr, *p = nullptr;
        FdCapture err(2, root / "/err.txt");
        ASSERT_EQ(0, tvini_init(&s, &m, &p));  // no eMMC device at all
        EXPECT_STREQ("mlast", iniparser_getstring(m, "info:name", ""));
        EXPECT_NE(std::string::npos, err.text().find("E:Load customer project id failed!"));
        tvini_free(s, m, p);
    });
}

}  // namespace
