/*
 * Turns a conversion's job and paths into what the database keeps of it: the Track Record entry,
 * the completed queue row, the register row of an archived original and the audit entry. The
 * functions ending in `In` work in the session they are given and hand errors back, so their
 * writes can share one transaction. Those that take a LibraryDatabase log a failed write and
 * return normally, so a lost record does not stop the caller. The id from `writeTranscodeRecord`
 * can be passed on to the register row, which links the kept file to its entry.
 */
#include "app/media/transcode/originals/transcode_records.h"

#include "app/core/formatters.h"
#include "app/db/library_database.h"
#include "app/db/sql_value.h"
#include "app/trash/originals/preserved_originals_service.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QFileInfo>

namespace vlx {
namespace {

void logRecordFailure(const QString& text) {
    qWarning().noquote() << QStringLiteral("TranscodeQueueService: ") + text;
}

QString recordFileName(const QString& path) {
    return QFileInfo(path).fileName();
}

}  // namespace

// These words are stored in the details of "transcode-replace" entries, so changing one here
// leaves the entries already written with the old word.
QString keptInName(KeptIn keptIn) {
    switch (keptIn) {
        case KeptIn::deleted: return QStringLiteral("deleted");
        case KeptIn::trash: return QStringLiteral("trash");
        case KeptIn::archive: return QStringLiteral("archive");
        case KeptIn::aside: return QStringLiteral("aside");
    }
    // Reached by a value outside the cases above; the switch has no default, which lets a compiler
    // warn when a new KeptIn has no name yet.
    return {};
}

// Works on the text of the paths alone, so the source may already have been moved or deleted. For
// "/films/a.avi" the name is "a.avi" and the folder "/films".
TrackRecordEntry transcodeRecordEntry(const QString& changeType, const QString& sourceLabel, const QString& source,
                                      const QString& target, const std::optional<QString>& details,
                                      const QDateTime& changedAt) {
    TrackRecordEntry entry;
    entry.sourcePath = source;
    entry.targetPath = target;
    entry.originalFileName = recordFileName(source);
    entry.newFileName = recordFileName(target);
    entry.sourceDirectory = QFileInfo(source).path();
    entry.changedAt = changedAt;
    entry.source = sourceLabel;
    entry.changeType = changeType;
    entry.details = details;
    return entry;
}

std::optional<qint64> writeTranscodeRecord(LibraryDatabase& database, const QString& changeType,
                                           const QString& sourceLabel, const QString& source, const QString& target,
                                           const std::optional<QString>& details) {
    TrackRecordEntry entry =
        transcodeRecordEntry(changeType, sourceLabel, source, target, details, QDateTime::currentDateTime());
    // `entry` is not const because the save fills in its id, which is what the caller gets back
    // below.
    if (auto saved = saveTrackRecordEntry(database, entry); !saved) {
        logRecordFailure(QStringLiteral("track-record insert failed: %1").arg(saved.error().message));
        return std::nullopt;
    }
    return entry.id;
}

DbResult<void> markJobCompletedIn(DbSession& session, const TranscodeJob& job) {
    // Success, not an error: a job that was not queued in the database has nothing to complete,
    // and an error here would fail the caller's whole record.
    if (!job.dbId) return {};
    // Names the changed table for the session, since the SQL goes to it as plain text.
    const std::vector<TableChange> changes{TableChange{QStringLiteral("transcode_queue_items")}};
    auto written = session.write(
        "UPDATE transcode_queue_items SET status = 'completed', progress = 1.0, completed_at = ? WHERE id = ?",
        {toSqlValue(QDateTime::currentDateTime()), *job.dbId}, changes);
    if (!written) return tl::make_unexpected(written.error());
    return {};
}

QString transcodeReplaceDetails(const TranscodeJob& job, const std::optional<OriginalOutcome>& outcome) {
    // ordered_json keeps the keys in the order they are added; the plain json type would sort them
    // by name. Job 7 with a deleted original and no kept path gives
    // {"schemaVersion":1,"jobId":7,"keptIn":"deleted"}.
    nlohmann::ordered_json details{{"schemaVersion", 1}};
    if (job.dbId) details["jobId"] = *job.dbId;
    if (outcome) {
        details["keptIn"] = keptInName(outcome->keptIn).toStdString();
        if (outcome->kept) details["kept"] = outcome->kept->toStdString();
    }
    if (job.hdrLost) details["hdrLost"] = true;
    return QString::fromStdString(details.dump());
}

std::optional<QString> transcodeCreateDetails(const TranscodeJob& job) {
    // No details at all rather than a bare version number, so an entry with details here means
    // that HDR was lost.
    if (!job.hdrLost) return std::nullopt;
    return QStringLiteral(R"({"schemaVersion":1,"hdrLost":true})");
}

// Builds the row without touching disk or database; size and time come in as arguments, so the
// same input and settings give the same row.
PreservedOriginal transcodeOriginalRow(const SettingsStore& settings, const TranscodeJob& job, const QString& original,
                                       const QString& archived, std::optional<qint64> entryId, qint64 sizeBytes,
                                       const QDateTime& now) {
    PreservedOriginal row;
    row.sourceFeature = QStringLiteral("transcoder");
    row.trackRecordEntryId = entryId;
    row.originalPath = original;
    row.preservedPath = archived;
    row.sizeBytes = sizeBytes;
    row.createdAt = now;
    // The retention counts in days from `now`: 30 days from 1 March ends on 31 March. Without a
    // retention the field keeps its default and no end date is set.
    if (const auto retention = preservedRetentionFor(settings, QStringLiteral("transcoder")))
        row.retentionUntil = now.addDays(retention->count());
    row.userMarkedKeep = false;
    row.notes = QStringLiteral("transcode → ") + job.profileName;
    return row;
}

// Call this once the original is at `archived`: the size is read from the file there, and
// QFileInfo reports 0 for a file that does not exist.
DbResult<void> registerTranscodeOriginalIn(DbSession& session, const SettingsStore& settings, const TranscodeJob& job,
                                           const QString& original, const QString& archived,
                                           std::optional<qint64> entryId) {
    PreservedOriginal row = transcodeOriginalRow(settings, job, original, archived, entryId,
                                                 QFileInfo(archived).size(), QDateTime::currentDateTime());
    // The name was free when the original took it, so a row naming it is of
    // a kept file deleted by hand; it would block this one's record.
    auto stale = deletePreservedOriginalsOf(session, std::nullopt, archived);
    // The old row has to go before the new one is saved. A failure of either step is returned, so
    // the caller learns that its transaction is incomplete.
    if (!stale) return tl::make_unexpected(stale.error());
    if (*stale > 0) {
        qInfo().noquote() << QStringLiteral("TranscodeQueueService: the row of a kept original no longer at %1 gives "
                                            "way to the original kept there now")
                                 .arg(archived);
    }
    if (auto saved = registerPreservedOriginal(session, row); !saved) return tl::make_unexpected(saved.error());
    return {};
}

// Runs the registration in a session of its own, for an original whose move was not recorded in a
// transaction the caller still holds.
void registerTranscodeOriginal(LibraryDatabase& database, const SettingsStore& settings, const TranscodeJob& job,
                               const QString& original, const QString& archived, std::optional<qint64> entryId) {
    auto registered = database.run([&](DbSession& session) {
        return registerTranscodeOriginalIn(session, settings, job, original, archived, entryId);
    });
    if (!registered)
        logRecordFailure(QStringLiteral("preserved-original register failed: %1").arg(registered.error().message));
}

QString transcodeAuditSummary(const TranscodeJob& job, const QString& original, const QStringList& extractedSubtitles) {
    const bool surgery = job.kind == TranscodeJobKind::trackSurgery;
    // All six values go into a single `arg` call, which fills the markers in one pass. With
    // chained calls, a file named "50%2.mkv" would have part of its own name replaced by the next
    // value. An output size that is not known is shown as zero bytes.
    QString summary = QStringLiteral("%1 %2 → %3 (%4, %5 → %6)")
                          .arg(surgery ? QStringLiteral("Remuxed") : QStringLiteral("Transcoded"),
                               recordFileName(original), recordFileName(job.outputPath), job.profileName,
                               formatByteSize(job.inputSizeBytes), formatByteSize(job.outputSizeBytes.value_or(0)));
    if (!extractedSubtitles.isEmpty()) {
        QStringList names;
        for (const QString& path : extractedSubtitles) names << recordFileName(path);
        summary += QStringLiteral("; subtitles extracted: ") + names.join(QStringLiteral(", "));
    }
    return summary;
}

// `job.outputPath` must already be the final path, as it becomes both the entry's target and the
// name in the summary; `completeReplacement` sets it first for that reason.
void recordTranscodeAudit(LibraryDatabase& database, const TranscodeJob& job, const QString& original,
                          const QStringList& extractedSubtitles) {
    AuditLogEntry entry;
    entry.timestamp = QDateTime::currentDateTime();
    entry.operation =
        job.kind == TranscodeJobKind::trackSurgery ? QStringLiteral("track_surgery") : QStringLiteral("transcode");
    entry.targetPath = job.outputPath;
    entry.details = transcodeAuditSummary(job, original, extractedSubtitles);
    if (auto saved = saveAuditLogEntry(database, entry); !saved)
        logRecordFailure(QStringLiteral("audit log failed: %1").arg(saved.error().message));
}

}  // namespace vlx
