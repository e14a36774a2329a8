// The Subtitle Manager over a real encrypted database and real files: the tab
// it opens on, a generation request handed over by another screen, a review
// card approved from it, and the rescan that finds a subtitle beside a video
// and lists it under "Audio sync", folded on request.
#include "app/subtitles/ui/manager/subtitle_manager_page.h"
#include "app/core/online_mode.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/subtitle_review_items.h"
#include "app/subtitles/files/review/subtitle_review_service.h"
#include "app/subtitles/sync/apply/subtitle_offset_lane.h"
#include "app/subtitles/ui/manager/model_missing_banner.h"
#include "app/subtitles/ui/manager/speech_guard_banner.h"
#include "app/subtitles/ui/subtitle_review_card.h"
#include "app/subtitles/ui/verify/sync_debug_report_saver.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/status_rows.h"
#include "tests/catalog/test_database.h"
#include "tests/identify/content_analysis_media.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// One SubRip cue, from 1 s to 2 s. queueGenerated puts this same text both in the file on disk and
// in the review item, so the two agree when a review starts; the rescan test reuses it as the
// subtitle dropped beside a video.
const QByteArray kManagerSubtitleText = "1\n00:00:01,000 --> 00:00:02,000\nHello there\n";

// Gives a test its own temporary folder, database, settings and worker threads, and builds the
// page when the test calls open(). Members such as tools, installer, readiness and guardPath have
// to be set before that call, because open() copies them into the services it hands to the page.
class SubtitleManagerPageTest : public ::testing::Test {
public:
    // The order matters: the folder must exist before the database is opened in it, and the audit
    // log is built on the open database.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        audit = std::make_unique<AuditLog>(*database, clock);
        // The lane's function captures the fixture and dereferences database and audit when a
        // request runs, not when the lane is built. Both therefore have to stay alive for as long
        // as offsets may still be written.
        lane = std::make_unique<SubtitleOffsetLane>(threads.runner(), [this](const SubtitleOffsetRequest& request) {
            return applySubtitleOffset(*database, *audit, {}, request);
        });
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
    }
    // Takes things down in the reverse of their use. The page goes first because it was given
    // plain pointers to the settings, the lane, the processing center and the pending action; the
    // worker threads are closed next, before the database that their work reads and writes.
    void TearDown() override {
        page.reset();
        threads.close();
        (void)closeLibraryDatabase(database);
    }

    // A generated subtitle written beside a new video and waiting for review.
    qint64 queueGenerated(const QString& name) {
        // Both %1 markers are replaced by the one arg() call, so "Harbour" gives
        // Films/Harbour/Harbour.mkv. A film gets its own folder, which keeps the subtitle of one
        // from lying beside the video of another.
        const QString video = test::writeFile(dir.path(), u"Films/%1/%1.mkv"_s.arg(name), "video");
        test::writeFile(QFileInfo(video).path(), name + u".en.srt"_s, kManagerSubtitleText);
        GeneratedReviewItem generated;
        generated.status = ReviewStatus::Pending;
        generated.language = u"en"_s;
        // The item holds a bare file name, while the folder comes from videoPath. The name must be
        // the one just written to disk, or the card would refer to a file that is not there.
        generated.sidecarFileName = name + u".en.srt"_s;
        generated.subtitleContent = QString::fromUtf8(kManagerSubtitleText);
        generated.videoPath = video;
        generated.downloadedAt = QDateTime::currentDateTimeUtc();
        // The helper returns a value, so it cannot use ASSERT, which needs a void function. A
        // failed insert is recorded by the EXPECT below and the caller gets 0 as the id.
        auto id = database->run([&](DbSession& session) { return addGeneratedReviewItem(session, generated); });
        EXPECT_TRUE(id);
        return id.value_or(0);
    }
    // Builds and shows the page from the fixture's present members. A test may call it again: the
    // new page is constructed before the assignment destroys the old one, so pointers to the old
    // page's widgets must be looked up afresh afterwards.
    void open(const std::function<void(SubtitleManagerPage&)>& beforeShown = {}, SubtitleSyncTabHooks hooks = {}) {
        SubtitleManagerServices services;
        services.streams.database = database;
        services.runInBackground = threads.runner();
        services.settings = settings.get();
        services.sync.runInBackground = threads.runner();
        services.sync.resultFolder = dir.filePath(u"verdicts"_s);
        services.sync.tools = tools;
        services.sync.ffmpegInstaller = installer;
        services.sync.lane = lane.get();
        services.sync.processing = &center;
        services.speechGuardPath = guardPath;
        services.generationReadiness = readiness;
        services.enableOnlineMode = enableOnline;
        // Passed by address, so a request the test makes on the fixture's member after this point
        // is still seen by the page.
        services.pendingAction = &pendingAction;
        ReviewCardServices cards;
        cards.editor.runInBackground = threads.runner();
        cards.editor.database = database;
        cards.settings = settings.get();
        page = std::make_unique<SubtitleManagerPage>(std::move(services), cards, std::move(hooks));
        // Runs once the page exists but before it is first shown. This is the place to attach a
        // spy or choose a tab when the test is about what the first showing does.
        if (beforeShown) beforeShown(*page);
        page->resize(900, 700);
        page->show();
        // Several tests look at isVisible(), which is true only for widgets whose whole chain of
        // parents is shown, so the window has to be up first. A failure here returns from open()
        // alone; the calling test is not ended by it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    // The row of episode `number` of season 1 of Quay (its video not written).
    LibraryEpisode quayEpisode(int number) {
        // The zero before %1 is fixed text, so number is meant to be a single digit: 2 gives
        // Quay.S01E02.mkv. Nothing is written to disk, and the subtitle fields are left as the
        // type sets them.
        const QString video = dir.filePath(u"TV/Quay/Season 1/Quay.S01E0%1.mkv"_s.arg(number));
        LibraryEpisode episode;
        episode.filePath = video;
        episode.fileName = QFileInfo(video).fileName();
        episode.extension = u"mkv"_s;
        episode.showName = u"Quay"_s;
        episode.season = 1;
        episode.episode = number;
        return episode;
    }
    // The same listed with its subtitle and a verdict an earlier session kept
    // for it; the subtitle's path.
    QString keptEpisodeVerdict(int number, const QByteArray& text, double offset, double confidence, int pairs) {
        // The video is written under the same path pattern that quayEpisode uses, so the file on
        // disk, the library row and the verdict name one and the same video. Changing the pattern
        // in one place means changing it in both.
        LibraryEpisode episode = quayEpisode(number);
        const QString video = test::writeFile(dir.path(), u"TV/Quay/Season 1/Quay.S01E0%1.mkv"_s.arg(number), "video");
        const QString subtitle = test::writeFile(QFileInfo(video).path(), u"Quay.S01E0%1.en.srt"_s.arg(number), text);
        episode.hasSubtitle = true;
        episode.subtitlePath = subtitle;
        EXPECT_TRUE(saveLibraryEpisode(*database, episode));
        keepVerdict(video, subtitle, offset, confidence, pairs);
        return subtitle;
    }
    // A verdict an earlier session kept.
    void keepVerdict(const QString& video, const QString& subtitle, double offset, double confidence, int pairs) {
        AudioSyncResult kept;
        kept.videoPath = video;
        kept.subtitlePath = subtitle;
        kept.suggestedOffset = offset;
        kept.confidence = confidence;
        kept.matchedPairs = pairs;
        // Uses a store of its own on the "verdicts" folder, the folder open() gives the page as
        // resultFolder. The tests call this before open(), so the page finds the verdict as if it
        // had been left from an earlier run.
        EXPECT_TRUE(SyncResultStore(dir.filePath(u"verdicts"_s)).saveSyncResult(kept));
    }
    // Finds the bar by its object name. The tests rely on the tab order: 0 is the review queue, 1
    // is audio sync and 2 is the batch sync check.
    QTabBar* tabs() { return page->findChild<QTabBar*>(u"subtitle-manager-tabs"_s); }
    QStringList tabTexts() { return {tabs()->tabText(0), tabs()->tabText(1)}; }
    // Reads the bars the notice host holds at this moment and does not wait, so tests usually poll
    // it through qWaitFor, as a notice about background work turns up later.
    QStringList noticeTitles() {
        QStringList titles;
        for (NoticeBar* bar : NoticeHost::of(page.get())->bars()) titles << bar->title();
        return titles;
    }
    // The words of a list row, top to bottom, left to right.
    static QStringList rowTexts(QWidget* row) {
        // Collects non-empty labels and flat buttons from the row. Buttons that are not flat are
        // left out, so a test can compare the whole list without naming the row's actions.
        // Visibility is not checked here, unlike in shownLabelTexts.
        QStringList texts;
        for (QWidget* part : row->findChildren<QWidget*>()) {
            if (auto* label = qobject_cast<QLabel*>(part); label && !label->text().isEmpty()) texts << label->text();
            if (auto* flat = qobject_cast<QPushButton*>(part); flat && flat->isFlat()) texts << flat->text();
        }
        return texts;
    }
    // Leaves out labels that are hidden themselves or sit in a hidden parent, such as a tab that
    // is not open. A test can thus tell a text the user sees from one that merely exists in the
    // widget tree.
    QStringList shownLabelTexts() const {
        QStringList texts;
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
        }
        return texts;
    }
    // Looks once and returns the first visible button with exactly this text, or null. If several
    // rows carry the same caption, the first found wins. Because it neither waits nor reports a
    // failure, it can be used inside a qWaitFor condition.
    QPushButton* shownButton(const QString& text) const {
        for (QPushButton* candidate : page->findChildren<QPushButton*>()) {
            if (candidate->text() == text && candidate->isVisible()) return candidate;
        }
        return nullptr;
    }
    // The button once the page shows it: on a busy machine a row or toolbar
    // may be built a few turns of the event loop after the state changed.
    QPushButton* button(const QString& text) {
        // The wait condition also stores the button it finds, so no second search is needed. After
        // 10 s without a match the test is marked as failed and the result is null.
        QPushButton* found = nullptr;
        if (!QTest::qWaitFor([&] { return (found = shownButton(text)) != nullptr; }, 10000)) {
            ADD_FAILURE() << "no button " << text.toStdString();
        }
        return found;
    }

    // Declared first so that it is destroyed last: the folder is removed only after the members
    // whose files lie in it are gone.
    QTemporaryDir dir;
    test::BackgroundThreads threads;
    std::shared_ptr<LibraryDatabase> database;
    // Declared before audit, which is constructed with it, so the clock is still there when the
    // log is destroyed.
    SystemClock clock;
    std::unique_ptr<AuditLog> audit;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<SubtitleOffsetLane> lane;
    ProcessingCenter center{QString()};
    std::unique_ptr<SubtitleManagerPage> page;
    QString guardPath;
    // The tests about missing tools replace this with a locator on a temporary folder that does
    // not exist yet; the others keep this one, which names the system's /usr/bin.
    FfmpegLocator tools{std::nullopt, u"/usr/bin"_s};
    // Left without functions unless a test fills them in. With this default the FFmpeg banner
    // shows its download button disabled and tells the user to use the package manager.
    FfmpegInstaller installer;
    std::function<GenerationReadiness()> readiness;
    std::function<void()> enableOnline;
    PendingSubtitleManagerAction pendingAction;
};

