#pragma once

#include "app/base/result.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace vlx {

class SqliteConnection;

// Writes a copy of the open file `source` to `copyPath`, encrypted under the
// key (64 hex digits) in standard-size pages, with the source's schema
// version: SQLCipher's export through an attached database whose path and key
// are bound, never spelled out in SQL. The error is SQLite's message.
Result<void> exportKeyedCopy(SqliteConnection& source, const QString& copyPath, const QByteArray& keyHex);

// The name and row count of every table of an open file, schema tables aside.
Result<QMap<QString, qint64>> tableRowCounts(SqliteConnection& connection);

// Why the copy does not hold what the original holds; nothing when it does.
std::optional<QString> copyDifference(const QMap<QString, qint64>& original, const QMap<QString, qint64>& copy);

// What `PRAGMA integrity_check` finds wrong; nothing when it answers "ok".
std::optional<QString> integrityProblem(SqliteConnection& connection);

// Flushes a file's bytes to the disk.
Result<void> syncFileToDisk(const QString& path);

}  // namespace vlx
