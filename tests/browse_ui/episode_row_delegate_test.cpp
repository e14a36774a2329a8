// The episode list of the show page, drawn offscreen from hand-made faces:
// what a row and a season header paint, and which signal each click gives.
#include "app/browse/ui/tvshows/episode_row_delegate.h"
#include "app/browse/ui/tvshows/episode_list_model.h"
#include "app/ui_kit/path_display.h"
#include "tests/browse_ui/film_views_fixture.h"

#include <QHelpEvent>
#include <QListView>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Paints and clicks a real list view whose rows get their look from faces that the tests write by
// hand. A test fills the faces by episode id, calls showList, and then asks the delegate for a
// row's regions to learn where to click or what tooltip to expect. Painting goes to a device that
// records texts, so the texts and their order can be compared without looking at pixels. The
// helpers that take a row need the list to be shown first, because they work from its laid-out
// rectangles.
class EpisodeRowDelegateTest : public ScreenPiecesTest {
protected:
    static LibraryEpisode episodeNumbered(qint64 id, int season, int number) {
        LibraryEpisode episode;
        episode.id = id;
        episode.season = season;
        episode.episode = number;
        // Both places of %1 take the season and nothing is padded: season 1, episode 2 gives
        // "/tv/Lost/Season 1/Lost.S1E2.mkv".
        episode.filePath = u"/tv/Lost/Season %1/Lost.S%1E%2.mkv"_s.arg(season).arg(number);
        episode.fileName = u"Lost.S%1E%2.mkv"_s.arg(season).arg(number);
        return episode;
    }

    void showList(std::vector<EpisodeListRow> rows, QSet<QString> selected = {}) {
        model.setRows(std::move(rows), std::move(selected));
        list = new QListView;
        delegate = new EpisodeRowDelegate(list);
        configureEpisodeList(list, delegate);
        // setModel does not take ownership; the model stays a member of the fixture, so a test can
        // change its rows while the list is shown.
        list->setModel(&model);
        show(list);
    }

    // Stands in for the option a view passes to its delegate. Painting, regions and tooltips all
    // use it with the row's real rectangle, so positions found here are also valid for clicks on
    // the viewport.
    QStyleOptionViewItem optionFor(int row) const {
        QStyleOptionViewItem option;
        option.rect = list->visualRect(model.index(row, 0));
        option.widget = list;
        option.font = list->font();
        return option;
    }
    EpisodeRowRegions regionsOf(int row) const { return delegate->regions(optionFor(row), model.index(row, 0)); }
    // Gives an empty rectangle when the row has no such button. Its centre is (0, 0), so a click
    // there would land in the corner of the viewport and not fail by itself.
    QRectF buttonOf(int row, EpisodeRowButton kind) const {
        for (const auto& [button, rect] : regionsOf(row).buttons)
            if (button == kind) return rect;
        return {};
    }
    QStringList paintedTexts(int row) const {
        PaintedTexts device;
        // Declared after the device and so destroyed before it, as a painter must not outlive the
        // device it paints on.
        QPainter painter(&device);
        delegate->paint(&painter, optionFor(row), model.index(row, 0));
        return device.texts();
    }
    void click(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(list->viewport(), button, {}, at.toPoint());
    }

    // Looks the face up by episode id at the time the model asks, and an unknown id gives a
    // default face. The faces member is declared below the model, so the function must not be
    // called before the fixture is fully constructed.
    EpisodeListModel model{[this](const LibraryEpisode& episode) { return faces.value(episode.id); }};
    QHash<qint64, EpisodeRowFace> faces;
    QListView* list = nullptr;
    EpisodeRowDelegate* delegate = nullptr;
};

