/*
 * Checks the state behind a TV shows page, plus two helpers that judge how well a show is matched.
 * Short specs are turned by row() into library episodes and by groupingOf() into a ShowGrouping,
 * which setGrouping() hands to a TvShowsPageState. A test then filters, searches, selects or opens
 * something and reads back keys, texts, tick states or the current view. The tests build their own
 * state objects, so nothing passes between them except the constant kLibrary, whose six rows give
 * many of the expected numbers.
 */
#include "app/browse/tvshows/tv_shows_page_state.h"
#include "app/browse/tvshows/show_fix_request.h"
#include "app/browse/tvshows/show_status_label.h"
#include "app/identify/metadata/missing_episode_report.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <deque>

namespace {

using namespace vlx;

using vlx::test::str;

// --- Show status label -----------------------------------------------------

struct MatchState {
    const char* status;
    // Empty means the confidence is unknown, which is not the same as 0: a Matched episode without
    // a number gives no label.
    std::optional<qint64> confidence;
    // Null leaves matchSource unset. Such a match is still judged by its confidence, while "user"
    // takes it out of the judgement.
    const char* source;
};

struct StatusLabelCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    std::vector<MatchState> episodes;
    const char* expected;  // null for no label
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failure would print the raw bytes of the case.
void PrintTo(const StatusLabelCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowStatusLabelTest : public ::testing::TestWithParam<StatusLabelCase> {};

TEST_P(ShowStatusLabelTest, NamesTheStrongestDecisionOfTheShow) {
    const StatusLabelCase& c = GetParam();
    // A deque keeps its elements in place when it grows at the end. The pointers collected below
    // would dangle if this were a vector that reallocated.
    std::deque<LibraryEpisode> rows;
    std::vector<const LibraryEpisode*> episodes;
    for (const MatchState& state : c.episodes) {
        LibraryEpisode& row = rows.emplace_back();
        row.matchStatus = str(state.status);
        row.matchConfidence = state.confidence;
        if (state.source) row.matchSource = str(state.source);
        episodes.push_back(&row);
    }
    // The null check comes before str(), so "no label" is compared as an empty optional and not as
    // an empty text.
    const std::optional<QString> expected = c.expected ? std::optional<QString>(str(c.expected)) : std::nullopt;
    EXPECT_EQ(showStatusLabel(episodes), expected);
}

// A decision that is still open outranks an unsure match, and Suspect outranks Mismatch, which
// outranks Unmatched. Among matches, 60 counts as sure and 59 does not. In LowestUnsureMatch the 5
// is set aside because its source is the user, which leaves 59 and 12, and the label names the
// lower: 12%.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowStatusLabelTest,
    ::testing::Values(
        StatusLabelCase{"NoEpisodes", {}, nullptr},
        StatusLabelCase{"AllSure", {{"Matched", 95, "auto"}, {"Matched", 60, "auto"}}, nullptr},
        StatusLabelCase{
            "SuspectBeatsEverything",
            {{"Matched", 20, "auto"}, {"Unmatched", {}, nullptr}, {"Mismatch", 80, nullptr}, {"Suspect", {}, nullptr}},
            "Not a show?"},
        StatusLabelCase{
            "MismatchBeatsUnmatched", {{"Unmatched", {}, nullptr}, {"Mismatch", 80, nullptr}}, "Check match"},
        StatusLabelCase{"Unidentified", {{"Matched", 99, "auto"}, {"Unidentified", {}, nullptr}}, "Needs match"},
        StatusLabelCase{"LowestUnsureMatch",
                        {{"Matched", 59, "auto"}, {"Matched", 12, nullptr}, {"Matched", 5, "user"}},
                        "Needs verification · 12%"},
        StatusLabelCase{"UserConfirmedMatchesDoNotCount", {{"Matched", 10, "user"}}, nullptr},
        StatusLabelCase{"UnknownConfidenceDoesNotCount", {{"Matched", {}, "auto"}, {"Unknown", 3, nullptr}}, nullptr}),
    [](const ::testing::TestParamInfo<StatusLabelCase>& info) { return std::string(info.param.name); });

// Neither a Mismatch nor a match with a confidence of 20 is enough to open the request on "not a
// show". Changing one episode to Suspect is.
TEST(ShowFixMatchRequest, OpensOnNotAShowOnlyWhenAnEpisodeIsSuspect) {
    std::deque<LibraryEpisode> rows(2);
    rows[0].matchStatus = str("Mismatch");
    rows[1].matchStatus = str("Matched");
    rows[1].matchConfidence = 20;
    const std::vector<const LibraryEpisode*> episodes{&rows[0], &rows[1]};
    const FixMatchRequest unsure = showFixMatchRequest(str("Dark"), episodes);
    EXPECT_EQ(unsure.kind, FixMatchKind::show);
    EXPECT_EQ(unsure.showName, str("Dark"));
    EXPECT_EQ(unsure.showEpisodes.size(), 2U);
    EXPECT_FALSE(unsure.notAShow);
    // The request is built from pointers, so this change to the row is seen by the next call
    // without rebuilding the episode list.
    rows[1].matchStatus = str("Suspect");
    EXPECT_TRUE(showFixMatchRequest(str("Dark"), episodes).notAShow);
}

// --- Page state ------------------------------------------------------------

// One episode file as the tests write it.
struct EpisodeSpec {
    // The one field without a default. Specs are written as positional lists, so a new field
    // belongs at the end; placed earlier, it would shift the values of the existing rows.
    const char* show;
    int season = 1;
    int episode = 1;
    const char* resolution = "1080p";
    const char* codec = "hevc";  // null for an unread codec
    const char* hdr = nullptr;   // an HDR format makes the file HDR
    // With "Matched" row() also fills in a confidence; any other status leaves the confidence
    // empty.
    const char* status = "Matched";
    std::optional<qint64> tvdb = std::nullopt;
};

// Builds the library row for a spec. The file path is derived from show, season and episode alone,
// so the same spec gives the same path in a later grouping. The tests of kept selections rely on
// that, as selected episodes are known by path.
LibraryEpisode row(const EpisodeSpec& spec, qint64 id) {
    LibraryEpisode episode;
    episode.id = id;
    episode.showName = str(spec.show);
    episode.season = spec.season;
    episode.episode = spec.episode;
    // For {"andor", 1, 1} this is /tv/andor/Season 1/E1.mkv, and the file name below is E1.mkv.
    // The show name is put in first, so it must not itself contain a marker such as %2.
    episode.filePath = QStringLiteral("/tv/%1/Season %2/E%3.mkv").arg(str(spec.show)).arg(spec.season).arg(spec.episode);
    episode.fileName = episode.filePath.section(QLatin1Char('/'), -1);
    episode.resolution = str(spec.resolution);
    if (spec.codec) episode.videoCodec = str(spec.codec);
    if (spec.hdr) {
        episode.isHdr = true;
        episode.hdrFormat = str(spec.hdr);
    }
    episode.matchStatus = str(spec.status);
    // The std::string makes this a comparison of text; two char pointers would be compared by
    // address. 90 lies above the limit for unsure matches, so a plain Matched row asks for no
    // decision.
    if (spec.status == std::string("Matched")) episode.matchConfidence = 90;
    episode.seriesTvdbId = spec.tvdb;
    return episode;
}

// A grouping built by hand: one show per show name, in the order first met.
ShowGrouping groupingOf(const std::vector<EpisodeSpec>& specs) {
    // The rows are held by a shared pointer that the grouping keeps, because showEpisodes stores
    // plain pointers into them. Copies of the grouping share the same rows.
    auto rows = std::make_shared<std::vector<LibraryEpisode>>();
    // The id is computed before the row is pushed, so ids run from 1 in the order of the specs.
    // All rows must be in before the loop below takes addresses, since a growing vector may move
    // its elements.
    for (const EpisodeSpec& spec : specs) rows->push_back(row(spec, static_cast<qint64>(rows->size()) + 1));
    ShowGrouping grouping;
    grouping.episodes = rows;
    // HDR and SDR are there from the start, whatever the files hold; named formats such as HDR10
    // are added behind them as they are met.
    grouping.hdrValues = QStringList{str("HDR"), str("SDR")};
    for (const LibraryEpisode& episode : *rows) {
        const QString key = *episode.showName;
        grouping.groups.keyOfPath.insert(episode.filePath, QStringLiteral("name:") + key.toLower());
        grouping.groups.nameOfKey.insert(QStringLiteral("name:") + key.toLower(), key);
        // This test has to come before the next line, where operator[] creates the entry. The
        // other way round, no show would ever be added to showKeys.
        if (!grouping.showEpisodes.contains(key)) grouping.showKeys.push_back(key);
        grouping.showEpisodes[key].push_back(&episode);
        // An unread codec adds no value, so a hand-built grouping never lists one for it.
        if (episode.videoCodec && !grouping.codecValues.contains(*episode.videoCodec))
            grouping.codecValues << *episode.videoCodec;
        if (episode.hdrFormat && !grouping.hdrValues.contains(*episode.hdrFormat))
            grouping.hdrValues << *episode.hdrFormat;
    }
    // Comes last, when the episode list of each show is complete.
    countEpisodesHeld(grouping);
    return grouping;
}

// The order matters, as tests reach into it by index: 1 is the second Severance episode, 5 is
// Cobra Kai, the last row, and rows pushed onto a copy start at 6. Two files are HDR and four are
// not, one has no codec, and "andor" in small letters shows whether sorting ignores case. Changing
// a row changes the counts expected in many tests.
const std::vector<EpisodeSpec> kLibrary = {
    {"Severance", 1, 1, "2160p", "hevc", "DolbyVision"},
    {"Severance", 1, 2, "720p", "hevc"},
    {"andor", 1, 1, "1080p", "h264"},
    {"Better Call Saul", 1, 1, "720p", nullptr},
    {"Better Call Saul", 2, 1, "1080p", "hevc", "HDR10"},
    {"Cobra Kai", 1, 1, "480p", "mpeg2video"},
};

QStringList keys(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* text : list) result << str(text);
    return result;
}

