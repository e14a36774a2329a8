/*
 * Finds the moments in a video's audio where speech seems to start, by running FFmpeg and reading
 * its error output line by line. detectSpeechOnsets first tries energyPass, which turns per-frame
 * levels into onsets through onsetsFromEnergyEnvelope. If that gives too few, silencePass is run
 * with strict and then permissive settings, taking the end of each silence as an onset. The passes
 * share one log and one progress callback, and a failed pass gives an empty list rather than an
 * error, which is what moves the fallback along.
 */
#include "app/subtitles/sync/speech_onsets.h"

#include "app/catalog/scan/stream_facts.h"
#include "app/core/media_tool_input.h"
#include "app/core/process_runner.h"
#include "app/media/silence_detection.h"
#include "app/subtitles/sync/sync_log_text.h"

#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace vlx {

namespace {

// With fewer energy onsets than this, the result is dropped in favour of the silence passes.
constexpr int kMinEnergyOnsets = 20;
// Used for a frame whose level cannot be read as a finite number.
constexpr double kSilentLevelDb = -91.0;
constexpr double kFloorBucketSeconds = 10.0;
// Together with the re-arm level below this forms a hysteresis: over a floor of -50 dB an onset
// needs -44 dB, and the next one is possible only after a fall to -47 dB. A level hovering around
// one threshold therefore does not fire repeatedly.
constexpr double kOnsetRiseDb = 6.0;
constexpr double kRearmDb = 3.0;
constexpr double kMinOnsetSpacing = 0.3;

// The speech band at 8 kHz in 0.1 s frames, and the RMS level of each frame.
// astats measures and ametadata prints only that one level: with every
// statistic of every channel FFmpeg prints some forty lines per frame, and
// writing and reading them costs twice the decode itself.
const QString kEnergyFilter = QStringLiteral(
    "highpass=f=250,lowpass=f=3400,aresample=8000,asetnsamples=n=800:p=0,"
    "astats=metadata=1:reset=1:measure_perchannel=none:measure_overall=RMS_level,"
    "ametadata=mode=print:key=lavfi.astats.Overall.RMS_level");

// Turns a match with hours, minutes and seconds into seconds: 01:02:03.50 gives 3723.5. The
// seconds pattern also accepts text such as 1.2.3, which fails the conversion and gives no value.
std::optional<double> clockSeconds(const QRegularExpressionMatch& match) {
    bool okH = false, okM = false, okS = false;
    const double h = match.captured(1).toDouble(&okH);
    const double m = match.captured(2).toDouble(&okM);
    const double s = match.captured(3).toDouble(&okS);
    if (!okH || !okM || !okS) return std::nullopt;
    return h * 3600 + m * 60 + s;
}

// Reads the "Duration:" line once, so progress can be told as a fraction.
struct DurationReader {
    std::optional<double> duration;
    void read(const QString& line) {
        // The first duration found is kept, so later lines cannot change the scale of the
        // progress.
        if (duration) return;
        duration = readFfmpegDuration(line);
    }
    void report(const SyncProgress& onProgress, double now) const {
        // Nothing is reported until a positive duration is known, which also avoids dividing by
        // zero. The clamp covers timestamps that run past the stated duration.
        if (onProgress && duration && *duration > 0) onProgress(std::clamp(now / *duration, 0.0, 1.0));
    }
};

// Maps just the first audio stream, with the question mark making that mapping optional, and sends
// the decoded sound to the null output so that no file is written.
QStringList passArguments(const QString& videoPath, const QString& filter) {
    return QStringList{QStringLiteral("-threads"), QStringLiteral("0")} + localInput(videoPath) +
           QStringList{
               QStringLiteral("-vn"), QStringLiteral("-map"), QStringLiteral("0:a:0?"), QStringLiteral("-af"), filter,
               QStringLiteral("-f"),  QStringLiteral("null"), QStringLiteral("-")};
}

// The exit code a pass reports: a pass stopped at its limit counts as exit 1.
int passExitCode(const ProcessResult& result) {
    return result.status == ProcessStatus::Finished ? result.exitCode : 1;
}

// Collects one time and level pair per frame and derives the onsets from them. A pass that timed
// out still uses the samples it gathered, while one that failed to start returns nothing.
std::vector<double> energyPass(const QString& videoPath, const QString& ffmpegPath, std::chrono::milliseconds limit,
                               QString& log, const SyncProgress& onProgress) {
    static const QRegularExpression ptsPattern(QStringLiteral(R"(pts_time:([\d.]+))"));
    static const QRegularExpression rmsPattern(
        QStringLiteral(R"(lavfi\.astats\.Overall\.RMS_level=(-?[\d.]+|-?(?:inf|nan)))"));
    ProcessRequest request(ffmpegPath,
                           passArguments(videoPath, kEnergyFilter),
                           limit);
    request.tracked = true;
    DurationReader duration;
    std::optional<double> now;
    std::vector<EnvelopeSample> samples;
    request.onStandardOutputLine = [](const QString&) {};
    request.onStandardErrorLine = [&](const QString& line) {
        duration.read(line);
        // The timestamp and the level arrive on separate lines, so the time is remembered until
        // its level follows: pts_time:12.3 and then a level of -31.5 give the sample {12.3,
        // -31.5}. A level seen before any timestamp is ignored.
        if (const auto pts = ptsPattern.match(line); pts.hasMatch()) {
            bool ok = false;
            const double t = pts.captured(1).toDouble(&ok);
            if (ok) {
                now = t;
                duration.report(onProgress, t);
            }
        }
        if (const auto rms = rmsPattern.match(line); rms.hasMatch() && now) {
            const QString text = rms.captured(1);
            bool ok = false;
            const double level = text.toDouble(&ok);
            const bool unreadable = !ok || text.contains(QLatin1String("inf")) || text.contains(QLatin1String("nan"));
            samples.push_back({*now, unreadable ? kSilentLevelDb : level});
        }
    };
    const ProcessResult result = ProcessRunner().run(request);
    if (result.status == ProcessStatus::FailedToStart) {
        appendSyncLogLine(log, QStringLiteral("[AudioSync] energy-VAD error: %1").arg(result.errorMessage));
        if (onProgress) onProgress(1.0);
        return {};
    }
    if (result.status == ProcessStatus::TimedOut) {
        appendSyncLogLine(log, QStringLiteral("[AudioSync] energy-VAD decode timed out."));
    }
    if (onProgress) onProgress(1.0);
    // onsetsFromEnergyEnvelope needs at least three samples too; testing here lets the log tell
    // missing output from audio without onsets.
    if (samples.size() < 3) {
        appendSyncLogLine(log, QStringLiteral("[AudioSync] energy-VAD: only %1 envelope samples parsed (exit %2) — "
                                              "astats/ametadata unavailable?")
                                   .arg(samples.size())
                                   .arg(passExitCode(result)));
        return {};
    }
    std::vector<double> onsets = onsetsFromEnergyEnvelope(samples);
    appendSyncLogLine(log, QStringLiteral("[AudioSync] energy-VAD: %1 envelope samples → %2 onsets (band 250-3400 Hz "
                                          "@ 8000Hz, frame 0.10s).")
                               .arg(samples.size())
                               .arg(onsets.size()));
    return onsets;
}

// Runs the silence detector at the given level and minimum length and returns the silence ends in
// seconds. Timeouts and non-zero exits are logged, but the lines received up to then are still
// used.
std::vector<double> silencePass(const QString& name, double thresholdDb, double minSilence, const QString& videoPath,
                                const QString& ffmpegPath, std::chrono::milliseconds limit, QString& log,
                                const SyncProgress& onProgress) {
    static const QRegularExpression timePattern(QStringLiteral(R"(time=\s*(\d+):(\d+):([\d.]+))"));
    const QString threshold = QString::number(thresholdDb, 'f', 1);
    const QString minimum = QString::number(minSilence, 'f', 1);
    ProcessRequest request(ffmpegPath,
                           passArguments(videoPath, QStringLiteral("highpass=f=200,lowpass=f=3000,silencedetect=n=%1dB:"
                                                                   "d=%2")
                                                        .arg(threshold, minimum)),
                           limit);
    request.tracked = true;
    DurationReader duration;
    // Only the detector's own lines are kept, so that the whole error text of
    // a long film is never held.
    QString silenceLines;
    request.onStandardOutputLine = [](const QString&) {};
    request.onStandardErrorLine = [&](const QString& line) {
        duration.read(line);
        if (onProgress) {
            // The time= status lines serve progress alone, so they are not matched when nobody
            // listens.
            if (const auto t = timePattern.match(line); t.hasMatch()) {
                if (const auto seconds = clockSeconds(t)) duration.report(onProgress, *seconds);
            }
        }
        if (line.contains(QLatin1String("silence_"))) silenceLines += line + u'\n';
    };
    const ProcessResult result = ProcessRunner().run(request);
    if (result.status == ProcessStatus::FailedToStart) {
        appendSyncLogLine(log, QStringLiteral("[AudioSync] silencedetect (%1) error: %2").arg(name, result.errorMessage));
        if (onProgress) onProgress(1.0);
        return {};
    }
    if (result.status == ProcessStatus::TimedOut) {
        appendSyncLogLine(log, QStringLiteral("[AudioSync] silencedetect (%1) timed out.").arg(name));
    }
    if (onProgress) onProgress(1.0);
    if (passExitCode(result) != 0) {
        appendSyncLogLine(log, QStringLiteral("[AudioSync] silencedetect (%1) exit %2.").arg(name).arg(passExitCode(result)));
    }
    // Speech starts where a silence ends.
    std::vector<double> onsets;
    for (const SilenceSpan& silence : parseSilenceLog(silenceLines)) onsets.push_back(silence.endMs / 1000.0);
    // Audio that ends in silence gets a silence end at the end of the stream:
    // that is where the sound stops, not where anybody starts speaking.
    constexpr double kStreamEndReach = 0.25;
    // With a duration of 100 s, a last silence end at 99.9 is dropped because it lies past 99.75.
    // When no duration was read, the list is left as it is.
    if (!onsets.empty() && duration.duration && onsets.back() >= *duration.duration - kStreamEndReach) {
        onsets.pop_back();
    }
    appendSyncLogLine(log, QStringLiteral("[AudioSync] %1 pass: %2 speech onsets (threshold %3dB / %4 s).")
                               .arg(name)
                               .arg(onsets.size())
                               .arg(threshold, minimum));
    return onsets;
}

}  // namespace

