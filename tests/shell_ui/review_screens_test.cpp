// The home shell's "Needs review" entry: its badge counts what waits in the
// review list of the real library, and the entry opens the list.
#include "app/browse/ui/review/review_list_page.h"
#include "app/shell/ui/app_shell.h"
#include "app/shell/ui/first_screen_gate.h"
#include "tests/shell_ui/shell_ui_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

class ReviewScreensTest : public vlx::test::ShellUiFixture {
protected:
    // Stores one episode row. The file name is what follows the last slash of the path, while
    // season and episode stay 1 whatever the path says, so rows differ by path and name. A failed
    // save ends this helper but not the calling test.
    void addEpisode(const QString& path, const QString& status) {
        vlx::LibraryEpisode row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = u"mkv"_s;
        row.showName = u"Quiet Marsh"_s;
        row.season = 1;
        row.episode = 1;
        row.matchStatus = status;
        ASSERT_TRUE(vlx::saveLibraryEpisode(*database, row));
    }
};

TEST_F(ReviewScreensTest, TheNeedsReviewEntryCountsWhatWaitsAndOpensTheList) {
    addEpisode(u"/tv/Quiet Marsh/Season 1/Quiet.Marsh.S01E01.mkv"_s, u"Unidentified"_s);
    addEpisode(u"/tv/Quiet Marsh/Season 2/Quiet.Marsh.S02E01.mkv"_s, u"Unidentified"_s);
    // Without finished onboarding the gate would not stand at the home shell, and the cast of its
    // current screen would give null.
    completeOnboarding();
    auto* gate = new vlx::FirstScreenGate(*shell, screens());
    showInWindow(gate);
    auto* home = qobject_cast<vlx::AppShell*>(gate->currentScreen());
    ASSERT_NE(home, nullptr);
    QPushButton* entry = nullptr;
    for (QPushButton* each : home->navigationEntries()) {
        if (each->text() == u"Needs review"_s) entry = each;
    }
    ASSERT_NE(entry, nullptr);
    auto* badge = entry->findChild<QLabel*>(u"navigationBadge"_s);
    ASSERT_NE(badge, nullptr);
    // The count arrives some time after the shell is shown, hence the wait; both rows are
    // unidentified, which makes 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge->isVisible() && badge->text() == u"2"_s; }, 10000));
    // Other entries have no badge; Audio quality's counts flagged files, of which there are none.
    for (QPushButton* each : home->navigationEntries()) {
        if (each == entry) continue;
        // Two cases are kept apart: an entry without a count has no badge label at all, while one
        // whose count is zero has a label that stays hidden.
        auto* other = each->findChild<QLabel*>(u"navigationBadge"_s);
        if (each->text() == u"Audio quality"_s) {
            ASSERT_NE(other, nullptr);
            EXPECT_FALSE(other->isVisible());
            continue;
        }
        EXPECT_EQ(other, nullptr) << each->text().toStdString();
    }

    QTest::mouseClick(entry, Qt::LeftButton);
    auto* page = qobject_cast<vlx::ReviewListPage*>(home->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->queue().items->size() == 2; }, 10000));
}

}  // namespace
