#include "app/db/audit_log.h"

#include "app/core/clock.h"
#include "app/db/tables/track_record_audit_log.h"

#include <nlohmann/json.hpp>

#include <QDebug>

namespace vlx {

QFuture<DbResult<qint64>> AuditLog::recordAudit(const QString& operation, const std::optional<QString>& targetPath) {
    return record(operation, targetPath, std::nullopt);
}

QFuture<DbResult<qint64>> AuditLog::recordAudit(const QString& operation, const std::optional<QString>& targetPath,
                                                const nlohmann::ordered_json& details) {
    return record(operation, targetPath, QString::fromStdString(details.dump()));
}

QFuture<DbResult<qint64>> AuditLog::record(const QString& operation, const std::optional<QString>& targetPath,
                                           std::optional<QString> details) {
    AuditLogEntry entry;
    entry.timestamp = clock_.now();
    entry.operation = operation;
    entry.targetPath = targetPath;
    entry.details = std::move(details);
    return database_.submit([entry](DbSession& session) mutable -> DbResult<qint64> {
        auto saved = saveAuditLogEntry(session, entry);
        if (!saved) return tl::make_unexpected(saved.error());
        qInfo().noquote()
            << QStringLiteral("AuditLog: %1 %2").arg(entry.operation, entry.targetPath.value_or(QString()));
        return saved->id;
    });
}

}  // namespace vlx
