/*
 * Shows the details page for a film and reads back its heading, summary, facts, tracks, notice and
 * attention flags. showPage creates the page, fills it through showFilm and only then puts it on
 * screen. Tests that need a second state call showFilm again on the same page, which checks that
 * old content is replaced while widgets given to setActions stay. Requests to go back come out as
 * closeRequested, from the button and from the Escape key.
 */
#include "app/browse/ui/movies/film_details_page.h"
#include "tests/browse_ui/film_views_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

using namespace vlx;

class FilmDetailsPageTest : public test::FilmViewsTest {
protected:
    FilmDetailsPage* showPage(const FilmDetailsInputs& inputs) {
        page = new FilmDetailsPage(matchReader(), background.runner());
        page->showFilm(inputs);
        show(page);
        return page;
    }

    FilmDetailsPage* page = nullptr;
};

TEST_F(FilmDetailsPageTest, ShowsTheFilmsHeadingSummaryFactsTracksAndPath) {
    LibraryMovie movie = film(5, QStringLiteral("Arrival"), QStringLiteral("2016"));
    movie.tmdbId = 603;
    // One minute past the hour, so both parts of the runtime show: 61 becomes "1h 1m".
    movie.runtimeMinutes = 61;
    movie.resolution = QStringLiteral("4K");
    movie.videoCodec = QStringLiteral("hevc");
    // This is 1024 × 1024 × 1024 bytes, and the page still writes it in megabytes, as 1024 MB.
    movie.fileSize = 1073741824;
    movie.frameRate = 23.976023976;
    movie.linkCount = 3;
    // The spaces at both ends must be gone from the description.
    movie.overview = QStringLiteral("  A linguist works with the military to talk to visitors.  ");
    // One audio track and no subtitle track: six channels read as 5.1 and "eng" as English, and an
    // extra line says that the file holds no subtitles.
    movie.tracksJson = QStringLiteral(
        R"({"schema":"vlx-track-inventory","version":1,"tracks":[{"i":1,"k":"audio","c":"eac3","l":"eng","ch":6}]})");
    showPage({movie, std::nullopt, false, false, false, {}});

    EXPECT_EQ(page->titleText(), QStringLiteral("Arrival (2016)"));
    EXPECT_EQ(page->summaryLine(), QStringLiteral("4K · HEVC · 1024 MB · no subtitles"));
    EXPECT_EQ(page->description(), QStringLiteral("A linguist works with the military to talk to visitors."));
    EXPECT_EQ(page->notice(), std::nullopt);
    // The order counts as well as the values. The codec stays "hevc" as stored here, while the
    // summary line writes it in capitals.
    const std::vector<FilmFact> expected = {{QString::fromUtf8("Match"), QString::fromUtf8("Matched")},
                                            {QString::fromUtf8("Year"), QString::fromUtf8("2016")},
                                            {QString::fromUtf8("Runtime"), QString::fromUtf8("1h 1m")},
                                            {QString::fromUtf8("Resolution"), QString::fromUtf8("4K")},
                                            {QString::fromUtf8("Video"), QString::fromUtf8("hevc")},
                                            {QString::fromUtf8("Frame rate"), QString::fromUtf8("23.976 fps")},
                                            {QString::fromUtf8("Size"), QString::fromUtf8("1024 MB")},
                                            {QString::fromUtf8("Subtitles"), QString::fromUtf8("none")},
                                            {QString::fromUtf8("Hardlinks"), QString::fromUtf8("×3")},
                                            {QString::fromUtf8("TMDB id"), QString::fromUtf8("603")}};
    EXPECT_EQ(page->facts(), expected);
    // What is listed is what the page shows.
    for (const FilmFact& fact : expected) {
        bool shown = false;
        // Looks through all the page's labels for one that has the exact text and is visible, so a
        // value set on a hidden label does not pass.
        for (QLabel* label : page->findChildren<QLabel*>())
            shown = shown || (label->text() == fact.value && label->isVisible());
        EXPECT_TRUE(shown) << fact.label.toStdString();
    }
    EXPECT_EQ(page->trackLines(), (QStringList{QStringLiteral("A1 · EAC3 5.1 · English"),
                                               QStringLiteral("No subtitle track inside the file")}));
    EXPECT_EQ(page->attentionFlags(), (AttentionFlags{1, 0, 0, 0}));
    EXPECT_TRUE(page->poster()->showsPlaceholder());

    page->copyPathButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), movie.filePath);
    EXPECT_NE(waitForNotice(QStringLiteral("Copied path")), nullptr) << "the copy is confirmed";
}

TEST_F(FilmDetailsPageTest, AnOverrideTakesTheHeadingAndANameConflictShowsItsNotice) {
    LibraryMovie movie = film(5, QStringLiteral("   "));
    // The heading below is this path's last part without ".mkv"; the 2016 in it belongs to the
    // file name and is not an added year.
    movie.filePath = QStringLiteral("/media/films/Arrival.2016.mkv");
    showPage({movie, std::nullopt, false, false, false, {}});
    EXPECT_EQ(page->titleText(), QStringLiteral("Arrival.2016")) << "a blank title gives the file name, no year";

    // The third value brings up the name notice. With the fourth and fifth also true, the last two
    // attention flags go from 0 to 1.
    page->showFilm({movie, QStringLiteral("Story of Your Life"), true, true, true, {}});
    EXPECT_EQ(page->titleText(), QStringLiteral("Story of Your Life"));
    EXPECT_EQ(
        page->notice(),
        QStringLiteral("This name now matches another film, so the service's name is used. Choose another with Name…"));
    EXPECT_EQ(page->attentionFlags(), (AttentionFlags{1, 0, 1, 1}));
    EXPECT_EQ(page->description(), std::nullopt);
}

TEST_F(FilmDetailsPageTest, BackAsksToCloseAndThePagesActionsStayAcrossUpdates) {
    const LibraryMovie movie = film(5, QStringLiteral("Arrival"));
    showPage({movie, std::nullopt, true, false, false, {}});
    // A QPointer turns null when its widget is destroyed, so the check after the next showFilm
    // catches an update that deletes the actions.
    QPointer<QWidget> bar = new QLabel(QStringLiteral("actions"));
    page->setActions({bar});
    page->showFilm({movie, std::nullopt, true, false, false, {}});
    ASSERT_TRUE(bar);
    // isVisibleTo asks whether the widget would show if the page did, so the state of the window
    // does not matter.
    EXPECT_TRUE(bar->isVisibleTo(page));
    EXPECT_TRUE(page->closeInActionsRow());
    ASSERT_TRUE(page->notice().has_value());
    // The same film again with only the third value changed, so the notice can go for no other
    // reason.
    page->showFilm({movie, std::nullopt, false, false, false, {}});
    EXPECT_EQ(page->notice(), std::nullopt) << "the notice goes once the name is free again";
    EXPECT_TRUE(bar->isVisibleTo(page));

    QSignalSpy back(page, &FilmDetailsPage::closeRequested);
    EXPECT_EQ(page->backButton()->toolTip(), QStringLiteral("Back to Movies"));
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    EXPECT_EQ(back.size(), 1);
}

TEST_F(FilmDetailsPageTest, EscapeAsksToGoBackLikeTheBackButton) {
    const LibraryMovie movie = film(5, QStringLiteral("Arrival"));
    showPage({movie, std::nullopt, false, false, false, {}});
    QSignalSpy back(page, &FilmDetailsPage::closeRequested);
    page->setFocus();
    // The key goes to the page itself, not to the back button.
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_EQ(back.size(), 1);
}

}  // namespace
