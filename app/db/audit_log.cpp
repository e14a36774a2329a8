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

namespace {

void logStored(const AuditLogEntry& entry) {
    qInfo().noquote() << QStringLiteral("AuditLog: %1 %2").arg(entry.operation, entry.targetPath.value_or(QString()));
}

}  // namespace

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
        logStored(entry);
        return saved->id;
    });
}

QFuture<DbResult<void>> AuditLog::recordAudits(std::vector<Request> requests) {
    std::vector<AuditLogEntry> entries;
    entries.reserve(requests.size());
    const QDateTime now = clock_.now();
    for (Request& request : requests) {
        AuditLogEntry entry;
        entry.timestamp = now;
        entry.operation = std::move(request.operation);
        entry.targetPath = std::move(request.targetPath);
        entry.details = std::move(request.details);
        entries.push_back(std::move(entry));
    }
    return database_.submit([entries = std::move(entries)](DbSession& session) mutable -> DbResult<void> {
        auto stored = session.transaction([&]() -> DbResult<void> {
            for (AuditLogEntry& entry : entries) {
                if (auto saved = saveAuditLogEntry(session, entry); !saved) return tl::make_unexpected(saved.error());
            }
            return {};
        });
        if (!stored) return stored;
        for (const AuditLogEntry& entry : entries) logStored(entry);
        return {};
    });
}

}  // namespace vlx
