// The typed table layer: SQL text from the declarations, checks before
// writes, companion text forms and the id rule of asCompanion.
#include "app/db/schema.h"
#include "app/db/table_declaration.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/track_record_audit_log.h"
#include "tests/db/sample_table.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using vlx::test::Samples;
using vlx::test::SamplesCompanion;

struct CreateCase {
    const char* table;
    const char* expected;
};

class CreateTableText : public ::testing::TestWithParam<CreateCase> {};

// Each expected text is written out from the table's documented declaration.
TEST_P(CreateTableText, MatchesTheDeclaration) {
    const TableDef* table = nullptr;
    for (const TableDef* candidate : schemaTables()) {
        if (candidate->sqlName() == QLatin1String(GetParam().table)) table = candidate;
    }
    ASSERT_NE(table, nullptr) << GetParam().table;
    EXPECT_EQ(table->createTableSql().toStdString(), std::string(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CreateTableText,
    ::testing::Values(
        CreateCase{"media_items",
                   R"(CREATE TABLE IF NOT EXISTS "media_items" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("original_path" TEXT NOT NULL, "file_name" TEXT NOT NULL, "extension" TEXT NOT NULL, )"
                   R"("type" TEXT NOT NULL DEFAULT 'Movie', "status" TEXT NOT NULL DEFAULT 'Pending', )"
                   R"("new_name" TEXT NULL, "destination_path" TEXT NULL, "file_hash" TEXT NULL, )"
                   R"("file_size" INTEGER NULL, "tmdb_id" INTEGER NULL, "tvdb_id" INTEGER NULL, )"
                   R"("season" INTEGER NULL, "episode" INTEGER NULL, "episode_end" INTEGER NULL, )"
                   R"("part" INTEGER NULL, "episode_title" TEXT NULL, "overview" TEXT NULL, )"
                   R"("candidates_json" TEXT NULL, "error_log" TEXT NULL, "match_debug_log" TEXT NULL, )"
                   R"("manual_override" INTEGER NOT NULL DEFAULT 0 CHECK ("manual_override" IN (0, 1)), )"
                   R"("custom_name_applied" INTEGER NOT NULL DEFAULT 0 CHECK ("custom_name_applied" IN (0, 1)), )"
                   R"("version_tag" TEXT NULL, "name_parts_json" TEXT NULL);)"},
        CreateCase{"library_roots",
                   R"(CREATE TABLE IF NOT EXISTS "library_roots" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                   R"("path" TEXT NOT NULL, "type" TEXT NOT NULL, "last_scan" INTEGER NULL);)"},
        CreateCase{
            "ignored_files",
            R"(CREATE TABLE IF NOT EXISTS "ignored_files" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
            R"("file_path" TEXT NOT NULL, "reason" TEXT NULL, "ignored_at" INTEGER NULL, UNIQUE ("file_path"));)"},
        CreateCase{"track_record_entries",
                   R"(CREATE TABLE IF NOT EXISTS "track_record_entries" ()"
                   R"("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "source_path" TEXT NOT NULL, )"
                   R"("target_path" TEXT NOT NULL, "original_file_name" TEXT NOT NULL, "new_file_name" TEXT NOT NULL, )"
                   R"("source_directory" TEXT NOT NULL, "changed_at" INTEGER NOT NULL, "source" TEXT NOT NULL, )"
                   R"("change_type" TEXT NOT NULL, "reverted_at" INTEGER NULL, "details" TEXT NULL, )"
                   R"("batch_id" TEXT NULL);)"},
        CreateCase{"audit_log_entries",
                   R"(CREATE TABLE IF NOT EXISTS "audit_log_entries" ()"
                   R"("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "timestamp" INTEGER NOT NULL, )"
                   R"("operation" TEXT NOT NULL, "target_path" TEXT NULL, "details" TEXT NULL, )"
                   R"("session_id" TEXT NULL);)"}),
    [](const auto& info) { return std::string(info.param.table); });

TEST(TableLayer, ConstraintTextDefaultsAndKeysShapeTheDefinition) {
    EXPECT_EQ(Samples::definition().createTableSql().toStdString(),
              R"(CREATE TABLE IF NOT EXISTS "samples" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
              R"("preserved_path" TEXT NOT NULL UNIQUE, "name" TEXT NULL, "note" TEXT NOT NULL DEFAULT 'it''s', )"
              R"("created_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), )"
              R"("score" REAL NULL DEFAULT 0.5, "attempts" INTEGER NOT NULL DEFAULT 0, "label" TEXT NOT NULL, )"
              R"(UNIQUE ("name", "note"));)");
    EXPECT_EQ(
        TableDef::createIndexSql(QStringLiteral("samples"), Samples::definition().indexes().front()).toStdString(),
        "CREATE INDEX IF NOT EXISTS idx_samples_name ON samples (name, created_at DESC) WHERE score IS NULL");
}