TEST_F(SubtitleManagerPageTest, OpensOnTheReviewQueueOnlyWhenSubtitlesWaitAndNoTabWasPicked) {
    // The cases are: nothing waits, so audio sync (1) stays; two wait and no tab was picked, so
    // the review queue (0) opens; two wait but the user had already picked audio sync, so the pick
    // wins and 1 stays.
    const struct {
        int pending;
        bool pickedAudioSyncFirst;
        int expectedTab;
    } cases[] = {{0, false, 1}, {2, false, 0}, {2, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pending << " pending, picked first " << c.pickedAudioSyncFirst);
        // The previous case's page must go before new items are queued, so that they are first
        // seen by a fresh page and not as a later change to the old one.
        page.reset();
        // Two cases have 2 pending and so reuse the names Film2-0 and Film2-1. That works because
        // the files are simply written again and the rows of the case before were deleted at its
        // end.
        for (int i = 0; i < c.pending; ++i) queueGenerated(u"Film%1-%2"_s.arg(c.pending).arg(i));
        // The tab is picked before the page is shown, which puts the pick ahead of the arrival of
        // the review items that could move the tab.
        open([&](SubtitleManagerPage& shown) {
            if (c.pickedAudioSyncFirst) shown.state().chooseTab(SubtitleManagerTab::audioSync);
        });
        const QString reviewTab = u"Review queue (%1)"_s.arg(c.pending);
        // The text alone would not prove much in the case with 0 pending, since an empty queue
        // also counts 0. The loaded flag is therefore required together with the expected count.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->state().reviewsLoaded() && tabTexts()[0] == reviewTab; }, 10000))
            << tabTexts().join(u", "_s).toStdString();
        // The switch happens in the turn after the items arrived.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(tabs()->currentIndex(), c.expectedTab);
        // The state's selected tab must agree with the bar. The cast works because the enumerators
        // have the same numbers as the tab positions.
        EXPECT_EQ(static_cast<int>(page->state().selectedTab()), c.expectedTab);
        EXPECT_EQ(static_cast<int>(page->findChildren<SubtitleReviewCard*>().size()), c.pending);
        // Later changes of the queue never move the tab again.
        queueGenerated(u"Later%1%2"_s.arg(c.pending).arg(c.pickedAudioSyncFirst));
        // In the first case this takes the queue from 0 to 1 on an open page. A page opened with
        // one item waiting would have started on the queue, but here the tab has to stay where it
        // was.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tabTexts()[0] == u"Review queue (%1)"_s.arg(c.pending + 1); }, 10000));
        EXPECT_EQ(tabs()->currentIndex(), c.expectedTab);
        // Leave the queue empty for the next case.
        ASSERT_TRUE(
            database->run([](DbSession& session) { return session.execute("DELETE FROM subtitle_review_items", {}); }));
    }
}

