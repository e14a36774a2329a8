#include "app/db/sqlite_connection.h"

#include "app/db/wal_checkpointer.h"
#include "app/platform/owner_only.h"

#include <sqlcipher/sqlite3.h>

#include <QDebug>
#include <QRegularExpression>

#include <atomic>

namespace vlx {

namespace {

// Distinct statement texts kept prepared; chunked statements with many
// placeholder counts would otherwise grow the cache without end.
constexpr qsizetype kStatementCacheLimit = 256;
constexpr int kBusyTimeoutMs = 5000;

// Row-change marks, shared by every connection of the process so that no two
// of them hand out the same one.
std::atomic<quint64> lastRowChangeMark{0};

quint64 nextRowChangeMark() {
    return lastRowChangeMark.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Binds the values of `parts` one after another. Texts are bound from the
// values' own buffers, which outlive the statement's run, so that SQLite does
// not copy every text again.
int bindValues(sqlite3_stmt* statement, std::span<const BoundValues* const> parts) {
    int index = 1;
    for (const BoundValues* part : parts) {
        for (std::size_t i = 0; i < part->size(); ++i) {
            int rc = SQLITE_OK;
            switch (part->kind(i)) {
                case BoundValues::Kind::Integer:
                    rc = sqlite3_bind_int64(statement, index, part->integer(i));
                    break;
                case BoundValues::Kind::Real:
                    rc = sqlite3_bind_double(statement, index, part->real(i));
                    break;
                case BoundValues::Kind::Text: {
                    const QByteArrayView text = part->text(i);
                    rc = sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
                    break;
                }
                case BoundValues::Kind::Null:
                    rc = sqlite3_bind_null(statement, index);
                    break;
            }
            if (rc != SQLITE_OK) return rc;
            ++index;
        }
    }
    return SQLITE_OK;
}

}  // namespace

QString sqliteMessageWithoutSql(const char* message) {
    static const QRegularExpression quoted(QStringLiteral("near \".*\": "),
                                           QRegularExpression::InvertedGreedinessOption);
    QString text = QString::fromUtf8(message ? message : "unknown error");
    text.remove(quoted);
    return text;
}

SqliteConnection::SqliteConnection(sqlite3* db) : db_(db), openedMark_(nextRowChangeMark()) {
    sqlite3_update_hook(
        db_,
        [](void* self, int, const char*, const char* table, sqlite3_int64) {
            // Nothing may unwind through SQLite.
            try {
                static_cast<SqliteConnection*>(self)->noteRowChange(table);
            } catch (...) {
                static_cast<SqliteConnection*>(self)->marksLost_ = true;
            }
        },
        this);
}

void SqliteConnection::noteRowChange(const char* table) {
    // A write changes the rows of one table many times in a row.
    if (lastChangedTable_ == rowChangeMarks_.end() || lastChangedTable_->first != table) {
        lastChangedTable_ = rowChangeMarks_.try_emplace(table, 0).first;
    }
    lastChangedTable_->second = nextRowChangeMark();
}

quint64 SqliteConnection::rowChangeMark(std::string_view table) const {
    // A change that could not be noted may have been any table's.
    if (marksLost_) return nextRowChangeMark();
    const auto found = rowChangeMarks_.find(table);
    return found == rowChangeMarks_.end() ? openedMark_ : found->second;
}

SqliteConnection::~SqliteConnection() {
    // The checkpointer's connection closes first, so that this one, the last,
    // removes the log and shared-memory files.
    if (checkpointer_) {
        sqlite3_wal_hook(db_, nullptr, nullptr);
        checkpointer_.reset();
    }
    for (const CachedStatement& cached : std::as_const(statements_)) sqlite3_finalize(cached.statement);
    sqlite3_close_v2(db_);
}

DbResult<std::unique_ptr<SqliteConnection>> SqliteConnection::open(const QString& path, FileCreation creation) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX |
                      (creation == FileCreation::createWhenMissing ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        DbError error = DbError::sqlite(rc, sqliteMessageWithoutSql(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        return tl::make_unexpected(std::move(error));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // SQLite makes the journals with the file's own permissions, so the file
    // is made private first; earlier builds left all three readable by every
    // account.
    for (const QString& file : QStringList{path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        if (auto restricted = platform::restrictToOwner(file); !restricted) {
            qWarning().noquote() << "SqliteConnection: the library file stays open to other accounts:"
                                 << restricted.error();
        }
    }
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(db));
}

DbResult<void> SqliteConnection::applyKey(const QByteArray& keyHex, CipherPageSize pages) {
    QByteArray rawKey = QByteArrayLiteral("x'") + keyHex + QByteArrayLiteral("'");
    const int rc = sqlite3_key(db_, rawKey.constData(), static_cast<int>(rawKey.size()));
    rawKey.fill('\0');
    if (rc != SQLITE_OK) return tl::make_unexpected(lastError(rc));
    if (auto sized = execute("PRAGMA cipher_page_size = " + QByteArray::number(static_cast<int>(pages))); !sized) {
        return sized;
    }
    pages_ = pages;
    return {};
}

DbResult<void> SqliteConnection::execute(const QByteArray& sql, const SqlParams& params) {
    return run(sql, params, nullptr);
}

DbResult<void> SqliteConnection::executeBound(const QByteArray& sql, std::span<const BoundValues* const> parts) {
    return run(sql, parts, nullptr);
}

DbResult<void> SqliteConnection::query(const QByteArray& sql, const SqlParams& params, const RowCallback& onRow) {
    return run(sql, params, &onRow);
}

DbResult<std::optional<SqlValue>> SqliteConnection::queryValue(const QByteArray& sql, const SqlParams& params) {
    std::optional<SqlValue> first;
    auto done = query(sql, params, [&](const ResultRow& row) {
        first = row.value(0);
        return false;
    });
    if (!done) return tl::make_unexpected(done.error());
    return first;
}

namespace {

// After each commit: past the in-line bound the log is copied back here, as
// SQLite's own automatic checkpoint would, so that the log can restart;
// otherwise the checkpointer is told how long it is.
int afterCommit(void* checkpointer, sqlite3* db, const char* name, int frames) {
    auto* copier = static_cast<WalCheckpointer*>(checkpointer);
    if (frames >= copier->framesBeforeCopyInLine()) {
        copier->copyInLine([&] { sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr); });
    } else {
        copier->noteLogFrames(frames);
    }
    return SQLITE_OK;
}

}  // namespace

void SqliteConnection::checkpointInBackground(const QString& path, const QByteArray& keyHex) {
    if (checkpointer_) return;
    checkpointer_ = std::make_unique<WalCheckpointer>(path, keyHex, pages_);
    // Replaces SQLite's automatic checkpoint, which is a hook of the same kind.
    sqlite3_wal_hook(db_, afterCommit, checkpointer_.get());
}

DbResult<SqliteConnection::LogCopy> SqliteConnection::copyLogBack() {
    LogCopy copy;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &copy.logFrames, &copy.copiedFrames);
    if (rc != SQLITE_OK) return tl::make_unexpected(lastError(rc));
    return copy;
}

void SqliteConnection::interrupt() {
    sqlite3_interrupt(db_);
}

qint64 SqliteConnection::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

int SqliteConnection::changes() const {
    return sqlite3_changes(db_);
}

bool SqliteConnection::inTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

DbError SqliteConnection::lastError(int code) const {
    return DbError::sqlite(code & 0xff, sqliteMessageWithoutSql(sqlite3_errmsg(db_)));
}

DbResult<void> SqliteConnection::run(const QByteArray& sql, const SqlParams& params, const RowCallback* onRow) {
    const BoundValues values(params);
    const BoundValues* const part = &values;
    return run(sql, {&part, 1}, onRow);
}

DbResult<void> SqliteConnection::run(const QByteArray& sql, std::span<const BoundValues* const> parts,
                                     const RowCallback* onRow) {
    // A statement already running (a query issued from inside the row callback
    // of the same text) gets a private copy for the nested run.
    sqlite3_stmt* statement = nullptr;
    bool cached = false;
    auto found = statements_.find(sql);
    if (found != statements_.end() && !found->inUse) {
        statement = found->statement;
        found->inUse = true;
        cached = true;
    } else {
        const int rc = sqlite3_prepare_v2(db_, sql.constData(), static_cast<int>(sql.size()), &statement, nullptr);
        if (rc != SQLITE_OK) return tl::make_unexpected(lastError(rc));
        if (found == statements_.end()) {
            if (statements_.size() >= kStatementCacheLimit) {
                for (auto it = statements_.begin(); it != statements_.end();) {
                    if (it->inUse) {
                        ++it;
                    } else {
                        sqlite3_finalize(it->statement);
                        it = statements_.erase(it);
                    }
                }
            }
            statements_.insert(sql, CachedStatement{statement, true});
            cached = true;
        }
    }
    // The statement is reset on every way out, a row callback that throws
    // included, while the texts it was bound to are still there.
    struct Release {
        SqliteConnection& connection;
        sqlite3_stmt* statement;
        const QByteArray& sql;
        bool cached;
        ~Release() {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
            if (cached) {
                connection.statements_[sql].inUse = false;
            } else {
                sqlite3_finalize(statement);
            }
        }
    } release{*this, statement, sql, cached};

    if (const int rc = bindValues(statement, parts); rc != SQLITE_OK) return tl::make_unexpected(lastError(rc));
    RowLayoutCache layouts;
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE) break;
        if (rc == SQLITE_ROW) {
            if (onRow && !(*onRow)(ResultRow(statement, &layouts))) break;
            continue;
        }
        return tl::make_unexpected(lastError(rc));
    }
    return {};
}

}  // namespace vlx
