// The "Folder names" tab over a real library: proposals from the stored check,
// the check itself, and renames of real folders with their Undo.
#include "app/yard/ui/folder_names/folder_names_view.h"

#include "app/catalog/scan/path_access_guard.h"
#include "app/db/tables/library_episodes.h"
#include "app/yard/folder_names/folder_suggestion_store.h"
#include "tests/catalog/qt_printing.h"
#include "tests/trash_ui/cleanup_ui_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <stdexcept>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Each test first calls makeNotifier, which sets the stored proposals, and then openView, which
// builds the view on that notifier. The view's outside effects, opening a folder and asking for
// confirmation, go to recorders in this class, while renames and checks work on real folders and a
// real database.
class FolderNamesViewTest : public CleanupUiTest {
protected:
    void SetUp() override {
        CleanupUiTest::SetUp();
        root = addRoot(u"library"_s);
        lost = root + u"/Lost"_s;
        fargo = root + u"/Fargo"_s;
        // As start-up does once the roots are read: the folder rename asks the guard.
        pathAccessGuardInstance().setAllowedFolders({root});
        // Lost holds one episode that is also in the library, so a rename has both a file to move
        // and a row to update. Fargo stays empty and serves as the second proposal.
        QDir().mkpath(lost + u"/Season 1"_s);
        QDir().mkpath(fargo);
        writeFile(root, u"Lost/Season 1/e1.mkv"_s, "video");
        LibraryEpisode episode;
        episode.filePath = lost + u"/Season 1/e1.mkv"_s;
        episode.displayPath = episode.filePath;
        episode.fileName = u"e1.mkv"_s;
        episode.extension = u".mkv"_s;
        ASSERT_TRUE(saveLibraryEpisode(*database(), episode));
    }
    // The view refers to the notifier, so the window has to go first. The notifier in turn uses
    // the database, so it has to go before the base class cleans up.
    void TearDown() override {
        window.reset();
        notifier.reset();
        CleanupUiTest::TearDown();
    }

    // The notifier and the tests' own reads share this path, which lets a test check what really
    // reached the disk.
    QString storePath() { return dir.filePath(u"appdata/folder_suggestions.json"_s); }

    // A notifier that starts from `stored` (when given) as the last check's
    // result, written two hours ago.
    void makeNotifier(std::optional<std::vector<FolderSuggestion>> stored,
                      FolderSuggestionNotifier::RuleRun rules = runFolderNameRules) {
        database();
        if (stored) {
            // 7200 seconds is two hours, which the header later shows as "Checked 2h ago.". The
            // file has to be written before the notifier is built, since the notifier loads it as
            // its starting state.
            ASSERT_TRUE(FolderSuggestionStore(storePath()).write(QDateTime::currentDateTime().addSecs(-7200), *stored));
        }
        notifier = std::make_unique<FolderSuggestionNotifier>(database(), FolderSuggestionStore(storePath()), nullptr,
                                                              std::move(rules));
        // The stored list is loaded in the background, so the view must not be opened before it
        // has arrived. Without a stored list there is nothing to wait for.
        if (stored) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return notifier->state().suggestions.has_value(); }, 5000));
        }
    }

    // Needs the notifier to exist already. Both callbacks read revealWorks and answer at the
    // moment they are called, so a test can change them while the view is open.
    FolderNamesView* openView() {
        auto* view = new FolderNamesView({*notifier, database(),
                                          [this](const QString& path) {
                                              revealed << path;
                                              return revealWorks;
                                          },
                                          [this](QWidget*, const QString& text) {
                                              asked << text;
                                              return answer;
                                          }});
        show(view);
        return view;
    }

    // Gives an empty text when there is no such label, so a wait can call it repeatedly while the
    // view rebuilds its rows.
    QString text(const QString& key) {
        auto* label = find<QLabel>(key);
        return label ? label->text() : QString();
    }
    // Every text shown inside the notice with this title.
    QStringList noticeTexts(const QString& title) {
        for (NoticeBar* bar : NoticeHost::of(window.get())->bars()) {
            if (bar->title() != title) continue;
            QStringList texts;
            for (QLabel* label : bar->findChildren<QLabel*>()) texts << label->text();
            return texts;
        }
        // An empty list means that no notice has this title, which the hidden-view test relies on.
        return {};
    }
    // Tells only whether the widget exists. A row inside a closed group exists without being
    // visible, so such cases check isVisible instead.
    bool hasWidget(const QString& key) const { return window->findChild<QWidget*>(key) != nullptr; }

    // The path is part of the widget names, for example "folder-rename-" followed by the folder,
    // and so links a proposal to its row.
    FolderSuggestion lostYear() const {
        return {u"Lost"_s,
                u"Lost (2004)"_s,
                u"Two shows are called Lost"_s,
                FolderSuggestionPriority::High,
                u"disambiguation"_s,
                lost};
    }
    // The "tmdb_hint" kind puts this proposal into the collapsible group instead of the plain
    // list.
    FolderSuggestion fargoHint() const {
        return {u"Fargo"_s, u"Fargo {tmdb-60622}"_s, u"Plex hint"_s, FolderSuggestionPriority::Low, u"tmdb_hint"_s,
                fargo};
    }

    QString root;
    QString lost;
    QString fargo;
    std::unique_ptr<FolderSuggestionNotifier> notifier;
    // Folders the view asked to open, in order. The callback answers with revealWorks, so a
    // failure can be played without a file manager.
    QStringList revealed;
    bool revealWorks = true;
    // Confirmation texts in the order they were asked; answer decides what the view is told in
    // reply.
    QStringList asked;
    bool answer = true;
};

