// How short probes behave when several run at once: `runProbe` (ffprobe's
// full stream report of a 2 s clip) with 1, 2 or 4 probes in flight, each
// started as the one before it ends, while the calling thread runs an event
// loop with a 1 ms timer, as the UI thread does while probes run. Reports the
// probes per second, the median and 95th-percentile time of one probe from
// its start to its result arriving on the event loop, and the worst delay of
// the timer (how long the event loop was kept from its work). The run with 0
// probes is the floor: the same timer for one second with nothing else to do.
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/catalog/scan/probe_runner.h"
#include "app/core/guarded_continuation.h"
#include "app/core/process_runner.h"
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <vector>

namespace vlx::probe_bench {
namespace {

constexpr int kProbesPerRound = 24;

// The clip every probe reads, made once by ffmpeg; empty when it could not be made.
struct Clip {
    QTemporaryDir dir;
    QString path;
    std::optional<QString> ffprobe;

    Clip() {
        bench::application();  // the tools are looked for beside the executable
        const FfmpegLocator tools;
        ffprobe = tools.ffprobePath();
        const std::optional<QString> ffmpeg = tools.ffmpegPath();
        if (!ffmpeg || !ffprobe) return;
        const QString made = dir.filePath(QStringLiteral("clip.mkv"));
        const ProcessRunner runner;
        const auto result = runProbeNow(
            runner, *ffmpeg, {QStringLiteral("-nostdin"),    QStringLiteral("-hide_banner"),
                              QStringLiteral("-v"),          QStringLiteral("error"),
                              QStringLiteral("-f"),          QStringLiteral("lavfi"),
                              QStringLiteral("-i"),          QStringLiteral("testsrc2=size=640x360:rate=25:duration=2"),
                              QStringLiteral("-f"),          QStringLiteral("lavfi"),
                              QStringLiteral("-i"),          QStringLiteral("sine=duration=2"),
                              QStringLiteral("-c:v"),        QStringLiteral("libx264"),
                              QStringLiteral("-preset"),     QStringLiteral("ultrafast"),
                              QStringLiteral("-c:a"),        QStringLiteral("aac"),
                              QStringLiteral("-shortest"),   QStringLiteral("-y"),
                              QStringLiteral("file:") + made},
            std::chrono::seconds(60));
        if (result && result->exitCode == 0) path = made;
    }
};

Clip& clip() {
    static Clip made;
    return made;
}

QStringList probeArguments(const QString& file) {
    QStringList arguments = localInputsOnly();
    arguments << QStringLiteral("-hide_banner") << QStringLiteral("-v") << QStringLiteral("error")
              << QStringLiteral("-show_format") << QStringLiteral("-show_streams") << QStringLiteral("-of")
              << QStringLiteral("json") << QStringLiteral("file:") + file;
    return arguments;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// One round: kProbesPerRound probes, `inFlight` at a time, their results
// taken on this thread's event loop while a 1 ms timer ticks.
struct Round {
    std::vector<double> probeMs;
    double worstTimerDelayMs = 0;
    double seconds = 0;
    int failures = 0;
};

Round runRound(const QString& ffprobe, const QString& file, int inFlight) {
    bench::application();
    Round round;
    QObject context;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();

    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    qint64 lastTickNs = clock.nsecsElapsed();
    QObject::connect(&ticker, &QTimer::timeout, &context, [&] {
        const qint64 now = clock.nsecsElapsed();
        round.worstTimerDelayMs = std::max(round.worstTimerDelayMs, (now - lastTickNs) / 1e6 - 1.0);
        lastTickNs = now;
    });

    int started = 0;
    int finished = 0;
    std::function<void()> startNext = [&] {
        if (started == kProbesPerRound) return;
        ++started;
        const qint64 startNs = clock.nsecsElapsed();
        continueOnThreadOf(&context, runProbe(ffprobe, probeArguments(file)),
                           [&, startNs](const Result<ProbeResult>& result) {
                               round.probeMs.push_back((clock.nsecsElapsed() - startNs) / 1e6);
                               if (!result || result->exitCode != 0) ++round.failures;
                               if (++finished == kProbesPerRound) {
                                   loop.quit();
                                   return;
                               }
                               startNext();
                           });
    };
    ticker.start();
    const qint64 beganNs = clock.nsecsElapsed();
    if (inFlight == 0) QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    for (int n = 0; n < inFlight; ++n) startNext();
    loop.exec();
    ticker.stop();
    round.seconds = (clock.nsecsElapsed() - beganNs) / 1e9;
    return round;
}

void BM_RunProbeConcurrently(benchmark::State& state) {
    Clip& source = clip();
    if (source.path.isEmpty()) {
        state.SkipWithError("ffmpeg and ffprobe are needed to make and probe the clip");
        return;
    }
    const int inFlight = static_cast<int>(state.range(0));
    std::vector<double> probeMs;
    double worstDelayMs = 0;
    double seconds = 0;
    int failures = 0;
    for (auto _ : state) {
        const Round round = runRound(*source.ffprobe, source.path, inFlight);
        probeMs.insert(probeMs.end(), round.probeMs.begin(), round.probeMs.end());
        worstDelayMs = std::max(worstDelayMs, round.worstTimerDelayMs);
        seconds += round.seconds;
        failures += round.failures;
    }
    if (failures > 0) state.SkipWithError("a probe failed");
    if (inFlight == 0) {
        state.counters["worst_loop_delay_ms"] = worstDelayMs;
        return;
    }
    state.counters["probes_per_s"] = static_cast<double>(probeMs.size()) / seconds;
    state.counters["p50_ms"] = percentile(probeMs, 0.50);
    state.counters["p95_ms"] = percentile(probeMs, 0.95);
    state.counters["worst_loop_delay_ms"] = worstDelayMs;
}

BENCHMARK(BM_RunProbeConcurrently)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

}  // namespace vlx::probe_bench
