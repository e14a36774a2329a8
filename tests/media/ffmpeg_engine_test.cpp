// The FFmpeg engine against the real ffmpeg on a generated clip, and against
// small stand-in scripts for refusals, stubborn processes and odd output.
#include "app/media/transcode/queue/ffmpeg_engine.h"
#include "app/core/process_runner.h"
#include "tests/support/fixtures.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

// Runs FfmpegEngine both with the system's ffmpeg, for a real conversion and a real cancel, and
// with shell scripts that produce exact output, ignore signals or exit with a chosen code. The
// engines of the fixture share its process registry, which must be empty again after a run, and
// script engines also read their free space from the fixture. Progress reaches the tests through
// callbacks, which either store the reports or request the stop from within the run. The last test
// covers withProgressReport alone, without starting a process.
const QString kSystemFfmpeg = QStringLiteral("/usr/bin/ffmpeg");
const QString kSystemFfprobe = QStringLiteral("/usr/bin/ffprobe");

// Progress reports as the running thread delivers them.
class ProgressLog {
public:
    FfmpegProgressCallback callback() {
        // The callback keeps a pointer to this log, so the log has to outlive the run it is given
        // to.
        return [this](const FfmpegProgress& report) {
            std::lock_guard lock(mutex_);
            reports_.push_back(report);
        };
    }
    std::vector<FfmpegProgress> reports() const {
        // The copy is made under the lock, so a caller can walk through the reports without
        // holding it.
        std::lock_guard lock(mutex_);
        return reports_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<FfmpegProgress> reports_;
};

class FfmpegEngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // An engine that runs the system's ffmpeg, with a registry of its own.
    FfmpegEngine systemEngine() {
        FfmpegEngine::Options options;
        options.locator = FfmpegLocator(std::nullopt, QStringLiteral("/usr/bin"));
        // Because the registry belongs to the fixture, an empty list of process ids after a run
        // speaks for this test's processes alone.
        options.registry = &registry;
        return FfmpegEngine(std::move(options));
    }

    // An engine whose ffmpeg is this shell script; every start of it leaves a
    // mark in the folder.
    FfmpegEngine scriptEngine(const QByteArray& body, std::chrono::milliseconds timeLimit = 1h) {
        const QString folder = dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(folder);
        // The mark is set before the body runs, so scriptStarted() can tell a run that was refused
        // from one that started and ended at once.
        const QString script = test::writeFile(folder, QStringLiteral("ffmpeg"),
                                               "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n" + body);
        // A freshly written file is not executable, and without this bit the script could not be
        // started as a program.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FfmpegEngine::Options options;
        options.locator = FfmpegLocator(std::nullopt, folder);
        options.registry = &registry;
        options.timeLimit = timeLimit;
        // Reads the member at the moment of the call, so a test can change freeBytes between two
        // runs of the same engine. The engine must not be used after the fixture is gone.
        options.freeSpace = [this](const QString&) { return freeBytes; };
        return FfmpegEngine(std::move(options));
    }
    bool scriptStarted() const { return QFileInfo::exists(dir.filePath(QStringLiteral("bin/started"))); }

    // A short clip with picture and sound, made by the real ffmpeg.
    QString generatedClip(int seconds) {
        // The name is fixed, and "-y" lets a second call in one test overwrite the first clip.
        const QString clip = dir.filePath(QStringLiteral("clip.mkv"));
        const QString length = QString::number(seconds);
        ProcessRequest request(
            kSystemFfmpeg,
            {QStringLiteral("-hide_banner"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("testsrc=duration=%1:size=320x240:rate=25").arg(length),
             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("sine=duration=%1").arg(length), QStringLiteral("-c:v"), QStringLiteral("libx264"),
             QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-c:a"), QStringLiteral("aac"),
             clip},
            60s);
        EXPECT_TRUE(ProcessRunner().run(request).succeeded());
        return clip;
    }

    // Returns ffprobe's whole JSON object, with the format and all streams. Output that is not
    // valid JSON gives an empty object, so the lookups in the caller yield defaults and its checks
    // fail.
    QJsonObject probeFormatAndFirstStream(const QString& file) {
        ProcessRequest request(
            kSystemFfprobe,
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"), QStringLiteral("json"),
             QStringLiteral("-show_format"), QStringLiteral("-show_streams"), file},
            30s);
        const ProcessResult probed = ProcessRunner().run(request);
        EXPECT_TRUE(probed.succeeded());
        return QJsonDocument::fromJson(probed.standardOutput).object();
    }

