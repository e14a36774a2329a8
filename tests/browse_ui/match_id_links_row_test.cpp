// The row of match-id links: each opens its page and copies its id.
#include "app/browse/ui/fix_match/match_id_links_row.h"
#include "tests/catalog_ui/roots_screens_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

// Gives the row two links from different sites and drives its buttons by click, with a recording
// callback in place of a browser and the application clipboard taking the copy. The buttons are
// found by object name, so the site tag and id inside those names must stay as they are for the
// lookups to work.
class MatchIdLinksRowTest : public RootsScreenTest {};

TEST_F(MatchIdLinksRowTest, EachLinkOpensItsPageAndCopiesItsId) {
    QList<QUrl> opened;
    auto* row = new MatchIdLinksRow(*settings, [&](const QUrl& url) {
        opened << url;
        return true;
    });
    show(row);
    row->setLinks(
        {{MatchIdSite::tvdb, 81189, MatchIdKind::show, QStringLiteral("https://thetvdb.com/series/harbour-lights")},
         {MatchIdSite::tmdb, 6001, MatchIdKind::movie, QStringLiteral("https://www.themoviedb.org/movie/6001")}});
    auto* open = row->findChild<QPushButton*>(QStringLiteral("match-id-open-TVDB-81189"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("TVDB 81189"));
    EXPECT_EQ(open->toolTip(), QStringLiteral("Open this show on TheTVDB"));
    EXPECT_EQ(row->findChild<QPushButton*>(QStringLiteral("match-id-open-TMDB-6001"))->toolTip(),
              QStringLiteral("Open this movie on The Movie Database"));
    open->click();
    // The address is the one stored in the link; its last part, harbour-lights, could not be built
    // from the id 81189.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://thetvdb.com/series/harbour-lights"))}));

    auto* copy = row->findChild<QToolButton*>(QStringLiteral("match-id-copy-TMDB-6001"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->toolTip(), QStringLiteral("Copy the TMDB id"));
    copy->click();
    // The bare number is copied, without the site tag.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("6001"));
    EXPECT_TRUE(waitForNotice(QStringLiteral("Copied TMDB id")));

    // An empty list hides the row itself, not just its buttons.
    row->setLinks({});
    EXPECT_FALSE(row->isVisible());
}

}  // namespace
}  // namespace vlx::test
