/*
 * Packs the ids, link and kind of one cascade rename into a single-line JSON object for the
 * details of its Track Record entry; QJsonObject sorts keys by name, so the output order differs
 * from the list.
 */
#include "app/yard/relations/cascade_track_record.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vlx {

QString cascadeTrackRecordDetails(qint64 parentItemId, const CascadeCandidate& candidate) {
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

}  // namespace vlx
