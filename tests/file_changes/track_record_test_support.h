#pragma once

#include "app/db/tables/track_record_audit_log.h"

#include <QDateTime>
#include <QString>

namespace vlx::test {

// A stored-ready move entry of the file `name`, made at `changedAt`.
inline TrackRecordEntry trackRecordMove(const QString& name, const QDateTime& changedAt) {
    TrackRecordEntry entry;
    entry.sourcePath = QStringLiteral("/m/in/") + name;
    entry.targetPath = QStringLiteral("/m/out/") + name;
    entry.originalFileName = name;
    entry.newFileName = name;
    entry.sourceDirectory = QStringLiteral("/m/in");
    entry.changedAt = changedAt;
    entry.source = QStringLiteral("Organise");
    entry.changeType = QStringLiteral("move");
    return entry;
}

}  // namespace vlx::test
