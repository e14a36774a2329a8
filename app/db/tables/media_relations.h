#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/generated_record.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// Links between two Switching Yard items: a parent and a file made from it or
// belonging to it, so that a rename of the parent can carry the child along.
// Deleting either item deletes the link; deleting the pipeline run that made
// the child only clears the run.
// clang-format off
#define VLX_MEDIA_RELATIONS_COLUMNS(COL) \
    COL(id,              "id",                Integer,  NotNull,  AutoId,             0,     NoExtra) \
    COL(parentItemId,    "parent_item_id",    Integer,  NotNull,  NoDefault,          0,     Constraint("NOT NULL REFERENCES media_items(id) ON DELETE CASCADE")) \
    COL(childItemId,     "child_item_id",     Integer,  NotNull,  NoDefault,          0,     Constraint("NOT NULL REFERENCES media_items(id) ON DELETE CASCADE")) \
    COL(relationKind,    "relation_kind",     Text,     NotNull,  NoDefault,          {},    NoExtra) \
    COL(pipelineRunId,   "pipeline_run_id",   Integer,  Nullable, NoDefault,          {},    Constraint("REFERENCES pipeline_runs(id) ON DELETE SET NULL")) \
    COL(variantTagsJson, "variant_tags_json", Text,     Nullable, NoDefault,          {},    NoExtra) \
    COL(divergentName,   "divergent_name",    Boolean,  NotNull,  DefaultBool(false), false, NoExtra) \
    COL(createdAt,       "created_at",        DateTime, NotNull,  DefaultNow,         {},    NoExtra)
// clang-format on

struct MediaRelation {
    VLX_ROW_FIELDS(VLX_MEDIA_RELATIONS_COLUMNS)
    VLX_GENERATED_RECORD_EQUALITY(MediaRelation)
};
struct MediaRelationsCompanion {
    VLX_COMPANION_FIELDS(VLX_MEDIA_RELATIONS_COLUMNS)
};
VLX_TABLE_CLASS(MediaRelations, MediaRelation, MediaRelationsCompanion)
VLX_GENERATED_RECORD_FUNCTIONS(MediaRelation)

// The variant tags of a child: a subtitle's language and forced flag, a
// transcode's resolution, codec and profile; each only when known.
struct MediaRelationVariantTags {
    std::optional<QString> language;
    std::optional<bool> forced;
    std::optional<QString> resolution;
    std::optional<QString> codec;
    std::optional<qint64> profileId;

    bool operator==(const MediaRelationVariantTags&) const = default;
};
// The JSON object of the known tags; nothing (stored as NULL) when none is known.
std::optional<QString> variantTagsJson(const MediaRelationVariantTags& tags);
// The tags of a stored text; none when it is null, empty, not JSON or not an
// object. A member of the wrong kind counts as unknown.
MediaRelationVariantTags readVariantTags(const std::optional<QString>& variantTagsJson);

// The insert form: parent, child and kind; the run and the tags when there
// are any; the divergent flag and the creation time left to the database.
MediaRelationsCompanion mediaRelationInsert(qint64 parentItemId, qint64 childItemId, const QString& relationKind,
                                            std::optional<qint64> pipelineRunId = std::nullopt,
                                            const MediaRelationVariantTags& tags = {});
// A plain insert; a missing item or run, or a second link of the same parent,
// child and kind, fails with the database's error. Yields the new id.
DbResult<qint64> insertMediaRelation(DbSession& session, const MediaRelationsCompanion& relation);
// The links of a parent whose child names still follow it, by kind and then id.
DbResult<std::vector<MediaRelation>> followingChildRelations(DbSession& session, qint64 parentItemId);
// Leaves the child of this link out of later cascade renames. Yields the rows changed.
DbResult<int> markRelationDivergent(DbSession& session, qint64 relationId);

}  // namespace vlx
