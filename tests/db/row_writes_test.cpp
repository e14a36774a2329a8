// Saves, batches, chunks and keyset pages on real database files.
#include "app/db/row_writes.h"
#include "app/db/table_changes.h"
#include "app/db/tables/media_items.h"
#include "tests/db/db_test_support.h"
#include "tests/db/sample_file_fixture.h"
#include "tests/db/sample_table.h"
#include "tests/support/stored_words.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using vlx::test::Samples;
using vlx::test::SamplesCompanion;

// Checks how rows are written to and read back from a real database file, mostly with media items.
// A row struct becomes a companion, then a list of cells, and the save functions turn those into
// an insert or an update depending on whether the row has an id. The session runs statements and
// transactions and collects change notices, while the raw connection serves for plain counts and
// for provoking an error. The chunk size and change rule tests at the end of their groups need no
// database.
class RowWrites : public test::SampleFileTest {
protected:
    // The file name is the part after the last slash, so "/in/a.mkv" gives "a.mkv". The id is left
    // unset, which makes the first save an insert.
    static MediaItem item(const QString& path) {
        MediaItem item;
        item.originalPath = path;
        item.fileName = path.section(QLatin1Char('/'), -1);
        item.extension = QStringLiteral(".mkv");
        return item;
    }

    // Sorted by id, so the front row is the oldest one here. A failed read is recorded and gives
    // an empty list.
    std::vector<MediaItem> allItems() {
        auto rows = session->select<MediaItems>("SELECT * FROM media_items ORDER BY id");
        EXPECT_TRUE(rows.has_value());
        return rows ? *rows : std::vector<MediaItem>{};
    }
};

TEST_F(RowWrites, ANewRowIsInsertedOnceAndUpdatedAfterwards) {
    MediaItem movie = item(QStringLiteral("/in/a.mkv"));
    auto first = saveMediaItem(*session, movie);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->kind, SaveOutcome::Kind::Inserted);
    // The save writes the new id back into the struct. That id is what turns the next save of the
    // same struct into an update.
    EXPECT_GT(movie.id, 0);
    EXPECT_EQ(first->id, movie.id);

    movie.status = YardStatus::Ready;
    movie.newName = QStringLiteral("A (2020).mkv");
    auto second = saveMediaItem(*session, movie);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->kind, SaveOutcome::Kind::Updated);
    EXPECT_EQ(second->id, movie.id);

    const auto rows = allItems();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].status, QStringLiteral("Ready"));
    EXPECT_EQ(rows[0].newName, QStringLiteral("A (2020).mkv"));
}

TEST_F(RowWrites, AbsentColumnsTakeTheirDefaultsOrStayAndNullsOverwrite) {
    MediaItemsCompanion insert;
    insert.originalPath = QStringLiteral("/in/b.mkv");
    insert.fileName = QStringLiteral("b.mkv");
    insert.extension = QStringLiteral(".mkv");
    insert.fileHash = QStringLiteral("hash-1");
    insert.newName = QStringLiteral("B.mkv");
    auto inserted = insertRow(*session, MediaItems::definition(), MediaItems::cells(insert), InsertMode::Plain);
    ASSERT_TRUE(inserted.has_value());
    ASSERT_TRUE(inserted->inserted);

    MediaItemsCompanion update;
    // Assigning no value is different from leaving the field alone: the column is present and is
    // overwritten with null, while an untouched field stays out of the update.
    update.newName = std::nullopt;
    auto changed = updateRowById(*session, MediaItems::definition(), MediaItems::cells(update), inserted->rowId);
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(*changed, 1);

    const auto rows = allItems();
    ASSERT_EQ(rows.size(), 1u);
    // The insert never named type or status, so these are the column defaults.
    EXPECT_EQ(rows[0].type, QStringLiteral("Movie"));
    EXPECT_EQ(rows[0].status, QStringLiteral("Pending"));
    EXPECT_EQ(rows[0].newName, std::nullopt);
    // The update left this column out, so the value from the insert is still there.
    EXPECT_EQ(rows[0].fileHash, QStringLiteral("hash-1"));
    // An update with nothing present runs nothing.
    auto none = updateRowById(*session, MediaItems::definition(), MediaItems::cells({}), inserted->rowId);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(*none, 0);
}

TEST_F(RowWrites, ASaveByAVanishedIdIsReportedAndWritesNothing) {
    MediaItem ghost = item(QStringLiteral("/in/ghost.mkv"));
    // No row has this id. An id that is set selects the update path, and when no row matches, the
    // save does not fall back to an insert.
    ghost.id = 77;
    auto outcome = saveMediaItem(*session, ghost);
    // A vanished row is an outcome, not a database error, so callers have to look at the kind or
    // at stored() as well as at the result.
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->kind, SaveOutcome::Kind::Missing);
    EXPECT_FALSE(outcome->stored());
    EXPECT_EQ(ghost.id, 77);
    EXPECT_TRUE(allItems().empty());
}

