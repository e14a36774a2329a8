// Where Organise places a file under each layout, and how it recognises the
// season, title and layout folders that already exist.
#include "app/yard/organise/organise_items.h"

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using L = OrganiseLayout;

// The items built here and by organisedFilm are plain values whose paths need not exist, so the
// naming rules run without touching a disk. Their facts go into organiseRelativeFolder to get a
// folder below the destination, and into the helpers that recognise folders already there. An
// unset season is kept distinct from season 0, which stands for specials. Where folders have to be
// listed, the test passes in its own listing function.
OrganiseItem episode(const QString& show, std::optional<int> season, const QString& genre = {}) {
    OrganiseItem item;
    item.kind = OrganiseKind::Episode;
    item.path = u"/lib/in/ep.mkv"_s;
    item.showName = show;
    item.season = season;
    item.genre = genre;
    return item;
}

// The file name has two dots on purpose: with an empty title the folder name falls back to
// "heat.1995", which shows that only the last extension is cut off.
OrganiseItem organisedFilm(const QString& title, const QString& year, const QString& genre) {
    OrganiseItem item;
    item.kind = OrganiseKind::Movie;
    item.path = u"/lib/in/heat.1995.mkv"_s;
    item.title = title;
    item.year = year;
    item.genre = genre;
    return item;
}

struct FolderCase {
    const char* what;
    OrganiseItem item;
    OrganiseLayout layout;
    // Unset means the item cannot be placed. An empty string is a valid answer: the file goes
    // straight into the destination.
    std::optional<QString> folder;
};

TEST(OrganiseRelativeFolder, PlacesEachKindByTheLayout) {
    // Characters unfit for a folder name are dropped, so "Who: Knows?" becomes "Who Knows", and
    // seasons are padded to two digits. A genre or year that is not known becomes "Unsorted", and
    // an episode counts as having no year. NoFolders and Flat differ by kind: NoFolders drops the
    // film's title folder but keeps an episode's show and season, while Flat keeps the title
    // folder but drops the season.
    const FolderCase cases[] = {
        {"unsafe show name, season 3", episode(u"Who: Knows?"_s, 3), L::ShowSeason, u"Who Knows/Season 03"_s},
        {"no season counts as 1", episode(u"Show"_s, std::nullopt), L::ShowSeason, u"Show/Season 01"_s},
        {"flat keeps only the show", episode(u"Show"_s, 2), L::Flat, u"Show"_s},
        {"episodes keep seasons without film folders", episode(u"Show"_s, 2), L::NoFolders, u"Show/Season 02"_s},
        {"episode genre from its show", episode(u"Show"_s, 1, u"Drama"_s), L::GenreFiles, u"Drama/Show/Season 01"_s},
        {"episodes have no year", episode(u"Show"_s, 1), L::Year, u"Unsorted/Show/Season 01"_s},
        {"no show name cannot be placed", episode(u"  "_s, 1), L::ShowSeason, std::nullopt},
        {"title folder with year", organisedFilm(u"Heat"_s, u"1995"_s, u"Crime"_s), L::Flat, u"Heat (1995)"_s},
        {"title folder without year", organisedFilm(u"Heat"_s, {}, u"Crime"_s), L::Flat, u"Heat"_s},
        {"film straight in the folder", organisedFilm(u"Heat"_s, u"1995"_s, {}), L::NoFolders, u""_s},
        {"film without genre", organisedFilm(u"Heat"_s, u"1995"_s, {}), L::GenreFiles, u"Unsorted"_s},
        {"genre then title", organisedFilm(u"Heat"_s, u"1995"_s, u"Crime"_s), L::Genre, u"Crime/Heat (1995)"_s},
        {"year then title", organisedFilm(u"Heat"_s, u"1995"_s, {}), L::Year, u"1995/Heat (1995)"_s},
        {"year files", organisedFilm(u"Heat"_s, {}, {}), L::YearFiles, u"Unsorted"_s},
        {"empty title from the file name", organisedFilm({}, {}, {}), L::ShowSeason, u"heat.1995"_s},
    };
    for (const auto& c : cases) {
        // All cases share this line, so the label is what tells which one failed.
        EXPECT_EQ(organiseRelativeFolder(c.item, c.layout), c.folder) << c.what;
    }
}

TEST(OrganiseLayoutNames, NameTheLayoutsAsTheirRecordsDo) {
    const std::pair<L, const char*> names[] = {{L::ShowSeason, "showSeason"}, {L::Flat, "flat"},
                                               {L::NoFolders, "noFolders"},   {L::Genre, "genre"},
                                               {L::GenreFiles, "genreFiles"}, {L::Year, "year"},
                                               {L::YearFiles, "yearFiles"}};
    for (const auto& [layout, name] : names) EXPECT_EQ(organiseLayoutName(layout), QLatin1String(name));
    EXPECT_EQ(organiseLayoutLabel(L::ShowSeason), u"By show and season"_s);
}

TEST(OrganiseDisplayFileName, TrustsTheStoredNameOnlyWhenItNamesTheSameFile) {
    OrganiseItem item;
    item.path = u"/lib/Show/Episode.MKV"_s;
    item.fileName = u" episode.mkv "_s;
    // The comparison ignores letter case and outer spaces, and the stored spelling is returned,
    // trimmed. A stored name for another file gives way to the last part of the path.
    EXPECT_EQ(organiseDisplayFileName(item), u"episode.mkv"_s);
    item.fileName = u"other.mkv"_s;
    EXPECT_EQ(organiseDisplayFileName(item), u"Episode.MKV"_s);
}

