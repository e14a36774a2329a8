// The top of the show page, offscreen over a real library: the folder line
// copies every folder, and the header card shows the counts, the chips and
// the series overview once it has been read.
#include "app/browse/ui/tvshows/show_page_top.h"
#include "app/browse/ui/attention_chips.h"
#include "app/db/tables/series_episode_caches.h"
#include "app/ui_kit/description_block.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// An empty subclass, so these tests get the ScreenPiecesTest set-up under a suite name of their
// own.
class ShowPageTopTest : public ScreenPiecesTest {};

// Each folder is the file path without its file name and season folder: "/tv/Lost/Season 1/a.mkv"
// gives "/tv/Lost". The label has room for the first one and "(+1 more)"; the tooltip and the
// clipboard carry both, one to a line.
TEST_F(ShowPageTopTest, ClickingTheFolderLineCopiesEveryFolder) {
    LibraryEpisode first;
    first.filePath = u"/tv/Lost/Season 1/a.mkv"_s;
    LibraryEpisode second;
    second.filePath = u"/tv2/Lost/Season 2/b.mkv"_s;
    auto* label = new ShowFolderLabel;
    label->setLine(showFolderLine({&first, &second}));
    show(label);
    EXPECT_EQ(label->fullText(), u"/tv/Lost  (+1 more)"_s);
    EXPECT_EQ(label->toolTip(), u"/tv/Lost\n/tv2/Lost\n\nClick to copy"_s);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"/tv/Lost\n/tv2/Lost"_s);
    EXPECT_NE(waitForNotice(u"Copied folders"_s), nullptr);

    // The label is already on screen with a line, so an empty list has to hide it again.
    label->setLine(showFolderLine({}));
    EXPECT_FALSE(label->isVisible()) << "no folder draws nothing";
}

TEST_F(ShowPageTopTest, TheHeaderShowsTheOverviewOnceReadOrSaysThereIsNone) {
    CachedSeriesTableData series;
    series.tvdbId = 81189;
    series.name = u"Lost"_s;
    // The blanks at both ends are intended: the expected overview further down has them trimmed.
    series.overview = u" Survivors of a crash. "_s;
    ASSERT_TRUE(saveCachedSeries(*database(), series).has_value());

    auto* card = new ShowHeaderCard({database(), background.runner(), nullptr});
    QSignalSpy read(card, &ShowHeaderCard::overviewRead);
    // The 2 in the flags and the closing 3 become "2 of 3 episodes" in the chip's tooltip; the
    // flags at 0 add no chip.
    card->showHeader({u"Lost"_s, 81189, std::nullopt, u"3 episodes · 1 season"_s, AttentionFlags{2, 0, 0, 0}, 3});
    show(card);
    EXPECT_EQ(card->countsText(), u"3 episodes · 1 season"_s);
    auto* chips = card->findChild<AttentionChips*>();
    ASSERT_NE(chips, nullptr);
    EXPECT_EQ(chips->tooltips(), QStringList{u"2 of 3 episodes have no subtitles — Subtitles can find or make them"_s});
    // The overview is read in the background, so it can be checked only after the signal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !read.isEmpty(); }, 10000));
    EXPECT_EQ(card->overview(), u"Survivors of a crash."_s);
    EXPECT_TRUE(card->poster()->showsPlaceholder());

    card->showHeader({u"Other"_s, 5, std::nullopt, u"1 episode · 1 season"_s, AttentionFlags{}, 1});
    // The spy is not cleared between the two headers, so a size of 2 means that the second read
    // has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.size() == 2; }, 10000));
    EXPECT_EQ(card->overview(), std::nullopt) << "a series without a cached row has no overview";
    bool placeholderShown = false;
    // The card holds several elided labels; one must both carry the placeholder text and be
    // visible.
    for (ElidedLabel* label : card->findChildren<ElidedLabel*>())
        placeholderShown =
            placeholderShown || (label->fullText() == DescriptionBlock::emptyText() && label->isVisible());
    EXPECT_TRUE(placeholderShown);
}

}  // namespace
}  // namespace vlx::test
