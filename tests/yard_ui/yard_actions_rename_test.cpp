/*
 * Drives the Yard's rename actions through their dialogs and checks the disk, the stored rows and
 * the notices afterwards. Items are stored first and handed to the screen state with
 * followTable(), and only then does an action start. The checks expect a file to hold its own
 * first relative path as content, so contentOf() tells which file ended up under a name. The
 * outcome arrives after the click returns, so the tests wait for a dialog, a notice or a row
 * before they judge it.
 */
#include "tests/yard_ui/yard_actions_fixture.h"

#include "app/naming/ui/recipes/custom_rename_dialog.h"
#include "app/ui_kit/elided_label.h"
#include "app/yard/ui/actions/yard_rename_dialogs.h"
#include "tests/support/journal_faults.h"
#include "tests/support/stored_words.h"

#include <QCheckBox>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

class YardRenameFlowTest : public YardActionsTest {};

// A user renames what the list shows: the confirmation names each file's new
// name before anything happens, the files get those names on disk, and a name
// already taken ends as an issue in the result, with nothing overwritten.
TEST_F(YardRenameFlowTest, ConfirmedRenamesReachTheDiskAndIssuesAreListed) {
    // The arguments are the path, the stored status and the proposed name. The four items cover a
    // free target, a target already on disk, an item still in review and a file that has its right
    // name.
    const qint64 film = item(u"in/film.mkv"_s, u"Ready"_s, u"Film (2001).mkv"_s);
    const qint64 clash = item(u"in/clash.mkv"_s, u"Ready"_s, u"Taken.mkv"_s);
    makeFile(u"in/Taken.mkv"_s);
    const qint64 waiting = item(u"in/waiting.mkv"_s, u"Review"_s, u"Waiting.mkv"_s);
    item(u"in/named.mkv"_s, u"No Action"_s, u"named.mkv"_s);
    followTable();

    // With nothing picked, the run takes the Ready items: film and clash are listed, waiting is
    // not.
    actions->runYardRename({});
    auto* confirmation = waitFor<YardRenameConfirmation>(u"yard-rename-confirmation"_s);
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(find<ElidedLabel>(u"rename-new-%1"_s.arg(film))->fullText(), u"Film (2001).mkv"_s);
    EXPECT_EQ(find<ElidedLabel>(u"rename-old-%1"_s.arg(clash))->fullText(), u"clash.mkv"_s);
    EXPECT_EQ(window->findChild<ElidedLabel*>(u"rename-new-%1"_s.arg(waiting)), nullptr);
    auto* alsoRemove = find<QCheckBox>(u"rename-also-remove"_s);
    ASSERT_NE(alsoRemove, nullptr);
    EXPECT_EQ(alsoRemove->text(), u"Also remove 1 item(s) already named correctly"_s);
    EXPECT_TRUE(alsoRemove->isChecked());
    // The box starts ticked, so it has to be unticked here to keep the item named.mkv out of the
    // run.
    alsoRemove->setChecked(false);
    find<QPushButton>(u"rename-confirm"_s)->click();

    auto* result = waitFor<YardRenameResultDialog>(u"yard-rename-result"_s);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->windowTitle(), u"Rename complete — 1 issue"_s);
    EXPECT_EQ(find<QLabel>(u"rename-result-summary"_s)->text(),
              u"1 file(s) renamed successfully. 1 file(s) had issues:"_s);
    // Only the start of the line is checked; the reason after the dash may change its wording
    // without breaking this test.
    EXPECT_TRUE(find<ElidedLabel>(u"rename-issue-0"_s)->fullText().startsWith(u"clash.mkv — "_s));
    // The notice counts the files the run tries, not those it manages: film and clash make 2,
    // though one of them fails.
    EXPECT_TRUE(noticeTitles().contains(u"Renaming 2 files"_s));

    EXPECT_EQ(contentOf(u"in/Film (2001).mkv"_s), "in/film.mkv");
    // A renamed item leaves the Yard, so its row is gone, while the clash keeps its row with the
    // status Conflict.
    EXPECT_FALSE(row(film).has_value());
    // Each file still holds its own path, which shows that the taken name was not overwritten and
    // the source was not moved.
    EXPECT_EQ(contentOf(u"in/Taken.mkv"_s), "in/Taken.mkv");
    EXPECT_EQ(contentOf(u"in/clash.mkv"_s), "in/clash.mkv");
    EXPECT_EQ(row(clash)->status, u"Conflict"_s);
    EXPECT_EQ(contentOf(u"in/named.mkv"_s), "in/named.mkv");
}

