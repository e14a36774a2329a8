/*
 * Pins the texts of the screens that manage library roots: last-scan labels, the status cell of a
 * row, the question and notice around a change of kind, and the notices for adding and removing
 * folders. The functions turn plain values into text, so no scanner or database is needed. Several
 * screens word the same event differently, and the tests keep those variants apart. Notices are
 * checked for level as well as text, and some also for how long they stay.
 */
#include "app/catalog/roots/root_screen_texts.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

using Tone = RootStatusCell::Tone;

TEST(RootScreenTexts, LastScanIsShownInLocalTimeWithoutSeconds) {
    // The 59 seconds show that the time is cut and not rounded up to 09:06.
    const QDateTime scanned(QDate(2025, 3, 7), QTime(9, 5, 59), Qt::LocalTime);
    EXPECT_EQ(libraryPageLastScanText(scanned), QStringLiteral("last scan: 2025-03-07 09:05"));
    // The same instant given in UTC has to read the same, so the function converts to local time
    // before formatting. In a time zone equal to UTC this line cannot tell the difference.
    EXPECT_EQ(libraryPageLastScanText(scanned.toUTC()), QStringLiteral("last scan: 2025-03-07 09:05"));
    EXPECT_EQ(libraryPageLastScanText(std::nullopt), QStringLiteral("never scanned"));
    // The section shows only the date and has its own words for a root that was never scanned.
    EXPECT_EQ(sectionLastScanText(scanned), QStringLiteral("2025-03-07"));
    EXPECT_EQ(sectionLastScanText(std::nullopt), QStringLiteral("Not scanned"));
    EXPECT_EQ(managedFolderCountText(1), QStringLiteral("1 folder managed"));
    EXPECT_EQ(managedFolderCountText(3), QStringLiteral("3 folders managed"));
}

TEST(RootScreenTexts, StatusCellFollowsTheScanThenItsSummary) {
    const QDateTime now(QDate(2026, 3, 14), QTime(9, 0, 0));
    RootScanProgress shared;
    // No total is set, so the progress text comes down to the count alone.
    shared.found = 12;
    shared.startedAt = now;
    const RootScanSummary ranEmpty{0, std::nullopt};
    const RootScanSummary ranFive{5, std::nullopt};
    // Has a count as well as an error, to check that the error wins and the 3 is not shown.
    const RootScanSummary failed{3, QStringLiteral("Stopped on an error")};
    struct Case {
        const char* what;
        bool scanning;
        std::optional<RootScanProgress> shared;
        std::optional<int> local;
        std::optional<RootScanSummary> summary;
        RootStatusCell cell;
    };
    // During a scan the shared progress comes first, then this screen's own count, then an empty
    // cell. The first case offers all three sources, and 12 wins over 4 and 5. In the third an
    // older summary exists but is held back, as it would look like the result of the running scan.
    // Only when no scan runs does the summary decide the cell.
    const Case cases[] = {
        {"shared progress first", true, shared, 4, ranFive, {QStringLiteral("12 found"), {}, Tone::normal}},
        {"only this screen's count",
         true,
         std::nullopt,
         4,
         std::nullopt,
         {QStringLiteral("4 found"), {}, Tone::normal}},
        {"scanning, nothing heard yet", true, std::nullopt, std::nullopt, ranFive, {}},
        {"never scanned", false, std::nullopt, std::nullopt, std::nullopt, {}},
        {"nothing new",
         false,
         std::nullopt,
         std::nullopt,
         ranEmpty,
         {QStringLiteral("nothing new"), QStringLiteral("Last scan found nothing new"), Tone::secondary}},
        {"new items",
         false,
         std::nullopt,
         std::nullopt,
         ranFive,
         {QStringLiteral("5 new"), QStringLiteral("5 new item(s) indexed by the last scan"), Tone::secondary}},
        {"an error",
         false,
         std::nullopt,
         std::nullopt,
         failed,
         {QStringLiteral("Stopped on an error"), QStringLiteral("Stopped on an error"), Tone::error}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rootStatusCell(c.scanning, c.shared, c.local, c.summary, now), c.cell) << c.what;
    }
    // The tooltip uses the given name if there is one, otherwise the path being scanned, and dots
    // when neither is known.
    EXPECT_EQ(scanningTooltip(QStringLiteral("Season 1"), shared), QStringLiteral("Scanning: Season 1"));
    shared.currentPath = QStringLiteral("/m/TV/a.mkv");
    EXPECT_EQ(scanningTooltip(QString(), shared), QStringLiteral("Scanning: /m/TV/a.mkv"));
    EXPECT_EQ(scanningTooltip(QString(), std::nullopt), QStringLiteral("Scanning: ..."));
}

// The arguments are films, then episodes. A zero side is dropped together with the joining word,
// and each noun takes its plural from its own count, so 2 and 1 give films but a single episode.
TEST(RootScreenTexts, FilmsComeBeforeEpisodesAndCountsArePlural) {
    EXPECT_EQ(filmEpisodePhrase(0, 0), QString());
    EXPECT_EQ(filmEpisodePhrase(1, 0), QStringLiteral("1 film"));
    EXPECT_EQ(filmEpisodePhrase(2, 1), QStringLiteral("2 films and 1 episode"));
    EXPECT_EQ(filmEpisodePhrase(0, 3), QStringLiteral("3 episodes"));
    EXPECT_EQ(moveToHomeQuestion(QStringLiteral("Clips"), 1, 2).title,
              QStringLiteral("Make \"Clips\" a Home media library root?"));
    // Only the start is compared, which is where the counts are; the rest of the question can be
    // reworded without touching this test.
    EXPECT_TRUE(moveToHomeQuestion(QStringLiteral("Clips"), 1, 2)
                    .text.startsWith(QStringLiteral("1 film and 2 episodes in this library root will move out")));
}

