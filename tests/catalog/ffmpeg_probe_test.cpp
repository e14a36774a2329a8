/*
 * Checks how ffmpeg and ffprobe are found on disk, started as processes and used to judge a media
 * file's quality. Temporary folders hold shell scripts that stand in for the tools, so that exit
 * codes, odd output and hangs can be produced at will, while some tests need a real ffprobe.
 * Lookups and probe runs hand back futures, which resultOf turns into plain values before anything
 * is compared. A tool that ran and failed arrives as a value with its exit code; a tool that could
 * not start arrives as an error.
 */
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/probe_runner.h"
#include "app/core/process_runner.h"
#include "tests/catalog/scan_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <cerrno>

namespace vlx::test {
namespace {

using ProbeOutcome = Result<ProbeResult>;

// Writes a file with the given mode bits; the folders above it are made.
void writeFileWithMode(const QString& path, const QByteArray& content, QFile::Permissions permissions) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // An ASSERT leaves only this helper, so the calling test is marked as failed but still runs
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    // The file must be closed before a test runs it, since Linux can refuse to execute a file that
    // is open for writing.
    file.close();
    ASSERT_TRUE(file.setPermissions(permissions));
}

constexpr QFile::Permissions kRunnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
// With no execute bit at all, even root cannot run the file, so tests using this mode do not
// depend on the user running them.
constexpr QFile::Permissions kNotRunnable = QFile::ReadOwner | QFile::WriteOwner;

// Waits, bounded, for a probe started on the probe pool.
template <typename T>
T resultOf(QFuture<T> future, int limitMs = 15000) {
    // qWaitFor keeps handling events while it waits, so work that is posted back to this thread
    // can still finish the future.
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, limitMs));
    return future.result();
}

class FfmpegLocatorTest : public ::testing::Test {
protected:
    QString program() const { return programDir.path(); }
    QString system() const { return systemDir.path(); }
    // Beside the program a tool lies in a subfolder, as in <program>/ffmpeg/ffprobe, while the
    // system folder holds its tools directly.
    QString tool(const QString& name) const { return program() + QStringLiteral("/ffmpeg/") + name; }

    QTemporaryDir programDir;
    QTemporaryDir systemDir;
};

TEST_F(FfmpegLocatorTest, EachToolIsFoundBesideTheProgramOrInTheSystemFolderAndJudgedAlone) {
    const FfmpegLocator locator(program(), system());
    EXPECT_EQ(resultOf(locator.findLocalFfmpeg()), std::nullopt);
    EXPECT_EQ(resultOf(locator.findLocalFfprobe()), std::nullopt);

    // Nothing is cached: a tool put in place later is seen at the next call.
    writeFileWithMode(tool(QStringLiteral("ffprobe")), "#!/bin/sh\n", kRunnable);
    EXPECT_EQ(resultOf(locator.findLocalFfprobe()), tool(QStringLiteral("ffprobe")));
    // ffprobe was just put in place, yet ffmpeg must still be absent: finding one tool says
    // nothing about the other.
    EXPECT_EQ(resultOf(locator.findLocalFfmpeg()), std::nullopt);

    writeFileWithMode(system() + QStringLiteral("/ffmpeg"), "#!/bin/sh\n", kRunnable);
    writeFileWithMode(system() + QStringLiteral("/ffprobe"), "#!/bin/sh\n", kRunnable);
    EXPECT_EQ(locator.ffmpegPath(), system() + QStringLiteral("/ffmpeg"));
    // The copy beside the program wins over the system's.
    EXPECT_EQ(locator.ffprobePath(), tool(QStringLiteral("ffprobe")));

    // With the program's copy gone, the same locator must fall back to the system folder.
    ASSERT_TRUE(QFile::remove(tool(QStringLiteral("ffprobe"))));
    EXPECT_EQ(locator.ffprobePath(), system() + QStringLiteral("/ffprobe"));
}

// Both entries exist without being runnable. ffmpeg is a plain file without an execute bit;
// ffprobe is a folder, which usually does carry execute bits, so looking at permissions alone
// would accept it.
TEST_F(FfmpegLocatorTest, SomethingThatCannotRunIsNotATool) {
    writeFileWithMode(tool(QStringLiteral("ffmpeg")), "#!/bin/sh\n", kNotRunnable);
    ASSERT_TRUE(QDir().mkpath(tool(QStringLiteral("ffprobe"))));
    const FfmpegLocator locator(program(), QString());
    EXPECT_EQ(locator.ffmpegPath(), std::nullopt);
    EXPECT_EQ(locator.ffprobePath(), std::nullopt);
    EXPECT_EQ(FfmpegLocator(std::nullopt, QString()).ffprobePath(), std::nullopt);
}

