// How well and how fast a subtitle is synced to its video's audio. Generated
// media: espeak-ng sentences over a tone or a noise bed, ten minutes each;
// subtitles cut from the same lines with their true times, then moved by
// constant offsets up to ±60 s, stretched by a frame-rate change between
// 23.976 and 25 fps, or cut for a version with 30 s more in the middle. Each
// case runs the real sync (onsets from ffmpeg, kept beside the video after
// the first run), and, only when the result says it needs a sync, retimes the
// subtitle text as the apply step would write it (its offset, or its timing
// correction: speed factor, parts), reads the cue starts back and counts the
// cues that end within 100 ms and 500 ms of the truth, and every applied
// result that left the cues further from the truth than they were; a sync
// that fails is counted in its group. Speed: a run with no kept onsets, in
// seconds per media minute, beside a plain ffmpeg decode of the same audio
// (the floor).
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/process_runner.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/subtitles/files/subtitle_cues.h"
#include "app/subtitles/sync/apply/subtitle_offset_apply.h"
#include "app/subtitles/sync/batch/subtitle_sync_batch.h"
#include "app/subtitles/sync/subtitle_audio_sync.h"
#include "app/subtitles/sync/subtitle_speech_cache.h"
#include "tests/subtitles/spoken_media.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

namespace vlx::subtitle_sync_bench {
namespace {

constexpr double kMediaSeconds = 600;

struct Scenario {
    QString group;
    QString name;
    std::function<double(double)> timing;  // true time → what the subtitle says
};

std::vector<Scenario> scenarios() {
    std::vector<Scenario> list;
    // The offsets beyond ±30 s are a group of their own.
    for (double offset : {-60.0, -45.0, -25.0, -7.5, -2.0, -0.8, 1.3, 4.0, 12.0, 29.0, 45.0, 60.0}) {
        const QString group = std::abs(offset) <= 30.0 ? QStringLiteral("constant offset within ±30 s")
                                                       : QStringLiteral("constant offset of ±45 and ±60 s");
        list.push_back({group, QStringLiteral("%1 s").arg(offset), [offset](double t) { return t + offset; }});
    }
    list.push_back({QStringLiteral("in sync"), QStringLiteral("0 s"), [](double t) { return t; }});
    list.push_back({QStringLiteral("frame-rate drift"), QStringLiteral("25→23.976"),
                    [](double t) { return t * 25.0 / 23.976; }});
    list.push_back({QStringLiteral("frame-rate drift"), QStringLiteral("23.976→25"),
                    [](double t) { return t * 23.976 / 25.0; }});
    list.push_back({QStringLiteral("30 s cut"), QStringLiteral("late after the cut"),
                    [](double t) { return t < kMediaSeconds / 2 ? t : t + 30.0; }});
    list.push_back({QStringLiteral("30 s cut"), QStringLiteral("cut + 3 s offset"),
                    [](double t) { return (t < kMediaSeconds / 2 ? t : t + 30.0) + 3.0; }});
    return list;
}

struct Tally {
    int cues = 0;
    int within100 = 0;
    int within500 = 0;
    int inputWithin100 = 0;
    int runs = 0;
    int failed = 0;  // the sync returned an error; such runs count nowhere else
    int applied = 0;
    int appliedWorse = 0;
    int segmentWithin100 = 0;  // had the drift segments' local offsets been applied
};

// The seconds a plain decode of the audio took; none when it failed.
std::optional<double> plainDecodeSeconds(const QString& ffmpeg, const QString& media) {
    QElapsedTimer timer;
    timer.start();
    ProcessRequest request(ffmpeg,
                           {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                            QStringLiteral("-threads"), QStringLiteral("0"), QStringLiteral("-i"), media,
                            QStringLiteral("-vn"), QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-f"),
                            QStringLiteral("null"), QStringLiteral("-")},
                           std::chrono::seconds(120));
    const ProcessResult result = ProcessRunner().run(request);
    if (result.status != ProcessStatus::Finished || result.exitCode != 0) return std::nullopt;
    return timer.elapsed() / 1000.0;
}

void BM_SubtitleSyncAccuracyAndSpeed(benchmark::State& state) {
    QTemporaryDir folder;
    const FfmpegLocator tools(std::nullopt, FfmpegLocator::defaultSystemFolder());
    const std::optional<QString> ffmpeg = tools.ffmpegPath();
    if (!ffmpeg) {
        state.SkipWithError("no ffmpeg");
        return;
    }
    std::map<QString, Tally> tallies;
    double syncSeconds = 0;
    double floorSeconds = 0;
    double minutes = 0;
    for (auto _ : state) {
        int index = 0;
        for (const test::SpeechBed bed : {test::SpeechBed::tone, test::SpeechBed::noise, test::SpeechBed::tone,
                                          test::SpeechBed::noise}) {
            const auto media = test::makeSpokenMedia(folder.path(), QStringLiteral("media%1").arg(index), kMediaSeconds,
                                                     bed, 100 + index, 2.5 + index);
            ++index;
            if (!media) {
                state.SkipWithError("espeak-ng or ffmpeg failed");
                return;
            }
            minutes += kMediaSeconds / 60.0;
            const std::optional<double> decoded = plainDecodeSeconds(*ffmpeg, media->path);
            if (!decoded) {
                state.SkipWithError("the plain ffmpeg decode failed");
                return;
            }
            floorSeconds += *decoded;
            bool first = true;
            for (const Scenario& scenario : scenarios()) {
                const QString subtitle = QDir(folder.path()).filePath(QStringLiteral("sub.srt"));
                const QString given = test::srtOfLines(media->lines, scenario.timing);
                QFile file(subtitle);
                file.open(QIODevice::WriteOnly | QIODevice::Truncate);
                file.write(given.toUtf8());
                file.close();
                QElapsedTimer timer;
                timer.start();
                const auto result = syncSubtitleToAudio(subtitle, media->path, {}, tools);
                if (first) syncSeconds += timer.elapsed() / 1000.0;  // the run that decoded the audio
                first = false;
                Tally& tally = tallies[scenario.group];
                if (!result) {
                    ++tally.failed;
                    continue;
                }
                // What an apply of the result would write, read back.
                const bool changes = result->needsSync();
                const QString written =
                    changes ? subtitleTextAfterOffset(given, QStringLiteral("srt"), offsetRequestFromSyncResult(*result)).text
                            : given;
                const std::vector<double> placed = cueStartTimes(written, QStringLiteral("srt"));
                ++tally.runs;
                tally.applied += changes ? 1 : 0;
                double before = 0;
                double after = 0;
                std::size_t cue = 0;
                for (const test::SpokenLine& line : media->lines) {
                    const double said = scenario.timing(line.start);
                    if (said < 0 || cue >= placed.size()) continue;
                    const double now = placed[cue++];
                    const double error = std::abs(now - line.start);
                    ++tally.cues;
                    tally.within100 += error <= 0.1 ? 1 : 0;
                    tally.within500 += error <= 0.5 ? 1 : 0;
                    tally.inputWithin100 += std::abs(said - line.start) <= 0.1 ? 1 : 0;
                    before += std::abs(said - line.start);
                    after += error;
                    double local = now - said;
                    for (const DriftSegment& s : result->driftSegments) {
                        if (said >= s.startSec && said < s.endSec && s.needsCorrection()) local = s.localOffsetSec;
                    }
                    tally.segmentWithin100 += std::abs(said + local - line.start) <= 0.1 ? 1 : 0;
                }
                if (changes && after > before) ++tally.appliedWorse;
            }
            // Four media of ten minutes would fill the temporary folder.
            (void)removeFile(SubtitleSpeechCache::cachePathFor(media->path));
            (void)removeFile(media->path);
        }
    }
    std::fprintf(stderr, "| case | runs | failed | applied | applied and worse | cues within 100 ms | within 500 ms | "
                         "input within 100 ms | within 100 ms with drift segments |\n"
                         "|---|---|---|---|---|---|---|---|---|\n");
    int allCues = 0;
    int all100 = 0;
    int all500 = 0;
    int worse = 0;
    int failed = 0;
    for (const auto& [group, t] : tallies) {
        const double cues = std::max(1, t.cues);
        std::fprintf(stderr, "| %s | %d | %d | %d | %d | %.1f %% | %.1f %% | %.1f %% | %.1f %% |\n", qPrintable(group),
                     t.runs, t.failed, t.applied, t.appliedWorse, 100.0 * t.within100 / cues,
                     100.0 * t.within500 / cues, 100.0 * t.inputWithin100 / cues, 100.0 * t.segmentWithin100 / cues);
        failed += t.failed;
        allCues += t.cues;
        all100 += t.within100;
        all500 += t.within500;
        worse += t.appliedWorse;
    }
    std::fprintf(stderr, "sync %.3f s per media minute (no kept onsets); plain decode %.3f s per media minute\n",
                 syncSeconds / minutes, floorSeconds / minutes);
    state.counters["within_100ms_pct"] = 100.0 * all100 / std::max(1, allCues);
    state.counters["within_500ms_pct"] = 100.0 * all500 / std::max(1, allCues);
    state.counters["applied_worse"] = worse;
    state.counters["failed_syncs"] = failed;
    state.counters["sync_s_per_media_min"] = syncSeconds / minutes;
    state.counters["decode_floor_s_per_media_min"] = floorSeconds / minutes;
}

BENCHMARK(BM_SubtitleSyncAccuracyAndSpeed)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace vlx::subtitle_sync_bench
