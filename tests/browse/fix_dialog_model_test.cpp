// What the Fix match dialog shows and says, decided without a widget.
#include "app/browse/fix_match/fix_dialog_model.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

// The defaults describe an episode in season 1 with no stored confidence and no source. The path
// has several folders above the file, and the last two are what the Folder row in the show panel
// reads.
LibraryEpisode episodeRow(const QString& status, std::optional<qint64> confidence = std::nullopt,
                          std::optional<QString> source = std::nullopt, std::optional<qint64> season = 1) {
    LibraryEpisode episode;
    episode.filePath = QStringLiteral("/media/tv/Quiet Marsh/Season 01/Quiet.Marsh.S01E01.mkv");
    episode.fileName = QStringLiteral("Quiet.Marsh.S01E01.mkv");
    episode.showName = QStringLiteral("Quiet Marsh");
    episode.matchStatus = status;
    episode.matchConfidence = confidence;
    episode.matchSource = source;
    episode.season = season;
    return episode;
}

// Gives a marker instead of an empty text for a missing label, so a test can tell a row that is
// absent from one whose value is empty. The first row with the label wins.
QString rowValue(const std::vector<PanelRow>& rows, const QString& label) {
    for (const PanelRow& row : rows) {
        if (row.label == label) return row.value;
    }
    return QStringLiteral("<no row>");
}

FixMatchInputs showInputs(std::vector<LibraryEpisode> episodes) {
    FixMatchInputs inputs;
    inputs.kind = FixMatchKind::show;
    inputs.showName = QStringLiteral("Quiet Marsh");
    inputs.showEpisodes = std::move(episodes);
    return inputs;
}

TEST(FixDialogModel, TheStatusOfAShowGroupIsItsMostWorryingEpisode) {
    struct Case {
        const char* name;
        std::vector<LibraryEpisode> episodes;
        QString status;
    };
    // A confidence below 60 asks for verification, so 59 does and 60 does not, unless the source
    // is "user": the user's 30 is ignored. Among the statuses, Suspect outranks Mismatch, and
    // Unknown outranks Matched. An empty group has nothing to worry about and reads Matched.
    const Case cases[] = {
        {"a user's low confidence does not count",
         {episodeRow(QStringLiteral("Matched"), 30, QStringLiteral("user")), episodeRow(QStringLiteral("Matched"), 72)},
         QStringLiteral("Matched")},
        {"59 needs verification",
         {episodeRow(QStringLiteral("Matched"), 72), episodeRow(QStringLiteral("Matched"), 59)},
         QStringLiteral("Needs verification (59% sure)")},
        {"60 is sure", {episodeRow(QStringLiteral("Matched"), 60)}, QStringLiteral("Matched")},
        {"suspect comes before mismatch",
         {episodeRow(QStringLiteral("Mismatch")), episodeRow(QStringLiteral("Suspect"))},
         QStringLiteral("Looks like a folder name, not a show")},
        {"matched and unknown",
         {episodeRow(QStringLiteral("Matched")), episodeRow(QStringLiteral("Unknown"))},
         QStringLiteral("Not checked yet")},
        {"no episodes", {}, QStringLiteral("Matched")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowValue(whatVlxHasRows(showInputs(c.episodes), true), QStringLiteral("Status")), c.status);
    }
}

TEST(FixDialogModel, TheShowPanelCountsSeasonsAndTakesTheFirstIdsThatAreSet) {
    LibraryEpisode first = episodeRow(QStringLiteral("Matched"));
    // 0 counts as no id, so the search goes on to the second episode. Each provider is looked up
    // by itself: TVDB 12 comes from the second episode and TMDB 34 from the first.
    first.seriesTvdbId = 0;
    first.seriesTmdbId = 34;
    LibraryEpisode second = episodeRow(QStringLiteral("Matched"), std::nullopt, std::nullopt, 2);
    second.seriesTvdbId = 12;
    // An episode without a season is counted as an episode but adds no season, which gives 3 in 2.
    const LibraryEpisode noSeason = episodeRow(QStringLiteral("Matched"), std::nullopt, std::nullopt, std::nullopt);
    const auto rows = whatVlxHasRows(showInputs({first, second, noSeason}), true);
    EXPECT_EQ(rows.front(), (PanelRow{QStringLiteral("Name"), QStringLiteral("Quiet Marsh")}));
    EXPECT_EQ(rowValue(rows, QStringLiteral("Episodes")), QStringLiteral("3 in 2 seasons"));
    EXPECT_EQ(rowValue(rows, QStringLiteral("Folder")), QStringLiteral("Quiet Marsh/Season 01"));
    EXPECT_EQ(rowValue(rows, QStringLiteral("Match id")), QStringLiteral("TVDB 12 · TMDB 34"));
    EXPECT_EQ(rowValue(whatVlxHasRows(showInputs({first}), true), QStringLiteral("Episodes")),
              QStringLiteral("1 in 1 season"));
}