// Null means the page does not offer a filter with that label, which is an expected answer in the
// duplicates test.
const TvFilterControl* controlNamed(const std::vector<TvFilterControl>& controls, const char* label) {
    for (const TvFilterControl& control : controls) {
        if (control.label == str(label)) return &control;
    }
    return nullptr;
}

// Match status and duplicate status are offered only when there is something to decide or a
// duplicate to show, so an empty library leaves the three fixed filters.
TEST(TvShowsPageStateTest, AnEmptyLibraryShowsNothingAndOffersNoStatusFilters) {
    TvShowsPageState state;
    state.setGrouping(groupingOf({}), {});
    EXPECT_EQ(state.countsText(), str("Showing 0 of 0 shows"));
    EXPECT_EQ(state.episodeCountText(), str("0 episodes"));
    EXPECT_TRUE(state.visible().empty());
    EXPECT_EQ(state.currentView(), TvPageView::list);
    std::vector<QString> labels;
    for (const TvFilterControl& control : state.filterControls()) labels.push_back(control.label);
    EXPECT_EQ(labels, (std::vector<QString>{str("resolution"), str("codec"), str("HDR")}));
}

TEST(TvShowsPageStateTest, ShowsAreSortedByDisplayNameInAnyLetterCase) {
    TvShowsPageState state;
    // The display name given for Cobra Kai moves it to the front, though the keys are what is read
    // back. With case respected, "andor" would come last, as capitals sort before small letters.
    state.setGrouping(groupingOf(kLibrary), {{str("Cobra Kai"), str("aaa Cobra Kai")}});
    EXPECT_EQ(state.visibleKeys(), keys({"Cobra Kai", "andor", "Better Call Saul", "Severance"}));
    EXPECT_EQ(state.countsText(), str("Showing 4 of 4 shows"));
    EXPECT_EQ(state.episodeCountText(), str("6 episodes"));
}

