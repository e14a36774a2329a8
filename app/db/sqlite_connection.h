#pragma once

#include "app/db/bound_values.h"
#include "app/db/db_error.h"
#include "app/db/result_row.h"
#include "app/db/sql_value.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace vlx {

class WalCheckpointer;

// The size of the cipher's pages. Files are written with the standard size;
// files of earlier builds have the smaller legacy size, SQLCipher 3's default,
// until the start-up moves them over. Every connection to a file must use the
// size it was written with, or its first read fails as a wrong key does.
enum class CipherPageSize { standard = 4096, legacy = 1024 };

// Called for each result row; return false to stop reading.
using RowCallback = std::function<bool(const ResultRow&)>;

// One SQLCipher connection, used by one thread at a time. Statements are
// prepared once per SQL text and reused. Errors carry SQLite's message without
// the statement text.
class SqliteConnection {
public:
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    enum class FileCreation { createWhenMissing, existingOnly };
    // Opens the file for reading and writing.
    static DbResult<std::unique_ptr<SqliteConnection>> open(const QString& path,
                                                            FileCreation creation = FileCreation::createWhenMissing);

    // Unlocks the file with a raw 256-bit key given as 64 hex digits, read in
    // pages of `pages`. The key goes through the key function, never through
    // statement text. Must come before the first read.
    DbResult<void> applyKey(const QByteArray& keyHex, CipherPageSize pages = CipherPageSize::standard);
    CipherPageSize cipherPageSize() const { return pages_; }

    // Runs a statement to its end, ignoring rows it returns.
    DbResult<void> execute(const QByteArray& sql, const SqlParams& params = {});
    // The same with values made beforehand, bound in the order of `parts`.
    DbResult<void> executeBound(const QByteArray& sql, std::span<const BoundValues* const> parts);
    DbResult<void> query(const QByteArray& sql, const SqlParams& params, const RowCallback& onRow);
    // The first column of the first row, or nothing when there is no row.
    DbResult<std::optional<SqlValue>> queryValue(const QByteArray& sql, const SqlParams& params = {});

    // From now on the write-ahead log is copied back by a checkpointer of its
    // own (`WalCheckpointer`, with a connection opened from `path` with the
    // key and this connection's page size), and by this connection only when the log has grown long.
    void checkpointInBackground(const QString& path, const QByteArray& keyHex);

    struct LogCopy {
        int logFrames = 0;
        int copiedFrames = 0;
    };
    // A passive checkpoint: copies what it can of the log without waiting.
    DbResult<LogCopy> copyLogBack();
    // Makes the statement or checkpoint under way stop; safe from any thread.
    void interrupt();

    qint64 lastInsertRowId() const;
    int changes() const;
    bool inTransaction() const;

    // A mark that moves on whenever a row of `table` is inserted, updated or
    // deleted through this connection, whether the change is kept or rolled
    // back. No two connections of the process give the same mark, so a mark
    // kept from an earlier connection never matches a later one's. Not seen:
    // a DELETE without WHERE (SQLite empties the table without reporting its
    // rows), the rows that INSERT OR REPLACE deletes (its insert is seen), and
    // tables WITHOUT ROWID.
    quint64 rowChangeMark(std::string_view table) const;

private:
    explicit SqliteConnection(sqlite3* db);
    struct CachedStatement {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };
    DbResult<void> run(const QByteArray& sql, const SqlParams& params, const RowCallback* onRow);
    DbResult<void> run(const QByteArray& sql, std::span<const BoundValues* const> parts, const RowCallback* onRow);
    DbError lastError(int code) const;
    void noteRowChange(const char* table);

    sqlite3* db_;
    QHash<QByteArray, CachedStatement> statements_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
    // The mark of every table whose rows changed, and of the others.
    std::map<std::string, quint64, std::less<>> rowChangeMarks_;
    std::map<std::string, quint64, std::less<>>::iterator lastChangedTable_ = rowChangeMarks_.end();
    quint64 openedMark_;
    bool marksLost_ = false;
    CipherPageSize pages_ = CipherPageSize::standard;
};

// A message of SQLite for logs and error details: the part that quotes the
// statement ('near "...": ') is left out.
QString sqliteMessageWithoutSql(const char* message);

}  // namespace vlx
