#pragma once

#include "app/db/db_error.h"
#include "app/db/library_database.h"

#include <nlohmann/json_fwd.hpp>

#include <QFuture>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class Clock;

// The audit log: the user-visible trail of operations that change the
// library, files, servers or protected settings. One entry per call.
class AuditLog {
public:
    AuditLog(LibraryDatabase& database, const Clock& clock) : database_(database), clock_(clock) {}

    // Stores an entry with the current local time, the operation, the target
    // path (or NULL) and the details as JSON text (or NULL), then logs
    // "AuditLog: <operation> <target path>". Completes with the entry's id; a
    // database failure reaches the caller and nothing is logged.
    QFuture<DbResult<qint64>> recordAudit(const QString& operation, const std::optional<QString>& targetPath = {});
    QFuture<DbResult<qint64>> recordAudit(const QString& operation, const std::optional<QString>& targetPath,
                                          const nlohmann::ordered_json& details);

    // One entry to store with `recordAudits`.
    struct Request {
        QString operation;
        std::optional<QString> targetPath;
        std::optional<QString> details;  // JSON text
    };
    // Stores the entries in list order in ONE transaction (all or none), then
    // logs each as `recordAudit` does. For a caller with many entries at once.
    QFuture<DbResult<void>> recordAudits(std::vector<Request> requests);

private:
    QFuture<DbResult<qint64>> record(const QString& operation, const std::optional<QString>& targetPath,
                                     std::optional<QString> details);

    LibraryDatabase& database_;
    const Clock& clock_;
};

}  // namespace vlx