TEST_F(RowWrites, AnIgnoredInsertNeverTakesTheIdOfAnEarlierInsert) {
    auto makeSample = [](const QString& path) {
        test::Sample sample;
        sample.preservedPath = path;
        sample.note = QStringLiteral("first");
        sample.createdAt = QDateTime::currentDateTime();
        return sample;
    };
    test::Sample original = makeSample(QStringLiteral("/keep/one"));
    ASSERT_TRUE(saveRow(*session, Samples::definition(), Samples::cells(Samples::asCompanion(original)), original.id));

    // A later insert into another table moves last_insert_rowid elsewhere.
    for (int i = 0; i < 3; ++i) {
        MediaItem other = item(QStringLiteral("/in/%1.mkv").arg(i));
        ASSERT_TRUE(saveMediaItem(*session, other));
    }

    // Same path as the stored sample, but without an id, so the save tries an insert and meets the
    // existing key.
    test::Sample duplicate = makeSample(QStringLiteral("/keep/one"));
    duplicate.note = QStringLiteral("second");
    auto ignored =
        saveRow(*session, Samples::definition(), Samples::cells(Samples::asCompanion(duplicate)), duplicate.id);
    ASSERT_TRUE(ignored.has_value());
    EXPECT_EQ(ignored->kind, SaveOutcome::Kind::Ignored);
    // The id comes from the stored row with that path. An ignored insert leaves SQLite's
    // last_insert_rowid untouched, so it would still give the id of the third media item, and the
    // next save would update the wrong row.
    EXPECT_EQ(duplicate.id, original.id);

    // The save that follows rewrites the stored row with that path, no other.
    auto saved =
        saveRow(*session, Samples::definition(), Samples::cells(Samples::asCompanion(duplicate)), duplicate.id);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->kind, SaveOutcome::Kind::Updated);
    auto rows = session->select<Samples>("SELECT * FROM samples");
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().note, QStringLiteral("second"));
    // The media items saved in between are all still there.
    EXPECT_EQ(allItems().size(), 3u);
}

TEST_F(RowWrites, BatchesOfMoreThan999RowsAndChunkedDeletes) {
    // 1200 rows cannot fit one statement of at most 999 parameters even with a single column each,
    // so the batch has to be split.
    std::vector<ColumnCells> rows;
    for (int i = 0; i < 1200; ++i) {
        rows.push_back(MediaItems::cells(MediaItems::asCompanion(item(QStringLiteral("/in/%1.mkv").arg(i)))));
    }
    ASSERT_TRUE(saveRowsBatch(*session, MediaItems::definition(), rows, InsertMode::Plain));
    ASSERT_EQ(test::queryInt(*connection, "SELECT count(*) FROM media_items"), 1200);

    // Rows with ids update in the same batch; new rows are inserted.
    MediaItem first = allItems().front();
    first.status = YardStatus::Ready;
    // One batch may mix both kinds of row: the first has an id and is updated, the second has none
    // and is inserted, which makes 1201 rows in all.
    ASSERT_TRUE(saveRowsBatch(*session, MediaItems::definition(),
                              {MediaItems::cells(MediaItems::asCompanion(first)),
                               MediaItems::cells(MediaItems::asCompanion(item(QStringLiteral("/in/new.mkv"))))},
                              InsertMode::Plain));
    // Exactly one row is Ready, so the update reached its own row and no other.
    EXPECT_EQ(test::queryInt(*connection, "SELECT count(*) FROM media_items WHERE status = 'Ready'"), 1);

    std::vector<qint64> ids;
    for (const MediaItem& row : allItems()) ids.push_back(row.id);
    ids.push_back(999999);  // no such row
    ASSERT_EQ(ids.size(), 1202u);
    auto deleted = deleteRowsByIds(*session, MediaItems::definition(), ids);
    ASSERT_TRUE(deleted.has_value()) << deleted.error().message.toStdString();
    // The count is of rows really removed, added up over the chunks: 1202 ids were given, and the
    // unknown one is passed over without an error.
    EXPECT_EQ(*deleted, 1201);
    EXPECT_EQ(test::queryInt(*connection, "SELECT count(*) FROM media_items"), 0);
}

