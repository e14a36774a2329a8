// The media details page of one library file, shown offscreen: the header
// with and without actions, the description block with its fold, the
// attention chips, the "Details" rows, the track list and copying the path
// with its confirmation.
#include "app/browse/ui/media_details/media_details_page.h"
#include "app/browse/ui/attention_chips.h"
#include "app/ui_kit/description_block.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Feeds hand-built MediaDetails values to a page and checks what a user would see or trigger:
// visible label texts, tooltips, button positions, the clipboard and the leave signal. Each test
// starts with showPage, which fills the fixture's page pointer; a later showDetails on that same
// page shows what an update keeps and what it resets. The label helpers skip hidden widgets, so
// the page has to be on screen before they are called.
const QString kNotRead =
    u"No track list has been read for this file yet. The quality probe fills this in when it reaches the file."_s;

// Language and channels stay unset unless given, which is how a test makes an untagged track;
// isForced is left for the caller to set on the result.
MediaTrack track(const QString& kind, const QString& codec, std::optional<QString> language = {},
                 std::optional<int> channels = {}) {
    MediaTrack made;
    made.kind = kind;
    made.codec = codec;
    made.language = std::move(language);
    made.channels = channels;
    return made;
}

class MediaDetailsPageTest : public ScreenPiecesTest {
protected:
    // The details go in before the page is shown, so the first visible state is already the filled
    // one.
    MediaDetailsPage* showPage(const MediaDetails& details) {
        page = new MediaDetailsPage(QIcon(), background.runner());
        page->showDetails(details, {});
        show(page);
        return page;
    }

    // The visible labels' texts under `root`, in widget order.
    static QStringList shownTexts(QWidget* root) {
        QStringList texts;
        for (QLabel* label : root->findChildren<QLabel*>()) {
            // isVisible is also false for a label inside a hidden parent, so a collapsed section
            // adds nothing to the list.
            if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
        }
        return texts;
    }

    // Picks rows by the object name track-line, which the "No subtitle track inside the file"
    // placeholder carries too.
    static QStringList shownTrackLines(QWidget* root) {
        QStringList lines;
        for (QLabel* label : root->findChildren<QLabel*>(u"track-line"_s)) {
            if (label->isVisible()) lines << label->text();
        }
        return lines;
    }

    // Null until showPage runs; a second showPage would replace the pointer with a new page.
    MediaDetailsPage* page = nullptr;
};

TEST_F(MediaDetailsPageTest, AnUnfoldedDescriptionStaysUnfoldedUntilItsTextChanges) {
    MediaDetails details;
    // 600 characters overflow the eight-line fold, and that overflow is what gives the block its
    // link.
    details.description = QString(600, u'y');
    showPage(details);
    ASSERT_NE(page->descriptionBlock()->link(), nullptr);
    EXPECT_EQ(page->descriptionBlock()->textLabel()->maxLines(), 8);
    QTest::mouseClick(page->descriptionBlock()->link(), Qt::LeftButton);
    EXPECT_TRUE(page->descriptionBlock()->isExpanded());
    // 0 stands for no line limit.
    EXPECT_EQ(page->descriptionBlock()->textLabel()->maxLines(), 0);

    details.facts = {{u"First aired"_s, u"2004-09-22"_s}};
    page->showDetails(details, {});
    EXPECT_TRUE(page->descriptionBlock()->isExpanded()) << "newer facts of the same item keep it unfolded";

    // Same length as before but other letters, so the fold has to react to the text itself and not
    // to its size.
    details.description = QString(600, u'z');
    page->showDetails(details, {});
    EXPECT_FALSE(page->descriptionBlock()->isExpanded()) << "another text starts folded";
    EXPECT_EQ(page->description(), details.description);
}

