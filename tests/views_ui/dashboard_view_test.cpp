/*
 * Opens the real StatsDashboardView over a library database in a temporary folder and checks what
 * it draws after clicks, key presses and new data. The fixture builds the database, the settings
 * and the summary and snapshot states; services() bundles them, and a test may alter the bundle
 * before open() hands it to the view. Loading and drawing take several turns of the event loop, so
 * the tests poll with QTest::qWaitFor. Widgets of an earlier drawing stay among the view's
 * children for a while, which is why shown() and cardSlot() pass over hidden ones and why pointers
 * are looked up again after a redraw.
 */
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/db_session.h"
#include "app/db/tables/stats_library_snapshots.h"
#include "app/home_media/explorer/explorer_views.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/shortcut_reference_dialog.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/dashboard/pages/dashboard_pages_store.h"
#include "app/views/dashboard/stats/stats_summary_refresher.h"
#include "app/views/dashboard/stats/stats_summary_state.h"
#include "app/views/ui/dashboard/blocks/collapsible_section_header.h"
#include "app/views/ui/dashboard/blocks/stat_tile.h"
#include "app/views/ui/dashboard/drilldown/drill_down_dialog.h"
#include "app/views/ui/dashboard/stats_dashboard_view.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <vector>

namespace vlx {
namespace {

using dashboard::StatTile;

// The section id is taken as raw JSON, not as a string, so that a test can also store a number or
// null there, as the test of cards without a section does.
DashboardCard sectionCardWithId(const QString& cardId, nlohmann::ordered_json sectionId) {
    DashboardCard card;
    card.id = cardId;
    card.cardType = QStringLiteral("sectionWidget");
    card.config = nlohmann::ordered_json::object();
    card.config["sectionId"] = std::move(sectionId);
    return card;
}

DashboardPage page(const char* id, const char* name, std::vector<DashboardCard> cards) {
    return {QString::fromUtf8(id), QString::fromUtf8(name), std::move(cards), false};
}

// Holds one library with its states and at most one view at a time. The databaseReachable switch
// cuts off only the refresher: the snapshots state and exec() still reach the database while it is
// false.
class DashboardViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        appData = dir.filePath(QStringLiteral("appdata"));
        // The folder has to exist before the database is opened inside it.
        QDir().mkpath(appData);
        database = test::openTestDatabase(appData);
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        // The refresher asks this function for the database instead of keeping it, so a test can
        // make a computation fail by answering null and let a later one succeed.
        refresher = std::make_unique<StatsSummaryRefresher>([this] { return databaseReachable ? database : nullptr; },
                                                            SystemClock::instance(), appData);
        // Keeps working with the refresher it is given by reference, so the refresher is made
        // first and reset last.
        summary = std::make_unique<StatsSummaryState>(*refresher);
        snapshots = std::make_unique<StatsSnapshotsState>([this] { return database; });
    }
    void TearDown() override {
        // Users go before what they use: the view holds plain pointers to the summary and
        // snapshots, the summary depends on the refresher, and the database is closed when none of
        // them is left.
        view.reset();
        summary.reset();
        snapshots.reset();
        refresher.reset();
        (void)closeLibraryDatabase(database);
    }

    void exec(const QByteArray& sql) {
        const auto done = database->run([&](DbSession& session) { return session.execute(sql); });
        // A fatal assertion in a helper returns from the helper alone: the test is marked as
        // failed but its body goes on after the call.
        ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
    }

    // Gives a bundle by value, so a test can clear or add a service without touching the fixture.
    // The settings, summary and snapshots stay owned by the fixture, while the explorer store is a
    // new one on each call over the same folder.
    DashboardServices services() {
        DashboardServices s;
        s.database = database;
        s.settings = settings.get();
        s.clock = &SystemClock::instance();
        s.appDataFolder = appData;
        s.summary = summary.get();
        s.snapshots = snapshots.get();
        s.explorerViews = std::make_shared<ExplorerViewsStore>(appData);
        s.runInBackground = threads.runner();
        return s;
    }