TEST(ExecutableFolderTest, IsTheFolderOfThisTestProgram) {
    const auto folder = executableFolder();
    ASSERT_TRUE(folder.has_value());
    // The canonical path has its symbolic links resolved, so a test program started through a link
    // still compares equal to its real folder.
    EXPECT_EQ(*folder, QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
}

class ProbeRunnerTest : public ::testing::Test {
protected:
    // A stand-in tool: a shell script with the given body.
    QString fakeTool(const QString& name, const QByteArray& body) {
        const QString path = dir.filePath(name);
        writeFileWithMode(path, "#!/bin/sh\n" + body + "\n", kRunnable);
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(ProbeRunnerTest, RealFfprobeReportsAGeneratedClip) {
    const QString clip = dir.filePath(QStringLiteral("clip.mkv"));
    ASSERT_TRUE(makeClip(clip));
    const auto ffprobe = FfmpegLocator(std::nullopt).ffprobePath();
    ASSERT_TRUE(ffprobe.has_value());
    const ProbeOutcome outcome =
        resultOf(runProbe(*ffprobe, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                     QStringLiteral("stream=codec_type,height"), QStringLiteral("-of"),
                                     QStringLiteral("default=noprint_wrappers=1"), clip}));
    ASSERT_TRUE(outcome.has_value()) << outcome.error().toStdString();
    EXPECT_EQ(outcome->exitCode, 0);
    // Only this part of the output is compared, so the place of the audio stream does not matter.
    // The height follows the video type directly, which ties the 240 to the picture.
    EXPECT_TRUE(outcome->standardOutput.contains(QStringLiteral("codec_type=video\nheight=240\n")))
        << outcome->standardOutput.toStdString();
    EXPECT_TRUE(outcome->standardOutput.contains(QStringLiteral("codec_type=audio\n")));
    EXPECT_FALSE(outcome->timedOut());

    // A file that ffprobe cannot open is still a completed run: the outcome has a value, and the
    // failure shows in the exit code and error text.
    const ProbeOutcome unreadable = resultOf(runProbe(*ffprobe, {dir.filePath(QStringLiteral("absent.mkv"))}));
    ASSERT_TRUE(unreadable.has_value());
    EXPECT_NE(unreadable->exitCode, 0);
    EXPECT_TRUE(unreadable->standardError.contains(QStringLiteral("No such file")));
}

TEST_F(ProbeRunnerTest, AHungToolIsKilledAtTheLimitEvenWhenItIgnoresAPoliteStop) {
    // The tool says something, then hangs with the polite stop signal ignored.
    const QString pidFile = dir.filePath(QStringLiteral("hung.pid"));
    // The script writes its own process id, and exec then turns that same process into sleep, so
    // the id stays valid. An ignored signal stays ignored across exec, so TERM cannot end the
    // sleep either.
    const QString hung = fakeTool(QStringLiteral("ffprobe"),
                                  "echo $$ > '" + pidFile.toUtf8() + "'\ntrap '' TERM\necho partial\nexec sleep 60");
    QElapsedTimer running;
    running.start();
    // The 400 ms must be long enough for the script to write its id and "partial", since both are
    // checked after the kill.
    const ProbeOutcome outcome = resultOf(runProbe(hung, {}, std::chrono::milliseconds(400)));
    // Not a speed figure: a runner that waited for the tool would take its whole 60 s.
    EXPECT_LT(running.elapsed(), 30000) << "the probe waited for the hung tool";
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->exitCode, kProbeTimedOutExitCode);
    EXPECT_EQ(outcome->standardError, QStringLiteral("timeout"));
    EXPECT_EQ(outcome->standardOutput, QStringLiteral("partial\n"));
    EXPECT_TRUE(outcome->timedOut());
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const pid_t tool = pid.readAll().trimmed().toInt();
    // Text that is no number would give 0, and kill with 0 addresses the test's own process group
    // instead of the tool.
    ASSERT_GT(tool, 0);
    // The probe hands back only once the tool is killed and reaped, not left asleep.
    EXPECT_EQ(::kill(tool, 0), -1);
    // Signal 0 only asks whether the process exists. A killed but unreaped process would still
    // count as existing, so ESRCH shows that it was reaped too.
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(ProbeRunnerTest, ToolOutcomesAreHandedBackAsTheToolGaveThem) {
    struct Case {
        const char* body;
        int exitCode;
        QString standardOutput;
        QString standardError;
    };
    // The byte 0xFF, written as octal 377, is never valid UTF-8 and comes back as U+FFFD. The last
    // case shows that arguments pass through no shell: "two words" stays one argument and "*" is
    // not expanded to file names.
    const Case cases[] = {
        // Its own exit code 124 with another message is a failure, not a time-out.
        {"echo busy >&2\nexit 124", 124, {}, QStringLiteral("busy\n")},
        {"printf 'a\\377b'", 0, QStringLiteral("a\uFFFDb"), {}},
        {"printf '%s' \"$1|$2\"", 0, QStringLiteral("two words|*"), {}},
    };
    for (const Case& c : cases) {
        const QString script = fakeTool(QStringLiteral("tool"), c.body);
        const ProbeOutcome outcome = resultOf(runProbe(script, {QStringLiteral("two words"), QStringLiteral("*")}));
        ASSERT_TRUE(outcome.has_value()) << c.body;
        EXPECT_EQ(outcome->exitCode, c.exitCode) << c.body;
        EXPECT_EQ(outcome->standardOutput, c.standardOutput) << c.body;
        EXPECT_EQ(outcome->standardError, c.standardError) << c.body;
        EXPECT_FALSE(outcome->timedOut()) << c.body;
    }
}

TEST_F(ProbeRunnerTest, AProgramThatCannotStartFailsTheProbe) {
    const ProbeOutcome missing = resultOf(runProbe(dir.filePath(QStringLiteral("gone/ffprobe")), {}));
    ASSERT_FALSE(missing.has_value());
    EXPECT_FALSE(missing.error().isEmpty());

    // A file that exists but has no execute bit must fail in the same way as a missing one, not
    // come back with an exit code.
    writeFileWithMode(dir.filePath(QStringLiteral("locked")), "#!/bin/sh\n", kNotRunnable);
    EXPECT_FALSE(resultOf(runProbe(dir.filePath(QStringLiteral("locked")), {})).has_value());
}

TEST_F(ProbeRunnerTest, APlaylistAmongTheMediaCannotMakeTheProbeOpenANetworkAddress) {
    const QString playlist = dir.filePath(QStringLiteral("list.m3u8"));
    writeFileWithMode(playlist,
                      "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nhttp://127.0.0.1:9/a.ts\n#EXT-X-ENDLIST\n",
                      kNotRunnable);
    const ProcessRunner runner;
    const auto report = FfprobeMediaProbe(runner).scoreFile(playlist);
    ASSERT_FALSE(report.has_value());
    // This text comes from ffprobe's protocol check, so the address was refused before any
    // connection. A connection that was tried and failed would give another message.
    EXPECT_TRUE(report.error().contains(QStringLiteral("not on whitelist 'file,pipe'")))
        << report.error().toStdString();
}

// A refused type and a probe cut off at its limit are both said in the log,
// since neither reaches the user as damage.
TEST_F(ProbeRunnerTest, TheQualityProbeLogsARefusedTypeAndATimeOut) {
    const QString hung = fakeTool(QStringLiteral("ffprobe"), "exec sleep 60");
    const ProcessRunner runner;
    FfprobeMediaProbe probe(runner, hung, std::chrono::milliseconds(300));
    const QString film = dir.filePath(QStringLiteral("film.mkv"));
    const QString archive = dir.filePath(QStringLiteral("film.ISO"));
    // The capture has to exist before the probes run, or their log lines would be missed.
    LogCapture log;
    EXPECT_FALSE(probe.scoreFile(film).has_value());
    // The name ends in upper-case ".ISO" and the log gives ".iso", so the type is compared without
    // regard to case.
    EXPECT_FALSE(probe.scoreFile(archive).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("QualityAnalysisService: FFprobe timed out on ") + film))
        << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("QualityAnalysisService refused blocked extension: .iso")))
        << log.lines().join(u'\n').toStdString();
}

}  // namespace
}  // namespace vlx::test
