/*
 * Turns a sync result into a JSON document and saves it for a person to read. The document is
 * built in two layers: the result with its thresholds, then an "app" object with version and time,
 * so the first layer needs neither clock nor version. The export renders the text once, offers it
 * to the clipboard and then writes it to disk. A clipboard failure is only logged, while a folder
 * or file failure also leaves the caller without a path.
 */
#include "app/subtitles/verify/sync_debug_report.h"

#include "app/core/ascii_digits.h"
#include "app/core/file_io.h"
#include "app/platform/file_ops/folder_creation.h"
#include "app/subtitles/sync/subtitle_offset_search.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace vlx {
namespace {

// An absent value becomes null, so the key is still in the report and "not known" can be told from
// an empty text.
Json optionalText(const std::optional<QString>& text) {
    return text ? Json(text->toStdString()) : Json(nullptr);
}

template <class T>
Json optionalNumber(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json numbers(const std::vector<double>& values) {
    Json list = Json::array();
    for (double value : values) list.push_back(value);
    return list;
}

// The fixed settings of the onset detection and the offset search, so that a
// report read later says what the search worked with: the grid's ends are
// the search's own.
Json thresholds() {
    // The grid and the two sync minimums come from shared constants and follow them. The other
    // values are literals of this function, so a changed setting elsewhere has to be entered here
    // too.
    Json fixed = Json::object();
    fixed["silenceThresholdDb"] = -35.0;
    fixed["minSilenceDuration"] = 0.4;
    fixed["vadResampleHz"] = 8000;
    fixed["vadFrameSamples"] = 800;
    fixed["minVadOnsets"] = 20;
    fixed["vadSilenceFloorDb"] = -91.0;
    fixed["offsetMin"] = kSyncSearchMinOffset;
    // The upper end is derived from the start, the step count and the step width. A start of -10
    // with 40 steps of 0.5, for example, would give 10.
    fixed["offsetMax"] = kSyncSearchMinOffset + kSyncSearchSteps * kSyncSearchStep;
    fixed["offsetStep"] = kSyncSearchStep;
    fixed["matchWindow"] = 1.5;
    fixed["reliableRpm"] = 0.35;
    fixed["minSyncOffsetSeconds"] = kMinSyncOffsetSeconds;
    fixed["minSyncConfidence"] = kMinSyncConfidence;
    return fixed;
}

Json driftSegments(const std::vector<DriftSegment>& segments) {
    Json list = Json::array();
    for (const DriftSegment& segment : segments) {
        Json item = Json::object();
        item["startSec"] = segment.startSec;
        item["endSec"] = segment.endSec;
        item["localOffsetSec"] = segment.localOffsetSec;
        item["confidence"] = segment.confidence;
        // The decision is stored next to the numbers, so a reader of the report need not know the
        // rule behind it.
        item["needsCorrection"] = segment.needsCorrection();
        list.push_back(std::move(item));
    }
    return list;
}

QString localIsoTime(const QDateTime& time) {
    return time.toLocalTime().toString(Qt::ISODateWithMs);
}

}  // namespace

Json toSyncDebugJson(const AudioSyncResult& result) {
    Json verdict = Json::object();
    verdict["suggestedOffset"] = result.suggestedOffset;
    verdict["confidence"] = result.confidence;
    verdict["matchedPairs"] = result.matchedPairs;
    verdict["needsSync"] = result.needsSync();
    verdict["note"] = optionalText(result.note);
    verdict["globalCandidate"] = Json{{"offset", optionalNumber(result.globalOffset)},
                                      {"confidence", optionalNumber(result.globalConfidence)},
                                      {"matchedPairs", optionalNumber(result.globalMatchedPairs)}};
    verdict["multiSample"] =
        Json{{"verdict", optionalText(result.windowVerdict)}, {"windowOffsets", numbers(result.windowOffsets)}};

    Json document = Json::object();
    document["schema"] = "vlx-subtitle-sync-debug";
    document["version"] = 1;
    document["videoPath"] = result.videoPath.toStdString();
    document["subtitlePath"] = result.subtitlePath.toStdString();
    document["verdict"] = std::move(verdict);
    document["counts"] = Json{{"speechOnsets", result.totalSpeechOnsets}, {"cues", result.totalCues}};
    document["thresholds"] = thresholds();
    document["driftSegments"] = driftSegments(result.driftSegments);
    document["speechOnsets"] = numbers(result.speechOnsets);
    document["cueStarts"] = numbers(result.cueStarts);
    // An empty log is written as null, not as an empty string.
    document["debugLog"] = result.debugLog.isEmpty() ? Json(nullptr) : Json(result.debugLog.toStdString());
    return document;
}

// Adds to the finished result document, so the time and version stay out of toSyncDebugJson and
// equal results give equal JSON there.
Json buildSyncDebugDocument(const AudioSyncResult& result, const QString& versionLabel, const QDateTime& generatedAt) {
    Json document = toSyncDebugJson(result);
    document["app"] = Json{{"version", versionLabel.toStdString()},
                           {"platform", "linux"},
                           {"generatedAt", localIsoTime(generatedAt).toStdString()}};
    return document;
}

// A local time of 14:03:22.517 ends up as "14-03-22" in the stamp, and a video "Film: A.mkv" as
// "Film_ A.mkv", followed by ".json". The stamp stops at whole seconds, so two reports on the same
// video name within one second share a file name.
QString syncDebugReportFileName(const QString& videoPath, const QDateTime& generatedAt) {
    QString stamp = localIsoTime(generatedAt).replace(QLatin1Char(':'), QLatin1Char('-'));
    // The date and time before the fraction hold no dot, so the first dot found is where the
    // milliseconds start.
    if (const qsizetype dot = stamp.indexOf(QLatin1Char('.')); dot >= 0) stamp.truncate(dot);
    QString name = QFileInfo(videoPath).fileName();
    for (QChar& c : name) {
        // The loop works on UTF-16 units, so a character stored as a surrogate pair, such as an
        // emoji, turns into two underscores.
        const char16_t u = c.unicode();
        const bool kept = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || isAsciiDigit(u) || u == u'_' ||
                          u == u'-' || u == u'.' || u == u' ';
        if (!kept) c = QLatin1Char('_');
    }
    return stamp + QLatin1Char(' ') + name + QStringLiteral(".json");
}

// The clock is kept as a reference, not a copy, so the object passed in must outlive the report
// object.
SubtitleSyncDebugReport::SubtitleSyncDebugReport(QString appDataFolder, ClipboardWriter clipboard, QString versionLabel,
                                                 const Clock& clock)
    : appDataFolder_(std::move(appDataFolder)),
      clipboard_(std::move(clipboard)),
      versionLabel_(std::move(versionLabel)),
      clock_(clock) {}

QString SubtitleSyncDebugReport::reportFolder() const {
    return QDir(appDataFolder_).filePath(QStringLiteral("debug/subtitle-sync"));
}

std::optional<QString> SubtitleSyncDebugReport::exportReport(const AudioSyncResult& result,
                                                             const QString& videoPath) const {
    // The time is read once, so the "generatedAt" in the document and the stamp in the file name
    // agree.
    const QDateTime now = clock_.now();
    // With the replace handler, bytes that are not valid UTF-8 are written as the replacement
    // character; the default handler would throw and lose the whole report.
    const QByteArray text = QByteArray::fromStdString(
        buildSyncDebugDocument(result, versionLabel_, now).dump(2, ' ', false, Json::error_handler_t::replace));
    // Calling an empty std::function throws, so a report object built without a clipboard writer
    // skips the copy. A failed copy does not stop the file from being written.
    if (clipboard_) {
        if (auto copied = clipboard_(QString::fromUtf8(text)); !copied) {
            qWarning().noquote() << QStringLiteral("SubtitleSyncDebugReport: clipboard: ") + copied.error();
        }
    }
    const QString folder = reportFolder();
    if (auto made = makeFolders(folder); !made) {
        qWarning().noquote() << QStringLiteral("SubtitleSyncDebugReport: write: could not make the folder ") + folder;
        return std::nullopt;
    }
    const QString path = QDir(folder).filePath(syncDebugReportFileName(videoPath, now));
    if (auto written = writeFileAtomically(path, text); !written) {
        qWarning().noquote() << QStringLiteral("SubtitleSyncDebugReport: write: ") + written.error();
        return std::nullopt;
    }
    return path;
}

}  // namespace vlx
