// What the Organise dialog opens with: the library folders it may move into,
// the items with the user's chosen names, the folders where items already
// live, and how paths read inside a library folder.
#include "app/yard/organise/organise_selection.h"

#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/naming/chosen_names.h"

#include "tests/catalog/qt_printing.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

LibraryRoot root(const QString& path, const QString& type) {
    LibraryRoot made;
    made.path = path;
    made.type = StoredRootKind::fromText(type);
    return made;
}

// Order is kept, so the comparisons below check which folder comes first as well as which ones are
// offered.
QStringList pathsOf(const std::vector<LibraryRoot>& roots) {
    QStringList paths;
    for (const LibraryRoot& r : roots) paths << r.path;
    return paths;
}

TEST(OrganiseSelectionTest, RootsOfTheKindComeFirstAndMixedRootsOnlyWhenTheyHoldASelectedFile) {
    // The Movie root whose path is two spaces must drop out: its type fits both film cases, yet
    // neither expected list holds it.
    const std::vector<LibraryRoot> roots{root(u"/m/Films"_s, u"Movie"_s), root(u"/m/Mixed"_s, u"Media"_s),
                                         root(u"/m/Other"_s, u"All"_s),   root(u"/m/TV"_s, u"TV"_s),
                                         root(u"  "_s, u"Movie"_s),       root(u"/m/Home"_s, u"Home"_s)};
    struct Case {
        OrganiseKind kind;
        QStringList selected;
        QStringList expected;
    };
    // A film in /m/Mixed brings that folder in after /m/Films, though nothing selected lies in
    // /m/Films. /m/Otherwise/b.mkv must not count as a file in /m/Other, whose path is merely the
    // start of its text. For the Media kind /m/Home stands alone, even with the selected picture
    // in /m/Mixed.
    const Case cases[] = {
        {OrganiseKind::Movie, {u"/m/Films/a.mkv"_s}, {u"/m/Films"_s}},
        {OrganiseKind::Movie, {u"/m/Mixed/a.mkv"_s}, {u"/m/Films"_s, u"/m/Mixed"_s}},
        // "/m/Mixed" is not "/m/mixed": a folder of another letter case holds nothing of it.
        {OrganiseKind::Episode, {u"/m/mixed/a.mkv"_s, u"/m/Otherwise/b.mkv"_s}, {u"/m/TV"_s}},
        {OrganiseKind::Media, {u"/m/Mixed/a.jpg"_s}, {u"/m/Home"_s}},
    };
    for (const Case& c : cases) EXPECT_EQ(pathsOf(organiseRootsForKind(roots, c.kind, c.selected)), c.expected);

    // With no root of the kind, the condition on mixed folders falls away: nothing is selected
    // here, and /m/Mixed is still offered for an episode, while /m/Home is not.
    const std::vector<LibraryRoot> mixedOnly{root(u"/m/Mixed"_s, u"Media"_s), root(u"/m/Home"_s, u"Home"_s)};
    EXPECT_EQ(pathsOf(organiseRootsForKind(mixedOnly, OrganiseKind::Episode, {})), QStringList{u"/m/Mixed"_s});
}

TEST(OrganiseSelectionTest, ItemsTakeTheChosenNamesAndAnEpisodeTakesItsShowsGenre) {
    TitleOverrideRow show;
    show.kind = u"show"_s;
    show.tvdbId = 71;
    show.name = u"The Office (US)"_s;
    TitleOverrideRow film;
    film.kind = u"movie"_s;
    film.tmdbId = 9;
    film.name = u"Alien: Director's Cut"_s;
    const ChosenNames chosen(std::vector<TitleOverrideRow>{show, film});

    OrganiseSelectionItem episode;
    episode.kind = OrganiseKind::Episode;
    episode.path = u"/tv/office/e1.mkv"_s;
    episode.showName = u"The Office"_s;
    episode.seriesTvdbId = 71;
    episode.primaryGenre = u"ignored for episodes"_s;
    // The second argument is the show's genre. It wins over the episode's own primaryGenre, which
    // is filled in so that a mix-up would show.
    const OrganiseItem madeEpisode = makeOrganiseItem(episode, u"Comedy"_s, chosen);
    EXPECT_EQ(madeEpisode.showName, u"The Office (US)"_s);
    EXPECT_EQ(madeEpisode.genre, u"Comedy"_s);

    // No chosen name is stored for 72, so the item's own showName comes through. Without a show
    // genre the result is empty and does not fall back to primaryGenre.
    episode.seriesTvdbId = 72;
    EXPECT_EQ(makeOrganiseItem(episode, std::nullopt, chosen).showName, u"The Office"_s);
    EXPECT_EQ(makeOrganiseItem(episode, std::nullopt, chosen).genre, QString());

    OrganiseSelectionItem movie;
    movie.kind = OrganiseKind::Movie;
    movie.title = u"Alien"_s;
    movie.tmdbId = 9;
    movie.primaryGenre = u"Horror"_s;
    movie.genres = {u"Horror"_s, u"Science Fiction"_s};
    const OrganiseItem madeFilm = makeOrganiseItem(movie, u"not a show"_s, chosen);
    EXPECT_EQ(madeFilm.title, u"Alien: Director's Cut"_s);
    EXPECT_EQ(madeFilm.genre, u"Horror"_s);
    EXPECT_EQ(madeFilm.genres, movie.genres);
}

