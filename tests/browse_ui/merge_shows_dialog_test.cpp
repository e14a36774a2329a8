// Merging shows from the TV Shows page, shown offscreen over a real library:
// the choice of the kept show, the merge and its notices, and a cancel that
// changes nothing.
#include "app/browse/ui/tvshows/merge_shows_dialog.h"
#include "app/browse/tvshows/show_merge.h"
#include "app/db/tables/library_episodes.h"
#include "app/ui_kit/notices.h"
#include "tests/browse/show_rows.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <utility>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Saves episode rows to a real database, runs runShowMerge over them and works the dialog it opens
// by mouse. The outcome is read from three places: the notice, the show names left in the table,
// and the fixture's counters, which the merge's callbacks fill. The dialog and the results arrive
// through the event loop, so the tests wait for them before checking. Rows must be saved first,
// because the shows handed to start refer to them by id.
class MergeShowsTest : public ScreenPiecesTest {
protected:
    void SetUp() override {
        ScreenPiecesTest::SetUp();
        page = new QWidget;
        show(page);
    }

    // Returns the id that saving writes into the row. A given series id also marks the row as
    // matched. The save is checked with EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    qint64 addEpisode(const QString& path, const QString& showName, std::optional<qint64> seriesTvdb = {}) {
        LibraryEpisode row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = u"mkv"_s;
        row.showName = showName;
        row.seriesTvdbId = seriesTvdb;
        if (seriesTvdb) row.matchStatus = u"Matched"_s;
        EXPECT_TRUE(saveLibraryEpisode(*database(), row).has_value());
        return row.id;
    }

    QStringList showNames() {
        QStringList names;
        auto done = database()->run([&](DbSession& session) {
            // Ordering by id lists the names in the order the test added the rows, so a test can
            // compare them by position.
            return session.query("SELECT show_name FROM library_episodes ORDER BY id", {}, [&](const ResultRow& row) {
                names << row.text(0);
                return true;
            });
        });
        EXPECT_TRUE(done.has_value());
        return names;
    }

    // Waits up to 10 seconds for the dialog to appear under the page and returns null if it does
    // not, so callers assert the pointer before using it.
    MergeShowsDialog* start(std::vector<ShowToMerge> shows) {
        // Captures the fixture and not the page, so it can still be called after the page has been
        // deleted.
        const auto tell = [this](const QStringList& names) {
            dropped = names;
            ++droppedTold;
        };
        runShowMerge(page, {database(), clock, tell}, std::move(shows), [this] { ++merged; });
        MergeShowsDialog* dialog = nullptr;
        (void)QTest::qWaitFor([&] { return (dialog = page->findChild<MergeShowsDialog*>()) != nullptr; }, 10000);
        return dialog;
    }

    static QList<QRadioButton*> entries(MergeShowsDialog* dialog) { return dialog->findChildren<QRadioButton*>(); }

    QWidget* page = nullptr;
    int merged = 0;
    QStringList dropped;
    int droppedTold = 0;
};

// Keys that differ only in case are both offered, in plain text order.
TEST_F(MergeShowsTest, TheChosenShowGivesItsNameToTheOthers) {
    const qint64 upper = addEpisode(u"/tv/The Office/e1.mkv"_s, u"The Office"_s);
    const qint64 lower1 = addEpisode(u"/tv/the office/e2.mkv"_s, u"the office"_s);
    const qint64 lower2 = addEpisode(u"/tv/the office/e3.mkv"_s, u"the office"_s);
    // Handed over in the reverse of the expected order: capital T sorts before small t, so "The
    // Office" comes first and is preselected. A comparison that ignores case would treat the two
    // keys as equal.
    MergeShowsDialog* dialog = start({{u"the office"_s, u"the office (2005)"_s, {lower1, lower2}},
                                      {u"The Office"_s, u"The Office (US)"_s, {upper}}});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u"Merge into one show"_s);
    const QList<QRadioButton*> offered = entries(dialog);
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0]->text(), u"The Office (US)"_s);
    EXPECT_EQ(offered[1]->text(), u"the office (2005)"_s);
    EXPECT_TRUE(offered[0]->isChecked());
    EXPECT_EQ(dialog->keptKey(), u"The Office"_s);

    QTest::mouseClick(buttonNamed(dialog, u"Merge"_s), Qt::LeftButton);
    // The count covers the two renamed episodes, not the one that already had the name. The notice
    // uses the label "The Office (US)", while the rows below receive the key "The Office".
    NoticeBar* notice = waitForNotice(u"Merged 2 episodes into \"The Office (US)\"."_s);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->severity(), NoticeSeverity::Success);
    EXPECT_EQ(merged, 1);
    EXPECT_EQ(showNames(), (QStringList{u"The Office"_s, u"The Office"_s, u"The Office"_s}));
    EXPECT_EQ(droppedTold, 0) << "no chosen name was dropped";
}

