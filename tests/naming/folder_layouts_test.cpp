// The folders the organise layouts give episodes and films, and whether a proposal leaves a
// file where it is.
#include "app/naming/folder_layouts.h"
#include "app/catalog/names/naming_text.h"

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// An empty result means that the layout names no folder. The layout text is a list of key=value
// pieces split at semicolons, with spaces around them ignored and both show_season and showSeason
// understood; the bare word BySeason works too.
TEST(LayoutFolderName, PlacesEpisodesByTheTvLayout) {
    struct Case {
        QString show;
        QString format;
        QString layout;
        // Without a value the season folder is Season 01.
        std::optional<int> season;
        QString expected;
    };
    // The show name is cleaned into one path component, so a slash in it cannot add a level: A/B:
    // C becomes AB C, and the device name Con gets an underscore. A show such as ../.. cleans to
    // nothing and yields no path at all, not a season folder directly under TV Shows. In the last
    // row the malformed pieces do no harm and the later tv=in_place does not override the earlier
    // tv=show.
    const std::vector<Case> cases{
        {u"The Expanse"_s, u"Plex"_s, u"tv=in_place;movie=genre"_s, 1, QString()},
        {u"The Expanse"_s, u"Plex"_s, u"tv=show;movie=in_place"_s, 1, u"TV Shows/The Expanse"_s},
        {u"The Expanse"_s, u"Plex"_s, u"tv=showSeason"_s, 3, u"TV Shows/The Expanse/Season 03"_s},
        {u"The Expanse"_s, u"Scene"_s, u" tv = show_season ; movie=year"_s, std::nullopt,
         u"TV Shows/The.Expanse/Season 01"_s},
        {u"Con"_s, u"Plex"_s, u"tv=show"_s, 1, u"TV Shows/Con_"_s},
        {u"Show..  "_s, u"Plex"_s, u"tv=show"_s, 1, u"TV Shows/Show"_s},
        {u"A/B: C"_s, u"Plex"_s, u"tv=show"_s, 1, u"TV Shows/AB C"_s},
        {u"../.."_s, u"Plex"_s, u"tv=show_season"_s, 1, QString()},
        {u"Season"_s, u"Plex"_s, u"BySeason"_s, 12, u"TV Shows/Season/Season 12"_s},
        {u"Show"_s, u"Plex"_s, u"Nonsense"_s, 1, QString()},
        {u"Show"_s, u"Plex"_s, u"=tv=show;tv;tv=show;tv=in_place"_s, 1, u"TV Shows/Show"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layoutFolderName(c.show, c.format, c.layout, c.season), c.expected)
            << c.layout.toStdString() << " " << c.show.toStdString();
    }
}

TEST(FilmLayoutFolderName, PlacesFilmsByTheFilmLayout) {
    struct Case {
        QString layout;
        std::optional<QString> releaseYear;
        // For the year folder this goes before releaseYear unless it is blank: 1995 here beats
        // 1996 there. The title folder uses this one alone, so a film with just a release year
        // gets Heat without a year.
        std::optional<QString> nameYear;
        std::optional<QString> genre;
        QString expected;
    };
    const std::optional<QString> none;
    // A genre or year that is missing, or a genre that cleans to nothing like " / ", files the
    // film under Unsorted, so the path keeps its depth.
    const std::vector<Case> cases{
        {u"movie=in_place"_s, u"1995"_s, u"1995"_s, u"Crime"_s, QString()},
        {u"movie=movies_folder"_s, u"1995"_s, u"1995"_s, u"Crime"_s, u"Movies"_s},
        {u"movie=title_folder"_s, u"1995"_s, u"1995"_s, u"Crime"_s, u"Movies/Heat (1995)"_s},
        {u"movie=titleFolder"_s, u"1995"_s, none, u"Crime"_s, u"Movies/Heat"_s},
        {u"movie=genre"_s, u"1995"_s, u"1995"_s, u"Crime"_s, u"Movies/Crime"_s},
        {u"tv=show_season;movie=genre_title"_s, u"1995"_s, u"1995"_s, none, u"Movies/Unsorted/Heat (1995)"_s},
        {u"movie=genre_title"_s, u"1995"_s, u"1995"_s, u" / "_s, u"Movies/Unsorted/Heat (1995)"_s},
        {u"movie=year"_s, u"1996"_s, u"1995"_s, none, u"Movies/1995"_s},
        {u"movie=year"_s, u"1996"_s, u"  "_s, none, u"Movies/1996"_s},
        {u"movie=year_title"_s, none, none, none, u"Movies/Unsorted/Heat"_s},
        {u"movie=yearTitle"_s, u"1996"_s, u"1995"_s, none, u"Movies/1995/Heat (1995)"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filmLayoutFolderName(u"Heat"_s, u"Plex"_s, c.layout, c.releaseYear, c.nameYear, c.genre), c.expected)
            << c.layout.toStdString();
    }
    // Scene dots go into the title only; the year keeps its space and parentheses.
    EXPECT_EQ(filmLayoutFolderName(u"Heat Wave"_s, u"Scene"_s, u"movie=title_folder"_s, none, u"2001"_s, none),
              u"Movies/Heat.Wave (2001)"_s);
    EXPECT_EQ(filmLayoutFolderName(u"..."_s, u"Plex"_s, u"movie=title_folder"_s, none, none, none), QString());
    // The byte limit applies to the folder name after Movies/, not to the whole path. The title
    // gives way and the year stays: " (1995)" takes 7 bytes, which leaves kMaxNameBytes - 7 for
    // the x's.
    const QString longTitle =
        filmLayoutFolderName(QString(300, u'x'), u"Plex"_s, u"movie=title_folder"_s, none, u"1995"_s, none);
    EXPECT_TRUE(longTitle.endsWith(u"x (1995)"_s)) << longTitle.toStdString();
    EXPECT_EQ(longTitle.section(u'/', 1).toUtf8().size(), kMaxNameBytes);
}