    QTemporaryDir dir;
    ChildProcesses registry;
    // Empty means that the free space is unknown, which lets a run go ahead. Script tests that do
    // not set it therefore never meet the space check.
    std::optional<qint64> freeBytes;
};

TEST_F(FfmpegEngineTest, ARealConversionReportsGrowingProgressAndWritesAPlayableOutput) {
    const QString clip = generatedClip(3);
    const QString output = dir.filePath(QStringLiteral("clip_transcoding.mp4"));
    ProgressLog progress;
    FfmpegRunOptions options;
    // The paths are given twice: the arguments below drive ffmpeg, while the options tell the
    // engine which input to measure and where the output goes when it checks for room.
    options.inputPath = clip;
    options.outputPath = output;
    options.onProgress = progress.callback();
    // Reading the input at its own pace makes the run last the clip's length,
    // so that reports arrive while it runs.
    const FfmpegRunResult result = systemEngine().runFfmpegArgs(
        {QStringLiteral("-hide_banner"), QStringLiteral("-y"), QStringLiteral("-re"), QStringLiteral("-i"), clip,
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-c:a"), QStringLiteral("aac"), output},
        options);
    ASSERT_TRUE(result.succeeded()) << result.errorOutputTail.toStdString();

    const auto reports = progress.reports();
    ASSERT_GE(reports.size(), 3u);
    double lastFraction = 0.0;
    for (const FfmpegProgress& report : reports) {
        // Equal neighbours are allowed, but the fraction may never go back.
        EXPECT_GE(report.fraction, lastFraction);
        lastFraction = report.fraction;
    }
    // The first block may come before the encoder has written anything
    // (fraction 0 on a busy machine); what matters is a report in between.
    const auto midway = std::find_if(reports.begin(), reports.end(),
                                     [](const FfmpegProgress& report) { return report.fraction > 0.0; });
    // Fatal, because the iterator is dereferenced next.
    ASSERT_NE(midway, reports.end());
    // The first report above zero has to come well before the end, which shows that progress was
    // seen during the run and not only in a final block.
    EXPECT_LT(midway->fraction, 0.9);
    EXPECT_GE(lastFraction, 0.9);
    // Three seconds at 25 frames per second make 75 frames, so 50 leaves some room.
    EXPECT_GT(reports.back().frame, 50);

    const QJsonObject probed = probeFormatAndFirstStream(output);
    // ffprobe writes the duration as a JSON string, hence the detour through text. A missing value
    // would become 0 and fail the comparison.
    EXPECT_NEAR(
        probed.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble(), 3.0,
        0.2);
    const auto streams = probed.value(QStringLiteral("streams")).toArray();
    ASSERT_EQ(streams.size(), 2);
    EXPECT_EQ(streams[0].toObject().value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    EXPECT_EQ(streams[1].toObject().value(QStringLiteral("codec_name")).toString(), QStringLiteral("aac"));
    // The process must already be off the registry when the call returns, not some time later.
    EXPECT_TRUE(registry.trackedProcessIds().isEmpty());
}

TEST_F(FfmpegEngineTest, CancellingARealRunEndsFfmpegAndLeavesNoChild) {
    const QString output = dir.filePath(QStringLiteral("long_transcoding.mkv"));
    std::stop_source stop;
    std::mutex mutex;
    std::optional<qint64> runningPid;
    FfmpegRunOptions options;
    options.stopToken = stop.get_token();
    // Cancelling from within a progress report makes sure that ffmpeg is up and encoding when the
    // stop comes; a stop requested from outside could arrive before the start.
    options.onProgress = [&](const FfmpegProgress&) {
        std::lock_guard lock(mutex);
        // The id is noted before the stop is requested, because the registry forgets the process
        // once it has ended.
        if (!runningPid && !registry.trackedProcessIds().isEmpty()) runningPid = registry.trackedProcessIds().first();
        stop.request_stop();
    };
    const auto startedAt = std::chrono::steady_clock::now();
    const FfmpegRunResult result = systemEngine().runFfmpegArgs(
        {QStringLiteral("-hide_banner"), QStringLiteral("-y"), QStringLiteral("-re"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=duration=120:size=320x240:rate=25"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         output},
        options);
    EXPECT_EQ(result.outcome, FfmpegRunOutcome::cancelled);
    // Read at its own pace, the source would keep ffmpeg busy for 120 seconds, so an end within 20
    // can only come from the cancel.
    EXPECT_LT(std::chrono::steady_clock::now() - startedAt, 20s);
    ASSERT_TRUE(runningPid.has_value());
    // A process that has ended but was not waited for still has its entry in /proc, so this also
    // checks that the child was reaped.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(*runningPid)));
    EXPECT_TRUE(registry.trackedProcessIds().isEmpty());
}

// Ignores the polite request to end, as ffmpeg does when stuck after a muxer
// error; reports half of a one-minute source and then hangs.
const QByteArray kStubbornFfmpeg =
    "trap '' TERM\n"
    "echo $$ > \"$(dirname \"$0\")/pid\"\n"
    "echo '  Duration: 00:01:00.00, start: 0.000000, bitrate: 100 kb/s' >&2\n"
    "sleep 0.3\n"
    "printf 'frame=750\\nout_time=00:00:30.000000\\nspeed=1.0x\\nprogress=continue\\n'\n"
    "while :; do sleep 0.1; done\n";

TEST_F(FfmpegEngineTest, ACancelledStubbornFfmpegIsKilledAfterTheGracePeriod) {
    FfmpegEngine engine = scriptEngine(kStubbornFfmpeg);
    std::stop_source stop;
    ProgressLog progress;
    FfmpegRunOptions options;
    options.stopToken = stop.get_token();
    // The report is stored before the stop is requested, so the count below includes the one that
    // triggered the cancel.
    options.onProgress = [&, log = progress.callback()](const FfmpegProgress& report) {
        log(report);
        stop.request_stop();
    };
    const auto startedAt = std::chrono::steady_clock::now();
    const FfmpegRunResult result =
        engine.runFfmpegArgs({QStringLiteral("-i"), QStringLiteral("in.mkv"), QStringLiteral("out.mkv")}, options);
    const auto took = std::chrono::steady_clock::now() - startedAt;
    EXPECT_EQ(result.outcome, FfmpegRunOutcome::cancelled);
    // The script ignores TERM and never ends by itself, so a shorter run would mean that it was
    // killed without being given the grace period.
    EXPECT_GE(took, FfmpegEngine::kStopGrace);
    EXPECT_LT(took, FfmpegEngine::kStopGrace + 5s);
    // The script prints a single progress block and then loops in silence.
    ASSERT_EQ(progress.reports().size(), 1u);
    // The position of 30 seconds over a duration of 60 gives 0.5. The script's short sleep gives
    // the engine time to read the duration from the error output before the block arrives on the
    // standard output.
    EXPECT_DOUBLE_EQ(progress.reports()[0].fraction, 0.5);
    const QByteArray pid = test::readFile(dir.filePath(QStringLiteral("bin/pid"))).trimmed();
    // With an empty id the path below would be /proc/ itself, which exists.
    ASSERT_FALSE(pid.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)));
    EXPECT_TRUE(registry.trackedProcessIds().isEmpty());
}

TEST_F(FfmpegEngineTest, ARunPastTheTimeLimitIsStoppedAndSaysSo) {
    FfmpegEngine engine = scriptEngine(kStubbornFfmpeg, 1s);
    test::LogCapture log;
    const auto startedAt = std::chrono::steady_clock::now();
    // The options are empty: no stop token and no callback, although the script does report
    // progress. Only the time limit can end this run, so the outcome has to be timedOut and not
    // cancelled.
    const FfmpegRunResult result = engine.runFfmpegArgs({QStringLiteral("out.mkv")}, {});
    EXPECT_EQ(result.outcome, FfmpegRunOutcome::timedOut);
    EXPECT_FALSE(result.succeeded());
    // The limit comes first and the grace period after it, as this script ignores the polite
    // request too; the 5 seconds are slack for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - startedAt, 1s + FfmpegEngine::kStopGrace + 5s);
    EXPECT_TRUE(log.contains(QStringLiteral("FfmpegEngine: transcode exceeded 1s — killing")));
    EXPECT_TRUE(registry.trackedProcessIds().isEmpty());
}

TEST_F(FfmpegEngineTest, ReportsBeforeTheDurationHaveNoFractionAndTheExitCodeIsPassedOn) {
    // The first block comes before the duration is known and the second has no position, so both
    // have the fraction 0; the third is 45 of 60 seconds, 0.75. Standard output and error output
    // are separate pipes with no order between them, and the sleeps keep the duration line between
    // the first two blocks.
    FfmpegEngine engine = scriptEngine(
        "printf 'frame=1\\nout_time=00:00:06.000000\\ntotal_size=N/A\\nprogress=continue\\n'\n"
        "sleep 0.3\n"
        "echo '  Duration: 00:01:00.00, start: 0.000000' >&2\n"
        "sleep 0.3\n"
        "printf 'frame=2\\nout_time=N/A\\nprogress=continue\\n'\n"
        "printf 'frame=3\\nout_time=00:00:45.000000\\ntotal_size=2048\\nprogress=end\\n'\n"
        "echo 'Conversion failed!' >&2\n"
        "exit 3\n");
    ProgressLog progress;
    FfmpegRunOptions options;
    options.onProgress = progress.callback();
    const FfmpegRunResult result = engine.runFfmpegArgs({QStringLiteral("out.mkv")}, options);
    // Finished says only that the process ended by itself. That the conversion failed shows in the
    // exit code, which is handed on unchanged.
    EXPECT_EQ(result.outcome, FfmpegRunOutcome::finished);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(result.errorOutputTail.contains("Conversion failed!"));
    const auto reports = progress.reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].fraction, 0.0);
    EXPECT_EQ(reports[1].fraction, 0.0) << "an unknown position is zero";
    EXPECT_DOUBLE_EQ(reports[2].fraction, 0.75);
    EXPECT_EQ(reports[2].sizeBytes, 2048);
}