TEST(ChunkSizes, StayWithinTheParameterLimit) {
    // The first argument is the number of parameters each row needs, and the size is capped at
    // 500. Without the cap this would be 999.
    EXPECT_EQ(chunkSizeFor(1), 500);
    // 999 / 2 is 499.5, rounded down so that the last row still fits whole.
    EXPECT_EQ(chunkSizeFor(2), 499);
    EXPECT_EQ(chunkSizeFor(3), 333);
    // The second argument is the number of parameters already taken by the rest of the statement:
    // 999 - 600 leaves 399.
    EXPECT_EQ(chunkSizeFor(1, 600), 399);
    EXPECT_EQ(chunkSizeFor(25), 39);
}

TEST_F(RowWrites, KeysetPagesVisitEveryRowOnceInIdOrder) {
    std::vector<ColumnCells> rows;
    for (int i = 0; i < 1100; ++i) {
        MediaItem next = item(QStringLiteral("/in/%1.mkv").arg(i));
        // Odd numbers become TV and even ones movies, so 550 of the 1100 rows match the filter and
        // the matching ids have gaps between them.
        next.type = i % 2 ? YardItemType::Tv : YardItemType::Movie;
        rows.push_back(MediaItems::cells(MediaItems::asCompanion(next)));
    }
    ASSERT_TRUE(saveRowsBatch(*session, MediaItems::definition(), rows, InsertMode::Plain));

    // The extra condition brings its own placeholder, and its value is passed to keysetPageParams
    // along with the last id and the page size.
    const QByteArray sql = keysetPageSql(MediaItems::definition(), "type = ?");
    // Ids start above 0, so the first page begins with the first row.
    qint64 lastId = 0;
    std::vector<std::size_t> pageSizes;
    for (;;) {
        auto page = session->select<MediaItems>(sql, keysetPageParams(lastId, 200, {QStringLiteral("TV")}));
        ASSERT_TRUE(page.has_value());
        // An empty page is the only end signal, so a short page is followed by one more query.
        if (page->empty()) break;
        for (const MediaItem& row : *page) {
            // Each id must be greater than the one before, across page borders too, which rules
            // out both repeated rows and a wrong order.
            ASSERT_GT(row.id, lastId);
            ASSERT_EQ(row.type, QStringLiteral("TV"));
            // The next page starts above this id. Without this step the loop would read the first
            // page forever.
            lastId = row.id;
        }
        pageSizes.push_back(page->size());
    }
    // The 550 matching rows fill two pages of 200 and leave 150.
    EXPECT_EQ(pageSizes, (std::vector<std::size_t>{200, 200, 150}));
}

TEST_F(RowWrites, MappingNeedsEveryRequiredColumnAndHonoursPrefixes) {
    MediaItem stored = item(QStringLiteral("/in/c.mkv"));
    ASSERT_TRUE(saveMediaItem(*session, stored));
    stored.confidence = 0.9;

    // The query leaves out optional columns such as new_name, which is allowed. It fails because
    // manual_override is null and a row cannot be mapped without it, and the error names that
    // column.
    auto joined = session->select<MediaItems>(
        "SELECT id, original_path, file_name, extension, type, status, NULL AS manual_override, "
        "custom_name_applied FROM media_items");
    ASSERT_FALSE(joined.has_value());
    EXPECT_EQ(joined.error().kind, DbError::Kind::UnmappableRow);
    EXPECT_TRUE(joined.error().message.contains(QStringLiteral("manual_override")));

    std::optional<MediaItem> viaPrefix;
    // The aliases carry the prefix in the column name itself, as in "m.id", so that a join can
    // hold columns of several tables without their names colliding.
    auto done =
        session->query(R"(SELECT m.id AS "m.id", m.original_path AS "m.original_path", m.file_name AS "m.file_name", )"
                       R"(m.extension AS "m.extension", m.type AS "m.type", m.status AS "m.status", )"
                       R"(m.manual_override AS "m.manual_override", m.custom_name_applied AS "m.custom_name_applied", )"
                       R"(m.new_name AS "m.new_name" FROM media_items m)",
                       {}, [&](const ResultRow& row) {
                           auto mapped = MediaItems::mapRow(row, u"m");
                           EXPECT_TRUE(mapped.has_value());
                           // Copied out, because the row is only handed to this callback while the
                           // query runs.
                           if (mapped) viaPrefix = *mapped;
                           return true;
                       });
    ASSERT_TRUE(done.has_value());
    ASSERT_TRUE(viaPrefix.has_value());
    EXPECT_EQ(viaPrefix->id, stored.id);
    EXPECT_EQ(viaPrefix->originalPath, stored.originalPath);
    // The query does not select this optional column, so it maps to no value and not to an error.
    EXPECT_EQ(viaPrefix->confidence, std::nullopt);
}