TEST_F(FolderNamesViewTest, NeverCheckedInvitesACheckThatShowsItsResult) {
    makeNotifier(std::nullopt);
    openView();
    EXPECT_EQ(text(u"folder-names-summary"_s), u"Folder names that could confuse a media server."_s);
    EXPECT_TRUE(text(u"folder-names-message"_s).startsWith(u"VLX checks folder names after each library scan"_s));
    EXPECT_FALSE(find<QLineEdit>(u"folder-names-search"_s)->isVisible());
    auto* check = find<QPushButton>(u"folder-names-check"_s);
    EXPECT_EQ(check->text(), u"Check now"_s);

    // Runs the real rules over the library. Neither Lost nor Fargo gives a proposal, so the count
    // is 0 and the message changes from an invitation to an all-clear.
    check->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return text(u"folder-names-summary"_s) == u"0 folders could be named more clearly. Checked just now."_s;
        },
        5000));
    EXPECT_EQ(text(u"folder-names-message"_s), u"Nothing to change. Your folder names read clearly."_s);
    EXPECT_EQ(find<QPushButton>(u"folder-names-check"_s)->text(), u"Check again"_s);
    // The result is also kept on disk, where there was no list before the check.
    EXPECT_TRUE(FolderSuggestionStore(storePath()).read().has_value());
}

TEST_F(FolderNamesViewTest, AFailedCheckIsReportedAndTheListStays) {
    // Replaces the rules with a run that throws, which stands for a share that vanished during the
    // check. The exception must turn into a notice, with its text included, rather than escape.
    makeNotifier(std::vector<FolderSuggestion>{lostYear()},
                 [](FolderRuleInput) -> std::vector<FolderSuggestion> { throw std::runtime_error("share is gone"); });
    openView();
    find<QPushButton>(u"folder-names-check"_s)->click();
    ASSERT_TRUE(waitForNotice(u"Could not check the folder names"_s));
    const QStringList texts = noticeTexts(u"Could not check the folder names"_s);
    EXPECT_TRUE(texts.contains(u"Check the library folders are still reachable, then run it again."_s))
        << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.join(u'|').contains(u"share is gone"_s)) << texts.join(u'|').toStdString();
    // The button comes back once the failed run has ended, so the check can be repeated.
    ASSERT_TRUE(QTest::qWaitFor([&] { return find<QPushButton>(u"folder-names-check"_s)->isEnabled(); }, 5000));
    EXPECT_TRUE(hasWidget(u"folder-rename-"_s + lost));
    // Still "2h ago": a failed check neither replaces the old list nor counts as a new check.
    EXPECT_TRUE(text(u"folder-names-summary"_s).startsWith(u"1 folder could be named more clearly. Checked 2h ago."_s));
}

