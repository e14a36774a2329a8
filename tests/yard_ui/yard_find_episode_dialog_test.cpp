// The Find episode dialog offscreen against the fake metadata service: the
// season it opens on, loading, picking, and a slow answer for a season no
// longer shown being dropped.
#include "app/ui_kit/elided_label.h"
#include "app/yard/ui/find_episode_dialog.h"
#include "tests/identify/metadata_fixture.h"
#include "tests/naming_ui/rename_ui_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <atomic>

namespace vlx::test {
namespace {

// Runs the dialog with a loader that goes through the real proxy to the fake service. Tests open
// it for one item, wait for the list and then act on rows found by episode number.
class FindEpisodeDialogTest : public RenameUiTest {
protected:
    MetadataStack stack;
    // Counts the loads that have come back from the proxy. It is shared and atomic because loads
    // may run on another thread and the loader keeps its own copy of the pointer.
    std::shared_ptr<std::atomic_int> answered = std::make_shared<std::atomic_int>(0);
    FindEpisodeDialog* dialog = nullptr;

    SeasonEpisodesLoader loader() {
        return [proxy = stack.proxy.get(), answered = answered](
                   qint64 series, int season) -> Result<std::vector<SeasonEpisodeRecord>> {
            auto episodes = proxy->seasonEpisodes(series, season);
            // Counted before the result is returned, so a raised count does not yet mean that the
            // dialog has received the answer.
            ++*answered;
            if (!episodes) return tl::make_unexpected(episodes.error().text);
            return *episodes;
        };
    }

    void open(FindEpisodeItem item) {
        dialog = new FindEpisodeDialog(std::move(item), loader(), {}, window.get());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, 5000));
    }
    // Waits until the loading widget is gone, whether a list, an empty notice or an error took its
    // place.
    void waitForList() {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !dialog->findChild<QWidget*>(QStringLiteral("find-episode-loading")); }, 5000));
    }
    // Gives null when the list has no such episode, which the tests use to check that a row is
    // absent.
    QWidget* row(int number) const {
        return dialog->findChild<QWidget*>(QStringLiteral("find-episode-row-%1").arg(number));
    }
    QPushButton* pick() const { return dialog->findChild<QPushButton*>(QStringLiteral("find-episode-pick")); }
    QSpinBox* seasonBox() const { return dialog->findChild<QSpinBox*>(QStringLiteral("find-episode-season")); }
    // Joins the non-empty label texts inside the named box, one per line; a missing box gives an
    // empty string.
    QString shownText(const QString& name) const {
        QStringList texts;
        if (auto* box = dialog->findChild<QWidget*>(name)) {
            for (auto* label : box->findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) texts << label->text();
            }
        }
        return texts.join(QLatin1Char('\n'));
    }
    // Reads the full name, since the label may show a shortened one. The row itself must exist.
    QString episodeName(int number) const {
        auto* name = row(number)->findChild<ElidedLabel*>(QStringLiteral("find-episode-name"));
        return name ? name->fullText() : QString();
    }
    void typeSeason(int season) { seasonBox()->setValue(season); }
};

TEST_F(FindEpisodeDialogTest, AnItemWithoutASeasonOpensOnSeasonOneAndMarksItsGuessWithoutSelectingIt) {
    open({QStringLiteral("Harbour.Lights.E02.mkv"), 81189, std::nullopt, 2});
    EXPECT_EQ(dialog->season(), 1);
    waitForList();
    ASSERT_TRUE(row(1) && row(2) && row(3));
    EXPECT_TRUE(row(2)->findChild<QLabel*>(QStringLiteral("find-episode-current-guess")));
    EXPECT_FALSE(row(1)->findChild<QLabel*>(QStringLiteral("find-episode-current-guess")));
    // The guess is only marked: nothing is selected and the pick button stays off until a row is
    // clicked.
    EXPECT_FALSE(dialog->selectedEpisode());
    EXPECT_FALSE(pick()->isEnabled());

    QTest::mouseClick(row(1), Qt::LeftButton);
    ASSERT_TRUE(pick()->isEnabled());
    pick()->click();
    EXPECT_EQ(dialog->result(), (FindEpisodeResult{1, 1, QStringLiteral("The Keeper"), std::nullopt}));
}