TEST(FixDialogModel, IdsAndFoldersReadShort) {
    // A provider whose id is 0 or unset is left out; with neither left the text is "none" rather
    // than blank.
    EXPECT_EQ(matchIdText(12, 34), QStringLiteral("TVDB 12 · TMDB 34"));
    EXPECT_EQ(matchIdText(0, 34), QStringLiteral("TMDB 34"));
    EXPECT_EQ(matchIdText(std::nullopt, 0), QStringLiteral("none"));
    // The last two folders above the file are kept, without a leading slash. With one folder or
    // none above it, the folder path is given as it is, so "/films/film.mkv" reads "/films".
    const std::pair<const char*, const char*> folders[] = {
        {"/films/Drama/Film (2001)/film.mkv", "Drama/Film (2001)"},
        {"/films/film.mkv", "/films"},
        {"/film.mkv", "/"},
        // "\" is an ordinary character of a Linux file name.
        {"/films/A\\B/film.mkv", "films/A\\B"},
    };
    for (const auto& [path, folder] : folders)
        EXPECT_EQ(shortFolder(QString::fromUtf8(path)), QString::fromUtf8(folder)) << path;
}

TEST(FixDialogModel, FilmsEpisodesAndHomeVideosShowWhatTheRowHolds) {
    FixMatchInputs film;
    film.kind = FixMatchKind::movie;
    LibraryMovie movie;
    movie.filePath = QStringLiteral("/films/Northern.Signal.1979.mkv");
    movie.fileName = QStringLiteral("Northern.Signal.1979.mkv");
    movie.title = QStringLiteral("  ");
    movie.tvdbId = 0;
    movie.tmdbId = 0;
    film.movieRow = movie;
    EXPECT_EQ(fixDialogTitle(film), QStringLiteral("Fix match — Northern.Signal.1979"));
    const auto filmRows = whatVlxHasRows(film, true);
    EXPECT_EQ(rowValue(filmRows, QStringLiteral("Year")), QStringLiteral("unknown"));
    EXPECT_EQ(rowValue(filmRows, QStringLiteral("Match id")), QStringLiteral("none"));
    // The flag does not matter for a film: it searches films even when given true. For a home
    // video, below, the flag decides between film and series.
    EXPECT_EQ(searchKindOf(film, true), ManualSearchKind::film);

    FixMatchInputs episode;
    episode.kind = FixMatchKind::episode;
    // Neither a season nor an episode number is set here, and both read as 00 in the Episode row.
    LibraryEpisode row = episodeRow(QStringLiteral("Matched"), 40, std::nullopt, std::nullopt);
    row.episodeTitle = QStringLiteral("Pilot");
    episode.episodeRow = row;
    EXPECT_EQ(rowValue(whatVlxHasRows(episode, true), QStringLiteral("Episode")), QStringLiteral("S00E00 — Pilot"));

    FixMatchInputs home;
    home.kind = FixMatchKind::homeVideo;
    LibraryMediaItem item;
    // With no other field set, the dialog title is taken from the path: "birthday.mp4" gives
    // "birthday".
    item.filePath = QStringLiteral("/home/clips/birthday.mp4");
    home.homeItems = {item};
    EXPECT_EQ(fixDialogTitle(home), QStringLiteral("This is a TV show or movie — birthday"));
    // The item holds just a path, so this row is left out entirely instead of being shown with a
    // blank value.
    EXPECT_EQ(rowValue(whatVlxHasRows(home, true), QStringLiteral("Why it is here")), QStringLiteral("<no row>"));
    EXPECT_EQ(rowValue(whatVlxHasRows(home, false), QStringLiteral("Going to")), QStringLiteral("Movies"));
    EXPECT_EQ(searchKindOf(home, false), ManualSearchKind::film);
    EXPECT_EQ(searchKindOf(home, true), ManualSearchKind::series);
}

