// The board's init as the supervisor of the board's programs: restarts with a back-off, stops
// everything on SIGTERM, bounded logs, and what happens when init itself dies.
#include <cutils/properties.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/BoardRoot.h"
#include "testing/Capture.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::readFile;

namespace {

// An unset property reads as "", the same as one set to an empty value.
std::string prop(const std::string& name) {
    char value[PROPERTY_VALUE_MAX];
    property_get(name.c_str(), value, "");
    return value;
}

// Gives 0 when the property is unset, because atoi("") is 0. The tests take 0 as "no process".
pid_t pidOf(const std::string& service) { return static_cast<pid_t>(atoi(prop("init.pid." + service).c_str())); }

// Polls every 20 ms. The last call after the deadline counts a condition that came true during the
// final sleep, and means `done` runs at least once even for 0 seconds.
bool until(double seconds, const std::function<bool()>& done) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// Signal 0 delivers nothing and only asks whether the pid exists. The guard matters because kill()
// takes 0 and negative pids as process groups. A process that has ended but is not yet reaped
// still counts as alive, so a false result here means it was reaped too.
bool alive(pid_t pid) { return pid > 0 && kill(pid, 0) == 0; }

// Gives each test its own board root and at most one running init. Services are files under
// /dev/init/services, requests go through the ctl.* properties, and results are read back from the
// init.* properties, the logs and init's output.
class Supervisor : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(root / "/dev/init/services"); }
    // Runs after a failed ASSERT as well, so init is ended before the fixture's members, the root
    // among them, are destroyed.
    void TearDown() override {
        if (mInit > 0) stopInit();
    }

    // A service definition as sim/board.sh writes it.
    void define(const std::string& name, const std::vector<std::string>& argv, const std::string& extra = "") {
        std::ofstream f(root / ("/dev/init/services/" + name));
        // One line per argument: {"sleep", "1000"} becomes "arg sleep" and "arg 1000". An argument
        // must therefore hold no real newline; the scripts below pass a backslash and an n for
        // printf to turn into one. `extra` is written as it is and brings its own line ends.
        for (const auto& a : argv) f << "arg " << a << "\n";
        f << extra;
    }
    void startInit(const std::vector<std::string>& args = {}) {
        mInit = fork();
        if (mInit == 0) {
            std::string log = root / "/init.out";
            // Opened for appending, so a second init in the same test adds to the first one's
            // output instead of erasing it.
            freopen(log.c_str(), "a", stdout);
            std::string program = testing_support::binDir() + "/board-init";
            std::vector<char*> argv{const_cast<char*>("board-init")};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            // execv needs a null pointer at the end. The other entries point into `args`, which
            // lives until the exec replaces this process.
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        // In a helper, a failed ASSERT leaves only the helper; the calling test goes on.
        ASSERT_GT(mInit, 0);
    }
    int stopInit() {
        kill(mInit, SIGTERM);
        int status = 0;
        waitpid(mInit, &status, 0);
        // The pid is reaped and may be reused, so TearDown must not signal it again. The value
        // returned is the raw wait status, to be read with WIFEXITED and WEXITSTATUS.
        mInit = 0;
        return status;
    }
    // The next pid of a running service other than `old`.
    pid_t restarted(const std::string& service, pid_t old, double seconds) {
        // With `old` 0 this waits for the first start, as 0 is also what pidOf gives for a service
        // without a pid.
        pid_t now = 0;
        until(seconds, [&] {
            now = pidOf(service);
            return now != old && now > 0 && prop("init.svc." + service) == "running";
        });
        // If the time runs out with the old pid still in place, the result is 0, which callers
        // catch with a "greater than 0" check.
        return now != old ? now : 0;
    }

    testing_support::ScopedBoardRoot root;
    pid_t mInit = 0;
};

}  // namespace

