/*
 * Writes audit entries for preserved originals and words register errors for the user. Each entry
 * goes through an audit log object made for that one call.
 */
#include "app/trash/originals/originals_audit.h"

#include "app/db/audit_log.h"

#include <nlohmann/json.hpp>

#include <QDebug>

namespace vlx {

bool recordOriginalsAudit(LibraryDatabase& database, const Clock& clock, const QString& operation,
                          const std::optional<QString>& targetPath, const nlohmann::ordered_json& details) {
    AuditLog audit(database, clock);
    const DbResult<qint64> recorded = audit.recordAudit(operation, targetPath, details).result();
    // The new entry's id is dropped; callers learn only whether it was written.
    if (recorded) return true;
    qWarning().noquote() << QStringLiteral("PreservedOriginals: audit entry %1 not written: %2")
                                .arg(operation, recorded.error().message);
    return false;
}

QString registerFailure(const DbError& error) {
    return QStringLiteral("The list of preserved originals could not be read or changed (%1).").arg(error.message);
}

}  // namespace vlx
