// The "Needs review" page over a real library database, offscreen: what it
// lists, the selection by clicks and check boxes, the decisions with their
// undo, the details panel moving on, Fix match runs, folders and the count
// behind the navigation badge. The decision store, the Yard and Fix match
// are hooks that record their calls.
#include "app/browse/ui/review/review_list_page.h"
#include "app/browse/review/needs_review_count.h"
#include "app/browse/ui/review/review_details_panel.h"
#include "app/browse/ui/review/review_rows_model.h"
#include "app/catalog/ui/selection_bar.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/path_display.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/catalog_ui/roots_screens_fixture.h"
#include "tests/support/selected_text_on_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <mutex>
#include <utility>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// The decisions as the store keeps them, reached from the background threads.
struct Decisions {
    // Guards map. The fixture's reveal hook takes the same mutex for its own list.
    std::mutex mutex;
    QMap<QString, ReviewOutcome> map;

    // Builds a separate set under the lock, so a caller can go on using the result after the lock
    // is released.
    QSet<QString> paths() {
        std::lock_guard lock(mutex);
        QSet<QString> keys;
        for (auto it = map.cbegin(); it != map.cend(); ++it) keys.insert(it.key());
        return keys;
    }
};

// Runs the page with real rows in the database and hooks in place of the outside services. A test
// adds rows, calls open(), acts through press() or a button, and then compares the selection, the
// recorded hook calls and the notices. Loading and actions finish asynchronously, so most steps
// wait before they compare.
class ReviewListPageTest : public RootsScreenTest {
protected:
    void TearDown() override {
        // The page goes before the base fixture is torn down, because its hooks capture this
        // fixture and it was given the database and a pointer to the gate. A test that makes no
        // page leaves the pointer null, and deleting null does nothing.
        delete page;
        RootsScreenTest::TearDown();
    }

    // An empty show, season or episode is passed on as missing and not as a blank or zero. A
    // failed ASSERT ends this helper only; the calling test goes on.
    void addEpisode(const QString& path, const std::optional<QString>& show, std::optional<qint64> season,
                    std::optional<qint64> episode, const QString& status) {
        LibraryEpisode row;
        row.filePath = path;
        // Takes the part after the last slash, so "/tv/Other/clip.mkv" gives "clip.mkv".
        row.fileName = path.section(u'/', -1);
        row.extension = u"mkv"_s;
        row.showName = show;
        row.season = season;
        row.episode = episode;
        row.matchStatus = status;
        ASSERT_TRUE(saveLibraryEpisode(*database, row));
    }
    void addFilm(const QString& path, const QString& title, const QString& status) {
        LibraryMovie row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = u"mkv"_s;
        row.title = title;
        row.matchStatus = status;
        ASSERT_TRUE(saveLibraryMovie(*database, row));
    }
    // Quiet Marsh: two episodes that no match was found for; Heat: a film in
    // doubt; Dark: a confident show that stays out of the list.
    void addLibrary() {
        // Of these four rows three are listed: both Unidentified episodes and the Mismatch film.
        // That is why tests wait for 3 items after this call.
        addEpisode(u"/tv/Quiet Marsh/Season 1/Quiet.Marsh.S01E01.mkv"_s, u"Quiet Marsh"_s, 1, 1, u"Unidentified"_s);
        addEpisode(u"/tv/Quiet Marsh/Season 1/Quiet.Marsh.S01E02.mkv"_s, u"Quiet Marsh"_s, 1, 2, u"Unidentified"_s);
        addEpisode(u"/tv/Dark/Season 1/Dark.S01E01.mkv"_s, u"Dark"_s, 1, 1, u"Matched"_s);
        addFilm(u"/films/Heat/Heat.1995.mkv"_s, u"Heat"_s, u"Mismatch"_s);
    }