    StatsDashboardView& open(DashboardServices s) {
        // The new view is built before the assignment destroys an old one. A test that must not
        // have two views alive at once resets the old one first.
        view = std::make_unique<StatsDashboardView>(std::move(s));
        view->resize(1100, 800);
        view->show();
        return *view;
    }

    // Waits until the dashboard (not the ring or the error) is drawn with its pages.
    bool waitForDashboard() {
        // Absence of the ring and the error is not enough, as there may be a moment with neither
        // before the page is drawn, so a visible card is asked for too. A page whose cards all
        // draw nothing would therefore run into the timeout.
        return QTest::qWaitFor(
            [this] {
                return shown(QStringLiteral("dashboardLoading")) == nullptr &&
                       shown(QStringLiteral("dashboardError")) == nullptr && !view->pages().empty() &&
                       shown(QStringLiteral("dashboardCard")) != nullptr;
            },
            10000);
    }

    // A widget of that name that is part of what the view shows now (the
    // content of an earlier drawing waits hidden for its deletion).
    QWidget* shown(const QString& name) const {
        for (QWidget* widget : view->findChildren<QWidget*>(name)) {
            // isVisibleTo asks whether the widget would show if the view did, so the answer does
            // not depend on the window really being on screen.
            if (widget->isVisibleTo(view.get())) return widget;
        }
        return nullptr;
    }

    // All card slots share one object name and are told apart by their "cardId" property. Null
    // means that no visible slot has that id, which the tests also use to prove that a card was
    // not drawn.
    QWidget* cardSlot(const QString& cardId) const {
        for (QWidget* slot : view->findChildren<QWidget*>(QStringLiteral("dashboardCard"))) {
            if (slot->isVisibleTo(view.get()) && slot->property("cardId").toString() == cardId) return slot;
        }
        return nullptr;
    }

    // States are declared after the things they use, so destruction in reverse order also takes
    // the view first.
    QTemporaryDir dir;
    QString appData;
    test::BackgroundThreads threads;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    // Atomic, so that the test can flip it while the refresher reads it from another thread.
    std::atomic<bool> databaseReachable{true};
    std::unique_ptr<StatsSummaryRefresher> refresher;
    std::unique_ptr<StatsSummaryState> summary;
    std::unique_ptr<StatsSnapshotsState> snapshots;
    std::unique_ptr<StatsDashboardView> view;
};

// Finds a header by the title the user reads. Call it again after a redraw: the header found
// before may belong to a drawing that is about to be deleted.
CollapsibleSectionHeader* headerTitled(QWidget* root, const QString& title) {
    for (auto* header : root->findChildren<CollapsibleSectionHeader*>()) {
        if (header->isVisibleTo(root) && header->heading()->titleLabel()->text() == title) return header;
    }
    return nullptr;
}

TEST_F(DashboardViewTest, ShowsTheRingThenTheEmptyLibraryOnTheOverviewWithItsTabs) {
    open(services());
    // Read before the test lets the event loop turn, while the first figures are still being
    // awaited.
    EXPECT_NE(shown(QStringLiteral("dashboardLoading")), nullptr);

    ASSERT_TRUE(waitForDashboard());
    EXPECT_EQ(view->activePageId(), QStringLiteral("overview"));
    // Nothing was inserted, so the note on the empty library shows, yet the tabs and the section
    // header are drawn along with it.
    EXPECT_NE(shown(QStringLiteral("dashboardEmptyLibrary")), nullptr);
    EXPECT_NE(shown(QStringLiteral("dashboardPageTabs")), nullptr);
    EXPECT_NE(headerTitled(view.get(), QStringLiteral("Library stats")), nullptr);

    view->showPages({page("only", "Only", {sectionCardWithId(QStringLiteral("stats"), "library_stats")})},
                    QStringLiteral("only"));
    // The new card is awaited before the tabs are checked, since until then the old drawing with
    // its tabs could still be the visible one. With a single page there is nothing to switch
    // between and no tabs are drawn.
    ASSERT_TRUE(QTest::qWaitFor([this] { return cardSlot(QStringLiteral("stats")) != nullptr; }, 5000));
    EXPECT_EQ(shown(QStringLiteral("dashboardPageTabs")), nullptr);
}

