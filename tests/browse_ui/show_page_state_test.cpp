// The show page and the episode details panel following a real page state
// over a real library, offscreen: season folding, the Select-all box, leaving
// with a selection, removal closing the page, and the details panel.
#include "tests/browse_ui/show_page_fixture.h"

#include "app/browse/ui/movies/playlist_picker.h"
#include "app/catalog/ui/library_entry_removal.h"
#include "app/catalog/ui/root_question_dialog.h"
#include "app/db/queries/feature_queries.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// The four stored episodes span seasons 1, 2 and 0. With every season folded the list holds just
// the three header rows, and each later step is checked by counting or reading the model's rows
// after it.
TEST_F(ShowPageStateTest, SeasonsStartFoldedAndAHeaderClickOpensItsSeason) {
    putEpisode(u"Lost"_s, 1, 1);
    putEpisode(u"Lost"_s, 1, 2);
    putEpisode(u"Lost"_s, 0, 1);
    putEpisode(u"Lost"_s, 2, 1);
    state.setSeasonsStartCollapsed(true);
    deliverEpisodes();
    openShow(u"Lost"_s);

    // Season 0 is shown as "Specials" and goes after the numbered seasons, although 0 is the
    // smallest number, so a plain numeric sort of the headers would fail here.
    EXPECT_EQ(rowTexts(), (QStringList{u"Season 1"_s, u"Season 2"_s, u"Specials"_s})) << "specials come last";
    EXPECT_TRUE(buttonNamed(parts.showPage, u"Collapse all"_s)->isVisible());
    EXPECT_FALSE(buttonNamed(parts.showPage, u"Collapse all"_s)->isEnabled()) << "every season is folded";
    // The page has a child named "season" as soon as the show has several seasons. The one-season
    // test expects the same lookup to find nothing.
    EXPECT_NE(parts.showPage->findChild<QWidget*>(u"season"_s), nullptr);

    // Without a point, clickRow aims at the middle of the row, here the Season 1 header. The
    // opened lines end in file names because putEpisode stored no titles.
    clickRow(0);
    EXPECT_EQ(rowTexts(), (QStringList{u"Season 1"_s, u"S01E01 — Lost.S01E01.mkv"_s, u"S01E02 — Lost.S01E02.mkv"_s,
                                       u"Season 2"_s, u"Specials"_s}));
    QTest::mouseClick(buttonNamed(parts.showPage, u"Expand all"_s), Qt::LeftButton);
    // Three headers plus four episodes make seven rows: 3 for Season 1, 2 for Season 2 and 2 for
    // Specials.
    EXPECT_EQ(rowTexts().size(), 7);
    EXPECT_FALSE(buttonNamed(parts.showPage, u"Expand all"_s)->isEnabled());
    clickRow(0);
    EXPECT_EQ(rowTexts().first(), u"Season 1"_s);
    // Season 1 had two episode rows under its header. Once it is folded, the Season 2 header moves
    // up from row 3 to row 1.
    EXPECT_EQ(rowTexts().at(1), u"Season 2"_s) << "a click folds an open season";
}

// Walks from the show page into the details and back by keys alone, so the current row must stay
// meaningful while rows are inserted below it.
TEST_F(ShowPageStateTest, TheKeyboardOpensASeasonAndAnEpisodeAndEscapeComesBackFromTheDetails) {
    putEpisode(u"Lost"_s, 1, 1);
    putEpisode(u"Lost"_s, 2, 1);
    state.setSeasonsStartCollapsed(true);
    deliverEpisodes();
    openShow(u"Lost"_s);
    parts.showPage->setFocus();
    QListView* list = parts.showPage->episodeList();
    // Focus is given to the page, yet the list has to end up with it. The wait allows for focus
    // that arrives later through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->hasFocus(); }, 5000)) << "the episodes take the keyboard";
    EXPECT_EQ(list->currentIndex().row(), 0);
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    // Both seasons are folded, so the model has only two header rows. The two selected paths are
    // the episodes under those headers, which shows that folding does not take an episode out of
    // Select all.
    EXPECT_EQ(state.selectedEpisodePaths().size(), 2) << "Ctrl+A still selects the episodes listed";
    // The second press finds everything selected and so clears the selection, leaving the rest of
    // the test with none. A leftover selection would make leaving the page ask its question.
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(state.selectedEpisodePaths().isEmpty());

    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(rowTexts(), (QStringList{u"Season 1"_s, u"S01E01 — Lost.S01E01.mkv"_s, u"Season 2"_s}));
    EXPECT_EQ(list->currentIndex().row(), 0) << "the keyboard stays on the opened season";
    // Opening Season 1 put its episode at row 1, directly below the current header, so one step
    // down reaches it and Return opens the details instead of folding a season.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(state.currentView(), TvPageView::details);
    // Escape is sent to the details panel itself. It goes back one level, to the show page, and
    // not straight to the list of shows.
    parts.details->setFocus();
    QTest::keyClick(parts.details, Qt::Key_Escape);
    EXPECT_EQ(state.currentView(), TvPageView::showPage);
}

