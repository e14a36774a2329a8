// The crash guard of speech model loads: a child process that dies while a
// model loads is counted and its backend blocked; a normal close is not.
#include "app/subtitles/speech/backend_guard.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::BackendGuardState;
using vlx::WhisperBackend;
using vlx::WhisperBackendGuard;

constexpr auto kModel = "/usr/share/pocketsphinx/model/en-us/en-us/mdef";

class SpeechGuard : public ::testing::Test {
protected:
    // The folder belongs to the fixture object, so each test starts without a guard file. The
    // child process gets the same path and leaves its traces there.
    QString guardPath() const { return folder.filePath(QStringLiteral("whisper_backend_guard.json")); }

    // Starts the child, waits until its load is under way, then lets `end` finish it.
    void loadInChild(const char* how, const std::function<void(QProcess&)>& end) {
        QProcess child;
        child.start(QStringLiteral(VLX_SPEECH_LOAD_CHILD), {guardPath(), QStringLiteral(VLX_SPEECH_LIBRARY),
                                                            QString::fromLatin1(kModel), QString::fromLatin1(how)});
        ASSERT_TRUE(child.waitForStarted(10000));
        // The child reports on its standard output when the load begins. Ending it sooner could
        // hit a moment when no attempt is recorded yet, and the tests would prove nothing.
        ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
        EXPECT_EQ(child.readAllStandardOutput().trimmed(), QByteArrayLiteral("loading"));
        end(child);
        // The state is checked first because waitForFinished returns false for a process that has
        // already ended, as it has when `end` did the waiting itself.
        if (child.state() != QProcess::NotRunning && !child.waitForFinished(30000)) {
            child.kill();
            child.waitForFinished(5000);
            FAIL() << "the child did not end";
        }
        // An ASSERT or FAIL above returns from this helper only, so these two fields then keep
        // their starting values.
        exitStatus = child.exitStatus();
        exitCode = child.exitCode();
    }

    void writeGuardFile(const QByteArray& text) {
        QFile file(guardPath());
        // WriteOnly empties an existing file, so a test can write one state after another.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir folder;
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    // No successful exit gives -1, so a child that never finished cannot pass for one that closed
    // with code 0.
    int exitCode = -1;
};

TEST_F(SpeechGuard, ACrashDuringALoadInAChildIsCountedAndItsBackendBlocked) {
    // Nothing is sent to the child here; it dies by itself and the callback only waits for that.
    loadInChild("crash", [](QProcess& child) { child.waitForFinished(30000); });
    EXPECT_EQ(exitStatus, QProcess::CrashExit);

    const WhisperBackendGuard guard(guardPath());
    // The attempt was written to the file before the load, so it outlives the process. It is what
    // tells the next start that a load did not come back.
    EXPECT_EQ(guard.readState().pendingAttempt, WhisperBackend::vulkan);
    // Turns the attempt left behind into a counted crash and a blocked backend, then clears it so
    // that it is not counted again. The guard object made earlier sees the change because
    // readState() reads the file anew.
    EXPECT_EQ(vlx::prepareGuard(guardPath()), guardPath());
    const BackendGuardState state = guard.readState();
    EXPECT_EQ(state.crashCount, 1);
    EXPECT_EQ(state.blocked, vlx::WhisperBackendSet{WhisperBackend::vulkan});
    EXPECT_EQ(state.lastCrashed, WhisperBackend::vulkan);
    EXPECT_FALSE(state.pendingAttempt);
    const auto notice = vlx::guardNotice(state);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->title, QStringLiteral("Hardware acceleration is switched off"));
    EXPECT_TRUE(notice->body.contains(QStringLiteral("Vulkan (cross-vendor GPU)")));
}