// A header command whose service is missing is shown disabled with the reason.
TEST_F(DashboardViewTest, AHeaderCommandWithoutItsServiceIsShownDisabled) {
    DashboardServices withoutClock = services();
    // Only the clock is taken away. The export command needs it and goes dead, while the backup
    // command next to it must stay enabled.
    withoutClock.clock = nullptr;
    open(std::move(withoutClock));
    ASSERT_TRUE(waitForDashboard());
    const auto buttonNamed = [this](const QString& text) -> QPushButton* {
        for (QPushButton* button : view->findChildren<QPushButton*>()) {
            if (button->isVisibleTo(view.get()) && button->text() == text) return button;
        }
        return nullptr;
    };
    QPushButton* exportLibrary = buttonNamed(QStringLiteral("Export library"));
    ASSERT_NE(exportLibrary, nullptr);
    EXPECT_FALSE(exportLibrary->isEnabled());
    EXPECT_EQ(exportLibrary->toolTip(), QStringLiteral("Not part of this build yet"));
    ASSERT_NE(buttonNamed(QStringLiteral("View last backup")), nullptr);
    EXPECT_TRUE(buttonNamed(QStringLiteral("View last backup"))->isEnabled());
}

TEST_F(DashboardViewTest, AFailedComputationShowsRetryWhichComputesAnew) {
    // Set before the view opens, so that its first computation already finds no database.
    databaseReachable = false;
    open(services());
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown(QStringLiteral("dashboardError")) != nullptr; }, 10000));
    // The error stands in place of the whole dashboard: neither tabs nor cards are drawn beside
    // it.
    EXPECT_EQ(shown(QStringLiteral("dashboardPageTabs")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("dashboardCard")), nullptr);
    auto* errorText = view->findChild<QLabel*>(QStringLiteral("dashboardErrorText"));
    ASSERT_NE(errorText, nullptr);
    EXPECT_FALSE(errorText->text().isEmpty());

    // The database comes back and the film is inserted only after the failure, so the count of 1
    // checked below can come only from a computation made after the click on retry.
    databaseReachable = true;
    exec(
        "INSERT INTO library_movies (file_path, file_name, extension, is_missing) VALUES ('/m/a.mkv', 'a.mkv', "
        "'mkv', 0)");
    auto* retry = view->findChild<QPushButton*>(QStringLiteral("dashboardRetry"));
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);

    ASSERT_TRUE(waitForDashboard());
    // The new figures count the film: the library is no longer empty.
    EXPECT_EQ(shown(QStringLiteral("dashboardEmptyLibrary")), nullptr);
    // Tiles have no id of their own here, so the visible one is picked by its label. If no tile
    // matches, the text stays empty and the comparison fails.
    QString films;
    for (StatTile* tile : view->findChildren<StatTile*>()) {
        if (tile->isVisibleTo(view.get()) && tile->content().label == QStringLiteral("Movies")) {
            films = tile->valueLabel()->text();
        }
    }
    EXPECT_EQ(films, QStringLiteral("1"));
}

