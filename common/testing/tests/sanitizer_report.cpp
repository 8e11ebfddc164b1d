// A program that makes the sanitizer it was built with report once ("report"), or exits
// cleanly ("clean"). Without a sanitizer it writes a stand-in report where log_path points.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

int gRacy = 0;

int main(int argc, char** argv) {
    if (argc != 2 || (strcmp(argv[1], "report") != 0 && strcmp(argv[1], "clean") != 0)) {
        fprintf(stderr, "usage: sanitizer-report report|clean\n");
        return 2;
    }
    if (strcmp(argv[1], "clean") == 0) return 0;
#if defined(__SANITIZE_ADDRESS__)
    // The size and the index hidden from the compiler, so that the address sanitizer (not the
    // undefined-behaviour one's object-size check) reports.
    char* volatile p = static_cast<char*>(calloc(4, 1));
    const volatile int past = argc + 2;  // 4: one past the block
    const char c = p[past];              // heap-buffer-overflow
    free(p);
    return c;
#elif defined(__SANITIZE_THREAD__)
    std::thread t([] { gRacy = 1; });
    usleep(50 * 1000);
    gRacy = 2;
    t.join();
    return 0;
#else
    const char* opts = getenv("ASAN_OPTIONS");
    // The last setting counts, as for the sanitizers.
    const std::string all = opts != nullptr ? opts : "";
    const size_t at = all.rfind("log_path=");
    if (at == std::string::npos) return 3;
    std::string path = all.substr(at + strlen("log_path="));
    path = path.substr(0, path.find(':')) + "." + std::to_string(getpid());
    FILE* f = fopen(path.c_str(), "w");
    if (f == nullptr) return 4;
    fprintf(f, "ERROR: stand-in report\n");
    fclose(f);
    return 0;
#endif
}