// "Custom rename…" opens the recipe dialog over the selection; the names it
// gives are the user's and are renamed at once, without the confirmation.
TEST_F(YardRenameFlowTest, ACustomRenameRenamesTheSelectionToTheRecipesNamesAtOnce) {
    const qint64 film = item(u"in/film.mkv"_s, u"Review"_s, u"Proposed.mkv"_s);
    const qint64 other = item(u"in/other.mkv"_s, u"Ready"_s, u"Other (2001).mkv"_s);
    followTable();
    // The selected item is only in Review and the other one is Ready, so the selection and not the
    // status decides what is renamed.
    state.setSelectedIds({film});

    actions->customRenameSelected();
    auto* dialog = waitFor<CustomRenameDialog>(u"custom-rename-dialog"_s);
    ASSERT_NE(dialog, nullptr);
    // Starting from an empty recipe makes the name predictable: "Best " and the original name
    // "film" give "Best film.mkv", with the extension kept though no piece names it.
    dialog->controller().clearPieces();
    dialog->controller().addPiece(RecipeTextPiece{u"Best "_s});
    dialog->controller().addPiece(RecipeOriginalNamePiece{});
    auto* apply = find<QPushButton>(u"custom-rename-apply"_s);
    // A click on a disabled button does nothing in Qt, so the test waits until the dialog allows
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return apply->isEnabled(); }, 10'000));
    EXPECT_EQ(apply->text(), u"Rename 1 file"_s);
    apply->click();

    // Empty content stands for a file that is not there yet. Once it appears, settle() lets the
    // run finish before the row is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !contentOf(u"in/Best film.mkv"_s).isEmpty(); }, 10'000));
    ASSERT_TRUE(settle());
    EXPECT_EQ(contentOf(u"in/Best film.mkv"_s), "in/film.mkv");
    EXPECT_FALSE(row(film).has_value());
    EXPECT_EQ(window->findChild<YardRenameConfirmation*>(u"yard-rename-confirmation"_s), nullptr);
    EXPECT_EQ(contentOf(u"in/other.mkv"_s), "in/other.mkv");
    EXPECT_EQ(row(other)->newName, u"Other (2001).mkv"_s);
}

TEST_F(YardRenameFlowTest, CancellingTheConfirmationRenamesNothingAndRemovesNothing) {
    const qint64 film = item(u"in/film.mkv"_s, u"Ready"_s, u"Film.mkv"_s);
    const qint64 named = item(u"in/named.mkv"_s, u"No Action"_s, u"named.mkv"_s);
    followTable();

    actions->runYardRename({});
    ASSERT_NE(waitFor<YardRenameConfirmation>(u"yard-rename-confirmation"_s), nullptr);
    find<QPushButton>(u"rename-cancel"_s)->click();
    // Gives a rename started by mistake the time to show up; without this wait the checks below
    // could pass too early.
    ASSERT_TRUE(settle());

    EXPECT_EQ(contentOf(u"in/film.mkv"_s), "in/film.mkv");
    EXPECT_EQ(row(film)->status, u"Ready"_s);
    // The removal box is ticked by default, so this also shows that cancelling drops the removal
    // and not just the renames.
    EXPECT_TRUE(row(named).has_value());
}

TEST_F(YardRenameFlowTest, RenamingASelectionWithoutAConfirmedMatchSaysSoAndAsksNothing) {
    // One item has no proposed name, the other has one but stands on Error; neither may be
    // renamed.
    const qint64 unnamed = item(u"in/a.mkv"_s, u"Review"_s, std::nullopt);
    const qint64 failed = item(u"in/b.mkv"_s, u"Error"_s, u"B.mkv"_s);
    followTable();
    state.setSelectedIds({unnamed, failed});

    actions->renameSelected();
    ASSERT_TRUE(waitForNotice(u"Nothing to rename"_s));
    EXPECT_EQ(window->findChild<YardRenameConfirmation*>(), nullptr);
}