TEST_F(DashboardViewTest, AnActiveIdNamingNoPageDrawsTheFirstPageAndCardsWithoutASectionDrawNothing) {
    open(services());
    ASSERT_TRUE(waitForDashboard());
    // The active id "gone" belongs to neither page. The first page mixes ids that name no section
    // (a number, null, a name in the wrong case) with two real ones.
    view->showPages(
        {page("first", "First",
              {sectionCardWithId(QStringLiteral("number"), 42), sectionCardWithId(QStringLiteral("missing"), nullptr),
               sectionCardWithId(QStringLiteral("wrong_case"), "Library_Stats"),
               sectionCardWithId(QStringLiteral("stats"), "library_stats"),
               sectionCardWithId(QStringLiteral("audio"), "audio_issues")}),
         page("second", "Second", {sectionCardWithId(QStringLiteral("explorer"), "library_explorer")})},
        QStringLiteral("gone"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return cardSlot(QStringLiteral("stats")) != nullptr; }, 5000));

    QWidget* tabs = shown(QStringLiteral("dashboardPageTabs"));
    ASSERT_NE(tabs, nullptr);
    QPushButton* second = nullptr;
    for (QPushButton* chip : tabs->findChildren<QPushButton*>()) {
        EXPECT_FALSE(chip->isChecked()) << chip->text().toStdString();
        if (chip->property("pageId").toString() == QStringLiteral("second")) second = chip;
    }
    QWidget* audio = cardSlot(QStringLiteral("audio"));
    ASSERT_NE(audio, nullptr);
    // The audio card holds its place and shows nothing.
    for (const QWidget* inside : audio->findChildren<QWidget*>()) {
        if (inside->isVisibleTo(audio)) {
            // A size is empty when its width or height is zero or less, so a visible widget inside
            // the card passes as long as it takes up no area.
            EXPECT_TRUE(inside->size().isEmpty()) << inside->metaObject()->className();
        }
    }
    // These three get no slot at all, unlike the audio card. "Library_Stats" shows that section
    // ids are compared with their case.
    EXPECT_EQ(cardSlot(QStringLiteral("number")), nullptr);
    EXPECT_EQ(cardSlot(QStringLiteral("missing")), nullptr);
    EXPECT_EQ(cardSlot(QStringLiteral("wrong_case")), nullptr);
    // The explorer card sits on the second page, and cards of a page that is not drawn have no
    // slot yet.
    EXPECT_EQ(cardSlot(QStringLiteral("explorer")), nullptr);

    ASSERT_NE(second, nullptr);
    QTest::mouseClick(second, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return cardSlot(QStringLiteral("explorer")) != nullptr; }, 5000));
    EXPECT_EQ(cardSlot(QStringLiteral("stats")), nullptr);
    EXPECT_EQ(view->activePageId(), QStringLiteral("second"));
    // The choice is read back through a separate service over the same settings, which proves that
    // it was stored and not just held by the view. It is polled because the store may follow the
    // drawing.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return DashboardPagesService(*settings).loadActivePageId() == QStringLiteral("second"); }, 5000));
}

TEST_F(DashboardViewTest, ACollapsedSectionStaysCollapsedInANewView) {
    open(services());
    ASSERT_TRUE(waitForDashboard());
    CollapsibleSectionHeader* header = headerTitled(view.get(), QStringLiteral("Library stats"));
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->collapsed());
    EXPECT_FALSE(view->findChildren<StatTile*>().isEmpty());
    QTest::mouseClick(header->toggleButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            // The header is looked up on every poll, because the click leads to a new drawing and
            // the header that was clicked does not have to survive it.
            CollapsibleSectionHeader* shown = headerTitled(view.get(), QStringLiteral("Library stats"));
            return shown != nullptr && shown->collapsed();
        },
        5000));
    // What is stored is the section's id, not the title "Library stats" that the header shows.
    EXPECT_EQ(settings->getStringList(QStringLiteral("dashboard_collapsed_sections")),
              QStringList{QStringLiteral("library_stats")});

    // The first view is gone before the second is made, so the collapsed state can reach the new
    // view only through the settings.
    view.reset();
    open(services());
    ASSERT_TRUE(waitForDashboard());
    CollapsibleSectionHeader* reopened = headerTitled(view.get(), QStringLiteral("Library stats"));
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->collapsed());
    // Tiles may exist as widgets in a collapsed section, so the check is that none is visible, not
    // that none is found.
    for (StatTile* tile : view->findChildren<StatTile*>()) EXPECT_FALSE(tile->isVisibleTo(view.get()));
}

