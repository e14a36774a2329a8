/*
 * Checks the wording and arithmetic of what a user reads about scans: the live progress line, the
 * time left, result notices for one or several roots, and the age of the last scan. The functions
 * under test are handed the current time, so the tests work from fixed dates and never wait. Most
 * tests are tables of input and expected text, filled by small builders that set only the fields
 * that matter. The durations tested on their own also appear inside the progress line, so a change
 * in their rounding shows in both places.
 */
#include "app/catalog/roots/scan_progress_text.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

using std::chrono::milliseconds;

// Elapsed time is added to this start to make the current time, which keeps the estimates
// independent of the real clock.
const QDateTime kStart(QDate(2026, 3, 14), QTime(9, 0, 0));

// The flag tells whether the total is settled or may still grow while files are being counted. A
// total of nullopt means that none is known yet.
RootScanProgress progressOf(int found, int processed, std::optional<int> total, bool final) {
    RootScanProgress progress;
    progress.found = found;
    progress.processed = processed;
    progress.total = total;
    progress.totalFinal = final;
    progress.startedAt = kStart;
    return progress;
}

TEST(ScanProgressText, ProgressLineShowsTheCountAndOnlyEstimatesFromAFinalTotal) {
    struct Case {
        const char* what;
        RootScanProgress progress;
        qint64 elapsedMs;
        const char* line;
    };
    // The pace so far is applied to the files left. 10 of 100 in 10 s is 1 s each, so 90 s, shown
    // as 1 min. 10 of 1000 in 30 s is 3 s each, so 2970 s or 49.5 min, shown as 49. 10 of 10000 in
    // 7.5 s is 0.75 s each, so 7492.5 s, shown as 2 h 4 min. An unsettled total is left out
    // entirely, not just its estimate.
    const Case cases[] = {
        {"no total yet", progressOf(3, 2, std::nullopt, false), 5000, "3 found"},
        {"a total still counting", progressOf(3, 20, 100, false), 5000, "3 found"},
        {"9 done is too few to estimate", progressOf(5, 9, 100, true), 9000, "5 found \u00b7 9 of 100"},
        {"10 done gives an estimate", progressOf(5, 10, 100, true), 10000,
         "5 found \u00b7 10 of 100 \u00b7 ~1 min left"},
        {"no time passed yet", progressOf(5, 10, 100, true), 0, "5 found \u00b7 10 of 100"},
        {"all done", progressOf(7, 100, 100, true), 60000, "7 found \u00b7 100 of 100"},
        {"a long rest", progressOf(0, 10, 1000, true), 30000, "0 found \u00b7 10 of 1000 \u00b7 ~49 min left"},
        {"hours", progressOf(0, 10, 10000, true), 7500, "0 found \u00b7 10 of 10000 \u00b7 ~2 h 4 min left"},
    };
    for (const Case& c : cases) {
        // The expected lines contain a middle dot, which is outside ASCII, so they are read as
        // UTF-8.
        EXPECT_EQ(scanProgressLine(c.progress, kStart.addMSecs(c.elapsedMs)), QString::fromUtf8(c.line)) << c.what;
    }
}

TEST(ScanProgressText, TimeLeftIsThePaceSoFarTimesWhatIsLeftRounded) {
    // 999 ms for 10 files: 99.9 ms a file, 90 files left: 8991 ms.
    EXPECT_EQ(scanTimeLeft(progressOf(0, 10, 100, true), kStart.addMSecs(999)), milliseconds(8991));
    // 1000 ms for 3 of 13 is not enough done; 1000 ms for 30 of 31: 33.33 ms, rounded.
    EXPECT_EQ(scanTimeLeft(progressOf(0, 30, 31, true), kStart.addMSecs(1000)), milliseconds(33));
    // With a current time before the start there is no pace to work from, so the answer is empty
    // and not a negative duration.
    EXPECT_FALSE(scanTimeLeft(progressOf(0, 10, 100, true), kStart.addMSecs(-5)).has_value());
    RootScanProgress unstarted = progressOf(0, 10, 100, true);
    // A default QDateTime is invalid, which stands for a scan without a known start. No elapsed
    // time can be taken from it, so there is no estimate even though the counts would allow one.
    unstarted.startedAt = QDateTime();
    EXPECT_FALSE(scanTimeLeft(unstarted, kStart).has_value());
}