// The box counts the "No Action" items the list shows, and ticking it takes
// every one of them, hidden ones too; their files stay as they are.
TEST_F(YardRenameFlowTest, TheAlsoRemoveBoxCountsTheShownNoActionItemsAndTakesEveryOne) {
    const qint64 film = item(u"in/film.mkv"_s, u"Ready"_s, u"Film.mkv"_s);
    const qint64 shown = item(u"in/this.mkv"_s, u"No Action"_s, u"this.mkv"_s);
    const qint64 hidden = item(u"in/named.mkv"_s, u"No Action"_s, u"named.mkv"_s);
    followTable();
    YardListFilter filter = state.listFilter();
    // The letter is in film.mkv and this.mkv but not in named.mkv, so one of the two No Action
    // items is hidden. The folder "in" holds it too, so the search must go by name and not by
    // path.
    filter.search = u"i"_s;
    state.setListFilter(filter);

    actions->runYardRename({});
    ASSERT_NE(waitFor<YardRenameConfirmation>(u"yard-rename-confirmation"_s), nullptr);
    EXPECT_EQ(find<QCheckBox>(u"rename-also-remove"_s)->text(), u"Also remove 1 item(s) already named correctly"_s);
    find<QPushButton>(u"rename-confirm"_s)->click();

    // The No Action rows are read without a wait of their own, so they have to be gone no later
    // than this one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row(film).has_value(); }, 5000));
    EXPECT_EQ(contentOf(u"in/Film.mkv"_s), "in/film.mkv");
    EXPECT_FALSE(row(shown).has_value());
    EXPECT_FALSE(row(hidden).has_value());
    EXPECT_EQ(contentOf(u"in/named.mkv"_s), "in/named.mkv");
}

TEST_F(YardRenameFlowTest, ARenameTrackRecordCouldNotKeepIsReportedAsRenamedButNotUndoable) {
    item(u"in/film.mkv"_s, u"Ready"_s, u"Film.mkv"_s);
    followTable();
    // Set after the item is stored and before the run starts, so that it is the run's own record
    // that fails.
    test::closingStepsAsDoneFails(*database());

    actions->runYardRename({});
    ASSERT_NE(waitFor<YardRenameConfirmation>(u"yard-rename-confirmation"_s), nullptr);
    find<QPushButton>(u"rename-confirm"_s)->click();

    ASSERT_TRUE(waitForNotice(u"1 rename cannot be undone"_s));
    EXPECT_EQ(contentOf(u"in/Film.mkv"_s), "in/film.mkv");
}

TEST_F(YardRenameFlowTest, AScreenLeftDuringTheRunShowsNoResultButTheRunStillEnds) {
    // A clash ends in an issue, which the first test sees reported in the result dialog, so a
    // missing dialog here comes from the hidden page.
    const qint64 clash = item(u"in/clash.mkv"_s, u"Ready"_s, u"Taken.mkv"_s);
    makeFile(u"in/Taken.mkv"_s);
    followTable();

    actions->runYardRename({});
    ASSERT_NE(waitFor<YardRenameConfirmation>(u"yard-rename-confirmation"_s), nullptr);
    find<QPushButton>(u"rename-confirm"_s)->click();
    // The page may be hidden only once the run has started, or the test would not cover leaving
    // during it.
    ASSERT_TRUE(waitForNotice(u"Renaming 1 file"_s));
    page->hide();

    ASSERT_TRUE(QTest::qWaitFor([&] { return row(clash)->status == u"Conflict"_s; }, 5000));
    ASSERT_TRUE(settle()) << "past the run's end, when its result would show";
    EXPECT_EQ(window->findChild<YardRenameResultDialog*>(), nullptr);
    EXPECT_EQ(contentOf(u"in/Taken.mkv"_s), "in/Taken.mkv");
}

}  // namespace
}  // namespace vlx::test