TEST_F(SubtitleManagerPageTest, TheTopRowScrollsSidewaysInANarrowWindow) {
    open([](SubtitleManagerPage& shown) {
        // A button at least 900 pixels wide makes the row's content wider than the 500 pixels the
        // window is shrunk to below, whatever the font or style.
        auto* wide = new QPushButton(u"Generate with AI"_s);
        wide->setMinimumWidth(900);
        shown.addTopAction(wide);
    });
    auto* row = page->findChild<QScrollArea*>(u"subtitle-manager-top-row"_s);
    ASSERT_NE(row, nullptr);
    // The row asks no width of the window; a narrow one scrolls it instead.
    EXPECT_LT(row->minimumSizeHint().width(), 300);
    page->resize(500, 700);
    // The new scroll range follows from layout work done in the event loop, so it is polled and
    // not read straight after resize().
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->horizontalScrollBar()->maximum() > 0; }, 10000));
    EXPECT_TRUE(row->horizontalScrollBar()->isVisible());
    // A visible horizontal scroll bar takes height from the area it belongs to. The row must still
    // be at least as tall as the rescan button, or the buttons would be cut off.
    EXPECT_GE(row->height(), page->findChild<QPushButton*>(u"subtitle-manager-rescan"_s)->height());
}

// The shell keeps the screen, so a request handed over before any showing of
// it, or while it shows, acts each time, and only once.
TEST_F(SubtitleManagerPageTest, EveryHandedOverGenerateShowsAudioSyncAndStartsGenerationOnce) {
    queueGenerated(u"Waiting"_s);
    // The request is made before the page exists, so the page has to find it by itself when it is
    // first shown.
    pendingAction.request(SubtitleManagerAction::generate);
    // A QSignalSpy needs its sender when constructed, and the page is made inside open(). The
    // optional lets the spy be built in the callback before showing; attached afterwards, it could
    // miss the first signal.
    std::optional<QSignalSpy> started;
    open([&](SubtitleManagerPage& shown) { started.emplace(&shown, &SubtitleManagerPage::generationRequested); });
    // Gives work queued for the next turns of the event loop a chance to run, so that a surplus
    // signal would be counted before the test checks that there was none.
    const auto settle = [] {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return started->size() == 1 && page->state().reviewsLoaded(); }, 10000));
    settle();
    // The review waiting would have opened the screen on "Review queue".
    EXPECT_EQ(tabs()->currentIndex(), 1);
    // take() hands out a waiting request. It must have nothing left, because a request still lying
    // there would start generation again on the next showing.
    EXPECT_FALSE(pendingAction.take().has_value());

    page->hide();
    page->show();
    settle();
    EXPECT_EQ(started->size(), 1);

    // Moves away from audio sync first. Without this the later check for index 1 would pass even
    // if the request did not switch the tab.
    page->state().chooseTab(SubtitleManagerTab::episodeVerify);
    page->hide();
    pendingAction.request(SubtitleManagerAction::generate);
    settle();
    // A request made while the page is hidden has to wait: the count stays at 1 here and reaches 2
    // only after show().
    EXPECT_EQ(started->size(), 1);
    page->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return started->size() == 2; }, 10000));
    EXPECT_EQ(tabs()->currentIndex(), 1);

    page->state().chooseTab(SubtitleManagerTab::episodeVerify);
    // This time the page is already visible, so no showing follows that could pick the request up;
    // it has to act on the request as it arrives.
    pendingAction.request(SubtitleManagerAction::generate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return started->size() == 3; }, 10000));
    EXPECT_EQ(tabs()->currentIndex(), 1);
}