TEST(TvShowsPageStateTest, CountsAreWrittenWithGroupedDigits) {
    std::vector<EpisodeSpec> library;
    // The fields left out take their defaults; the running episode number gives each file its own
    // path.
    for (int episode = 1; episode <= 1234; ++episode) library.push_back({"Jeopardy!", 1, episode});
    TvShowsPageState state;
    state.setGrouping(groupingOf(library), {});
    EXPECT_EQ(state.episodeCountText(), str("1,234 episodes"));
    state.openShow(str("Jeopardy!"));
    EXPECT_EQ(state.showPageView().countsText, str("Showing 1,234 of 1,234 episodes"));
}

// One choice in the filter bar, with the show keys that should stay visible and the text of the
// episode count.
struct EpisodeFilterCase {
    const char* label;
    const char* option;
    QStringList visible;
    const char* episodeCount;
};

void PrintTo(const EpisodeFilterCase& c, std::ostream* os) {
    *os << c.label << "=" << c.option;
}

class TvEpisodeFilterTest : public ::testing::TestWithParam<EpisodeFilterCase> {};

// The total stays at 4 shows whatever the filter hides, while the episode count covers just the
// episodes that pass.
TEST_P(TvEpisodeFilterTest, KeepsTheShowsWithPassingEpisodesAndCountsThoseEpisodes) {
    const EpisodeFilterCase& c = GetParam();
    TvShowsPageState state;
    state.setGrouping(groupingOf(kLibrary), {});
    state.chooseFilter(str(c.label), str(c.option));
    EXPECT_EQ(state.visibleKeys(), c.visible);
    EXPECT_EQ(state.episodeCountText(), str(c.episodeCount));
    EXPECT_EQ(state.countsText(), QStringLiteral("Showing %1 of 4 shows").arg(c.visible.size()));
}

