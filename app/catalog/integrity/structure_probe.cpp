/*
 * Runs ffprobe on a file, or takes the output of such a run, and decides whether the file's
 * structure is damaged. probeStructureNow goes from the arguments through the run and
 * probeHindrance to parseStructureProbe. The text parser and the JSON parser both reduce their
 * input to a duration, a format name and a video flag, and diagnoseStructure gives the verdict on
 * these. A probe that did not run or ran out of time is reported as a hindrance, not as damage.
 */
#include "app/catalog/integrity/structure_probe.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/probe_runner.h"
#include "app/core/file_name_split.h"

#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace vlx {
namespace {

// ffprobe prints these for a file whose container is cut or broken even when
// it exits with 0.
const QStringList& damageMarkers() {
    // The markers must be in lower case, because diagnoseStructure searches a lower-cased copy of
    // the error text.
    static const QStringList markers = {QStringLiteral("file ended prematurely"), QStringLiteral("moov atom not found"),
                                        QStringLiteral("invalid data found"),
                                        QStringLiteral("ebml header parsing failed")};
    return markers;
}

// The name the integrity scan's own probe logs under.
constexpr QStringView kIntegrityAsker = u"IntegrityService";

// Below this average rate a file cannot hold the video it claims to.
constexpr double kLeastPlausibleBitsPerSecond = 16'000.0;

// A log line without its "[demuxer @ 0x...]" tag and the "input: " lead-in,
// so that what is left is the tool's own sentence.
QString stripLogPrefix(const QString& line) {
    QString text = line;
    static const QRegularExpression tag(QStringLiteral("^\\[[^\\]]*\\]\\s*"));
    text.remove(tag);
    // Cuts at the last ": ", so "[mov @ 0x1] input: a.mp4: Invalid data" ends up as "Invalid
    // data". The colon of a drive letter is not followed by a space and does not count.
    const qsizetype colon = text.lastIndexOf(QStringLiteral(": "));
    if (colon >= 0) text = text.mid(colon + 2);
    return text.trimmed();
}

QString lastDotExtension(const QString& path) {
    return fileExtensionOf(lastSegmentOfPath(path)).toLower();
}

bool isVideoPath(const QString& path) {
    return classifyFileByExtension(fileExtension(path)) == QLatin1String("video");
}

// Sizes below 10,240 bytes keep one decimal, so 1536 bytes read as 1.5 KB; larger ones are rounded
// to whole kilobytes.
QString cutShortDetail(double durationSeconds, qint64 size) {
    const double kilobytes = static_cast<double>(size) / 1024.0;
    return QStringLiteral("The file is cut short: it claims %1 seconds of video but holds only %2 KB.")
        .arg(QString::number(durationSeconds, 'f', 1), QString::number(kilobytes, 'f', size < 10'240 ? 1 : 0));
}

StructureVerdict damaged(QString detail) {
    return {std::move(detail), IntegrityStatus::structuralError, CheckHindrance::none};
}

// Damage the probe named in its own words: those go to the log, and the user
// reads what they mean.
StructureVerdict damagedAsProbeSaid(const QString& standardError, const QString& path, QStringView asker) {
    // A silent probe leaves nothing to log; summarizeProbeErrors then returns its fixed sentence
    // for an empty text, and that becomes the detail.
    if (standardError.trimmed().isEmpty()) return damaged(summarizeProbeErrors(standardError));
    qInfo().noquote() << QStringLiteral("%1: the media probe on %2 said: %3")
                             .arg(asker, path, summarizeProbeErrors(standardError));
    return damaged(readErrorExplanation(standardError, path));
}

}  // namespace

// Asks for just the keys parseStructureProbe reads, printed as key=value lines without section
// marks. The "error" level keeps lesser messages out of the text that is searched for damage
// markers. Only the first video stream is selected, so a file without video prints its format
// lines alone.
QStringList structureProbeArguments(const QString& path) {
    return QStringList{QStringLiteral("-hide_banner"),
                       QStringLiteral("-v"),
                       QStringLiteral("error"),
                       QStringLiteral("-select_streams"),
                       QStringLiteral("v:0"),
                       QStringLiteral("-show_entries"),
                       QStringLiteral("stream=codec_type,duration:format=duration,format_name"),
                       QStringLiteral("-of"),
                       QStringLiteral("default=noprint_wrappers=1")} +
           localInput(path);
}

StructureVerdict probeStructureNow(const ProcessRunner& runner, const std::optional<QString>& ffprobe,
                                   const QString& path, std::chrono::milliseconds timeLimit, std::stop_token stop) {
    // Without ffprobe the result is the same empty verdict that diagnoseStructure gives when none
    // of its tests applies.
    if (!ffprobe) return {};
    const auto run = runProbeNow(runner, *ffprobe, structureProbeArguments(path), timeLimit, std::move(stop));
    // Must come before the run is read: a run that failed yields a verdict here, so below this
    // line there is a result to look into.
    if (std::optional<StructureVerdict> hindered = probeHindrance(run, path, kIntegrityAsker)) return *hindered;
    return parseStructureProbe(run->exitCode, sizeOnDisk(path), path, run->standardError, run->standardOutput,
                               kIntegrityAsker);
}

// The status is ok in both cases because nothing was found wrong with the file itself; the
// hindrance field is what sets these verdicts apart from one on a file that was judged.
std::optional<StructureVerdict> probeHindrance(const Result<ProbeResult>& run, const QString& path, QStringView asker) {
    if (!run) {
        qWarning().noquote() << QStringLiteral("%1: FFprobe could not run on %2: %3").arg(asker, path, run.error());
        return StructureVerdict{run.error(), IntegrityStatus::ok, CheckHindrance::probeNotRun};
    }
    if (run->timedOut()) {
        qWarning().noquote() << QStringLiteral("%1: FFprobe timed out on %2").arg(asker, path);
        return StructureVerdict{
            QStringLiteral("The media probe ran out of time; the file will be checked again later."),
            IntegrityStatus::ok, CheckHindrance::probeTimedOut};
    }
    return std::nullopt;
}

// A missing file or a folder has no size, which switches off the bit rate test in
// diagnoseStructure.
std::optional<qint64> sizeOnDisk(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() ? std::optional<qint64>(info.size()) : std::nullopt;
}

// Reads the lines in whatever order they come, since stream and format values are not marked as
// such. No output at all leaves the three facts unset.
StructureVerdict parseStructureProbe(int exitCode, std::optional<qint64> size, const QString& path,
                                     const std::optional<QString>& standardError,
                                     const std::optional<QString>& standardOutput, QStringView asker) {
    bool hasVideo = false;
    std::optional<double> duration;
    std::optional<QString> formatName;
    const QStringList lines = standardOutput.value_or(QString()).split(QLatin1Char('\n'));
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty()) continue;
        if (line.startsWith(QLatin1String("codec_type=video"))) {
            hasVideo = true;
        } else if (line.startsWith(QLatin1String("duration="))) {
            // The stream and the container can each print a duration, and the longer one is kept.
            // The 9 is the length of "duration=", so "duration=1320.5" gives 1320.5; "N/A" does
            // not parse and is passed over.
            bool parsed = false;
            const double value = line.mid(9).toDouble(&parsed);
            if (parsed && value > 0 && (!duration || value > *duration)) duration = value;
        } else if (line.startsWith(QLatin1String("format_name="))) {
            formatName = line.mid(12);
        }
    }
    return diagnoseStructure(duration, exitCode, size, formatName, hasVideo, path, standardError, asker);
}