// Marks an onset where the level rises clearly above the local background. The background is
// estimated separately for each ten-second bucket, so quiet and loud scenes are each judged
// against their own floor.
std::vector<double> onsetsFromEnergyEnvelope(const std::vector<EnvelopeSample>& samples) {
    if (samples.size() < 3) return {};
    std::vector<EnvelopeSample> sorted = samples;
    // The walk below depends on ascending time; samples with equal times keep their arrival order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const EnvelopeSample& a, const EnvelopeSample& b) { return a.time < b.time; });
    const double t0 = sorted.front().time;
    // Buckets count from the first sample, not from zero: with t0 at 0.5, a sample at 12 falls in
    // bucket 1.
    const auto bucketOf = [&](double time) { return static_cast<long long>(std::floor((time - t0) / kFloorBucketSeconds)); };

    std::map<long long, std::vector<double>> buckets;
    for (const EnvelopeSample& s : sorted) buckets[bucketOf(s.time)].push_back(s.level);
    std::map<long long, double> floors;
    for (auto& [bucket, levels] : buckets) {
        std::sort(levels.begin(), levels.end());
        // The floor is the level a fifth of the way up the sorted list: 100 levels give index 20,
        // and 7 give index 1. Unlike the minimum, it is not set by a single very quiet frame.
        const auto index = std::clamp<long long>(static_cast<long long>(std::floor(levels.size() * 0.2)), 0,
                                                 static_cast<long long>(levels.size()) - 1);
        floors[bucket] = levels[static_cast<std::size_t>(index)];
    }

    std::vector<double> onsets;
    bool armed = true;
    // Minus infinity lets the first onset pass the spacing test whatever its time.
    double lastOnset = -std::numeric_limits<double>::infinity();
    for (const EnvelopeSample& s : sorted) {
        const double floor = floors[bucketOf(s.time)];
        if (!armed) {
            // The frame that re-arms the detector is not tested as an onset itself; that begins
            // with the next frame.
            armed = s.level <= floor + kRearmDb;
            continue;
        }
        if (s.level < floor + kOnsetRiseDb) continue;
        // Onsets closer than the spacing are one burst of speech; the burst
        // still has to fall back before the next one can start.
        if (s.time - lastOnset >= kMinOnsetSpacing) {
            onsets.push_back(std::round(s.time * 100.0) / 100.0);
            lastOnset = s.time;
        }
        armed = false;
    }
    return onsets;
}

