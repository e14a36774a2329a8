// Media relations: the generated record through a real file, the foreign keys
// to items and runs, the children of a parent, and the variant tags.
#include "app/db/tables/media_relations.h"
#include "app/db/tables/media_items.h"
#include "tests/db/db_test_support.h"
#include "tests/db/library_table_fixture.h"

#include <QHash>

namespace {

using namespace vlx;
using namespace vlx::test;

// Relations point at items and at runs, and the fixture enforces those foreign keys, so both kinds
// of rows must exist before a link can be stored. The tests pick items by position: 0 is the film,
// 1 its subtitle file and 2 the 720p file.
class RelationsTest : public LibraryFileTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because it opens the connection and the session that
        // the statements below use.
        LibraryFileTest::SetUp();
        // The runs table, in the shape the links need, when the schema does not bring it.
        exec(connection(),
             "CREATE TABLE IF NOT EXISTS pipeline_runs (id INTEGER PRIMARY KEY AUTOINCREMENT, "
             "template_name_snapshot TEXT, source_path TEXT, current_path TEXT, started_at INTEGER)");
        for (const char* path : {"/v/movie.mkv", "/v/movie.en.srt", "/v/movie.720p.mkv"}) items.push_back(item(path));
    }
    qint64 item(const char* path) {
        MediaItem row;
        row.originalPath = QString::fromLatin1(path);
        // Section -1 counts from the end and gives what follows the last slash, so /v/movie.en.srt
        // becomes movie.en.srt.
        row.fileName = row.originalPath.section(QLatin1Char('/'), -1);
        row.extension = QStringLiteral(".mkv");
        EXPECT_TRUE(saveMediaItem(db(), row));
        // Saving sets the id in the row, and the links are later built from it.
        return row.id;
    }
    qint64 run() {
        exec(connection(),
             "INSERT INTO pipeline_runs (template_name_snapshot, source_path, current_path, started_at) "
             "VALUES ('Subtitles', '/v/movie.mkv', '/v/movie.mkv', 0)");
        // This is the id of the connection's latest insert, so no other insert may come between
        // the statement above and this call.
        return connection().lastInsertRowId();
    }
    std::vector<qint64> items;
};

TEST_F(RelationsTest, TheRecordRoundTripsWithValueEqualityAndItsJsonMap) {
    MediaRelation relation = VLX_TEST_FILLED(MediaRelation, VLX_MEDIA_RELATIONS_COLUMNS);
    relation.id = 8;
    // The filler left 101 and 102 as parent and child and 104 as the run, ids that no stored row
    // has. The foreign keys would refuse them, so real ids take their place before the insert.
    relation.parentItemId = items[0];
    relation.childItemId = items[1];
    relation.pipelineRunId = run();
    ASSERT_TRUE(insertRow(db(), MediaRelations::definition(),
                          MediaRelations::cells(MediaRelations::asCompanion(relation)), InsertMode::Plain));
    const MediaRelation stored = onlyRow<MediaRelations>();
    EXPECT_EQ(stored, relation);
    EXPECT_EQ(qHash(stored), qHash(relation));
    EXPECT_EQ(keysOf(toJsonMap(stored)),
              (std::vector<std::string>{"id", "parentItemId", "childItemId", "relationKind", "pipelineRunId",
                                        "variantTagsJson", "divergentName", "createdAt"}));
    // createdAt is the eighth column and the filler counts from 0, so it holds sampleTime(7),
    // seven hours after 14:22:05, which is 21:22:05. The JSON map gives it in milliseconds since
    // the epoch.
    EXPECT_EQ(toJsonMap(stored)["createdAt"], sampleTime(7).toMSecsSinceEpoch());
}

TEST_F(RelationsTest, AnInsertLeavesTheFlagAndTheTimeToTheDatabase) {
    // Both bounds are whole seconds, to match a stored time without a finer part. With a bound of
    // 10.7 seconds, a row stamped 10 would seem older than its own insert.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    auto id = insertMediaRelation(db(), mediaRelationInsert(items[0], items[1], QStringLiteral("subtitle_of")));
    ASSERT_TRUE(id.has_value()) << id.error().message.toStdString();
    const MediaRelation stored = onlyRow<MediaRelations>();
    EXPECT_EQ(stored.id, *id);
    EXPECT_FALSE(stored.divergentName);
    EXPECT_EQ(stored.variantTagsJson, std::nullopt);
    EXPECT_GE(stored.createdAt.toSecsSinceEpoch(), before);
    EXPECT_LE(stored.createdAt.toSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch());
}