TEST_F(DashboardViewTest, QuestionMarkOpensTheKeyboardReferenceAtTheDashboardSection) {
    open(services());
    ASSERT_TRUE(waitForDashboard());
    view->activateWindow();
    view->setFocus();
    // hasFocus() turns true only once the window is active, which the window system may grant
    // later, so it is awaited before the key is sent.
    ASSERT_TRUE(QTest::qWaitFor([this] { return view->hasFocus(); }, 5000));
    QTest::keyClick(view.get(), Qt::Key_Question);
    ShortcutReferenceDialog* reference = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (reference = view->findChild<ShortcutReferenceDialog*>()) != nullptr; }, 5000));
    // No section is dropped for the dashboard's sake: the count equals that of the whole
    // application, and only the place of "Dashboard" at the front is particular to this screen.
    ASSERT_EQ(reference->sections().size(), applicationShortcutSections().size());
    EXPECT_EQ(reference->sections().front().title, QStringLiteral("Dashboard"));
}

TEST_F(DashboardViewTest, NextStepsFollowTheSeededLibrary) {
    // The rows sit on the edges of the rules. Subtitles: a2 and b1 have none, so 2 files. Unsure
    // matches: a1 and a2 are automatic at 40 but belong to one show, so they make 1, and b1 was
    // matched by the user, so its 10 does not count. Large files: a1 is one byte over 10 GiB
    // (10737418240 bytes) and counts, a2 is exactly 10 GiB and does not, which gives 1.
    exec(
        "INSERT INTO library_episodes (file_path, file_name, extension, show_name, match_status, match_source, "
        "match_confidence, file_size, has_subtitle, is_missing) VALUES "
        "('/tv/a1.mkv', 'a1.mkv', 'mkv', 'Alpha', 'Matched', 'auto', 40, 10737418241, 1, 0),"
        "('/tv/a2.mkv', 'a2.mkv', 'mkv', 'Alpha', 'Matched', 'auto', 40, 10737418240, 0, 0),"
        "('/tv/b1.mkv', 'b1.mkv', 'mkv', 'Beta', 'Matched', 'user', 10, 100, 0, 0)");
    DashboardServices s = services();
    s.openSubtitleGeneration = [] {};
    open(std::move(s));
    ASSERT_TRUE(waitForDashboard());

    // The lists are compared whole, so the order of the steps is checked along with their wording.
    const QStringList expected = {QStringLiteral("Add subtitles to 2 files"), QStringLiteral("Review 1 unsure match"),
                                  QStringLiteral("Review 1 large file for transcoding")};
    QStringList titles;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Emptied on each poll, or the titles of several rounds would add up and never equal
            // the expected list.
            titles.clear();
            for (QLabel* title : view->findChildren<QLabel*>(QStringLiteral("nextStepTitle"))) {
                if (title->isVisibleTo(view.get())) titles << title->text();
            }
            return titles == expected;
        },
        10000))
        << titles.join(QStringLiteral(" | ")).toStdString();
}

