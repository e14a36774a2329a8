/*
 * Runs ffprobe on a media file and turns its JSON into a MediaQualityReport, with helpers that
 * label, score and explain the outcome. FfprobeMediaProbe::scoreFile refuses blocked types, finds
 * the program, runs it and passes the output to parseFfprobeReport, which fills the report and
 * judges the quality. Failures travel as sentences: some are composed here, others are ffprobe's
 * own error text. probeCouldNotJudge tells failures that say nothing about the file by the opening
 * of the sentence, so those openings are shared constants. readErrorExplanation turns error text
 * into wording for the user.
 */
#include "app/catalog/scan/media_probe.h"

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/probe_runner.h"
#include "app/catalog/scan/quality_rules.h"
#include "app/catalog/scan/stream_facts.h"
#include "app/catalog/scan/track_inventory.h"
#include "app/core/json.h"
#include "app/core/json_number.h"
#include "app/core/json_text.h"
#include "app/core/process_runner.h"
#include "app/core/untrusted_json.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <concepts>
#include <utility>

namespace vlx {
namespace {

// A count, size or rate of a flat table; nothing when it is negative, not a
// whole number or does not fit Int.
template <std::signed_integral Int>
std::optional<Int> countOf(const StreamTable& table, const char* key) {
    // A missing key gives an empty string, which fails to parse just like "N/A", so both come out
    // as nothing rather than 0. The text "3000000000" is nothing as an int but a valid qint64.
    bool ok = false;
    const qint64 value = table.value(QLatin1String(key)).trimmed().toLongLong(&ok);
    if (!ok || value < 0 || !std::in_range<Int>(value)) return std::nullopt;
    return static_cast<Int>(value);
}

// Unlike countOf, this lets negative values through.
std::optional<double> realOf(const StreamTable& table, const char* key) {
    bool ok = false;
    const double value = table.value(QLatin1String(key)).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

// The switch has no default label, so a compiler that checks enum switches can point out a verdict
// added later and forgotten here.
QString qualityVerdictName(QualityVerdict verdict) {
    switch (verdict) {
        case QualityVerdict::good:
            return QStringLiteral("good");
        case QualityVerdict::overCompressed:
            return QStringLiteral("overCompressed");
        case QualityVerdict::largerThanNeeded:
            return QStringLiteral("largerThanNeeded");
        case QualityVerdict::unknown:
            break;
    }
    return QStringLiteral("unknown");
}

QString hdrFormatName(HdrFormat format) {
    switch (format) {
        case HdrFormat::hdr10:
            return QStringLiteral("hdr10");
        case HdrFormat::hdr10Plus:
            return QStringLiteral("hdr10Plus");
        case HdrFormat::hlg:
            return QStringLiteral("hlg");
        case HdrFormat::dolbyVision:
            return QStringLiteral("dolbyVision");
        case HdrFormat::none:
            break;
    }
    return QStringLiteral("none");
}

// Adds a hundredth of the height, points for the codec and 5 for HDR, then takes off points for a
// poor verdict. HEVC at 2160 lines with HDR scores 21.6 + 20 + 5 = 46.6. The codec can outweigh
// the resolution: AV1 at 1080 lines scores 40.8, H.264 at 2160 only 31.6. The result can be
// negative, as for an overcompressed 480-line file with another codec: 4.8 - 15 = -10.2.
double qualityScore(const MediaQualityReport& report) {
    double score = report.height / 100.0;
    const QString codec = report.videoCodec.toLower();
    // Both spellings are needed, as "av01" does not contain "av1".
    if (codec.contains(QLatin1String("av1")) || codec.contains(QLatin1String("av01"))) {
        score += 30;
    } else if (codec.contains(QLatin1String("hevc")) || codec.contains(QLatin1String("h265")) ||
               codec.contains(QLatin1String("hev1"))) {
        score += 20;
    } else if (codec.contains(QLatin1String("h264")) || codec.contains(QLatin1String("avc"))) {
        score += 10;
    }
    if (report.hdr != HdrFormat::none) score += 5;
    if (report.verdict == QualityVerdict::overCompressed) score -= 15;
    if (report.verdict == QualityVerdict::largerThanNeeded) score -= 5;
    return score;
}

QString resolutionLabelForHeight(int height) {
    if (height <= 0) return {};
    // The steps are lower bounds tested from the top down, so their order matters: 1440 lines are
    // labelled "1080p", and 360 fall through to "360p".
    if (height >= 2160) return QStringLiteral("4K");
    if (height >= 1080) return QStringLiteral("1080p");
    if (height >= 720) return QStringLiteral("720p");
    if (height >= 480) return QStringLiteral("480p");
    return QString::number(height) + QLatin1Char('p');
}

QString resolutionLabelForPicture(int width, int height) {
    // Tested before the width is used, because a width alone would otherwise produce a label for a
    // picture of unknown height.
    if (height <= 0) return {};
    // The larger of the two heights counts. A 1280×534 film becomes 720 and "720p"; a 1440×1080
    // picture would give 810, so its own 1080 stands. An unknown width of 0 leaves the height as
    // it is.
    return resolutionLabelForHeight(std::max(height, static_cast<int>(std::lround(width * 9.0 / 16.0))));
}

// Fails only when the output is not a JSON object or names neither audio nor video. Facts that
// cannot be read stay empty or 0 instead of failing the report. A file with audio alone gets a
// report with no resolution and the verdict unknown.
Result<MediaQualityReport> parseFfprobeReport(
    const QByteArray& json, const std::function<std::optional<double>()>& measureFrameRate) {
    const Json document = parseUntrustedJson<Json>(json);
    if (!document.is_object()) return tl::make_unexpected(QStringLiteral("The probe printed no readable report."));
    const StreamFacts facts = pickStreamFacts(document);
    if (facts.video.isEmpty() && facts.audio.isEmpty())
        return tl::make_unexpected(QStringLiteral("The file holds no audio or video streams."));
    MediaQualityReport report;
    if (!facts.video.isEmpty()) {
        report.videoCodec = facts.video.value(QStringLiteral("codec_name"));
        report.width = countOf<int>(facts.video, "width").value_or(0);
        report.height = countOf<int>(facts.video, "height").value_or(0);
        report.resolution = resolutionLabelForPicture(report.width, report.height);
        report.frameRate = readFrameRate(facts.video);
        report.streamDurationSeconds = realOf(facts.video, "duration");
        // Measuring can be costly, since scoreFile passes a callback that works through the
        // process runner, so it happens only when the stream states no rate. It has to come before
        // the verdict, which uses the rate.
        if (!report.frameRate && !report.videoCodec.isEmpty() && measureFrameRate)
            report.frameRate = measureFrameRate();
        // The Dolby Vision record sits in the stream's side data, which the
        // flat table leaves out.
        const HdrReading hdr = readHdr(*firstVideoStream(document));
        report.hdr = hdr.format;
        report.dolbyVisionProfile = hdr.dolbyVisionProfile;
    }
    if (!facts.audio.isEmpty()) {
        report.audioCodec = facts.audio.value(QStringLiteral("codec_name"));
        if (const auto channels = countOf<int>(facts.audio, "channels")) report.audioChannels = *channels;
    }
    if (!facts.format.isEmpty()) {
        const auto bitRate = countOf<qint64>(facts.format, "bit_rate");
        // Whole kilobits are stored and the rest is cut off, so 4567890 becomes 4567. The verdict
        // below works with the exact bit rate.
        if (bitRate) report.bitrateKbps = *bitRate / 1000;
        report.durationSeconds = realOf(facts.format, "duration");
        report.sizeBytes = countOf<qint64>(facts.format, "size");
        report.formatName = facts.format.value(QStringLiteral("format_name"));
        if (!facts.video.isEmpty()) {
            report.verdict = qualityVerdictFor(report.videoCodec,
                                               bitsPerPixel(bitRate, report.width, report.height, report.frameRate),
                                               report.sizeBytes);
        }
    }
    // A file without audio or subtitle streams stores no inventory; one whose
    // streams cannot be listed keeps its other facts.
    try {
        const TrackInventory inventory = parseTrackList(document);
        if (!inventory.empty()) report.tracksJson = encodeTrackInventory(inventory);
    } catch (const std::exception& error) {
        qWarning().noquote()
            << QStringLiteral("QualityAnalysisService: stream inventory unreadable: %1").arg(QString::fromUtf8(error.what()));
    }
    return report;
}

// The patterns are written in lower case because the text is lower-cased first. The first match
// wins, so a specific cause has to be tested before a general one.
QString readErrorExplanation(const QString& error, const QString& path) {
    const QString said = error.trimmed().toLower();
    if (said.isEmpty()) return QStringLiteral("The file could not be read.");
    // ffprobe often prints this together with "Invalid data found", so testing it first gives the
    // user the incomplete download rather than a file that is not video.
    if (said.contains(QLatin1String("moov atom not found"))) {
        return QStringLiteral(
            "The file is incomplete - its index is missing, which usually means the download or "
            "copy stopped early.");
    }
    if (said.contains(QLatin1String("ended prematurely")) || said.contains(QLatin1String("truncat")) ||
        said.contains(QLatin1String("end of file"))) {
        return QStringLiteral(
            "The file is cut short - its end is missing, which usually means the download or copy stopped "
            "early.");
    }
    // The extension only shapes the sentence; without one, the wording that refers to the file
    // name is left out.
    if (said.contains(QLatin1String("invalid data found")) || said.contains(QLatin1String("ebml header")) ||
        said.contains(QLatin1String("unknown format"))) {
        const QString extension = fileExtension(path).toLower();
        return extension.isEmpty() ? QStringLiteral(
                                         "What the file holds does not read as video: it is damaged, or it is not a "
                                         "video file at all.")
                                   : QStringLiteral(
                                         "What the file holds does not read as video: it is damaged, or it is not the "
                                         "%1 file its name says.")
                                         .arg(extension);
    }
    return QStringLiteral("The media probe could not read the file, so it is probably damaged.");
}

namespace {

// The openings of the sentences of failures that leave the file unjudged;
// `probeCouldNotJudge` recognises them by these and nothing else.
constexpr const char* kNotProbedType = "Files of type \"";
// A complete sentence, while the other openings are continued by scoreFile with the type, the
// runner's error or the time limit.
constexpr const char* kFfprobeMissing = "ffprobe was not found.";
constexpr const char* kFfprobeDidNotRun = "ffprobe could not run: ";
constexpr const char* kFfprobeCutOff = "ffprobe did not finish within ";

}  // namespace

// Only the start of the text is compared, so an error that ffprobe wrote itself counts as a
// judgement of the file unless it opens with the same words.
bool probeCouldNotJudge(const QString& error) {
    for (const char* opening : {kNotProbedType, kFfprobeMissing, kFfprobeDidNotRun, kFfprobeCutOff}) {
        if (error.startsWith(QLatin1String(opening))) return true;
    }
    return false;
}

// The runner is kept as a reference and must outlive the probe.
FfprobeMediaProbe::FfprobeMediaProbe(const ProcessRunner& runner, QString program, std::chrono::milliseconds timeLimit)
    : runner_(runner), program_(std::move(program)), timeLimit_(timeLimit) {}

// The checks run from cheapest to latest: blocked type, missing program, failed start, timeout,
// exit code, and only then the JSON. The first failure is returned, so output is parsed only after
// a finished run that ended with code 0.
Result<MediaQualityReport> FfprobeMediaProbe::scoreFile(const QString& path, std::stop_token stop) {
    if (isBlockedExtension(fileExtension(path))) {
        qInfo().noquote() << QStringLiteral("QualityAnalysisService refused blocked extension: ") +
                                 fileExtension(path).toLower();
        return tl::make_unexpected(QLatin1String(kNotProbedType) + fileExtension(path) +
                                   QStringLiteral("\" are not probed."));
    }
    const std::optional<QString> ffprobe = program_.isEmpty() ? FfmpegLocator().ffprobePath() : program_;
    if (!ffprobe) return tl::make_unexpected(QLatin1String(kFfprobeMissing));
    // The level "error" keeps ordinary messages out of the error output, which becomes the failure
    // text below, while the JSON arrives on standard output.
    const auto result = runProbeNow(
        runner_, *ffprobe,
        QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                    QStringLiteral("json"), QStringLiteral("-show_format"), QStringLiteral("-show_streams")} +
            localInput(path),
        timeLimit_, std::move(stop));
    if (!result) return tl::make_unexpected(QLatin1String(kFfprobeDidNotRun) + result.error());
    // Tested before the exit code, so that a run cut off at the limit is reported as such and
    // probeCouldNotJudge recognises it. A limit of 30000 ms reads "30 s", one of 1500 ms "1.5 s".
    if (result->timedOut()) {
        qWarning().noquote() << QStringLiteral("QualityAnalysisService: FFprobe timed out on ") + path;
        return tl::make_unexpected(
            QLatin1String(kFfprobeCutOff) +
            QStringLiteral("%1 s and was stopped.").arg(static_cast<double>(timeLimit_.count()) / 1000.0));
    }
    if (result->exitCode != 0) {
        const QString error = result->standardError.trimmed();
        // A caller gets a sentence even if ffprobe failed silently; an empty error would tell it
        // nothing.
        return tl::make_unexpected(error.isEmpty() ? QStringLiteral("ffprobe ended with code %1.").arg(result->exitCode)
                                                   : error);
    }
    // The callback captures by reference, which holds because parseFfprobeReport calls it only
    // before returning and does not keep it.
    auto report = parseFfprobeReport(result->standardOutput.toUtf8(),
                                     [&] { return vlx::measureFrameRate(runner_, *ffprobe, path); });
    // The exit code is 0 at this point, but ffprobe may still have written errors while reading
    // the file, so they are kept with the report.
    if (report) {
        report->probeExitCode = result->exitCode;
        report->probeStderr = result->standardError;
    }
    return report;
}

}  // namespace vlx
