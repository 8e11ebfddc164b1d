#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "Board.h"
#include "display/minui.h"
#include "testing/OwnProcess.h"

namespace {

using display_test::writeFile;
using testing_support::ScopedBoardRoot;

void device(const ScopedBoardRoot& root, int n, const char* caps, const char* name) {
    std::string dev = root / ("/dev/input/event" + std::to_string(n));
    std::filesystem::create_directories(root / "/dev/input");
    ASSERT_EQ(0, mkfifo(dev.c_str(), 0600));
    writeFile(root / ("/sys/class/input/event" + std::to_string(n) + "/device/capabilities/ev"), std::string(caps) + "\n");
    writeFile(root / ("/sys/class/input/event" + std::to_string(n) + "/device/name"), std::string(name) + "\n");
}

// Read ends of input FIFOs this process holds.
int openedDevices(const ScopedBoardRoot& root) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        auto target = std::filesystem::read_symlink(e.path(), ec);
        if (ec || target.string().rfind(root / "/dev/input/", 0) != 0) continue;
        int fd = std::stoi(e.path().filename().string());
        if ((fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) ++n;
    }
    return n;
}

struct Received {
    std::vector<input_event> events;
    std::vector<std::string> names;
    int results = 0;
};

int onInput(int fd, short revents, void* data) {
    auto* r = static_cast<Received*>(data);
    input_event ev{};
    if (ev_get_input(fd, revents, &ev) == 0) r->events.push_back(ev);
    else ++r->results;
    char name[80] = "";
    ioctl(fd, EVIOCGNAME(sizeof(name)), name);
    r->names.push_back(name);
    return 0;
}

int sendevent(const std::string& dev, const char* type, const char* code, const char* value) {
    std::string cmd = "timeout -k 1 10 " + testing_support::binDir() + "/sendevent " + dev + " " + type + " " + code +
                      " " + value + " 2>/dev/null";
    int rc = system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(Events, KeyDevicesOnly) {
    testing_support::inOwnProcess([&] {
        ScopedBoardRoot root;
        device(root, 0, "3", "Halvo Smart TV Keypad");
        device(root, 1, "21", "Halvo Lid Switch");
        device(root, 2, "5", "Halvo Mouse");
        // A link to a plain file and a device that is not a FIFO are not input devices.
        writeFile(root / "/plain", "x");
        ASSERT_EQ(0, symlink((root / "/plain").c_str(), (root / "/dev/input/event7").c_str()));
        writeFile(root / "/dev/input/event8", "not a fifo");
        Received r;
        ASSERT_EQ(0, ev_init(onInput, &r));
        EXPECT_EQ(2, openedDevices(root));
        // Nobody reads the switch: sendevent cannot open it and says so.
        EXPECT_EQ(1, sendevent("/dev/input/event1", "5", "0", "1"));
        EXPECT_EQ(0, sendevent("/dev/input/event0", "1", "30", "-5"));
        ASSERT_EQ(0, ev_wait(5000));
        ev_dispatch();
        ASSERT_EQ(1u, r.events.size());
        EXPECT_EQ(EV_KEY, r.events[0].type);
        EXPECT_EQ(30, r.events[0].code);
        EXPECT_EQ(-5, r.events[0].value);
        EXPECT_GT(r.events[0].time.tv_sec, 0);
        EXPECT_EQ((std::vector<std::string>{"Halvo Smart TV Keypad"}), r.names);
        // The writer is gone: poll neither reports a hang-up nor spins.
        EXPECT_EQ(-1, ev_wait(50));
        EXPECT_EQ(24u, sizeof(input_event));
    });
}

TEST(Events, AtMostSixteenDevices) {
    testing_support::inOwnProcess([&] {
        ScopedBoardRoot root;
        for (int i = 0; i < 17; ++i) device(root, i, "3", "key");
        Received r;
        ASSERT_EQ(0, ev_init(onInput, &r));
        EXPECT_EQ(16, openedDevices(root));
        ASSERT_EQ(0, ev_init(onInput, &r));  // no room for more
        EXPECT_EQ(16, openedDevices(root));
    });
}

TEST(Events, ShortRecordIsDropped) {
    testing_support::inOwnProcess([&] {
        ScopedBoardRoot root;
        device(root, 0, "3", "keys");
        Received r;
        ASSERT_EQ(0, ev_init(onInput, &r));
        int w = open((root / "/dev/input/event0").c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(w, 0);
        ASSERT_EQ(10, write(w, "0123456789", 10));
        close(w);
        ASSERT_EQ(0, ev_wait(5000));
        ev_dispatch();
        EXPECT_TRUE(r.events.empty());
        EXPECT_EQ(1, r.results);
        input_event ev{};
        EXPECT_EQ(-1, ev_get_input(0, POLLOUT, &ev));
    });
}

TEST(Events, NoInputFolder) {
    testing_support::inOwnProcess([&] {
        ScopedBoardRoot root;
        Received r;
        EXPECT_EQ(0, ev_init(onInput, &r));
        EXPECT_EQ(-1, ev_wait(10));
    });
}

}  // namespace
