/*
 * Checks the banner that tells how far library indexing has come, first as plain data and then as
 * a live widget. The first test calls indexingBanner() with running scans, known roots and a
 * number of playback holds, and compares the whole result. The fixture builds an
 * IndexingBannerState over a scan state, a work gate and the database, and puts an
 * IndexingStatusBanner on top. Tests then change the scans and the gate and wait for the labels to
 * follow.
 */
#include "app/catalog/ui/indexing_status_banner.h"
#include "app/catalog/scan/indexing_banner_state.h"
#include "app/core/background_work_gate.h"
#include "app/ui_kit/feature_views.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QLabel>
#include <QTest>

namespace {

using namespace vlx;

// Sets just the two fields the banner text is checked for; without a path the scan counts as
// having no current file.
RootScanProgress progress(int found, const QString& currentPath = {}) {
    RootScanProgress p;
    p.found = found;
    p.currentPath = currentPath;
    return p;
}

const QString kReading = QStringLiteral("Reading your folders — this can take a moment on large libraries.");

TEST(IndexingBannerText, SaysWhatIsScannedAndHowMuchWasFound) {
    // The paths cover a Windows separator, a trailing slash and a bare "/", which has no last part
    // to use as a name.
    const std::map<qint64, QString> roots = {
        {1, QStringLiteral("D:\\Media\\TV")}, {2, QStringLiteral("/media/Films/")}, {3, QStringLiteral("/")}};
    struct Case {
        const char* name;
        std::map<qint64, RootScanProgress> running;
        int holds;
        IndexingBanner banner;
    };
    const QString scanning = QStringLiteral("Indexing library…");
    const QString paused = QStringLiteral("Indexing paused while a video is playing");
    // In the expected banners the first flag is set whenever a scan runs and the second whenever
    // there is a hold; two holds read the same as one. Counts are summed over the scans, so 3 and
    // 4 give "7 items". While paused, the folder and file names are dropped, and the count too
    // when it is 0.
    const std::vector<Case> cases = {
        {"no scan", {}, 0, {}},
        {"one root, one item",
         {{1, progress(1, QStringLiteral("D:\\Media\\TV\\Show\\S01E01.mkv"))}},
         0,
         {true, false, scanning, QStringLiteral("Scanning TV · 1 item found so far · S01E01.mkv")}},
        {"two roots, nothing yet",
         {{1, progress(0)}, {2, progress(0)}},
         0,
         {true, false, scanning, QStringLiteral("Scanning 2 folders · ") + kReading}},
        // The last running scan with a current file names it.
        {"two roots, several items",
         {{1, progress(3, QStringLiteral("/tv/a.mkv"))}, {2, progress(4, QStringLiteral("/films/b.mkv"))}},
         0,
         {true, false, scanning, QStringLiteral("Scanning 2 folders · 7 items found so far · b.mkv")}},
        {"a root without a last part is named by its whole path",
         {{3, progress(2)}},
         0,
         {true, false, scanning, QStringLiteral("Scanning / · 2 items found so far")}},
        // A root no longer in the list still counts, but is not named.
        {"removed root",
         {{1, progress(2)}, {9, progress(5)}},
         0,
         {true, false, scanning, QStringLiteral("Scanning TV · 7 items found so far")}},
        {"only removed roots", {{9, progress(0)}}, 0, {true, false, scanning, kReading}},
        {"paused with items",
         {{1, progress(1, QStringLiteral("/tv/a.mkv"))}},
         1,
         {true, true, paused,
          QStringLiteral("1 item found so far. Indexing carries on from here when you stop the video.")}},
        {"paused before anything was found",
         {{1, progress(0)}, {2, progress(0)}},
         2,
         {true, true, paused, QStringLiteral("Indexing carries on from where it stopped when you stop the video.")}},
    };
    for (const Case& c : cases) EXPECT_EQ(indexingBanner(c.running, roots, c.holds), c.banner) << c.name;
}

class IndexingBannerTest : public test::ScreenPiecesTest {
protected:
    void TearDown() override {
        banner = nullptr;
        // The state watches the scans, the gate and the database, so it is destroyed while they
        // still exist.
        state.reset();
        ScreenPiecesTest::TearDown();
    }
    void open() {
        state = std::make_unique<IndexingBannerState>(scans, gate, database());
        banner = new IndexingStatusBanner(*state);
        show(banner);
    }
    // Waits until both labels match at the same moment, so a banner caught between two states does
    // not pass. Gives false after 10 seconds.
    bool bannerReads(const QString& title, const QString& text) {
        return QTest::qWaitFor(
            [&] { return banner->titleLabel()->text() == title && banner->textLabel()->text() == text; }, 10000);
    }

