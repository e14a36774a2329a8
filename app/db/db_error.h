#pragma once

#include <QString>

#include <stdexcept>

#include "app/base/result.h"

namespace vlx {

// The failure of a database operation. `message` is a plain sentence for logs
// and error details; it never holds SQL text, because some statements carry
// the database key.
struct DbError {
    enum class Kind {
        Sqlite,          // SQLite refused a statement; sqliteCode holds its result code
        RefusedWrite,    // the checks before a write found problems; nothing was written
        UnmappableRow,   // a result row lacks a value that its record requires
        Closed,          // the database (or this client of it) is closed
        TimedOut,        // the caller stopped waiting; the work may still complete later
        SchemaTooNew,    // the file was written by a newer version of the program
        SchemaUpgrade,   // the file is older than this program and could not be brought up to date
        KeyUnavailable,  // the database key could not be loaded
        Failed,          // any other failure
    };

    Kind kind = Kind::Failed;
    int sqliteCode = 0;
    QString message;

    static DbError sqlite(int code, QString message) { return {Kind::Sqlite, code, std::move(message)}; }
    static DbError of(Kind kind, QString message) { return {kind, 0, std::move(message)}; }
};

template <class T>
using DbResult = Result<T, DbError>;

inline tl::unexpected<DbError> dbFailure(DbError::Kind kind, QString message) {
    return tl::make_unexpected(DbError::of(kind, std::move(message)));
}

// For work that ends at its first failed step: the value, or the error's
// message thrown as std::runtime_error.
template <class T>
T valueOrThrow(DbResult<T> result) {
    if (!result) throw std::runtime_error(result.error().message.toStdString());
    return std::move(*result);
}
inline void valueOrThrow(const DbResult<void>& result) {
    if (!result) throw std::runtime_error(result.error().message.toStdString());
}

}  // namespace vlx
