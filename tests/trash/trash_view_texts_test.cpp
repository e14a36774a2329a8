// The Trash view's wording: days left before a purge, the count line and how
// a finished batch is reported.
#include "app/trash/cleanup/trash_view_texts.h"
#include "app/trash/trash_listing.h"

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The wording functions are called with fixed times, sizes and batch results, and their exact text
// is compared, so no clock, file or library is involved. A day count passes from trashDaysLeft
// into daysLeftText and also ends up in the line shown for an entry. Batch results become either
// one success text or a title with details.
TEST(TrashViewTexts, DaysLeftCountWholeHoursToThePurgeDay) {
    const QDateTime deleted(QDate(2026, 3, 10), QTime(18, 45));
    // With 7 days the purge day starts at 2026-03-17 00:00.
    struct Case {
        QDateTime now;
        int days;
        QString text;
    };
    // Minutes are dropped first, then the hours are rounded up to days. At 22:30 on the 15th, 25.5
    // hours remain, so 25 whole hours give 2 days; an hour later 24 whole hours give 1. With less
    // than one hour left, or the purge day past, the count is 0 and never negative.
    const std::vector<Case> cases{
        {QDateTime(QDate(2026, 3, 10), QTime(19, 0)), 7, u"7 days left"_s},
        {QDateTime(QDate(2026, 3, 15), QTime(22, 30)), 2, u"2 days left"_s},
        {QDateTime(QDate(2026, 3, 15), QTime(23, 30)), 1, u"1 day left"_s},
        {QDateTime(QDate(2026, 3, 16), QTime(0, 0)), 1, u"1 day left"_s},
        {QDateTime(QDate(2026, 3, 16), QTime(22, 59)), 1, u"1 day left"_s},
        {QDateTime(QDate(2026, 3, 16), QTime(23, 1)), 0, u"purges today"_s},
        {QDateTime(QDate(2026, 4, 1), QTime(12, 0)), 0, u"purges today"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(trashDaysLeft(deleted, 7, c.now), c.days);
        EXPECT_EQ(daysLeftText(trashDaysLeft(deleted, 7, c.now)), c.text);
    }
}

TEST(TrashViewTexts, EntriesReadAsCountSizeOriginAndDate) {
    TrashEntry known;
    known.path = u"/media/TV/.vlx-trash/2026-03-10/S01E01.mkv"_s;
    known.originalPath = u"/media/TV/Show/S01E01.mkv"_s;
    known.deletedAt = QDateTime(QDate(2026, 3, 10), QTime(18, 45));
    known.sizeBytes = 5242880;
    // The copy keeps path and date, so the two entries differ just in origin and size. Its 1536
    // bytes are 1.5 KB, shown as 2 KB, and add too little to 5 MB to alter the total's one
    // decimal.
    TrashEntry unknown = known;
    unknown.originalPath.clear();
    unknown.sizeBytes = 1536;

    EXPECT_EQ(trashCountLine({}), u"Empty"_s);
    EXPECT_EQ(trashCountLine({unknown}), u"1 file · 2 KB"_s);
    EXPECT_EQ(trashCountLine({known, unknown}), u"2 files · 5.0 MB"_s);
    EXPECT_EQ(trashOriginLine(known), u"From /media/TV/Show"_s);
    EXPECT_EQ(trashOriginLine(unknown), u"Original location unknown"_s);
    // Thirty days from March 10 end at the start of April 9. From noon on March 11 that is 684
    // hours, or 28.5 days, shown as 29.
    EXPECT_EQ(trashDeletedLine(known, 30, QDateTime(QDate(2026, 3, 11), QTime(12, 0))),
              u"Deleted 2026-03-10 · 5.0 MB · 29 days left"_s);
    EXPECT_EQ(trashRetentionLine(1),
              u"Files you delete from a library folder land here and are removed for good after 1 day. "
              "Change that in Settings → Storage & Backups."_s);
}

TEST(TrashViewTexts, ABatchIsReportedAsSuccessOrAsWhatFailed) {
    struct Case {
        CleanupBatchResult result;
        std::optional<QString> success;
        QString title;
        std::optional<QString> next;
        QString detail;
    };
    // The total in a title is successes plus failures: 3 deleted and 1 failed give "1 of 4". Equal
    // failure texts are merged with a count in front, and the line about the rest appears just
    // when something did succeed.
    const std::vector<Case> cases{
        {{2, {}, 0}, u"Deleted 2 files."_s, {}, {}, {}},
        {{1, {}, 0}, u"Deleted 1 file."_s, {}, {}, {}},
        {{0, {u"it could not be deleted"_s, u"it could not be deleted"_s}, 0},
         std::nullopt,
         u"2 of 2 files could not be deleted"_s,
         std::nullopt,
         u"2 × it could not be deleted"_s},
        {{3, {u"it could not be deleted"_s}, 0},
         std::nullopt,
         u"1 of 4 files could not be deleted"_s,
         u"Deleted 3. The rest are still here."_s,
         u"it could not be deleted"_s},
    };
    for (const Case& c : cases) {
        const BatchReport report = batchReport(c.result, u"deleted"_s, u"Deleted"_s);
        EXPECT_EQ(report.successText, c.success);
        EXPECT_EQ(report.title, c.title);
        EXPECT_EQ(report.next, c.next);
        EXPECT_EQ(report.detail, c.detail);
    }
}

}  // namespace
}  // namespace vlx
