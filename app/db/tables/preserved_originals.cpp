#include "app/db/tables/preserved_originals.h"

#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"

namespace vlx {

using namespace vlx::col;

const TableDef& PreservedOriginalsTable::definition() {
    static const TableDef table("preserved_originals", "PreservedOriginalsCompanion",
                                {VLX_COLUMN_DEFS(VLX_PRESERVED_ORIGINALS_COLUMNS)}, InsertMode::Plain, {},
                                {
                                    {63, "idx_preserved_source_feature", "source_feature"},
                                    {64, "idx_preserved_retention", "retention_until", "user_marked_keep = 0"},
                                });
    return table;
}
VLX_TABLE_AS_COMPANION(PreservedOriginalsTable, VLX_PRESERVED_ORIGINALS_COLUMNS)
VLX_TABLE_CODEC(PreservedOriginalsTable, VLX_PRESERVED_ORIGINALS_COLUMNS)

DbResult<SaveOutcome> registerPreservedOriginal(DbSession& session, PreservedOriginal& original) {
    return saveModelRow<PreservedOriginalsTable>(session, original);
}

DbResult<SaveOutcome> registerPreservedOriginal(LibraryDatabase& database, PreservedOriginal& original) {
    return saveOnWorker(database, original, [](DbSession& session, PreservedOriginal& copy) {
        return registerPreservedOriginal(session, copy);
    });
}

DbResult<std::optional<PreservedOriginal>> preservedOriginalById(DbSession& session, qint64 id) {
    return selectById<PreservedOriginalsTable>(session, id);
}

DbResult<std::vector<PreservedOriginal>> allPreservedOriginals(DbSession& session) {
    return selectWhere<PreservedOriginalsTable>(session, "ORDER BY created_at DESC, id DESC");
}

DbResult<QStringList> preservedPaths(DbSession& session) {
    QStringList paths;
    auto done = session.query("SELECT preserved_path FROM preserved_originals", {}, [&](const ResultRow& row) {
        paths << row.text(0);
        return true;
    });
    if (!done) return tl::make_unexpected(done.error());
    return paths;
}

DbResult<SaveOutcome> markPreservedOriginalKeep(DbSession& session, qint64 id, bool keep) {
    return session.transaction([&]() -> DbResult<SaveOutcome> {
        auto found = preservedOriginalById(session, id);
        if (!found) return tl::make_unexpected(found.error());
        if (!*found) return SaveOutcome{id, SaveOutcome::Kind::Missing};
        PreservedOriginal original = **found;
        original.userMarkedKeep = keep;
        if (keep) original.retentionUntil.reset();
        return registerPreservedOriginal(session, original);
    });
}

DbResult<std::vector<PreservedOriginal>> expiredPreservedOriginals(DbSession& session, const QDateTime& time) {
    return selectWhere<PreservedOriginalsTable>(
        session, "WHERE user_marked_keep = 0 AND retention_until IS NOT NULL AND retention_until < ? ORDER BY id",
        {toSqlValue(time)});
}

DbResult<int> deletePreservedOriginal(DbSession& session, qint64 id) {
    return deletePreservedOriginalsByIds(session, {id});
}

DbResult<bool> hasPreservedOriginalsFrom(DbSession& session, const QString& sourceFeature) {
    auto found =
        session.queryValue("SELECT 1 FROM preserved_originals WHERE source_feature = ? LIMIT 1", {sourceFeature});
    if (!found) return tl::make_unexpected(found.error());
    return found->has_value();
}

DbResult<int> deletePreservedOriginalsByIds(DbSession& session, const std::vector<qint64>& ids) {
    if (ids.empty()) return 0;
    // Every chunk or none: a failed chunk leaves the whole list registered, so
    // no copy on disk loses its row while others of the same purge keep theirs.
    return session.transaction(
        [&]() -> DbResult<int> { return deleteRowsByIds(session, PreservedOriginalsTable::definition(), ids); });
}

DbResult<int> deletePreservedOriginalsOf(DbSession& session, std::optional<qint64> trackRecordEntryId,
                                         const QString& preservedPath) {
    return session.write(
        "DELETE FROM preserved_originals WHERE (track_record_entry_id IS NOT NULL AND track_record_entry_id = ?) "
        "OR preserved_path = ?",
        {toSqlValue(trackRecordEntryId), preservedPath},
        {{QStringLiteral("preserved_originals"), TableChangeKind::Delete}});
}

DbResult<qint64> preservedOriginalsTotalSize(DbSession& session) {
    auto total = session.queryValue("SELECT COALESCE(SUM(size_bytes), 0) FROM preserved_originals");
    if (!total) return tl::make_unexpected(total.error());
    return *total && std::holds_alternative<qint64>(**total) ? std::get<qint64>(**total) : 0;
}

}  // namespace vlx
