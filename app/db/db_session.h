#pragma once

#include "app/db/db_error.h"
#include "app/db/result_row.h"
#include "app/db/sqlite_connection.h"
#include "app/db/table_changes.h"

#include <QByteArray>

#include <optional>
#include <span>
#include <type_traits>
#include <vector>

namespace vlx {

// The database as a piece of work sees it while it runs next to the
// connection (on the database worker, or on a direct connection before the
// worker exists). Writes name the tables they touch; after the work ends the
// worker reports those tables, expanded by the change rules, to every client.
class DbSession {
public:
    explicit DbSession(SqliteConnection& connection) : connection_(connection) {}
    DbSession(const DbSession&) = delete;
    DbSession& operator=(const DbSession&) = delete;

    SqliteConnection& connection() { return connection_; }

    // Runs a statement to its end; `changes` names the tables it writes.
    DbResult<void> execute(const QByteArray& sql, const SqlParams& params = {},
                           const std::vector<TableChange>& changes = {});
    // Runs a write and yields the number of rows it changed; its tables are
    // reported only when it changed any.
    DbResult<int> write(const QByteArray& sql, const SqlParams& params, const std::vector<TableChange>& changes);
    // The same with values made beforehand, bound in the order of `parts`.
    DbResult<int> writeBound(const QByteArray& sql, std::span<const BoundValues* const> parts,
                             const std::vector<TableChange>& changes);
    DbResult<void> query(const QByteArray& sql, const SqlParams& params, const RowCallback& onRow);
    DbResult<std::optional<SqlValue>> queryValue(const QByteArray& sql, const SqlParams& params = {});

    // The rows of a query mapped to `Table`'s row record.
    template <class Table>
    DbResult<std::vector<typename Table::Row>> select(const QByteArray& sql, const SqlParams& params = {}) {
        std::vector<typename Table::Row> rows;
        std::optional<DbError> mapFailure;
        auto done = query(sql, params, [&](const ResultRow& row) {
            auto mapped = Table::mapRow(row);
            if (!mapped) {
                mapFailure = mapped.error();
                return false;
            }
            rows.push_back(std::move(*mapped));
            return true;
        });
        if (!done) return tl::make_unexpected(done.error());
        if (mapFailure) return tl::make_unexpected(*mapFailure);
        return rows;
    }

    // Runs `work` (returning a DbResult) as one transaction, or as a savepoint
    // inside one that is already open. It is committed when `work` succeeds and
    // rolled back, with the changes it noted forgotten, when it fails.
    template <class F>
    auto transaction(F&& work) -> std::invoke_result_t<F> {
        const std::size_t noted = changes_.size();
        if (auto begun = begin(); !begun) return tl::make_unexpected(begun.error());
        std::invoke_result_t<F> result;
        try {
            result = work();
        } catch (...) {
            rollback(noted);
            throw;
        }
        if (!result) {
            rollback(noted);
            return result;
        }
        if (auto committed = commit(); !committed) {
            rollback(noted);
            return tl::make_unexpected(committed.error());
        }
        return result;
    }

    qint64 lastInsertRowId() const { return connection_.lastInsertRowId(); }
    int changes() const { return connection_.changes(); }
    // See SqliteConnection::rowChangeMark.
    quint64 rowChangeMark(std::string_view table) const { return connection_.rowChangeMark(table); }

    void noteChanges(const std::vector<TableChange>& changes);
    // The changes noted so far (not expanded), leaving none behind.
    std::vector<TableChange> takeChanges();

    // The session of the work running on this thread, if any.
    static DbSession* current();
    // Marks `session` as the one running on this thread while it exists.
    class Scope {
    public:
        explicit Scope(DbSession& session);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        DbSession* previous_;
    };

private:
    DbResult<void> begin();
    DbResult<void> commit();
    void rollback(std::size_t keepChanges);

    SqliteConnection& connection_;
    std::vector<TableChange> changes_;
    int depth_ = 0;
};

}  // namespace vlx
