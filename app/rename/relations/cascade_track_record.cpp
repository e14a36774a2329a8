/*
 * Builds and saves the Track Record entry for a derived file renamed after its parent. The details
 * are made first, as compact JSON text, and the caller hands them in when the entry is saved in
 * its session.
 */
#include "app/rename/relations/cascade_track_record.h"

#include "app/db/tables/track_record_audit_log.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace vlx {

QString cascadeTrackRecordDetails(qint64 parentItemId, const CascadeCandidate& candidate) {
    // Start-up recovery reads childItemId from a cascade step's details, and only as an integer,
    // so the key and its type must stay.
    const QJsonObject details{
        {QStringLiteral("parentItemId"), parentItemId},
        {QStringLiteral("childItemId"), candidate.childItemId},
        {QStringLiteral("relationId"), candidate.relationId},
        {QStringLiteral("relationKind"), candidate.plan.relationKind},
        {QStringLiteral("triggeringRenameTrackRecordId"), 0},
        {QStringLiteral("schemaVersion"), 1},
    };
    return QString::fromUtf8(QJsonDocument(details).toJson(QJsonDocument::Compact));
}

DbResult<void> writeCascadeTrackRecord(DbSession& session, const QString& detailsJson, const QString& oldPath,
                                       const QString& newPath) {
    TrackRecordEntry entry;
    entry.id = 0;
    entry.sourcePath = oldPath;
    entry.targetPath = newPath;
    entry.originalFileName = QFileInfo(oldPath).fileName();
    entry.newFileName = QFileInfo(newPath).fileName();
    entry.sourceDirectory = QFileInfo(newPath).path();
    entry.changedAt = QDateTime::currentDateTime();
    entry.source = kCascadeRecordSource;
    entry.changeType = QStringLiteral("workflow_cascade_rename");
    entry.details = detailsJson;
    auto saved = saveTrackRecordEntry(session, entry);
    // Only the error is passed on; undoing the caller's other writes is left to its transaction.
    if (!saved) return tl::make_unexpected(saved.error());
    return {};
}

}  // namespace vlx