    // Returns a fresh set of hooks that a test may change before it builds the page. The hooks
    // capture this fixture, so it must outlive the page.
    ReviewListServices services() {
        ReviewListServices made;
        made.streams.database = database;
        made.streams.gate = &gate;
        made.runInBackground = background.runner();
        made.decidedPaths = [this] { return decisions.paths(); };
        made.recordDecisions = [this](const QStringList& paths, ReviewOutcome outcome) {
            std::lock_guard lock(decisions.mutex);
            // Inserting replaces an earlier outcome for the same path, so each path holds one
            // decision.
            for (const QString& path : paths) decisions.map.insert(path, outcome);
        };
        made.forgetDecisions = [this](const QStringList& paths) {
            std::lock_guard lock(decisions.mutex);
            for (const QString& path : paths) decisions.map.remove(path);
        };
        made.sendToYard = [this](QWidget*, const QStringList& paths, std::function<void(bool)> done) {
            sentToYard << paths;
            // Reports success at once, inside the call, as if the user had completed the sending.
            done(true);
        };
        made.revealInFileManager = [this](const QString& path) {
            std::lock_guard lock(decisions.mutex);
            revealed << path;
            // A path under /gone/ plays a folder that cannot be opened, which the page has to
            // count as a failure.
            return !path.startsWith(u"/gone/"_s);
        };
        made.confirm = [this](QWidget*, const RootQuestionText& question) {
            askedQuestions.push_back(question);
            // The answer is no until a test sets confirmOpening, and the question is kept either
            // way.
            return confirmOpening;
        };
        // Holds on to the callbacks instead of running them, so the run stays open until the test
        // calls fixDone. That lets a test look at the page while a run is going.
        made.fixInTurn = [this](QWidget*, std::vector<FixMatchRequest> requests, RefreshFixRequest refresh,
                                std::function<void(std::vector<FixMatchRequest>)> done) {
            fixRuns.push_back(requests);
            fixRefresh = std::move(refresh);
            fixDone = std::move(done);
        };
        return made;
    }

    // Focus and an active window are needed for the key presses some tests send to the list. The
    // wait covers only the loading state; tests that depend on a number of items follow with
    // waitForItems.
    void open() {
        page = new ReviewListPage(services());
        show(page);
        window->activateWindow();
        page->list()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->queue().loading; }, 10000));
    }
    // Counts the items in the queue, not the visible rows, so episodes folded in a group are
    // included. Asking for loading to be over as well keeps a count from an unfinished read from
    // passing.
    bool waitForItems(int count) {
        return QTest::qWaitFor(
            [&] { return !page->queue().loading && static_cast<int>(page->queue().items->size()) == count; }, 10000);
    }
    int rowOf(const QString& identity) const { return page->rows().rowOfIdentity(identity); }
    // A press on a row: on its check box, or on its text.
    void press(const QString& identity, bool onCheckBox = false, Qt::KeyboardModifiers modifiers = {}, qint64 atMs = 0,
               Qt::MouseButton button = Qt::LeftButton) {
        const int row = rowOf(identity);
        // Episodes in a folded group are not among the visible rows, so tests open the group
        // before they press one. A failure here returns from press() only.
        ASSERT_GE(row, 0) << identity.toStdString();
        // The press time is passed in rather than read from a clock, so a double click depends on
        // the numbers a test gives, such as 1000 and 1250, and not on the speed of the machine.
        page->pressRow(row, button, modifiers, atMs, onCheckBox ? ReviewRowSpot::checkBox : ReviewRowSpot::body,
                       QPoint(10, 10));
    }
    // The newest button of that name: the selection bar hides its old
    // buttons and deletes them later.
    QAbstractButton* button(const QString& name) const {
        const QList<QAbstractButton*> found = page->findChildren<QAbstractButton*>(name);
        return found.isEmpty() ? nullptr : found.last();
    }
    QString text(const QString& name) const {
        auto* label = page->findChild<QLabel*>(name);
        return label ? label->text() : QString();
    }
    // Presses a button and waits for the action it starts to finish.
    bool pressAndWait(QAbstractButton* pressed) {
        // A missing button becomes a failed check in the caller instead of a null dereference.
        if (pressed == nullptr) return false;
        QSignalSpy finished(page, &ReviewListPage::actionFinished);
        pressed->click();
        // wait() reports only signals that arrive after it starts. An action that finished inside
        // click() is caught by the size check instead.
        return finished.wait(10000) || finished.size() > 0;
    }

    // The row identity of an episode. A film's has the prefix "item:movies:", and a group's is
    // "group:" with the kind and the show name in lower case.
    static QString tvItem(const QString& path) { return u"item:tv:"_s + path; }
    // These three paths must stay equal to the ones addLibrary() writes, since the tests find rows
    // and compare selections by them.
    const QString e1 = u"/tv/Quiet Marsh/Season 1/Quiet.Marsh.S01E01.mkv"_s;
    const QString e2 = u"/tv/Quiet Marsh/Season 1/Quiet.Marsh.S01E02.mkv"_s;
    const QString heat = u"/films/Heat/Heat.1995.mkv"_s;

    ReviewListPage* page = nullptr;
    Decisions decisions;
    QStringList sentToYard;
    QStringList revealed;
    bool confirmOpening = false;
    std::vector<std::vector<FixMatchRequest>> fixRuns;
    RefreshFixRequest fixRefresh;
    // Empty until a run starts. FixingOneFile waits for it to be filled, so it has to be emptied
    // again between two runs.
    std::function<void(std::vector<FixMatchRequest>)> fixDone;
};

