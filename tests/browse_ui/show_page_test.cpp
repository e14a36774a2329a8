// The show page drawn offscreen from content made by hand over a real
// library: the actions this build lacks say why, going back asks whether to
// keep a selection, and removing every episode of the show closes the page.
#include "app/browse/ui/tvshows/show_page.h"
#include "app/browse/ui/tvshows/move_to_show_dialog.h"
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/catalog/ui/library_entry_removal.h"
#include "app/catalog/ui/root_question_dialog.h"
#include "app/db/queries/library_finders.h"
#include "app/ui_kit/offered_action.h"
#include "tests/catalog_ui/app_lock_answer.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QCheckBox>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Drives ShowPage without a page state: each test hands it content and services directly and
// watches its signals and callbacks. The page does not update its own content, so a test changes
// the selection by calling showContent again.
class ShowPageTest : public ScreenPiecesTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the settings, clock and database used below
        // come from it.
        ScreenPiecesTest::SetUp();
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
        for (int number : {1, 2}) {
            LibraryEpisode row;
            row.filePath = u"/tv/Lost/Season 1/Lost.S01E0%1.mkv"_s.arg(number);
            row.fileName = u"Lost.S01E0%1.mkv"_s.arg(number);
            row.extension = u".mkv"_s;
            row.showName = u"Lost"_s;
            row.season = 1;
            row.episode = number;
            EXPECT_TRUE(saveLibraryEpisode(*database(), row).has_value());
            // The row is kept after its save, so that it carries the id the library gave it. Tests
            // compare these ids with what the page passes on.
            stored.push_back(row);
        }
    }

    // Builds the page with chosen services left out, since a missing service is what makes an
    // action unavailable. The result is also kept in the page member, which button() searches, so
    // a second call moves later lookups to the new page.
    ShowPage* showPage(bool withRemoval = true, std::function<void(QWidget*, QStringList)> sendToSwitchingYard = {},
                       bool withLockQuestion = true) {
        ShowPageServices services;
        services.sendToSwitchingYard = std::move(sendToSwitchingYard);
        services.database = database();
        services.runInBackground = background.runner();
        services.clock = &clock;
        if (withRemoval) services.removal = std::make_shared<LibraryRemoval>(database(), *exclusions, clock);
        if (withLockQuestion) services.fileDeletes = appLockAnswering();
        page = new ShowPage(services);
        page->showContent(content());
        show(page);
        return page;
    }

    // Plays the part of the page state: both stored episodes belong to the show and both are
    // visible. The selection is given as file paths, which do not have to be repeated anywhere
    // else in the content.
    ShowPageContent content(QSet<QString> selected = {}) const {
        ShowPageContent content;
        content.showKey = u"Lost"_s;
        content.displayName = u"Lost"_s;
        content.showEpisodes = stored;
        content.visibleEpisodes = stored;
        // One row is made per episode and no season header is added, so row numbers match
        // positions in stored.
        for (const LibraryEpisode& episode : stored) content.rows.push_back({episode, 1, {}, {}, false});
        content.selectedPaths = std::move(selected);
        content.filters = {{u"status"_s, u"All"_s, {u"All"_s, u"Needs a match decision (0)"_s}, u"All"_s}};
        content.countsLine = u"Showing 2 of 2 episodes"_s;
        content.keepSelectionText = u"2 episodes are still selected in this show."_s;
        // The page gets the texts of a row through this function. File name and path are enough
        // here, and badges and tooltips stay at their defaults.
        content.faceReader = [](const LibraryEpisode& episode) {
            EpisodeRowFace face;
            face.title = episode.fileName;
            face.path = episode.filePath;
            return face;
        };
        return content;
    }

    QAbstractButton* button(const QString& text) const { return buttonNamed(page, text); }

    std::unique_ptr<ScanExclusions> exclusions;
    std::vector<LibraryEpisode> stored;
    ShowPage* page = nullptr;
};