// Traced through kLibrary: 720p finds one episode each of Better Call Saul and Severance. "4K"
// does not reach the file stored as 2160p. "HDR" takes any HDR format, so Dolby Vision and HDR10
// give 2, and "SDR" takes the other 4, which touch all four shows. "HDR10" takes that one format.
INSTANTIATE_TEST_SUITE_P(
    Cases, TvEpisodeFilterTest,
    ::testing::Values(EpisodeFilterCase{"resolution", "720p", keys({"Better Call Saul", "Severance"}), "2 episodes"},
                      EpisodeFilterCase{"resolution", "4K", {}, "0 episodes"},
                      // The bar offers only the codecs the files have: a choice it
                      // cannot show hides nothing.
                      EpisodeFilterCase{"codec", "Unknown",
                                        keys({"andor", "Better Call Saul", "Cobra Kai", "Severance"}), "6 episodes"},
                      EpisodeFilterCase{"codec", "hevc", keys({"Better Call Saul", "Severance"}), "3 episodes"},
                      EpisodeFilterCase{"HDR", "HDR", keys({"Better Call Saul", "Severance"}), "2 episodes"},
                      EpisodeFilterCase{"HDR", "SDR", keys({"andor", "Better Call Saul", "Cobra Kai", "Severance"}),
                                        "4 episodes"},
                      EpisodeFilterCase{"HDR", "HDR10", keys({"Better Call Saul"}), "1 episodes"}));

// Both the card and episodesOf() follow the filter. Severance has two episodes and keeps the 720p
// one; andor has a single 1080p file and is left with none.
TEST(TvShowsPageStateTest, AnEpisodeFilterNarrowsTheEpisodesOfEachShow) {
    TvShowsPageState state;
    state.setGrouping(groupingOf(kLibrary), {});
    state.chooseFilter(str("resolution"), str("720p"));
    const ShowCardData card = state.showCard(str("Severance"));
    ASSERT_EQ(card.episodes.size(), 1u);
    EXPECT_EQ(card.episodes[0]->resolution, str("720p"));
    EXPECT_TRUE(state.episodesOf(str("andor")).empty());
}

TEST(TvShowsPageStateTest, TakesTheGroupingOfTheLibrarysOwnRows) {
    auto rows = std::make_shared<std::vector<LibraryEpisode>>();
    for (const EpisodeSpec& spec : kLibrary) rows->push_back(row(spec, static_cast<qint64>(rows->size()) + 1));
    TvShowsPageState state;
    // Uses the real grouping function in place of groupingOf(), so the page is also tried with the
    // keys and filter values that the function produces.
    state.setGrouping(groupEpisodesByShow(rows), {});
    EXPECT_EQ(state.visibleKeys(), keys({"andor", "Better Call Saul", "Cobra Kai", "Severance"}));
    state.chooseFilter(str("HDR"), str("HDR10"));
    EXPECT_EQ(state.visibleKeys(), keys({"Better Call Saul"}));
    EXPECT_EQ(state.showCard(str("Better Call Saul")).episodes.size(), 1u);
}

// Matching ignores case and finds any part of the name, even across words as in "call s". The key
// still matches when a display name hides it, so "AnDo" finds the show displayed as "Star Wars
// Rebellion".
TEST(TvShowsPageStateTest, SearchFindsTheDisplayNameOrElseTheKey) {
    TvShowsPageState state;
    state.setGrouping(groupingOf(kLibrary), {{str("andor"), str("Star Wars Rebellion")}});
    state.setSearchText(str("STAR"));
    EXPECT_EQ(state.visibleKeys(), keys({"andor"}));
    state.setSearchText(str("AnDo"));
    EXPECT_EQ(state.visibleKeys(), keys({"andor"}));
    state.setSearchText(str("call s"));
    EXPECT_EQ(state.visibleKeys(), keys({"Better Call Saul"}));
    state.setSearchText(str("zzz"));
    EXPECT_TRUE(state.visibleKeys().isEmpty());
    EXPECT_EQ(state.countsText(), str("Showing 0 of 4 shows"));
}

TEST(TvShowsPageStateTest, SelectAllVisibleLeavesHiddenSelectedShowsAlone) {
    TvShowsPageState state;
    state.setGrouping(groupingOf(kLibrary), {});
    EXPECT_EQ(state.showTickState(), TickState::none);
    state.toggleShowSelected(str("Cobra Kai"));
    state.setSearchText(str("s"));  // Severance, Better Call Saul
    // Neither visible show is ticked, yet the state is some, because the hidden Cobra Kai is still
    // selected.
    EXPECT_EQ(state.showTickState(), TickState::some);

    state.pressSelectAllVisible();
    EXPECT_EQ(state.selectedShows(), (QSet<QString>{str("Cobra Kai"), str("Better Call Saul"), str("Severance")}));
    // Judged by the visible shows: both are selected now, so the state is all, whatever is hidden.
    EXPECT_EQ(state.showTickState(), TickState::all);

    // With all visible shows selected the same press clears them, and takes away just those two.
    state.pressSelectAllVisible();
    EXPECT_EQ(state.selectedShows(), QSet<QString>{str("Cobra Kai")});
    state.toggleShowSelected(str("Cobra Kai"));
    EXPECT_EQ(state.showTickState(), TickState::none);
}

