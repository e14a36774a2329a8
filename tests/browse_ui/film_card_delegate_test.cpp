/*
 * Drives a card delegate inside a real grid and checks it through the texts it paints, the pixels
 * it leaves on the viewport and the signals that mouse clicks produce. Tests fill the shared model
 * and then call showGrid, because the other helpers read the grid pointer that it sets. optionFor
 * rebuilds a row's style option from the grid's own geometry, and regionsOf and paintedTexts hand
 * that option to the delegate. Clicks and pixel probes therefore land where the delegate itself
 * says its parts are.
 */
#include "app/browse/ui/movies/film_card_delegate.h"
#include "app/browse/movies/movie_roles.h"
#include "app/browse/ui/movies/film_card_grid.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/browse_ui/film_views_fixture.h"

#include <QPainter>
#include <QSignalSpy>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

namespace {

using namespace vlx;

class FilmCardDelegateTest : public test::FilmViewsTest {
protected:
    // Has to run before the other helpers, which dereference grid without a check.
    FilmCardGrid* showGrid() {
        grid = new FilmCardGrid(new FilmCardDelegate(matchReader()));
        grid->setModel(&model);
        show(grid);
        return grid;
    }

    // The rectangle comes from visualRect and so is in viewport coordinates. Regions computed from
    // it can be used directly as mouse positions and pixel positions on the viewport.
    QStyleOptionViewItem optionFor(int row) const {
        QStyleOptionViewItem option;
        option.rect = grid->visualRect(model.index(row, 0));
        option.widget = grid;
        option.font = grid->font();
        return option;
    }

    FilmCardRegions regionsOf(int row) const {
        return grid->cardDelegate()->regions(optionFor(row), model.index(row, 0));
    }

    // Runs the delegate's paint against a device that keeps the drawn strings, so wording can be
    // compared without reading pixels. A title painted on two lines gives two entries.
    QStringList paintedTexts(int row) const {
        test::PaintedTexts device;
        QPainter painter(&device);
        grid->cardDelegate()->paint(&painter, optionFor(row), model.index(row, 0));
        return device.texts();
    }

    // Grabs the viewport afresh on every call, so calls before and after a model change see the
    // two states.
    QColor pixelAt(QPointF point) const { return QColor(grid->viewport()->grab().toImage().pixel(point.toPoint())); }

    FilmCardGrid* grid = nullptr;
};

TEST_F(FilmCardDelegateTest, ACardPaintsTitleYearAndResolution) {
    LibraryMovie movie = film(1, QStringLiteral("Arrival"), QStringLiteral("2016"));
    movie.resolution = QStringLiteral("1080p");
    addFilm(movie);
    showGrid();
    const QStringList texts = paintedTexts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("Arrival"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("2016")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1080p")));
}

TEST_F(FilmCardDelegateTest, WithoutAPosterTheCardShowsThePlaceholderUntilThePosterArrives) {
    addFilm(film(1, QStringLiteral("Arrival")));
    showGrid();
    const FilmCardRegions regions = regionsOf(0);
    // Off the icon, the placeholder is the card's surface under an 8 % accent tint.
    const QPointF offIcon(regions.poster.left() + regions.poster.width() / 2, regions.poster.bottom() - 4);
    // Sampled before the poster exists; the same point has to be red once the poster is set.
    const QColor placeholder = pixelAt(offIcon);
    EXPECT_NE(placeholder, QColor(Qt::red));

    QImage poster(200, 300, QImage::Format_RGB32);
    poster.fill(Qt::red);
    model.setData(model.index(0, 0), poster, movie_roles::Poster);
    // update() only queues a repaint, so the event loop gets a turn before the pixels are read.
    grid->viewport()->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(pixelAt(regions.poster.center()), QColor(Qt::red));
    EXPECT_EQ(pixelAt(offIcon), QColor(Qt::red)) << "a 2:3 poster fills the poster area's height";
}

TEST_F(FilmCardDelegateTest, TitlesTakeTwoLinesAtMostAndFallBackToTheFileName) {
    const QString longTitle = QStringLiteral(
        "The Extraordinarily Long and Winding Title of a Film Nobody Could Ever Fit on a Single Card Line");
    addFilm(film(1, longTitle));
    LibraryMovie blank = film(2, QStringLiteral("Blank"));
    // Both the film's title and the text passed to addFilm are three spaces, so a check for an
    // empty string alone would not trigger the fallback.
    blank.title = QStringLiteral("   ");
    blank.filePath = QStringLiteral("/media/films/Some.Film.2001.mkv");
    blank.fileName = QStringLiteral("Some.Film.2001.mkv");
    addFilm(blank, QStringLiteral("   "));
    showGrid();

    // Without a year, resolution or badge, the title lines are all the card writes.
    const QStringList lines = paintedTexts(0);
    // Stops the test here on any other count, because both entries are indexed next.
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(longTitle.startsWith(lines[0]));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("…")));
    // The fallback drops the extension: Some.Film.2001.mkv is painted as Some.Film.2001, with the
    // inner dots kept.
    EXPECT_TRUE(paintedTexts(1).contains(QStringLiteral("Some.Film.2001")));
}

