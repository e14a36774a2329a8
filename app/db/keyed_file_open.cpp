/*
 * Opens an encrypted file and reads from it before the connection is handed out. The inner
 * function makes one attempt in one page size; the outer one looks at the SQLite code of a failed
 * first attempt to decide whether a second one makes sense.
 */
#include "app/db/keyed_file_open.h"

#include <sqlcipher/sqlite3.h>

namespace vlx {

DbResult<std::unique_ptr<SqliteConnection>> openKeyedFileWithPages(const QString& path, const QByteArray& keyHex,
                                                                   SqliteConnection::FileCreation creation,
                                                                   CipherPageSize pages) {
    auto opened = SqliteConnection::open(path, creation);
    if (!opened) return opened;
    if (auto keyed = (*opened)->applyKey(keyHex, pages); !keyed) return tl::make_unexpected(keyed.error());
    // SQLCipher accepts a wrong key without complaint when it is set; only reading a page shows
    // it, so this count forces that read.
    if (auto read = (*opened)->queryValue("SELECT count(*) FROM sqlite_master;"); !read) {
        return tl::make_unexpected(read.error());
    }
    return opened;
}

DbResult<std::unique_ptr<SqliteConnection>> openKeyedFile(const QString& path, const QByteArray& keyHex,
                                                          SqliteConnection::FileCreation creation) {
    auto standard = openKeyedFileWithPages(path, keyHex, creation, CipherPageSize::standard);
    // The wrong page size reads as a wrong key does; anything else is not
    // the page size's fault.
    if (standard || standard.error().sqliteCode != SQLITE_NOTADB) return standard;
    // A file that gave SQLITE_NOTADB exists already, so the retry has no reason to create one.
    auto legacy =
        openKeyedFileWithPages(path, keyHex, SqliteConnection::FileCreation::existingOnly, CipherPageSize::legacy);
    if (legacy) return legacy;
    return standard;
}

}  // namespace vlx