TEST_F(EpisodeRowDelegateTest, HeadersAndRowsPaintWhatTheirFacesSay) {
    EpisodeRowFace face;
    face.titleLine = u"S01E02 — The Pilot"_s;
    face.factsLine = u"1080p  |  Sub: eng  |  Matched"_s;
    // Only the badge texts can appear in the recorded list; the two colours are needed to fill the
    // badge but are not compared.
    face.badges = {{u"HDR10"_s, QColor(206, 147, 216), QColor(156, 39, 176)}, {u"HEVC"_s, Qt::cyan, Qt::darkCyan}};
    face.quality = QualityChip{u"Good"_s, QualityChipTone::Success};
    face.path = u"/tv/Lost/Season 1/Lost.S1E2.mkv"_s;
    face.pathFacts = u"1.2 GB · hardlinked ×3"_s;
    face.matchBadge = u"Needs match"_s;
    // The key has to equal the id given to episodeNumbered below, or the row would paint a default
    // face.
    faces.insert(2, face);
    // A row without an episode is a season header and brings its own two texts; an episode row
    // leaves them empty and takes its texts from the face.
    showList({{std::nullopt, 1, u"Season 1"_s, u"1 episode"_s, false}, {episodeNumbered(2, 1, 2), 1, {}, {}, false}});

    EXPECT_EQ(paintedTexts(0), (QStringList{u"Season 1"_s, u"1 episode"_s}));
    // The order is that of painting: the match badge comes before the title. The path and its
    // facts are joined by " · " and drawn as one text.
    EXPECT_EQ(paintedTexts(1),
              (QStringList{u"Needs match"_s, u"S01E02 — The Pilot"_s, u"1080p  |  Sub: eng  |  Matched"_s, u"HDR10"_s,
                           u"HEVC"_s, u"Good"_s, u"/tv/Lost/Season 1/Lost.S1E2.mkv · 1.2 GB · hardlinked ×3"_s}));
    EXPECT_TRUE(regionsOf(0).buttons.empty()) << "a header has no buttons";

    const QString deep =
        u"/srv/media/library/tv/shows/archive/2004/Lost (2004) [tvdb-81189]/Season 01/"
        u"Lost.S01E02.The.Pilot.Part.Two.1080p.BluRay.x265.mkv"_s;
    face.path = deep;
    // The hash holds a copy, so changing the local face has no effect until it is inserted again,
    // which replaces the entry for id 2.
    faces.insert(2, face);
    // Without the header the episode moves up to row 0.
    model.setRows({{episodeNumbered(2, 1, 2), 1, {}, {}, false}}, {});
    EXPECT_EQ(paintedTexts(0).last(), shortenPathForDisplay(deep) + u" · 1.2 GB · hardlinked ×3"_s)
        << "a long path is shortened as every path line shortens it";
    // Makes the check above count: if this path were too short to be shortened, a delegate that
    // never shortens would pass as well.
    EXPECT_NE(shortenPathForDisplay(deep), deep);
}