TEST_F(ReviewListPageTest, ListsWhatNeedsADecisionGroupedByShowWithCountsPerTab) {
    addLibrary();
    open();
    ASSERT_TRUE(waitForItems(3));
    EXPECT_EQ(text(u"reviewSubtitle"_s), u"3 items to review"_s);
    EXPECT_EQ(text(u"reviewStatusLine"_s), u"Showing all 3"_s);
    EXPECT_EQ(button(u"reviewTab-All"_s)->text(), u"All (3)"_s);
    EXPECT_EQ(button(u"reviewTab-TV"_s)->text(), u"TV (2)"_s);
    EXPECT_EQ(button(u"reviewTab-Films"_s)->text(), u"Films (1)"_s);
    // Groups start folded; the film's group of one is a plain row.
    EXPECT_EQ(page->visiblePaths(), QStringList{heat});
    // A press on the text of a header unfolds its group; a press on its check box selects the
    // episodes in it.
    press(u"group:tv|quiet marsh"_s);
    EXPECT_EQ(page->visiblePaths(), (QStringList{heat, e1, e2}));
    // A header and a row outside a group show by their icon whether they are TV or film; a row in a group has none.
    const auto iconOf = [&](const QString& identity) {
        return page->rows().index(rowOf(identity)).data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
    };
    // QIcon has no equality operator, so both icons are drawn at the same size and their pixels
    // compared.
    EXPECT_EQ(iconOf(u"group:tv|quiet marsh"_s), appIcon(u"tv"_s).pixmap(16).toImage());
    EXPECT_EQ(iconOf(u"item:movies:"_s + heat), appIcon(u"movie"_s).pixmap(16).toImage());
    EXPECT_TRUE(iconOf(tvItem(e1)).isNull());

    button(u"reviewTab-Films"_s)->click();
    EXPECT_EQ(page->visiblePaths(), QStringList{heat});
    // The status line sets the rows the filters let through against the whole queue, here one film
    // of three items.
    EXPECT_EQ(text(u"reviewStatusLine"_s), u"Showing 1 of 3"_s);
    page->findChild<QLineEdit*>(u"reviewSearch"_s)->setText(u"nothing like this"_s);
    EXPECT_EQ(text(u"reviewNothingShown"_s), u"Nothing here matches the search and filters."_s);
    button(u"reviewShowEverything"_s)->click();
    // The button undoes both the Films tab and the search text. The group opened earlier is still
    // open, so the episodes are visible as well.
    EXPECT_EQ(page->visiblePaths(), (QStringList{heat, e1, e2}));
}

TEST_F(ReviewListPageTest, ALongPathIsShortenedInItsRowAndWholeInItsTooltip) {
    // Three folder names of 40 letters make a path of 143 characters, long enough to be shortened.
    const QString deep = u"/films/"_s + QString(40, u'a') + u"/"_s + QString(40, u'b') + u"/"_s +
                         QString(40, u'c') + u"/Heat.1995.mkv"_s;
    addFilm(deep, u"Heat"_s, u"Mismatch"_s);
    open();
    ASSERT_TRUE(waitForItems(1));
    const QModelIndex row = page->rows().index(rowOf(u"item:movies:"_s + deep));
    const QStringList lines = row.data(Qt::DisplayRole).toString().split(u'\n');
    EXPECT_EQ(lines.last(), shortenPathForDisplay(deep));
    // The comparison above would also hold for a path left as it was, so this makes sure the
    // middle was really cut out.
    EXPECT_TRUE(lines.last().contains(u"/…/"_s));
    EXPECT_EQ(row.data(Qt::ToolTipRole).toString(), deep);
}

TEST_F(ReviewListPageTest, ItemsHiddenByATabAreNotActedOnButClearEmptiesThem) {
    addLibrary();
    open();
    ASSERT_TRUE(waitForItems(3));
    // Ticks everything under All and then changes to Films, which leaves the two episodes selected
    // but hidden. The check box of the folded group takes both of them at once.
    const auto selectAllThree = [&] {
        button(u"reviewTab-All"_s)->click();
        press(u"group:tv|quiet marsh"_s, true);
        press(u"item:movies:"_s + heat, true);
        button(u"reviewTab-Films"_s)->click();
    };
    selectAllThree();
    // The bar counts only selected items that the current tab shows: one of the three.
    EXPECT_EQ(page->findChild<SelectionBar*>()->countLabel()->text(), u"1 selected"_s);
    page->findChild<SelectionBar*>()->clearButton()->click();
    // Clear reaches further than the count beside it, as the hidden episodes are dropped too. The
    // second selectAllThree() needs this empty start, because a press on a ticked box would untick
    // it.
    EXPECT_TRUE(page->selection().selectedPaths().isEmpty());

    selectAllThree();
    ASSERT_TRUE(pressAndWait(button(u"reviewBulkIgnore"_s)));
    EXPECT_EQ(decisions.paths(), QSet<QString>{heat});
    // Ignore acted on the visible film alone, and the hidden episodes remain selected for when
    // their tab is shown again.
    EXPECT_EQ(page->selection().selectedPaths(), (QStringList{e1, e2}));
    ASSERT_TRUE(waitForItems(2));
    // With two episodes left in the queue, an empty Films tab gets its own wording, different from
    // the one for a search without results.
    EXPECT_EQ(text(u"reviewNothingShown"_s), u"No films need review."_s);
}