TEST_F(RowWrites, AFailedTransactionRollsBackItsRowsAndItsChangeNotices) {
    (void)session->takeChanges();
    auto result = session->transaction([&]() -> DbResult<void> {
        MediaItem kept = item(QStringLiteral("/in/kept.mkv"));
        if (auto saved = saveMediaItem(*session, kept); !saved) return tl::make_unexpected(saved.error());
        // A transaction inside another can fail alone: its own row is undone, and the outer one
        // goes on because it does not pass the error up.
        auto inner = session->transaction([&]() -> DbResult<void> {
            MediaItem dropped = item(QStringLiteral("/in/dropped.mkv"));
            if (auto saved = saveMediaItem(*session, dropped); !saved) return tl::make_unexpected(saved.error());
            return dbFailure(DbError::Kind::Failed, QStringLiteral("inner step failed"));
        });
        EXPECT_FALSE(inner.has_value());
        // Returning success here commits the outer transaction with the kept row.
        return {};
    });
    ASSERT_TRUE(result.has_value());
    const auto rows = allItems();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].originalPath, QStringLiteral("/in/kept.mkv"));
    // The notice of the undone insert is gone along with its row. Taking the notices also empties
    // the list, so the check after the next transaction starts from nothing.
    EXPECT_EQ(session->takeChanges().size(), 1u);

    // Now the outermost transaction returns the error, so the row and its notice are both dropped
    // and the earlier row remains.
    auto failed = session->transaction([&]() -> DbResult<void> {
        MediaItem dropped = item(QStringLiteral("/in/gone.mkv"));
        if (auto saved = saveMediaItem(*session, dropped); !saved) return tl::make_unexpected(saved.error());
        return dbFailure(DbError::Kind::Failed, QStringLiteral("outer step failed"));
    });
    EXPECT_FALSE(failed.has_value());
    EXPECT_EQ(allItems().size(), 1u);
    EXPECT_TRUE(session->takeChanges().empty());
}

TEST_F(RowWrites, ErrorsNeverQuoteTheStatement) {
    // SQLite's own syntax message quotes the word it stopped at, and a statement can carry literal
    // values such as this blob. The error must keep the reason but contain neither.
    auto failed = connection->execute("SELEC x'00112233' FROM nowhere");
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, DbError::Kind::Sqlite);
    EXPECT_FALSE(failed.error().message.contains(QStringLiteral("SELEC")));
    EXPECT_FALSE(failed.error().message.contains(QStringLiteral("00112233")));
    EXPECT_TRUE(failed.error().message.contains(QStringLiteral("syntax error")));
}

struct ExpansionCase {
    // Becomes part of the test's name, so it has to be unique and use only letters, digits and
    // underscores.
    const char* name;
    TableChange change;
    // Includes the changed table itself, in alphabetical order, because the names are compared as
    // an ordered list.
    QStringList expected;
};

class ChangeRules : public ::testing::TestWithParam<ExpansionCase> {};

TEST_P(ChangeRules, ExpandToTheTablesTheirForeignKeysReach) {
    EXPECT_EQ(changedTableNames(expandTableChanges({GetParam().change})), GetParam().expected);
}

// Deleting a run also touches the rows that refer to it, so three more tables count as changed,
// while an update or insert stays with its own table. A change of unknown kind is expanded like a
// delete, since it might be one.
INSTANTIATE_TEST_SUITE_P(
    Rules, ChangeRules,
    ::testing::Values(
        ExpansionCase{"run_delete",
                      {QStringLiteral("pipeline_runs"), TableChangeKind::Delete},
                      {QStringLiteral("media_relations"), QStringLiteral("pipeline_pending_items"),
                       QStringLiteral("pipeline_runs"), QStringLiteral("smart_rename_queue_items")}},
        ExpansionCase{"run_update",
                      {QStringLiteral("pipeline_runs"), TableChangeKind::Update},
                      {QStringLiteral("pipeline_runs")}},
        ExpansionCase{"run_any",
                      {QStringLiteral("pipeline_runs"), TableChangeKind::Any},
                      {QStringLiteral("media_relations"), QStringLiteral("pipeline_pending_items"),
                       QStringLiteral("pipeline_runs"), QStringLiteral("smart_rename_queue_items")}},
        ExpansionCase{"item_delete",
                      {QStringLiteral("media_items"), TableChangeKind::Delete},
                      {QStringLiteral("media_items"), QStringLiteral("media_relations")}},
        ExpansionCase{
            "item_insert", {QStringLiteral("media_items"), TableChangeKind::Insert}, {QStringLiteral("media_items")}},
        ExpansionCase{"pending_delete",
                      {QStringLiteral("pipeline_pending_items"), TableChangeKind::Delete},
                      {QStringLiteral("pipeline_pending_items"), QStringLiteral("smart_rename_queue_items")}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
