#include "app/views/dashboard/quality/ignored_oversized_files.h"

#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/db/sql_value.h"
#include "app/db/tables/library_roots_ignored_files.h"

namespace vlx {

DbResult<bool> ignoreOversizedFile(DbSession& session, const QString& filePath, const QDateTime& ignoredAt) {
    const QString reason = QString::fromLatin1(kOversizedIgnoreReason);
    return session.transaction([&]() -> DbResult<bool> {
        auto stored = session.queryValue("SELECT 1 FROM ignored_files WHERE file_path = ? AND reason = ? LIMIT 1",
                                         {toSqlValue(filePath), toSqlValue(reason)});
        if (!stored) return tl::make_unexpected(stored.error());
        if (stored->has_value()) return false;
        IgnoredFile row;
        row.filePath = filePath;
        row.reason = reason;
        row.ignoredAt = ignoredAt;
        auto saved = saveIgnoredFile(session, row);
        if (!saved) return tl::make_unexpected(saved.error());
        return true;
    });
}

QFuture<DbResult<bool>> ignoreOversizedFile(LibraryDatabase& database, const QString& filePath,
                                            const QDateTime& ignoredAt) {
    return database.submit(
        [filePath, ignoredAt](DbSession& session) { return ignoreOversizedFile(session, filePath, ignoredAt); });
}

}  // namespace vlx
