// A conversion through the transcode queue against the bare ffmpeg command
// it runs, on the same generated clip, in pairs: a new version beside the
// clip, and a replace of a fresh copy of it. The queue's share: the add (its
// probe and stored row), the run's stream probes, the work file, the
// progress reports and row writes, the checks of the result (its probe, the
// tracks read back for a replace) and the journalled move into place (for a
// replace with the original's move into "_originals").
#include "app/core/guarded_continuation.h"
#include "app/core/process_runner.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/media/transcode/queue/ffmpeg_engine.h"
#include "app/media/transcode/queue/transcode_queue_service.h"
#include "app/media/transcode/queue/transcode_run_inputs.h"
#include "app/media/transcode/transcode_args.h"
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace vlx::transcode_queue_bench {
namespace {

using namespace std::chrono_literals;

const QString kFfmpeg = QStringLiteral("/usr/bin/ffmpeg");

// A clip of the given length at 1280x720 with sound, and an H.264 profile, made once per length.
struct ConversionRig {
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    QString clip;
    TranscodeProfile profile;
    GpuCapabilityReport report = GpuCapabilityReport::empty();

    explicit ConversionRig(int seconds) {
        database = bench::openBenchDatabase(dir.filePath(QStringLiteral("appdata")), 'q');
        clip = dir.filePath(QStringLiteral("Films/Clip.mkv"));
        QDir().mkpath(dir.filePath(QStringLiteral("Films")));
        ProcessRequest make(
            kFfmpeg,
            {QStringLiteral("-hide_banner"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("testsrc2=duration=%1:size=1280x720:rate=25").arg(seconds),
             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("sine=duration=%1").arg(seconds), QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
             QStringLiteral("-q:v"), QStringLiteral("3"), QStringLiteral("-c:a"), QStringLiteral("aac"), clip},
            1800s);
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

ConversionRig& rig(int seconds) {
    static std::map<int, std::unique_ptr<ConversionRig>> made;
    auto& slot = made[seconds];
    if (!slot) slot = std::make_unique<ConversionRig>(seconds);
    return *slot;
}

// The processor seconds of this process and of the children it has waited
// for (ffmpeg, ffprobe): on a busy machine the wall times of two identical
// ffmpeg runs differ by a tenth, their processor times by far less.
double processorSeconds() {
    const auto seconds = [](int who) {
        rusage usage{};
        getrusage(who, &usage);
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    return seconds(RUSAGE_SELF) + seconds(RUSAGE_CHILDREN);
}

struct Measured {
    double wallMs = 0.0;
    double cpuSeconds = 0.0;
};

double millisecondsSince(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// The arguments the queue's run gives ffmpeg, as one would type them, run
// once; none when ffmpeg failed. The output stays for the caller.
std::optional<Measured> bareConversion(const QStringList& arguments) {
    const double cpuBefore = processorSeconds();
    const auto started = std::chrono::steady_clock::now();
    const ProcessResult ran = ProcessRunner().run(ProcessRequest(kFfmpeg, arguments, 1800s));
    const double took = millisecondsSince(started);
    const double cpu = processorSeconds() - cpuBefore;
    if (!ran.succeeded()) return std::nullopt;
    return Measured{took, cpu};
}

// The two probes a queued conversion cannot do without, run alone as the
// queue runs them: the add's of the input (its tracks decide ffmpeg's
// arguments) and the check's of the converted file. The floor of any queue
// that starts ffprobe for them.
std::optional<Measured> queueProbesAlone(const QString& input, const QString& output) {
    const double cpuBefore = processorSeconds();
    const auto started = std::chrono::steady_clock::now();
    const bool readInput = probeSourceJson(FfmpegLocator(), input, 15s).has_value();
    const bool readOutput = probeConvertedOutput(FfmpegLocator(), output).tracks.has_value();
    const double took = millisecondsSince(started);
    const double cpu = processorSeconds() - cpuBefore;
    if (!readInput || !readOutput) return std::nullopt;
    return Measured{took, cpu};
}

// One conversion through the queue, from the add to the published end; none
// when it did not complete.
std::optional<Measured> queuedConversion(TranscodeQueueService& queue, const TranscodeEnqueueRequest& request) {
    // The event loop sleeps until the queue publishes the job's end.
    QEventLoop loop;
    std::optional<int> number;
    std::optional<TranscodeJob> ended;
    QObject::connect(&queue, &TranscodeQueueService::jobsChanged, &loop, [&](const std::vector<TranscodeJob>& jobs) {
        for (const TranscodeJob& job : jobs) {
            if (number && job.jobNumber == *number && !isActiveTranscodeStatus(job.status)) ended = job;
        }
        if (ended) loop.quit();
    });
    const double cpuBefore = processorSeconds();
    const auto started = std::chrono::steady_clock::now();
    continueOnThreadOf(&loop, queue.enqueue(request), [&](const Result<TranscodeJob, EnqueueError>& job) {
        if (job) number = job->jobNumber;
        if (!job) loop.quit();
    });
    loop.exec();
    const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    const double cpu = processorSeconds() - cpuBefore;
    if (!ended) return std::nullopt;
    QFile::remove(ended->outputPath);
    if (ended->status != TranscodeStatus::completed) return std::nullopt;
    return Measured{took, cpu};
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The lowest and highest of the pairs, beside the median.
void addRange(benchmark::State& state, const std::string& name, const std::vector<double>& values) {
    if (values.empty()) return;
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    state.counters[name + "_min"] = *lowest;
    state.counters[name + "_max"] = *highest;
}

// The arguments the queue's run gives ffmpeg for the rig's clip, writing `output`.
QStringList queueArgumentsFor(const ConversionRig& r, const QString& output) {
    const std::optional<nlohmann::ordered_json> json = probeSourceJson(FfmpegLocator(), r.clip, 30s);
    const std::optional<StreamSummary> probe = json ? trackProbeOfJson(*json, r.clip) : std::nullopt;
    return buildTranscodeArgs(r.profile, r.clip, output, r.report,
                              probe ? std::optional<TrackInventory>(probe->inventory) : std::nullopt, std::nullopt);
}

// The two one right after the other, bare first in every other pair, so a
// drift of the machine's speed falls on both; the counters are the medians
// of each and of the pairs' ratios, of wall time and of processor time.
// After the bare run the queue's two probes run alone on its input and
// output: `floor_ratio` is the bare run with them, against the bare run, the
// least any queue that starts ffprobe for them can reach. The second
// argument: 0 a new version, 1 a replace (of a copy of the clip made for
// each pair, outside the timing).
void BM_QueuedConversionAgainstBareFfmpeg(benchmark::State& state) {
    ConversionRig& r = rig(static_cast<int>(state.range(0)));
    const bool replace = state.range(1) == 1;
    (void)bench::application();  // the queue's calls come back through its event loop
    QThreadPool threads;
    const SettingsStore settings(r.dir.filePath(QStringLiteral("settings.json")));
    TranscodeQueueService::Dependencies deps;
    deps.database = r.database.get();
    deps.threads = &threads;
    deps.settings = &settings;
    deps.capabilities = [&r] { return r.report; };
    TranscodeQueueService queue(std::move(deps));
    const QDir films(QFileInfo(r.clip).path());
    TranscodeEnqueueRequest request;
    request.inputPath = replace ? films.filePath(QStringLiteral("Replaced.mkv")) : r.clip;
    request.profile = r.profile;
    request.outputMode = replace ? TranscodeOutputMode::replaceOriginal : TranscodeOutputMode::spawnVersion;
    if (!replace) request.versionTag = QStringLiteral("queued");

    const QString bareOutput = films.filePath(QStringLiteral("Clip [bare].mkv"));
    const QStringList arguments = queueArgumentsFor(r, bareOutput);
    std::vector<double> bare;
    std::vector<double> queued;
    std::vector<double> ratios;
    std::vector<double> cpuRatios;
    std::vector<double> probes;
    std::vector<double> floorRatios;
    int pair = 0;
    for (auto _ : state) {
        if (replace && !QFile::copy(r.clip, request.inputPath)) {
            state.SkipWithError("the clip could not be copied");
            break;
        }
        // Whichever runs second meets a warmer page cache and a drifted
        // machine, so the order turns at every pair.
        const bool bareFirst = pair++ % 2 == 0;
        std::optional<Measured> plain;
        std::optional<Measured> through;
        std::optional<Measured> probed;
        const auto runBare = [&] {
            plain = bareConversion(arguments);
            if (plain) probed = queueProbesAlone(r.clip, bareOutput);
            QFile::remove(bareOutput);
        };
        if (bareFirst) runBare();
        through = queuedConversion(queue, request);
        if (!bareFirst) runBare();
        if (replace) QFile::remove(films.filePath(QStringLiteral("_originals/Replaced.mkv")));
        if (!plain || !through || !probed) {
            state.SkipWithError("a conversion or a probe did not complete");
            break;
        }
        bare.push_back(plain->wallMs);
        queued.push_back(through->wallMs);
        ratios.push_back(through->wallMs / plain->wallMs);
        cpuRatios.push_back(through->cpuSeconds / plain->cpuSeconds);
        probes.push_back(probed->wallMs);
        floorRatios.push_back((plain->wallMs + probed->wallMs) / plain->wallMs);
    }
    state.counters["bare_ms"] = median(bare);
    state.counters["queued_ms"] = median(queued);
    state.counters["ratio"] = median(ratios);
    addRange(state, "ratio", ratios);
    state.counters["cpu_ratio"] = median(cpuRatios);
    state.counters["probes_ms"] = median(probes);
    state.counters["floor_ratio"] = median(floorRatios);
}

// A 30 s clip (about 4.5 s to encode on two processors), a 180 s one (about
// 25 s) and a 600 s one (about 90 s); the replace on the short clip, where
// the checks weigh most.
BENCHMARK(BM_QueuedConversionAgainstBareFfmpeg)
    ->Args({30, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseRealTime();
BENCHMARK(BM_QueuedConversionAgainstBareFfmpeg)
    ->Args({30, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseRealTime();
BENCHMARK(BM_QueuedConversionAgainstBareFfmpeg)
    ->Args({180, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_QueuedConversionAgainstBareFfmpeg)
    ->Args({600, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->UseRealTime();

// The engine's run of the same arguments (with its "-progress pipe:1
// -nostats" and the reading of every report) against the bare command, in
// pairs as above: what reading the progress costs ffmpeg.
void BM_FfmpegProgressReadingAgainstBare(benchmark::State& state) {
    ConversionRig& r = rig(static_cast<int>(state.range(0)));
    const QString output = QDir(QFileInfo(r.clip).path()).filePath(QStringLiteral("Clip [progress].mkv"));
    const QStringList arguments = queueArgumentsFor(r, output);
    const FfmpegEngine engine;
    std::vector<double> bare;
    std::vector<double> read;
    std::vector<double> ratios;
    std::vector<double> cpuRatios;
    int reports = 0;
    int pair = 0;
    for (auto _ : state) {
        const bool bareFirst = pair++ % 2 == 0;
        std::optional<Measured> plain;
        std::optional<Measured> withProgress;
        const auto runEngine = [&] {
            FfmpegRunOptions options;
            options.onProgress = [&reports](const FfmpegProgress&) { ++reports; };
            const double cpuBefore = processorSeconds();
            const auto started = std::chrono::steady_clock::now();
            const FfmpegRunResult ran = engine.runFfmpegArgs(arguments, options);
            const double took = millisecondsSince(started);
            if (ran.succeeded()) withProgress = Measured{took, processorSeconds() - cpuBefore};
        };
        if (bareFirst) plain = bareConversion(arguments);
        QFile::remove(output);
        runEngine();
        QFile::remove(output);
        if (!bareFirst) plain = bareConversion(arguments);
        QFile::remove(output);
        if (!plain || !withProgress) {
            state.SkipWithError("a conversion did not complete");
            break;
        }
        bare.push_back(plain->wallMs);
        read.push_back(withProgress->wallMs);
        ratios.push_back(withProgress->wallMs / plain->wallMs);
        cpuRatios.push_back(withProgress->cpuSeconds / plain->cpuSeconds);
    }
    state.counters["bare_ms"] = median(bare);
    state.counters["progress_ms"] = median(read);
    state.counters["ratio"] = median(ratios);
    addRange(state, "ratio", ratios);
    state.counters["cpu_ratio"] = median(cpuRatios);
    state.counters["reports"] = pair > 0 ? static_cast<double>(reports) / pair : 0.0;
}

BENCHMARK(BM_FfmpegProgressReadingAgainstBare)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

}  // namespace
}  // namespace vlx::transcode_queue_bench
