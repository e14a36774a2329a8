#pragma once

#include "app/db/db_session.h"
#include "app/rename/relations/derived_names.h"

#include <QString>

namespace vlx {

// The Track Record source of a cascade's entries.
inline const QString kCascadeRecordSource = QStringLiteral("Workflow");

// The details of a cascade's Track Record entry: which parent, child and link
// the rename belonged to.
QString cascadeTrackRecordDetails(qint64 parentItemId, const CascadeCandidate& candidate);

// Writes the Track Record entry of one derived file renamed after its parent
// (source "Workflow", change "workflow_cascade_rename", no batch), now, inside
// the caller's transaction.
DbResult<void> writeCascadeTrackRecord(DbSession& session, const QString& detailsJson, const QString& oldPath,
                                       const QString& newPath);

}  // namespace vlx