// Without the subtitle screen's hook the step is still there, its button
// disabled with the reason.
TEST_F(DashboardViewTest, ANextStepWithoutItsServiceShowsItsButtonUnavailable) {
    exec(
        "INSERT INTO library_episodes (file_path, file_name, extension, show_name, has_subtitle, is_missing) VALUES "
        "('/tv/a1.mkv', 'a1.mkv', 'mkv', 'Alpha', 0, 0)");
    DashboardServices s = services();
    s.openSubtitleGeneration = {};
    open(std::move(s));
    ASSERT_TRUE(waitForDashboard());
    QPushButton* button = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* row : view->findChildren<QWidget*>(QStringLiteral("nextStep"))) {
                const auto* title = row->findChild<QLabel*>(QStringLiteral("nextStepTitle"));
                // The button is taken from the row with this title, so a button of another step
                // cannot be checked by mistake.
                if (title && title->text() == QStringLiteral("Add subtitles to 1 files"))
                    button = row->findChild<QPushButton*>();
            }
            return button != nullptr;
        },
        10000));
    EXPECT_EQ(button->text(), QStringLiteral("Add subtitles"));
    EXPECT_FALSE(button->isEnabled());
    // Being disabled is not enough: the button must also be marked as an action offered but
    // unavailable, with the shared reason as its tooltip.
    EXPECT_TRUE(OfferedAction::shownUnavailable(*button));
    EXPECT_EQ(button->toolTip(), notInThisBuildReason());
}

