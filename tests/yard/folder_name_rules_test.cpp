// Proposals of clearer names for title folders and for same-named folders.
#include "app/yard/folder_names/folder_name_rules.h"
#include "app/yard/folder_names/folder_name_parts.h"

#include "tests/catalog/qt_printing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

class FolderNameRules : public ::testing::Test {
protected:
    // Makes the folder on disk and returns its absolute path, which tests also use as the key for
    // facts and identities. mkpath makes missing parents and succeeds on a folder that is already
    // there, so several tests can share a parent such as "tv". The video is an empty file: its
    // presence is what matters here, not its content.
    QString folder(const QString& relative, bool withVideo = false) {
        const QString path = dir_.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        if (withVideo) {
            QFile video(path + u"/video.mkv"_s);
            EXPECT_TRUE(video.open(QIODevice::WriteOnly));
        }
        return path;
    }

    // GoogleTest builds a new fixture for each test, so each one starts in an empty directory and
    // the tree is removed when the fixture goes.
    QTemporaryDir dir_;
};

// Facts for a film folder without any id. Trust defaults to true, so a case that wants the title
// to be doubted has to say so.
FolderTitleFacts film(const QString& path, const QString& title, std::optional<int> year, bool trusted = true) {
    FolderTitleFacts facts;
    facts.folderPath = path;
    facts.kind = u"Movie"_s;
    facts.title = title;
    facts.year = year;
    facts.trusted = trusted;
    return facts;
}

// Facts for a show folder, with the year left unset. That matters for the hint test: a show named
// exactly like its folder then gives no year proposal that would hide the hint.
FolderTitleFacts show(const QString& path, const QString& title, std::optional<qint64> tmdbId) {
    FolderTitleFacts facts;
    facts.folderPath = path;
    facts.kind = u"TV"_s;
    facts.title = title;
    facts.tmdbId = tmdbId;
    facts.trusted = true;
    return facts;
}

// Flattens each proposal to "current -> suggested [category]", so a whole result compares as a
// list, order included. Reason, priority and folder path are left out; tests that depend on them
// check them separately.
QStringList described(const std::vector<FolderSuggestion>& suggestions) {
    QStringList lines;
    for (const FolderSuggestion& s : suggestions)
        lines << s.currentName + u" -> "_s + s.suggestedName + u" ["_s + s.category + u"]"_s;
    return lines;
}

TEST(FolderNameParts, SeasonAndGenericFoldersAreRecognised) {
    for (const QString& name : {u"Season 2"_s, u"S01"_s, u"Specials"_s, u"Show - Season 1-3"_s, u"Series.2"_s})
        EXPECT_TRUE(isSeasonFolderName(name)) << name.toStdString();
    for (const QString& name : {u"Downloads"_s, u" TV Shows "_s, u"1080p"_s, u"x265"_s, u"H.264"_s, u"4K"_s})
        EXPECT_TRUE(isGenericFolderName(name)) << name.toStdString();
    // Near misses: "Seasonal Tales" starts like a season folder and "The 4400" holds a bare
    // number, yet both must count as real titles.
    for (const QString& name : {u"Seasonal Tales"_s, u"Heat"_s, u"The 4400"_s}) {
        EXPECT_FALSE(isSeasonFolderName(name)) << name.toStdString();
        EXPECT_FALSE(isGenericFolderName(name)) << name.toStdString();
    }
}