TEST(TvShowsPageStateTest, ABulkActionTakesHiddenSelectedShowsTooAndKeepsOnlyWhatItHandsBack) {
    TvShowsPageState state;
    state.setGrouping(groupingOf(kLibrary), {});
    for (const char* key : {"andor", "Severance", "Cobra Kai"}) state.toggleShowSelected(str(key));
    state.chooseFilter(str("resolution"), str("720p"));  // hides andor and Cobra Kai
    const QStringList taken = state.selectedShowKeys();
    // The keys come back sorted with case respected, so "andor" follows the capitals. That differs
    // from the visible list, and from the order in which they were selected.
    EXPECT_EQ(taken, keys({"Cobra Kai", "Severance", "andor"}));
    EXPECT_EQ(state.episodesOfShows(keys({"Severance"})).size(), 2u) << "every episode of the show, filters aside";

    // A show gone from the library is not selected again.
    state.selectOnlyShows(keys({"Severance", "Gone Show"}));
    EXPECT_EQ(state.selectedShows(), QSet<QString>{str("Severance")});
}

// A selection must not outlive the show or file it names. An empty delivery is the exception: it
// leaves both selections as they are, so they survive until real rows arrive.
TEST(TvShowsPageStateTest, ANewEpisodeListPrunesBothSelections) {
    TvShowsPageState state;
    ShowGrouping first = groupingOf(kLibrary);
    // Taken as text before the grouping is replaced. Severance's first file has the same path in
    // the later grouping, so its selection can be recognised there.
    const QString keptPath = first.showEpisodes.value(str("Severance"))[0]->filePath;
    const QString lostPath = first.showEpisodes.value(str("andor"))[0]->filePath;
    state.setGrouping(first, {});
    state.toggleShowSelected(str("andor"));
    state.toggleShowSelected(str("Severance"));
    state.toggleEpisodeSelected(keptPath);
    state.toggleEpisodeSelected(lostPath);

    // The same delivery again prunes nothing; nor does an empty one.
    state.setGrouping(first, {});
    state.setGrouping(groupingOf({}), {});
    EXPECT_EQ(state.selectedShows().size(), 2);

    std::vector<EpisodeSpec> without(kLibrary.begin(), kLibrary.end());
    // Compares the text, not the pointers. With andor gone, its show key and its file path both
    // have to drop out.
    std::erase_if(without, [](const EpisodeSpec& spec) { return spec.show == std::string("andor"); });
    state.setGrouping(groupingOf(without), {});
    EXPECT_EQ(state.selectedShows(), QSet<QString>{str("Severance")});
    EXPECT_EQ(state.selectedEpisodePaths(), QSet<QString>{keptPath});
}

TEST(TvShowsPageStateTest, MatchStatusFilterSplitsShowsNeedingADecisionFromMatchedOnes) {
    std::vector<EpisodeSpec> library = kLibrary;
    library.push_back({"andor", 1, 2, "1080p", "h264", nullptr, "Mismatch"});
    library.push_back({"Cobra Kai", 1, 2, "480p", "mpeg2video", nullptr, "Unknown"});
    // Together with the row pushed above, this leaves Cobra Kai with Unknown episodes only. Such a
    // show is in neither group, so the counts are 1 (andor) and 2 (Better Call Saul and Severance)
    // out of four shows.
    library[5].status = "Unknown";
    TvShowsPageState state;
    state.setGrouping(groupingOf(library), {});
    const TvFilterControl* status = controlNamed(state.filterControls(), "match status");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->options, (QStringList{str("All"), str("Needs a match decision (1)"), str("Matched (2)")}));
    EXPECT_EQ(status->value, str("All"));

    // The option is chosen by its full text, count included, just as the control lists it.
    state.chooseFilter(str("match status"), str("Needs a match decision (1)"));
    EXPECT_EQ(state.visibleKeys(), keys({"andor"}));
    EXPECT_EQ(controlNamed(state.filterControls(), "match status")->value, str("Needs a match decision (1)"));
    state.chooseFilter(str("match status"), str("Matched (2)"));
    EXPECT_EQ(state.visibleKeys(), keys({"Better Call Saul", "Severance"}));

    // Once no show needs a decision, the choice is not shown and hides nothing.
    state.chooseFilter(str("match status"), str("Needs a match decision (1)"));
    // Index 6 is the Mismatch episode of andor pushed at the top, the one open decision in this
    // library.
    library[6].status = "Matched";
    state.setGrouping(groupingOf(library), {});
    EXPECT_EQ(state.visibleKeys(), keys({"andor", "Better Call Saul", "Cobra Kai", "Severance"}));
    EXPECT_EQ(controlNamed(state.filterControls(), "match status")->value, str("All"));
}