    // The scans and the gate come before the state built over them, so they are destroyed after
    // it.
    LibraryScanState scans;
    BackgroundWorkGate gate;
    std::unique_ptr<IndexingBannerState> state;
    IndexingStatusBanner* banner = nullptr;
};

// The banner follows a scan from its start to its end, gives way while a
// video plays and ignores a pause that is not a playback hold.
TEST_F(IndexingBannerTest, FollowsTheScanAndThePlaybackHold) {
    // Added before the banner opens, so its name can be found as soon as the scan starts.
    const LibraryRoot root = addRoot(QStringLiteral("/media/TV"));
    open();
    ASSERT_TRUE(test::flushDeferredWork());
    EXPECT_FALSE(banner->isVisible());

    scans.markStarted(root.id, QDateTime::currentDateTime());
    ASSERT_TRUE(bannerReads(QStringLiteral("Indexing library…"), QStringLiteral("Scanning TV · ") + kReading));
    EXPECT_TRUE(banner->isVisible());
    EXPECT_TRUE(banner->spinner()->isVisible());

    scans.setProgress(root.id, 12, QStringLiteral("/media/TV/Show/S01E02.mkv"), 12);
    const QString running = QStringLiteral("Scanning TV · 12 items found so far · S01E02.mkv");
    ASSERT_TRUE(bannerReads(QStringLiteral("Indexing library…"), running));

    // The banner stays up during a hold but changes its text and hides the spinner. The 12 items
    // found so far are kept, and releasing the hold brings back the very same line.
    gate.takePlaybackHold();
    ASSERT_TRUE(bannerReads(QStringLiteral("Indexing paused while a video is playing"),
                            QStringLiteral("12 items found so far. Indexing carries on from here when you stop the "
                                           "video.")));
    EXPECT_FALSE(banner->spinner()->isVisible());

    gate.releasePlaybackHold();
    ASSERT_TRUE(bannerReads(QStringLiteral("Indexing library…"), running));
    EXPECT_TRUE(banner->spinner()->isVisible());

    // No change is expected here, so there is nothing to wait for. Deferred work is run first, as
    // the old text would otherwise match before the banner had a chance to react.
    gate.setPaused(true);
    ASSERT_TRUE(test::flushDeferredWork());
    EXPECT_EQ(banner->titleLabel()->text(), QStringLiteral("Indexing library…"));
    EXPECT_EQ(banner->textLabel()->text(), running);

    scans.markEnded(root.id, 12, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !banner->isVisible(); }, 10000));
}

// The name of a root added while its scan shows appears once the roots are read again.
TEST_F(IndexingBannerTest, NamesARootOnceItIsInTheList) {
    open();
    // No root has the id 41, so the scan shows without a folder name.
    scans.markStarted(41, QDateTime::currentDateTime());
    ASSERT_TRUE(bannerReads(QStringLiteral("Indexing library…"), kReading));
    const LibraryRoot root = addRoot(QStringLiteral("/media/Films"));
    // The unknown scan ends first: while it ran, it would still add to the count without being
    // named. The new scan can show "Films" only if the list was read again after the banner
    // opened.
    scans.markEnded(41, 0, std::nullopt);
    scans.markStarted(root.id, QDateTime::currentDateTime());
    ASSERT_TRUE(bannerReads(QStringLiteral("Indexing library…"), QStringLiteral("Scanning Films · ") + kReading));
}

}  // namespace