TEST_F(SubtitleManagerPageTest, AnApprovedCardLeavesTheQueue) {
    const qint64 id = queueGenerated(u"Harbour"_s);
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->findChildren<SubtitleReviewCard*>().size() == 1; }, 10000));
    // button() accepts visible buttons only, so the switch to the review queue must have happened
    // before "Approve" can be found.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs()->currentIndex() == 0; }, 5000));
    button(u"Approve"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeTitles().contains(u"Subtitle kept: Harbour.en.srt"_s); }, 10000))
        << noticeTitles().join(u", "_s).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->findChildren<SubtitleReviewCard*>().empty(); }, 10000));
    // What is left is the queue's own empty message, not an empty list.
    EXPECT_FALSE(page->findChild<QWidget*>(u"subtitle-review-list"_s)->isVisible());
    EXPECT_EQ(tabTexts()[0], u"Review queue (0)"_s);
    // The result is checked at two levels: the outer one tells that the query ran, the inner one
    // that the row exists. Approving keeps the row and changes its status; the queue just stops
    // listing it.
    auto stored = database->run([&](DbSession& session) { return subtitleReviewItemById(session, id); });
    ASSERT_TRUE(stored && *stored);
    EXPECT_EQ((*stored)->status, ReviewStatus::Approved);
}

// The queue's newer row reaches the card that stays: a later action starts
// from what was saved, not from the text the card was made with.
TEST_F(SubtitleManagerPageTest, AKeptCardTakesTheNewerRowOfItsItem) {
    const qint64 id = queueGenerated(u"Harbour"_s);
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->findChildren<SubtitleReviewCard*>().size() == 1; }, 10000));
    SubtitleReviewCard* card = page->findChildren<SubtitleReviewCard*>().front();
    const QString edited = u"1\n00:00:01,000 --> 00:00:02,000\nEdited"_s;
    // The edit goes through a separate service on the same database, not through the page. The
    // card can learn of it only from the changed row.
    ASSERT_TRUE(SubtitleReviewService(*database).saveEditedContent(id, edited));
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->item().subtitleContent == edited; }, 10000));
    // The same pointer as before shows that the card was updated in place. A rebuilt card would
    // hold the new text too, but would lose whatever the user was doing in it.
    EXPECT_EQ(page->findChildren<SubtitleReviewCard*>().front(), card);
}

TEST_F(SubtitleManagerPageTest, RescanFindsASubtitleBesideAVideoAndListsIt) {
    // The row is saved without a subtitle, so the audio sync tab starts at 0. The subtitle file is
    // written after the page has opened, which leaves the rescan to find it.
    LibraryEpisode episode = quayEpisode(2);
    const QString video = test::writeFile(dir.path(), u"TV/Quay/Season 1/Quay.S01E02.mkv"_s, "video");
    ASSERT_TRUE(saveLibraryEpisode(*database, episode));
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->state().reviewsLoaded(); }, 10000));
    EXPECT_EQ(tabTexts()[1], u"Audio sync (0)"_s);

    test::writeFile(QFileInfo(video).path(), u"Quay.S01E02.en.srt"_s, kManagerSubtitleText);
    auto* ring = page->findChild<QWidget*>(u"subtitle-manager-rescan-ring"_s);
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->isVisible());
    EXPECT_FALSE(button(u"Rescan subtitles"_s)->icon().isNull());
    button(u"Rescan subtitles"_s)->click();
    // No turn of the event loop lies between the click and this check, so the ring has to be
    // visible by the time click() returns. The button's icon gives way to it for the same period.
    EXPECT_TRUE(ring->isVisible()) << "the ring turns while the sweep runs";
    EXPECT_TRUE(button(u"Rescan subtitles"_s)->icon().isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeTitles().contains(u"Found 1 subtitle"_s); }, 10000))
        << noticeTitles().join(u", "_s).toStdString();
    EXPECT_FALSE(ring->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabTexts()[1] == u"Audio sync (1)"_s; }, 10000));
    auto* list = page->findChild<QListWidget*>(u"subtitle-sync-list"_s);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    // The list items exist before the widgets that draw them, so the test waits for the last row's
    // widget before reading any texts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->itemWidget(list->item(1)) != nullptr; }, 10000));
    EXPECT_EQ(rowTexts(list->itemWidget(list->item(0))),
              (QStringList{u"Quay · Season 01"_s, u"1 file · 1 not analyzed"_s}));
    EXPECT_EQ(rowTexts(list->itemWidget(list->item(1))), (QStringList{u"Quay S01E02"_s, u"Quay.S01E02.en.srt"_s}));
    // Return on a group's header folds it, and again unfolds it.
    Q_EMIT list->itemActivated(list->item(0));
    // The two entries are the group's header and its one file. Folding leaves the header alone, so
    // the count goes from 2 to 1 and back to 2.
    ASSERT_EQ(list->count(), 1);
    Q_EMIT list->itemActivated(list->item(0));
    EXPECT_EQ(list->count(), 2);
}