TEST_F(FfmpegEngineTest, NothingStartsWithoutFfmpegOrWithoutRoomForTheOutput) {
    FfmpegEngine::Options noFfmpeg;
    // With neither a configured path nor a folder to search, there is no ffmpeg to find.
    noFfmpeg.locator = FfmpegLocator(std::nullopt, QString());
    EXPECT_EQ(FfmpegEngine(noFfmpeg).runFfmpegArgs({QStringLiteral("out.mkv")}, {}).outcome,
              FfmpegRunOutcome::ffmpegMissing);

    const QString input = test::writeFile(dir.path(), QStringLiteral("in.mkv"), "0123456789");
    // The folders in this path do not exist, and the run below has to succeed all the same.
    const QString output = dir.filePath(QStringLiteral("new/folder/out.mkv"));
    FfmpegEngine engine = scriptEngine("exit 0\n");
    FfmpegRunOptions options;
    options.inputPath = input;
    options.outputPath = output;
    // The reserve alone is not enough: the input's size must fit on top of it.
    freeBytes = 2'147'483'648;
    test::LogCapture log;
    EXPECT_EQ(engine.runFfmpegArgs({output}, options).outcome, FfmpegRunOutcome::notEnoughSpace);
    // The refusal has to come before the process starts, not after ffmpeg has begun to write.
    EXPECT_FALSE(scriptStarted());
    EXPECT_TRUE(log.contains(
        QStringLiteral("FfmpegEngine: refusing to write %1 — the volume cannot hold another 10 bytes").arg(output)));

    // The reserve plus the input's 10 bytes, 2147483658 in all, is just enough: an exact fit is
    // accepted.
    freeBytes = 2'147'483'648 + 10;
    EXPECT_TRUE(engine.runFfmpegArgs({output}, options).succeeded());
    EXPECT_TRUE(scriptStarted());
    // With no free bytes at all, only the input's unknown size can let this check pass.
    freeBytes = 0;
    EXPECT_TRUE(engine.ensureFreeSpace(dir.filePath(QStringLiteral("missing.mkv")), output))
        << "an input without a size needs no room";
    freeBytes = std::nullopt;
    EXPECT_TRUE(engine.ensureFreeSpace(input, output)) << "an unknown free space lets the run go";
}

TEST(FfmpegProgressArguments, TheReportIsAskedForBeforeTheFirstInputUnlessAlreadyThere) {
    // The three added arguments go directly before the first "-i", behind the options that were
    // already there. "pipe:1" sends the report to the standard output, where the scripts above
    // print their blocks too.
    EXPECT_EQ(withProgressReport({QStringLiteral("-hide_banner"), QStringLiteral("-y"), QStringLiteral("-i"),
                                  QStringLiteral("a.mkv"), QStringLiteral("b.mkv")}),
              (QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-y"), QStringLiteral("-progress"),
                           QStringLiteral("pipe:1"), QStringLiteral("-nostats"), QStringLiteral("-i"),
                           QStringLiteral("a.mkv"), QStringLiteral("b.mkv")}));
    const QStringList asked{QStringLiteral("-progress"), QStringLiteral("pipe:1"), QStringLiteral("-i"),
                            QStringLiteral("a.mkv"), QStringLiteral("b.mkv")};
    // A list that already asks for progress comes back unchanged, without even "-nostats" being
    // added, so the option never appears twice.
    EXPECT_EQ(withProgressReport(asked), asked);
}

}  // namespace
