/*
 * Reads and writes the links between parent files and their derived files through the library
 * database. Recording a link first finds or makes an item for each of the two paths, then joins
 * their ids in the same transaction. The other calls list a parent's links or mark one link
 * divergent, and they pass database errors back to the caller.
 */
#include "app/yard/relations/media_relation_store.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/db/queries/switching_yard_queries.h"
#include "app/yard/media_item_status.h"
#include "app/yard/relations/derived_names.h"

namespace vlx {

DbResult<MediaItem> mediaItemForRelation(DbSession& session, const QString& path) {
    auto newest = latestMediaItemByOriginalPath(session, path);
    if (!newest) return tl::make_unexpected(newest.error());
    // Two layers: the outer one held a query failure, the inner one is empty when the path has no
    // item yet.
    if (*newest) return **newest;
    MediaItem item;
    item.originalPath = path;
    item.fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    item.extension = fileExtension(path);
    item.type = YardItemType::Movie;
    item.status = YardStatus::Sidecar;
    item.manualOverride = false;
    item.customNameApplied = false;
    if (auto saved = saveMediaItem(session, item); !saved) return tl::make_unexpected(saved.error());
    return item;
}

void MediaRelationStore::recordMediaRelation(const QString& parentPath, const QString& childPath,
                                             const QString& relationKind, const MediaRelationVariantTags& tags,
                                             std::optional<qint64> pipelineRunId) {
    // Both bookkeeping items and the link land together or not at all.
    (void)database_.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<qint64> {
            auto parent = mediaItemForRelation(session, parentPath);
            if (!parent) return tl::make_unexpected(parent.error());
            auto child = mediaItemForRelation(session, childPath);
            if (!child) return tl::make_unexpected(child.error());
            return insertMediaRelation(session,
                                       mediaRelationInsert(parent->id, child->id, relationKind, pipelineRunId, tags));
        });
    });
}

DbResult<std::vector<MediaRelation>> MediaRelationStore::relationsOfParent(qint64 parentItemId) {
    return database_.run([parentItemId](DbSession& session) { return followingChildRelations(session, parentItemId); });
}

DbResult<void> MediaRelationStore::markRelationDivergent(qint64 relationId) {
    return database_.run([relationId](DbSession& session) -> DbResult<void> {
        // The vlx:: is needed: inside the class the bare name would find this method instead of
        // the database function.
        auto changed = vlx::markRelationDivergent(session, relationId);
        if (!changed) return tl::make_unexpected(changed.error());
        // The value in `changed` is not passed on, so callers learn only whether the update
        // failed.
        return {};
    });
}

}  // namespace vlx