TEST_F(RelationsTest, LinksFollowTheirItemsAndRunsThroughTheForeignKeys) {
    const qint64 madeBy = run();
    ASSERT_TRUE(
        insertMediaRelation(db(), mediaRelationInsert(items[0], items[1], QStringLiteral("subtitle_of"), madeBy)));
    // Differs from the first link only in its kind, and the next one differs from the first in its
    // parent and run; both are accepted.
    ASSERT_TRUE(insertMediaRelation(db(), mediaRelationInsert(items[0], items[1], QStringLiteral("transcode_of"))));
    ASSERT_TRUE(insertMediaRelation(db(), mediaRelationInsert(items[2], items[1], QStringLiteral("subtitle_of"))));
    // The same parent, child and kind a second time is refused. This link names no run while the
    // first one did, so a different run does not make it a new link.
    EXPECT_FALSE(insertMediaRelation(db(), mediaRelationInsert(items[0], items[1], QStringLiteral("subtitle_of"))));
    // Here the child does not exist, and in the next line the run does not; either missing target
    // is enough to refuse the link.
    EXPECT_FALSE(insertMediaRelation(db(), mediaRelationInsert(items[0], 9999, QStringLiteral("nfo_for"))));
    EXPECT_FALSE(insertMediaRelation(db(), mediaRelationInsert(items[0], items[2], QStringLiteral("nfo_for"), 9999)));

    exec(connection(), "DELETE FROM pipeline_runs");
    // Deleting a run clears the reference and keeps the link. Two of the three links never had a
    // run, so a count of 3 means that the first one survived and lost its run.
    EXPECT_EQ(count("SELECT count(*) FROM media_relations WHERE pipeline_run_id IS NULL"), 3);
    exec(connection(), "DELETE FROM media_items WHERE id = ?", {items[0]});
    // The film's two links go with it, and the one from the 720p file stays. The subtitle item
    // stays too, since deletion passes from an item to its links and not on to the item at the
    // other end.
    EXPECT_EQ(count("SELECT count(*) FROM media_relations"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM media_items WHERE id = ?", {items[1]}), 1);
}

TEST_F(RelationsTest, ADivergentChildNoLongerFollowsItsParent) {
    const std::pair<qint64, const char*> links[] = {
        {items[2], "transcode_of"}, {items[1], "subtitle_of"}, {items[1], "nfo_for"}};
    std::vector<qint64> ids;
    for (const auto& [child, kind] : links) {
        auto id = insertMediaRelation(db(), mediaRelationInsert(items[0], child, QString::fromLatin1(kind)));
        ASSERT_TRUE(id.has_value());
        ids.push_back(*id);
    }
    // ids follows the order of links, so position 1 is the subtitle_of link.
    auto marked = markRelationDivergent(db(), ids[1]);
    ASSERT_TRUE(marked.has_value());
    EXPECT_EQ(*marked, 1);
    auto children = followingChildRelations(db(), items[0]);
    ASSERT_TRUE(children.has_value());
    ASSERT_EQ(children->size(), 2u);
    // nfo_for was inserted last and still comes first, so callers must not expect the children in
    // the order of their insertion.
    EXPECT_EQ((*children)[0].relationKind, QStringLiteral("nfo_for"));
    EXPECT_EQ((*children)[1].relationKind, QStringLiteral("transcode_of"));
}

TEST(RelationVariantTags, RoundTripAndReadNothingFromOtherShapes) {
    const MediaRelationVariantTags subtitle{QStringLiteral("en"), true, std::nullopt, std::nullopt, std::nullopt};
    const MediaRelationVariantTags transcode{std::nullopt, std::nullopt, QStringLiteral("1080p"),
                                             QStringLiteral("hevc"), 4};
    // A tag without a value gets no key in the text, so null never appears there.
    EXPECT_EQ(variantTagsJson(subtitle), QStringLiteral(R"({"language":"en","forced":true})"));
    EXPECT_EQ(variantTagsJson(transcode), QStringLiteral(R"({"resolution":"1080p","codec":"hevc","profileId":4})"));
    EXPECT_EQ(readVariantTags(variantTagsJson(subtitle)), subtitle);
    EXPECT_EQ(readVariantTags(variantTagsJson(transcode)), transcode);
    // Without any tag there is no text at all, which keeps an empty object out of the column.
    EXPECT_EQ(variantTagsJson({}), std::nullopt);
    // The four texts are an empty one, one that is not JSON, JSON that is not an object, and a
    // member of the wrong type. Each reads as tags with nothing set, so a caller has no error to
    // handle.
    for (const char* text : {"", "nonsense", "[1]", "{\"language\":5}"}) {
        EXPECT_EQ(readVariantTags(QString::fromLatin1(text)), MediaRelationVariantTags{}) << text;
    }
}

}  // namespace