TEST_F(Supervisor, RestartsAtOnceThenWithGrowingDelays) {
    define("napper", {"sleep", "1000"});
    startInit();
    ASSERT_EQ(property_set("ctl.start", "napper"), 0);
    pid_t first = restarted("napper", 0, 5);
    ASSERT_GT(first, 0) << readFile(root / "/init.out");

    // The first death after a run is restarted at once, the next ones after 1 s, then 2 s.
    const double expected[] = {0, 1, 2};
    pid_t pid = first;
    for (double delay : expected) {
        auto killed = Clock::now();
        kill(pid, SIGKILL);
        pid_t next = restarted("napper", pid, delay + 2);
        ASSERT_GT(next, 0) << "delay " << delay << ": " << readFile(root / "/init.out");
        double took = std::chrono::duration<double>(Clock::now() - killed).count();
        // The accepted ranges do not overlap: below 0.8 s for no delay, 0.95 to 1.8 s for 1 s,
        // 1.95 to 2.8 s for 2 s. A delay taken from the wrong step therefore fails.
        EXPECT_GE(took, delay - 0.05) << readFile(root / "/init.out");
        EXPECT_LT(took, delay + 0.8) << readFile(root / "/init.out");
        pid = next;
    }
    // Three kills, three restarts; the start asked for through ctl.start is not counted.
    EXPECT_EQ(prop("init.restarts.napper"), "3");

    // ctl.stop: stopped, and not restarted.
    ASSERT_EQ(property_set("ctl.stop", "napper"), 0);
    EXPECT_TRUE(until(3, [&] { return prop("init.svc.napper") == "stopped"; }));
    EXPECT_FALSE(alive(pid));
    // Leaves time for an immediate restart, which would turn the state back from "stopped".
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(prop("init.svc.napper"), "stopped");
    int status = stopInit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(Supervisor, SigtermStopsEveryServiceEvenOneThatIgnoresIt) {
    define("polite", {"sleep", "1000"});
    // The empty trap makes the shell ignore SIGTERM, and the sleeps it starts inherit that, so
    // only SIGKILL ends this service.
    define("stubborn", {"sh", "-c", "trap '' TERM; while :; do sleep 0.1; done"});
    startInit();
    ASSERT_EQ(property_set("ctl.start", "polite"), 0);
    ASSERT_EQ(property_set("ctl.start", "stubborn"), 0);
    pid_t polite = restarted("polite", 0, 5), stubborn = restarted("stubborn", 0, 5);
    ASSERT_GT(polite, 0);
    ASSERT_GT(stubborn, 0);
    auto t0 = Clock::now();
    int status = stopInit();
    double took = std::chrono::duration<double>(Clock::now() - t0).count();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(alive(polite));
    EXPECT_FALSE(alive(stubborn));
    EXPECT_LT(took, 8.0);
    // Read after init has exited, so these are the final states it left behind.
    EXPECT_EQ(prop("init.svc.polite"), "stopped");
    EXPECT_EQ(prop("init.svc.stubborn"), "stopped");
    // Nothing was started again while the board stopped.
    std::string out = readFile(root / "/init.out");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 6) << out;
}

TEST_F(Supervisor, LogsAreBoundedAndKeepWholeLines) {
    // 2000 numbered lines of 60 bytes (120 KB) into logs capped at 16 KB, then one marker.
    define("chatty", {"sh", "-c",
                      "i=1; while [ $i -le 2000 ]; do printf 'line %05d xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\\n' "
                      "$i; i=$((i+1)); done; echo marker; exec sleep 1000"});
    startInit({"--log-size", "16384"});
    ASSERT_EQ(property_set("ctl.start", "chatty"), 0);
    std::string log = root / "/logs/chatty.log";
    // A line is in the log as soon as the program wrote it.
    ASSERT_TRUE(until(10, [&] { return readFile(log).find("marker\n") != std::string::npos; })) << readFile(log);
    std::string older = readFile(log + ".1"), current = readFile(log);
    // The cap may be passed by the line that reaches it. With 60-byte lines, 273 make 16380 bytes,
    // still under 16384, and 274 make 16440. The two bounds on the older file thus admit exactly
    // 274 whole lines.
    EXPECT_LE(current.size(), 16384u + 61);
    EXPECT_LE(older.size(), 16384u + 61);
    EXPECT_GE(older.size(), 16384u);
    // Both files hold whole lines only, and together the newest lines without a gap.
    // "line NNNNN " and 48 x.
    auto number = [](const std::string& l) {
        bool ok = l.size() == 59 && l.compare(0, 5, "line ") == 0 && l[10] == ' ' &&
                  l.find_first_not_of('x', 11) == std::string::npos &&
                  l.find_first_not_of("0123456789", 5) == 10;
        return ok ? std::stoi(l.substr(5, 5)) : -1;
    };
    std::vector<int> numbers;
    // The older file goes first, so that the numbers rise across the boundary between the files.
    for (const std::string& text : {older, current}) {
        std::istringstream in(text);
        std::string l;
        while (std::getline(in, l)) {
            if (l == "marker") continue;
            ASSERT_GE(number(l), 0) << "'" << l << "'";
            numbers.push_back(number(l));
        }
    }
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.back(), 2000);
    // A step of exactly one rules out gaps and duplicates, also between the two files. The first
    // number is left open, since the earliest lines have been dropped.
    for (size_t i = 1; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], numbers[i - 1] + 1) << i;
}