TEST_F(FindEpisodeDialogTest, TheSameSeasonDoesNotReloadAndAnotherClearsTheSelection) {
    open({QStringLiteral("Harbour.Lights.S01E02.mkv"), 81189, 1, 2});
    waitForList();
    // Taken after the first list has arrived, so any later rise comes from the season box.
    const auto loads = stack.service.requestCount("get_season");
    QTest::mouseClick(row(2), Qt::LeftButton);
    // The box already holds 1, and a spin box reports only a changed value, so no request goes out
    // and the selection stays.
    typeSeason(1);
    EXPECT_EQ(stack.service.requestCount("get_season"), loads);
    EXPECT_EQ(dialog->selectedEpisode(), 2);

    typeSeason(2);
    // The selection is gone as soon as the season changes, before the new list arrives.
    EXPECT_FALSE(dialog->selectedEpisode());
    waitForList();
    ASSERT_TRUE(row(1));
    EXPECT_EQ(episodeName(1), QStringLiteral("Return Tide"));
    // Season 1 has an episode 3 and season 2 does not, so no row of the old list may remain.
    EXPECT_FALSE(row(3));
    EXPECT_FALSE(pick()->isEnabled());
}

TEST_F(FindEpisodeDialogTest, ADoubleClickPicksAtOnceAndAnUntitledEpisodeComesBackWithoutAName) {
    // Queued before the dialog opens, because opening it starts the request that should take this
    // reply.
    stack.service.queueReply(
        {200, R"({"ok": true, "episodes": [{"id": 1, "number": 4, "name": "", "aired": "2004-10-03"}]})"},
        "get_season");
    open({QStringLiteral("Harbour.Lights.S01E04.mkv"), 81189, 1, 4});
    waitForList();
    ASSERT_TRUE(row(4));
    EXPECT_EQ(episodeName(4), QStringLiteral("(untitled)"));
    QTest::mouseDClick(row(4), Qt::LeftButton);
    // The placeholder text is for display only; the result carries no name for an episode whose
    // name is empty.
    EXPECT_EQ(dialog->result(), (FindEpisodeResult{1, 4, std::nullopt, std::nullopt}));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(FindEpisodeDialogTest, ASeasonWithoutEpisodesAndAShowWithoutAnIdSayWhy) {
    open({QStringLiteral("Harbour.Lights.S07E01.mkv"), 81189, 7, 1});
    waitForList();
    EXPECT_EQ(shownText(QStringLiteral("find-episode-empty")),
              QStringLiteral("No episodes found for season 7.\nTry a different season number, or run a manual show "
                             "search first."));
    dialog->close();

    // The dialog pointer now refers to the new dialog, so the helpers no longer look at the closed
    // one.
    open({QStringLiteral("Unknown.Show.S02E01.mkv"), std::nullopt, 2, 1});
    waitForList();
    EXPECT_EQ(shownText(QStringLiteral("find-episode-error")),
              QStringLiteral("Could not load episodes for season 2.\nThis file has no TheTVDB show id."));
}

TEST_F(FindEpisodeDialogTest, ASlowAnswerForTheSeasonShownBeforeIsDropped) {
    FakeMetadataService::Reply slow{
        200, R"({"ok": true, "episodes": [{"id": 1, "number": 9, "name": "Stale Episode", "aired": "2004-11-11"}]})",
        std::chrono::milliseconds(1500)};
    stack.service.queueReply(slow, "get_season");
    open({QStringLiteral("Harbour.Lights.S01E01.mkv"), 81189, 1, 1});
    // The season 1 request must be the one that takes the slow answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stack.service.requestCount("get_season") == 1; }, 5000));
    // Changes the season while the first answer is still held back for 1.5 seconds, so two loads
    // are under way.
    typeSeason(2);
    waitForList();
    ASSERT_TRUE(row(1));
    // One answer so far, and the list is filled: it is season 2's, with season 1 still to come.
    EXPECT_EQ(answered->load(), 1) << "the season 2 list must come before the slow season 1 answer";

    ASSERT_TRUE(QTest::qWaitFor([&] { return answered->load() == 2; }, 5000));
    // The count rises inside the loader, so the pool is waited for as well; otherwise the checks
    // could run before the late answer had a chance to do harm.
    ASSERT_TRUE(waitForSharedPoolWork()) << "the slow answer has been handed back";
    EXPECT_EQ(dialog->season(), 2);
    // Only the slow reply has an episode 9, so its row would give away a late answer that replaced
    // the list.
    EXPECT_FALSE(row(9));
    ASSERT_TRUE(row(2));
    QTest::mouseClick(row(2), Qt::LeftButton);
    pick()->click();
    EXPECT_EQ(dialog->result(), (FindEpisodeResult{2, 2, QStringLiteral("Salt & Stone"), std::nullopt}));
}

}  // namespace
}  // namespace vlx::test
