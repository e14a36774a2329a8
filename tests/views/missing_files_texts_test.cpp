// What the missing-files box and the Smart Purge notice say.
#include "app/views/dashboard/missing/missing_files_texts.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace std::chrono_literals;

// The text depends on how many full 24-hour days lie ahead, not on the calendar date.
TEST(MissingFilesTexts, RemovalWhenFollowsWholeDaysAhead) {
    test::ManualClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
    const QDateTime now = clock.now();
    struct Case {
        std::optional<QDateTime> at;
        QString text;
    };
    // Twenty hours from 09:00 is already the next date, yet it is zero full days and so waits for
    // the next scan. 36 hours is one full day and reads as tomorrow. Fourteen days is still
    // counted, while twenty gives a date, written day first: 14 March plus 20 days is 3 April.
    const Case cases[] = {
        {std::nullopt, QStringLiteral("once the grace window ends")},
        {now.addSecs(-3600), QStringLiteral("on the next scan")},
        {now.addSecs(20 * 3600), QStringLiteral("on the next scan")},
        {now.addSecs(36 * 3600), QStringLiteral("tomorrow")},
        {now.addDays(3), QStringLiteral("in 3 days")},
        {now.addDays(14), QStringLiteral("in 14 days")},
        {now.addDays(20), QStringLiteral("on 3/4/2026")},
    };
    for (const Case& c : cases) EXPECT_EQ(removalWhenText(c.at, now), c.text);

    // The same removal time, seen as the clock moves on.
    const QDateTime due = now.addDays(3);
    // Of the 72 hours until removal 49 have passed. The 23 left are less than a full day.
    clock.advance(std::chrono::hours(24 * 2 + 1));
    EXPECT_EQ(removalWhenText(due, clock.now()), QStringLiteral("on the next scan"));
}

TEST(MissingFilesTexts, TheBoxExplainsWhatIsMissingAndOffersSmartPurgeOnlyForRowsToReview) {
    const QDateTime now(QDate(2026, 3, 14), QTime(9, 0));
    // With no rows of either kind there is no box at all.
    EXPECT_FALSE(missingFilesNoticeText({}, now).has_value());

    // The values are the removal time, the rows to review and the rows already scheduled.
    const auto one = missingFilesNoticeText({std::nullopt, 1, 0}, now);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->title, QStringLiteral("1 library file missing on disk"));
    EXPECT_TRUE(one->explanation.startsWith(QStringLiteral("These rows still count toward stats")));
    EXPECT_TRUE(one->offersSmartPurge);

    // The title counts both kinds, 2 + 3 = 5, and the explanation splits them again. Two rows
    // still need review, so Smart Purge is offered.
    const auto mixed = missingFilesNoticeText({now.addDays(3), 2, 3}, now);
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->title, QStringLiteral("5 library files missing on disk"));
    EXPECT_TRUE(mixed->explanation.startsWith(QStringLiteral("2 need review · 3 scheduled for removal.")));
    EXPECT_TRUE(mixed->offersSmartPurge);

    // With nothing left to review the button goes away, and the text takes in the same "in 3 days"
    // wording as the removal time.
    const auto scheduled = missingFilesNoticeText({now.addDays(3), 0, 1}, now);
    ASSERT_TRUE(scheduled);
    EXPECT_EQ(scheduled->explanation,
              QStringLiteral("Already reconciled. This row is approved for removal and comes out in 3 days. Nothing "
                             "to do until then; put the file back and it is picked up on the next scan instead."));
    EXPECT_FALSE(scheduled->offersSmartPurge);
}

TEST(MissingFilesTexts, TheSmartPurgeNoticeTellsCleanFromChangedAndSkipped) {
    const QString note = QStringLiteral("2 files in /mnt/nas were not checked because drive not connected.");
    // The counts are repointed, need review and flagged missing, followed by an optional note on
    // files that were not checked.
    const auto clean = smartPurgeNoticeText(0, 0, 0, std::nullopt);
    EXPECT_TRUE(clean.clean);
    EXPECT_EQ(clean.title, QStringLiteral("Library is clean"));
    EXPECT_EQ(clean.text, QStringLiteral("No moved, renamed, or missing files found."));

    // All counts are zero, but unchecked files mean the library cannot be called clean. The note
    // is joined to the end of the text.
    const auto skipped = smartPurgeNoticeText(0, 0, 0, note);
    EXPECT_FALSE(skipped.clean);
    EXPECT_EQ(skipped.title, QStringLiteral("Smart Purge complete"));
    EXPECT_EQ(
        skipped.text,
        QStringLiteral("No moved, renamed, or missing files found in the folders that could be checked. ") + note);

    const auto changed = smartPurgeNoticeText(1, 2, 3, std::nullopt);
    EXPECT_FALSE(changed.clean);
    EXPECT_EQ(changed.text, QStringLiteral("1 repointed · 2 need review · 3 flagged missing. Open Corvanta to review "
                                           "the flagged rows."));
}

}  // namespace
}  // namespace vlx
