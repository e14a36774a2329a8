// The title folders the folder-name check takes from the library's rows.
#include "app/yard/folder_names/folder_rule_input.h"

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The struct takes the tmdb id before the tvdb id, while this helper takes tvdb first because most
// rows here have just that one. Swapping the two would still compile, as both have the same type.
FolderFactsEpisode episode(const QString& path, const QString& show, std::optional<qint64> tvdb,
                           std::optional<qint64> tmdb = std::nullopt) {
    return {path, show, tmdb, tvdb};
}

TEST(FolderRuleInput, FilmFoldersNeedOneTitleAndAtMostOneYear) {
    FolderFactsRows rows;
    // " heat " equals "Heat" once trimmed and with case ignored, and "?" is no year, so the first
    // folder has one title and the year 1995. "Two" has two titles and "Years" has both 1996 and
    // 1997, so neither gives facts. In "Loose" the first file has no title and the second supplies
    // it.
    rows.films = {
        {u"/m/Heat/heat.mkv"_s, u"Heat"_s, 949, u"1995"_s},
        {u"/m/Heat/heat-cd2.mkv"_s, u" heat "_s, 949, u"?"_s},
        {u"/m/Two/a.mkv"_s, u"Alien"_s, 348, u"1979"_s},
        {u"/m/Two/b.mkv"_s, u"Aliens"_s, 679, u"1986"_s},
        {u"/m/Years/a.mkv"_s, u"Fargo"_s, 275, u"1996"_s},
        {u"/m/Years/b.mkv"_s, u"Fargo"_s, 275, u"1997"_s},
        {u"/m/Loose/a.mkv"_s, std::nullopt, std::nullopt, std::nullopt},
        {u"/m/Loose/b.mkv"_s, u" Loose "_s, std::nullopt, std::nullopt},
    };
    const FolderRuleInput input = buildFolderRuleInput(rows);
    ASSERT_EQ(input.titleFolders.size(), 2u);
    EXPECT_EQ(input.titleFolders[0].folderPath, u"/m/Heat"_s);
    EXPECT_EQ(input.titleFolders[0].year, 1995);
    EXPECT_TRUE(input.titleFolders[0].trusted);
    EXPECT_EQ(input.titleFolders[1].folderPath, u"/m/Loose"_s);
    EXPECT_EQ(input.titleFolders[1].title, u"Loose"_s) << "the first title a file gives, trimmed";
    // No file in this folder has an id, so its title is used but not trusted, and it gets no
    // identity either.
    EXPECT_FALSE(input.titleFolders[1].trusted);
    ASSERT_EQ(input.identities.size(), 1);
    EXPECT_EQ(input.identities.value(u"/m/Heat"_s).id, u"tmdb-movie:949"_s);
    EXPECT_EQ(input.parentFolders, QStringList{u"/m"_s});
}

TEST(FolderRuleInput, ShowFoldersAgreeOnOneShowAndTrustTheCanonicalName) {
    FolderFactsRows rows;
    // Each row gives the tvdb id, the tmdb id, the canonical name and the first-aired date.
    // Episodes are matched to it by tvdb id, which is how the show folder below gets tmdb id 2316
    // without any episode carrying it.
    rows.cachedShows = {{73244, 2316, u"The Office (US)"_s, u"2005-03-24"_s}, {81189, std::nullopt, u"Lost"_s, {}}};
    // Files in season folders count for the show folder above them. "Mixed" has one show name but
    // two ids and is dropped. "/m/Heat" holds a film as well as an episode, and just the film
    // facts come out.
    rows.episodes = {
        episode(u"/tv/The Office/Season 1/e1.mkv"_s, u"The Office"_s, 73244),
        episode(u"/tv/The Office/Season 2/e2.mkv"_s, u"The Office"_s, 73244),
        episode(u"/tv/Mixed/e1.mkv"_s, u"Lost"_s, 81189),
        episode(u"/tv/Mixed/e2.mkv"_s, u"Lost"_s, 73244),
        episode(u"/tv/Unknown/e1.mkv"_s, u"Unknown Show"_s, std::nullopt),
        episode(u"/tv/Unknown/e2.mkv"_s, u"Unknown Show"_s, std::nullopt),
        episode(u"/tv/unknown/e1.mkv"_s, u"Something"_s, std::nullopt),
        episode(u"/tv/unknown/e2.mkv"_s, u"Other"_s, std::nullopt),
        episode(u"/m/Heat/e1.mkv"_s, u"Heat"_s, 1),
    };
    rows.films = {{u"/m/Heat/heat.mkv"_s, u"Heat"_s, 949, u"1995"_s}};
    const FolderRuleInput input = buildFolderRuleInput(rows);
    ASSERT_EQ(input.titleFolders.size(), 3u);
    EXPECT_EQ(input.titleFolders[0].kind, u"Movie"_s);
    const FolderTitleFacts& office = input.titleFolders[1];
    EXPECT_EQ(office.folderPath, u"/tv/The Office"_s);
    EXPECT_TRUE(office.trusted);
    // The files say "The Office" and the canonical name adds nothing but the country, so the two
    // agree: the canonical spelling is taken and trusted. The year 2005 below comes from the
    // first-aired date.
    EXPECT_EQ(office.title, u"The Office (US)"_s);
    EXPECT_EQ(office.tmdbId, 2316);
    EXPECT_EQ(office.tvdbId, 73244);
    EXPECT_EQ(input.identities.value(u"/tv/The Office"_s).id, u"tvdb:73244"_s);
    EXPECT_EQ(input.identities.value(u"/tv/The Office"_s).year, 2005);
    // "Unknown" and "unknown" are two folders; only the one with one name gives facts.
    const FolderTitleFacts& unknown = input.titleFolders[2];
    EXPECT_EQ(unknown.folderPath, u"/tv/Unknown"_s);
    EXPECT_FALSE(unknown.trusted);
    EXPECT_EQ(unknown.title, u"Unknown Show"_s);
    EXPECT_EQ(input.parentFolders, (QStringList{u"/m"_s, u"/tv"_s}));
}

TEST(FolderRuleInput, ADifferentCanonicalNameIsNotTrusted) {
    FolderFactsRows rows;
    // The id is known, but "BSG" and the canonical name differ by more than a trailing year or
    // country. An id alone is therefore not enough for trust, and the title from the files is
    // kept.
    rows.cachedShows = {{1, std::nullopt, u"Battlestar Galactica (2003)"_s, u"2003-12-08"_s}};
    rows.episodes = {episode(u"/tv/BSG/e1.mkv"_s, u"BSG"_s, 1), episode(u"/tv/BSG/e2.mkv"_s, u"BSG"_s, 1)};
    const FolderRuleInput input = buildFolderRuleInput(rows);
    ASSERT_EQ(input.titleFolders.size(), 1u);
    EXPECT_FALSE(input.titleFolders[0].trusted);
    EXPECT_EQ(input.titleFolders[0].title, u"BSG"_s);
}

}  // namespace
}  // namespace vlx