TEST_F(MediaDetailsPageTest, WithoutADescriptionFactsOrTrackListItSaysWhatFillsThemIn) {
    MediaDetails details;
    details.backLabel = u"Back to Lost"_s;
    details.title = u"Lost"_s;
    details.subtitle = u"S01E02 · Pilot"_s;
    details.path = u"/tv/Lost/S01E02.mkv"_s;
    showPage(details);
    const QStringList texts = shownTexts(page);
    // An unset description reads back as nullopt, while the block shows its placeholder text
    // instead.
    EXPECT_EQ(page->description(), std::nullopt);
    EXPECT_TRUE(texts.contains(DescriptionBlock::emptyText()));
    EXPECT_TRUE(texts.contains(u"Nothing has been read from this file yet."_s));
    EXPECT_TRUE(texts.contains(kNotRead));
    EXPECT_EQ(page->backButton()->toolTip(), u"Back to Lost"_s);
    EXPECT_EQ(page->titleText(), u"Lost"_s);
    EXPECT_EQ(page->subtitleText(), u"S01E02 · Pilot"_s);
    EXPECT_EQ(page->findChild<AttentionChips*>(), nullptr) << "no chips while every count is 0";

    // A list with one audio track replaces the not-read message: "eng" with 2 channels becomes
    // "AAC 2.0 · English", and the missing subtitles get a row of their own. So an unread list and
    // a list without subtitles look different.
    details.tracks = TrackInventory{track(u"audio"_s, u"aac"_s, u"eng"_s, 2)};
    page->showDetails(details, {});
    EXPECT_EQ(shownTrackLines(page),
              (QStringList{u"A1 · AAC 2.0 · English"_s, u"No subtitle track inside the file"_s}));
    EXPECT_FALSE(shownTexts(page).contains(kNotRead));
}

TEST_F(MediaDetailsPageTest, AudioRowsComeFirstThenSubtitlesEachNumberedFromOneWithTheirIcons) {
    MediaDetails details;
    MediaTrack pgs = track(u"subtitle"_s, u"hdmv_pgs_subtitle"_s, u"ger"_s);
    pgs.isForced = true;
    // The second audio track follows the subtitle here but must be shown before it as A2, so rows
    // are grouped by kind and numbered within the group. The video track gets no row, and 6
    // channels read as 5.1.
    details.tracks = TrackInventory{track(u"video"_s, u"h264"_s), track(u"audio"_s, u"eac3"_s, u"eng"_s, 6), pgs,
                                    track(u"audio"_s, u"aac"_s, {}, 2)};
    showPage(details);
    EXPECT_EQ(shownTrackLines(page), (QStringList{u"A1 · EAC3 5.1 · English"_s, u"A2 · AAC 2.0 · untagged"_s,
                                                  u"S1 · PGS · German · forced"_s}));
    EXPECT_EQ(page->findChildren<QLabel*>(u"track-audio-icon"_s).size(), 2);
    EXPECT_EQ(page->findChildren<QLabel*>(u"track-subtitle-icon"_s).size(), 1);
    for (QLabel* icon : page->findChildren<QLabel*>(u"track-subtitle-icon"_s)) {
        EXPECT_FALSE(icon->pixmap().isNull());
    }
}

TEST_F(MediaDetailsPageTest, FactsShowAsLabelAndValueRowsInTheirOrder) {
    MediaDetails details;
    details.facts = {{u"Match"_s, u"Matched"_s}, {u"Resolution"_s, u"1080p"_s}, {u"Size"_s, u"1.2 GB"_s}};
    showPage(details);
    // Searching below the facts widget keeps the header and other labels out of the exact
    // comparison.
    auto* rows = page->findChild<QWidget*>(u"media-details-facts"_s);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(shownTexts(rows),
              (QStringList{u"Match"_s, u"Matched"_s, u"Resolution"_s, u"1080p"_s, u"Size"_s, u"1.2 GB"_s}));
}