TEST_F(FilmCardDelegateTest, ClicksAskForWhatWasClicked) {
    addFilm(film(1, QStringLiteral("Arrival")));
    // The key 1 is the film's id, not its row, which is 0. The label is what gives the card a
    // badge to click.
    decisionLabels.insert(1, QStringLiteral("Needs match"));
    showGrid();
    FilmCardDelegate* delegate = grid->cardDelegate();
    QSignalSpy toggled(delegate, &FilmCardDelegate::selectionToggled);
    QSignalSpy opened(delegate, &FilmCardDelegate::openRequested);
    QSignalSpy decision(delegate, &FilmCardDelegate::decisionRequested);
    QSignalSpy menu(delegate, &FilmCardDelegate::contextMenuRequested);
    const FilmCardRegions regions = regionsOf(0);
    // Without a badge rectangle the badge click below would land on some other part of the card.
    ASSERT_FALSE(regions.badge.isEmpty());

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, regions.checkBox.center().toPoint());
    ASSERT_EQ(toggled.size(), 1);
    EXPECT_EQ(toggled[0][0].value<QModelIndex>().row(), 0);
    EXPECT_EQ(opened.size(), 0) << "the check box only selects";

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, regions.badge.center().toPoint());
    EXPECT_EQ(decision.size(), 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, regions.title.center().toPoint());
    EXPECT_EQ(opened.size(), 1);
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, regions.poster.center().toPoint());
    ASSERT_EQ(menu.size(), 1);
    // The click is given in viewport coordinates but the signal carries a global position, ready
    // for placing a menu.
    EXPECT_EQ(menu[0][1].toPoint(), grid->viewport()->mapToGlobal(regions.poster.center().toPoint()));
    // Counted again after all four clicks: the badge, the title and the right click must not
    // toggle the selection, and the right click must not open the film.
    EXPECT_EQ(toggled.size(), 1);
    EXPECT_EQ(opened.size(), 1);
}

// Each attention badge of a card says what it means where it is drawn, as
// on the rows.
TEST_F(FilmCardDelegateTest, AttentionBadgesSayWhatTheyMeanWhereTheyAreDrawn) {
    LibraryMovie movie = film(1, QStringLiteral("Arrival"), QStringLiteral("2016"));
    movie.hasSubtitle = false;
    addFilm(movie);
    showGrid();
    // Set through the model once the card is already shown, which gives the card a second badge
    // beside the one for missing subtitles.
    model.setData(model.index(0, 0), true, movie_roles::ShrinkCandidate);
    const FilmCardRegions regions = regionsOf(0);
    ASSERT_FALSE(regions.attention.isEmpty());
    // Badges are taken to be squares as high as the strip, so half a side in from either end is
    // the middle of an end badge. A strip from x 100 to 140 that is 16 high is probed at 108 and
    // 132.
    const double side = regions.attention.height();
    // Hands the delegate a help event directly instead of waiting for a hover, then reads the text
    // the tooltip was given.
    const auto tooltipAt = [&](QPointF point) {
        QHelpEvent event(QEvent::ToolTip, point.toPoint(), grid->viewport()->mapToGlobal(point.toPoint()));
        grid->cardDelegate()->helpEvent(&event, grid, optionFor(0), model.index(0, 0));
        return QToolTip::text();
    };
    const QPointF first(regions.attention.left() + side / 2, regions.attention.center().y());
    const QPointF last(regions.attention.right() - side / 2, regions.attention.center().y());
    EXPECT_EQ(tooltipAt(first), QStringLiteral("No subtitles"));
    EXPECT_EQ(tooltipAt(last), QStringLiteral("Could be made smaller"));
    // The comparison point lies one pixel left of the strip, just outside the badges.
    EXPECT_NE(pixelAt(first), pixelAt(regions.attention.topLeft() - QPointF(1, 0))) << "an icon is drawn there";
}

TEST_F(FilmCardDelegateTest, TheGridLinesCardsUpInColumnsOfAtMostTheCardWidth) {
    // Twelve films have to be enough to fill more than one row, which the checks on inFirstRow
    // rely on.
    for (int id = 1; id <= 12; ++id) addFilm(film(id, QStringLiteral("Film %1").arg(id)));
    showGrid();
    const FilmCardMetrics metrics = filmCardMetrics(responsiveScaleOf(grid));
    const QRect first = grid->visualRect(model.index(0, 0));
    // The metrics are fractional while item rectangles are whole pixels, so the limit is rounded
    // up: 180.5 would allow 181.
    EXPECT_LE(first.width(), std::ceil(metrics.maxColumnWidth));
    EXPECT_EQ(first.height(), int(std::ceil(metrics.cardHeight)));
    int inFirstRow = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QRect rect = grid->visualRect(model.index(row, 0));
        EXPECT_EQ(rect.size(), first.size());
        // Cards in the first row share the top of the first card, so counting equal tops gives the
        // number of columns.
        if (rect.top() == first.top()) ++inFirstRow;
    }
    EXPECT_GT(inFirstRow, 1);
    // Fewer than all the cards in the first row shows that the grid wraps.
    EXPECT_LT(inFirstRow, model.rowCount());
    const QRect second = grid->visualRect(model.index(1, 0));
    // QRect::right() is left + width - 1, hence the extra - 1: a card covering 0 to 99 and a next
    // one starting at 112 leave 112 - 99 - 1 = 12 pixels. One pixel less than the rounded-down
    // spacing is still accepted.
    EXPECT_GE(second.left() - first.right() - 1, int(std::floor(metrics.spacing)) - 1);
}

}  // namespace