TEST_F(SpeechGuard, ClosingTheProgramDuringALoadIsNoCrash) {
    // terminate() asks the child to close, and the child answers by ending normally with code 0.
    loadInChild("close", [](QProcess& child) { child.terminate(); });
    EXPECT_EQ(exitStatus, QProcess::NormalExit);
    EXPECT_EQ(exitCode, 0);
    // The attempt is already gone before prepareGuard() runs, so that call has nothing to count.
    EXPECT_FALSE(WhisperBackendGuard(guardPath()).readState().pendingAttempt);
    EXPECT_EQ(vlx::prepareGuard(guardPath()), guardPath());
    const BackendGuardState state = WhisperBackendGuard(guardPath()).readState();
    EXPECT_EQ(state.crashCount, 0);
    EXPECT_TRUE(state.blocked.empty());
    EXPECT_FALSE(vlx::guardNotice(state));
}

TEST_F(SpeechGuard, TwoCrashesPauseGenerationUntilReset) {
    // One earlier crash and an unfinished attempt: noticing the attempt makes it two, which
    // changes the notice from acceleration switched off to generation paused.
    writeGuardFile(R"({"blocked":[],"pending_attempt":"vulkan","crash_count":1,"warmed_gpu":"abc"})");
    const WhisperBackendGuard guard(guardPath(), QString());
    EXPECT_EQ(guard.noticeCrashedAttempt(), WhisperBackend::vulkan);
    const BackendGuardState crashed = guard.readState();
    EXPECT_EQ(crashed.crashCount, 2);
    EXPECT_EQ(vlx::guardNotice(crashed)->title, QStringLiteral("Subtitle generation is paused"));
    EXPECT_TRUE(vlx::guardNotice(crashed)->error);

    guard.reset();
    const BackendGuardState reset = guard.readState();
    // A reset clears the blocks, the count and the last crash but keeps the record of the warmed
    // GPU.
    EXPECT_EQ(reset, (BackendGuardState{{}, std::nullopt, std::nullopt, 0, QStringLiteral("abc")}));
    EXPECT_FALSE(vlx::guardNotice(reset));
    QFile file(guardPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Fields that are zero or unset are left out of the file, while the blocked list is written
    // even when empty.
    EXPECT_EQ(file.readAll(), QByteArrayLiteral(R"({"blocked":[],"warmed_gpu":"abc"})"));
}

TEST_F(SpeechGuard, ACpuCrashCountsWithoutBlocking) {
    writeGuardFile(R"({"blocked":[],"pending_attempt":"cpu","last_crashed":"cuda"})");
    // The result is empty although a crash was counted, because no backend was blocked. The CPU is
    // what remains when the others are blocked, so it is not blocked itself.
    EXPECT_FALSE(WhisperBackendGuard(guardPath()).noticeCrashedAttempt());
    const BackendGuardState state = WhisperBackendGuard(guardPath()).readState();
    // The file has no count, which reads as 0, so this crash makes it 1. The older entry for the
    // last crash, cuda, is kept.
    EXPECT_EQ(state.crashCount, 1);
    EXPECT_TRUE(state.blocked.empty());
    EXPECT_EQ(state.lastCrashed, WhisperBackend::cuda);
}

TEST_F(SpeechGuard, UnreadableOrMistypedFilesReadAsEmptyAndNewLibrariesLiftBlocks) {
    // A count given as text or below zero reads as 0. Of ["vulkan","Vulkan",7] only the first is a
    // known name, so one block remains. A stored version that differs from "new" lifts the blocks
    // but keeps the count of 1; a file without a version keeps its blocks.
    const struct {
        const char* text;
        int crashes;
        std::size_t blocked;
    } cases[] = {
        {"not json", 0, 0},
        {R"({"crash_count":"3","blocked":["vulkan","Vulkan",7]})", 0, 1},
        {R"({"crash_count":-2})", 0, 0},
        {R"({"crash_count":1,"blocked":["cuda"],"natives_version":"old"})", 1, 0},
    };
    for (const auto& c : cases) {
        writeGuardFile(c.text);
        const BackendGuardState state = WhisperBackendGuard(guardPath(), QStringLiteral("new")).readState();
        EXPECT_EQ(state.crashCount, c.crashes) << c.text;
        EXPECT_EQ(state.blocked.size(), c.blocked) << c.text;
    }
}

}  // namespace