TEST(TvShowsPageStateTest, ACodecChoiceNoFileHasAnyMoreHidesNothing) {
    TvShowsPageState state;
    state.setGrouping(groupingOf(kLibrary), {});
    state.chooseFilter(str("codec"), str("mpeg2video"));
    EXPECT_EQ(state.visibleKeys(), keys({"Cobra Kai"}));
    // Leaves out the last row, Cobra Kai, the only file with the chosen codec.
    std::vector<EpisodeSpec> without(kLibrary.begin(), kLibrary.end() - 1);
    state.setGrouping(groupingOf(without), {});
    EXPECT_EQ(state.visibleKeys().size(), 3);
    EXPECT_EQ(controlNamed(state.filterControls(), "codec")->value, str("All"));
    // The codecs are listed in the order they are first met, and "All" is not among them here,
    // though the control's value reads "All".
    EXPECT_EQ(controlNamed(state.filterControls(), "codec")->options, (QStringList{str("hevc"), str("h264")}));
}

TEST(TvShowsPageStateTest, DuplicatesAreCountedPerShowAndFilterTheList) {
    TvShowsPageState state;
    const ShowGrouping grouping = groupingOf(kLibrary);
    const QString saulPath = grouping.showEpisodes.value(str("Better Call Saul"))[1]->filePath;
    state.setGrouping(grouping, {});
    EXPECT_EQ(controlNamed(state.filterControls(), "duplicate status"), nullptr);
    // Chosen before any duplicates are known. The choice is remembered without effect and starts
    // to filter as soon as setDuplicates() delivers some.
    state.chooseFilter(str("duplicate status"), str("Duplicates only (1)"));
    EXPECT_EQ(state.visibleKeys().size(), 4) << "no duplicates: the choice hides nothing";

    state.setDuplicates({{saulPath, 2}, {str("/elsewhere/copy.mkv"), 2}});
    // The result counts the duplicated files of the show, not their copies: one file listed with 2
    // gives 1. The path outside the library belongs to no show and is dropped.
    EXPECT_EQ(state.duplicatesPerShow(), (QHash<QString, int>{{str("Better Call Saul"), 1}}));
    EXPECT_EQ(state.visibleKeys(), keys({"Better Call Saul"}));
    const TvFilterControl* control = controlNamed(state.filterControls(), "duplicate status");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->value, str("Duplicates only (1)"));
    EXPECT_EQ(state.showCard(str("Better Call Saul")).duplicatedEpisodes, 1);
}

TEST(TvShowsPageStateTest, MissingCountsAreTakenOnceFromTheLastCheck) {
    // Builds a report about one series. The tests match it to a show by its series id.
    const auto reportWith = [](qint64 tvdb, int missing) {
        MissingEpisodeReport report;
        SeriesCheckSummary summary;
        summary.name = str("Severance");
        summary.seriesTvdbId = tvdb;
        summary.status = SeriesCompareStatus::hasMissing;
        summary.fileCount = 2;
        summary.missingCount = missing;
        report.summaries.push_back(summary);
        return report;
    };
    LastMissingEpisodeReport reports;
    // The state is given the address of the reports, so they are declared first and therefore
    // destroyed after it.
    TvShowsPageState state(&reports);
    state.setGrouping(groupingOf({}), {});  // an empty list does not use up the one look
    reports.storeCheck(reportWith(371980, 4), QDateTime::currentDateTimeUtc());
    std::vector<EpisodeSpec> library = kLibrary;
    // Index 1 is the second Severance episode. The id has to be found there, so looking at a
    // show's first episode would not be enough.
    library[1].tvdb = 371980;  // the first episode of the show has no series id
    state.setGrouping(groupingOf(library), {});
    EXPECT_EQ(state.showCard(str("Severance")).missingEpisodes, 4);
    EXPECT_EQ(state.showCard(str("andor")).missingEpisodes, 0) << "no episode with a series id";

    reports.storeCheck(reportWith(371980, 9), QDateTime::currentDateTimeUtc());
    state.setGrouping(groupingOf(library), {});
    EXPECT_EQ(state.showCard(str("Severance")).missingEpisodes, 4) << "a later check is not taken over";
}

