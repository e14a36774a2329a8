/*
 * Measures one window of a file's audio by running FFmpeg and passing its error output to
 * parseLoudnessOutput, which gives a report or nothing. The whole-file entry point looks up
 * FFmpeg, reads the file's size and modification time once, and tries the later window before the
 * one from the start. No state is kept between calls, so a second pass shares only the facts and
 * thresholds with the first.
 */
#include "app/media/audio/audio_balance_measurement.h"

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/media_tool_input.h"
#include "app/core/process_runner.h"

#include <QFileInfo>

namespace vlx {

std::optional<AudioSourceFacts> readAudioSourceFacts(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return std::nullopt;
    const QDateTime modified = info.lastModified().toUTC();
    if (!modified.isValid()) return std::nullopt;
    return AudioSourceFacts{info.size(), modified.toMSecsSinceEpoch()};
}

QStringList audioBalanceArguments(const QString& sourcePath, qint64 offsetSeconds) {
    // The seek and duration stand before the input, so they limit what FFmpeg reads: an offset of
    // 120 covers seconds 120 to 300.
    QStringList arguments{QStringLiteral("-nostats"),
                          QStringLiteral("-threads"),
                          QStringLiteral("2"),
                          QStringLiteral("-ss"),
                          QString::number(offsetSeconds),
                          QStringLiteral("-t"),
                          QString::number(kAudioBalanceSampleSeconds.count())};
    // Both cut-offs are applied twice for a steeper edge around the 300 to 5000 Hz band. At 16000
    // Hz, 1600 samples make one 100 ms frame; reset=1 gives each frame its own level, and p=0
    // keeps silence from padding the last one. The parser matches the names after "@", so renaming
    // one here makes it return nothing.
    arguments << localInput(sourcePath) << QStringLiteral("-vn") << QStringLiteral("-filter_complex")
              << QStringLiteral(
                     "[0:a]asplit=3[a1][a2][a3]; [a1]ebur128=peak=sample,anullsink; "
                     "[a2]volumedetect@mix,anullsink; "
                     "[a3]highpass=f=300,highpass=f=300,lowpass=f=5000,lowpass=f=5000,asplit=2[v1][v2]; "
                     "[v1]volumedetect@speech,anullsink; "
                     "[v2]aformat=sample_rates=16000:channel_layouts=mono,asetnsamples=n=1600:p=0,"
                     "astats=metadata=1:reset=1:measure_perchannel=none:measure_overall=RMS_level,"
                     "ametadata@voiceframes=mode=print:key=lavfi.astats.Overall.RMS_level")
              << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    return arguments;
}

std::optional<AudioBalanceReportDocument> measureAudioBalance(const ProcessRunner& runner, const QString& ffmpegPath,
                                                              const QString& sourcePath, qint64 offsetSeconds,
                                                              const std::optional<AudioSourceFacts>& facts,
                                                              const AudioBalanceThresholds& thresholds,
                                                              std::stop_token stop) {
    // The sample length is also the time limit of the process, so a longer sample gets a longer
    // limit too.
    ProcessRequest request(ffmpegPath, audioBalanceArguments(sourcePath, offsetSeconds),
                           std::chrono::duration_cast<std::chrono::milliseconds>(kAudioBalanceSampleSeconds));
    request.tracked = true;
    request.stopToken = stop;
    const ProcessResult result = runner.run(request);
    // Output of a cancelled pass is dropped here, before it could be parsed into a report.
    if (result.status == ProcessStatus::FailedToStart || result.status == ProcessStatus::Cancelled) return std::nullopt;
    // The exit code says nothing the summaries do not: a pass without them gives nothing.
    return parseLoudnessOutput(QString::fromLocal8Bit(result.standardError), QDateTime::currentDateTimeUtc(),
                               offsetSeconds, facts ? std::optional<qint64>(facts->mtimeMs) : std::nullopt,
                               facts ? std::optional<qint64>(facts->sizeBytes) : std::nullopt, thresholds);
}

std::optional<AudioBalanceReportDocument> analyzeAudioBalanceFile(const FfmpegLocator& locator,
                                                                  const ProcessRunner& runner,
                                                                  const QString& sourcePath,
                                                                  const AudioBalanceThresholds& thresholds,
                                                                  std::stop_token stop) {
    const std::optional<QString> ffmpeg = locator.ffmpegPath();
    if (!ffmpeg) return std::nullopt;
    // Taken before FFmpeg runs, so a file changed during the pass is stored with its earlier
    // facts.
    const std::optional<AudioSourceFacts> facts = readAudioSourceFacts(sourcePath);
    // A 90 s file has no audio at 120 s, so this pass yields nothing and the one from 0 follows; a
    // 200 s file is measured over its last 80 s.
    if (auto document = measureAudioBalance(runner, *ffmpeg, sourcePath, kAudioBalanceFirstOffsetSeconds, facts,
                                            thresholds, stop)) {
        return document;
    }
    // A stopped first pass also returns nothing; without this check it would lead into a second
    // pass.
    if (stop.stop_requested()) return std::nullopt;
    return measureAudioBalance(runner, *ffmpeg, sourcePath, 0, facts, thresholds, stop);
}

}  // namespace vlx
