/*
 * Drives a FilmRowDelegate inside a real QListView over a hand-filled model and checks the texts
 * it paints, the tooltips it gives and the signals that clicks raise. A list test fills the model
 * and the decision labels, calls showList(), then takes the row's regions from the delegate and
 * aims clicks and help events at their centres. The expectations so follow the layout the delegate
 * reports, not fixed pixel positions. The last test needs no list and compares icon colours in a
 * light and a dark palette.
 */
#include "app/browse/ui/movies/film_row_delegate.h"
#include "app/browse/movies/movie_roles.h"
#include "app/browse/ui/movies/film_paint_pieces.h"
#include "tests/browse_ui/film_views_fixture.h"

#include <QHelpEvent>
#include <QListView>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

namespace {

using namespace vlx;

class FilmRowDelegateTest : public test::FilmViewsTest {
protected:
    // Must run before the other helpers, which use list and delegate without a null check. The
    // delegate is a child of the list and is destroyed with it.
    void showList() {
        list = new QListView;
        delegate = new FilmRowDelegate(matchReader(), list);
        configureFilmRowList(list, delegate);
        list->setModel(&model);
        show(list);
    }

    // Builds by hand the option a view would pass. visualRect() is in viewport coordinates, so
    // regions worked out from this option can be clicked on the viewport without conversion.
    QStyleOptionViewItem optionFor(int row) const {
        QStyleOptionViewItem option;
        option.rect = list->visualRect(model.index(row, 0));
        option.widget = list;
        option.font = list->font();
        return option;
    }

    FilmRowRegions regionsOf(int row) const { return delegate->regions(optionFor(row), model.index(row, 0)); }

    // Paints one row onto a recording device and returns the texts in the order they were painted.
    // The list is returned by value, so it outlives the device.
    QStringList paintedTexts(int row) const {
        test::PaintedTexts device;
        QPainter painter(&device);
        delegate->paint(&painter, optionFor(row), model.index(row, 0));
        return device.texts();
    }

    // Hands the delegate a tooltip event directly, so no hover delay has to pass, and reads back
    // the text QToolTip then shows.
    QString tooltipAt(QPointF point) {
        QHelpEvent event(QEvent::ToolTip, point.toPoint(), list->viewport()->mapToGlobal(point.toPoint()));
        const QModelIndex index = list->indexAt(point.toPoint());
        delegate->helpEvent(&event, list, optionFor(index.row()), index);
        return QToolTip::text();
    }