// The split peels a year and a country off the end in whichever order they stand, and what is left
// is the base. A part that does not qualify stays in the base, so "Show (us)" comes back whole
// because the country must be in capitals.
TEST(FolderNameParts, SplitTakesTrailingYearAndCountryInEitherOrder) {
    struct Case {
        QString text;
        QString base;
        std::optional<QString> country;
        std::optional<QString> year;
    };
    const Case cases[] = {
        {u"Show (2005) (US)"_s, u"Show"_s, u"US"_s, u"2005"_s},
        {u"Show (US) (2005)"_s, u"Show"_s, u"US"_s, u"2005"_s},
        {u"Show 2005"_s, u"Show"_s, std::nullopt, u"2005"_s},
        {u"Show.2005"_s, u"Show"_s, std::nullopt, u"2005"_s},
        {u"Show(2005)"_s, u"Show"_s, std::nullopt, u"2005"_s},
        {u"Show 2099"_s, u"Show 2099"_s, std::nullopt, std::nullopt},
        {u"Show (us)"_s, u"Show (us)"_s, std::nullopt, std::nullopt},
        {u"  Blade Runner 2049 (2017) "_s, u"Blade Runner 2049"_s, std::nullopt, u"2017"_s},
    };
    for (const Case& c : cases) {
        // The fixed 2026 keeps the table independent of the clock. Against it 2005 and 2017 are
        // taken as years, while 2099 lies beyond it and stays in the name. In "Blade Runner 2049
        // (2017)" one year is peeled off, so 2049 remains part of the title.
        const FolderNameParts parts = splitFolderName(c.text, 2026);
        EXPECT_EQ(parts.base, c.base) << c.text.toStdString();
        EXPECT_EQ(parts.country, c.country) << c.text.toStdString();
        EXPECT_EQ(parts.year, c.year) << c.text.toStdString();
    }
    // Composing puts the country before the year, whatever order the split met them in, so "Show
    // (2005) (US)" would come back as "Show (US) (2005)".
    EXPECT_EQ(composeFolderName(u"Show"_s, u"US"_s, u"2005"_s), u"Show (US) (2005)"_s);
}

TEST_F(FolderNameRules, FilmFoldersGetTheirYearInParentheses) {
    struct Case {
        QString name;
        bool trusted;
        QStringList expected;
    };
    // The title is "Heat" from 1995 in each case, so the folder name alone decides the category. A
    // missing year gives disambiguation, the right year without parentheses gives format, and a
    // different name gives title_mismatch, but that last one needs trusted facts. Season and
    // generic folders get nothing even when the facts are trusted.
    const Case cases[] = {
        {u"Heat"_s, true, {u"Heat -> Heat (1995) [disambiguation]"_s}},
        {u"Heat 1995"_s, true, {u"Heat 1995 -> Heat (1995) [format]"_s}},
        {u"Heat (1995)"_s, true, {}},
        {u"Heat Movie"_s, true, {u"Heat Movie -> Heat (1995) [title_mismatch]"_s}},
        {u"Heat Movie"_s, false, {}},
        {u"Season 2"_s, true, {}},
        {u"1080p"_s, true, {}},
    };
    int index = 0;
    for (const Case& c : cases) {
        // The numbered parent keeps the cases from being siblings. In one shared parent the "Heat
        // (1995)" folder of the third case would still be there for "Heat Movie", and a proposal
        // onto an existing sibling is withheld.
        const QString path = folder(u"case%1/"_s.arg(++index) + c.name);
        const TitleFolderProposals result = titleFolderSuggestions(film(path, u"Heat"_s, 1995, c.trusted));
        EXPECT_EQ(described(result.proposals), c.expected) << c.name.toStdString();
        for (const FolderSuggestion& s : result.proposals) EXPECT_EQ(s.folderPath, path);
    }
    const QString mismatch = folder(u"other/Heat Movie"_s);
    const auto proposals = titleFolderSuggestions(film(mismatch, u"Heat"_s, 1995)).proposals;
    // An assertion rather than an expectation, because the next line indexes the first element.
    ASSERT_EQ(proposals.size(), 1u);
    EXPECT_EQ(proposals[0].reason, u"Folder name doesn't match the canonical title \"Heat\""_s);
}

TEST_F(FolderNameRules, NoProposalInsideTheTitlesOwnFolderOrOntoASibling) {
    // The properly named folder is two levels up, not the direct parent, so the check has to look
    // at ancestors further away as well.
    const QString extras = folder(u"Heat (1995)/Featurettes/Heat"_s);
    EXPECT_TRUE(titleFolderSuggestions(film(extras, u"Heat"_s, 1995)).proposals.empty());

    // The sibling differs from the wanted "Heat (1995)" in letter case alone and still blocks the
    // proposal, so the comparison with siblings ignores case.
    folder(u"films/heat (1995)"_s);
    const QString beside = folder(u"films/Heat"_s);
    EXPECT_TRUE(titleFolderSuggestions(film(beside, u"Heat"_s, 1995)).proposals.empty());
}