TEST_F(SubtitleManagerPageTest, AKeptVerdictIsShownAndItsFixWrittenOnlyAfterApply) {
    const QString subtitle = keptEpisodeVerdict(2, "1\n00:00:10,000 --> 00:00:11,000\nHello\n", -1.24, 0.8, 37);
    open();
    auto* list = page->findChild<QListWidget*>(u"subtitle-sync-list"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The count is checked first because item(1) is null until the list is filled. The
            // text shows rounded values: -1.24 becomes -1.2 s and 0.8 becomes 80%.
            QWidget* row = list->count() == 2 ? list->itemWidget(list->item(1)) : nullptr;
            return row && rowTexts(row).contains(u"Offset -1.2 s (80% confident, 37 speech/cue pairs)"_s);
        },
        10000));
    EXPECT_TRUE(rowTexts(list->itemWidget(list->item(0))).contains(u"1 file · 1 need sync"_s));

    // "Cancel" writes nothing; "Apply" writes the offset once.
    for (const QString& answer : {u"Cancel"_s, u"Apply"_s}) {
        QString asked;
        // The click below opens a modal dialog and does not return until it is answered, so the
        // answer must be scheduled beforehand. The timer fires inside the dialog's own event loop,
        // and asked is still alive then because the click has not returned.
        QTimer::singleShot(50, page.get(), [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            asked = dialog->windowTitle();
            for (QPushButton* choice : dialog->findChildren<QPushButton*>()) {
                if (choice->text() == answer) choice->click();
            }
        });
        button(u"Apply fix"_s)->click();
        EXPECT_EQ(asked, u"Apply subtitle offset?"_s);
        if (answer == u"Cancel"_s) {
            // An offset the answer let through would be in the lane until written.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !lane->busy(); }, 10000));
            ASSERT_TRUE(test::flushDeferredWork());
            EXPECT_EQ(test::readFile(subtitle), "1\n00:00:10,000 --> 00:00:11,000\nHello\n");
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeTitles().contains(u"Subtitle offset applied"_s); }, 10000))
        << noticeTitles().join(u", "_s).toStdString();
    // The full offset is written, not the rounded one on the label: 10.000 - 1.24 = 8.760 and
    // 11.000 - 1.24 = 9.760. A second application would have moved the cue to 7.520.
    EXPECT_EQ(test::readFile(subtitle), "1\n00:00:08,760 --> 00:00:09,760\nHello\n");
    // The written verdict is gone: the row is back to not analysed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rowTexts(list->itemWidget(list->item(0))).contains(u"1 file · 1 not analyzed"_s); }, 10000));
}

TEST_F(SubtitleManagerPageTest, TheListHeadCountsItsItemsAndSaysWhyAnalyzeAllWaits) {
    // Points at a folder that is not there, so no FFmpeg is found whatever the machine has
    // installed. It must come before open(), which copies the locator.
    tools = FfmpegLocator(dir.filePath(u"no-tools"_s), QString());
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownLabelTexts().contains(u"No library items with subtitles found."_s); },
                                10000));
    EXPECT_TRUE(shownLabelTexts().contains(u"Auto-fetch subtitles first, then return here to align timing."_s));
    // The empty page is dropped before the episode and its verdict are stored, so the second half
    // tests what a newly opened page reads.
    page.reset();

    keptEpisodeVerdict(2, "1\n00:00:10,000 --> 00:00:11,000\nHello\n", -1.24, 0.8, 37);
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownLabelTexts().contains(u"1 need sync"_s); }, 10000));
    const QStringList head = shownLabelTexts();
    EXPECT_TRUE(head.contains(u"1 items with subtitles"_s));
    EXPECT_TRUE(head.contains(u"1 analyzed"_s));
    const auto chips = page->findChildren<StatusChip*>();
    // The label search above would accept the count in any widget. This asks in addition that a
    // visible status chip carries it.
    EXPECT_TRUE(std::any_of(chips.begin(), chips.end(), [](const StatusChip* chip) {
        return chip->isVisible() && chip->textLabel()->text() == u"1 need sync"_s;
    })) << "the counts are status chips";
    EXPECT_FALSE(head.contains(u"No library items with subtitles found."_s));
    auto* analyzeAll = page->findChild<QPushButton*>(u"subtitle-sync-analyze-all"_s);
    ASSERT_NE(analyzeAll, nullptr);
    EXPECT_FALSE(analyzeAll->isEnabled());
    EXPECT_EQ(analyzeAll->toolTip(), u"Install FFmpeg first (see the banner above) to analyze."_s);
    // Analysing needs FFmpeg, but applying a kept offset only rewrites the subtitle file, so this
    // button stays enabled while the tools are missing.
    EXPECT_TRUE(button(u"Apply all fixes"_s)->isEnabled());
}

TEST_F(SubtitleManagerPageTest, AVerdictsDebugReportIsSavedAndItsFileNamed) {
    keptEpisodeVerdict(3, "1\n00:00:10,000 --> 00:00:11,000\nHello\n", 2.0, 0.9, 12);
    SubtitleSyncTabHooks hooks;
    hooks.saveDebugReport = syncDebugReportSaver(dir.filePath(u"appdata"_s), u"test"_s, threads.runner());
    open({}, std::move(hooks));
    QToolButton* report = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The report button is recognised by the start of its tooltip, and it must be visible,
            // so a hidden one in another place does not count.
            for (QToolButton* candidate : page->findChildren<QToolButton*>()) {
                if (candidate->toolTip().startsWith(u"Save a debug report"_s) && candidate->isVisible())
                    report = candidate;
            }
            return report != nullptr;
        },
        10000));
    report->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeTitles().contains(u"Debug report saved and copied"_s); }, 10000))
        << noticeTitles().join(u", "_s).toStdString();
    QStringList said;
    for (NoticeBar* bar : NoticeHost::of(page.get())->bars()) {
        for (QLabel* label : bar->findChildren<QLabel*>()) said << label->text();
    }
    // The notice's labels hold several texts. The one that begins with the report folder is taken
    // as the path of the saved file, which the test then opens to see that a verdict was really
    // written.
    const auto saved = std::find_if(said.begin(), said.end(), [&](const QString& text) {
        return text.startsWith(dir.filePath(u"appdata/debug/subtitle-sync/"_s));
    });
    ASSERT_NE(saved, said.end()) << said.join(u" | "_s).toStdString();
    EXPECT_TRUE(test::readFile(*saved).contains("\"suggestedOffset\""));
}

