// A conversion through the transcode queue against the bare ffmpeg command
// it runs, on the same generated clip. The queue's share: the add (its
// probe and stored row), the run's stream probes, the work file, the
// progress reports and row writes, the checks of the result (structure
// probe, tracks read back) and the journalled move into place.
#include "app/core/process_runner.h"
#include "app/db/library_database.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/media/transcode/queue/transcode_queue_service.h"
#include "app/media/transcode/queue/transcode_run_inputs.h"
#include "app/media/transcode/transcode_args.h"
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <chrono>
#include <memory>

namespace vlx::transcode_queue_bench {
namespace {

using namespace std::chrono_literals;

const QString kFfmpeg = QStringLiteral("/usr/bin/ffmpeg");

// A 30 s clip at 1280x720 with sound, and an H.264 profile, made once.
struct ConversionRig {
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    QString clip;
    TranscodeProfile profile;
    GpuCapabilityReport report = GpuCapabilityReport::empty();

    ConversionRig() {
        database = bench::openBenchDatabase(dir.filePath(QStringLiteral("appdata")), 'q');
        clip = dir.filePath(QStringLiteral("Films/Clip.mkv"));
        QDir().mkpath(dir.filePath(QStringLiteral("Films")));
        ProcessRequest make(kFfmpeg,
                            {QStringLiteral("-hide_banner"), QStringLiteral("-y"), QStringLiteral("-f"),
                             QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("testsrc2=duration=30:size=1280x720:rate=25"), QStringLiteral("-f"),
                             QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=30"),
                             QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"),
                             QStringLiteral("3"), QStringLiteral("-c:a"), QStringLiteral("aac"), clip},
                            120s);
        (void)ProcessRunner().run(make);  // a missing clip shows as an error of the runs
        TranscodeProfileRow row;
        row.name = QStringLiteral("Bench H264");
        row.targetVideoCodec = QStringLiteral("h264");
        row.videoCodecKey = QStringLiteral("libx264");
        row.presetKey = QStringLiteral("veryfast");
        row.qualityValue = 26;
        row.useGpuAcceleration = false;
        row.outputContainer = QStringLiteral("mkv");
        (void)saveTranscodeProfile(*database, row);
        profile = profileFromRow(row);
        report.softwareEncoders = {QStringLiteral("libx264"), QStringLiteral("aac")};
    }
};

ConversionRig& rig() {
    static ConversionRig made;
    return made;
}

// The arguments the queue's run gives ffmpeg, as one would type them.
void BM_BareFfmpegConversion(benchmark::State& state) {
    ConversionRig& r = rig();
    const QString output = QDir(QFileInfo(r.clip).path()).filePath(QStringLiteral("Clip [bare].mkv"));
    const std::optional<TrackProbe> probe = readTrackProbe(FfmpegLocator(), r.clip);
    const QStringList arguments =
        buildTranscodeArgs(r.profile, r.clip, output, r.report,
                           probe ? std::optional<TrackInventory>(probe->inventory) : std::nullopt, std::nullopt);
    for (auto _ : state) {
        const ProcessResult ran = ProcessRunner().run(ProcessRequest(kFfmpeg, arguments, 600s));
        if (!ran.succeeded()) state.SkipWithError("ffmpeg failed");
        state.PauseTiming();
        QFile::remove(output);
        state.ResumeTiming();
    }
}

void BM_QueuedConversion(benchmark::State& state) {
    ConversionRig& r = rig();
    QCoreApplication& app = bench::application();
    QThreadPool threads;
    TranscodeQueueService::Dependencies deps;
    deps.database = r.database.get();
    deps.threads = &threads;
    deps.capabilities = [&r] { return r.report; };
    deps.hdrFormatOf = [](const QString&) { return std::optional<QString>(QStringLiteral("none")); };
    TranscodeQueueService queue(std::move(deps));
    TranscodeEnqueueRequest request;
    request.inputPath = r.clip;
    request.profile = r.profile;
    request.outputMode = TranscodeOutputMode::spawnVersion;
    request.versionTag = QStringLiteral("queued");
    for (auto _ : state) {
        auto added = queue.enqueue(request);
        while (!added.isFinished()) app.processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!added.result()) {
            state.SkipWithError("not queued");
            break;
        }
        const int number = added.result()->jobNumber;
        std::optional<TranscodeJob> ended;
        while (!ended) {
            app.processEvents(QEventLoop::WaitForMoreEvents, 50);
            for (const TranscodeJob& job : queue.snapshot()) {
                if (job.jobNumber == number && !isActiveTranscodeStatus(job.status)) ended = job;
            }
        }
        if (ended->status != TranscodeStatus::completed) state.SkipWithError("the conversion did not complete");
        state.PauseTiming();
        QFile::remove(ended->outputPath);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_BareFfmpegConversion)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_QueuedConversion)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace vlx::transcode_queue_bench
