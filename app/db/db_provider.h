#pragma once

#include "app/core/lazy.h"

#include <QString>

#include <memory>
#include <stdexcept>

namespace vlx {

class AuditLog;
class CoreProvider;
class LibraryDatabase;

// Reading the database before start-up bound it.
class DatabaseNotBound : public std::logic_error {
public:
    DatabaseNotBound() : std::logic_error("the library database was read before start-up opened it") {}
};

// The library database once start-up has opened it, and the services of the
// database area over it.
class DbProvider {
public:
    explicit DbProvider(CoreProvider& core);
    ~DbProvider();
    DbProvider(const DbProvider&) = delete;
    DbProvider& operator=(const DbProvider&) = delete;

    // Start-up binds the opened database for every area.
    void bindDatabase(std::shared_ptr<LibraryDatabase> database);
    LibraryDatabase& database() const;
    // Empty until start-up has bound the database.
    const std::shared_ptr<LibraryDatabase>& databaseHandle() const { return database_; }

    // The audit trail of destructive actions (any thread may ask, once the
    // database is bound).
    AuditLog& auditLog();
    // Records the schema version under the application's version, on a worker.
    void recordSchemaHistory(const QString& appVersion);
    // Puts the built-in automation rules in place when no rule exists yet; runs
    // on the database worker and returns at once.
    void seedBuiltInRules();

private:
    CoreProvider& core_;
    std::shared_ptr<LibraryDatabase> database_;
    Lazy<AuditLog> audit_;
};

}  // namespace vlx