// The third episode is missing. It still appears among the card's four episodes and counts towards
// the series id, but adds nothing to the attention flags.
TEST(TvShowsPageStateTest, AShowCardSumsItsPresentEpisodes) {
    std::vector<EpisodeSpec> library = {
        {"Dark", 1, 1, "1080p", "hevc", nullptr, "Matched", 5},
        {"Dark", 1, 2, "1080p", "hevc", nullptr, "Matched", 7},
        {"Dark", 1, 3, "1080p", "hevc", nullptr, "Matched", 7},
        {"Dark", 1, 4, "1080p", "hevc", nullptr, "Matched", 5},
    };
    ShowGrouping grouping = groupingOf(library);
    // Writing through the cast is allowed because groupingOf() created the vector as non-const.
    // The elements are edited in place and none is added, so the pointers in showEpisodes stay
    // valid. Holding this pointer also keeps the rows alive once the grouping has been moved.
    auto rows = std::const_pointer_cast<std::vector<LibraryEpisode>>(grouping.episodes);
    (*rows)[0].seriesTmdbId = 70;
    (*rows)[2].isMissing = true;
    TvShowsPageState state;
    state.setGrouping(std::move(grouping), {{str("Dark"), str("Dark (2017)")}});
    // The first set names the second and third episodes, but the missing third one must not raise
    // its count to 2.
    state.setAttentionPaths({(*rows)[1].filePath, (*rows)[2].filePath}, {(*rows)[3].filePath});
    state.toggleShowSelected(str("Dark"));
    const ShowCardData card = state.showCard(str("Dark"));
    EXPECT_EQ(card.displayName, str("Dark (2017)"));
    // Ids 5 and 7 are each on two episodes, so the order of the rows decides.
    EXPECT_EQ(card.seriesTvdbId, 5) << "a tie goes to the id met first";
    EXPECT_EQ(card.seriesTmdbId, 70);
    EXPECT_EQ(card.attention, (AttentionFlags{3, 0, 1, 1})) << "the missing third episode adds nothing";
    EXPECT_FALSE(card.status.has_value());
    EXPECT_TRUE(card.selected);
    EXPECT_EQ(card.episodes.size(), 4u);
}

TEST(TvShowsPageStateTest, TheSameAttentionSetsAgainRedrawNothing) {
    TvShowsPageState state;
    state.setGrouping(groupingOf(kLibrary), {});
    // Created after setGrouping(), so that signals from loading the rows are not counted.
    QSignalSpy redraws(&state, &TvShowsPageState::showsChanged);
    const QSet<QString> audio{str("/tv/Severance/Season 1/E1.mkv")};
    state.setAttentionPaths(audio, {});
    state.setAttentionPaths(audio, {});
    EXPECT_EQ(redraws.count(), 1);
    // Clearing the set is a real change, hence the second redraw.
    state.setAttentionPaths({}, {});
    EXPECT_EQ(redraws.count(), 2);
}

// The view is worked out from what is open and what is visible. Opening a show leads to its page,
// and opening one of its episodes leads to the details.
TEST(TvShowsPageStateTest, OpeningAShowAndAnEpisodeChoosesTheView) {
    TvShowsPageState state;
    ShowGrouping grouping = groupingOf(kLibrary);
    const qint64 severanceEpisode = grouping.showEpisodes.value(str("Severance"))[1]->id;
    const qint64 andorEpisode = grouping.showEpisodes.value(str("andor"))[0]->id;
    state.setGrouping(grouping, {});
    state.openShow(str("Severance"));
    EXPECT_EQ(state.currentView(), TvPageView::showPage);
    state.openEpisode(andorEpisode);
    EXPECT_EQ(state.currentView(), TvPageView::showPage) << "an episode of another show opens no details";
    state.openEpisode(severanceEpisode);
    EXPECT_EQ(state.currentView(), TvPageView::details);
    EXPECT_EQ(state.openEpisodeRow()->id, severanceEpisode);

    // Filtered out, the show gives way to the list but stays open.
    state.chooseFilter(str("resolution"), str("480p"));
    EXPECT_EQ(state.currentView(), TvPageView::list);
    EXPECT_EQ(state.openShowKey(), str("Severance"));
    // Details come back without a new openEpisode(), so the filter had hidden the open episode,
    // not closed it.
    state.chooseFilter(str("resolution"), str("All"));
    EXPECT_EQ(state.currentView(), TvPageView::details);
    state.closeEpisode();
    EXPECT_EQ(state.currentView(), TvPageView::showPage);
}