// The chosen name of the series left behind goes, and the Switching Yard is
// asked to lay the chosen names over its proposals again.
TEST_F(MergeShowsTest, AMergeThatDropsAChosenNameHasTheYardRenameAgain) {
    const qint64 kept = addEpisode(u"/tv/Kept/e1.mkv"_s, u"Kept"_s, 10);
    const qint64 source = addEpisode(u"/tv/Source/e2.mkv"_s, u"Source"_s, 30);
    // The chosen name belongs to series 30, the one merged away. Losing it turns the notice from
    // Success into Warning.
    ASSERT_TRUE(addChosenNameRow(*database(), u"show"_s, 30, std::nullopt, u"Source Pick"_s, clock.now()));
    MergeShowsDialog* dialog = start({{u"Kept"_s, u"Kept"_s, {kept}}, {u"Source"_s, u"Source"_s, {source}}});
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(buttonNamed(dialog, u"Merge"_s), Qt::LeftButton);
    NoticeBar* notice = waitForNotice(u"Merged 1 episode into \"Kept\"."_s);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->severity(), NoticeSeverity::Warning);
    EXPECT_EQ(dropped, QStringList{u"Source Pick"_s});
}

TEST_F(MergeShowsTest, NothingToMergeSaysSo) {
    const qint64 kept = addEpisode(u"/tv/Kept/e1.mkv"_s, u"Kept"_s);
    // Listed as its own show, yet its row already carries the name "Kept". Keeping the preselected
    // "Kept" therefore leaves no row to change.
    const qint64 same = addEpisode(u"/tv/Kept Rips/e2.mkv"_s, u"Kept"_s);
    MergeShowsDialog* dialog = start({{u"Kept"_s, u"Kept"_s, {kept}}, {u"Kept Rips"_s, u"Kept Rips"_s, {same}}});
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(buttonNamed(dialog, u"Merge"_s), Qt::LeftButton);
    NoticeBar* notice = waitForNotice(u"Nothing to merge — those episodes already use that name."_s);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->severity(), NoticeSeverity::Info);
}

TEST_F(MergeShowsTest, CancelChangesNothing) {
    const qint64 a = addEpisode(u"/tv/A/e1.mkv"_s, u"A"_s);
    const qint64 b = addEpisode(u"/tv/B/e2.mkv"_s, u"B"_s);
    MergeShowsDialog* dialog = start({{u"A"_s, u"A"_s, {a}}, {u"B"_s, u"B"_s, {b}}});
    ASSERT_NE(dialog, nullptr);
    // Picks the entry that is not preselected, so the cancel has a real choice to discard.
    entries(dialog)[1]->click();
    EXPECT_EQ(dialog->keptKey(), u"B"_s);
    QTest::mouseClick(buttonNamed(dialog, u"Cancel"_s), Qt::LeftButton);
    // The dialog may be destroyed a little after the click, so its disappearance is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->findChild<MergeShowsDialog*>() == nullptr; }, 10000));
    EXPECT_EQ(merged, 0);
    EXPECT_EQ(showNames(), (QStringList{u"A"_s, u"B"_s}));
}

// The Switching Yard is to lay the chosen names over its proposals again, even
// when the page closed before the merge's result came in.
TEST_F(MergeShowsTest, ChosenNamesTheMergeDroppedAreToldOnceThePageIsGone) {
    // addEpisodeRows gives back the ids of the saved rows, which go straight into the shows to
    // merge.
    const auto kept = addEpisodeRows(*database(), {{u"/tv/K/e1.mkv"_s, u"Kept"_s, 10, 20, u"Matched"_s}});
    const auto source = addEpisodeRows(*database(), {{u"/tv/S/e2.mkv"_s, u"Source"_s, 30, std::nullopt, u"Matched"_s}});
    ASSERT_TRUE(addChosenNameRow(*database(), u"show"_s, 30, std::nullopt, u"Source Pick"_s, clock.now()));
    MergeShowsDialog* dialog = start({{u"Kept"_s, u"Kept"_s, kept}, {u"Source"_s, u"Source"_s, source}});
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(buttonNamed(dialog, u"Merge"_s), Qt::LeftButton);
    // Deletes the page while the merge is still under way, and the dialog below it goes too, so
    // dialog must not be used from here on. The exchange clears the member first, leaving no
    // dangling page pointer in the fixture.
    delete std::exchange(page, nullptr);
    // With the page gone there is no notice to wait for, so the callback's counter marks the end
    // of the merge.
    ASSERT_TRUE(QTest::qWaitFor([&] { return droppedTold > 0; }, 10000));
    EXPECT_EQ(dropped, QStringList{u"Source Pick"_s});
    EXPECT_EQ(droppedTold, 1);
    EXPECT_EQ(merged, 0) << "a closed page is told nothing";
}

TEST_F(MergeShowsTest, OneShowOpensNoDialog) {
    // A single show leaves nothing to choose between. No row is saved for id 1 and the callback
    // for dropped names is left empty, since the call is expected to stop before either matters.
    runShowMerge(page, {database(), clock, {}}, {{u"A"_s, u"A"_s, {1}}}, [this] { ++merged; });
    EXPECT_EQ(page->findChild<MergeShowsDialog*>(), nullptr);
}

}  // namespace
}  // namespace vlx::test