TEST_F(ShowPageStateTest, AnEpisodeRowShowsItsTextsBadgesAndMatchStateFromTheEpisode) {
    LibraryEpisode episode = putEpisode(u"Lost"_s, 1, 1, u"Pilot"_s);
    // putEpisode has already stored the row as "Matched". The changed fields must be saved again
    // before deliverEpisodes, which reads the rows back from the database and takes nothing from
    // this local copy.
    episode.matchStatus = u"Unmatched"_s;
    episode.isHdr = true;
    episode.videoCodec = u"H265"_s;
    episode.qualityVerdict = u"unknown"_s;
    episode.linkCount = 3;
    episode.fileSize = 2048;
    save(episode);
    deliverEpisodes();
    // Duplicates reach the state apart from the episodes, keyed by file path with the number of
    // copies. The 2 given here is the "2 copies" in the tooltip below.
    state.setDuplicates({{episode.filePath, 2}});
    openShow(u"Lost"_s);
    // The show has one season and therefore no header row, which is why index 0 is the episode
    // itself.
    const auto face = parts.showPage->episodeModel()->index(0, 0).data(episode_roles::Face).value<EpisodeRowFace>();
    EXPECT_EQ(face.titleLine, u"S01E01 — Pilot"_s);
    QStringList badges;
    for (const EpisodeBadge& badge : face.badges) badges << badge.text;
    // The stored codec "H265" is displayed as "HEVC", and the HDR flag yields its own badge in
    // front of it.
    EXPECT_EQ(badges, (QStringList{u"HDR"_s, u"HEVC"_s}));
    EXPECT_EQ(face.quality, std::nullopt) << "an unknown verdict has no chip";
    // 2048 bytes read as "2 KB", and a link count of 3 adds "hardlinked ×3".
    EXPECT_EQ(face.pathFacts, u"2 KB · hardlinked ×3"_s);
    EXPECT_EQ(face.matchBadge, u"Needs match"_s);
    ASSERT_TRUE(face.fixMatchTooltip.has_value());
    EXPECT_TRUE(face.fixMatchTooltip->startsWith(u"Fix match — "_s));
    EXPECT_EQ(face.duplicateTooltip, u"Duplicate: 2 copies — open in Duplicates"_s);
    // The face holds only the plain tooltip. The delegate adds the reason the action is
    // unavailable when asked for the tooltip at a point, here the centre of the duplicates mark.
    EXPECT_EQ(parts.showPage->rowDelegate()->tooltipAt(
                  optionFor(0), parts.showPage->episodeList()->model()->index(0, 0), regionsOf(0).duplicates.center()),
              u"Duplicate: 2 copies — open in Duplicates — Not part of this build yet"_s);
}

// The setting asks for folded seasons, but with a single season it must have no effect: there is
// no header to click, so folded episodes could not be reached.
TEST_F(ShowPageStateTest, AShowWithOneSeasonHasNoHeadersOrSeasonControls) {
    putEpisode(u"Lost"_s, 1, 1);
    putEpisode(u"Lost"_s, 1, 2);
    state.setSeasonsStartCollapsed(true);
    deliverEpisodes();
    openShow(u"Lost"_s);
    EXPECT_EQ(rowTexts(), (QStringList{u"S01E01 — Lost.S01E01.mkv"_s, u"S01E02 — Lost.S01E02.mkv"_s}));
    EXPECT_FALSE(buttonNamed(parts.showPage, u"Collapse all"_s)->isVisible());
    EXPECT_EQ(parts.showPage->findChild<QWidget*>(u"season"_s), nullptr);
}