TEST_F(MediaDetailsPageTest, WithActionsTheCloseButtonMovesToTheSecondHeaderRow) {
    showPage(MediaDetails{});
    EXPECT_FALSE(page->closeInActionsRow());
    EXPECT_EQ(page->closeButton()->toolTip(), u"Close"_s);
    EXPECT_TRUE(page->closeButton()->isVisible());

    // QPointer turns null when its widget is destroyed, so the last check can ask whether the
    // button is gone without touching a dangling pointer.
    QPointer<QWidget> play = new QPushButton(u"Play"_s);
    QPointer<QWidget> rename = new QPushButton(u"Rename"_s);
    page->setActions({play, rename});
    EXPECT_TRUE(page->closeInActionsRow());
    EXPECT_TRUE(page->closeButton()->isVisible());
    EXPECT_TRUE(play->isVisible());
    // Both positions are mapped into the page's coordinates, because x() and y() alone are
    // relative to each button's own parent.
    EXPECT_LT(play->mapTo(page, QPoint()).x(), page->closeButton()->mapTo(page, QPoint()).x());
    EXPECT_GT(play->mapTo(page, QPoint()).y(), page->backButton()->mapTo(page, QPoint()).y())
        << "the actions stand under the title row";

    // The checks below follow without the test running the event loop, so the old buttons must be
    // gone when this call returns; a deletion merely queued with deleteLater would still leave
    // play set.
    page->setActions({});
    EXPECT_FALSE(page->closeInActionsRow());
    EXPECT_TRUE(page->closeButton()->isVisible());
    EXPECT_FALSE(play) << "removed actions are deleted";
}

TEST_F(MediaDetailsPageTest, CopyingThePathConfirmsItWhileThePageIsShown) {
    MediaDetails details;
    details.path = u"/tv/Lost/Season 1/Lost.S01E02.mkv"_s;
    showPage(details);
    EXPECT_EQ(page->pathText(), details.path);
    EXPECT_EQ(page->copyPathButton()->toolTip(), u"Copy the full path"_s);
    QTest::mouseClick(page->copyPathButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), details.path);
    EXPECT_NE(waitForNotice(u"Copied path"_s), nullptr);
}

TEST_F(MediaDetailsPageTest, BackCloseAndEscapeEachAskToLeave) {
    showPage(MediaDetails{});
    QSignalSpy leave(page, &MediaDetailsPage::closeRequested);
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    QTest::mouseClick(page->closeButton(), Qt::LeftButton);
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Escape);
    // One signal for each way out. The page only asks: it stays open after the first request, or
    // the later click and key press would have no target.
    EXPECT_EQ(leave.size(), 3);
}

TEST_F(MediaDetailsPageTest, AttentionChipsSpeakOfOneFileOrCountTheEpisodes) {
    MediaDetails details;
    // The first count is missing subtitles and the third audio quality, as the 3 and 2 further
    // down show. The chips follow their own order, with the unreadable file ahead of the
    // subtitles, and a count of 0 gives no chip.
    details.chips = AttentionFlags{1, 1, 0, 1};
    showPage(details);
    auto* chips = page->findChild<AttentionChips*>();
    ASSERT_NE(chips, nullptr);
    EXPECT_TRUE(chips->isVisible());
    EXPECT_EQ(chips->tooltips(), (QStringList{u"This file cannot be played — see Cleanup → Unreadable files"_s,
                                              u"No subtitles — Subtitles can find or make them"_s,
                                              u"Could be made smaller — see Shrink & Convert"_s}));

    // The total of 12 switches the wording from "this file" to "3 of 12 episodes".
    AttentionChips show(AttentionFlags{3, 0, 2, 0}, 12);
    EXPECT_EQ(show.tooltips(), (QStringList{u"3 of 12 episodes have no subtitles — Subtitles can find or make them"_s,
                                            u"2 of 12 episodes flagged for audio quality — see Audio quality"_s}));
    // A total alone makes no chip: with all counts at 0 the list is empty.
    EXPECT_TRUE(AttentionChips(AttentionFlags{}, 4).tooltips().isEmpty());
}

}  // namespace
}  // namespace vlx::test
