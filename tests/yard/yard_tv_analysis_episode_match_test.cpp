/*
 * Exercises the step that turns a matched or guessed episode into a file name, destination folder
 * and status, along with the helpers that score titles, years and paths. Items are built by
 * parsing a file name and then handed to applyEpisodeMatch or applyTvFallbackName, which change
 * them in place, so the tests read the results back from the item. The later tests call the
 * helpers directly with literal values. Nothing here opens a database or talks to a metadata
 * service.
 */
#include "app/catalog/names/media_name_parser.h"
#include "app/naming/proposed_names.h"
#include "app/yard/analysis/episode_match.h"

#include <gtest/gtest.h>

namespace {

using vlx::EpisodeFacts;
using vlx::Json;
using vlx::MediaItem;
using vlx::SeriesRef;

// The values are positional and have to follow the member order of NamingSettingsSnapshot.
// `tv=showSeason` is what puts a season folder into the expected destinations, as in `TV
// Shows/Harbour Lights/Season 01`.
vlx::NamingSettingsSnapshot plexSeasonFolders() {
    return vlx::NamingSettingsSnapshot{QStringLiteral("Plex"),
                                       QStringLiteral("Plex"),
                                       QStringLiteral("en-US"),
                                       QStringLiteral("tv=showSeason"),
                                       true,
                                       true,
                                       true,
                                       QStringLiteral("first"),
                                       QStringLiteral("as_matched")};
}

// The numbers come from the parser, so a test sets them through the file name: `S01E01-E02` gives
// season 1, episode 1 and end 2. The parser also gets the full path, which makes the folder names
// part of its input.
MediaItem episodeFile(const QString& fileName) {
    MediaItem item;
    item.fileName = fileName;
    item.originalPath = QStringLiteral("/media/in/") + fileName;
    item.extension = QStringLiteral(".mkv");
    item.type = vlx::YardItemType::Tv;
    const vlx::ParsedContext parse = vlx::parseMediaName(fileName, item.originalPath, vlx::MediaKind::TV);
    item.season = parse.tv.season;
    item.episode = parse.tv.episode;
    item.episodeEnd = parse.tv.episodeEnd;
    return item;
}

TEST(YardEpisodeMatch, AppliedEpisodesSettleNumbersTitleAndName) {
    struct Case {
        const char* label;
        QString fileName;
        EpisodeFacts episode;
        // Decides whose numbers win when file and record differ. For `S02E07` matched to a record
        // of season 2, episode 8, false gives S02E07 and true gives S02E08; the title comes from
        // the record both times.
        bool keepLookedUp;
        // Compared with the parts of a two-part episode name to pick the one that fits. It is left
        // empty where no part has to be chosen.
        QString fileTitle;
        QString expectedName;
        std::optional<int> season, episodeNo, end;
    };
    // Two results are easy to misread. `Part One | Part Two` loses only the bar, which a file name
    // can't hold on Windows, and the spaces on both sides of it stay, hence the double space. The
    // title `Harbour Lights - E03` says no more than the number does, so the name ends after
    // S01E03 with no title part.
    const Case cases[] = {
        {"a range stays over a record of its first episode",
         QStringLiteral("Harbour.Lights.S01E01-E02.mkv"),
         {1, 1, QStringLiteral("The Keeper"), std::nullopt},
         false,
         QString(),
         QStringLiteral("Harbour Lights - S01E01E02 - The Keeper.mkv"),
         1,
         1,
         2},
        {"the file's own numbers win",
         QStringLiteral("Harbour.Lights.S02E07.mkv"),
         {2, 8, QStringLiteral("Salt & Stone"), std::nullopt},
         false,
         QString(),
         QStringLiteral("Harbour Lights - S02E07 - Salt & Stone.mkv"),
         2,
         7,
         std::nullopt},
        {"adopted numbers are kept",
         QStringLiteral("Harbour.Lights.S02E07.mkv"),
         {2, 8, QStringLiteral("Salt & Stone"), std::nullopt},
         true,
         QString(),
         QStringLiteral("Harbour Lights - S02E08 - Salt & Stone.mkv"),
         2,
         8,
         std::nullopt},
        {"the part of a two-part name that fits",
         QStringLiteral("Harbour.Lights.S01E05.Part.Two.mkv"),
         {1, 5, QStringLiteral("Part One / Part Two"), std::nullopt},
         false,
         QStringLiteral("Part Two"),
         QStringLiteral("Harbour Lights - S01E05 - Part Two.mkv"),
         1,
         5,
         std::nullopt},
        {"a two-part name no part of which fits, its spacing kept",
         QStringLiteral("Harbour.Lights.S01E05.mkv"),
         {1, 5, QStringLiteral("Part One | Part Two"), std::nullopt},
         false,
         QStringLiteral("Something Else"),
         QStringLiteral("Harbour Lights - S01E05 - Part One  Part Two.mkv"),
         1,
         5,
         std::nullopt},
        {"a title that is only an episode marker is dropped",
         QStringLiteral("Harbour.Lights.S01E03.mkv"),
         {1, 3, QStringLiteral("Harbour Lights - E03"), std::nullopt},
         false,
         QString(),
         QStringLiteral("Harbour Lights - S01E03.mkv"),
         1,
         3,
         std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh item, because the call below writes its results into it.
        MediaItem item = episodeFile(c.fileName);
        vlx::applyEpisodeMatch(item, SeriesRef{QStringLiteral("Harbour Lights"), 81189}, c.episode,
                               vlx::YardStatus::Ready, plexSeasonFolders(), c.fileTitle, c.keepLookedUp);
        EXPECT_EQ(item.newName, c.expectedName) << c.label;
        EXPECT_EQ(item.season, c.season) << c.label;
        EXPECT_EQ(item.episode, c.episodeNo) << c.label;
        EXPECT_EQ(item.episodeEnd, c.end) << c.label;
        // The season is padded to two digits, so 1 becomes `Season 01`. Dereferencing it needs a
        // value, which every case above provides; a new case without a season would break this
        // line.
        EXPECT_EQ(item.destinationPath,
                  QStringLiteral("TV Shows/Harbour Lights/Season %1").arg(*c.season, 2, 10, QChar(u'0')))
            << c.label;
        EXPECT_EQ(item.status, QStringLiteral("Ready")) << c.label;
    }
}

// The range runs from 5 back to 3, so the end is dropped and the name carries S01E05 alone. The
// record has no numbers of its own, which leaves the item's in place, and its overview text is
// copied to the item. With no manual override the status passed in, Review, is kept.
TEST(YardEpisodeMatch, ABackwardsRangeIsClearedBeforeNaming) {
    MediaItem item = episodeFile(QStringLiteral("Harbour.Lights.mkv"));
    item.season = 1;
    item.episode = 5;
    item.episodeEnd = 3;
    vlx::applyEpisodeMatch(item, SeriesRef{QStringLiteral("Harbour Lights"), 81189},
                           EpisodeFacts{std::nullopt, std::nullopt, QStringLiteral("Night Watch"), QStringLiteral("x")},
                           vlx::YardStatus::Review, plexSeasonFolders(), QString());
    EXPECT_EQ(item.episodeEnd, std::nullopt);
    EXPECT_EQ(item.newName, QStringLiteral("Harbour Lights - S01E05 - Night Watch.mkv"));
    EXPECT_EQ(item.overview, QStringLiteral("x"));
    EXPECT_EQ(item.status, QStringLiteral("Review"));
}

// A season and episode the user set by hand name the file, whatever its name says.
TEST(YardEpisodeMatch, AnOverriddenItemKeepsItsNumbersAndIsReady) {
    // The name says S01E01 and the hand-set numbers say S02E01, so any S01 in the result would
    // show that the name had won. The call passes Review, yet the item ends as Ready because of
    // the override.
    MediaItem item = episodeFile(QStringLiteral("Harbour.Lights.S01E01.mkv"));
    item.manualOverride = true;
    item.season = 2;
    item.episode = 1;
    vlx::applyEpisodeMatch(item, SeriesRef{QStringLiteral("Harbour Lights"), 81189},
                           EpisodeFacts{2, 1, QStringLiteral("Return Tide"), std::nullopt}, vlx::YardStatus::Review,
                           plexSeasonFolders(), QString());
    EXPECT_EQ(item.newName, QStringLiteral("Harbour Lights - S02E01 - Return Tide.mkv"));
    EXPECT_EQ(item.season, 2);
    EXPECT_EQ(item.status, QStringLiteral("Ready"));

    // The parse passed here still says season 1, but the item keeps 2. The fallback also leaves
    // out the title of the earlier match, so `Return Tide` disappears from the name.
    QStringList log;
    vlx::applyTvFallbackName(item, vlx::parseMediaName(item.fileName, item.originalPath, vlx::MediaKind::TV),
                             plexSeasonFolders(), log);
    EXPECT_EQ(item.season, 2);
    EXPECT_EQ(item.newName, QStringLiteral("Harbour Lights - S02E01.mkv"));
}

// The show name comes from the looked-up series if there is one, with its outer spaces trimmed,
// then from the file name, and at last from the plain word `Show`. Whatever the source, the item
// ends in Review, since the numbers were only read from the name.
TEST(YardEpisodeMatch, FallbackNamesComeFromTheFileOrTheLookedUpShow) {
    struct Case {
        const char* label;
        QString fileName;
        std::optional<SeriesRef> show;
        // Empty means that no name may be proposed, which is the case when the file name holds no
        // episode number.
        std::optional<QString> expectedName;
        QString logLine;
    };
    const Case cases[] = {
        {"file show name", QStringLiteral("Harbour.Lights.S01E02.Fog.Bell.mkv"), std::nullopt,
         QStringLiteral("Harbour Lights - S01E02 - Fog Bell.mkv"),
         QStringLiteral("Fallback applied (Using File Show Name). Needs Review — S/E guessed from filename.")},
        {"looked-up show name", QStringLiteral("harbour.lights.s01e02.mkv"),
         SeriesRef{QStringLiteral(" Les Feux du Port "), 81189},
         QStringLiteral("Les Feux du Port - S01E02.mkv"),
         QStringLiteral("Fallback applied (Using API Show Name). Needs Review — S/E guessed from filename.")},
        {"no show name at all", QStringLiteral("S01E04.mkv"), std::nullopt,
         QStringLiteral("Show - S01E04.mkv"),
         QStringLiteral("Fallback applied (Using File Show Name). Needs Review — S/E guessed from filename.")},
        {"no episode number", QStringLiteral("Harbour Lights.mkv"), std::nullopt, std::nullopt,
         QStringLiteral("Fallback: no S/E could be parsed from the filename — needs Find Episode.")},
    };
    for (const Case& c : cases) {
        MediaItem item = episodeFile(c.fileName);
        // Puts the file directly under the root, so the path has no folder name from which a show
        // could be taken.
        item.originalPath = QStringLiteral("/") + c.fileName;
        // Leftovers from an earlier analysis. They must be replaced, or cleared when no name can
        // be built, so that an item without an episode number doesn't keep `old.mkv`.
        item.newName = QStringLiteral("old.mkv");
        item.destinationPath = QStringLiteral("old");
        QStringList log;
        vlx::applyTvFallbackName(item, vlx::parseMediaName(item.fileName, item.originalPath, vlx::MediaKind::TV),
                                 plexSeasonFolders(), log, c.show);
        EXPECT_EQ(item.newName, c.expectedName) << c.label;
        EXPECT_EQ(item.destinationPath.has_value(), c.expectedName.has_value()) << c.label;
        EXPECT_EQ(item.status, QStringLiteral("Review")) << c.label;
        EXPECT_EQ(log, QStringList{c.logLine}) << c.label;
        // There is no name to rebuild in this case, and dereferencing the empty optional below
        // would be undefined behaviour.
        if (!c.expectedName) {
            EXPECT_EQ(item.episodeTitle, std::nullopt) << c.label;
            continue;
        }
        // The rename builds the name again from the item: it must be the one shown.
        MediaItem again = item;
        // Takes the text before the first ` - `, so `Harbour Lights - S01E02 - Fog Bell.mkv` gives
        // `Harbour Lights`. This holds only while no show name in the cases contains that
        // separator itself.
        const QString show = c.expectedName->section(QStringLiteral(" - "), 0, 0);
        vlx::nameEpisodeFile(again, show, vlx::proposeOptionsOf(plexSeasonFolders()));
        EXPECT_EQ(again.newName, c.expectedName) << c.label;
    }
}

// pickNamePart returns the name unchanged when there is no file title to compare, or when one side
// of the slash is empty: ` / Part Two` comes back with its leading space.
TEST(YardEpisodeMatch, NamePartsAndMultiPartScores) {
    EXPECT_EQ(vlx::pickNamePart(QStringLiteral("Part Two"), QStringLiteral("Part One / Part Two")),
              QStringLiteral("Part Two"));
    EXPECT_EQ(vlx::pickNamePart(QString(), QStringLiteral("Part One / Part Two")),
              QStringLiteral("Part One / Part Two"));
    EXPECT_EQ(vlx::pickNamePart(QStringLiteral("Part Two"), QStringLiteral(" / Part Two")),
              QStringLiteral(" / Part Two"));
    // The score concerns names of several parts only, so two equal single names give 0. With
    // `Night|Fog Bell` the part that fits best counts, which gives 100, and an empty file title
    // gives 0.
    EXPECT_EQ(vlx::multiPartSimilarity(QStringLiteral("Fog Bell"), QStringLiteral("Fog Bell")), 0);
    EXPECT_EQ(vlx::multiPartSimilarity(QStringLiteral("Fog Bell"), QStringLiteral("Night|Fog Bell")), 100);
    EXPECT_EQ(vlx::multiPartSimilarity(QString(), QStringLiteral("Night|Fog Bell")), 0);
}

// The year may stand at the front, at the end or after a month name. Four digits alone are not
// enough: 1850 is refused, and an empty text gives no year.
TEST(YardEpisodeMatch, YearsOfDateTexts) {
    const std::pair<QString, std::optional<int>> cases[] = {
        {QStringLiteral("2008-09-14"), 2008},         {QStringLiteral("14.09.2008"), 2008},
        {QStringLiteral("September 2008"), 2008},     {QString(), std::nullopt},
        {QStringLiteral("1850/01/01"), std::nullopt}, {QStringLiteral("2019"), 2019},
    };
    for (const auto& [text, year] : cases) EXPECT_EQ(vlx::yearOfDate(text), year) << text.toStdString();
}

TEST(YardEpisodeMatch, PathHintScoresYearsAndWholeKeywords) {
    using vlx::SeriesPathFacts;
    // The first list holds years, the second keywords. Against 2008, the same year scores 60, a
    // year one off scores 20, and 2011, three years off, scores 0.
    const vlx::PathHints hints2008{{2008}, {}};
    EXPECT_EQ(vlx::pathHintScore(hints2008, SeriesPathFacts{{}, QStringLiteral("2009-01-01"), {}}), 20);
    EXPECT_EQ(vlx::pathHintScore(hints2008, SeriesPathFacts{{}, QStringLiteral("2008-03-02"), {}}), 60);
    EXPECT_EQ(vlx::pathHintScore(hints2008, SeriesPathFacts{{}, QStringLiteral("2011-01-01"), {}}), 0);
    // Letter case doesn't matter: `lights` is found in the name and `hbo` in the network, which
    // makes 100. With `Skylights` the first is only the tail of a longer word, so `HBO Max` alone
    // counts for 50.
    const vlx::PathHints hbo{{}, {QStringLiteral("hbo"), QStringLiteral("lights")}};
    EXPECT_EQ(vlx::pathHintScore(hbo, SeriesPathFacts{QStringLiteral("Harbour Lights"), {}, {QStringLiteral("HBO")}}),
              100);
    EXPECT_EQ(vlx::pathHintScore(hbo, SeriesPathFacts{QStringLiteral("Skylights"), {}, {QStringLiteral("HBO Max")}}),
              50);
    // A keyword inside a longer word is no evidence ("usa" in "Jerusalem").
    const vlx::PathHints usa{{}, {QStringLiteral("usa")}};
    EXPECT_EQ(vlx::pathHintScore(usa, SeriesPathFacts{QStringLiteral("Jerusalem Nights"), {}, {}}), 0);
    EXPECT_EQ(vlx::pathHintScore(usa, SeriesPathFacts{{}, {}, {QStringLiteral("USA Network")}}), 50);
}

// Slashes, underscores and hyphens all separate words, so `HBO_Kids-Show` gives three lower-case
// keywords, while `usa` inside `Jerusalem` gives none. The number 1999 is taken as a year even
// though it shares a folder name with a word.
TEST(YardEpisodeMatch, PathKeywordsMustStandAsWords) {
    const vlx::PathHints hints = vlx::wordPathHints(QStringLiteral("/docs/Jerusalem 1999/HBO_Kids-Show/x.mkv"));
    EXPECT_EQ(hints.years, QList<int>{1999});
    EXPECT_FALSE(hints.keywords.contains(QStringLiteral("usa")));
    EXPECT_TRUE(hints.keywords.contains(QStringLiteral("hbo")));
    EXPECT_TRUE(hints.keywords.contains(QStringLiteral("kids")));
    EXPECT_TRUE(hints.keywords.contains(QStringLiteral("show")));
}

// Show and season both have to fit. The second file fails on the season alone, 1 against 2; the
// third has the right season but belongs to another show than `Salt Road`.
TEST(YardEpisodeMatch, FolderHintsNeedTheShowAndTheSeason) {
    const vlx::FolderShowSeason hint{QStringLiteral("Harbour Lights"), 2};
    const QString folder = QStringLiteral("/media/Harbour Lights S02/");
    EXPECT_TRUE(vlx::fitsFolderHint(QStringLiteral("Harbour.Lights.S02E01.mkv"),
                                    folder + QStringLiteral("Harbour.Lights.S02E01.mkv"), hint));
    EXPECT_FALSE(vlx::fitsFolderHint(QStringLiteral("Harbour.Lights.S01E01.mkv"),
                                     folder + QStringLiteral("Harbour.Lights.S01E01.mkv"), hint));
    EXPECT_FALSE(vlx::fitsFolderHint(QStringLiteral("Blue.Harbour.S02E01.mkv"),
                                     folder + QStringLiteral("Blue.Harbour.S02E01.mkv"),
                                     vlx::FolderShowSeason{QStringLiteral("Salt Road"), 2}));
}

}  // namespace