// The folded seasons are remembered per show. The setting supplies the starting value, and
// toggling season 2 open leaves {1}.
TEST(TvShowsPageStateTest, FoldedSeasonsStartFromTheSettingAndAreForgottenWhenItChanges) {
    TvShowsPageState state;
    state.setSeasonsStartCollapsed(true);
    state.setGrouping(groupingOf(kLibrary), {});
    state.openShow(str("Better Call Saul"));
    EXPECT_EQ(state.showPageView().folded, (QSet<int>{1, 2}));
    state.toggleSeasonFolded(2);
    EXPECT_EQ(state.showPageView().folded, QSet<int>{1});
    state.openShow(str("Severance"));
    EXPECT_EQ(state.showPageView().folded, QSet<int>()) << "one season folds nothing";

    // Setting the same value again must not clear what the user folded; the change to false below
    // does.
    state.setSeasonsStartCollapsed(true);
    EXPECT_EQ(state.collapsedSeasons().value(str("Better Call Saul")), QSet<int>{1});
    state.setSeasonsStartCollapsed(false);
    EXPECT_TRUE(state.collapsedSeasons().isEmpty());
    state.openShow(str("Better Call Saul"));
    EXPECT_EQ(state.showPageView().folded, QSet<int>());
    state.collapseAllSeasons();
    EXPECT_EQ(state.showPageView().folded, (QSet<int>{1, 2}));
    state.expandAllSeasons();
    EXPECT_EQ(state.showPageView().folded, QSet<int>());
}

TEST(TvShowsPageStateTest, LeavingTheShowPageResetsItsFiltersAndKeepsFoldedSeasons) {
    TvShowsPageState state;
    ShowGrouping grouping = groupingOf(kLibrary);
    const QString path = grouping.showEpisodes.value(str("Better Call Saul"))[0]->filePath;
    state.setGrouping(grouping, {});
    state.openShow(str("Better Call Saul"));
    EXPECT_EQ(state.showPageView().folded, (QSet<int>{1, 2})) << "the setting is on until read otherwise";
    state.chooseShowPageFilter(kSeasonFilterLabel, str("Season 2"));
    // The count in the text is 0 because no episode of this show needs a decision.
    state.chooseShowPageFilter(kStatusFilterLabel, str("Needs a match decision (0)"));
    state.toggleEpisodeSelected(path);
    EXPECT_TRUE(state.leavingAsksAboutSelection());

    // True keeps the selected episodes and false, further down, drops them. The filters are reset,
    // while the folded seasons stay in both the setting's and the user's form.
    state.leaveShowPage(true);
    EXPECT_EQ(state.openShowKey(), std::nullopt);
    EXPECT_EQ(state.showPageChoices().seasonFilter, str("All"));
    EXPECT_FALSE(state.showPageChoices().needsDecisionOnly);
    EXPECT_EQ(state.selectedEpisodePaths(), QSet<QString>{path});
    EXPECT_EQ(state.collapsedSeasons().value(str("Better Call Saul")), (QSet<int>{1, 2}));

    state.openShow(str("Better Call Saul"));
    state.leaveShowPage(false);
    EXPECT_TRUE(state.selectedEpisodePaths().isEmpty());
    EXPECT_FALSE(state.leavingAsksAboutSelection());
}

TEST(TvShowsPageStateTest, SelectAllEpisodesActsOnTheVisibleEpisodesOfTheOpenShow) {
    TvShowsPageState state;
    // Seasons start folded by default; here they start open.
    state.setSeasonsStartCollapsed(false);
    ShowGrouping grouping = groupingOf(kLibrary);
    const QString other = grouping.showEpisodes.value(str("andor"))[0]->filePath;
    state.setGrouping(grouping, {});
    state.toggleEpisodeSelected(other);
    state.openShow(str("Better Call Saul"));
    // The one selected episode belongs to andor, yet it is enough for some on this page.
    EXPECT_EQ(state.showPageView().selectAll, TickState::some);
    state.chooseShowPageFilter(kSeasonFilterLabel, str("Season 2"));
    state.pressSelectAllEpisodes();
    // The season filter leaves a single episode visible, so the press adds one to the andor
    // episode already selected.
    EXPECT_EQ(state.selectedEpisodePaths().size(), 2);
    EXPECT_EQ(state.showPageView().selectAll, TickState::all);
    // Takes back only the visible episode and leaves the selection in the other show untouched.
    state.pressSelectAllEpisodes();
    EXPECT_EQ(state.selectedEpisodePaths(), QSet<QString>{other});
}

TEST(TvShowsPageStateTest, RemovingEveryEpisodeOfTheShowClosesItsPage) {
    TvShowsPageState state;
    state.setGrouping(groupingOf(kLibrary), {});
    state.openShow(str("Severance"));
    state.toggleEpisodeSelected(state.episodesOf(str("Severance"))[0]->filePath);
    // One of two episodes removed: the selection is cleared but the page stays. With 2 of 2 the
    // page closes, on the strength of the counts alone, as no new grouping is delivered in
    // between.
    state.finishEpisodeRemoval(1, 2);
    EXPECT_TRUE(state.selectedEpisodePaths().isEmpty());
    EXPECT_EQ(state.currentView(), TvPageView::showPage);
    state.finishEpisodeRemoval(2, 2);
    EXPECT_EQ(state.currentView(), TvPageView::list);
    EXPECT_EQ(state.openShowKey(), std::nullopt);
}

}  // namespace