TEST_F(FolderNamesViewTest, RowsOfferRenameOnlyWhereItCanBeDoneHere) {
    // The suggested name belongs to a folder that already exists, so this means merging two
    // folders, which a rename cannot do. The row explains that and offers only the path to copy.
    const FolderSuggestion sameShow{
        u"lost"_s,      u"Lost"_s,        u"Same show twice"_s, FolderSuggestionPriority::Medium,
        u"same_show"_s, root + u"/lost"_s};
    // "(YEAR)" still has to be filled in by a person, so the suggestion cannot be used as a folder
    // name as it stands.
    const FolderSuggestion yearUnknown{u"Heroes"_s,    u"Heroes (YEAR)"_s,
                                       u"Two shows"_s, FolderSuggestionPriority::High,
                                       u"conflict"_s,  root + u"/Heroes"_s};
    // Has a name but no folder path, so there is nothing to rename, copy or open. Its widget names
    // end right after the prefix, which is why the checks below look for "folder-no-rename-" with
    // nothing behind it.
    const FolderSuggestion nameOnly{
        u"Dark"_s, u"Dark (2017)"_s, u"Two shows"_s, FolderSuggestionPriority::High, u"disambiguation"_s, QString()};
    makeNotifier(std::vector<FolderSuggestion>{sameShow, yearUnknown, nameOnly, lostYear(), fargoHint()});
    openView();

    const QString sameShowRow = u"folder-row-"_s + sameShow.folderPath;
    EXPECT_EQ(find<QWidget>(sameShowRow)->findChild<QWidget*>(u"folder-suggested-name"_s), nullptr);
    const auto* sameShowNote = find<QWidget>(u"folder-no-rename-"_s + sameShow.folderPath);
    EXPECT_TRUE(sameShowNote->findChild<QLabel*>(u"folder-no-rename-text"_s)->text().contains(u"into \"Lost\""_s));
    EXPECT_FALSE(hasWidget(u"folder-rename-"_s + sameShow.folderPath));
    EXPECT_TRUE(hasWidget(u"folder-copy-path-"_s + sameShow.folderPath));

    EXPECT_TRUE(hasWidget(u"folder-no-rename-"_s + yearUnknown.folderPath));
    EXPECT_FALSE(hasWidget(u"folder-rename-"_s + yearUnknown.folderPath));
    EXPECT_TRUE(hasWidget(u"folder-open-"_s + yearUnknown.folderPath));

    EXPECT_TRUE(hasWidget(u"folder-no-rename-"_s));
    EXPECT_FALSE(hasWidget(u"folder-copy-path-"_s));
    EXPECT_FALSE(hasWidget(u"folder-open-"_s));

    auto* rename = find<QPushButton>(u"folder-rename-"_s + lost);
    EXPECT_EQ(rename->text(), u"Rename"_s);
    EXPECT_EQ(rename->toolTip(), u"Rename this folder to the suggestion"_s);
    EXPECT_FALSE(hasWidget(u"folder-no-rename-"_s + lost));

    auto* hints = find<QToolButton>(u"folder-tmdb-hint-group"_s);
    EXPECT_EQ(hints->text(), u"Add the TMDB id Plex now matches on (1)"_s);
    // The button already exists, but the group starts closed, so it must not be visible until the
    // header is clicked.
    EXPECT_FALSE(find<QPushButton>(u"folder-rename-"_s + fargo)->isVisible());
    hints->click();
    // The group's rows are laid out after the click returns.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Looked up afresh on each try and checked for null, because the row may be rebuilt
            // while the event loop runs.
            auto* button = window->findChild<QPushButton*>(u"folder-rename-"_s + fargo);
            return button != nullptr && button->isVisible();
        },
        5000));
}