TEST(SeasonNumberOfFolder, ReadsSeasonSeriesAndSpecials) {
    // Empty braces mean that the folder is not a season folder, which differs from 0 for specials.
    // The whole name has to fit: "Season 2 extras" is refused although it starts well, and so is a
    // four-digit number. The hyphen in "S-10" is a separator, not a minus sign.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"Season 02", 2}, {"s1", 1},      {"Series.3", 3},         {" SPECIALS ", 0}, {"special", 0},
        {"S-10", 10},     {"Season", {}}, {"Season 2 extras", {}}, {"Show", {}},      {"Season 1234", {}},
    };
    for (const auto& [name, number] : cases) EXPECT_EQ(seasonNumberOfFolder(QString::fromUtf8(name)), number) << name;
}

TEST(SeasonFolderFor, ReusesTheFirstExistingSpellingElseMakesOne) {
    // Two spellings of season 2 are listed, "S2" ahead of "Season 02", so the expected result
    // depends on the order of the listing. Other folders list as empty.
    const ListSubfolders listing = [](const QString& folder) {
        return folder == u"/lib/Show"_s ? QStringList{u"Extras"_s, u"S2"_s, u"Season 02"_s, u"specials"_s}
                                        : QStringList{};
    };
    // This item's path lies in "/lib/in", which is not a season folder, so the listing decides
    // until the path is changed below.
    OrganiseItem item = episode(u"Show"_s, 2);
    EXPECT_EQ(seasonFolderFor(item, u"/lib/Show"_s, listing), u"S2"_s);
    item.season = 0;
    EXPECT_EQ(seasonFolderFor(item, u"/lib/Show"_s, listing), u"specials"_s);
    item.season = 5;
    EXPECT_EQ(seasonFolderFor(item, u"/lib/Show"_s, listing), u"Season 05"_s);
    // The file's own folder wins over the listing when it already is that season's folder.
    item.season = 2;
    // "Series 2" is not in the listing, so it can come only from the file's own path.
    item.path = u"/lib/Show/Series 2/ep.mkv"_s;
    EXPECT_EQ(seasonFolderFor(item, u"/lib/Show"_s, listing), u"Series 2"_s);
}

TEST(LayoutFolderNames, KnowYearsUnsortedAndGenres) {
    // The set takes in the genres of the items, cleaned as folder names: "Neo: Noir" is found as
    // "neo noir". "Drama" is known although no item has it, and the film's title is not added.
    const QSet<QString> names = layoutFolderNames({organisedFilm(u"Heat"_s, {}, u"Neo: Noir"_s)});
    EXPECT_TRUE(isLayoutFolderName(u"2019"_s, names));
    EXPECT_FALSE(isLayoutFolderName(u"1899"_s, names));
    EXPECT_TRUE(isLayoutFolderName(u"UnSorted"_s, names));
    EXPECT_TRUE(isLayoutFolderName(u"Drama"_s, names));
    EXPECT_TRUE(isLayoutFolderName(u"neo noir"_s, names));
    EXPECT_FALSE(isLayoutFolderName(u"Heat"_s, names));
    EXPECT_FALSE(isLayoutFolderName(u" "_s, names));
}

TEST(FolderMatchesTitle, AYearOnOnlyOneSideStillMatches) {
    EXPECT_TRUE(folderMatchesTitle(u"Heat (1995)"_s, u"Heat"_s, u"1995"_s));
    EXPECT_TRUE(folderMatchesTitle(u"Heat (1995)"_s, u"Heat"_s, std::nullopt));
    // A year rules out a match only when both sides have one and they differ. The title may carry
    // its own, as "Heat (1986)" does in the next check, and square brackets count like round ones.
    EXPECT_FALSE(folderMatchesTitle(u"Heat (1995)"_s, u"Heat"_s, u"1986"_s));
    EXPECT_FALSE(folderMatchesTitle(u"Heat [1995]"_s, u"Heat (1986)"_s, std::nullopt));
    EXPECT_TRUE(folderMatchesTitle(u"The Office & Co"_s, u"Office and Co"_s, std::nullopt));
    // With the year taken off nothing is left of the folder name, and an empty title must not
    // match that.
    EXPECT_FALSE(folderMatchesTitle(u"(1995)"_s, u""_s, std::nullopt));
}

TEST(OrganisePathKey, KeepsLetterCaseAndCleansTheRest) {
    EXPECT_EQ(organisePathKey(u"/lib/./Show//a.mkv"_s), organisePathKey(u"/lib/Show/a.mkv"_s));
    EXPECT_NE(organisePathKey(u"/lib/Show/a.mkv"_s), organisePathKey(u"/lib/show/a.mkv"_s));
    // Cleaning removes "." as a whole path part but keeps a dot that ends a name, so "Show." and
    // "Show" stay two folders.
    EXPECT_NE(organisePathKey(u"/lib/Show./a.mkv"_s), organisePathKey(u"/lib/Show/a.mkv"_s));
}

TEST(RelativeFolderPath, InsideSameOrOutside) {
    // The same folder gives an empty string, and a folder outside gives an unset value. The two do
    // not compare equal, so callers can tell them apart.
    EXPECT_EQ(relativeFolderPath(u"/lib/"_s, u"/lib"_s), u""_s);
    EXPECT_EQ(relativeFolderPath(u"/lib"_s, u"/lib/TV/Show"_s), u"TV/Show"_s);
    // "/library" begins with the characters of "/lib" but is not inside it: the match must end at
    // a path separator.
    EXPECT_EQ(relativeFolderPath(u"/lib"_s, u"/library/TV"_s), std::nullopt);
    EXPECT_EQ(relativeFolderPath(u"/lib/TV"_s, u"/lib/tv/Show"_s), std::nullopt);
}

}  // namespace
}  // namespace vlx