TEST_F(ReviewListPageTest, AnEmptyQueueShowsTheAllClearCard) {
    // The library has an episode but none in doubt, so the card speaks for the queue and not for
    // an empty library.
    addEpisode(u"/tv/Dark/Season 1/Dark.S01E01.mkv"_s, u"Dark"_s, 1, 1, u"Matched"_s);
    open();
    EXPECT_EQ(text(u"reviewSubtitle"_s), u"Nothing waiting"_s);
    EXPECT_TRUE(page->findChild<QWidget*>(u"reviewAllClear"_s)->isVisible());
}

// While the list is read: the ring, 12 apart from "Reading your library…".
TEST_F(ReviewListPageTest, WhileTheListIsReadItsRingStandsTwelveFromTheText) {
    // Built by hand because open() returns only after loading has ended, and the loading view is
    // what is measured here.
    page = new ReviewListPage(services());
    auto* loading = page->findChild<QWidget*>(u"reviewLoading"_s);
    ASSERT_NE(loading, nullptr);
    show(page);
    loading->resize(1280, 200);
    // Forces the layout to run now, so the positions below belong to the size just set.
    loading->layout()->activate();
    auto* ring = loading->findChild<ProgressRing*>();
    auto* text = loading->findChild<QLabel*>();
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), u"Reading your library…"_s);
    // QRect::right() is the last pixel inside the rectangle, hence the added one. A ring 20 wide
    // at x 0 has its right at 19 and ends at 20, so at a scale of one the text starts at 32.
    EXPECT_EQ(text->x() - (ring->geometry().right() + 1), px(responsiveScaleOf(loading).scaledSpacing(12)));
}

TEST_F(ReviewListPageTest, LooksRightRecordsTheDecisionAndUndoPutsTheItemsBack) {
    addLibrary();
    open();
    ASSERT_TRUE(waitForItems(3));
    press(u"group:tv|quiet marsh"_s, true);
    EXPECT_EQ(page->selection().selectedPaths(), (QStringList{e1, e2}));
    ASSERT_TRUE(pressAndWait(button(u"reviewBulkLooksRight"_s)));
    EXPECT_EQ(decisions.paths(), (QSet<QString>{e1, e2}));
    ASSERT_TRUE(waitForItems(1));
    // Decided items leave the selection together with the queue, so a later bulk action cannot
    // pick them up again.
    EXPECT_TRUE(page->selection().selectedPaths().isEmpty());
    ASSERT_TRUE(waitForNotice(u"Marked 2 items as right."_s));

    // Looked up from the window, not the page, because the button belongs to the notice.
    auto* undo = window->findChild<QAbstractButton*>(u"reviewUndoDecision"_s);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->toolTip(), u"Put them back in the queue"_s);
    undo->click();
    ASSERT_TRUE(waitForNotice(u"Put 2 items back in the queue."_s));
    EXPECT_TRUE(decisions.paths().isEmpty());
    // Undo forgets the decisions, and the page reads the queue again until all three items are
    // back.
    EXPECT_TRUE(waitForItems(3));
}

TEST_F(ReviewListPageTest, DetailsOpenOnADoubleClickAndMoveOnAfterADecision) {
    addLibrary();
    open();
    ASSERT_TRUE(waitForItems(3));
    press(u"group:tv|quiet marsh"_s);
    press(tvItem(e1), false, {}, 1000);
    // One press only selects. The second press on the same row, 250 ms later, opens the panel.
    EXPECT_EQ(page->detailsPanel(), nullptr);
    press(tvItem(e1), false, {}, 1250);
    ASSERT_NE(page->detailsPanel(), nullptr);
    EXPECT_EQ(page->detailsPanel()->path(), e1);
    // A doubt about the whole show offers both fixes.
    EXPECT_NE(page->detailsPanel()->findChild<QAbstractButton*>(u"reviewDetailsFixShow"_s), nullptr);
    EXPECT_NE(page->detailsPanel()->findChild<QAbstractButton*>(u"reviewDetailsFixFile"_s), nullptr);

    ASSERT_TRUE(pressAndWait(page->detailsPanel()->findChild<QAbstractButton*>(u"reviewDetailsIgnore"_s)));
    EXPECT_EQ(decisions.map.value(e1), ReviewOutcome::ignored);
    ASSERT_TRUE(waitForItems(2));
    // The panel moves on in its own time and may be absent in between, so the pointer is tested
    // before its path on each poll.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page->detailsPanel() != nullptr && page->detailsPanel()->path() == e2; }, 5000));
    EXPECT_EQ(page->selection().selectedPaths(), QStringList{e2});

    // Escape closes the panel first, then empties the selection.
    QTest::keyClick(page->list(), Qt::Key_Escape);
    // details() is an optional path, so nullopt means that no panel is wanted, while the row stays
    // selected until the next Escape.
    EXPECT_EQ(page->selection().details(), std::nullopt);
    EXPECT_EQ(page->selection().selectedPaths(), QStringList{e2});
    QTest::keyClick(page->list(), Qt::Key_Escape);
    EXPECT_TRUE(page->selection().selectedPaths().isEmpty());
}