// An FFmpeg install started on another screen: the first next step follows
// its progress, and once it has installed, the codec data is filled and the
// step gives way to the next one.
TEST_F(DashboardViewTest, AnInstallStartedElsewhereMovesTheFirstNextStepAlong) {
    // The episode has no subtitles, which provides the step that moves to the front once FFprobe
    // is installed.
    exec(
        "INSERT INTO library_episodes (file_path, file_name, extension, show_name, has_subtitle, is_missing) VALUES "
        "('/tv/a1.mkv', 'a1.mkv', 'mkv', 'Alpha', 0, 0)");
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    FfprobeInstallerState shared;
    // Stands in for the installer's list of followers. The context is a QPointer, so a follower
    // whose object has been deleted is skipped.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> listeners;
    const auto announce = [&](FfprobeInstallerState next) {
        // The state is replaced before the followers are told, because they fetch it through
        // state() when their call arrives. The calls are queued and run on a later turn of the
        // event loop, not inside announce.
        shared = std::move(next);
        for (const auto& [context, changed] : listeners) {
            if (context) QMetaObject::invokeMethod(context, changed, Qt::QueuedConnection);
        }
    };
    std::atomic<int> backfills = 0;
    DashboardServices s = services();
    s.openSubtitleGeneration = [] {};
    // The locator gets the empty temporary folder for both of its paths, so the test decides when
    // ffprobe turns up there.
    s.ffmpegTools = FfmpegLocator(tools.path(), tools.path());
    // Does nothing and reports a default outcome: the progress in this test comes from announce
    // alone, as if another screen had started the install.
    s.ffmpegInstaller.install = [](const std::function<void(const QString&)>&) { return FfprobeInstallOutcome{}; };
    s.ffmpegInstaller.state = [&] { return shared; };
    s.ffmpegInstaller.follow = [&](QObject* context, std::function<void()> changed) {
        listeners.emplace_back(context, std::move(changed));
    };
    // Counts its calls and reports 0 with success, so the test can check that the install led to
    // exactly one run.
    s.backfillCodecData = [&](std::stop_token) -> Result<int> {
        ++backfills;
        return 0;
    };
    open(std::move(s));
    ASSERT_TRUE(waitForDashboard());
    QString first;
    // Waits for the first visible step to have this title. The last title read stays in `first`,
    // so a failed check can print what was there instead.
    const auto firstStepIs = [&](const QString& title) {
        return QTest::qWaitFor(
            [&] {
                first.clear();
                for (QLabel* label : view->findChildren<QLabel*>(QStringLiteral("nextStepTitle"))) {
                    if (label->isVisibleTo(view.get())) {
                        first = label->text();
                        break;
                    }
                }
                return first == title;
            },
            10000);
    };
    EXPECT_TRUE(firstStepIs(QStringLiteral("Install FFprobe for codec analysis"))) << first.toStdString();

    announce({true, QStringLiteral("downloading and verifying…"), std::nullopt});
    EXPECT_TRUE(firstStepIs(QStringLiteral("Installing FFprobe — downloading and verifying…"))) << first.toStdString();

    // The tool is put in place and made executable before the install is announced as finished, so
    // that it can be found when the view reacts.
    const QString ffprobe = test::writeFile(tools.path(), QStringLiteral("ffprobe"), "#!/bin/sh\necho ffprobe\n");
    QFile::setPermissions(ffprobe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    announce({false, QStringLiteral("installed"), std::nullopt});
    EXPECT_TRUE(firstStepIs(QStringLiteral("Add subtitles to 1 files"))) << first.toStdString();
    EXPECT_EQ(backfills.load(), 1);
}

TEST_F(DashboardViewTest, AnArrivalDrawsAgainOnlyTheCardsThatReadIt) {
    // One episode and one film, because the test below waits for a drawing in which both row lists
    // are filled.
    exec(
        "INSERT INTO library_episodes (file_path, file_name, extension, show_name, is_missing) VALUES "
        "('/tv/a1.mkv', 'a1.mkv', 'mkv', 'Alpha', 0)");
    exec(
        "INSERT INTO library_movies (file_path, file_name, extension, is_missing) VALUES ('/m/a.mkv', 'a.mkv', 'mkv', "
        "0)");
    // Built by hand instead of through open(), so that the redrawn signal is connected before the
    // view is shown and no drawing goes unseen.
    view = std::make_unique<StatsDashboardView>(services());
    bool drawnWithRows = false;
    QObject::connect(view.get(), &StatsDashboardView::redrawn, view.get(),
                     [&] { drawnWithRows = !view->episodeRows()->empty() && !view->filmRows()->empty(); });
    view->resize(1100, 800);
    view->show();
    ASSERT_TRUE(waitForDashboard());
    // The row lists can arrive after the first drawing and may draw cards again themselves.
    // Waiting for them keeps such a late arrival from being taken for the effect of the snapshots.
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawnWithRows; }, 10000));
    const QPointer<QWidget> maintenance = cardSlot(QStringLiteral("section_maintenance"));
    const QPointer<QWidget> stats = cardSlot(QStringLiteral("section_library_stats"));
    ASSERT_NE(maintenance, nullptr);
    ASSERT_NE(stats, nullptr);

    // New snapshot rows change the library stats' trends, not maintenance.
    snapshots->invalidate();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QWidget* now = cardSlot(QStringLiteral("section_library_stats"));
            // A slot must be there and be another widget. Without the null check, the short time
            // with no visible slot would already pass as a redraw.
            return now != nullptr && now != stats.data();
        },
        10000));
    // The same widget as before, so the maintenance card was left alone and not replaced by an
    // equal one.
    EXPECT_EQ(cardSlot(QStringLiteral("section_maintenance")), maintenance.data());

    // Collapsing lays the page out anew: every card is drawn again.
    CollapsibleSectionHeader* header = headerTitled(view.get(), QStringLiteral("Library stats"));
    ASSERT_NE(header, nullptr);
    QTest::mouseClick(header->toggleButton(), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return cardSlot(QStringLiteral("section_maintenance")) != maintenance.data(); }, 10000));
}