// The selection belongs to the page state and spans shows, while the box toggles only the episodes
// of the open show. The Heroes episode has to survive every step here.
TEST_F(ShowPageStateTest, SelectAllReadsMixedForAnotherShowsSelectionAndTogglesTheVisibleEpisodes) {
    const LibraryEpisode first = putEpisode(u"Lost"_s, 1, 1);
    const LibraryEpisode second = putEpisode(u"Lost"_s, 1, 2);
    const LibraryEpisode other = putEpisode(u"Heroes"_s, 1, 1);
    deliverEpisodes();
    openShow(u"Lost"_s);
    QCheckBox* box = parts.showPage->selectAllBox();
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    state.toggleEpisodeSelected(other.filePath);
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked) << "another show's episode is selected";

    // A click on the partly checked box selects. It adds the two Lost paths to the Heroes one,
    // giving three, and the box reads Checked because it depends on the episodes listed here.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(box->checkState(), Qt::Checked);
    EXPECT_EQ(state.selectedEpisodePaths(), (QSet<QString>{first.filePath, second.filePath, other.filePath}));
    EXPECT_TRUE(parts.showPage->episodeModel()->index(0, 0).data(episode_roles::Selected).toBool());

    parts.showPage->setFocus();
    QTest::keyClick(parts.showPage, Qt::Key_A, Qt::ControlModifier);
    // Both Lost episodes were selected, so the shortcut takes out just those two. The Heroes path
    // that remains brings the box back to the mixed state.
    EXPECT_EQ(state.selectedEpisodePaths(), QSet<QString>{other.filePath}) << "Ctrl+A presses Select all";
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);

    // The point decides what a click on a row does. Aimed at the check box region, it toggles the
    // second episode's selection.
    clickRow(1, regionsOf(1).checkBox.center());
    EXPECT_EQ(state.selectedEpisodePaths(), (QSet<QString>{other.filePath, second.filePath}));
}

TEST_F(ShowPageStateTest, LeavingWithASelectionKeepsItOrClearsItAsAnswered) {
    const LibraryEpisode first = putEpisode(u"Lost"_s, 1, 1);
    putEpisode(u"Lost"_s, 1, 2);
    deliverEpisodes();
    openShow(u"Lost"_s);
    QSignalSpy asked(parts.showPage, &ShowPage::keepSelectionAsked);
    for (const bool keep : {true, false}) {
        // Each answer ends on the list of shows, so the show has to be opened again for the second
        // round.
        state.openShow(u"Lost"_s);
        // The first round starts with nothing selected and toggles the episode on. The second
        // still holds the selection that was kept, and toggling again would switch it off, leaving
        // nothing to ask about.
        if (state.selectedEpisodePaths().isEmpty()) state.toggleEpisodeSelected(first.filePath);
        parts.showPage->setFocus();
        QTest::keyClick(parts.showPage, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 5000));
        // Taking the entry out empties the spy, so the wait in the next round cannot be satisfied
        // by the earlier question.
        auto* question = asked.takeFirst()[0].value<RootQuestionDialog*>();
        bool textShown = false;
        for (QLabel* label : question->findChildren<QLabel*>())
            textShown = textShown || label->text() ==
                                         u"1 episode is still selected in this show. Keeping the "
                                         u"selection means a bulk action elsewhere still applies to it."_s;
        EXPECT_TRUE(textShown);
        QTest::mouseClick(keep ? question->primaryButton() : question->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.currentView() == TvPageView::list; }, 5000));
        EXPECT_EQ(state.selectedEpisodePaths().isEmpty(), !keep);
    }
}

TEST_F(ShowPageStateTest, SelectedEpisodesGoToAPlaylistAndThenLeaveTheSelection) {
    const LibraryEpisode first = putEpisode(u"Lost"_s, 1, 1, u"Pilot"_s);
    putEpisode(u"Lost"_s, 1, 2);
    Playlist playlist;
    playlist.name = u"Late"_s;
    playlist.itemsJson = u"[]"_s;
    // The id filled in by the save is what the test later uses to read the playlist back.
    ASSERT_TRUE(savePlaylist(*database(), playlist).has_value());
    deliverEpisodes();
    openShow(u"Lost"_s);
    state.toggleEpisodeSelected(first.filePath);

    QSignalSpy pickers(parts.showPage->playlists(), &PlaylistAdder::pickerShown);
    QAbstractButton* add = nullptr;
    // The button is looked up by its tooltip.
    for (QAbstractButton* button : parts.showPage->findChildren<QAbstractButton*>())
        if (button->toolTip() == u"Add selected episodes to a playlist"_s) add = button;
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pickers.isEmpty(); }, 10000));
    QListWidget* list = pickers[0][0].value<PlaylistPickerDialog*>()->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_NE(waitForNotice(u"Added 1 to \"Late\""_s), nullptr);
    // The selection is cleared only after the add, so it is waited for separately from the notice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.selectedEpisodePaths().isEmpty(); }, 5000));
    auto stored = database()->run([&](DbSession& session) { return playlistById(session, playlist.id); });
    ASSERT_TRUE(stored && *stored);
    // The playlist entry refers to the episode by its library id and not by its path, and carries
    // the stored title "Pilot" along.
    EXPECT_EQ((*stored)->itemsJson, u"[{\"type\":\"episode\",\"id\":%1,\"title\":\"Pilot\"}]"_s.arg(first.id));
}

