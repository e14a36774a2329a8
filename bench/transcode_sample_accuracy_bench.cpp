// How close a sample-measured estimate comes to the real conversion: five
// generated films of different content (moving test pattern, fractal zoom,
// cellular automaton, grain, scrolling pattern), each probed, measured with
// short test encodes of the recommended built-in profile, estimated from that
// measurement, then converted whole with the same arguments. Reports the
// actual size over the estimate per film, the worst deviation, and how many
// films landed inside the estimate's own low–high range (0.85–1.25 of the
// measured video rate).
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/catalog/scan/media_probe.h"
#include "app/core/process_runner.h"
#include "app/media/transcode/size_model.h"
#include "app/media/transcode/transcode_args.h"
#include "app/media/transcode/transcode_sample_service.h"
#include "bench/bench_support.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace vlx::transcode_sample_accuracy_bench {
namespace {

// Bounds the picture and the tone of every film alike. At the 3000k and 128k asked for in
// makeFilm, 72 s comes to about 28 MB per film (3128 kbit/s × 72 / 8).
constexpr int kFilmSeconds = 72;

// Filter graphs for ffmpeg's lavfi input, none with a length of its own. The position here numbers
// the film, its output and its counter, so the grain is film3.mkv and actual_over_estimate_3;
// reordering the list changes what those counters mean. Size and rate are the same throughout,
// which leaves the content as the difference between films.
const char* const kSources[] = {
    "testsrc2=size=640x360:rate=24",
    "mandelbrot=size=640x360:rate=24",
    "life=size=640x360:rate=24:mold=10:ratio=0.1",
    "testsrc2=size=640x360:rate=24,noise=alls=30:allf=t",
    "cellauto=size=640x360:rate=24:rule=110",
};

// Writes one H.264 and AAC film from a generated picture and a 440 Hz tone. False means the ffmpeg
// run did not succeed, and then nothing may be assumed about the file at `path`.
bool makeFilm(const ProcessRunner& runner, const QString& ffmpeg, const QString& source, const QString& path) {
    // "-t" stands before the first "-i", so it limits that input: the picture sources would
    // otherwise run on without end. "-y" lets a further pass write over the film of the same name.
    ProcessRequest request(ffmpeg,
                           {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                            QStringLiteral("-t"), QString::number(kFilmSeconds), QStringLiteral("-f"),
                            QStringLiteral("lavfi"), QStringLiteral("-i"), source, QStringLiteral("-f"),
                            QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("sine=frequency=440:duration=%1").arg(kFilmSeconds), QStringLiteral("-c:v"),
                            QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                            QStringLiteral("-b:v"), QStringLiteral("3000k"), QStringLiteral("-c:a"),
                            QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("128k"),
                            QStringLiteral("-shortest"), QStringLiteral("-y"), path},
                           std::chrono::minutes(5));
    return runner.run(request).succeeded();
}

// Built from an empty report plus three software encoders, so the profile choice, the test encodes
// and the conversion do not depend on the machine's GPU. The installed ffmpeg is not asked whether
// it has these encoders.
GpuCapabilityReport processorOnly() {
    GpuCapabilityReport report = GpuCapabilityReport::empty();
    report.softwareEncoders = {QStringLiteral("libx265"), QStringLiteral("libx264"), QStringLiteral("libsvtav1")};
    report.svtAv1 = true;
    return report;
}

// Each film goes through two estimates: the first picks the profile, the second uses the
// measurement made with that profile and is the one compared with the converted file. Any step
// that fails ends the whole benchmark with an error before the counters are set, so an average
// never covers only some of the films.
void BM_SampleEstimateVersusRealEncode(benchmark::State& state) {
    bench::application();
    const FfmpegLocator tools;
    const std::optional<QString> ffmpeg = tools.ffmpegPath();
    const std::optional<QString> ffprobe = tools.ffprobePath();
    if (!ffmpeg || !ffprobe) {
        state.SkipWithError("ffmpeg and ffprobe are needed to make, measure and convert the films");
        return;
    }
    const ProcessRunner runner;
    FfprobeMediaProbe probe(runner, *ffprobe);
    const TranscodeSampleService sampler(runner, [ffmpeg] { return ffmpeg; });
    const GpuCapabilityReport capabilities = processorOnly();
    QTemporaryDir dir;

    std::vector<double> ratios;
    int inRange = 0;
    double sampleSeconds = 0;
    double encodeSeconds = 0;
    for (auto _ : state) {
        // The ratios and the range count start again at each pass and so describe the last one,
        // while the two time totals run over all passes and are divided by their number at the
        // end.
        ratios.clear();
        inRange = 0;
        for (int i = 0; i < static_cast<int>(std::size(kSources)); ++i) {
            const QString film = dir.filePath(QStringLiteral("film%1.mkv").arg(i));
            if (!makeFilm(runner, *ffmpeg, QString::fromLatin1(kSources[i]), film)) {
                state.SkipWithError("a film could not be generated");
                return;
            }
            const Result<MediaQualityReport> report = probe.scoreFile(film);
            // The duration is dereferenced for the sampler below, so a report without one has to
            // stop here.
            if (!report || !report->durationSeconds) {
                state.SkipWithError("a generated film could not be probed");
                return;
            }
            // Made without learned factors or samples; only its recommended profile is used.
            const TranscodeEstimate guess = estimateTranscode(film, *report, capabilities);
            const std::optional<TranscodeProfile> profile = builtInProfileById(guess.recommendedProfileId);
            if (!profile) {
                state.SkipWithError("no built-in profile was recommended");
                return;
            }
            const std::optional<TrackInventory> inventory = readTrackInventory(report->tracksJson);

            const qint64 sampleStart = QDateTime::currentMSecsSinceEpoch();
            const std::optional<SampleMeasurement> measured = sampler.measureFileSamples(
                film, *profile, capabilities, inventory, {}, hdrFormatName(report->hdr), *report->durationSeconds);
            sampleSeconds += (QDateTime::currentMSecsSinceEpoch() - sampleStart) / 1000.0;
            if (!measured) {
                state.SkipWithError("a film gave no measurement");
                return;
            }
            const qint64 size = report->sizeBytes.value_or(QFileInfo(film).size());
            TranscodeSamples samples;
            samples[samplePathKey(film)] = {size,
                                            profile->id,
                                            measured->encoder,
                                            measured->videoKbps,
                                            measured->videoKbps,
                                            resolutionTierOfReport(*report),
                                            measured->seconds,
                                            measured->clips,
                                            QDateTime::currentDateTime()};
            // The null keeps learned factors out, so the measurement is the only extra knowledge
            // given to this estimate.
            const TranscodeEstimate estimate = estimateTranscode(film, *report, capabilities, nullptr, &samples);
            // Without this check, an estimate that passed over the sample would be scored as if it
            // had been measured.
            if (!estimate.measuredTargetSizeBytes) {
                state.SkipWithError("the measurement was not used by the estimate");
                return;
            }

            const QString output = dir.filePath(QStringLiteral("out%1.%2").arg(i).arg(profile->outputContainer));
            const qint64 encodeStart = QDateTime::currentMSecsSinceEpoch();
            // Profile, capabilities, track inventory and HDR name are the ones the sampler got; a
            // difference in any of them would make the ratio compare two different conversions.
            ProcessRequest convert(*ffmpeg,
                                   QStringList{QStringLiteral("-nostdin")} +
                                       buildTranscodeArgs(*profile, film, output, capabilities, inventory,
                                                          hdrFormatName(report->hdr)),
                                   std::chrono::minutes(15));
            if (!runner.run(convert).succeeded()) {
                state.SkipWithError("the real conversion failed");
                return;
            }
            encodeSeconds += (QDateTime::currentMSecsSinceEpoch() - encodeStart) / 1000.0;
            const qint64 actual = QFileInfo(output).size();
            // Above 1 the conversion came out larger than estimated: 22 MB against an estimate of
            // 20 MB gives 1.1.
            ratios.push_back(static_cast<double>(actual) / static_cast<double>(estimate.estimatedTargetSizeBytes));
            // Both ends count as inside. A missing upper bound becomes 0, which puts any output
            // that has content out of range.
            if (actual >= estimate.estimatedTargetMinBytes.value_or(0) &&
                actual <= estimate.estimatedTargetMaxBytes.value_or(0)) {
                ++inRange;
            }
            // The output goes once its size is taken; the films stay until the temporary folder is
            // destroyed.
            QFile::remove(output);
        }
    }
    double worst = 0;
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        state.counters["actual_over_estimate_" + std::to_string(i)] = ratios[i];
        // Too small and too large weigh the same: ratios of 0.92 and 1.05 give a worst deviation
        // of 8 %.
        worst = std::max(worst, std::abs(ratios[i] - 1.0));
    }
    state.counters["worst_deviation_pct"] = worst * 100;
    state.counters["films_in_range"] = inRange;
    state.counters["films"] = static_cast<double>(ratios.size());
    state.counters["sample_s_per_film"] = sampleSeconds / static_cast<double>(state.iterations() * std::size(kSources));
    state.counters["encode_s_per_film"] = encodeSeconds / static_cast<double>(state.iterations() * std::size(kSources));
}

// One pass already makes, samples and converts all the films. Its reported time includes
// generating and probing them, so the cost of sampling against converting is read from the two
// per-film counters.
BENCHMARK(BM_SampleEstimateVersusRealEncode)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace vlx::transcode_sample_accuracy_bench