TEST(TableLayer, StandardIndexesFollowTheirOneOrder) {
    // Each place of the standard list is taken once, in rising order; these
    // indexes stand in this order among the others.
    QStringList names;
    int lastOrder = 0;
    for (const TableIndex& entry : standardIndexes()) {
        EXPECT_GT(entry.index.order, lastOrder) << entry.index.name;
        lastOrder = entry.index.order;
        names << QString::fromUtf8(entry.index.name);
    }
    const QStringList expected{
        QStringLiteral("idx_media_items_original_path"),       QStringLiteral("idx_media_items_status"),
        QStringLiteral("idx_media_items_type"),                QStringLiteral("idx_media_items_file_hash"),
        QStringLiteral("idx_track_record_entries_changed_at"), QStringLiteral("idx_track_record_entries_change_type"),
        QStringLiteral("idx_audit_log_entries_timestamp"),     QStringLiteral("idx_audit_log_entries_operation"),
        QStringLiteral("idx_track_record_source"),             QStringLiteral("idx_track_record_reverted"),
        QStringLiteral("idx_track_record_batch_id")};
    qsizetype at = 0;
    for (const QString& name : expected) {
        const qsizetype found = names.indexOf(name, at);
        EXPECT_GE(found, at) << name.toStdString();
        at = std::max(at, found + 1);
    }
    EXPECT_EQ(TableDef::createIndexSql(QStringLiteral("media_items"), MediaItems::definition().indexes().front()),
              QStringLiteral("CREATE INDEX IF NOT EXISTS idx_media_items_original_path ON media_items (original_path)"));
}

TEST(TableLayer, AsCompanionLeavesTheIdAbsentUntilAssignedAndKeepsNulls) {
    for (qint64 id : {qint64{0}, qint64{-3}}) {
        LibraryRoot root;
        root.id = id;
        EXPECT_TRUE(LibraryRoots::asCompanion(root).id.isAbsent()) << id;
    }
    LibraryRoot stored;
    stored.id = 5;
    stored.path = QStringLiteral("D:\\TV");
    const LibraryRootsCompanion companion = LibraryRoots::asCompanion(stored);
    ASSERT_TRUE(companion.id.hasValue());
    EXPECT_EQ(companion.id.value(), 5);
    EXPECT_TRUE(companion.lastScan.isNull());
    EXPECT_EQ(LibraryRoots::text(companion),
              QStringLiteral("LibraryRootsCompanion(id: Value(5), path: Value(D:\\TV), type: Value(TV), "
                             "lastScan: Value(null))"));

    LibraryRootsCompanion partial;
    partial.path = QStringLiteral("D:\\TV");
    EXPECT_EQ(LibraryRoots::text(partial),
              QStringLiteral("LibraryRootsCompanion(id: Value.absent(), path: Value(D:\\TV), type: Value.absent(), "
                             "lastScan: Value.absent())"));
}

TEST(TableLayer, InsertChecksNameEveryMissingRequiredColumn) {
    const ColumnCells cells = MediaItems::cells(MediaItemsCompanion{});
    const auto problems = checkWrite(MediaItems::definition(), cells, true);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].field, QStringLiteral("originalPath"));
    EXPECT_EQ(problems[1].field, QStringLiteral("fileName"));
    EXPECT_EQ(problems[2].field, QStringLiteral("extension"));
    EXPECT_EQ(problems[2].message, QStringLiteral("This value was required, but isn't present"));
    // An update leaves absent columns alone, so it has no such problem.
    EXPECT_TRUE(checkWrite(MediaItems::definition(), cells, false).empty());

    const QString refusal = refusalMessage(MediaItems::definition(), cells, problems);
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Sorry, MediaItemsCompanion(id: Value.absent(), ")));
    EXPECT_TRUE(refusal.endsWith(QStringLiteral(
        " cannot be used for that because: \n• originalPath: This value was required, but isn't present\n"
        "• fileName: This value was required, but isn't present\n"
        "• extension: This value was required, but isn't present\n")));
}

TEST(TableLayer, ValueChecksAndNullsInNonNullableColumns) {
    SamplesCompanion companion;
    companion.preservedPath = QStringLiteral("/p");
    companion.name = QString();
    companion.note = std::nullopt;
    auto problems = checkWrite(Samples::definition(), Samples::cells(companion), true);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].field, QStringLiteral("name"));
    EXPECT_EQ(problems[0].message, QStringLiteral("Must at least be 1 characters long."));
    EXPECT_EQ(problems[1].field, QStringLiteral("note"));
    EXPECT_EQ(problems[1].message, QStringLiteral("This column is not nullable and doesn't have a default value. "
                                                  "Null fields thus can't be inserted."));

    companion.name = QStringLiteral("toolong");
    companion.note = ColumnValue<QString>::absent();
    problems = checkWrite(Samples::definition(), Samples::cells(companion), true);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].message, QStringLiteral("Must at most be 5 characters long."));

    // A null passes the length check of a nullable column.
    companion.name = std::nullopt;
    EXPECT_TRUE(checkWrite(Samples::definition(), Samples::cells(companion), true).empty());
}

TEST(TableLayer, StoredFormsOfTheColumnKinds) {
    const QDateTime noonWithMs(QDate(2024, 3, 1), QTime(12, 0, 0, 999));
    EXPECT_EQ(std::get<qint64>(toSqlValue(noonWithMs)), noonWithMs.toSecsSinceEpoch());
    EXPECT_EQ(dateTimeFromStored(std::get<qint64>(toSqlValue(noonWithMs))), noonWithMs.addMSecs(-999));
    EXPECT_EQ(std::get<qint64>(toSqlValue(true)), 1);
    EXPECT_EQ(std::get<qint64>(toSqlValue(false)), 0);
}

}  // namespace
