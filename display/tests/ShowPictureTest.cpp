// The board's display files, showpicture and the panel picture, end to end.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "Board.h"

namespace {

using testing_support::binDir;
using testing_support::ScopedBoardRoot;

struct Result {
    int status = -1;
    std::string out;
};

Result run(const std::string& cmd) {
    Result r;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.out.append(buf, n);
    int rc = pclose(p);
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return r;
}

std::string source() {
    const char* s = getenv("PROJECT_SOURCE");
    return s ? s : "";
}

// The colour of one pixel of the panel picture as ffmpeg decodes it.
std::string panelPixel(const ScopedBoardRoot& root, int x, int y) {
    Result r = run("timeout -k 2 20 ffmpeg -v error -i " + (root / "/tmp/panel.png") + " -vf crop=1:1:" +
                std::to_string(x) + ":" + std::to_string(y) + " -f rawvideo -pix_fmt rgb24 -");
    EXPECT_EQ(0, r.status) << r.out;
    std::string hex;
    char byte[3];
    for (unsigned char c : r.out) {
        snprintf(byte, sizeof(byte), "%02x", c);
        hex += byte;
    }
    return hex;
}

class ShowPicture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root / "/tmp");
        Result r = run("cd " + root.path() + " && bin=" + binDir() + " bash -c 'tell() { :; }; set -e; source " + source() +
                    "/sim/board.d/30-display.sh'");
        ASSERT_EQ(0, r.status) << r.out;
        ASSERT_EQ(0, property_set("halvo.envtype", "EMMC"));
    }
    Result show(const std::string& args) {
        return run("BOARD_ROOT=" + root.path() + " timeout -k 2 30 " + binDir() + "/showpicture " + args);
    }
    ScopedBoardRoot root;
};

TEST_F(ShowPicture, CentredThenPlaced) {
    Result a = show("/system/etc/ZelkKernelATRes/ResetOK.png");
    ASSERT_EQ(0, a.status) << a.out;
    for (const char* line : {"D:ENV in EMMC!\n", "I:OSD WIDTH    : 1920\n", " (1920 x 1080)\n", "framebuffer: fd "})
        EXPECT_NE(std::string::npos, a.out.find(line)) << line << "\n" << a.out;
    EXPECT_EQ(std::string::npos, a.out.find("ERROR: ")) << a.out;  // no sanitizer report
    // 400x100 centred on 1920x1080, 30 px up: (760, 460) to (1159, 559).
    struct Probe { int x, y; const char* rgb; } centred[] = {
        {800, 500, "20c040"}, {760, 460, "20c040"}, {1159, 559, "20c040"}, {759, 460, "000000"},
        {1160, 559, "000000"}, {760, 560, "000000"}, {700, 400, "000000"},
    };
    for (const auto& p : centred) EXPECT_EQ(p.rgb, panelPixel(root, p.x, p.y)) << p.x << "," << p.y;

    Result b = show("--at 1600 980 /system/etc/ZelkKernelATRes/DoReset.png");
    ASSERT_EQ(0, b.status) << b.out;
    struct Probe placed[] = {
        {1600, 980, "c02040"}, {1899, 1059, "c02040"}, {1599, 980, "000000"}, {1900, 1059, "000000"},
        {1899, 1060, "000000"}, {800, 500, "000000"},
    };
    for (const auto& p : placed) EXPECT_EQ(p.rgb, panelPixel(root, p.x, p.y)) << p.x << "," << p.y;
}

TEST_F(ShowPicture, Refusals) {
    Result missing = show("/system/etc/ZelkKernelATRes/None.png");
    EXPECT_EQ(1, missing.status);
    EXPECT_NE(std::string::npos, missing.out.find("cannot load (-1)")) << missing.out;
    EXPECT_EQ(2, show("--at 1 /x.png").status);
    EXPECT_EQ(2, show("--at a b /x.png").status);
}

TEST_F(ShowPicture, BootEnvironmentTool) {
    Result r = run("BOARD_ROOT=" + root.path() + " timeout -k 2 10 " + binDir() + "/bootenv customer_ini_path");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("D:ENV in EMMC!\n/config/model/Customer_1.ini\n", r.out);
    r = run("BOARD_ROOT=" + root.path() + " timeout -k 2 10 " + binDir() + "/bootenv nothing");
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(2, run(binDir() + "/bootenv").status);
}

}  // namespace