TEST_F(FolderNamesViewTest, SearchNarrowsTheListWhileTheHeaderCountsEveryProposal) {
    makeNotifier(std::vector<FolderSuggestion>{lostYear(), fargoHint()});
    openView();
    const QString summary = u"2 folders could be named more clearly. Checked 2h ago."_s;
    auto* search = find<QLineEdit>(u"folder-names-search"_s);
    EXPECT_EQ(search->placeholderText(), u"Search folders..."_s);

    // Blanks around the search and its letter case are ignored. "tmdb" occurs in the Fargo
    // proposal but not in the one for Lost, so only the hint group stays.
    search->setText(u" TMDB "_s);
    EXPECT_FALSE(hasWidget(u"folder-row-"_s + lost));
    EXPECT_TRUE(hasWidget(u"folder-tmdb-hint-group"_s));

    search->setText(u"nothing like it"_s);
    EXPECT_EQ(text(u"folder-names-message"_s), u"No folder matches that search."_s);
    // The header keeps counting both proposals even when the search leaves no row, so the filter
    // cannot be mistaken for a finished list.
    EXPECT_EQ(text(u"folder-names-summary"_s), summary);
    EXPECT_FALSE(hasWidget(u"folder-tmdb-hint-group"_s));

    search->clear();
    EXPECT_TRUE(hasWidget(u"folder-row-"_s + lost));
    EXPECT_TRUE(hasWidget(u"folder-tmdb-hint-group"_s));
}

TEST_F(FolderNamesViewTest, RenameMovesTheFolderDropsItsRowAndUndoPutsItBack) {
    makeNotifier(std::vector<FolderSuggestion>{lostYear(), fargoHint()});
    openView();
    find<QPushButton>(u"folder-rename-"_s + lost)->click();
    // The question is asked during the click itself, so it can be checked without waiting.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().startsWith(u"\"Lost\" becomes \"Lost (2004)\".\n\n"_s));
    // Fetched again rather than reused, as the row may have been rebuilt for its running state.
    // The disabled button also prevents a second rename of the same folder.
    auto* running = find<QPushButton>(u"folder-rename-"_s + lost);
    EXPECT_EQ(running->text(), u"Renaming..."_s);
    EXPECT_FALSE(running->isEnabled());

    ASSERT_TRUE(waitForNotice(u"Renamed"_s));
    // The one item is the episode saved in SetUp, whose path lies below the renamed folder.
    EXPECT_TRUE(noticeTexts(u"Renamed"_s).contains(u"\"Lost (2004)\" — 1 library item updated."_s));
    EXPECT_TRUE(QFileInfo(root + u"/Lost (2004)/Season 1/e1.mkv"_s).isFile());
    EXPECT_FALSE(QFileInfo::exists(lost));
    // Only the renamed folder's row goes. The Fargo proposal has to stay, both in the view and in
    // the stored list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hasWidget(u"folder-row-"_s + lost); }, 5000));
    EXPECT_TRUE(hasWidget(u"folder-row-"_s + fargo));
    // The list on disk follows from a worker thread.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto stored = FolderSuggestionStore(storePath()).read();
            return stored && stored->suggestions == std::vector<FolderSuggestion>{fargoHint()};
        },
        5000));

    find<QPushButton>(u"folder-rename-undo"_s)->click();
    // The undo moves the real folder back, so the episode has to be at its first path again and
    // the new name gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(lost + u"/Season 1/e1.mkv"_s).isFile(); }, 5000));
    EXPECT_FALSE(QFileInfo::exists(root + u"/Lost (2004)"_s));
    // The undo checks again, so a proposal that still applies comes back.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return text(u"folder-names-summary"_s).endsWith(u"Checked just now."_s); }, 5000));
}