TEST_F(ReviewListPageTest, AnOpenPanelShowsWhatTheRowHoldsNow) {
    addLibrary();
    open();
    ASSERT_TRUE(waitForItems(3));
    press(u"group:tv|quiet marsh"_s);
    press(tvItem(e1), false, {}, 1000);
    press(tvItem(e1), false, {}, 1250);
    ASSERT_NE(page->detailsPanel(), nullptr);
    // The starting point: without a resolution there is no such line in the panel, so finding one
    // later proves that the panel was refreshed.
    EXPECT_EQ(page->detailsPanel()->findChild<QWidget*>(u"reviewDetail-Resolution"_s), nullptr);

    // A probe fills in the file's facts while the panel is open.
    const auto probed = database->run([&](DbSession& session) {
        // The write names the changed table, and that is how the page hears of it without any
        // action by the user.
        return session.write("UPDATE library_episodes SET resolution = '1080p', video_codec = 'hevc' WHERE file_path = ?",
                             {e1}, {TableChange{u"library_episodes"_s}});
    });
    ASSERT_TRUE(probed.has_value());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Asks the page for its panel on each poll instead of keeping a pointer, which would
            // dangle if the refresh replaced the panel.
            return page->detailsPanel() != nullptr &&
                   page->detailsPanel()->findChild<QWidget*>(u"reviewDetail-Resolution"_s) != nullptr;
        },
        5000));
    EXPECT_EQ(page->detailsPanel()->path(), e1);
}

