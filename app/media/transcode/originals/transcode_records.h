#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/preserved_originals.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/media/transcode/originals/original_outcome.h"
#include "app/media/transcode/queue/transcode_job.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

class DbSession;
class LibraryDatabase;
class SettingsStore;

// The change types a conversion writes into the Track Record.
inline const QString kTranscodeReplace = QStringLiteral("transcode-replace");
inline const QString kTranscodeCreate = QStringLiteral("transcode-create");
inline const QString kTranscodeArchiveOriginal = QStringLiteral("transcode-archive-original");
inline const QString kTranscodeDeleteOriginal = QStringLiteral("transcode-delete-original");

// One Track Record entry of a conversion: the file names and the source's
// folder from the two paths, no batch, not undone.
TrackRecordEntry transcodeRecordEntry(const QString& changeType, const QString& sourceLabel, const QString& source,
                                      const QString& target, const std::optional<QString>& details,
                                      const QDateTime& changedAt);

// Saves such an entry now; its id, or none when the write failed (logged).
std::optional<qint64> writeTranscodeRecord(LibraryDatabase& database, const QString& changeType,
                                           const QString& sourceLabel, const QString& source, const QString& target,
                                           const std::optional<QString>& details = std::nullopt);

// The job's row says "completed" (progress 1, the time now), in the
// transaction that records its output in place: a start after a kill then
// never converts it again. Nothing for a job without a row.
DbResult<void> markJobCompletedIn(DbSession& session, const TranscodeJob& job);

// The details of a "transcode-replace" entry, in this order: "schemaVersion"
// 1, "jobId" (when the job has a row), "keptIn" and "kept" (when known),
// "hdrLost" (only when set).
QString transcodeReplaceDetails(const TranscodeJob& job, const std::optional<OriginalOutcome>& outcome);
// The details of a "transcode-create" entry: only when HDR was lost.
std::optional<QString> transcodeCreateDetails(const TranscodeJob& job);

// The register row of an original archived at `archived`, `sizeBytes` long,
// kept for the transcoder's retention when one is set.
PreservedOriginal transcodeOriginalRow(const SettingsStore& settings, const TranscodeJob& job, const QString& original,
                                       const QString& archived, std::optional<qint64> entryId, qint64 sizeBytes,
                                       const QDateTime& now);
// Registers the archived original in the caller's transaction.
DbResult<void> registerTranscodeOriginalIn(DbSession& session, const SettingsStore& settings, const TranscodeJob& job,
                                           const QString& original, const QString& archived,
                                           std::optional<qint64> entryId);
// The same on its own; never fails (a failure is logged).
void registerTranscodeOriginal(LibraryDatabase& database, const SettingsStore& settings, const TranscodeJob& job,
                               const QString& original, const QString& archived, std::optional<qint64> entryId);

// "Transcoded <original> → <output> (<profile>, <input size> → <output
// size>)", "Remuxed" for track surgery, with "; subtitles extracted: …" when
// the run took subtitles out first.
QString transcodeAuditSummary(const TranscodeJob& job, const QString& original, const QStringList& extractedSubtitles);
// Writes the audit entry of a finished job ("transcode" or "track_surgery",
// the output as its target); a failure is logged.
void recordTranscodeAudit(LibraryDatabase& database, const TranscodeJob& job, const QString& original,
                          const QStringList& extractedSubtitles);

}  // namespace vlx
