// main() of every test program. Programs a test starts (services, tools, peers) write their
// sanitizer reports into a folder of that test's own instead of a pipe nobody reads; after the
// test, any report there is printed and fails the test program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const kOptionVariables[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"};
const char kLogPrefix[] = "sanitizer.";

std::string safeName(std::string s) {
    for (char& c : s)
        if (c == '/' || c == ' ' || c == '\\') c = '_';
    return s;
}

class StartedProgramSanitizerCheck : public testing::EmptyTestEventListener {
public:
    explicit StartedProgramSanitizerCheck(const std::string& program) {
        const char* base = std::getenv("PROJECT_TEST_LOGS");
        mBase = fs::path(base != nullptr && *base != '\0' ? base : fs::temp_directory_path() / "test-logs") /
                safeName(program);
        // This process read its own options at start; what is added below reaches only children.
        for (const char* var : kOptionVariables) {
            const char* v = std::getenv(var);
            mOriginal.emplace_back(v != nullptr ? v : "");
        }
    }

    void OnTestStart(const testing::TestInfo& test) override {
        mDir = mBase / safeName(std::string(test.test_suite_name()) + "." + test.name());
        std::error_code ec;
        fs::create_directories(mDir, ec);
        for (const auto& entry : fs::directory_iterator(mDir, ec))
            if (entry.path().filename().string().rfind(kLogPrefix, 0) == 0) fs::remove(entry.path(), ec);
        const std::string logPath = "log_path=" + (mDir / "sanitizer").string();
        for (size_t i = 0; i < std::size(kOptionVariables); i++) {
            const std::string value = mOriginal[i].empty() ? logPath : mOriginal[i] + ":" + logPath;
            setenv(kOptionVariables[i], value.c_str(), 1);
        }
    }

    void OnTestEnd(const testing::TestInfo& test) override {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(mDir, ec)) {
            if (entry.path().filename().string().rfind(kLogPrefix, 0) != 0) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().empty()) continue;
            mFailed = true;
            fprintf(stderr, "[ SANITIZER ] %s.%s: a program it started reported (%s):\n%s\n",
                    test.test_suite_name(), test.name(), entry.path().c_str(), text.str().c_str());
        }
        fflush(stderr);
    }

    bool failed() const { return mFailed; }

private:
    fs::path mBase;
    fs::path mDir;
    std::vector<std::string> mOriginal;
    bool mFailed = false;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    auto* check = new StartedProgramSanitizerCheck(fs::path(argv[0]).filename().string());
    testing::UnitTest::GetInstance()->listeners().Append(check);  // owned by GoogleTest
    const int rc = RUN_ALL_TESTS();
    if (check->failed()) {
        fprintf(stderr, "[ SANITIZER ] reports of started programs: failing\n");
        return 1;
    }
    return rc;
}
