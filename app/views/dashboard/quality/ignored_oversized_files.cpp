/*
 * Puts an oversized file on the ignored list: one overload fills the row and saves it in a session
 * the caller holds, the other submits that same work to the database and answers through a future.
 */
#include "app/views/dashboard/quality/ignored_oversized_files.h"

#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_roots_ignored_files.h"

namespace vlx {

DbResult<void> ignoreOversizedFile(DbSession& session, const QString& filePath, const QDateTime& ignoredAt) {
    IgnoredFile row;
    row.filePath = filePath;
    row.reason = QString::fromLatin1(kOversizedIgnoreReason);
    row.ignoredAt = ignoredAt;
    auto saved = saveIgnoredFile(session, row);
    if (!saved) return tl::make_unexpected(saved.error());
    return {};
}

QFuture<DbResult<void>> ignoreOversizedFile(LibraryDatabase& database, const QString& filePath,
                                            const QDateTime& ignoredAt) {
    // Path and time are captured by value, since the lambda may run after the caller's references
    // have gone.
    return database.submit(
        [filePath, ignoredAt](DbSession& session) { return ignoreOversizedFile(session, filePath, ignoredAt); });
}

}  // namespace vlx