TEST_F(ReviewListPageTest, AFixMatchRunKeepsOnlyTheSkippedItemsSelected) {
    addLibrary();
    open();
    ASSERT_TRUE(waitForItems(3));
    page->list()->setFocus();
    // Ctrl+A takes every item the filters show, also those folded in a group.
    QTest::keyClick(page->list(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(page->selection().selectedPaths().size(), 3);
    button(u"reviewBulkFix"_s)->click();
    ASSERT_EQ(fixRuns.size(), 1u);
    const std::vector<FixMatchRequest> requests = fixRuns.front();
    // Three items become two requests: the film has its own, and both episodes share one for their
    // show.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(fixRequestKey(requests[0]), u"movie:"_s + heat);
    EXPECT_EQ(fixRequestKey(requests[1]), u"show:Quiet Marsh"_s);
    EXPECT_EQ(requests[1].showEpisodes.size(), 2u);
    // While the run goes, a second one cannot start.
    EXPECT_FALSE(button(u"reviewBulkFix"_s)->isEnabled());
    // A request can be brought up to date from the library during the run, as long as its item is
    // still there.
    ASSERT_TRUE(fixRefresh(requests[0]).has_value());

    // The argument lists the requests the user skipped. Heat was skipped and stays selected, while
    // the show's two episodes count as handled and are dropped.
    fixDone({requests[0]});
    EXPECT_EQ(page->selection().selectedPaths(), QStringList{heat});
    EXPECT_TRUE(button(u"reviewBulkFix"_s)->isEnabled());
}

TEST_F(ReviewListPageTest, FixingOneFileMovesTheDetailsOnOnlyWhenItsRowChanged) {
    addLibrary();
    open();
    ASSERT_TRUE(waitForItems(3));
    press(u"group:tv|quiet marsh"_s);
    press(tvItem(e1), false, {}, 1000);
    press(tvItem(e1), false, {}, 1100);
    ASSERT_NE(page->detailsPanel(), nullptr);
    // The lookup of the row runs before the dialog opens, so the click alone is not enough: this
    // waits until the hook has stored fixDone.
    const auto fixThisFile = [&] {
        page->detailsPanel()->findChild<QAbstractButton*>(u"reviewDetailsFixFile"_s)->click();
        return QTest::qWaitFor([&] { return fixDone != nullptr; }, 5000);
    };
    const auto closeDialog = [&] {
        QSignalSpy finished(page, &ReviewListPage::actionFinished);
        // Taking the callback out also empties fixDone, so the next fixThisFile() waits for a new
        // run and does not pass on the old one.
        auto done = std::exchange(fixDone, nullptr);
        done({});
        return finished.wait(5000) || finished.size() > 0;
    };

    // Closed without a change: the panel stays on the file.
    ASSERT_TRUE(fixThisFile());
    ASSERT_EQ(fixRuns.back().size(), 1u);
    EXPECT_EQ(fixRuns.back().front().kind, FixMatchKind::episode);
    EXPECT_EQ(fixRequestKey(fixRuns.back().front()), u"episode:"_s + e1);
    ASSERT_TRUE(closeDialog());
    // An empty list means that nothing was skipped, not that something was changed. The page has
    // to look at the row itself to decide whether to move on.
    EXPECT_EQ(page->selection().details(), e1);

    // The dialog matched this file alone: the panel moves to the next one.
    ASSERT_TRUE(fixThisFile());
    // Stands in for what the dialog would have stored. Only e1 changes, so e2 is still in doubt
    // and becomes the next item.
    auto matched = database->run([&](DbSession& session) {
        return session.execute(
            "UPDATE library_episodes SET match_status = 'Matched', match_source = 'user', "
            "series_tvdb_id = 81189 WHERE file_path = ?",
            {e1});
    });
    ASSERT_TRUE(matched.has_value());
    ASSERT_TRUE(closeDialog());
    EXPECT_EQ(page->selection().details(), e2);
    EXPECT_EQ(page->selection().selectedPaths(), QStringList{e2});
}

TEST_F(ReviewListPageTest, FixingAFileWhoseRowIsGoneSaysSoAndOpensNothing) {
    addLibrary();
    open();
    ASSERT_TRUE(waitForItems(3));
    press(u"item:movies:"_s + heat, false, {}, 1000);
    press(u"item:movies:"_s + heat, false, {}, 1100);
    ASSERT_NE(page->detailsPanel(), nullptr);
    auto removed = database->run(
        [&](DbSession& session) { return session.execute("DELETE FROM library_movies WHERE file_path = ?", {heat}); });
    ASSERT_TRUE(removed.has_value());
    // The page has not heard of the removal yet when the user asks.
    page->detailsPanel()->findChild<QAbstractButton*>(u"reviewDetailsFixMatch"_s)->click();
    ASSERT_TRUE(waitForNotice(u"This item is no longer in the library."_s));
    // The page looks the row up again before it starts a run, so a film that was deleted meanwhile
    // leads to a notice and no request.
    EXPECT_TRUE(fixRuns.empty());
}

TEST_F(ReviewListPageTest, TextSelectedOnTheScreenIsOfferedFirstInTheRowMenu) {
    addLibrary();
    open();
    ASSERT_TRUE(waitForItems(3));
    // The returned widget holds the selected text, so it has to stay alive until the menu entry
    // has been used.
    const std::unique_ptr<QWidget> other = selectFirstWordOnScreen(u"Lieutenant Hanna"_s);
    ASSERT_NE(other, nullptr);
    press(u"item:movies:"_s + heat, false, {}, 0, Qt::RightButton);
    QMenu* menu = page->contextMenu();
    ASSERT_NE(menu, nullptr);
    // Makes sure that the three fixed positions read below exist.
    ASSERT_GE(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(0)->text(), u"Copy selected text"_s);
    EXPECT_TRUE(menu->actions().at(1)->isSeparator());
    EXPECT_EQ(menu->actions().at(2)->text(), u"Open"_s);
    menu->actions().at(0)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), u"Lieutenant"_s);
    menu->close();
}

TEST_F(ReviewListPageTest, ARightClickOnAnUnselectedRowMakesItTheSelection) {
    addLibrary();
    open();
    ASSERT_TRUE(waitForItems(3));
    press(u"group:tv|quiet marsh"_s);
    press(tvItem(e1), true);
    press(tvItem(e2), true);
    press(u"item:movies:"_s + heat, true);
    // This row is one of the three ticked ones, so the right click keeps the whole selection and
    // the menu entries count three.
    press(tvItem(e2), false, {}, 0, Qt::RightButton);
    ASSERT_NE(page->contextMenu(), nullptr);
    QStringList labels;
    for (QAction* action : page->contextMenu()->actions()) {
        if (!action->isSeparator()) labels << action->text();
    }
    // Both episodes lie in the same Season 1 folder and the film in its own, so three items make
    // two folders.
    EXPECT_EQ(labels, (QStringList{u"Open"_s, u"Send to Switching Yard (3)"_s, u"Fix match… (3)"_s,
                                   u"Looks right (3)"_s, u"Ignore (3)"_s, u"Open 2 folders"_s, u"Copy path"_s}));
    page->contextMenu()->close();
    // Unticks the film. The right click that follows finds it unselected, drops the two episodes
    // and selects the film alone.
    press(u"item:movies:"_s + heat, true);
    press(u"item:movies:"_s + heat, false, {}, 0, Qt::RightButton);
    EXPECT_EQ(page->selection().selectedPaths(), QStringList{heat});
}