TEST_F(ShowPageStateTest, ARowsCopyButtonCopiesItsPath) {
    const LibraryEpisode episode = putEpisode(u"Lost"_s, 1, 1);
    deliverEpisodes();
    openShow(u"Lost"_s);
    // The row's buttons are areas laid out by the delegate, not widgets of their own. The test
    // therefore asks for their rectangles and clicks the list at the centre of the matching one.
    for (const auto& [kind, rect] : regionsOf(0).buttons) {
        if (kind == EpisodeRowButton::CopyPath) clickRow(0, rect.center());
    }
    EXPECT_EQ(QApplication::clipboard()->text(), episode.filePath);
    EXPECT_NE(waitForNotice(u"Copied path"_s), nullptr);
}

TEST_F(ShowPageStateTest, RemovingEveryEpisodeOfTheShowClosesThePage) {
    const LibraryEpisode first = putEpisode(u"Lost"_s, 1, 1);
    const LibraryEpisode second = putEpisode(u"Lost"_s, 1, 2);
    deliverEpisodes();
    openShow(u"Lost"_s);
    state.toggleEpisodeSelected(first.filePath);
    state.toggleEpisodeSelected(second.filePath);
    QSignalSpy questions(parts.showPage->remover(), &LibraryEntryRemover::questionShown);
    QTest::mouseClick(parts.showPage->findChild<QPushButton*>(u"tv-remove-or-delete-selected"_s), Qt::LeftButton);
    // Checked without waiting: for selected episodes the question is up by the time the click
    // returns.
    ASSERT_EQ(questions.size(), 1);
    QTest::mouseClick(questions[0][0].value<RemoveOrDeleteDialog*>()->removeButton(), Qt::LeftButton);
    // No new delivery of episodes is made after the removal. The page must close on the removal's
    // own outcome, not because a refreshed list lacks the show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.currentView() == TvPageView::list; }, 10000));
    EXPECT_TRUE(state.selectedEpisodePaths().isEmpty());
    auto rows = database()->run([](DbSession& session) { return allLibraryEpisodes(session); });
    ASSERT_TRUE(rows.has_value());
    EXPECT_TRUE(rows->empty());
}

// Nothing is selected here; the page's own button covers all seasons of the show. The Heroes
// episode is stored to prove that the removal stops at the show's edge.
TEST_F(ShowPageStateTest, RemovingTheWholeShowAsksByNameAndClosesThePage) {
    putEpisode(u"Lost"_s, 1, 1);
    putEpisode(u"Lost"_s, 2, 1);
    const LibraryEpisode other = putEpisode(u"Heroes"_s, 1, 1);
    deliverEpisodes();
    openShow(u"Lost"_s);
    QSignalSpy questions(parts.showPage->remover(), &LibraryEntryRemover::questionShown);
    QTest::mouseClick(buttonNamed(parts.showPage, u"Remove or delete"_s), Qt::LeftButton);
    // Unlike the question for selected episodes, this one is waited for, since it may appear after
    // the click has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return questions.size() == 1; }, 5000));
    auto* question = questions[0][0].value<RemoveOrDeleteDialog*>();
    EXPECT_EQ(question->windowTitle(), u"Remove or delete this series?"_s);
    EXPECT_EQ(question->texts().quotedName, u"\"Lost\""_s);
    QTest::mouseClick(question->removeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.currentView() == TvPageView::list; }, 10000));
    auto rows = database()->run([](DbSession& session) { return allLibraryEpisodes(session); });
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().id, other.id) << "only the show's episodes left the library";
}

}  // namespace
}  // namespace vlx::test
