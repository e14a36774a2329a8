// The typed table layer: the table a declaration makes, checks before writes,
// companion text forms and the id rule of asCompanion.
#include "app/db/schema.h"
#include "app/db/table_declaration.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/track_record_audit_log.h"
#include "tests/db/db_test_support.h"
#include "tests/db/sample_table.h"
#include "tests/db/schema_contract.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using vlx::test::Samples;
using vlx::test::SamplesCompanion;

// The definition the declarations make, as a real file reports it.
TEST(TableLayer, ConstraintTextDefaultsAndKeysShapeTheTable) {
    QTemporaryDir folder;
    auto connection = vlx::test::openPlain(folder.filePath(QStringLiteral("samples.sqlite")));
    vlx::test::exec(*connection, Samples::definition().createTableSql().toUtf8());
    vlx::test::exec(
        *connection,
        TableDef::createIndexSql(QStringLiteral("samples"), Samples::definition().indexes().front()).toUtf8());
    EXPECT_EQ(vlx::test::describeTable(*connection, QStringLiteral("samples")),
              QStringList({QStringLiteral("id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"),
                           QStringLiteral("preserved_path TEXT NOT NULL"), QStringLiteral("name TEXT"),
                           QStringLiteral("note TEXT NOT NULL DEFAULT 'it''s'"),
                           QStringLiteral("created_at INTEGER NOT NULL DEFAULT CAST(strftime('%s', CURRENT_TIMESTAMP) "
                                          "AS INTEGER)"),
                           QStringLiteral("score REAL DEFAULT 0.5"),
                           QStringLiteral("attempts INTEGER NOT NULL DEFAULT 0"), QStringLiteral("label TEXT NOT NULL"),
                           QStringLiteral("UNIQUE (name, note)"), QStringLiteral("UNIQUE (preserved_path)"),
                           QStringLiteral("INDEX idx_samples_name (name, created_at DESC) WHERE score IS NULL")}));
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
    const QStringList expected{QStringLiteral("idx_media_items_original_path"),
                               QStringLiteral("idx_media_items_status"),
                               QStringLiteral("idx_media_items_type"),
                               QStringLiteral("idx_media_items_file_hash"),
                               QStringLiteral("idx_track_record_entries_changed_at"),
                               QStringLiteral("idx_track_record_entries_change_type"),
                               QStringLiteral("idx_audit_log_entries_timestamp"),
                               QStringLiteral("idx_audit_log_entries_operation"),
                               QStringLiteral("idx_track_record_source"),
                               QStringLiteral("idx_track_record_reverted"),
                               QStringLiteral("idx_track_record_batch_id")};
    qsizetype at = 0;
    for (const QString& name : expected) {
        const qsizetype found = names.indexOf(name, at);
        EXPECT_GE(found, at) << name.toStdString();
        at = std::max(at, found + 1);
    }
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
