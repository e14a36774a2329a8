#include "app/db/db_session.h"

namespace vlx {

namespace {
thread_local DbSession* currentSession = nullptr;
}

DbResult<void> DbSession::execute(const QByteArray& sql, const SqlParams& params,
                                  const std::vector<TableChange>& changes) {
    auto done = connection_.execute(sql, params);
    if (done) noteChanges(changes);
    return done;
}

DbResult<int> DbSession::write(const QByteArray& sql, const SqlParams& params,
                               const std::vector<TableChange>& changes) {
    const BoundValues values(params);
    const BoundValues* const part = &values;
    return writeBound(sql, {&part, 1}, changes);
}

DbResult<int> DbSession::writeBound(const QByteArray& sql, std::span<const BoundValues* const> parts,
                                    const std::vector<TableChange>& changes) {
    if (auto done = connection_.executeBound(sql, parts); !done) return tl::make_unexpected(done.error());
    const int changed = connection_.changes();
    if (changed > 0) noteChanges(changes);
    return changed;
}

DbResult<void> DbSession::query(const QByteArray& sql, const SqlParams& params, const RowCallback& onRow) {
    return connection_.query(sql, params, onRow);
}

DbResult<std::optional<SqlValue>> DbSession::queryValue(const QByteArray& sql, const SqlParams& params) {
    return connection_.queryValue(sql, params);
}

void DbSession::noteChanges(const std::vector<TableChange>& changes) {
    changes_.insert(changes_.end(), changes.begin(), changes.end());
}

std::vector<TableChange> DbSession::takeChanges() {
    return std::exchange(changes_, {});
}

DbResult<void> DbSession::begin() {
    const QByteArray sql = depth_ == 0 ? QByteArrayLiteral("BEGIN IMMEDIATE")
                                       : QByteArrayLiteral("SAVEPOINT vlx_") + QByteArray::number(depth_);
    auto done = connection_.execute(sql);
    if (done) ++depth_;
    return done;
}

DbResult<void> DbSession::commit() {
    const int level = depth_ - 1;
    const QByteArray sql =
        level == 0 ? QByteArrayLiteral("COMMIT") : QByteArrayLiteral("RELEASE vlx_") + QByteArray::number(level);
    auto done = connection_.execute(sql);
    if (done) depth_ = level;
    return done;
}

void DbSession::rollback(std::size_t keepChanges) {
    const int level = depth_ - 1;
    if (level == 0) {
        // A failed statement may already have ended the transaction itself.
        if (connection_.inTransaction()) (void)connection_.execute(QByteArrayLiteral("ROLLBACK"));
    } else {
        const QByteArray name = QByteArrayLiteral("vlx_") + QByteArray::number(level);
        (void)connection_.execute(QByteArrayLiteral("ROLLBACK TO ") + name);
        (void)connection_.execute(QByteArrayLiteral("RELEASE ") + name);
    }
    depth_ = level;
    changes_.resize(std::min(changes_.size(), keepChanges));
}

DbSession* DbSession::current() {
    return currentSession;
}

DbSession::Scope::Scope(DbSession& session) : previous_(currentSession) {
    currentSession = &session;
}

DbSession::Scope::~Scope() {
    currentSession = previous_;
}

}  // namespace vlx
