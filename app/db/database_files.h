#pragma once

#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

namespace vlx {

// The files SQLite keeps beside a database, named by appending to its path;
// they follow the database whenever it is renamed.
const QStringList& databaseCompanionSuffixes();

// Renames one file; the error names both paths.
tl::expected<void, QString> renameFile(const QString& from, const QString& to);

// Moves the "-wal" and "-shm" of `from` to those of `to`; on failure moves
// back what it moved.
tl::expected<void, QString> moveCompanions(const QString& from, const QString& to);

}  // namespace vlx
