/*
 * Writes one timing change into one subtitle file and records it. A request passes the cheap
 * checks first, then the file is read, decoded, retimed in memory and encoded again, and the
 * rewrite is reached only if some line changed. The Track Record entry is built while the rewrite
 * is under way, because it needs the backup's path and hash. The audit entry and the dropped
 * verdict come after it, when the file already holds the new times, so their failures don't alter
 * the outcome.
 */
#include "app/subtitles/sync/apply/subtitle_offset_apply.h"

#include "app/core/file_name_split.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/subtitles/files/review/subtitle_backup.h"
#include "app/subtitles/files/subtitle_cues.h"
#include "app/subtitles/files/subtitle_file_text.h"
#include "app/subtitles/files/subtitle_shift.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <cmath>

namespace vlx {
namespace {

constexpr double kSmallestWrittenOffset = 0.5;
const QString kOffsetRecordSource = QStringLiteral("Subtitle Manager");

// Hashes the encoded bytes that go to disk, not the decoded text, so the sum can be compared with
// the file itself.
QString offsetResultSha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The label kept in the change's details: a window shift is a segment
// correction whoever asked for it.
QString recordedSource(const SubtitleOffsetRequest& request) {
    // The presence of a window start decides, the same condition that makes the shift a windowed
    // one.
    return request.windowStart ? subtitleOffsetSourceLabel(SubtitleOffsetSource::segment)
                               : subtitleOffsetSourceLabel(request.source);
}

nlohmann::ordered_json correctionDetails(const TimingCorrection& correction) {
    // Made an array explicitly, so a correction without pieces is kept as [] and not as null.
    nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
    for (const TimingPiece& piece : correction.pieces) {
        pieces.push_back({{"fromSeconds", piece.fromCue}, {"offsetSeconds", piece.offsetSec}});
    }
    return {{"speedFactor", correction.speedFactor}, {"pieces", pieces}};
}

// Each time is multiplied by the speed factor first and moved by the offset second. With factor
// 1.04 and offset -1.5, a cue from 100 s to 102 s becomes 102.5 s to 104.58 s.
ShiftedSubtitleText retimedByCorrection(const QString& text, const QString& extension,
                                        const TimingCorrection& correction) {
    return retimeSubtitleText(text, extension,
                              [&correction](qint64 startMs, qint64 endMs) -> std::optional<std::pair<qint64, qint64>> {
                                  const double start = static_cast<double>(startMs) / 1000;
                                  // Looked up once, by the cue's old start before the speed
                                  // factor, and used for both ends. A cue that reaches across the
                                  // border of two pieces therefore isn't stretched or cut by the
                                  // difference between their offsets.
                                  const double offset = correction.offsetFor(start);
                                  const auto moved = [&](qint64 ms) {
                                      const double seconds = static_cast<double>(ms) / 1000 * correction.speedFactor;
                                      // Rounded to the nearest millisecond; a plain cast would cut
                                      // the fraction off and let floating point noise move a time
                                      // by one.
                                      return static_cast<qint64>(std::llround((seconds + offset) * 1000));
                                  };
                                  return std::pair{moved(startMs), moved(endMs)};
                              });
}

// The entry points from the backup to the subtitle: the source is the kept copy, the target the
// rewritten file. The directory is the subtitle's own.
TrackRecordEntry offsetEntry(const SubtitleBackup& backup, const SubtitleOffsetRequest& request,
                             const QByteArray& result, const QDateTime& changedAt) {
    TrackRecordEntry entry;
    entry.sourcePath = backup.path;
    entry.targetPath = request.subtitlePath;
    entry.originalFileName = QFileInfo(backup.path).fileName();
    entry.newFileName = QFileInfo(request.subtitlePath).fileName();
    entry.sourceDirectory = QFileInfo(request.subtitlePath).absolutePath();
    entry.changedAt = changedAt;
    entry.source = kOffsetRecordSource;
    entry.changeType = QStringLiteral("subtitle_offset");
    entry.batchId = request.batchId;
    // "resultSha256" lets the undo refuse when the subtitle was edited after
    // this change, so putting the backup back never loses later work.
    nlohmann::ordered_json details{{"offsetSeconds", request.offsetSeconds},
                                   {"confidence", request.confidence},
                                   {"matchedPairs", request.matchedPairs},
                                   {"totalCues", request.totalCues},
                                   {"backupPath", backup.path.toStdString()},
                                   {"backupSha256", backup.sha256.toStdString()},
                                   {"backupSize", backup.size},
                                   {"source", recordedSource(request).toStdString()},
                                   {"schemaVersion", 1},
                                   {"resultSha256", offsetResultSha256(result).toStdString()}};
    // The key is there only for a correction. "offsetSeconds" is recorded in that case too,
    // although the correction is what set the new times.
    if (request.correction) details["timingCorrection"] = correctionDetails(*request.correction);
    entry.details = QString::fromStdString(details.dump());
    return entry;
}

// Keeps the source exactly as the request names it, so a windowed manual request reads "manual"
// here and "segment" in the Track Record entry.
void recordOffsetAudit(AuditLog& audit, const SubtitleOffsetRequest& request, const SubtitleBackup& backup) {
    nlohmann::ordered_json details{{"video", request.videoPath.toStdString()},
                                   {"offsetSeconds", request.offsetSeconds},
                                   {"confidence", request.confidence},
                                   {"matchedPairs", request.matchedPairs},
                                   {"totalCues", request.totalCues},
                                   {"backupPath", backup.path.toStdString()},
                                   {"source", subtitleOffsetSourceLabel(request.source).toStdString()}};
    if (request.correction) details["timingCorrection"] = correctionDetails(*request.correction);
    const DbResult<qint64> written =
        audit.recordAudit(QStringLiteral("subtitle_offset_applied"), request.subtitlePath, details).result();
    if (!written) {
        qWarning().noquote()
            << QStringLiteral("subtitle_offset_applied audit log write failed: %1").arg(written.error().message);
    }
}

}  // namespace

// These words are stored in the records, so a changed label would no longer match the entries
// already written. The empty return after the switch covers a value outside the enum.
QString subtitleOffsetSourceLabel(SubtitleOffsetSource source) {
    switch (source) {
        case SubtitleOffsetSource::automatic:
            return QStringLiteral("automatic");
        case SubtitleOffsetSource::manual:
            return QStringLiteral("manual");
        case SubtitleOffsetSource::segment:
            return QStringLiteral("segment");
        case SubtitleOffsetSource::manualGroup:
            return QStringLiteral("manual-group");
    }
    return {};
}

// Expects the extension without its dot, in any case: "SRT" passes, ".srt" doesn't.
bool isShiftableSubtitleExtension(const QString& extension) {
    const QString lower = extension.toLower();
    return lower == u"srt" || lower == u"ass" || lower == u"ssa" || lower == u"vtt";
}

// A correction wins over both the offset and the window. Without one, the window is built only
// when a start is set, and an unset end is passed on as unset.
ShiftedSubtitleText subtitleTextAfterOffset(const QString& text, const QString& extension,
                                            const SubtitleOffsetRequest& request) {
    if (request.correction) return retimedByCorrection(text, extension, *request.correction);
    std::optional<SubtitleShiftWindow> window;
    if (request.windowStart) window = SubtitleShiftWindow{*request.windowStart, request.windowEnd};
    return shiftSubtitleText(text, extension, request.offsetSeconds, window);
}

Result<SubtitleOffsetOutcome> applySubtitleOffset(LibraryDatabase& database, AuditLog& audit,
                                                  const ForgetSyncVerdict& forget,
                                                  const SubtitleOffsetRequest& request, const Clock& clock) {
    const double offset = request.offsetSeconds;
    // Offsets of -0.4 and 0.4 stop here, -0.5 and 0.5 go on. A correction skips the test, since
    // its speed factor and pieces carry the change and offsetSeconds says nothing about their
    // size.
    if (!request.correction && (offset == 0 || std::abs(offset) < kSmallestWrittenOffset)) {
        return SubtitleOffsetOutcome::belowThreshold;
    }
    const QString& path = request.subtitlePath;
    const QString extension = pathExtensionOf(path);
    // Judged by the name alone, before the file is opened, so an unsupported file needn't even
    // exist to get this outcome.
    if (!isShiftableSubtitleExtension(extension)) return SubtitleOffsetOutcome::unsupportedFormat;

    // The identity is taken before the read: the replacement writes only over
    // the very file whose bytes were shifted and kept.
    const std::optional<FileIdentity> identity = fileIdentity(path);
    if (!identity) return tl::make_unexpected(QStringLiteral("%1 could not be read").arg(path));
    const Result<QByteArray> before = readSubtitleBytes(path);
    if (!before) return tl::make_unexpected(before.error());
    const DecodedSubtitleText decoded = decodeSubtitleBytes(*before);

    const ShiftedSubtitleText shifted = subtitleTextAfterOffset(decoded.text, extension, request);
    // Leaving here keeps an unchanged subtitle from gaining a backup and an undo entry that would
    // undo nothing.
    if (shifted.changedLines == 0) return SubtitleOffsetOutcome::nothingToShift;
    const QByteArray after = writeSubtitleText(shifted.text, decoded.encoding);

    const QDateTime changedAt = clock.now();
    // Takes the old bytes, the new bytes and the identity together. The callback receives the
    // backup just made and adds the hash of the new bytes, which is why `after` has to be complete
    // by now.
    const Result<SubtitleBackup> backup = rewriteSubtitleKeepingBackup(
        database, path, *before, after, *identity, kOffsetRecordSource,
        [&](const SubtitleBackup& made) { return offsetEntry(made, request, after, changedAt); });
    if (!backup) return tl::make_unexpected(backup.error());

    recordOffsetAudit(audit, request, *backup);
    if (forget) {
        // Reached only after a successful rewrite, so a failed one leaves the verdict in place.
        // The callback may be empty. An error returned from here would make a run count the file
        // as failed although it was shifted.
        if (const Result<void> forgotten = forget(path, request.videoPath); !forgotten) {
            qWarning().noquote()
                << QStringLiteral("subtitle_offset cache invalidation failed: %1").arg(forgotten.error());
        }
    }
    return SubtitleOffsetOutcome::applied;
}

}  // namespace vlx