// Without Fix match the row menu shows it disabled with the reason, never
// an entry that does nothing.
TEST_F(ReviewListPageTest, WithoutFixMatchTheRowMenuOffersItDisabledWithTheReason) {
    addLibrary();
    ReviewListServices made = services();
    // Cleared before the page is built. open() would use the full set of hooks, so this test makes
    // its page itself.
    made.fixInTurn = nullptr;
    page = new ReviewListPage(std::move(made));
    show(page);
    ASSERT_TRUE(waitForItems(3));
    press(u"item:movies:"_s + heat, false, {}, 0, Qt::RightButton);
    ASSERT_NE(page->contextMenu(), nullptr);
    QAction* fix = nullptr;
    for (QAction* action : page->contextMenu()->actions()) {
        // Compares only the start, since the disabled entry has its reason added to the same text.
        if (action->text().startsWith(u"Fix match…"_s)) fix = action;
    }
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->text(), u"Fix match… — Not part of this build yet"_s);
    EXPECT_FALSE(fix->isEnabled());
    page->contextMenu()->close();
}

TEST_F(ReviewListPageTest, ARowIsSelectedByAClickAndItsButtonsOpenTheDetailsAndTheFolder) {
    addLibrary();
    open();
    ASSERT_TRUE(waitForItems(3));
    const QModelIndex film = page->rows().index(rowOf(u"item:movies:"_s + heat));
    const QRect rect = page->list()->visualRect(film);
    ASSERT_TRUE(rect.isValid());
    QWidget* viewport = page->list()->viewport();
    // Real mouse events go through the hit areas of the row, which press() passes over by calling
    // pressRow directly.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(page->selection().selectedPaths(), QStringList{heat});
    EXPECT_EQ(page->detailsPanel(), nullptr);

    // "Open folder" at the right end, "Open" just before it.
    const QFontMetrics metrics = page->list()->fontMetrics();
    // These points repeat the row's own layout, so a change to its margins or button widths has to
    // be followed here.
    const int folderWidth = metrics.horizontalAdvance(u"Open folder"_s) + 20;
    const int top = rect.top() + 12;
    const QPoint folderButton(rect.right() - 12, top);
    // Steps left past the whole folder button. If its text is 70 wide, folderWidth is 90 and the
    // point lies 110 from the right edge, against 12 for the folder button.
    const QPoint openButton(rect.right() - folderWidth - 20, top);
    auto tooltipAt = [&](QPoint at) {
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        // sendEvent delivers at once, so the tooltip text can be read straight afterwards.
        QApplication::sendEvent(viewport, &help);
        return QToolTip::text();
    };
    EXPECT_EQ(tooltipAt(openButton),
              u"Open: the file, why it is here and what you can do with it. Double-clicking "
              u"the row does the same."_s);
    EXPECT_EQ(tooltipAt(folderButton), u"Open the folder this is in"_s);
    // The path line's copy button, at its right end.
    const QPoint copyButton(rect.right() - 12, rect.bottom() - 6 - metrics.height() / 2);
    EXPECT_EQ(tooltipAt(copyButton), u"Copy path"_s);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, copyButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), heat);
    EXPECT_TRUE(waitForNotice(u"Copied path"_s));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, folderButton);
    // The hook is given the path of the film itself, not that of its folder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return revealed == QStringList{heat}; }, 5000));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, openButton);
    ASSERT_NE(page->detailsPanel(), nullptr);
    // A single click on this button is enough, unlike a click elsewhere on the row, which only
    // selected it.
    EXPECT_EQ(page->detailsPanel()->path(), heat);
    EXPECT_EQ(page->detailsPanel()->findChild<QAbstractButton*>(u"reviewDetailsClose"_s)->toolTip(),
              u"Close the details"_s);
    // A film has one Fix match, with no choice between the show and the file.
    EXPECT_NE(page->detailsPanel()->findChild<QAbstractButton*>(u"reviewDetailsFixMatch"_s), nullptr);
    EXPECT_EQ(page->detailsPanel()->findChild<QAbstractButton*>(u"reviewDetailsFixFile"_s), nullptr);
}

