// The file activity section over a real Track Record on a real encrypted
// library: counters, the ten newest rows, "View all" and its lazy list.
#include "app/track_record/track_record_service.h"
#include "app/ui_kit/elided_label.h"
#include "app/views/ui/dashboard/activity/file_activity_section.h"
#include "app/views/ui/dashboard/blocks/stat_tile.h"
#include "tests/views_ui/timeline_section_fixture.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Extends the shared section fixture with a history to show. Tests call addEntry first, then
// startTrackRecord to read the entries, then draw; the helpers afterwards find the drawn widgets
// by object name.
class ActivitySectionTest : public test::DashboardSectionTest {
protected:
    void SetUp() override {
        DashboardSectionTest::SetUp();
        openDatabase();
    }
    void TearDown() override {
        // The Track Record was built on the fixture's database, settings and clock, so it goes
        // before they are torn down.
        record.reset();
        DashboardSectionTest::TearDown();
    }

    void addEntry(const QString& changeType, QDateTime changedAt, std::optional<QDateTime> revertedAt = {}) {
        TrackRecordEntry entry;
        // Only this line advances the number and the names below reuse it. The first entry added
        // is therefore a1 to b1, and rows can be told apart by the order of the calls.
        entry.sourcePath = u"/media/Old/a%1.mkv"_s.arg(++added_);
        entry.targetPath = u"/media/New/b%1.mkv"_s.arg(added_);
        entry.originalFileName = u"a%1.mkv"_s.arg(added_);
        entry.newFileName = u"b%1.mkv"_s.arg(added_);
        entry.sourceDirectory = u"/media/Old"_s;
        entry.changedAt = std::move(changedAt);
        entry.revertedAt = std::move(revertedAt);
        entry.source = u"batch_rename"_s;
        entry.changeType = changeType;
        // A failed ASSERT here ends this helper but not the calling test.
        ASSERT_TRUE(saveTrackRecordEntry(*services.database, entry).has_value());
    }

    // Starts the Track Record and waits until it has read `count` entries.
    void startTrackRecord(std::size_t count) {
        record = std::make_unique<TrackRecord>(services.database, *settings, clock, dir.filePath(u"none.json"_s));
        services.trackRecord = record.get();
        // The count must match exactly, so too many entries fail after five seconds just as too
        // few do.
        ASSERT_TRUE(QTest::qWaitFor([&] { return record->entries().size() == count; }, 5000));
    }

    QStringList tileValues() const {
        QStringList values;
        for (const QString& label : {u"Renames"_s, u"Moves detected"_s, u"Undone"_s, u"Total (30d)"_s}) {
            auto* tile = child<dashboard::StatTile>(u"fileActivityTile "_s + label);
            // A missing tile gives a question mark, so the list comparison fails with a readable
            // value instead of a null access.
            values << (tile ? tile->valueLabel()->text() : u"?"_s);
        }
        return values;
    }

    QStringList rowTitles() const {
        QStringList titles;
        for (QWidget* row : section->findChildren<QWidget*>(u"recentActivityRow"_s))
            titles << row->findChild<ElidedLabel*>(u"activityTitle"_s)->fullText();
        return titles;
    }

    std::unique_ptr<TrackRecord> record;

private:
    int added_ = 0;
};

TEST_F(ActivitySectionTest, AnEmptyHistoryShowsZerosAndNoRows) {
    startTrackRecord(0);
    draw(buildFileActivitySection);
    EXPECT_EQ(child<QLabel>(u"fileActivityTotal"_s)->text(), u"0 total"_s);
    EXPECT_EQ(tileValues(), (QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
    EXPECT_TRUE(rowTitles().isEmpty());
    EXPECT_EQ(child<QPushButton>(u"fileActivityViewAll"_s), nullptr);
}

TEST_F(ActivitySectionTest, CountersRowsAndViewAllFollowTheTrackRecord) {
    const QDateTime now = clock.now();
    addEntry(u"rename"_s, now.addDays(-30));  // exactly 30 days back: outside the window
    addEntry(u"move_detected"_s, now.addDays(-2));
    addEntry(u"rename"_s, now.addDays(-40), now.addDays(-1));  // undone yesterday, changed long ago
    // These eight are a4 to a11, one to eight hours old. With the three above they make 11
    // entries, one more than the section shows.
    for (int i = 0; i < 8; ++i) addEntry(u"smart_rename"_s, now.addSecs(-3600 * (i + 1)));
    startTrackRecord(11);

    draw(buildFileActivitySection);
    EXPECT_EQ(child<QLabel>(u"fileActivityTotal"_s)->text(), u"11 total"_s);
    // The window goes by the date of the change: a1 and a3 are both out, although a3 was undone
    // yesterday, so Undone stays 0. The eight smart renames count as renames, and the detected
    // move brings the total to 9.
    EXPECT_EQ(tileValues(), (QStringList{u"8"_s, u"1"_s, u"0"_s, u"9"_s}));
    const QStringList titles = rowTitles();
    ASSERT_EQ(titles.size(), 10);
    EXPECT_EQ(titles.front(), u"a4.mkv \u2192 b4.mkv"_s);  // the newest: one hour ago
    EXPECT_EQ(titles.back(), u"a1.mkv \u2192 b1.mkv"_s);
    EXPECT_FALSE(titles.contains(u"a3.mkv \u2192 b3.mkv"_s));  // the 11th newest
    // Only the detected move, a2, has a folder line, though the renames were saved with differing
    // folders too.
    EXPECT_EQ(section->findChildren<QLabel*>(u"activityFolders"_s).size(), 1);
    EXPECT_EQ(section->findChild<ElidedLabel*>(u"activityFolders"_s)->fullText(), u"/media/Old \u2192 /media/New"_s);

    auto* viewAll = child<QPushButton>(u"fileActivityViewAll"_s);
    ASSERT_NE(viewAll, nullptr);
    EXPECT_EQ(viewAll->text(), u"View all (11)"_s);
    viewAll->click();
    auto* dialog = view->findChild<QDialog*>(u"fileActivityDialog"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u"File activity \u2014 11 records"_s);
    auto* list = dialog->findChild<QListView*>(u"fileActivityList"_s);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 11);
    // Rows count from 0, so index 10 is the oldest entry, the one the section itself leaves out.
    EXPECT_EQ(list->model()->index(10, 0).data().toString(), u"a3.mkv \u2192 b3.mkv"_s);
    dialog->reject();

    // A new entry reaches the section through the Track Record's next list.
    const int before = redraws;
    addEntry(u"trash"_s, now.addSecs(-10));
    record->scheduleReload();
    // A redraw alone could have another cause, so the wait also asks for the twelfth entry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return redraws > before && record->entries().size() == 12; }, 5000));
    draw(buildFileActivitySection);
    // The trash entry raises the total alone, from 9 to 10.
    EXPECT_EQ(tileValues(), (QStringList{u"8"_s, u"1"_s, u"0"_s, u"10"_s}));
}

TEST_F(ActivitySectionTest, TenEntriesNeedNoViewAll) {
    // Ten is the largest history that needs no button. Plain moves also get no folder line, unlike
    // detected ones.
    for (int i = 0; i < 10; ++i) addEntry(u"move"_s, clock.now().addDays(-i));
    startTrackRecord(10);
    draw(buildFileActivitySection);
    EXPECT_EQ(rowTitles().size(), 10);
    EXPECT_EQ(child<QPushButton>(u"fileActivityViewAll"_s), nullptr);
    EXPECT_TRUE(section->findChildren<QLabel*>(u"activityFolders"_s).isEmpty());
}

}  // namespace
}  // namespace vlx
