#pragma once

#include "app/db/db_session.h"
#include "app/db/sqlite_connection.h"
#include "app/db/table_def.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vlx {

// Brings a file written at an older schema version (1 up to one below the
// current) to the current version: the migration ladder.
using SchemaUpgrade = std::function<DbResult<void>(DbSession& session, int fromVersion, int toVersion)>;

struct OpenDetails {
    std::optional<int> versionBefore;  // nothing for a file that was just created
    int versionNow = 0;
};

// Opens the library file on the calling thread: the key first, then the
// schema version. A new file gets every table; an older one goes through
// `upgrade`; a file of a newer version is refused and left as it is. Then
// the version is stamped and the open-time step runs.
DbResult<std::unique_ptr<SqliteConnection>> openLibraryFile(const QString& path, const QByteArray& keyHex,
                                                            const SchemaUpgrade& upgrade);

// The integer of "PRAGMA user_version", or 0 when it cannot be read.
int readUserVersion(SqliteConnection& connection);

// Creates every table of the schema in its order.
DbResult<void> onDatabaseCreate(DbSession& session);
// The work of every open: connection settings, the encryption report, the
// repairs of known gaps in older files, and, for a new or upgraded file, the
// standard indexes and an integrity check.
DbResult<void> onDatabaseOpen(DbSession& session, const OpenDetails& details);

// Schema helpers, shared with the migration ladder.
DbResult<bool> tableExists(DbSession& session, const QString& table);
DbResult<bool> columnExists(DbSession& session, const QString& table, const QString& column);
DbResult<void> addColumnIfMissing(DbSession& session, const QString& table, const QString& column,
                                  const QString& definition);
DbResult<void> addDeclaredColumnIfMissing(DbSession& session, const TableDef& table, const QString& column);
DbResult<void> createTableIfMissing(DbSession& session, const TableDef& table);

}  // namespace vlx