// A scan stores its snapshot after its statistics refresh; the library
// changes card on screen compares again once the snapshot is in.
TEST_F(DashboardViewTest, TheLibraryChangesCardComparesAgainWhenAScanSnapshotArrives) {
    exec("INSERT INTO library_movies (file_path, file_name, extension) VALUES ('/m/a.mkv', 'a.mkv', 'mkv')");
    const auto capture = [this](const QDateTime& at) {
        const auto captured = database->run([&](DbSession& session) {
            // The last argument gives no date for any path, so the capture does not depend on
            // files that exist only as rows.
            return captureLibrarySnapshot(session, at, [](const QString&) { return std::optional<QDateTime>(); });
        });
        ASSERT_TRUE(captured.has_value());
    };
    // A single snapshot leaves nothing to compare it with, so the card starts with its message
    // instead of figures.
    capture(QDateTime::currentDateTime().addDays(-1));
    open(services());
    ASSERT_TRUE(waitForDashboard());
    view->showPages({page("changes", "Changes", {sectionCardWithId(QStringLiteral("diff"), "library_diff")})},
                    QStringLiteral("changes"));
    // Empty while the message is not on screen, which makes it usable both for polling and as the
    // text of a failed check.
    const auto message = [this]() -> QString {
        auto* label = qobject_cast<QLabel*>(shown(QStringLiteral("libraryDiffMessage")));
        return label != nullptr ? label->text() : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return message().startsWith(QStringLiteral("Library diff isn't")); }, 10000));

    // The older snapshot counted one film and this one counts two, hence "1 added". The test calls
    // nothing on the view after this, so the card has to learn of the new snapshot by itself.
    exec("INSERT INTO library_movies (file_path, file_name, extension) VALUES ('/m/b.mkv', 'b.mkv', 'mkv')");
    capture(QDateTime::currentDateTime());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto* chip = qobject_cast<QLabel*>(shown(QStringLiteral("libraryDiffChipAdded")));
            return chip != nullptr && chip->text() == QStringLiteral("1 added");
        },
        10000))
        << message().toStdString();
}

// Clicks the shown tile of that label and gives the title of the drill-down
// list it opened (closing it again), or nothing.
QString drillDownTitleOf(QWidget* view, const QString& label) {
    for (StatTile* tile : view->findChildren<StatTile*>()) {
        if (!tile->isVisibleTo(view) || tile->content().label != label) continue;
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        auto* dialog = view->findChild<DrillDownDialog*>();
        // The tile may not open a list yet. The empty title then fails to match and the caller's
        // poll tries again.
        if (dialog == nullptr) return {};
        const QString title = dialog->windowTitle();
        // Deleted at once and not left to the event loop, so the next call cannot find this dialog
        // and read its old title.
        delete dialog;
        return title;
    }
    return {};
}

TEST_F(DashboardViewTest, TilesOpenTheFilesTheyCount) {
    // Two episodes, one with subtitles, and three films, two with subtitles. The titles expected
    // below follow from that: 1 and 2 files with subtitles, 3 films, and 2 + 3 = 5 files for the
    // total storage.
    exec(
        "INSERT INTO library_episodes (file_path, file_name, extension, show_name, has_subtitle, is_missing) VALUES "
        "('/tv/a1.mkv', 'a1.mkv', 'mkv', 'Alpha', 1, 0), ('/tv/a2.mkv', 'a2.mkv', 'mkv', 'Alpha', 0, 0)");
    exec(
        "INSERT INTO library_movies (file_path, file_name, extension, has_subtitle, is_missing) VALUES "
        "('/m/a.mkv', 'a.mkv', 'mkv', 1, 0), ('/m/b.mkv', 'b.mkv', 'mkv', 1, 0), ('/m/c.mkv', 'c.mkv', 'mkv', 0, 0)");
    open(services());
    ASSERT_TRUE(waitForDashboard());
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"TV with subs", "TV with Subtitles (1 files)"},
        {"Movies with subs", "Movies with Subtitles (2 files)"},
        {"Total storage", "All files (5 files)"},
        {"Movies", "Movies (3 files)"},
    };
    for (const auto& [tile, title] : cases) {
        // The row lists may arrive after the figures: ask until they are in.
        QString opened;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Each poll clicks the tile anew and so gets a freshly built list. One opened
                // before the rows arrived has another title and is simply tried again.
                opened = drillDownTitleOf(view.get(), QString::fromUtf8(tile));
                return opened == QString::fromUtf8(title);
            },
            10000))
            << tile << ": " << opened.toStdString();
    }
}

}  // namespace
}  // namespace vlx