// The time limit applies to each pass separately, so a file that needs all three can take up to
// three times as long. An empty list means that the last pass found nothing either.
std::vector<double> detectSpeechOnsets(const QString& videoPath, const QString& ffmpegPath,
                                       std::chrono::milliseconds timeLimit, QString& log,
                                       const SyncProgress& onProgress) {
    std::vector<double> energy = energyPass(videoPath, ffmpegPath, timeLimit, log, onProgress);
    // Exactly 20 onsets are enough. A shorter list is discarded, not merged with what the silence
    // passes find.
    if (energy.size() >= kMinEnergyOnsets) {
        appendSyncLogLine(log, QStringLiteral("[AudioSync] Using energy-VAD onsets (%1).").arg(energy.size()));
        return energy;
    }
    appendSyncLogLine(log, QStringLiteral("[AudioSync] Energy-VAD produced %1 onsets (< 20) — falling back to "
                                          "silencedetect.")
                               .arg(energy.size()));
    std::vector<double> strict = silencePass(QStringLiteral("strict"), -35.0, 0.4, videoPath, ffmpegPath, timeLimit,
                                             log, onProgress);
    if (!strict.empty()) return strict;
    appendSyncLogLine(log, QStringLiteral("[AudioSync] Strict pass found 0 onsets — retrying with permissive thresholds "
                                          "(-25 dB / 0.2 s)."));
    // At -25 dB louder sound still counts as silence, and 0.2 s of it is enough, so pauses over
    // background noise that the strict pass missed can now yield onsets.
    return silencePass(QStringLiteral("permissive"), -25.0, 0.2, videoPath, ffmpegPath, timeLimit, log, onProgress);
}

QFuture<MeasuredOnsets> detectSpeechOnsetsInWorker(const QString& videoPath, const QString& ffmpegPath,
                                                   std::chrono::milliseconds timeLimit) {
    // The arguments are captured by value because the task may run after the caller has returned.
    // The log travels back inside the result, so the two threads share no string.
    return QtConcurrent::run([videoPath, ffmpegPath, timeLimit] {
        MeasuredOnsets measured;
        measured.onsets = detectSpeechOnsets(videoPath, ffmpegPath, timeLimit, measured.log);
        return measured;
    });
}

}  // namespace vlx