TEST(FixDialogModel, TheNotAShowAnswersFitTheTarget) {
    const auto group = showInputs({episodeRow(QStringLiteral("Suspect")), episodeRow(QStringLiteral("Suspect")),
                                   episodeRow(QStringLiteral("Suspect"))});
    // A show group gets four answers, a film two. Some texts carry the number of files, three
    // here, and an answer that works on a single file is listed but disabled with its reason.
    const auto entries = notAShowEntries(group);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].description, QStringLiteral("Moves 3 files into that show's folder (undo in Track Record). "
                                                     "The show must already be in your library."));
    EXPECT_FALSE(entries[2].enabled);
    EXPECT_EQ(entries[2].description, QStringLiteral("Only for a single file — this group has 3."));
    EXPECT_EQ(notAShowBlockedNote(group, NotAShowOption::movie, std::nullopt),
              QStringLiteral("Only for a single file — this group has 3"));
    EXPECT_EQ(notAShowBlockedNote(group, NotAShowOption::otherShow, std::nullopt), QStringLiteral("Pick a show first"));
    // An empty result means that nothing blocks the answer; for otherShow that takes a chosen
    // show.
    EXPECT_EQ(notAShowBlockedNote(group, NotAShowOption::otherShow, QStringLiteral("Harbour Lights")), std::nullopt);
    EXPECT_EQ(notAShowButtonLabel(group, NotAShowOption::switchingYard),
              QStringLiteral("Send 3 files to the Switching Yard"));

    FixMatchInputs film;
    film.kind = FixMatchKind::movie;
    film.movieRow = LibraryMovie{};
    const auto filmEntries = notAShowEntries(film);
    ASSERT_EQ(filmEntries.size(), 2u);
    EXPECT_EQ(filmEntries[0].title, QStringLiteral("This is a TV episode"));
    EXPECT_EQ(filmEntries[1].title, QStringLiteral("This is a home video"));
    // For a film the movie option is the reverse move, so its button talks of an episode.
    EXPECT_EQ(notAShowButtonLabel(film, NotAShowOption::movie), QStringLiteral("Treat this file as an episode"));
}

TEST(FixDialogModel, ACandidateBecomesThePickOrSaysWhyItCannot) {
    // The fields go by position: id, a flag, name, date, image address and overview. With the flag
    // false the provider is "tvdb".
    const MatchCandidate candidate{81189, false, QStringLiteral("Harbour Lights"), QStringLiteral("2004-09-12"),
                                   QStringLiteral("https://a/b.jpg"), QString()};
    const auto choice = matchChoiceOf(candidate);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->provider, QStringLiteral("tvdb"));
    EXPECT_EQ(choice->providerId, 81189);
    EXPECT_EQ(choice->name, QStringLiteral("Harbour Lights"));
    EXPECT_EQ(choice->year, 2004);
    EXPECT_EQ(candidateHeading(candidate), QStringLiteral("Harbour Lights (2004)"));
    // With no overview the provider's name fills the line; a trimmed overview replaces it, as
    // checked below.
    EXPECT_EQ(candidateSubline(candidate), QStringLiteral("TheTVDB"));
    const auto described = matchChoiceOf(MatchCandidate{5001, true, QStringLiteral(" Northern Signal "),
                                                        QStringLiteral("1979"), QStringLiteral(" https://img.example/a.jpg "),
                                                        QStringLiteral("  x ")});
    ASSERT_TRUE(described);
    EXPECT_EQ(described->name, QStringLiteral("Northern Signal"));
    EXPECT_EQ(described->overview, QStringLiteral("x"));
    EXPECT_EQ(described->imageUrl, QStringLiteral("https://img.example/a.jpg"));
    EXPECT_EQ(candidateSubline(MatchCandidate{5001, true, {}, {}, {}, QStringLiteral("  x ")}), QStringLiteral("x"));
    // Beginning with "http" is not enough for an image address. The address is dropped and the
    // pick is still made.
    EXPECT_FALSE(matchChoiceOf(MatchCandidate{5001, true, QStringLiteral("N"), {}, QStringLiteral("httpfoo"), {}})
                     ->imageUrl.has_value());
    EXPECT_EQ(matchChoiceOf(MatchCandidate{0, false, QStringLiteral("No id"), {}, {}, {}}).error(),
              QStringLiteral("That result has no provider id to match against."));
}

