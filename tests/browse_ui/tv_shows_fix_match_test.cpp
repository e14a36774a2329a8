// "Fix match…" on the TV Shows page: the selected shows go to the run of Fix
// match dialogs in name order, and what the run hands back stays selected.
#include "app/browse/tvshows/tv_show_roles.h"
#include "app/browse/ui/tvshows/tv_shows_list_model.h"
#include "app/catalog/ui/selection_bar.h"
#include "tests/browse_ui/tv_shows_page_fixture.h"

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
};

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
    FixMatchRequest vanished = asked[0];
    vanished.showName = QStringLiteral("Quiet Coast");
    EXPECT_FALSE(refreshOfPage(vanished).has_value());
}

}  // namespace
}  // namespace vlx::test