    QListView* list = nullptr;
    FilmRowDelegate* delegate = nullptr;
};

TEST_F(FilmRowDelegateTest, ARowWritesItsTitleFactsChipsAndPath) {
    LibraryMovie movie = film(1, QStringLiteral("Arrival"), QStringLiteral("2016"));
    movie.resolution = QStringLiteral("1080p");
    // 2.5 × 1024³ bytes, which the facts line shows as "2.5 GB".
    movie.fileSize = 2684354560;
    movie.hasSubtitle = true;
    movie.subtitleLanguage = QStringLiteral("eng");
    movie.tmdbId = 329865;
    movie.isHdr = true;
    movie.hdrFormat = QStringLiteral("DolbyVision");
    movie.videoCodec = QStringLiteral("hevc");
    movie.audioCodec = QStringLiteral("eac3");
    movie.qualityVerdict = QStringLiteral("good");
    movie.linkCount = 2;
    addFilm(movie);
    showList();
    const QStringList texts = paintedTexts(0);
    // The whole list is compared, so an extra text or a changed paint order fails too. The raw
    // values become short chips: DolbyVision gives DV, eac3 gives DD+.
    const QStringList expected = {QStringLiteral("Arrival (2016)"),
                                  QStringLiteral("1080p  |  2.5 GB  |  Sub: eng  |  Matched"),
                                  QStringLiteral("DV"),
                                  QStringLiteral("HEVC"),
                                  QStringLiteral("DD+"),
                                  QStringLiteral("Good"),
                                  QStringLiteral("/media/films/Arrival.mkv · hardlinked ×2")};
    EXPECT_EQ(texts, expected);
}

TEST_F(FilmRowDelegateTest, AFixMatchButtonLeadsTheTrailingButtonsOnlyWhileADecisionIsDue) {
    addFilm(film(1, QStringLiteral("Arrival")));
    addFilm(film(2, QStringLiteral("Heat")));
    // Keyed by film id, not by row: id 2 is the film in row 1, so row 0 keeps its three plain
    // buttons.
    decisionLabels.insert(2, QStringLiteral("Needs match"));
    showList();
    const auto kinds = [this](int row) {
        std::vector<FilmRowButton> result;
        for (const auto& [kind, rect] : regionsOf(row).buttons) result.push_back(kind);
        return result;
    };
    EXPECT_EQ(kinds(0), (std::vector<FilmRowButton>{FilmRowButton::AddToPlaylist, FilmRowButton::RemoveOrDelete,
                                                    FilmRowButton::MoreActions}));
    EXPECT_EQ(kinds(1), (std::vector<FilmRowButton>{FilmRowButton::FixMatch, FilmRowButton::AddToPlaylist,
                                                    FilmRowButton::RemoveOrDelete, FilmRowButton::MoreActions}));

    const FilmRowRegions second = regionsOf(1);
    // The part after the dash is the match reader's text for the film, not the decision label
    // "Needs match".
    EXPECT_EQ(tooltipAt(second.buttons[0].second.center()), QStringLiteral("Fix match — Not checked yet"));
    EXPECT_EQ(tooltipAt(second.buttons[1].second.center()), QStringLiteral("Add to playlist"));
    EXPECT_EQ(tooltipAt(second.buttons[2].second.center()), QStringLiteral("Remove from library, or delete the file"));
    EXPECT_EQ(tooltipAt(second.buttons[3].second.center()), QStringLiteral("All actions for this movie"));
    EXPECT_EQ(tooltipAt(second.checkBox.center()), QStringLiteral("Select for metadata operations"));
}

TEST_F(FilmRowDelegateTest, ClicksAskForWhatWasClicked) {
    addFilm(film(1, QStringLiteral("Arrival")));
    // The label adds the Fix match button in front, which makes the button order below Fix match,
    // Add, Remove, More.
    decisionLabels.insert(1, QStringLiteral("Needs match"));
    showList();
    QSignalSpy toggled(delegate, &FilmRowDelegate::selectionToggled);
    QSignalSpy opened(delegate, &FilmRowDelegate::openRequested);
    QSignalSpy fix(delegate, &FilmRowDelegate::fixMatchRequested);
    QSignalSpy add(delegate, &FilmRowDelegate::addToPlaylistRequested);
    QSignalSpy remove(delegate, &FilmRowDelegate::removeOrDeleteRequested);
    QSignalSpy more(delegate, &FilmRowDelegate::actionsMenuRequested);
    QSignalSpy menu(delegate, &FilmRowDelegate::contextMenuRequested);
    const FilmRowRegions r = regionsOf(0);
    const auto click = [this](QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(list->viewport(), button, {}, at.toPoint());
    };

    click(r.checkBox.center());
    click(r.buttons[0].second.center());
    click(r.buttons[1].second.center());
    click(r.buttons[2].second.center());
    click(r.buttons[3].second.center());
    EXPECT_EQ(toggled.size(), 1);
    EXPECT_EQ(fix.size(), 1);
    EXPECT_EQ(add.size(), 1);
    EXPECT_EQ(remove.size(), 1);
    ASSERT_EQ(more.size(), 1);
    // The menu position is the button's bottom left corner in global coordinates, so the menu can
    // drop from the button.
    EXPECT_EQ(more[0][1].toPoint(), list->viewport()->mapToGlobal(r.buttons[3].second.bottomLeft().toPoint()));
    EXPECT_EQ(opened.size(), 0) << "no control click opens the film";

    click(r.title.center());
    EXPECT_EQ(opened.size(), 1);
    // A right click asks for the context menu and must leave the open count at 1, from the title
    // click before it.
    click(r.path.center(), Qt::RightButton);
    EXPECT_EQ(menu.size(), 1);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(FilmRowDelegateTest, AnUnavailableButtonSaysWhyAndAsksForNothing) {
    addFilm(film(1, QStringLiteral("Arrival")));
    showList();
    delegate->setButtonUnavailable(FilmRowButton::RemoveOrDelete, QStringLiteral("Not part of this build yet"));
    QSignalSpy remove(delegate, &FilmRowDelegate::removeOrDeleteRequested);
    QSignalSpy opened(delegate, &FilmRowDelegate::openRequested);
    const FilmRowRegions r = regionsOf(0);
    // Without a decision due the order is Add, Remove, More. This stops the test if index 1 is
    // another button, since the click below would then prove nothing.
    ASSERT_EQ(r.buttons[1].first, FilmRowButton::RemoveOrDelete);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.buttons[1].second.center().toPoint());
    EXPECT_TRUE(remove.isEmpty());
    EXPECT_TRUE(opened.isEmpty()) << "a click on a dimmed button does not open the film";
    // The reason is added after the button's usual tooltip, and the neighbouring button keeps its
    // own text unchanged.
    EXPECT_EQ(tooltipAt(r.buttons[1].second.center()),
              QStringLiteral("Remove from library, or delete the file — Not part of this build yet"));
    EXPECT_EQ(tooltipAt(r.buttons[0].second.center()), QStringLiteral("Add to playlist"));
}

TEST_F(FilmRowDelegateTest, AGenreHeaderEntryShowsItsCountAndAsksToFold) {
    addGenreHeader(QStringLiteral("Drama"), 1, false);
    addFilm(film(1, QStringLiteral("Heat")));
    addGenreHeader(QStringLiteral("Sci-Fi"), 2, true);
    showList();
    EXPECT_EQ(paintedTexts(0), (QStringList{QStringLiteral("Drama"), QStringLiteral("1 film")}));
    // The count comes from the model entry, not from the rows below it: no film follows this
    // header and it still says 2.
    EXPECT_EQ(paintedTexts(2), (QStringList{QStringLiteral("Sci-Fi"), QStringLiteral("2 films")}));
    QSignalSpy fold(delegate, &FilmRowDelegate::genreFoldRequested);
    QSignalSpy opened(delegate, &FilmRowDelegate::openRequested);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model.index(2, 0)).center());
    ASSERT_EQ(fold.size(), 1);
    EXPECT_EQ(fold[0][0].toString(), QStringLiteral("Sci-Fi"));
    EXPECT_EQ(opened.size(), 0);
}