// The board's programs log debug and above (the log level's default for them).
TEST_F(Supervisor, ServicesLogAtDebug) {
    // The service's own shell expands the variable. The sleep keeps the service running: an exit
    // and restart could add a second line and break the exact comparison below.
    define("level", {"sh", "-c", "echo level=$BOARD_LOG_LEVEL; exec sleep 1000"});
    startInit();
    ASSERT_EQ(property_set("ctl.start", "level"), 0);
    EXPECT_TRUE(until(5, [&] { return readFile(root / "/logs/level.log") == "level=D\n"; }))
            << readFile(root / "/logs/level.log");
}

TEST_F(Supervisor, OnRestartTakesTheOtherServiceAlong) {
    define("uart", {"sleep", "1000"}, "onrestart daemon\n");
    define("daemon", {"sleep", "1000"});
    startInit();
    ASSERT_EQ(property_set("ctl.start", "uart"), 0);
    ASSERT_EQ(property_set("ctl.start", "daemon"), 0);
    pid_t uart = restarted("uart", 0, 5), daemon = restarted("daemon", 0, 5);
    ASSERT_GT(uart, 0);
    ASSERT_GT(daemon, 0);
    kill(uart, SIGKILL);
    EXPECT_GT(restarted("uart", uart, 3), 0);
    EXPECT_GT(restarted("daemon", daemon, 3), 0) << readFile(root / "/init.out");
    // The old process must really be gone, not merely replaced in the property.
    EXPECT_FALSE(alive(daemon));
}

TEST_F(Supervisor, RefusesDefinitionsOthersCouldWrite) {
    define("shared", {"sleep", "1000"});
    chmod((root / "/dev/init/services/shared").c_str(), 0666);
    startInit();
    // Setting the property succeeds even for a request init refuses; the refusal shows only in its
    // output.
    ASSERT_EQ(property_set("ctl.start", "shared"), 0);
    ASSERT_EQ(property_set("ctl.start", "../../etc/x"), 0);
    // Waits for the message about the request sent last, then looks for the earlier refusal in the
    // same output.
    ASSERT_TRUE(until(3, [&] { return readFile(root / "/init.out").find("'ctl.start=../../etc/x'") != std::string::npos; }));
    std::string out = readFile(root / "/init.out");
    EXPECT_NE(out.find("refused service definition"), std::string::npos) << out;
    // Empty, not "stopped": the service never got a state at all.
    EXPECT_EQ(prop("init.svc.shared"), "");
}

// init killed: its services stop with it; the next init ends what is left of them, starts them
// again and does not serve the old requests a second time.
TEST_F(Supervisor, AnInitAfterADeadOneStartsTheServicesAgain) {
    define("napper", {"sleep", "1000"});
    define("stopped", {"sleep", "1000"});
    fs::create_directories(root / "/tmp");
    fs::create_directories(root / "/dev/block/platform/halvo_mci.0/by-name");
    std::ofstream(root / "/dev/block/platform/halvo_mci.0/by-name/factorydata") << "data";
    startInit();
    ASSERT_EQ(property_set("ctl.start", "napper"), 0);
    ASSERT_EQ(property_set("ctl.start", "stopped"), 0);
    ASSERT_EQ(property_set("ctl.stop", "stopped"), 0);
    ASSERT_EQ(property_set("ctl.start", "sys_ctl:facsave"), 0);
    pid_t first = restarted("napper", 0, 5);
    ASSERT_GT(first, 0);
    ASSERT_TRUE(until(5, [&] { return readFile(root / "/tmp/sys_ctl.journal") == "facsave ok\n"; }));
    ASSERT_TRUE(until(5, [&] { return prop("init.svc.stopped") == "stopped"; }));

    // SIGKILL cannot be caught, so this init has no chance to stop its services or tidy up.
    kill(mInit, SIGKILL);
    waitpid(mInit, nullptr, 0);
    mInit = 0;
    EXPECT_TRUE(until(3, [&] { return !alive(first); }));

    startInit();
    // Passing `first` matters: init.pid.napper may still hold the dead process's pid, which must
    // not pass for a new start.
    pid_t second = restarted("napper", first, 5);
    EXPECT_GT(second, 0) << readFile(root / "/init.out");
    // Time for a repeated facsave to show: it would append a second line to the journal.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(readFile(root / "/tmp/sys_ctl.journal"), "facsave ok\n");
    EXPECT_EQ(prop("init.svc.stopped"), "stopped");
}
