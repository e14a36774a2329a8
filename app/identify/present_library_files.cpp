/*
 * Counts the library's present episodes and films in the database, and separately reads file
 * identities from disk in batches. `identityBatches` cuts a path list into pieces and
 * `identityBatch` resolves one piece, so a caller can work through a long list step by step.
 */
#include "app/identify/present_library_files.h"

#include "app/db/db_session.h"
#include "app/db/queries/folder_scope.h"

namespace vlx {

DbResult<PresentFileCounts> countPresentLibraryFiles(DbSession& session, bool uncheckedOnly,
                                                     const std::optional<QStringList>& rootPrefixes) {
    // The folder condition bounds each prefix by the highest code point, so a
    // name with characters beyond U+FFFF (an emoji) still counts.
    const SqlCondition scope = underFolders(rootPrefixes);
    // `scope.sql` is joined on unconditionally, so `underFolders` must give a valid condition even
    // without prefixes.
    const QByteArray condition =
        QByteArray(uncheckedOnly ? "is_missing = 0 AND file_data_checked_at IS NULL" : "is_missing = 0") + " AND " +
        scope.sql;
    PresentFileCounts counts;
    for (const char* table : {"library_episodes", "library_movies"}) {
        auto value = session.queryValue(QByteArrayLiteral("SELECT COUNT(*) AS n FROM ") + table + " WHERE " + condition,
                                        scope.params);
        // A failure on either table returns the error alone, never a half-filled count.
        if (!value) return tl::make_unexpected(value.error());
        const qint64 n = *value && std::holds_alternative<qint64>(**value) ? std::get<qint64>(**value) : 0;
        (QByteArray(table) == "library_episodes" ? counts.episodes : counts.films) = n;
    }
    return counts;
}

std::optional<ScannedFileIdentity> fileIdentityOrNull(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    const std::optional<FileFacts> facts = localFileSystem().fileFacts(path);
    if (!facts) return std::nullopt;
    return facts->identity;
}

QList<QStringList> identityBatches(const QStringList& paths) {
    QList<QStringList> batches;
    // The last batch may be shorter, and an empty list gives no batches.
    for (qsizetype start = 0; start < paths.size(); start += kIdentityBatchSize)
        batches.append(paths.mid(start, kIdentityBatchSize));
    return batches;
}

QList<std::optional<ScannedFileIdentity>> identityBatch(const QStringList& batch) {
    QList<std::optional<ScannedFileIdentity>> identities;
    identities.reserve(batch.size());
    // A path without an identity still adds an empty entry, so results line up with `batch` by
    // index.
    for (const QString& path : batch) identities.append(fileIdentityOrNull(path));
    return identities;
}

}  // namespace vlx
