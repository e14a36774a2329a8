#pragma once

#include "app/db/library_database.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/media_relations.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The links between parent files and the files pipeline steps made from them.
// Blocking (each call waits for the database worker): use it on a worker.
class MediaRelationStore {
public:
    explicit MediaRelationStore(LibraryDatabase& database) : database_(database) {}

    // Links the child file to its parent, each by the newest item of its path
    // (a "Sidecar" bookkeeping item is made for a path without one). A link
    // that cannot be written is dropped without a word: the derived file then
    // simply does not follow later renames.
    void recordMediaRelation(const QString& parentPath, const QString& childPath, const QString& relationKind,
                             const MediaRelationVariantTags& tags = {},
                             std::optional<qint64> pipelineRunId = std::nullopt);
    // The links of a parent whose children still follow it, by kind, then id.
    DbResult<std::vector<MediaRelation>> relationsOfParent(qint64 parentItemId);
    // The child of this link keeps its own name from now on.
    DbResult<void> markRelationDivergent(qint64 relationId);

private:
    LibraryDatabase& database_;
};

// The newest item of the path, or a new "Sidecar" bookkeeping item for it,
// which the Switching Yard's lists and runs leave out.
DbResult<MediaItem> mediaItemForRelation(DbSession& session, const QString& path);

}  // namespace vlx