// An action without its service stays on the page, disabled, and its tooltip ends in the reason.
// The part before the reason is the action's description, or just its label, as with "Apply
// metadata".
TEST_F(ShowPageTest, ActionsOfPartsNotInThisBuildAreDisabledWithTheirReason) {
    showPage(false);
    const std::pair<QString, QString> cases[] = {
        {u"Fix match…"_s,
         u"Match this show to a different series, or say it is not a show. — Not part of this build yet"_s},
        {u"Send all to Switching Yard"_s,
         u"Send every episode in this show to the rename queue. — Not part of this build yet"_s},
        {u"Apply metadata"_s, u"Apply metadata — Not part of this build yet"_s},
    };
    for (const auto& [text, tooltip] : cases) {
        QAbstractButton* control = button(text);
        ASSERT_NE(control, nullptr) << text.toStdString();
        EXPECT_FALSE(control->isEnabled()) << text.toStdString();
        EXPECT_EQ(control->toolTip(), tooltip);
    }
    EXPECT_FALSE(page->findChild<QPushButton*>(u"show-name-button"_s)->isVisible()) << "only with a matched series";
    // The lock question is still supplied by showPage(false), so the missing removal alone is
    // enough to disable the button.
    EXPECT_FALSE(button(u"Remove or delete"_s)->isEnabled()) << "without the library removal";
    EXPECT_FALSE(page->findChild<QPushButton*>(u"tv-remove-or-delete-selected"_s)->isVisible())
        << "the selection actions wait for a selection";
    EXPECT_FALSE(button(u"Collapse all"_s)->isVisible()) << "one season folds nothing";
    EXPECT_EQ(page->findChild<QListView*>(u"tv-episodes"_s)->model()->rowCount(), 2);
}

// The counterpart to leaving out the removal: here it is present and only the lock question is
// absent. Removing needs both services, and either one missing disables the button.
TEST_F(ShowPageTest, WithoutTheLockQuestionRemovingIsShownUnavailable) {
    showPage(true, {}, false);
    QAbstractButton* remove = button(u"Remove or delete"_s);
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(OfferedAction::shownUnavailable(*remove));
    EXPECT_TRUE(remove->toolTip().endsWith(notInThisBuildReason()));
}

TEST_F(ShowPageTest, RenameGoesToTheYardAloneAndFixMatchOpensForTheEpisodeOrTheShow) {
    ShowPageServices services;
    services.database = database();
    services.runInBackground = background.runner();
    services.clock = &clock;
    std::vector<QStringList> sent;
    services.sendToSwitchingYard = [&](QWidget*, QStringList paths) { sent.push_back(paths); };
    std::vector<FixMatchRequest> asked;
    services.fixInTurn = [&](QWidget*, std::vector<FixMatchRequest> requests, RefreshFixRequest,
                             std::function<void(std::vector<FixMatchRequest>)> done) {
        asked.insert(asked.end(), requests.begin(), requests.end());
        done({});
    };
    page = new ShowPage(services);
    page->showContent(content());
    show(page);

    // The second episode is used so that a callback bound to the first row, or to the whole show,
    // would be noticed.
    const FileActionCallbacks callbacks = page->callbacksFor(stored[1], stored[1].fileName);
    ASSERT_TRUE(callbacks.onRename);
    ASSERT_TRUE(callbacks.onFixMatch);
    callbacks.onRename();
    ASSERT_EQ(sent.size(), 1u);
    // Rename uses the same service as "Send all to Switching Yard", but with a list of exactly one
    // path.
    EXPECT_EQ(sent[0], QStringList{stored[1].filePath});
    callbacks.onFixMatch();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, FixMatchKind::episode);
    ASSERT_TRUE(asked[0].episode.has_value());
    EXPECT_EQ(asked[0].episode->filePath, stored[1].filePath);
    EXPECT_EQ(asked[0].showName, u"Lost"_s);

    // The page's own "Fix match…" is for the whole show.
    auto* fixShow = page->findChild<QPushButton*>(u"show-fix-match"_s);
    ASSERT_NE(fixShow, nullptr);
    ASSERT_TRUE(fixShow->isEnabled());
    fixShow->click();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].kind, FixMatchKind::show);
    // The show request carries both episodes, where the earlier one carried a single episode. The
    // kind tells the receiver which of the two to read.
    EXPECT_EQ(asked[1].showEpisodes.size(), 2u);

    // Without the services the two stay empty, and are offered disabled.
    delete page;
    // The page pointer is replaced by a page that has neither service, so callbacksFor has nothing
    // to bind the two callbacks to.
    showPage(false);
    const FileActionCallbacks bare = page->callbacksFor(stored[1], stored[1].fileName);
    EXPECT_FALSE(bare.onRename);
    EXPECT_FALSE(bare.onFixMatch);
}

