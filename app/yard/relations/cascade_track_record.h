#pragma once

#include "app/yard/relations/derived_names.h"

#include <QString>

namespace vlx {

// The Track Record source of a cascade's entries.
inline const QString kCascadeRecordSource = QStringLiteral("Workflow");

// The Track Record change type of a cascade's entries.
inline constexpr const char* kCascadeChangeType = "workflow_cascade_rename";

// The details of a cascade's Track Record entry: which parent, child and link
// the rename belonged to.
QString cascadeTrackRecordDetails(qint64 parentItemId, const CascadeCandidate& candidate);

}  // namespace vlx
