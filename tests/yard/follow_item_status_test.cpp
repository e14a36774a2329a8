/*
 * Checks that saving an item with a status leaves a single row for its file. Each case opens a new
 * library, saves some rows, then saves one more item through saveItemWithStatus and compares the
 * complete table afterwards. An item whose path is already stored takes over the newest of those
 * rows and the older ones go. Paths are compared exactly, and an empty path matches nothing.
 */
#include "app/yard/follow/item_status_save.h"

#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "tests/catalog/test_database.h"
#include "tests/support/stored_words.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using namespace vlx;

// Builds an unsaved item. The file name is the part after the last slash, so an empty path gives
// an empty name as well.
MediaItem itemOf(const QString& path, const QString& status) {
    MediaItem item;
    item.originalPath = path;
    item.fileName = path.section(u'/', -1);
    item.extension = QStringLiteral(".mkv");
    item.status = StoredYardStatus::fromText(status);
    return item;
}

struct StatusCase {
    const char* label;
    std::vector<const char*> rowsBefore;  // original paths, saved in this order with status "Ready"
    const char* itemPath;
    // (original path, status) of every row afterwards, by id
    std::vector<std::pair<const char*, const char*>> rowsAfter;
    // With two rows for one file the expected index is 1, the later of them. Taking over its id
    // keeps the newest row instead of adding a third.
    int reusedRow;  // index into rowsBefore whose id the item takes, or -1 for a new row
};

// Items saved in a real encrypted library.
TEST(FollowItemStatusTest, AFileEndsWithOneRowAndOtherSpellingsOrEmptyPathsAreLeftAlone) {
    const std::vector<StatusCase> cases{
        {"a fresh item replaces the newest of two rows and the older goes",
         {"/m/Show.mkv", "/m/Show.mkv"},
         "/m/Show.mkv",
         {{"/m/Show.mkv", "Unsure"}},
         1},
        {"another letter case is another file",
         {"/m/show.mkv"},
         "/m/Show.mkv",
         {{"/m/show.mkv", "Ready"}, {"/m/Show.mkv", "Unsure"}},
         -1},
        {"an item without a path is saved and touches no other row",
         {"/m/Show.mkv"},
         "",
         {{"/m/Show.mkv", "Ready"}, {"", "Unsure"}},
         -1},
    };
    for (const StatusCase& item : cases) {
        SCOPED_TRACE(item.label);
        // A new directory and library for each case, so rows and ids from one case cannot affect
        // the next.
        QTemporaryDir appData;
        ASSERT_TRUE(appData.isValid());
        auto database = test::openTestDatabase(appData.path());
        std::vector<qint64> before;
        for (const char* path : item.rowsBefore) {
            MediaItem row = itemOf(QString::fromUtf8(path), QStringLiteral("Ready"));
            ASSERT_TRUE(saveMediaItem(*database, row));
            // Saving fills in the id, and the plain save accepts a path twice, which is how the
            // duplicate rows come about.
            before.push_back(row.id);
        }
        // The item starts as "Pending", so finding "Unsure" later proves that the call set the
        // status on the item itself and not just in the table.
        MediaItem fresh = itemOf(QString::fromUtf8(item.itemPath), QStringLiteral("Pending"));

        const auto saved = saveItemWithStatus(*database, fresh, YardStatus::Unsure);

        ASSERT_TRUE(saved) << saved.error().message.toStdString();
        EXPECT_EQ(fresh.status, QStringLiteral("Unsure"));
        if (item.reusedRow >= 0) {
            EXPECT_EQ(fresh.id, before[static_cast<std::size_t>(item.reusedRow)]);
        } else {
            // A new row has to get an id above the last one saved, so no existing row was reused.
            EXPECT_GT(fresh.id, before.back());
        }
        // The full table is read in id order, so a leftover duplicate or a changed neighbour fails
        // the comparison too.
        const auto rows = database->run([](DbSession& s) { return selectWhere<MediaItems>(s, "ORDER BY id"); });
        ASSERT_TRUE(rows);
        std::vector<std::pair<QString, QString>> found;
        for (const MediaItem& row : *rows) found.emplace_back(row.originalPath, row.status.text());
        std::vector<std::pair<QString, QString>> expected;
        for (const auto& [path, status] : item.rowsAfter) {
            expected.emplace_back(QString::fromUtf8(path), QString::fromUtf8(status));
        }
        EXPECT_EQ(found, expected);
    }
}

}  // namespace
