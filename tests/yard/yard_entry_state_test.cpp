// The Yard page's mode and introduction: what the page shows, and the stored
// dismissal that keeps the introduction away on later visits.
#include "app/yard/entry/yard_entry_state.h"
#include "app/core/settings_store.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

// Every test gets a settings file of its own in a temporary folder. The members depend on their
// order: the folder must exist before the path is formed, and the path before the store opens it.
// The store is held by pointer so that a test can replace it and read the file anew.
class YardEntryStateTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString settingsFile = dir.filePath(QStringLiteral("settings.json"));
    std::unique_ptr<SettingsStore> settings = std::make_unique<SettingsStore>(settingsFile);
};

TEST_F(YardEntryStateTest, IntroductionComesUpOnEveryVisitUntilTheDismissalIsStored) {
    YardEntryState first(YardMode::Smart);
    EXPECT_EQ(first.content(), YardPageContent::Smart);
    // The false says that no files are in the Yard or on their way; only then may the introduction
    // come up by itself.
    first.pageFirstShown(*settings, false);
    EXPECT_EQ(first.content(), YardPageContent::Introduction);
    first.closeIntroduction();
    EXPECT_EQ(first.content(), YardPageContent::Smart);

    // A new state object on the same settings stands for a later visit. What was closed in the
    // first object is not known to it.
    YardEntryState second(YardMode::Smart);
    second.pageFirstShown(*settings, false);
    EXPECT_EQ(second.content(), YardPageContent::Introduction) << "closing alone stores nothing";

    markYardWelcomeDismissed(*settings);
    // The new store reads the file while the old one still exists, since it is built before the
    // pointer lets go of the old. The dismissal therefore has to be on disk by now.
    ASSERT_TRUE(settings->flush());
    settings = std::make_unique<SettingsStore>(settingsFile);
    EXPECT_TRUE(isYardWelcomeDismissed(*settings));
    YardEntryState later(YardMode::Smart);
    later.pageFirstShown(*settings, false);
    EXPECT_EQ(later.content(), YardPageContent::Smart);
}

TEST_F(YardEntryStateTest, HeaderLinkShowsTheIntroductionOverEitherModeAndLeavesTheModeAlone) {
    markYardWelcomeDismissed(*settings);
    YardEntryState state(YardMode::Pipelines);
    state.pageFirstShown(*settings, false);
    EXPECT_EQ(state.content(), YardPageContent::Pipelines);

    // The spies start after the page was first shown, so they count only what the header link and
    // the mode switch cause.
    QSignalSpy modes(&state, &YardEntryState::modeChanged);
    QSignalSpy contents(&state, &YardEntryState::contentChanged);
    state.showIntroduction();
    EXPECT_EQ(state.content(), YardPageContent::Introduction);
    state.setMode(YardMode::Smart);
    EXPECT_EQ(state.content(), YardPageContent::Introduction) << "the switch does not close the introduction";
    state.closeIntroduction();
    EXPECT_EQ(state.content(), YardPageContent::Smart);
    EXPECT_EQ(modes.count(), 1);
    // One change for opening the introduction and one for closing it. Switching the mode in
    // between alters mode() but not what is visible, so it adds nothing here.
    EXPECT_EQ(contents.count(), 2);
    EXPECT_TRUE(isYardWelcomeDismissed(*settings));
}

TEST_F(YardEntryStateTest, OpenPipelinesLeavesTheIntroductionForThePipelinesSide) {
    YardEntryState state(YardMode::Smart);
    state.pageFirstShown(*settings, false);
    QSignalSpy modes(&state, &YardEntryState::modeChanged);
    // One call does both: it closes the introduction and moves the mode from Smart to Pipelines,
    // with a single modeChanged.
    state.closeIntroductionForPipelines();
    EXPECT_EQ(state.mode(), YardMode::Pipelines);
    EXPECT_EQ(state.content(), YardPageContent::Pipelines);
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes[0][0].value<YardMode>(), YardMode::Pipelines);
}

// Files sent from another screen are what the visit is for: the introduction
// neither hides them on arrival nor counts as dismissed for it.
TEST_F(YardEntryStateTest, FilesInTheYardOrOnTheirWayKeepTheIntroductionAway) {
    YardEntryState sentTo(YardMode::Smart);
    // With true the introduction is skipped although no dismissal has been stored.
    sentTo.pageFirstShown(*settings, true);
    EXPECT_EQ(sentTo.content(), YardPageContent::Smart);

    YardEntryState empty(YardMode::Smart);
    empty.pageFirstShown(*settings, false);
    ASSERT_EQ(empty.content(), YardPageContent::Introduction);
    // Arriving files close the introduction for this visit only. The setting stays untouched, so
    // the next state object below shows it again.
    empty.filesArrived();
    EXPECT_EQ(empty.content(), YardPageContent::Smart);
    EXPECT_FALSE(isYardWelcomeDismissed(*settings));

    YardEntryState next(YardMode::Smart);
    next.pageFirstShown(*settings, false);
    EXPECT_EQ(next.content(), YardPageContent::Introduction);
}

// Files queued from the Dashboard may be listed only after the page is first
// drawn: the introduction that came up over the unread list makes way, one
// asked for from the header does not.
TEST_F(YardEntryStateTest, FilesListedAfterTheFirstDrawingCloseOnlyTheIntroductionThatCameUpByItself) {
    YardEntryState sentTo(YardMode::Smart);
    sentTo.pageFirstShown(*settings, false);
    ASSERT_EQ(sentTo.content(), YardPageContent::Introduction);
    // The same call is made twice in this test with opposite results. Here the introduction opened
    // by itself and gives way; after showIntroduction() it was asked for and stays. The state must
    // therefore remember how it was opened.
    sentTo.filesListed();
    EXPECT_EQ(sentTo.content(), YardPageContent::Smart);
    EXPECT_FALSE(isYardWelcomeDismissed(*settings));

    sentTo.showIntroduction();
    sentTo.filesListed();
    EXPECT_EQ(sentTo.content(), YardPageContent::Introduction);
}

TEST_F(YardEntryStateTest, CountsReadAsSentences) {
    // The title has separate singular and plural forms, 1 item and 12 items, whereas the badge
    // keeps "folder(s)" for every count.
    EXPECT_EQ(yardAddingItemsTitle(1), QStringLiteral("Adding 1 item"));
    EXPECT_EQ(yardAddingItemsTitle(12), QStringLiteral("Adding 12 items"));
    EXPECT_EQ(yardAddingFoldersBadge(1), QStringLiteral("Adding 1 folder(s)…"));
    EXPECT_EQ(yardAddingFoldersBadge(3), QStringLiteral("Adding 3 folder(s)…"));
}

}  // namespace
}  // namespace vlx::test