// An id nobody could look up is offered under the item's own name and year,
// and its pick writes nothing that was not looked up; anything else the
// search gave is listed as it came.
TEST(FixDialogModel, AnIdThatCouldNotBeLookedUpIsOfferedUnderTheItemsOwnName) {
    // No title is set, so the name offered for this film has to come from the file name.
    LibraryMovie film;
    film.filePath = QStringLiteral("/films/Northern.Signal.2011.mkv");
    film.year = QStringLiteral("2011");
    FixMatchInputs movie;
    movie.kind = FixMatchKind::movie;
    movie.movieRow = film;
    FixMatchInputs episode;
    episode.kind = FixMatchKind::episode;
    episode.episodeRow = episodeRow(QStringLiteral("Unmatched"));
    FixMatchInputs unnamed = showInputs({});
    unnamed.showName = QStringLiteral("  ");
    const MatchCandidate found{81189, false, QStringLiteral("Harbour Lights"), {}, {}, {}};
    // Builds the answer of a search. Candidates are filled in for the searched status alone, as
    // there is no result when the service is not configured.
    const auto answer = [&](ManualSearchStatus status, std::optional<qint64> id) {
        ManualSearchAnswer a;
        a.status = status;
        a.unlookedId = id;
        if (status == ManualSearchStatus::searched) a.candidates = {found};
        return a;
    };
    struct Case {
        const char* name;
        FixMatchInputs inputs;
        ManualSearchAnswer answer;
        FixSearchResults results;
    };
    // The true in the expected results marks a list made from an id that was not looked up. It
    // takes such an id, a name that is not blank and a show or film to put it under: the blank
    // show name and the episode both give an empty list. The candidate's flag follows the item,
    // false for the show and true for the film.
    const Case cases[] = {
        {"a show",
         showInputs({}),
         answer(ManualSearchStatus::notConfigured, 81189),
         {{{81189, false, QStringLiteral("Quiet Marsh"), {}, {}, {}}}, true}},
        {"a film keeps its year",
         movie,
         answer(ManualSearchStatus::notConfigured, 5002),
         {{{5002, true, QStringLiteral("Northern.Signal.2011"), QStringLiteral("2011"), {}, {}}}, true}},
        {"no id in the text", showInputs({}), answer(ManualSearchStatus::notConfigured, std::nullopt), {{}, false}},
        {"a show without a name", unnamed, answer(ManualSearchStatus::notConfigured, 81189), {{}, false}},
        {"an episode is fixed by its numbers", episode, answer(ManualSearchStatus::notConfigured, 81189), {{}, false}},
        {"the service answered", showInputs({}), answer(ManualSearchStatus::searched, std::nullopt), {{found}, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fixSearchResultsOf(c.inputs, c.answer), c.results);
    }
    const MatchCandidate unchecked{81189, false, QStringLiteral("Quiet Marsh"), {}, {}, {}};
    const auto choice = matchChoiceOf(unchecked);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->providerId, 81189);
    EXPECT_EQ(choice->name, QStringLiteral("Quiet Marsh"));
    // Name and id are carried over and the rest stays unset, so no detail is made up for an id
    // nobody confirmed.
    EXPECT_FALSE(choice->overview || choice->imageUrl || choice->year);
    // The second argument says the id was not looked up, which replaces the bare provider name
    // with a longer explanation.
    EXPECT_EQ(candidateSubline(unchecked, true),
              QStringLiteral("TheTVDB id 81189, not looked up: its name and details stay as they are here."));
    EXPECT_EQ(withoutServiceHint(movie),
              QStringLiteral("Type a TheTVDB id, or paste a TheTVDB link that has one, to match by it, answer \"Not a "
                             "movie\", or keep the match with \"This match is right\"."));
}

TEST(FixDialogModel, MessagesAndTheRunSummaryReadAsSentences) {
    // The counts go in this order: marked correct, fixed, no longer in the library, skipped, still
    // to go. The second call shows this, with its 2 in third place. Parts that are zero are left
    // out, apart from "Fixed 0".
    EXPECT_EQ(fixRunSummary(1, 3, 1, 2, 4),
              QStringLiteral("Fixed 3, marked 1 as correct, skipped 2. Stopped with 4 still to go. 1 was no longer in "
                             "the library."));
    EXPECT_EQ(fixRunSummary(0, 0, 2, 0, 0), QStringLiteral("Fixed 0. 2 were no longer in the library."));
    // The flag picks TV Shows or Movies as the destination. The file count changes "files" to
    // "file", but the second sentence stays in the plural.
    EXPECT_EQ(homeVideosMessage(QStringLiteral("Birthdays"), 3, true),
              QStringLiteral("Moved 3 files to TV Shows as \"Birthdays\". Send them to the Switching Yard if their "
                             "names should follow."));
    EXPECT_EQ(homeVideosMessage(QStringLiteral("Birthday"), 1, false),
              QStringLiteral("Moved 1 file to Movies as \"Birthday\". Send them to the Switching Yard if their names "
                             "should follow."));
    EXPECT_EQ(episodeChoiceMessage(2, 3, QStringLiteral("Harbour Lights"), {}),
              QStringLiteral("Now S02E03 of \"Harbour Lights\". Send the file to the Switching Yard if its name should "
                             "follow."));
    // A removed name adds a sentence at the end, and the rest of the message is not fixed by this
    // test.
    EXPECT_TRUE(filmMatchMessage(QStringLiteral("Northern Signal"), {QStringLiteral("Signal")})
                    .endsWith(QStringLiteral(" Fix match removed the chosen name \"Signal\", which belonged to the old "
                                             "match. Choose one again with Name… if you want it.")));
}

}  // namespace
}  // namespace vlx