TEST_F(ShowPageTest, NameOpensTheChooserForTheWholeShow) {
    ShowPageServices services;
    services.database = database();
    services.runInBackground = background.runner();
    services.clock = &clock;
    std::vector<qint64> named;
    QString shownAs;
    services.chooseShowName = [&](QWidget*, const std::vector<LibraryEpisode>& episodes, const QString& name) {
        for (const LibraryEpisode& episode : episodes) named.push_back(episode.id);
        shownAs = name;
    };
    page = new ShowPage(services);
    ShowPageContent matched = content();
    // The name button appears only when the series is matched; content() leaves this unset, and
    // another test relies on the button being hidden.
    matched.hasMatchedSeries = true;
    // Narrows the visible list to one episode, as a filter would, while showEpisodes keeps both.
    // The chooser must be given the full two, since a name applies to the whole show.
    matched.visibleEpisodes = {stored.front()};
    page->showContent(matched);
    show(page);

    auto* name = page->findChild<QPushButton*>(u"show-name-button"_s);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isEnabled());
    name->click();
    EXPECT_EQ(named, (std::vector<qint64>{stored[0].id, stored[1].id})) << "every episode, not only the visible ones";
    EXPECT_EQ(shownAs, u"Lost"_s);
}

TEST_F(ShowPageTest, MoveToAnotherShowOffersTheOtherShowsAndHandsTheChoiceToTheMove) {
    showPage(false);
    // An empty function is the signal that no move is possible. Callers have to test it before
    // calling.
    EXPECT_FALSE(page->moveToAnotherShow(stored.front())) << "without the move the entry is offered disabled";

    LibraryEpisode other;
    other.filePath = u"/tv/Fargo/Season 1/Fargo.S01E01.mkv"_s;
    other.fileName = u"Fargo.S01E01.mkv"_s;
    other.extension = u".mkv"_s;
    other.showName = u"Fargo"_s;
    // The target show must be in the library, because the page's content mentions only Lost and
    // the dialog has to find the other shows elsewhere.
    ASSERT_TRUE(saveLibraryEpisode(*database(), other).has_value());
    std::vector<EpisodeMoveToShow> moves;
    ShowPageServices services;
    services.database = database();
    services.runInBackground = background.runner();
    services.clock = &clock;
    services.moveEpisodeToShow = [&](const EpisodeMoveToShow& move) {
        moves.push_back(move);
        return EpisodeMoveAnswer{true, {}, true};
    };
    page = new ShowPage(services);
    page->showContent(content());
    show(page);
    const std::function<void()> move = page->moveToAnotherShow(stored[1]);
    ASSERT_TRUE(move);
    move();
    MoveToShowDialog* dialog = nullptr;
    // The dialog is not expected right after the call. The condition stores the pointer it finds,
    // which is why dialog can be used once the wait succeeds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = page->findChild<MoveToShowDialog*>()) != nullptr; }, 10000));
    auto* list = dialog->findChild<QListWidget*>(u"move-to-show-list"_s);
    // The library holds Lost and Fargo, and one entry is offered: the show the episode already
    // belongs to is left out.
    ASSERT_EQ(list->count(), 1);
    Q_EMIT list->itemActivated(list->item(0));
    ASSERT_NE(waitForNotice(u"Moved to \"Fargo\" (undo in Track Record)"_s), nullptr);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].episodeId, stored[1].id);
    // The target show is identified by the path of an episode in it, while the episode to move is
    // identified by its id.
    EXPECT_EQ(moves[0].showFilePath, other.filePath);
}

TEST_F(ShowPageTest, SendAllHandsEveryEpisodeOfTheShowToTheSwitchingYard) {
    QStringList sent;
    QWidget* from = nullptr;
    showPage(false, [&](QWidget* view, QStringList paths) {
        from = view;
        sent = paths;
    });
    QAbstractButton* sendAll = button(u"Send all to Switching Yard"_s);
    ASSERT_NE(sendAll, nullptr);
    ASSERT_TRUE(sendAll->isEnabled());
    // With the service present the tooltip is the bare description, without the reason that
    // follows it when the service is missing.
    EXPECT_EQ(sendAll->toolTip(), u"Send every episode in this show to the rename queue."_s);
    sendAll->click();
    // No episode is selected; the action takes the whole show, in the order of the content.
    EXPECT_EQ(sent, (QStringList{stored[0].filePath, stored[1].filePath}));
    // The page passes itself as the widget the request comes from.
    EXPECT_EQ(from, page);
}

