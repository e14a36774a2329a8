#pragma once

#include "app/db/db_error.h"
#include "app/db/sqlite_connection.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace vlx {

// Opens an encrypted file with the key in the page size it was written with:
// the standard size, else the legacy one. The first read proves the key; when
// neither size reads the file (a wrong key reads as neither), the error is the
// standard size's.
DbResult<std::unique_ptr<SqliteConnection>> openKeyedFile(
    const QString& path, const QByteArray& keyHex,
    SqliteConnection::FileCreation creation = SqliteConnection::FileCreation::createWhenMissing);

// The same in one given page size only.
DbResult<std::unique_ptr<SqliteConnection>> openKeyedFileWithPages(const QString& path, const QByteArray& keyHex,
                                                                   SqliteConnection::FileCreation creation,
                                                                   CipherPageSize pages);

}  // namespace vlx
