// A small program that tests start as a real child process.
//   vlx_test_helper sleep <ms>        sleeps, then exits 0
//   vlx_test_helper echo <text>...    prints each argument on its own line
//   vlx_test_helper exit <code>       exits with the given code
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    const char* mode = argv[1];
    if (std::strcmp(mode, "sleep") == 0 && argc >= 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
        return 0;
    }
    if (std::strcmp(mode, "echo") == 0) {
        for (int i = 2; i < argc; ++i) std::printf("%s\n", argv[i]);
        return 0;
    }
    if (std::strcmp(mode, "exit") == 0 && argc >= 3) return std::atoi(argv[2]);
    return 64;
}
