/*
 * Defines the table of parent and child links, converts their variant tags to and from JSON, and
 * inserts, lists and flags links. mediaRelationInsert builds the companion that
 * insertMediaRelation stores. markRelationDivergent sets the flag that followingChildRelations
 * filters on, so a marked link drops out of that list but stays in the table.
 */
#include "app/db/tables/media_relations.h"

#include "app/db/tables/record_json.h"

namespace vlx {

using namespace vlx::col;

const TableDef& MediaRelations::definition() {
    // The unique key spans all three columns: the same two items may be linked again under another
    // kind, but a repeat of the same kind makes the plain insert fail.
    static const TableDef table(
        "media_relations", "MediaRelationsCompanion", {VLX_COLUMN_DEFS(VLX_MEDIA_RELATIONS_COLUMNS)}, InsertMode::Plain,
        {{QStringLiteral("parent_item_id"), QStringLiteral("child_item_id"), QStringLiteral("relation_kind")}},
        {
            {kUpgradeOnlyIndex, "idx_media_relations_parent", "parent_item_id, relation_kind"},
            {kUpgradeOnlyIndex, "idx_media_relations_child", "child_item_id, relation_kind"},
            {kUpgradeOnlyIndex, "idx_media_relations_run", "pipeline_run_id"},
        });
    return table;
}
VLX_GENERATED_RECORD_CODEC(MediaRelations, MediaRelation, VLX_MEDIA_RELATIONS_COLUMNS)

std::optional<QString> variantTagsJson(const MediaRelationVariantTags& tags) {
    RecordJson object = RecordJson::object();
    if (tags.language) object["language"] = tags.language->toStdString();
    // Tests whether the flag is known, not its value: a known false is written as "forced":false,
    // while an unknown one gets no key.
    if (tags.forced) object["forced"] = *tags.forced;
    if (tags.resolution) object["resolution"] = tags.resolution->toStdString();
    if (tags.codec) object["codec"] = tags.codec->toStdString();
    if (tags.profileId) object["profileId"] = *tags.profileId;
    // With no tags the column becomes NULL, not the text "{}".
    if (object.empty()) return std::nullopt;
    return QString::fromStdString(object.dump());
}

MediaRelationVariantTags readVariantTags(const std::optional<QString>& variantTagsJson) {
    MediaRelationVariantTags tags;
    if (!variantTagsJson || variantTagsJson->isEmpty()) return tags;
    const RecordJson parsed = RecordJson::parse(variantTagsJson->toStdString(), nullptr, false);
    // Parsing throws nothing here; malformed text gives a discarded value, which is not an object
    // either, so this one test covers both cases.
    if (!parsed.is_object()) return tags;
    auto text = [&](const char* key) -> std::optional<QString> {
        const auto found = parsed.find(key);
        // The kind is checked before get, which would throw on a number or null. One bad member is
        // skipped and the others still load.
        if (found == parsed.end() || !found->is_string()) return std::nullopt;
        return QString::fromStdString(found->get<std::string>());
    };
    tags.language = text("language");
    tags.resolution = text("resolution");
    tags.codec = text("codec");
    if (const auto forced = parsed.find("forced"); forced != parsed.end() && forced->is_boolean()) {
        tags.forced = forced->get<bool>();
    }
    // Accepts whole numbers only: 3 is read, while 3.0 and "3" leave the profile unknown.
    if (const auto profile = parsed.find("profileId"); profile != parsed.end() && profile->is_number_integer()) {
        tags.profileId = profile->get<qint64>();
    }
    return tags;
}

MediaRelationsCompanion mediaRelationInsert(qint64 parentItemId, qint64 childItemId, const QString& relationKind,
                                            std::optional<qint64> pipelineRunId, const MediaRelationVariantTags& tags) {
    MediaRelationsCompanion companion;
    companion.parentItemId = parentItemId;
    companion.childItemId = childItemId;
    companion.relationKind = relationKind;
    // Unset fields are left to the database: run and tags become NULL, divergentName false and
    // createdAt the time of the insert.
    if (pipelineRunId) companion.pipelineRunId = *pipelineRunId;
    if (auto json = variantTagsJson(tags)) companion.variantTagsJson = *json;
    return companion;
}

DbResult<qint64> insertMediaRelation(DbSession& session, const MediaRelationsCompanion& relation) {
    auto inserted =
        insertRow(session, MediaRelations::definition(), MediaRelations::cells(relation), InsertMode::Plain);
    if (!inserted) return tl::make_unexpected(inserted.error());
    return inserted->rowId;
}

DbResult<std::vector<MediaRelation>> followingChildRelations(DbSession& session, qint64 parentItemId) {
    return session.select<MediaRelations>(
        "SELECT * FROM media_relations WHERE parent_item_id = ? AND divergent_name = 0 ORDER BY relation_kind, id",
        {parentItemId});
}

DbResult<int> markRelationDivergent(DbSession& session, qint64 relationId) {
    // Sets the one field, so the link keeps its items, kind, run and tags. Marking it again leaves
    // the flag as it is, and an unknown id changes 0 rows.
    MediaRelationsCompanion companion;
    companion.divergentName = true;
    return updateRowById(session, MediaRelations::definition(), MediaRelations::cells(companion), relationId);
}

}  // namespace vlx