// Gathers the same three facts as parseStructureProbe. If the probe is not a JSON object they all
// stay unset, and even with exit code 0 a video path is then reported as having no video stream.
StructureVerdict parseStructureProbeJson(int exitCode, std::optional<qint64> size, const QString& path,
                                         const std::optional<QString>& standardError,
                                         const nlohmann::ordered_json& probe, QStringView asker) {
    bool hasVideo = false;
    std::optional<double> duration;
    std::optional<QString> formatName;
    // ffprobe writes a duration as a text; "N/A" or nothing leaves it unknown.
    const auto takeDuration = [&duration](const nlohmann::ordered_json& object) {
        const auto found = object.find("duration");
        if (found == object.end() || !found->is_string()) return;
        bool parsed = false;
        const double value = QString::fromStdString(found->get<std::string>()).toDouble(&parsed);
        if (parsed && value > 0 && (!duration || value > *duration)) duration = value;
    };
    if (probe.is_object()) {
        if (const auto streams = probe.find("streams"); streams != probe.end() && streams->is_array()) {
            // Stops at the first video stream, in line with the v:0 selection of the text probe;
            // durations of later streams are not looked at.
            for (const nlohmann::ordered_json& stream : *streams) {
                if (!stream.is_object() || stream.value("codec_type", std::string()) != "video") continue;
                hasVideo = true;
                takeDuration(stream);
                break;
            }
        }
        if (const auto format = probe.find("format"); format != probe.end() && format->is_object()) {
            if (const auto name = format->find("format_name"); name != format->end() && name->is_string())
                formatName = QString::fromStdString(name->get<std::string>());
            // The container's duration replaces the stream's only if it is longer.
            takeDuration(*format);
        }
    }
    return diagnoseStructure(duration, exitCode, size, formatName, hasVideo, path, standardError, asker);
}