TEST_F(FolderNamesViewTest, ARefusedOrCancelledRenameChangesNothing) {
    // An existing folder with the suggested name makes the service refuse the rename after the
    // user has agreed to it.
    QDir().mkpath(root + u"/Lost (2004)"_s);
    makeNotifier(std::vector<FolderSuggestion>{lostYear()});
    openView();

    // Declining must leave the row idle at once: the button still reads "Rename", not
    // "Renaming...".
    answer = false;
    find<QPushButton>(u"folder-rename-"_s + lost)->click();
    EXPECT_EQ(find<QPushButton>(u"folder-rename-"_s + lost)->text(), u"Rename"_s);

    answer = true;
    find<QPushButton>(u"folder-rename-"_s + lost)->click();
    ASSERT_TRUE(waitForNotice(u"Could not rename it"_s));
    const QStringList texts = noticeTexts(u"Could not rename it"_s);
    ASSERT_FALSE(texts.isEmpty());
    // The general sentence is only a fallback; here the service gives a reason of its own.
    EXPECT_FALSE(texts.contains(u"It did not work, and nothing changed."_s)) << "the service's own reason is shown";
    EXPECT_TRUE(QFileInfo(lost + u"/Season 1/e1.mkv"_s).isFile());
    auto* rename = find<QPushButton>(u"folder-rename-"_s + lost);
    EXPECT_EQ(rename->text(), u"Rename"_s);
    EXPECT_TRUE(rename->isEnabled());
    // A refusal must also leave the stored list alone, or the proposal would be lost although the
    // folder still has its old name.
    EXPECT_EQ(FolderSuggestionStore(storePath()).read()->suggestions, std::vector<FolderSuggestion>{lostYear()});
}

TEST_F(FolderNamesViewTest, AHiddenViewLeavesTheProposalStoredAfterItsRename) {
    makeNotifier(std::vector<FolderSuggestion>{lostYear()});
    FolderNamesView* view = openView();
    find<QPushButton>(u"folder-rename-"_s + lost)->click();
    // Hidden before the event loop runs again, so the result of the rename reaches a view that is
    // no longer shown. The rename itself still goes through.
    view->hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(root + u"/Lost (2004)"_s); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Either outcome is fine here: the row may be gone or back to idle, as long as it does
            // not stay in its renaming state.
            auto* rename = window->findChild<QPushButton*>(u"folder-rename-"_s + lost);
            return rename == nullptr || rename->isEnabled();
        },
        5000))
        << "the row leaves its renaming state when the result comes back";
    // A hidden view shows no success notice and leaves the proposal in the stored list, even
    // though the folder has been moved.
    EXPECT_TRUE(noticeTexts(u"Renamed"_s).isEmpty());
    EXPECT_EQ(FolderSuggestionStore(storePath()).read()->suggestions, std::vector<FolderSuggestion>{lostYear()});
}

TEST_F(FolderNamesViewTest, CopyPathAndOpenFolderActOnTheRowsFolder) {
    makeNotifier(std::vector<FolderSuggestion>{lostYear()});
    openView();
    find<QToolButton>(u"folder-copy-path-"_s + lost)->click();
    EXPECT_EQ(QApplication::clipboard()->text(), lost);
    ASSERT_TRUE(waitForNotice(u"Copied path"_s));

    // The recorder receives exactly the row's folder and reports success, so no failure notice may
    // appear.
    find<QToolButton>(u"folder-open-"_s + lost)->click();
    EXPECT_EQ(revealed, QStringList{lost});
    EXPECT_FALSE(noticeTitles().contains(u"Could not open the folder"_s));

    // The open view picks this up on the next click, because the callback reads the field each
    // time. The failure notice has to name the folder.
    revealWorks = false;
    find<QToolButton>(u"folder-open-"_s + lost)->click();
    ASSERT_TRUE(waitForNotice(u"Could not open the folder"_s));
    EXPECT_TRUE(noticeTexts(u"Could not open the folder"_s).contains(lost));
}

}  // namespace
}  // namespace vlx::test