TEST_F(SubtitleManagerPageTest, TheCrashGuardSaysWhatItStoppedUntilTheGpuIsTriedAgain) {
    guardPath = dir.filePath(u"appdata/whisper_backend_guard.json"_s);
    const WhisperBackendGuard guard(guardPath);
    // The two states differ only in the crash count. After 1 crash with Vulkan blocked, only
    // hardware acceleration is reported as off; after 2, generation as a whole is reported as
    // paused.
    struct Case {
        BackendGuardState state;
        QString title;
    } cases[] = {
        {{{WhisperBackend::vulkan}, std::nullopt, WhisperBackend::vulkan, 1, u"gpu-1"_s},
         u"Hardware acceleration is switched off"_s},
        {{{WhisperBackend::vulkan}, std::nullopt, WhisperBackend::vulkan, 2, u"gpu-1"_s},
         u"Subtitle generation is paused"_s},
    };
    for (const Case& each : cases) {
        // The test's guard and the page share the file at guardPath. The state has to be on disk
        // before open(), as the page reads it from there.
        guard.writeState(each.state);
        open();
        auto* banner = page->findChild<SpeechGuardBanner*>(u"speech-guard-banner"_s);
        ASSERT_NE(banner, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 10000)) << each.title.toStdString();
        const auto* bar = banner->findChild<NoticeBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->title(), each.title);

        page->findChild<QPushButton*>(u"speech-guard-retry"_s)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !banner->isVisible() && !banner->notice(); }, 10000));
        // Read back from the file and not from the banner, so the reset is known to have been
        // saved. The blocked list and the count are cleared, while the warmed GPU is kept.
        const BackendGuardState reset = guard.readState();
        EXPECT_TRUE(reset.blocked.empty());
        EXPECT_EQ(reset.crashCount, 0);
        EXPECT_EQ(reset.warmedGpu, std::optional(u"gpu-1"_s));
    }
    // Nothing to say: nothing shown.
    open();
    auto* banner = page->findChild<SpeechGuardBanner*>(u"speech-guard-banner"_s);
    // An invisible banner could also mean that the state has not been read yet. Waiting for
    // loaded() makes the check below one about a state that was read and had nothing to report.
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->loaded(); }, 10000));
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(SubtitleManagerPageTest, TheFfmpegBannerFollowsTheInstallAndGoesOnceTheToolsAreThere) {
    const QString program = dir.filePath(u"program"_s);
    tools = FfmpegLocator(program, QString());
    // Holds the installer back until the test lets it go. Without this the install could finish
    // before the "Installing" text, the ring and the hidden button had been looked at.
    std::promise<void> release;
    const std::shared_future<void> mayFinish = release.get_future().share();
    installer.onlineModeOn = [] { return true; };
    installer.install = [&](const std::function<void(const QString&)>& status) {
        status(u"downloading and verifying…"_s);
        mayFinish.wait_for(std::chrono::seconds(20));  // bounded: a failed test never hangs
        // Puts both programs where the locator will look, as small executable scripts. Both are
        // needed, since the banner asks for FFmpeg and ffprobe alike.
        for (const QString& name : {u"ffmpeg"_s, u"ffprobe"_s}) {
            const QString tool = test::writeFile(program + u"/ffmpeg"_s, name, "#!/bin/sh\n");
            QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
        }
        return FfmpegInstallOutcome{true, std::nullopt};
    };
    open();
    auto* banner = page->findChild<QWidget*>(u"ffmpeg-required-banner"_s);
    auto* text = page->findChild<QLabel*>(u"ffmpeg-required-text"_s);
    auto* ring = page->findChild<QWidget*>(u"ffmpeg-install-ring"_s);
    auto* download = page->findChild<QPushButton*>(u"download-ffmpeg"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 10000));
    EXPECT_TRUE(text->text().startsWith(u"Subtitle generation and audio-sync need FFmpeg/ffprobe"_s));
    EXPECT_FALSE(ring->isVisible());

    // Attached only after the banner is up, so signals from opening the page are not in the count
    // and the single one expected at the end belongs to the install.
    QSignalSpy readinessAsked(page.get(), &SubtitleManagerPage::generationReadinessChanged);
    download->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return text->text() == u"Installing FFmpeg… downloading and verifying…"_s; }, 10000));
    EXPECT_TRUE(ring->isVisible());
    EXPECT_FALSE(download->isVisible());

    // Must come after the checks of the running state, because from here on the installer may
    // finish at any time.
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeTitles().contains(u"FFmpeg installed"_s); }, 10000))
        << noticeTitles().join(u", "_s).toStdString();
    EXPECT_FALSE(banner->isVisible());
    // "Generate with AI" was disabled for want of FFmpeg: it is told to look again.
    EXPECT_EQ(readinessAsked.count(), 1);
}

