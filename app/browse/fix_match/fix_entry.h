#pragma once

#include "app/db/db_error.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QString>

#include <optional>
#include <set>

namespace vlx {

class DbSession;

// What one fix writes to the Track Record: the place and names the list
// shows, and the details its undo reads.
struct FixEntry {
    QString changeType;
    QString path;          // the show folder or the file
    QString originalName;  // what the item was called
    QString newName;       // what it is called now
    QString details;
};

// Saves the fix's Track Record entry (source "Corvanta") inside the caller's
// transaction; yields its id.
DbResult<qint64> writeFixEntry(DbSession& session, const FixEntry& entry, const QDateTime& now);

// The audit line of a fix, written after its commit: a failure is only
// logged, because the change it describes has happened.
void auditFixAfterCommit(DbSession& session, const QString& operation, const QString& targetPath,
                         const nlohmann::ordered_json& details, const QDateTime& now);

// Cached TheTVDB series of these ids (but `keepId`) that no episode uses any
// more are removed, inside the caller's transaction.
DbResult<void> pruneUnusedCachedSeries(DbSession& session, const std::set<qint64>& oldTvdbIds,
                                       std::optional<qint64> keepId);

}  // namespace vlx