TEST(OrganiseSelectionTest, PathsReadFromTheRootFolderAndTheDefaultRootHoldsTheFirstItem) {
    // The first item lies in the second folder, so a default taken simply from the head of the
    // list would fail here.
    const OrganiseRootPaths roots({u"/srv/Films"_s, u"/srv/More Films"_s}, u"/srv/More Films/a/b.mkv"_s);
    EXPECT_EQ(roots.defaultRootPath(), u"/srv/More Films"_s);
    struct Case {
        QString path;
        QString shown;
        QString root;
    };
    // Inside a root a path reads from the root's last folder name on, while the root itself keeps
    // its full path. A path outside the roots is shown unchanged and given to the default root.
    // /srv/Films2/x starts with the text of /srv/Films without lying in it, so a bare prefix test
    // would not do.
    const Case cases[] = {
        {u"/srv/Films/Drama/Heat"_s, u"Films/Drama/Heat"_s, u"/srv/Films"_s},
        {u"/srv/Films"_s, u"/srv/Films"_s, u"/srv/Films"_s},
        {u"/srv/More Films/x"_s, u"More Films/x"_s, u"/srv/More Films"_s},
        {u"/srv/films/x"_s, u"/srv/films/x"_s, u"/srv/More Films"_s},
        {u"/srv/Films2/x"_s, u"/srv/Films2/x"_s, u"/srv/More Films"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roots.displayPathInRoot(c.path), c.shown) << c.path.toStdString();
        EXPECT_EQ(roots.rootForPath(c.path), c.root) << c.path.toStdString();
    }
    EXPECT_EQ(OrganiseRootPaths({u"/srv/Films"_s}, u"/elsewhere/x.mkv"_s).defaultRootPath(), u"/srv/Films"_s);
}

TEST(OrganiseSelectionTest, WhereItemsAlreadyLiveIsTheFolderAboveTheirOwnFolders) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lib = dir.filePath(u"lib"_s);
    // Title and year together make the name of a film's own folder: "Heat" with 1995 fits "Heat
    // (1995)".
    const auto film = [&](const QString& relative, const QString& title, const QString& genre) {
        OrganiseItem item;
        item.kind = OrganiseKind::Movie;
        item.path = test::writeFile(lib, relative, "x");
        item.title = title;
        item.year = u"1995"_s;
        item.genre = genre;
        return item;
    };
    const auto episode = [&](const QString& relative, const QString& show) {
        OrganiseItem item;
        item.kind = OrganiseKind::Episode;
        item.path = test::writeFile(lib, relative, "x");
        item.showName = show;
        item.season = 1;
        return item;
    };
    const OrganiseRootPaths roots({lib}, lib + u"/x"_s);
    const QList<OrganiseItem> films{film(u"Crime/Heat (1995)/Heat.mkv"_s, u"Heat"_s, u"Crime"_s),
                                    film(u"Crime/Casino (1995)/Casino.mkv"_s, u"Casino"_s, u"Crime"_s),
                                    film(u"Drama/Loose.mkv"_s, u"Loose"_s, u"Drama"_s),
                                    film(u"Flat.mkv"_s, u"Flat"_s, u"Drama"_s)};
    // Own folders inside a genre folder: the genre folder is stepped over for a genre layout.
    EXPECT_EQ(existingBaseFolders(films, OrganiseLayout::Genre, roots), QStringList{lib});
    // In this layout "Crime" is an ordinary folder: Heat and Casino each lead from their own
    // folder up to lib/Crime, which is listed once. Drama, where Loose has no folder of its own,
    // is not listed.
    EXPECT_EQ(existingBaseFolders(films, OrganiseLayout::ShowSeason, roots), (QStringList{lib + u"/Crime"_s, lib}));

    const QList<OrganiseItem> episodes{episode(u"Shows/Fargo/Season 01/e1.mkv"_s, u"Fargo"_s),
                                       episode(u"Shows/Fargo/Season 01/e2.mkv"_s, u"Fargo"_s),
                                       episode(u"loose.mkv"_s, u"Lost"_s)};
    // Season 01 and Fargo both count as the episodes' own folders, so e1 and e2 lead two levels up
    // to Shows, listed once. The loose file directly in lib adds nothing.
    EXPECT_EQ(existingBaseFolders(episodes, OrganiseLayout::ShowSeason, roots), QStringList{lib + u"/Shows"_s});
}

}  // namespace
}  // namespace vlx