// The first test that applies gives the verdict: a failed probe, a bare stream under a container's
// name, a damage marker in the error text, a missing picture, then too low a bit rate. The order
// matters: a bare audio stream in an ".mkv" has no video either, and would get the less telling
// message if that test came first.
StructureVerdict diagnoseStructure(std::optional<double> durationSeconds, int exitCode, std::optional<qint64> size,
                                   const std::optional<QString>& formatName, bool hasVideo, const QString& path,
                                   const std::optional<QString>& standardError, QStringView asker) {
    if (exitCode != 0) return damagedAsProbeSaid(standardError.value_or(QString()), path, asker);
    if (std::optional<QString> bare = bareStreamDamage(formatName, path)) return damaged(*bare);
    const QString trimmedError = standardError.value_or(QString()).trimmed();
    // With exit code 0, error text alone is no proof of damage; it counts only when it holds one
    // of the markers.
    if (!trimmedError.isEmpty()) {
        const QString lower = trimmedError.toLower();
        for (const QString& marker : damageMarkers()) {
            if (lower.contains(marker)) return damagedAsProbeSaid(trimmedError, path, asker);
        }
    }
    // An audio file has no picture by nature; only a video file must have one.
    if (!hasVideo && isVideoPath(path)) {
        return damaged(QStringLiteral("The file has no video stream the media probe can read."));
    }
    // The rate is size times 8 over duration: 1,500,000 bytes for 3000 seconds give 4000 bits per
    // second, below 16,000, so the file is cut short, while 60,000,000 bytes give 160,000 and
    // pass. An unknown or zero value skips the test, which also prevents a division by zero.
    if (durationSeconds && *durationSeconds > 0 && size && *size > 0 &&
        static_cast<double>(*size) * 8.0 / *durationSeconds < kLeastPlausibleBitsPerSecond) {
        return damaged(cutShortDetail(*durationSeconds, *size));
    }
    return {};
}

// Sets the format the probe recognised against what the extension promises: "h264" in "film.mkv"
// is damage, while in "film.h264" it is what one expects and gives none.
std::optional<QString> bareStreamDamage(const std::optional<QString>& formatName, const QString& path) {
    if (!formatName) return std::nullopt;
    static const QSet<QString> audioFormats = {
        QStringLiteral("eac3"),   QStringLiteral("ac3"), QStringLiteral("aac"),  QStringLiteral("adts"),
        QStringLiteral("mp3"),    QStringLiteral("mp2"), QStringLiteral("dts"),  QStringLiteral("dtshd"),
        QStringLiteral("truehd"), QStringLiteral("mlp"), QStringLiteral("flac"), QStringLiteral("wav"),
        QStringLiteral("ac4")};
    static const QSet<QString> videoFormats = {
        QStringLiteral("h264"),      QStringLiteral("hevc"),  QStringLiteral("h265"),
        QStringLiteral("mpegvideo"), QStringLiteral("m4v"),   QStringLiteral("av1"),
        QStringLiteral("vc1"),       QStringLiteral("mjpeg"), QStringLiteral("vvc")};
    static const QSet<QString> containerExtensions = {
        QStringLiteral("mkv"),  QStringLiteral("mp4"), QStringLiteral("m4v"),  QStringLiteral("mov"),
        QStringLiteral("avi"),  QStringLiteral("ts"),  QStringLiteral("m2ts"), QStringLiteral("mts"),
        QStringLiteral("webm"), QStringLiteral("wmv"), QStringLiteral("flv"),  QStringLiteral("mpg"),
        QStringLiteral("mpeg"), QStringLiteral("vob"), QStringLiteral("ogm"),  QStringLiteral("ogv"),
        QStringLiteral("3gp")};
    // The name is looked up whole, so a healthy container's list such as "mov,mp4,m4a,3gp,3g2,mj2"
    // is in neither set.
    const QString format = formatName->trimmed().toLower();
    QString kind;
    if (audioFormats.contains(format)) {
        kind = QStringLiteral("audio");
    } else if (videoFormats.contains(format)) {
        kind = QStringLiteral("video");
    } else {
        return std::nullopt;
    }
    // lastDotExtension gives lower case, so "FILM.MKV" is found as well.
    if (!containerExtensions.contains(lastDotExtension(path))) return std::nullopt;
    return QStringLiteral(
               "Damaged file: its header is empty, so it reads as a bare %1 stream and players show a "
               "wrong length or refuse it. It cannot be repaired.")
        .arg(kind);
}

// Turns the probe's raw error output into one short line, with log tags removed. Missing, empty
// and blank text all give the same fixed sentence, so the result is never empty.
QString summarizeProbeErrors(const std::optional<QString>& standardError) {
    const QString trimmed = standardError.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("The media probe could not open the file and said nothing about why.");
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    QStringList lines;
    for (const QString& rawLine : trimmed.split(lineBreaks)) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty()) continue;
        const QString stripped = stripLogPrefix(line);
        if (!stripped.isEmpty()) lines.append(stripped);
    }
    // Reached when nothing is left of any line, as with a lone "[mov @ 0x1]"; the raw text then
    // serves as the summary.
    if (lines.isEmpty()) return trimmed;
    const QString joined = lines.mid(0, 3).join(QStringLiteral("; "));
    // Keeps the first three sentences and at most 300 characters: a longer text is cut to 297 and
    // gets three dots.
    return joined.size() > 300 ? joined.left(297) + QStringLiteral("...") : joined;
}

}  // namespace vlx
