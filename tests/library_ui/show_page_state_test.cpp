// The show page and the episode details panel following a real page state
// over a real library, offscreen: season folding, the Select-all box, leaving
// with a selection, removal closing the page, and the details panel.
#include "tests/library_ui/show_page_fixture.h"

#include "app/library/ui/root_question_dialog.h"
#include "app/library/ui/tvshows/episode_removal.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Walks the fold state through each control in turn. The row numbers passed to clickRow count
// visible rows, so they shift as seasons open and close.
TEST_F(ShowPageStateTest, SeasonsStartFoldedAndAHeaderClickOpensItsSeason) {
    putEpisode(u"Lost"_s, 1, 1);
    putEpisode(u"Lost"_s, 1, 2);
    // Season 0 is the specials. It is stored before season 2 and has the lowest number, yet must
    // be listed last.
    putEpisode(u"Lost"_s, 0, 1);
    putEpisode(u"Lost"_s, 2, 1);
    state.setSeasonsStartCollapsed(true);
    deliverEpisodes();
    openShow(u"Lost"_s);

    EXPECT_EQ(rowTexts(), (QStringList{u"Season 1"_s, u"Season 2"_s, u"Specials"_s})) << "specials come last";
    EXPECT_TRUE(buttonNamed(parts.showPage, u"Collapse all"_s)->isVisible());
    // The button shows because there are several seasons, but has nothing left to fold.
    EXPECT_FALSE(buttonNamed(parts.showPage, u"Collapse all"_s)->isEnabled()) << "every season is folded";
    EXPECT_NE(parts.showPage->findChild<QWidget*>(u"season"_s), nullptr);

    // Row 0 is the header of season 1. Opening it adds its two episodes below, so the three rows
    // become five.
    clickRow(0);
    EXPECT_EQ(rowTexts(), (QStringList{u"Season 1"_s, u"S01E01 — Lost.S01E01.mkv"_s, u"S01E02 — Lost.S01E02.mkv"_s,
                                       u"Season 2"_s, u"Specials"_s}));
    QTest::mouseClick(buttonNamed(parts.showPage, u"Expand all"_s), Qt::LeftButton);
    // Three headers and four episodes make seven rows, and with everything open the expand button
    // has no work left.
    EXPECT_EQ(rowTexts().size(), 7);
    EXPECT_FALSE(buttonNamed(parts.showPage, u"Expand all"_s)->isEnabled());
    clickRow(0);
    EXPECT_EQ(rowTexts().first(), u"Season 1"_s);
    EXPECT_EQ(rowTexts().at(1), u"Season 2"_s) << "a click folds an open season";
}

// The setting to start folded is on here as well, but must not apply: with no header to click,
// folded episodes could not be reached.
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

// The selection is shared by all shows, while the box acts on the episodes of this page. The test
// keeps an episode of another show selected throughout to check that it colours the box but is
// never changed by it.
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

    // From the mixed state a click adds both episodes of this page and leaves the other show's
    // episode in the selection.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(box->checkState(), Qt::Checked);
    EXPECT_EQ(state.selectedEpisodePaths(), (QSet<QString>{first.filePath, second.filePath, other.filePath}));
    // The list's model reports the new selection too, so the rows and the box cannot drift apart.
    EXPECT_TRUE(parts.showPage->episodeModel()->index(0, 0).data(episode_roles::Selected).toBool());

    parts.showPage->setFocus();
    // Both visible episodes are selected at this point, so the shortcut takes them off again. The
    // other show's episode remains, which is why the box goes back to mixed and not to unchecked.
    QTest::keyClick(parts.showPage, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(state.selectedEpisodePaths(), QSet<QString>{other.filePath}) << "Ctrl+A presses Select all";
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);

    // Clicks inside the check box area of the row. With a single season there are no headers, so
    // row 1 is the second episode.
    clickRow(1, regionsOf(1).checkBox.center());
    EXPECT_EQ(state.selectedEpisodePaths(), (QSet<QString>{other.filePath, second.filePath}));
}

// Runs both answers in one test: first keep, then clear. The order matters, because the second
// round starts with the selection that the first one kept.
TEST_F(ShowPageStateTest, LeavingWithASelectionKeepsItOrClearsItAsAnswered) {
    const LibraryEpisode first = putEpisode(u"Lost"_s, 1, 1);
    putEpisode(u"Lost"_s, 1, 2);
    deliverEpisodes();
    openShow(u"Lost"_s);
    QSignalSpy asked(parts.showPage, &ShowPage::keepSelectionAsked);
    for (const bool keep : {true, false}) {
        // The previous round ended on the list, so the show is opened again before leaving it once
        // more.
        state.openShow(u"Lost"_s);
        // Toggling would deselect an episode that is already selected. The first round starts
        // empty and selects it; the second finds it kept and must leave it alone.
        if (state.selectedEpisodePaths().isEmpty()) state.toggleEpisodeSelected(first.filePath);
        parts.showPage->setFocus();
        QTest::keyClick(parts.showPage, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 5000));
        // Taking the signal out empties the spy, so the wait in the next round is for a new
        // question and not for this one.
        auto* question = asked.takeFirst()[0].value<RootQuestionDialog*>();
        bool textShown = false;
        for (QLabel* label : question->findChildren<QLabel*>())
            textShown = textShown || label->text() ==
                                         u"1 episode is still selected in this show. Keeping the "
                                         u"selection means a bulk action elsewhere still applies to it."_s;
        EXPECT_TRUE(textShown);
        // The primary button keeps the selection and the cancel button clears it. Cancelling does
        // not stay on the page: both answers end at the list.
        QTest::mouseClick(keep ? question->primaryButton() : question->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.currentView() == TvPageView::list; }, 5000));
        EXPECT_EQ(state.selectedEpisodePaths().isEmpty(), !keep);
    }
}

TEST_F(ShowPageStateTest, RemovingEveryEpisodeOfTheShowClosesThePage) {
    const LibraryEpisode first = putEpisode(u"Lost"_s, 1, 1);
    const LibraryEpisode second = putEpisode(u"Lost"_s, 1, 2);
    deliverEpisodes();
    openShow(u"Lost"_s);
    state.toggleEpisodeSelected(first.filePath);
    state.toggleEpisodeSelected(second.filePath);
    // The spy must exist before the click, since the question is expected by the time the click
    // returns and is not waited for.
    QSignalSpy questions(parts.showPage->remover(), &EpisodeRemover::questionShown);
    QTest::mouseClick(parts.showPage->findChild<QPushButton*>(u"tv-remove-or-delete-selected"_s), Qt::LeftButton);
    ASSERT_EQ(questions.size(), 1);
    QTest::mouseClick(questions[0][0].value<RootQuestionDialog*>()->primaryButton(), Qt::LeftButton);
    // The removal finishes later, so the change of view is polled for. The page has to close by
    // itself once its last episode is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.currentView() == TvPageView::list; }, 10000));
    // The removed paths must leave the selection as well, or later bulk actions would still count
    // episodes that no longer exist.
    EXPECT_TRUE(state.selectedEpisodePaths().isEmpty());
    auto rows = database()->run([](DbSession& session) { return allLibraryEpisodes(session); });
    ASSERT_TRUE(rows.has_value());
    EXPECT_TRUE(rows->empty());
}

}  // namespace
}  // namespace vlx::test