TEST(ScanProgressText, DurationsAreCutToWholeUnits) {
    // Values sit on both sides of each boundary because units are cut, not rounded: 119,999 ms is
    // one millisecond short of two minutes and still reads 1 min. Minutes that come to zero are
    // dropped, so 3,659,999 ms reads 1 h.
    const std::pair<qint64, const char*> cases[] = {
        {0, "under a minute"},       {59'900, "under a minute"},    {60'000, "1 min"},
        {119'999, "1 min"},          {59 * 60'000, "59 min"},       {120 * 60'000, "2 h"},
        {125 * 60'000, "2 h 5 min"}, {60 * 60'000 + 59'999, "1 h"}, {61 * 60'000, "1 h 1 min"},
    };
    for (const auto& [ms, text] : cases) {
        EXPECT_EQ(scanDurationText(milliseconds(ms)), QString::fromUtf8(text)) << ms;
    }
}

// The arguments are new, missing and back, in that order. A zero part is left out, and the phrase
// for nothing new appears only when all three are zero: 0, 0, 4 gives just the part about files
// that are back.
TEST(ScanProgressText, CountsNameOnlyWhatHappened) {
    EXPECT_EQ(scanCountsText(0, 0, 0), QStringLiteral("nothing new found"));
    EXPECT_EQ(scanCountsText(1, 0, 0), QStringLiteral("1 new item found"));
    EXPECT_EQ(scanCountsText(3, 2, 1), QStringLiteral("3 new items found, 2 now missing, 1 back"));
    EXPECT_EQ(scanCountsText(0, 0, 4), QStringLiteral("4 back"));
}

// The missing and back counts keep their defaults, so a notice built from this result speaks of
// new items only. A detail, when given, takes the place of the standard reason in the notice.
RootScanResult resultOf(RootScanStatus status, int found = 0, std::optional<QString> detail = std::nullopt) {
    RootScanResult result;
    result.status = status;
    result.found = found;
    result.detail = std::move(detail);
    return result;
}

// For a single root the title says everything: the body stays empty and the notice lasts 5 s at
// each level. A stopped scan gives its reason but not its count, even with 4 files found.
TEST(ScanProgressText, OneRootNoticeSaysHowTheScanEnded) {
    struct Case {
        RootScanResult result;
        LibraryNoticeLevel level;
        const char* title;
    };
    const Case cases[] = {
        {resultOf(RootScanStatus::ran), LibraryNoticeLevel::success, "Shows: nothing new found."},
        {resultOf(RootScanStatus::ran, 1), LibraryNoticeLevel::success, "Shows: 1 new item found."},
        {resultOf(RootScanStatus::alreadyRunning), LibraryNoticeLevel::info,
         "Shows is already being scanned. Its count shows on its row when it finishes."},
        {resultOf(RootScanStatus::refused), LibraryNoticeLevel::warning,
         "Shows was not scanned. It could not be read."},
        {resultOf(RootScanStatus::refused, 0, QStringLiteral("The drive is not connected.")),
         LibraryNoticeLevel::warning, "Shows was not scanned. The drive is not connected."},
        {resultOf(RootScanStatus::stopped, 4), LibraryNoticeLevel::info,
         "Shows: the scan stopped. It was interrupted."},
        {resultOf(RootScanStatus::stopped, 4, QStringLiteral("It was removed.")), LibraryNoticeLevel::info,
         "Shows: the scan stopped. It was removed."},
    };
    for (const Case& c : cases) {
        const LibraryNoticeText notice = rootScanResultNotice(QStringLiteral("Shows"), c.result);
        EXPECT_EQ(notice.title, QString::fromUtf8(c.title));
        EXPECT_EQ(notice.level, c.level) << c.title;
        EXPECT_FALSE(notice.body.has_value()) << c.title;
        EXPECT_EQ(notice.duration, milliseconds(5000)) << c.title;
    }
}

// The braces fill LibraryNoticeText by position, so this depends on the order of its fields. The
// last one is left empty, and since whole notices are compared, the expected ones require it to be
// empty too.
LibraryNoticeText noticeOf(LibraryNoticeLevel level, const QString& title, std::optional<QString> body, int ms) {
    return LibraryNoticeText{level, title, std::move(body), milliseconds(ms), std::nullopt};
}

TEST(ScanProgressText, SummaryNoticeOfSeveralRoots) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, RootScanResult>> roots;
        LibraryNoticeText expected;
    };
    const QString alreadyBody =
        QStringLiteral("Already being scanned: TV, Films. Their counts show on their rows when they finish.");
    // A stopped root still adds its files: 0 from TV and 2 from Films give 2 new items, but the
    // level drops to info. When nothing ran or stopped, the level is warning. The title then
    // blames running scans only if they are the sole reason, and turns general once a refused root
    // is among them. A notice with a body stays for 10 s, one without for 5 s.
    const Case cases[] = {
        {"all ran",
         {{"TV", resultOf(RootScanStatus::ran, 2)}, {"Films", resultOf(RootScanStatus::ran, 1)}},
         noticeOf(LibraryNoticeLevel::success, QStringLiteral("Scan complete: 3 new items found"), std::nullopt, 5000)},
        {"one ran, one stopped",
         {{"TV", resultOf(RootScanStatus::ran, 0)}, {"Films", resultOf(RootScanStatus::stopped, 2)}},
         noticeOf(LibraryNoticeLevel::info, QStringLiteral("Scan complete: 2 new items found"),
                  QStringLiteral("Stopped part-way: Films."), 10000)},
        {"two already scanned",
         {{"TV", resultOf(RootScanStatus::alreadyRunning)}, {"Films", resultOf(RootScanStatus::alreadyRunning)}},
         noticeOf(LibraryNoticeLevel::warning, QStringLiteral("Those library roots are already being scanned"),
                  alreadyBody, 10000)},
        {"one already scanned",
         {{"TV", resultOf(RootScanStatus::alreadyRunning)}},
         noticeOf(LibraryNoticeLevel::warning, QStringLiteral("That library root is already being scanned"),
                  QStringLiteral("Already being scanned: TV. Their counts show on their rows when they finish."),
                  10000)},
        {"already scanned and refused",
         {{"TV", resultOf(RootScanStatus::alreadyRunning)}, {"Films", resultOf(RootScanStatus::refused)}},
         noticeOf(LibraryNoticeLevel::warning, QStringLiteral("No library root was scanned"),
                  QStringLiteral("Already being scanned: TV. Their counts show on their rows when they finish. Not "
                                 "scanned: Films."),
                  10000)},
        {"no roots",
         {},
         noticeOf(LibraryNoticeLevel::warning, QStringLiteral("No library root was scanned"), std::nullopt, 5000)},
    };
    for (const Case& c : cases) {
        // Adding accumulates, so each case needs a fresh summary.
        ScanBatchSummary summary;
        for (const auto& [name, result] : c.roots) addToScanBatchSummary(summary, QString::fromUtf8(name), result);
        EXPECT_EQ(scanBatchSummaryNotice(summary), c.expected) << c.what;
    }
}

