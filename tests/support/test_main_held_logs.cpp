/*
 * Points the standard error descriptor at an in-memory file while a case runs and restores it when
 * the case ends. A listener does the switching and copies the held text to standard output if the
 * case failed. Signal handlers copy it to the real standard error when the process crashes. Both
 * ways share the two descriptors below, which must be open before the handlers and the listener
 * are installed.
 */
#include "tests/support/test_main_held_logs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define VLX_SANITIZED_BUILD 1
#endif

namespace vlx::test {
namespace {

// Descriptors the crash handler reads; set once before any case runs.
int heldLog = -1;
int realStderr = -1;

// A write may take only part of the data, so this loops over the rest; it gives up on an error.
void writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0) return;
        data += written;
        size -= static_cast<size_t>(written);
    }
}

// Copies the held lines to `fd`; only async-signal-safe calls, as a crash
// handler runs it.
void copyHeldLog(int fd) {
    char buffer[8192];
    off_t offset = 0;
    for (;;) {
        // Reading at an explicit offset leaves alone the file position that standard error shares
        // with `heldLog`.
        const ssize_t got = ::pread(heldLog, buffer, sizeof buffer, offset);
        if (got <= 0) return;
        writeAll(fd, buffer, static_cast<size_t>(got));
        offset += got;
    }
}

void showHeldLogOfRunningCase() {
    static const char header[] = "\n--- standard error of the case that was running ---\n";
    writeAll(realStderr, header, sizeof header - 1);
    copyHeldLog(realStderr);
}

void showHeldLogOnCrash(int signal) {
    showHeldLogOfRunningCase();
    ::dup2(realStderr, STDERR_FILENO);
    // Restoring the default action before raising the signal again lets the process still end by
    // the original signal.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

class HeldLogs final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        std::fflush(stderr);
        // Emptying the file does not move its position, so the seek must follow, or the next line
        // would land after a gap of zero bytes. If emptying fails, the case writes to the real
        // standard error.
        if (::ftruncate(heldLog, 0) != 0) return;
        ::lseek(heldLog, 0, SEEK_SET);
        ::dup2(heldLog, STDERR_FILENO);
    }

    void OnTestEnd(const ::testing::TestInfo& info) override {
        std::fflush(stderr);
        ::dup2(realStderr, STDERR_FILENO);
        if (!info.result()->Failed()) return;
        // The raw writes below bypass stdio, so text already buffered there must go out first to
        // keep its order.
        std::fflush(stdout);
        static const char header[] = "--- standard error of the failed case ---\n";
        static const char footer[] = "--- end of standard error ---\n";
        writeAll(STDOUT_FILENO, header, sizeof header - 1);
        copyHeldLog(STDOUT_FILENO);
        writeAll(STDOUT_FILENO, footer, sizeof footer - 1);
    }
};

}  // namespace

void holdLogsOfPassingCases() {
    const char* mode = std::getenv("VLX_TEST_LOGS");
    if (mode && std::strcmp(mode, "all") == 0) return;
    heldLog = ::memfd_create("vlx-test-log", MFD_CLOEXEC);
    // This duplicate keeps the original standard error reachable once descriptor 2 is redirected;
    // close-on-exec keeps it out of child programs.
    realStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (heldLog < 0 || realStderr < 0) return;
    for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(signal, showHeldLogOnCrash);
#ifdef VLX_SANITIZED_BUILD
    // A sanitizer prints its report to standard error, held like any other
    // line, and then ends the process without a signal.
    __sanitizer_set_death_callback(showHeldLogOfRunningCase);
#endif
    ::testing::UnitTest::GetInstance()->listeners().Append(new HeldLogs);
}

}  // namespace vlx::test