TEST(FilmStatusIconTest, MatchIconsUseTheStatusColoursOfEachTheme) {
    struct Case {
        FilmStatusIcon icon;
        QRgb light;
        QRgb dark;
    };
    // The values carry no alpha. QColor built from a QRgb ignores alpha and is opaque, so they
    // compare equal to solid colours.
    const Case cases[] = {
        {FilmStatusIcon::Matched, 0x166534, 0x86EFAC},
        {FilmStatusIcon::Attention, 0x854D0E, 0xFDE047},
        {FilmStatusIcon::Unmatched, 0x991B1B, 0xFCA5A5},
    };
    const AppPalette light(Brightness::Light, AccentSwatch());
    const AppPalette dark(Brightness::Dark, AccentSwatch());
    for (const Case& c : cases) {
        EXPECT_EQ(filmStatusIconColour(c.icon, light), QColor(c.light)) << int(c.icon);
        EXPECT_EQ(filmStatusIconColour(c.icon, dark), QColor(c.dark)) << int(c.icon);
    }
    // An unknown status has no colour of its own and takes the palette's secondary text colour.
    EXPECT_EQ(filmStatusIconColour(FilmStatusIcon::Unknown, light), light.textSecondaryColor());
    EXPECT_EQ(filmStatusIconColour(FilmStatusIcon::Unknown, dark), dark.textSecondaryColor());
}

}  // namespace
