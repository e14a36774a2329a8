/*
 * Checks how a list of change records becomes the dashboard's recent-activity figures and texts.
 * Records built by one helper around a fixed current moment are sorted by newestFirst, and
 * countActivity then counts that sorted list against the same moment. The last test feeds single
 * records to the text functions for titles, folder lines, details and captions.
 */
#include "app/views/dashboard/activity/file_activity.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

// A fixed moment is handed to countActivity, so the expected counts don't depend on the day the
// test runs.
const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 26, 53, 500));

TrackRecordEntry entry(qint64 id, const char* changeType, QDateTime changedAt,
                       std::optional<QDateTime> revertedAt = std::nullopt) {
    TrackRecordEntry row;
    row.id = id;
    row.changeType = QString::fromLatin1(changeType);
    row.changedAt = std::move(changedAt);
    row.revertedAt = std::move(revertedAt);
    row.source = QStringLiteral("batch_rename");
    row.originalFileName = QStringLiteral("a.mkv");
    row.newFileName = QStringLiteral("b.mkv");
    return row;
}

TEST(FileActivity, CountersTakeTheLast30DaysStrictly) {
    // The edge is built from the same millisecond constant the code exports, so one added
    // millisecond is enough to cross it. Calendar days could differ from it by an hour around a
    // clock change.
    const QDateTime edge = kNow.addMSecs(-kActivityWindowMSecs);
    const std::vector<TrackRecordEntry> entries = {
        entry(1, "rename", edge),                    // exactly 30 days ago: outside
        entry(2, "smart_rename", edge.addMSecs(1)),  // just inside
        entry(3, "regex_rename", kNow.addDays(-2)),
        entry(4, "move_detected", kNow.addDays(-1)),
        entry(5, "move", kNow.addDays(-3), kNow.addDays(-1)),     // undone move
        entry(6, "trash", kNow.addSecs(-60)),                     // only the total
        entry(7, "rename", kNow.addDays(-40), kNow.addDays(-1)),  // undone yesterday, changed long ago
        entry(8, "folder_rename", kNow.addDays(-31)),
    };

    const std::vector<TrackRecordEntry> listed = newestFirst(entries);
    const FileActivity activity = countActivity(listed, kNow);
    EXPECT_EQ(activity.renames, 2);
    EXPECT_EQ(activity.moves, 2);
    // Only record 5 counts. Record 7 was undone yesterday, but its change is 40 days old, so the
    // time of the change decides, not that of the undo.
    EXPECT_EQ(activity.undone, 1);
    // Records 2 to 6 make five; the trash record adds here but to none of the other counters.
    EXPECT_EQ(activity.windowTotal, 5);

    std::vector<qint64> order;
    for (const TrackRecordEntry& row : listed) order.push_back(row.id);
    EXPECT_EQ(order, (std::vector<qint64>{6, 4, 3, 5, 2, 1, 8, 7}));

    const FileActivity none = countActivity({}, kNow);
    EXPECT_EQ(none.renames + none.moves + none.undone + none.windowTotal, 0);
}

TEST(FileActivity, EntriesOfOneMomentShowTheNewerRowFirst) {
    // The lower id goes in first, so a stable sort by time alone would leave it in front and fail.
    const std::vector<TrackRecordEntry> listed = newestFirst({entry(3, "rename", kNow), entry(9, "rename", kNow)});
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed.front().id, 9);
}

TEST(FileActivity, KindsTitlesFoldersAndDates) {
    EXPECT_EQ(activityKindOf(QStringLiteral("move_detected")), ActivityKind::Move);
    EXPECT_EQ(activityKindOf(QStringLiteral("move")), ActivityKind::Move);
    EXPECT_EQ(activityKindOf(QStringLiteral("regex_rename")), ActivityKind::Rename);
    EXPECT_EQ(activityKindOf(QStringLiteral("photo_convert")), ActivityKind::Other);
    // Change types match by exact case.
    EXPECT_EQ(activityKindOf(QStringLiteral("Rename")), ActivityKind::Other);

    TrackRecordEntry moved = entry(1, "move_detected", QDateTime(QDate(2024, 3, 7), QTime(23, 59)));
    moved.sourcePath = QStringLiteral("/media/Old/Show/a.mkv");
    moved.targetPath = QStringLiteral("a.mkv");
    EXPECT_EQ(activityTitle(moved), QStringLiteral("a.mkv \u2192 b.mkv"));
    // A target path without any folder part is shown as a dot.
    EXPECT_EQ(activityFolderLine(moved), QStringLiteral("/media/Old/Show \u2192 ."));
    EXPECT_EQ(activityDate(moved.changedAt), QStringLiteral("2024-03-07"));

    TrackRecordEntry plainMove = moved;
    plainMove.changeType = QStringLiteral("move");
    plainMove.newFileName = plainMove.originalFileName;
    // Both paths are still set here; the plain move type alone suppresses the folder line.
    EXPECT_EQ(activityFolderLine(plainMove), std::nullopt);
    EXPECT_EQ(activityTitle(plainMove), QStringLiteral("a.mkv"));

    // A POSIX name may hold a backslash; a Windows row splits at either slash.
    EXPECT_EQ(activityFolderOf(QStringLiteral("/m/AC\\DC/x.mkv")), QStringLiteral("/m/AC\\DC"));
    EXPECT_EQ(activityFolderOf(QStringLiteral("D:\\TV\\Show\\x.mkv")), QStringLiteral("D:\\TV\\Show"));
    // A file directly under the root keeps the slash instead of giving an empty folder.
    EXPECT_EQ(activityFolderOf(QStringLiteral("/x.mkv")), QStringLiteral("/"));

    TrackRecordEntry undone = entry(2, "trash", QDateTime(QDate(2025, 1, 2), QTime(8, 0)), kNow);
    undone.source = QStringLiteral("cleanup");
    // The date shown is that of the change, not of the revert, which lies in 2026.
    EXPECT_EQ(activityDetailLine(undone), QStringLiteral("trash \u00B7 cleanup \u00B7 2025-01-02 (reverted)"));
    EXPECT_EQ(fileActivityDialogTitle(5000), QStringLiteral("File activity \u2014 5000 records"));
    EXPECT_EQ(fileActivityViewAllText(11), QStringLiteral("View all (11)"));
}

}  // namespace
}  // namespace vlx