// Two folders pair up when their names match once the year is set aside. Their identities then
// decide what is proposed: the same id with a fitting year means same_show, anything else a
// conflict.
TEST_F(FolderNameRules, SameNamedShowFoldersPairUpByIdentity) {
    struct Case {
        QString other;
        QHash<QString, FolderIdentity> identities;
        QStringList expected;
    };
    const QString parent = dir_.filePath(u"tv"_s);
    // Identities are keyed by the full folder path. The stated return type makes the lambda hand
    // back a real QString even where Qt is set to build concatenations lazily, which would
    // otherwise leave references to temporaries.
    auto key = [&](const QString& name) -> QString { return parent + u"/"_s + name; };
    // In the second case both folders carry one id from 2014, but the name says 2015, so the pair
    // is a conflict and "Fargo" still gets 2014. In the third "Fargo" has no identity, and the
    // neighbour's 2005 is not borrowed: the proposal carries the literal word YEAR. In the last
    // neither name has a year, so both folders get a proposal.
    const Case cases[] = {
        {u"Fargo (2014)"_s,
         {{key(u"Fargo"_s), {u"tvdb:1"_s, 2014}}, {key(u"Fargo (2014)"_s), {u"tvdb:1"_s, 2014}}},
         {u"Fargo -> Fargo (2014) [same_show]"_s}},
        {u"Fargo (2015)"_s,
         {{key(u"Fargo"_s), {u"tvdb:1"_s, 2014}}, {key(u"Fargo (2015)"_s), {u"tvdb:1"_s, 2014}}},
         {u"Fargo -> Fargo (2014) [conflict]"_s}},
        {u"Fargo (2005)"_s, {{key(u"Fargo (2005)"_s), {u"tvdb:2"_s, 2005}}}, {u"Fargo -> Fargo (YEAR) [conflict]"_s}},
        {u"fargo"_s, {}, {u"Fargo -> Fargo (YEAR) [conflict]"_s, u"fargo -> fargo (YEAR) [conflict]"_s}},
    };
    for (const Case& c : cases) {
        // The cases share one parent, so it is emptied first; otherwise "Fargo (2014)" from the
        // first case would also pair up in the later ones.
        QDir(parent).removeRecursively();
        folder(u"tv/Fargo"_s, true);
        folder(u"tv/"_s + c.other, true);
        // A folder with no namesake, there to show that it adds no line to any result.
        folder(u"tv/Heat"_s, true);
        EXPECT_EQ(described(sameNameFolderSuggestions(parent, c.identities)), c.expected) << c.other.toStdString();
    }
    // Without video a folder takes part in no pair.
    QDir(parent).removeRecursively();
    folder(u"tv/Fargo"_s, true);
    folder(u"tv/Fargo (2014)"_s, false);
    EXPECT_TRUE(sameNameFolderSuggestions(parent, {}).empty());
}

TEST_F(FolderNameRules, ConflictReasonNamesTheFirstAiredYear) {
    const QString parent = dir_.filePath(u"tv"_s);
    folder(u"tv/Doctor Who"_s, true);
    folder(u"tv/Doctor Who (2005)"_s, true);
    // The ids differ, so these are two shows. The folder without a year gets the proposal, with
    // 1963 from its own identity rather than 2005 from its neighbour, and the one that already
    // names its year is left alone.
    const auto suggestions = sameNameFolderSuggestions(
        parent,
        {{parent + u"/Doctor Who"_s, {u"tvdb:5"_s, 1963}}, {parent + u"/Doctor Who (2005)"_s, {u"tvdb:6"_s, 2005}}});
    ASSERT_EQ(suggestions.size(), 1u);
    EXPECT_EQ(suggestions[0].suggestedName, u"Doctor Who (1963)"_s);
    EXPECT_EQ(suggestions[0].reason,
              u"Shares a name with \"Doctor Who (2005)\" and may be a different year of the show. Renaming it with "
              "the year it first aired, 1963, keeps the two from conflicting."_s);
}