TEST_F(EpisodeRowDelegateTest, EachPartOfARowAsksForItsOwnAction) {
    EpisodeRowFace face;
    face.titleLine = u"S01E01 — Pilot"_s;
    face.path = u"/tv/Lost/Season 1/Lost.S1E1.mkv"_s;
    // The row needs a Fix match button for this test; a default face gives none, as the last test
    // shows.
    face.fixMatchTooltip = u"Fix match — Unmatched"_s;
    face.duplicateCopies = 2;
    face.duplicateTooltip = u"Duplicate: 2 copies — open in Duplicates"_s;
    faces.insert(1, face);
    showList({{std::nullopt, 1, u"Season 1"_s, u"1 episode"_s, false}, {episodeNumbered(1, 1, 1), 1, {}, {}, false}});
    // The button keeps its place in the row, so it can still be clicked and asked for a tooltip,
    // but its signal is held back.
    delegate->setButtonUnavailable(EpisodeRowButton::FixMatch, u"Not part of this build yet"_s);

    QSignalSpy folds(delegate, &EpisodeRowDelegate::seasonFoldRequested);
    QSignalSpy opened(delegate, &EpisodeRowDelegate::openRequested);
    QSignalSpy toggled(delegate, &EpisodeRowDelegate::selectionToggled);
    QSignalSpy copied(delegate, &EpisodeRowDelegate::copyPathRequested);
    QSignalSpy fixes(delegate, &EpisodeRowDelegate::fixMatchRequested);
    QSignalSpy added(delegate, &EpisodeRowDelegate::addToPlaylistRequested);
    QSignalSpy removed(delegate, &EpisodeRowDelegate::removeRequested);
    QSignalSpy menus(delegate, &EpisodeRowDelegate::actionsMenuRequested);
    QSignalSpy duplicates(delegate, &EpisodeRowDelegate::duplicatesRequested);
    QSignalSpy contexts(delegate, &EpisodeRowDelegate::contextMenuRequested);

    click(list->visualRect(model.index(0, 0)).center());
    ASSERT_EQ(folds.size(), 1);
    // The argument is the season number from the header row, not the row's position, which is 0.
    EXPECT_EQ(folds[0][0].toInt(), 1);
    // Regions are asked for afresh before each click, so a layout changed by an earlier click
    // would be followed.
    click(regionsOf(1).checkBox.center());
    click(regionsOf(1).duplicates.center());
    click(buttonOf(1, EpisodeRowButton::CopyPath).center());
    click(buttonOf(1, EpisodeRowButton::FixMatch).center());
    click(buttonOf(1, EpisodeRowButton::AddToPlaylist).center());
    click(buttonOf(1, EpisodeRowButton::Remove).center());
    click(buttonOf(1, EpisodeRowButton::MoreActions).center());
    click(regionsOf(1).title.center());
    click(regionsOf(1).title.center(), Qt::RightButton);
    // Nine clicks went to the episode row, and each may raise its own signal only. A button click
    // that also opened the episode, or a right click that counted as a left one, would push opened
    // above 1.
    EXPECT_EQ(toggled.size(), 1);
    EXPECT_EQ(duplicates.size(), 1);
    EXPECT_EQ(copied.size(), 1);
    EXPECT_EQ(fixes.size(), 0) << "an action this build lacks asks for nothing";
    EXPECT_EQ(added.size(), 1);
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(menus.size(), 1);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(contexts.size(), 1);
    // The index points at the episode in row 1, as the season header takes row 0.
    EXPECT_EQ(opened[0][0].value<QModelIndex>().row(), 1);

    const QRectF fix = buttonOf(1, EpisodeRowButton::FixMatch);
    // The reason is added to the face's own tooltip after a dash; it does not replace it.
    EXPECT_EQ(delegate->tooltipAt(optionFor(1), model.index(1, 0), fix.center()),
              u"Fix match — Unmatched — Not part of this build yet"_s);
    EXPECT_EQ(delegate->tooltipAt(optionFor(1), model.index(1, 0), regionsOf(1).checkBox.center()),
              u"Select for metadata operations"_s);
    EXPECT_EQ(delegate->tooltipAt(optionFor(1), model.index(1, 0), buttonOf(1, EpisodeRowButton::MoreActions).center()),
              u"All actions for this episode"_s);
}

TEST_F(EpisodeRowDelegateTest, WithoutADecisionThereIsNoFixMatchButtonAndTheTickFollowsTheSelection) {
    faces.insert(1, EpisodeRowFace{});
    const LibraryEpisode episode = episodeNumbered(1, 1, 1);
    showList({{episode, 1, {}, {}, false}});
    EXPECT_TRUE(buttonOf(0, EpisodeRowButton::FixMatch).isEmpty());
    EXPECT_FALSE(model.index(0, 0).data(episode_roles::Selected).toBool());
    // The selection is a set of file paths, while rowOfEpisode below searches by id.
    model.setSelection({episode.filePath});
    EXPECT_TRUE(model.index(0, 0).data(episode_roles::Selected).toBool());
    EXPECT_EQ(model.rowOfEpisode(1), 0);
    // No row has id 7, and the answer is nullopt, which cannot be mistaken for row 0.
    EXPECT_EQ(model.rowOfEpisode(7), std::nullopt);
}

}  // namespace
}  // namespace vlx::test