TEST(LayoutMovesKind, FollowsTheLayoutOfTheType) {
    const OrganiseLayoutChoice tvOnly{TvFolderLayout::Show, MovieFolderLayout::InPlace};
    EXPECT_TRUE(layoutMovesKind(tvOnly, YardItemType::Tv));
    EXPECT_FALSE(layoutMovesKind(tvOnly, YardItemType::Movie));
    // A type that is neither TV nor film still moves under this choice, but not under the default
    // one, which moves nothing here.
    EXPECT_TRUE(layoutMovesKind(tvOnly, wordValue<YardItemType>(u"Music"_s)));
    EXPECT_FALSE(layoutMovesKind(OrganiseLayoutChoice{}, wordValue<YardItemType>(u"Music"_s)));

    MediaItem item;
    item.type = YardItemType::Tv;
    // A layout that moves episodes is not enough: the item also needs a destination path.
    EXPECT_FALSE(movesWithLayout(item, tvOnly));
    item.destinationPath = u"TV Shows/Show"_s;
    EXPECT_TRUE(movesWithLayout(item, tvOnly));
    item.type = YardItemType::Movie;
    EXPECT_FALSE(movesWithLayout(item, tvOnly));
}

TEST(TargetEqualsCurrentPath, ComparesTheWholeTargetExactly) {
    MediaItem item;
    item.type = YardItemType::Tv;
    item.originalPath = u"/media/in/Show - S01E01.mkv"_s;
    EXPECT_FALSE(targetEqualsCurrentPath(item, u"tv=in_place;movie=in_place"_s));
    item.newName = u"Show - S01E01.mkv"_s;
    EXPECT_TRUE(targetEqualsCurrentPath(item, u"tv=in_place;movie=in_place"_s));
    // A change of case alone is a real rename, so the paths must differ.
    item.newName = u"show - s01e01.mkv"_s;
    EXPECT_FALSE(targetEqualsCurrentPath(item, u"tv=in_place;movie=in_place"_s));

    // Sitting in a folder named like the destination does not count as being in place while the
    // layout moves episodes.
    item.originalPath = u"/media/in/TV Shows/Show/Show - S01E01.mkv"_s;
    item.newName = u"Show - S01E01.mkv"_s;
    item.destinationPath = u"TV Shows/Show"_s;
    EXPECT_FALSE(targetEqualsCurrentPath(item, u"tv=show;movie=in_place"_s));
    item.originalPath = u"/media/in/Show - S01E01.mkv"_s;
    // With the in-place layout the destination path left on the item is ignored and only the name
    // decides; the next check turns the layout on and the same item no longer matches.
    EXPECT_TRUE(targetEqualsCurrentPath(item, u"tv=in_place;movie=in_place"_s));
    EXPECT_FALSE(targetEqualsCurrentPath(item, u"tv=show;movie=in_place"_s));
}

}  // namespace
}  // namespace vlx