TEST(ScanProgressText, TimeAgoCutsToWholeUnits) {
    const QDateTime now(QDate(2026, 3, 14), QTime(12, 0, 0));
    // Ages are cut down as well: 3599 s is still 59 minutes and 49 hours is 2 days. A negative age
    // means a time 300 s in the future, as after a clock change, and reads as the present.
    const std::pair<qint64, const char*> cases[] = {
        {-300, "just now"},
        {0, "just now"},
        {59, "just now"},
        {60, "1m ago"},
        {59 * 60 + 59, "59m ago"},
        {3600, "1h ago"},
        {23 * 3600 + 59 * 60, "23h ago"},
        {24 * 3600, "1d ago"},
        {49 * 3600, "2d ago"},
    };
    for (const auto& [secondsAgo, text] : cases) {
        EXPECT_EQ(formatTimeAgo(now.addSecs(-secondsAgo), now), QString::fromUtf8(text)) << secondsAgo;
    }
    // A root that was never scanned gets an empty label, without the leading words. With a time,
    // 7200 s gives 2 hours.
    EXPECT_EQ(lastScanLabel(std::nullopt, now), QString());
    EXPECT_EQ(lastScanLabel(now.addSecs(-7200), now), QStringLiteral("Last scan: 2h ago"));
}

}  // namespace
}  // namespace vlx::test
