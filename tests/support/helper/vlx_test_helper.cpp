// A small program that tests start as a real child process.
//   vlx_test_helper sleep <ms>              sleeps, then exits 0
//   vlx_test_helper echo <text>...          prints each argument on its own line
//   vlx_test_helper echo-err <text>...      prints each argument on its own line to standard error
//   vlx_test_helper exit <code>             exits with the given code
//   vlx_test_helper pwd                     prints the working folder
//   vlx_test_helper lines <count> <ms>      prints "line <n>" lines, waiting <ms> between them
//   vlx_test_helper ready <ms>              prints "ready <pid>", then sleeps <ms>
//   vlx_test_helper ignore-term <ms>        installs a SIGTERM handler that only prints "got TERM",
//                                           then prints "ready <pid>" and sleeps <ms>
//   vlx_test_helper flood <out|err> <mb>    prints <mb> MiB of numbered 1 KiB lines, then "last line"
//   vlx_test_helper flood-unbroken <mb>     prints <mb> MiB of "x" and then "end", with no line end
//   vlx_test_helper crash                   kills itself with SIGKILL
//   vlx_test_helper spawn-grandchild <file> starts "sleep 60000" as its own child, writes that
//                                           child's pid to <file>, prints "ready <pid>", sleeps
//   vlx_test_helper tracked-parent <file>   starts "sleep 60000" as a tracked child process,
//                                           writes its pid to <file>, then sleeps until killed
#include "app/core/child_processes.h"

#include <QCoreApplication>
#include <QProcess>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

constexpr const char* kSelf = "/proc/self/exe";

// Sleeps the whole time even when signals interrupt it.
void sleepFor(long ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) std::this_thread::sleep_until(until);
}

void printReady() {
    std::printf("ready %ld\n", static_cast<long>(::getpid()));
    std::fflush(stdout);
}

// Writes the number to a temporary name first, so a reader never sees half of it.
bool writePidFile(const std::string& path, long pid) {
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    if (file == nullptr) return false;
    std::fprintf(file, "%ld\n", pid);
    if (std::fclose(file) != 0) return false;
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

void answerTerm(int) {
    static const char message[] = "got TERM\n";
    [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, message, sizeof message - 1);
}

// Writes about `megabytes` MiB of 1 KiB lines, each starting with its number.
void floodLines(std::FILE* out, long megabytes) {
    const std::string padding(1000, '.');
    for (long line = 1; line <= megabytes * 1024; ++line) std::fprintf(out, "line %ld %s\n", line, padding.c_str());
    std::fprintf(out, "last line\n");
}

void floodUnbroken(long megabytes) {
    const std::string block(1024 * 1024, 'x');
    for (long i = 0; i < megabytes; ++i) std::fwrite(block.data(), 1, block.size(), stdout);
    std::fputs("end", stdout);
}

int spawnGrandchild(const std::string& pidFile) {
    const pid_t child = ::fork();
    if (child < 0) return 70;
    if (child == 0) {
        ::execl(kSelf, "vlx_test_helper", "sleep", "60000", static_cast<char*>(nullptr));
        ::_exit(71);
    }
    if (!writePidFile(pidFile, child)) return 72;
    printReady();
    sleepFor(60000);
    return 0;
}

int trackedParent(int argc, char** argv, const std::string& pidFile) {
    QCoreApplication app(argc, argv);
    QProcess child;
    vlx::ChildProcesses::instance().prepareTrackedProcess(child);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("sleep"), QStringLiteral("60000")});
    if (!child.waitForStarted(10000)) return 73;
    vlx::ChildProcesses::instance().startTrackedProcess(&child);
    if (!writePidFile(pidFile, static_cast<long>(child.processId()))) return 72;
    sleepFor(60000);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    const std::string mode = argv[1];
    if (mode == "sleep" && argc >= 3) {
        sleepFor(std::atol(argv[2]));
        return 0;
    }
    if (mode == "echo" || mode == "echo-err") {
        std::FILE* out = mode == "echo" ? stdout : stderr;
        for (int i = 2; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
        return 0;
    }
    if (mode == "exit" && argc >= 3) return std::atoi(argv[2]);
    if (mode == "pwd") {
        char buffer[4096];
        if (::getcwd(buffer, sizeof buffer) == nullptr) return 65;
        std::printf("%s\n", buffer);
        return 0;
    }
    if (mode == "lines" && argc >= 4) {
        const int count = std::atoi(argv[2]);
        for (int i = 1; i <= count; ++i) {
            std::printf("line %d\n", i);
            std::fflush(stdout);
            if (i < count) sleepFor(std::atol(argv[3]));
        }
        return 0;
    }
    if ((mode == "ready" || mode == "ignore-term") && argc >= 3) {
        if (mode == "ignore-term") std::signal(SIGTERM, answerTerm);
        printReady();
        sleepFor(std::atol(argv[2]));
        return 0;
    }
    if (mode == "flood" && argc >= 4) {
        floodLines(std::strcmp(argv[2], "err") == 0 ? stderr : stdout, std::atol(argv[3]));
        return 0;
    }
    if (mode == "flood-unbroken" && argc >= 3) {
        floodUnbroken(std::atol(argv[2]));
        return 0;
    }
    if (mode == "crash") {
        std::raise(SIGKILL);
        return 66;
    }
    if (mode == "spawn-grandchild" && argc >= 3) return spawnGrandchild(argv[2]);
    if (mode == "tracked-parent" && argc >= 3) return trackedParent(argc, argv, argv[2]);
    return 64;
}
