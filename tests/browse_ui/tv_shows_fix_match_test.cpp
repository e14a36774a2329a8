// "Fix match…" on the TV Shows page: the selected shows go to the run of Fix
// match dialogs in name order, and what the run hands back stays selected.
#include "app/browse/tvshows/tv_show_roles.h"
#include "app/browse/ui/card_grid.h"
#include "app/browse/ui/tvshows/show_card_delegate.h"
#include "app/browse/ui/tvshows/tv_shows_list_model.h"
#include "app/catalog/ui/selection_bar.h"
#include "tests/browse_ui/tv_shows_page_fixture.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

class TvShowsFixMatchTest : public TvShowsPageFixture {
protected:
    QAbstractButton* fixAction() const {
        for (QAbstractButton* button : page->findChild<SelectionBar*>()->actionButtons()) {
            if (button->objectName() == u"tv-fix-match") return button;
        }
        return nullptr;
    }
    // The entry of the show card's menu, opened as the right button opens it.
    QAction* cardMenuEntry(int row, const QString& text) {
        CardGrid* grid = page->findChild<CardGrid*>(QStringLiteral("tv-shows-cards"));
        QTest::mousePress(grid->viewport(), Qt::RightButton, {},
                          grid->visualRect(grid->model()->index(row, 0)).center());
        QMenu* menu = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                menu = page->findChild<QMenu*>();
                return menu != nullptr && menu->isVisible();
            },
            5000);
        if (menu == nullptr) return nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == text) return action;
        }
        return nullptr;
    }
};

// The card's "Fix match…" opens the dialog for that one show, all its
// episodes, without a run's position.
TEST_F(TvShowsFixMatchTest, AShowCardsMenuOpensFixMatchForThatShow) {
    const LibraryEpisode first = addEpisode(QStringLiteral("Harbour Lights"), 1, 1);
    const LibraryEpisode second = addEpisode(QStringLiteral("Harbour Lights"), 1, 2);
    std::vector<FixMatchRequest> asked;
    TvShowsPageParts parts;
    parts.fixInTurn = [&](QWidget* from, std::vector<FixMatchRequest> requests, RefreshFixRequest,
                          std::function<void(std::vector<FixMatchRequest>)> done) {
        EXPECT_EQ(from, page);
        asked = requests;
        done({});
    };
    open(std::move(parts));
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 1 of 1 shows")));
    QAction* fix = cardMenuEntry(0, QStringLiteral("Fix match…"));
    ASSERT_NE(fix, nullptr);
    ASSERT_TRUE(fix->isEnabled());
    fix->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.empty(); }, 5000));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, FixMatchKind::show);
    EXPECT_EQ(asked[0].showName, QStringLiteral("Harbour Lights"));
    ASSERT_EQ(asked[0].showEpisodes.size(), 2u);
    EXPECT_EQ(asked[0].showEpisodes[0].id, first.id);
    EXPECT_EQ(asked[0].showEpisodes[1].id, second.id);
    EXPECT_FALSE(asked[0].notAShow);

    // The card's status badge asks for the same fix, here on "Not a show".
    asked.clear();
    auto* grid = page->findChild<CardGrid*>(QStringLiteral("tv-shows-cards"));
    auto* badges = qobject_cast<ShowCardDelegate*>(grid->itemDelegate());
    ASSERT_NE(badges, nullptr);
    Q_EMIT badges->fixMatchRequested(grid->model()->index(0, 0), true);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].showName, QStringLiteral("Harbour Lights"));
    EXPECT_TRUE(asked[0].notAShow);
}

TEST_F(TvShowsFixMatchTest, TheSelectedShowsRunInNameOrderAndTheOnesLeftStaySelected) {
    const LibraryEpisode ferry = addEpisode(QStringLiteral("night Ferry"), 1, 1);
    const LibraryEpisode lights = addEpisode(QStringLiteral("Harbour Lights"), 1, 1);
    addEpisode(QStringLiteral("Harbour Lights"), 1, 2);
    addEpisode(QStringLiteral("Season 2"), 2, 1, QStringLiteral("Suspect"));
    std::vector<FixMatchRequest> asked;
    RefreshFixRequest refreshOfPage;
    TvShowsPageParts parts;
    parts.fixInTurn = [&](QWidget* from, std::vector<FixMatchRequest> requests, RefreshFixRequest refresh,
                          std::function<void(std::vector<FixMatchRequest>)> done) {
        EXPECT_EQ(from, page);
        asked = requests;
        refreshOfPage = refresh;
        done({requests.back()});
    };
    open(std::move(parts));
    ASSERT_TRUE(waitForCounts(QStringLiteral("Showing 3 of 3 shows")));
    // The badge of a suspect show opens the fix on the "Not a show" answers.
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = page->shows().index(row, 0);
        const QVariant status = index.data(tv_show_roles::Status);
        EXPECT_EQ(status.isValid() && status.value<MatchAttention>() == MatchAttention::notAShow,
                  page->shows().keyAt(row) == QStringLiteral("Season 2"))
            << page->shows().keyAt(row).toStdString();
    }

    page->state().pressSelectAllVisible();
    ASSERT_NE(fixAction(), nullptr);
    ASSERT_TRUE(fixAction()->isEnabled());
    EXPECT_EQ(fixAction()->toolTip(), QStringLiteral("Go through the 3 selected shows one at a time. For each, fix the "
                                                     "match, skip it, or stop."));
    fixAction()->click();

    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].showName, QStringLiteral("Harbour Lights"));
    EXPECT_EQ(asked[1].showName, QStringLiteral("night Ferry"));
    EXPECT_EQ(asked[2].showName, QStringLiteral("Season 2"));
    EXPECT_EQ(asked[0].showEpisodes.size(), 2u);
    EXPECT_EQ(asked[0].showEpisodes.front().filePath, lights.filePath);
    EXPECT_EQ(asked[1].showEpisodes.front().id, ferry.id);
    EXPECT_FALSE(asked[0].notAShow);
    EXPECT_TRUE(asked[2].notAShow);
    EXPECT_EQ(page->state().selectedShows(), (QSet<QString>{QStringLiteral("Season 2")}));

    // Before its turn a group is read again from the page; one it no longer lists is gone.
    ASSERT_TRUE(refreshOfPage);
    EXPECT_EQ(refreshOfPage(asked[0])->showEpisodes.size(), 2u);
    // Read again, a group keeps the "not a show" flag it was offered with.
    FixMatchRequest offered = asked[2];
    offered.notAShow = false;
    ASSERT_TRUE(refreshOfPage(offered).has_value());
    EXPECT_FALSE(refreshOfPage(offered)->notAShow);
    FixMatchRequest vanished = asked[0];
    vanished.showName = QStringLiteral("Quiet Coast");
    EXPECT_FALSE(refreshOfPage(vanished).has_value());
}

}  // namespace
}  // namespace vlx::test