TEST_F(ShowPageTest, ApplyMetadataWorksOnTheSelectedEpisodesElseOnTheWholeShow) {
    ShowPageServices services;
    services.database = database();
    services.runInBackground = background.runner();
    services.clock = &clock;
    std::function<ApplyMetadataRows()> rows;
    // The service receives a function for the rows, not the rows, and returns the control the page
    // is to show. Keeping the function lets the test ask for the rows at different moments.
    services.applyMetadata = [&rows](QWidget* parent, std::function<ApplyMetadataRows()> given) -> QWidget* {
        rows = std::move(given);
        return new QToolButton(parent);
    };
    page = new ShowPage(services);
    page->showContent(content());
    show(page);
    ASSERT_TRUE(rows);
    const auto paths = [&rows] {
        QStringList taken;
        for (const LibraryEpisode& episode : rows().episodes) taken << episode.filePath;
        return taken;
    };
    EXPECT_EQ(paths(), (QStringList{stored[0].filePath, stored[1].filePath}));
    // The same function, taken before this call, now answers with one path instead of two. The
    // choice is made when it is called, so the control needs no rebuilding when the selection
    // changes.
    page->showContent(content({stored[1].filePath}));
    EXPECT_EQ(paths(), QStringList{stored[1].filePath});
}

TEST_F(ShowPageTest, GoingBackWithASelectionAsksWhetherToKeepIt) {
    showPage();
    QSignalSpy leaves(page, &ShowPage::leaveRequested);
    page->goBack();
    ASSERT_EQ(leaves.size(), 1);
    // The argument of leaveRequested says whether the selection is to be cleared, and with nothing
    // selected the request comes without a question.
    EXPECT_FALSE(leaves[0][0].toBool()) << "nothing selected: leave at once";

    page->showContent(content({stored[0].filePath, stored[1].filePath}));
    QSignalSpy asked(page, &ShowPage::keepSelectionAsked);
    for (const bool keep : {true, false}) {
        // The page only asks to be left and does not close or change its selection itself, so the
        // same page can be asked twice in a row without new content.
        QTest::keyClick(page, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 5000));
        auto* question = asked.takeFirst()[0].value<RootQuestionDialog*>();
        EXPECT_EQ(question->windowTitle(), u"Keep the selection?"_s);
        EXPECT_EQ(question->primaryButton()->text(), u"Keep it"_s);
        EXPECT_EQ(question->cancelButton()->text(), u"Clear it"_s);
        QTest::mouseClick(keep ? question->primaryButton() : question->cancelButton(), Qt::LeftButton);
        // One request was counted before the loop, so keeping makes it two and clearing makes it
        // three. Waiting for the exact number also shows that each answer sends one request.
        ASSERT_TRUE(QTest::qWaitFor([&] { return leaves.size() == (keep ? 2 : 3); }, 5000));
        EXPECT_EQ(leaves.last()[0].toBool(), !keep) << "Clear it empties the selection";
    }
}

TEST_F(ShowPageTest, RemovingSelectedEpisodesTakesTheirRowsAndReportsHowManyOfTheShowWent) {
    showPage();
    page->showContent(content({stored[0].filePath, stored[1].filePath}));
    auto* removeSelected = page->findChild<QPushButton*>(u"tv-remove-or-delete-selected"_s);
    ASSERT_TRUE(removeSelected->isVisible());
    QSignalSpy questions(page->remover(), &LibraryEntryRemover::questionShown);
    QSignalSpy removed(page, &ShowPage::selectedEpisodesRemoved);
    QTest::mouseClick(removeSelected, Qt::LeftButton);
    // The question is already up when the click returns, so no wait is needed before reading it.
    ASSERT_EQ(questions.size(), 1);
    auto* question = questions[0][0].value<RemoveOrDeleteDialog*>();
    EXPECT_EQ(question->windowTitle(), u"Remove or delete 2 episodes?"_s);
    QTest::mouseClick(question->removeButton(), Qt::LeftButton);
    // The removal goes through background work. By the time the signal arrives the rows are gone
    // from the library, which is why the database can be read straight afterwards.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !removed.isEmpty(); }, 10000));
    EXPECT_EQ(removed[0][0].toInt(), 2);
    // Both numbers are 2 because the selection was the entire show. The page reports them and
    // leaves it to the listener to act on them.
    EXPECT_EQ(removed[0][1].toInt(), 2);
    auto rows = database()->run([](DbSession& session) { return allLibraryEpisodes(session); });
    ASSERT_TRUE(rows.has_value());
    EXPECT_TRUE(rows->empty());
}

}  // namespace
}  // namespace vlx::test