TEST_F(ReviewListPageTest, OpeningMoreThanFiveFoldersAsksFirstAndReportsTheMissingOnes) {
    for (int index = 0; index < 6; ++index)
        addFilm(u"/%1/f%2/Film%2.mkv"_s.arg(index == 5 ? u"gone"_s : u"films"_s).arg(index), u"Film %1"_s.arg(index),
                u"Unmatched"_s);
    open();
    ASSERT_TRUE(waitForItems(6));
    QTest::keyClick(page->list(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(button(u"reviewBulkOpenFolders"_s)->text(), u"Open 6 folders"_s);
    // A plain click, as the hook answers no and there is no finished action to wait for. The
    // question is asked inside the click.
    button(u"reviewBulkOpenFolders"_s)->click();
    ASSERT_EQ(askedQuestions.size(), 1u);
    EXPECT_EQ(askedQuestions.front().title, u"Open 6 folders?"_s);
    EXPECT_TRUE(revealed.isEmpty());

    confirmOpening = true;
    ASSERT_TRUE(pressAndWait(button(u"reviewBulkOpenFolders"_s)));
    // A folder that fails does not stop the others: all six are tried, and the notice counts the
    // five that opened.
    EXPECT_EQ(revealed.size(), 6);
    EXPECT_TRUE(waitForNotice(u"Opened 5 of 6 folders."_s));
}

TEST_F(ReviewListPageTest, SendingToTheYardRecordsTheItemsAsAccepted) {
    addLibrary();
    open();
    ASSERT_TRUE(waitForItems(3));
    press(u"item:movies:"_s + heat, true);
    ASSERT_TRUE(pressAndWait(button(u"reviewBulkSend"_s)));
    EXPECT_EQ(sentToYard, QStringList{heat});
    // Sending counts as a decision, so the film leaves the queue just as it would after Looks
    // right.
    EXPECT_EQ(decisions.map.value(heat), ReviewOutcome::accepted);
    EXPECT_TRUE(waitForItems(2));
}

// A timer the test fires by hand, remembering the delay it was given.
class HandTimer final : public StreamTimer {
public:
    explicit HandTimer(std::shared_ptr<std::optional<std::chrono::milliseconds>> delay) : delay_(std::move(delay)) {}
    // A new start replaces both the delay and the callback of the one before. No time passes here,
    // so nothing runs by itself.
    void start(std::chrono::milliseconds delay, std::function<void()> fire) override {
        *delay_ = delay;
        fire_ = std::move(fire);
    }
    void cancel() override { delay_->reset(); }
    bool isPending() const override { return delay_->has_value(); }

private:
    // Shared with the test, because the timer itself is handed over to the count. An empty value
    // means that no start is pending.
    std::shared_ptr<std::optional<std::chrono::milliseconds>> delay_;
    std::function<void()> fire_;
};

TEST_F(ReviewListPageTest, TheCountFollowsTheTablesSlowlyAndTheDecisionsAtOnce) {
    addLibrary();
    auto delay = std::make_shared<std::optional<std::chrono::milliseconds>>();
    LibraryStreamContext context;
    context.database = database;
    context.gate = &gate;
    context.makeTimer = [delay] { return std::make_unique<HandTimer>(delay); };
    NeedsReviewCount count(context, [this] { return decisions.paths(); });
    // The first count runs in the background, so the value is 0 until it arrives.
    EXPECT_EQ(count.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return count.count() == 3; }, 10000));

    // A change waits for the idle interval after the last count started.
    addEpisode(u"/tv/Other/clip.mkv"_s, std::nullopt, std::nullopt, std::nullopt, u"Matched"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delay->has_value(); }, 5000));
    // The delay is what is left of the idle interval since the last count started, so it is at
    // most the full interval and a little less by the time spent so far.
    EXPECT_GT(**delay, std::chrono::milliseconds(4000));
    EXPECT_LE(**delay, NeedsReviewCount::kIdleInterval);
    // The clip is in the table, but the pending timer has not fired, so the old number stands.
    EXPECT_EQ(count.count(), 3);

    {
        // The lock ends with this block. The recount calls paths(), which takes the same mutex, so
        // holding it any longer would keep the count waiting.
        std::lock_guard lock(decisions.mutex);
        decisions.map.insert(heat, ReviewOutcome::accepted);
        decisions.map.insert(e1, ReviewOutcome::ignored);
    }
    QSignalSpy changed(&count, &NeedsReviewCount::countChanged);
    // The timer is still not fired, so the new number can only come from this call, which counts
    // without waiting for the interval.
    count.decisionsChanged();
    ASSERT_TRUE(changed.wait(10000));
    // The clip without a name or numbers counts now, the two decided do not.
    EXPECT_EQ(count.count(), 2);
}

}  // namespace
}  // namespace vlx::test