TEST_F(SubtitleManagerPageTest, TheFfmpegBannerGoesWhenTheToolsWereInstalledWhileTheScreenWasAway) {
    const QString program = dir.filePath(u"program"_s);
    tools = FfmpegLocator(program, QString());
    open();
    auto* banner = page->findChild<QWidget*>(u"ffmpeg-required-banner"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 10000));
    // This installer cannot fetch the tools: the banner says how to get them.
    EXPECT_FALSE(page->findChild<QPushButton*>(u"download-ffmpeg"_s)->isEnabled());
    EXPECT_TRUE(page->findChild<QLabel*>(u"ffmpeg-required-text"_s)
                    ->text()
                    .endsWith(u"Install the \"ffmpeg\" package with your system's package manager, then come back."_s));
    // The tools are written while the page is hidden and without its installer, so nothing tells
    // the page about them; it has to look again when it is shown.
    page->hide();
    for (const QString& name : {u"ffmpeg"_s, u"ffprobe"_s}) {
        const QString tool = test::writeFile(program + u"/ffmpeg"_s, name, "#!/bin/sh\n");
        QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
    }
    page->show();
    // The value is optional, so an unknown result differs from false. Comparing with an optional
    // holding true waits for a finished check that found the tools.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->state().sync().ffmpegPresent() == std::optional(true); }, 10000));
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(SubtitleManagerPageTest, WithoutAModelOfflineTheBannerOffersOnlineModeAndGoesOnceItIsOn) {
    bool modelInstalled = false;
    // Evaluated anew at each call: it reads the local flag and the stored setting at that moment.
    // Changing either of them is thus enough to change what the page is told.
    readiness = [&] { return GenerationReadiness{true, modelInstalled, readUseOnlineMode(*settings)}; };
    enableOnline = [&] { writeUseOnlineMode(*settings, true); };
    writeUseOnlineMode(*settings, false);
    open();
    auto* banner = page->findChild<ModelMissingBanner*>(u"model-missing-banner"_s);
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 10000));
    EXPECT_EQ(banner->findChild<NoticeBar*>()->title(), u"AI model not downloaded"_s);

    QSignalSpy changed(page.get(), &SubtitleManagerPage::generationReadinessChanged);
    page->findChild<QPushButton*>(u"enable-online-mode"_s)->click();
    // wait() returns true only for a signal emitted while it is waiting, so the announcement has
    // to come through the event loop after click() has returned.
    ASSERT_TRUE(changed.wait(10000));
    EXPECT_FALSE(banner->isVisible());
    EXPECT_TRUE(readUseOnlineMode(*settings));

    // A model on disk needs no download: nothing to say, offline or not.
    writeUseOnlineMode(*settings, false);
    // Online mode is off again, so the model on disk is the only difference from the first page.
    // That shows the banner depends on both conditions together.
    modelInstalled = true;
    open();
    // The earlier pointer belonged to the page that open() has just replaced, so the banner is
    // looked up again.
    banner = page->findChild<ModelMissingBanner*>(u"model-missing-banner"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->loaded(); }, 10000));
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(SubtitleManagerPageTest, ManualStartsAtTheKeptOffsetAndAWriteDropsTheVerdict) {
    const QString video = test::writeFile(dir.path(), u"Films/Quay/Quay.mkv"_s, "video");
    const QString subtitle =
        test::writeFile(QFileInfo(video).path(), u"Quay.en.srt"_s, "1\n00:00:10,000 --> 00:00:11,000\nHello\n");
    LibraryMovie movie;
    movie.filePath = video;
    movie.fileName = u"Quay.mkv"_s;
    movie.extension = u"mkv"_s;
    movie.title = u"Quay"_s;
    movie.hasSubtitle = true;
    movie.subtitlePath = subtitle;
    ASSERT_TRUE(saveLibraryMovie(*database, movie));
    keepVerdict(video, subtitle, -1.24, 0.8, 37);

    // Closing without a write keeps the verdict; a write drops it.
    std::vector<std::pair<QString, double>> opened;
    // Captured by reference in the hook below, so the test decides for each opening how many
    // writes the alignment reports: 0 the first time, 1 the second.
    int writes = 0;
    SubtitleSyncTabHooks hooks;
    // Takes the place of the manual alignment dialog. It records the item and the start offset it
    // was given and reports back at once through done, whose number tells the page whether the
    // subtitle was changed.
    hooks.openManualAlignment = [&](QWidget*, const SubtitleSyncItem& item, double start,
                                    std::function<void(int)> done) {
        opened.emplace_back(item.key(), start);
        done(writes);
    };
    open({}, std::move(hooks));
    auto* list = page->findChild<QListWidget*>(u"subtitle-sync-list"_s);
    // Waits until the group header, the first of two list entries, contains the text. The count is
    // tested first because the entries and their widgets can be missing while the list is rebuilt.
    const auto rowSays = [&](const QString& text) {
        return QTest::qWaitFor(
            [&] {
                QWidget* header = list->count() == 2 ? list->itemWidget(list->item(0)) : nullptr;
                return header && rowTexts(header).contains(text);
            },
            10000);
    };
    ASSERT_TRUE(rowSays(u"1 file · 1 need sync"_s));
    button(u"Manual"_s)->click();
    ASSERT_TRUE(rowSays(u"1 file · 1 need sync"_s));
    writes = 1;
    button(u"Manual"_s)->click();
    ASSERT_TRUE(rowSays(u"1 file · 1 not analyzed"_s));
    const QString key = u"movie:%1"_s.arg(movie.id);
    // Both openings start at -1.24, the kept value and not the rounded one. The second shows that
    // closing without a write had left the verdict in place.
    EXPECT_EQ(opened, (std::vector<std::pair<QString, double>>{{key, -1.24}, {key, -1.24}}));
}

// Without manual alignment a row's "Manual", and without the Track Record
// "Open Track Record", is shown disabled with the reason, not left out.
TEST_F(SubtitleManagerPageTest, WithoutTheirHooksManualAndOpenTrackRecordAreOfferedDisabled) {
    const QString video = test::writeFile(dir.path(), u"Films/Quay/Quay.mkv"_s, "video");
    LibraryMovie movie;
    movie.filePath = video;
    movie.fileName = u"Quay.mkv"_s;
    movie.extension = u"mkv"_s;
    movie.title = u"Quay"_s;
    movie.hasSubtitle = true;
    movie.subtitlePath =
        test::writeFile(QFileInfo(video).path(), u"Quay.en.srt"_s, "1\n00:00:10,000 --> 00:00:11,000\nHello\n");
    ASSERT_TRUE(saveLibraryMovie(*database, movie));
    open();
    // button() asks for visibility but not for an enabled state, so finding the button already
    // shows that it is offered; the checks that follow are about it being disabled and saying why.
    QPushButton* manual = button(u"Manual"_s);
    ASSERT_NE(manual, nullptr);
    EXPECT_FALSE(manual->isEnabled());
    EXPECT_TRUE(manual->toolTip().endsWith(u" — Not part of this build yet"_s)) << manual->toolTip().toStdString();
    QPushButton* history = button(u"Open Track Record"_s);
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisibleTo(page.get()));
    EXPECT_FALSE(history->isEnabled());
    EXPECT_TRUE(history->toolTip().endsWith(u" — Not part of this build yet"_s)) << history->toolTip().toStdString();
}

