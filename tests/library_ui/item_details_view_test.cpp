// The library's details panel of one file, shown offscreen: the description
// block with its fold, the attention chips, the tracks section and copying
// the path with its confirmation.
#include "app/library/ui/item_details_view.h"
#include "app/library/ui/attention_chips.h"
#include "app/ui_kit/description_block.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/notices.h"
#include "tests/library_ui/screen_pieces_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

class ItemDetailsViewTest : public ScreenPiecesTest {
protected:
    ItemDetailsView* showView(const ItemDetailsContent& content) {
        view = new ItemDetailsView(QIcon(), background.runner());
        view->showContent(content);
        show(view);
        return view;
    }

    static bool shows(QWidget* root, const QString& text) {
        for (QLabel* label : root->findChildren<QLabel*>()) {
            if (label->text() == text && label->isVisible()) return true;
        }
        return false;
    }

    ItemDetailsView* view = nullptr;
};

TEST_F(ItemDetailsViewTest, AnUnfoldedDescriptionStaysUnfoldedUntilItsTextChanges) {
    ItemDetailsContent content;
    content.description = QString(600, u'y');
    showView(content);
    ASSERT_NE(view->descriptionBlock()->link(), nullptr);
    QTest::mouseClick(view->descriptionBlock()->link(), Qt::LeftButton);
    EXPECT_TRUE(view->descriptionBlock()->isExpanded());

    content.facts = {{u"First aired"_s, u"2004-09-22"_s}};
    view->showContent(content);
    EXPECT_TRUE(view->descriptionBlock()->isExpanded()) << "newer facts of the same item keep it unfolded";

    content.description = QString(600, u'z');
    view->showContent(content);
    EXPECT_FALSE(view->descriptionBlock()->isExpanded()) << "another text starts folded";
    EXPECT_EQ(view->description(), content.description);
}

TEST_F(ItemDetailsViewTest, WithoutADescriptionOrTrackListItSaysWhatFillsThemIn) {
    ItemDetailsContent content;
    content.backLabel = u"Back to Lost"_s;
    content.title = u"Lost"_s;
    content.heading = u"S01E02 · Pilot"_s;
    content.filePath = u"/tv/Lost/S01E02.mkv"_s;
    showView(content);
    EXPECT_EQ(view->description(), std::nullopt);
    EXPECT_TRUE(shows(view, DescriptionBlock::emptyText()));
    EXPECT_TRUE(shows(view,
                      u"No track list has been read for this file yet. The quality probe fills this in when it "
                      u"reaches the file."_s));
    EXPECT_EQ(view->backButton()->text(), u"Back to Lost"_s);
    EXPECT_EQ(view->backButton()->toolTip(), u"Back to Lost"_s);
    EXPECT_EQ(view->titleText(), u"Lost"_s);

    MediaTrack track;
    track.index = 1;
    track.kind = u"audio"_s;
    track.codec = u"aac"_s;
    track.language = u"eng"_s;
    track.channels = 2;
    content.tracks = TrackInventory{track};
    view->showContent(content);
    EXPECT_EQ(view->trackLines(), QStringList{u"Audio · AAC · eng · 2 ch"_s});
    EXPECT_FALSE(shows(view,
                       u"No track list has been read for this file yet. The quality probe fills this in when it "
                       u"reaches the file."_s));
}

TEST_F(ItemDetailsViewTest, CopyingThePathConfirmsItWhileTheViewIsShown) {
    ItemDetailsContent content;
    content.filePath = u"/tv/Lost/Season 1/Lost.S01E02.mkv"_s;
    showView(content);
    EXPECT_EQ(view->pathText(), content.filePath);
    EXPECT_EQ(view->copyPathButton()->toolTip(), u"Copy the full path"_s);
    QTest::mouseClick(view->copyPathButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), content.filePath);
    EXPECT_NE(waitForNotice(u"Copied path"_s), nullptr);

    QSignalSpy back(view, &ItemDetailsView::backRequested);
    QTest::mouseClick(view->backButton(), Qt::LeftButton);
    EXPECT_EQ(back.size(), 1);
}

TEST_F(ItemDetailsViewTest, AttentionChipsSpeakOfOneFileOrCountTheEpisodes) {
    ItemDetailsContent content;
    content.attentionFlags = AttentionFlags{1, 1, 0, 1};
    showView(content);
    auto* chips = view->findChild<AttentionChips*>();
    ASSERT_NE(chips, nullptr);
    EXPECT_EQ(chips->tooltips(), (QStringList{u"This file cannot be played — see Cleanup → Unreadable files"_s,
                                              u"No subtitles — Subtitles can find or make them"_s,
                                              u"Could be made smaller — see Shrink & Convert"_s}));

    AttentionChips show(AttentionFlags{3, 0, 2, 0}, 12);
    EXPECT_EQ(show.tooltips(), (QStringList{u"3 of 12 episodes have no subtitles — Subtitles can find or make them"_s,
                                            u"2 of 12 episodes flagged for audio quality — see Audio quality"_s}));
    EXPECT_TRUE(AttentionChips(AttentionFlags{}, 4).tooltips().isEmpty());
}

}  // namespace
}  // namespace vlx::test