TEST_F(FolderNameRules, PlexHintOnlyForTvFoldersWithoutOtherProposals) {
    FolderRuleInput input;
    input.titleFolders = {show(folder(u"tv/Fargo"_s, true), u"Fargo"_s, 60622),
                          show(folder(u"tv/Lost"_s, true), u"Lost Show"_s, 4607),
                          film(folder(u"films/Heat (1995)"_s, true), u"Heat"_s, 1995)};
    // The film gets an id too, so its missing hint below comes from its kind and not from a
    // missing id.
    input.titleFolders[2].tmdbId = 949;
    input.parentFolders = {dir_.filePath(u"tv"_s), dir_.filePath(u"films"_s)};

    EXPECT_EQ(described(mergeFolderSuggestions(runFolderNameRules(input))),
              QStringList{u"Lost -> Lost Show [title_mismatch]"_s});
    // The same input is run again with just this flag changed. "Fargo" now gets its hint, while
    // "Lost" keeps its title_mismatch, since a folder with another proposal gets no hint.
    input.hasPlexServer = true;
    const auto merged = mergeFolderSuggestions(runFolderNameRules(input));
    EXPECT_EQ(described(merged),
              (QStringList{u"Fargo -> Fargo {tmdb-60622} [tmdb_hint]"_s, u"Lost -> Lost Show [title_mismatch]"_s}));
    EXPECT_EQ(merged[0].priority, FolderSuggestionPriority::Low);
    EXPECT_EQ(merged[0].reason, u"Plex matches by TMDB id from 3 December 2026"_s);
}

TEST_F(FolderNameRules, LibraryRootsAreNeverProposedAndCaseMakesTwoFolders) {
    FolderRuleInput input;
    const QString root = folder(u"Heat"_s, true);
    input.titleFolders = {film(root, u"Heat"_s, 1995), film(folder(u"lib/heat"_s, true), u"Heat"_s, 1995)};
    // "heat" and "HEAT" are two folders here: a root "HEAT" does not drop "heat".
    input.rootPaths = {root, dir_.filePath(u"lib/HEAT"_s)};
    input.titleFolders.push_back(film(folder(u"lib2/Heat"_s, true), u"Heat"_s, 1995));
    EXPECT_EQ(described(mergeFolderSuggestions(runFolderNameRules(input))),
              (QStringList{u"heat -> Heat (1995) [disambiguation]"_s, u"Heat -> Heat (1995) [disambiguation]"_s}));
    // Now each title folder is itself a root, so nothing is left. The trailing slash on
    // "lib2/Heat/" must not stop it from matching the folder path.
    input.rootPaths = {dir_.filePath(u"lib/heat"_s), dir_.filePath(u"lib2/Heat/"_s), root};
    EXPECT_TRUE(runFolderNameRules(input).empty());
}

TEST(FolderSuggestionMerge, OwnNameBeatsSameNameBeatsHintAndSortsIgnoringCase) {
    // The three "fargo" entries share a path, so one survives: format wins although the conflict
    // has the same High priority, which shows that the category decides. "Boss" and "boss" have
    // different paths and both stay. The two "Alien" entries have no path and one name, so they
    // count as one folder and the first is kept.
    const std::vector<FolderSuggestion> input = {
        {u"fargo"_s, u"fargo {tmdb-1}"_s, u"r"_s, FolderSuggestionPriority::Low, u"tmdb_hint"_s, u"/tv/fargo"_s},
        {u"fargo"_s, u"Fargo (2014)"_s, u"r"_s, FolderSuggestionPriority::High, u"format"_s, u"/tv/fargo"_s},
        {u"fargo"_s, u"fargo (YEAR)"_s, u"r"_s, FolderSuggestionPriority::High, u"conflict"_s, u"/tv/fargo"_s},
        {u"Boss"_s, u"Boss (2011)"_s, u"r"_s, FolderSuggestionPriority::High, u"conflict"_s, u"/tv/Boss"_s},
        {u"boss"_s, u"boss (YEAR)"_s, u"r"_s, FolderSuggestionPriority::High, u"conflict"_s, u"/tv/boss"_s},
        {u"Alien"_s, u"Alien (1979)"_s, u"r"_s, FolderSuggestionPriority::High, u"format"_s, {}},
        {u"Alien"_s, u"Alien (1980)"_s, u"r"_s, FolderSuggestionPriority::High, u"format"_s, {}},
    };
    EXPECT_EQ(described(mergeFolderSuggestions(input)),
              (QStringList{u"Alien -> Alien (1979) [format]"_s, u"Boss -> Boss (2011) [conflict]"_s,
                           u"boss -> boss (YEAR) [conflict]"_s, u"fargo -> Fargo (2014) [format]"_s}));
}

}  // namespace
}  // namespace vlx