TEST_F(SubtitleManagerPageTest, TheBatchSyncCheckCountsThePairsThatMayNeedAdjustment) {
    // Two 20 s episodes: one subtitle ends 16 s before its video (an estimate
    // of 8 s), the other 4 s before (within what credits look like).
    const struct {
        int episode;
        const char* lastCueEnd;
    } pairs[] = {{1, "00:00:04,000"}, {2, "00:00:16,000"}};
    for (const auto& pair : pairs) {
        const QString video = dir.filePath(u"TV/Quay/Season 1/Quay.S01E0%1.mkv"_s.arg(pair.episode));
        QDir().mkpath(QFileInfo(video).path());
        // The check measures real media, so a true 20 s video is encoded, tiny and at 5 frames a
        // second to keep it quick. The folder has to be made first, as FFmpeg does not create it.
        ASSERT_TRUE(test::runFfmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=d=20:size=64x36:rate=5"_s, u"-c:v"_s,
                                     u"libx264"_s, u"-preset"_s, u"ultrafast"_s, video}));
        LibraryEpisode episode = quayEpisode(pair.episode);
        episode.hasSubtitle = true;
        // completeBaseName() drops only the last suffix, so Quay.S01E01.mkv gives
        // Quay.S01E01.en.srt. baseName() would stop at the first dot and give both episodes the
        // same subtitle name.
        episode.subtitlePath =
            test::writeFile(QFileInfo(video).path(), QFileInfo(video).completeBaseName() + u".en.srt"_s,
                            QByteArray("1\n00:00:01,000 --> ") + pair.lastCueEnd + "\nHello\n");
        ASSERT_TRUE(saveLibraryEpisode(*database, episode));
    }
    open();
    tabs()->setCurrentIndex(2);
    EXPECT_EQ(tabs()->tabText(2), u"Batch sync check"_s);
    button(u"Run batch sync check"_s)->click();
    // Checked without waiting: the notice must already be there when click() returns, while the
    // result below comes from background work and gets up to 30 s.
    EXPECT_TRUE(noticeTitles().contains(u"Running batch sync check..."_s));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return noticeTitles().contains(u"Sync check complete: 2 checked, 1 may need adjustment"_s); }, 30000))
        << noticeTitles().join(u", "_s).toStdString();
    // The check writes nothing.
    EXPECT_EQ(test::readFile(dir.filePath(u"TV/Quay/Season 1/Quay.S01E01.en.srt"_s)),
              "1\n00:00:01,000 --> 00:00:04,000\nHello\n");
}

TEST_F(SubtitleManagerPageTest, AGroupAppliesOnlyItsShownFixesAndTheToolbarAppliesEveryOne) {
    const QByteArray late = "1\n00:00:10,000 --> 00:00:11,000\nHello\n";
    const QByteArray fixed = "1\n00:00:12,000 --> 00:00:13,000\nHello\n";
    QStringList subtitles;
    // Both episodes start with the same cue and the same offset of 2.0 s, so a fixed file reads 12
    // s to 13 s, and comparing the two files tells exactly which one was written.
    for (int number : {1, 2}) subtitles << keptEpisodeVerdict(number, late, 2.0, 0.9, 20);
    open();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QPushButton* applyAll = shownButton(u"Apply all fixes"_s);
            return applyAll && applyAll->isEnabled();
        },
        10000));
    // The spaces and the small letters are deliberate test input: the filter has to ignore both to
    // match "Quay S01E01". The list then shrinks to the header and one episode.
    page->findChild<QLineEdit*>(u"subtitle-sync-filter"_s)->setText(u" s01e01 "_s);
    auto* list = page->findChild<QListWidget*>(u"subtitle-sync-list"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() == 2 && list->itemWidget(list->item(0)); }, 10000));

    // Answers the next confirmation with "Apply all" and keeps its text.
    const auto confirm = [&](QString& asked) {
        QTimer::singleShot(50, page.get(), [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            for (QLabel* label : dialog->findChildren<QLabel*>()) asked += label->text();
            for (QPushButton* choice : dialog->findChildren<QPushButton*>()) {
                if (choice->text() == u"Apply all"_s) choice->click();
            }
        });
    };
    QString asked;
    confirm(asked);
    button(u"Apply 1 fix"_s)->click();
    EXPECT_TRUE(asked.contains(u"This will adjust timing for 1 subtitle file."_s)) << asked.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeTitles().contains(u"Applied 1 fix"_s); }, 10000));
    EXPECT_EQ(test::readFile(subtitles[0]), fixed);
    // The episode hidden by the filter belongs to the same group but must stay untouched, since
    // the group's button covers the rows it shows.
    EXPECT_EQ(test::readFile(subtitles[1]), late);

    // The toolbar takes every item, also the one the filter hides.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QPushButton* applyAll = shownButton(u"Apply all fixes"_s);
            return applyAll && applyAll->isEnabled();
        },
        10000));
    asked.clear();
    confirm(asked);
    button(u"Apply all fixes"_s)->click();
    // Again one file and not two: the first episode's verdict was dropped when its fix was
    // written, so only the hidden episode still has one.
    EXPECT_TRUE(asked.contains(u"This will adjust timing for 1 subtitle file."_s)) << asked.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::readFile(subtitles[1]) == fixed; }, 10000));
    // The first file must still start at 12 s. Had the toolbar taken it again, the cue would be at
    // 14 s.
    EXPECT_EQ(test::readFile(subtitles[0]), fixed);
}

}  // namespace
}  // namespace vlx