TEST(RootScreenTexts, KindChangeNoticeSaysWhatMoved) {
    RootKindChangeResult result;
    // A fresh result has not been marked as changed, and without that there is no notice at all.
    EXPECT_FALSE(kindChangedNotice(QStringLiteral("Clips"), RootKind::Home, result).has_value());
    result.changed = true;
    const auto plain = kindChangedNotice(QStringLiteral("Clips"), RootKind::Mixed, result);
    // Stops the test here if there is no notice, since the lines below read through the optional.
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->title, QStringLiteral("Clips is now Mixed"));
    EXPECT_FALSE(plain->body.has_value());
    EXPECT_EQ(plain->level, LibraryNoticeLevel::success);

    // Each of these fields adds one sentence to the body, in a fixed order: films moved out,
    // episodes put back, rescan. With none of them set, as above, the body is absent and not
    // merely empty.
    result.moviesMovedToHome = 1;
    result.episodesPutBack = 2;
    result.rescanStarted = true;
    EXPECT_EQ(kindChangedNotice(QStringLiteral("Clips"), RootKind::Home, result)->body,
              QStringLiteral("Moved to Home media, with their matches kept: 1 film. Back in TV Shows and Movies as "
                             "they were: 2 episodes. The library root is being scanned again with its new kind."));
}

TEST(RootScreenTexts, NoticesOfTheAddAndRemoveFlows) {
    struct Case {
        LibraryNoticeText notice;
        LibraryNoticeLevel level;
        const char* title;
    };
    // For removals the flag says whether the items were removed with the folder. When it is false
    // the count is ignored, so 4 still reads as items kept. The settings page names the kind in
    // full and mentions the scan, while the storage page uses the short kind name. One page speaks
    // of cached items, the other of imported ones.
    const Case cases[] = {
        {alreadyManagedNotice(QStringLiteral("TV")), LibraryNoticeLevel::warning, "Folder already managed: TV"},
        {addRefusedNotice(QStringLiteral("That folder is already a library root.")), LibraryNoticeLevel::warning,
         "That folder was not added"},
        {addedOnSettingsPageNotice(QStringLiteral("Shows"), RootKind::Tv), LibraryNoticeLevel::info,
         "Added Shows as TV shows. Scanning it now."},
        {addedOnStoragePageNotice(QStringLiteral("Shows"), RootKind::Tv), LibraryNoticeLevel::info,
         "Added Shows as TV"},
        {libraryPageRemovedNotice(true, 1), LibraryNoticeLevel::success, "Folder removed \u2014 1 cached item cleared"},
        {libraryPageRemovedNotice(true, 4), LibraryNoticeLevel::success,
         "Folder removed \u2014 4 cached items cleared"},
        {libraryPageRemovedNotice(false, 4), LibraryNoticeLevel::success, "Folder removed \u2014 cached items kept"},
        {sectionRemovedNotice(true, 1), LibraryNoticeLevel::success,
         "Folder removed \u2014 1 imported item cleaned up"},
        {sectionRemovedNotice(false, 0), LibraryNoticeLevel::success, "Folder removed \u2014 imported items kept"},
        {libraryPageRemovalFailedNotice(QStringLiteral("/m/TV"), QStringLiteral("disk I/O error")),
         LibraryNoticeLevel::error, "Could not remove /m/TV"},
        {sectionRemovalFailedNotice(QStringLiteral("TV"), QStringLiteral("disk I/O error")), LibraryNoticeLevel::error,
         "Could not remove \"TV\""},
        {kindChangeFailedNotice(QStringLiteral("TV"), QStringLiteral("disk I/O error")), LibraryNoticeLevel::error,
         "Could not change what \"TV\" holds"},
    };
    for (const Case& c : cases) {
        // Some titles contain a long dash, so they are read as UTF-8.
        EXPECT_EQ(c.notice.title, QString::fromUtf8(c.title));
        EXPECT_EQ(c.notice.level, c.level) << c.title;
    }
    const LibraryNoticeText failed = sectionRemovalFailedNotice(QStringLiteral("TV"), QStringLiteral("disk I/O error"));
    EXPECT_EQ(failed.body, QStringLiteral("It is still in the list. Try again; if it keeps failing, copy the details "
                                          "into a support message."));
    // The raw error text has a field of its own, and the body holds only advice for the user.
    EXPECT_EQ(failed.errorText, QStringLiteral("disk I/O error"));
    EXPECT_EQ(failed.duration, std::chrono::milliseconds(8000));
    // The network share notice stays for 20 s, well beyond the 8 s of a failed removal.
    EXPECT_EQ(networkShareNotice().duration, std::chrono::milliseconds(20000));
    EXPECT_EQ(networkShareNotice().level, LibraryNoticeLevel::warning);
}

}  // namespace
}  // namespace vlx::test
