#include "tests/yard/yard_tv_analysis_fixture.h"

namespace {

using vlx::MediaItem;
using vlx::test::YardTvAnalysisTest;

// One row of the table: a file, what is known about it beforehand and what the analysis must make
// of it. Strings are compared exactly, so a change to the wording of a log line has to be made
// here too.
struct AnalysisCase {
    const char* label;
    QString path;
    QString language;
    std::optional<qint64> knownSeries;  // the item's series before the analysis, with its candidate
    QString expectedName;
    QString expectedStatus;
    // Empty where no series may be assigned, as for 'Unknown Wanderer'; an id on the item would
    // then fail the row.
    std::optional<qint64> expectedSeries;
    QStringList expectedLines;  // each must be a line of the log
};

// Checks one analysed item against its row. These are EXPECTs, so a wrong name does not hide a
// wrong status or a missing line, and the label tells which row failed, since the rows share this
// code.
void expectAnalysis(const AnalysisCase& c, const MediaItem& item, const QStringList& log) {
    // newName is an optional, and an unset one is unequal to any string, so a file left without a
    // name fails here.
    EXPECT_EQ(item.newName, c.expectedName) << c.label;
    EXPECT_EQ(item.status, c.expectedStatus) << c.label;
    EXPECT_EQ(item.tvdbId, c.expectedSeries) << c.label;
    // The log must contain the whole line, not just a part of it; order and extra lines are not
    // checked. A row with an empty list, like the one for the Japanese reader, passes this loop
    // unchecked.
    for (const QString& line : c.expectedLines)
        EXPECT_TRUE(log.contains(line)) << c.label << ": missing \"" << line.toStdString() << "\" in\n"
                                        << log.join(u'\n').toStdString();
}

// Series 81189 and 81190 are both called Harbour Lights, so the name cannot separate them. For
// S01E02 "Fog Bell" the episode titles score 105 against 5 and pick 81189. The S01E01 files carry
// no title, and there "(2019)" or "HBO" in the folder picks 81190.
TEST_F(YardTvAnalysisTest, EpisodesAreMatchedNamedAndLogged) {
    const QString en = QStringLiteral("en-US");
    // Two rows look alike but end differently. "S01E09 Salt and Stone" states its season, so it
    // stays S01E09 although the title is found at S2E2; "E01 Salt and Stone" has an implied season
    // 1, and there the found S02E02 replaces it. In the row with the bare number, "102" is first
    // read as S1E2, whose title "Fog Bell" scores 0 against the file's own; the pair "2.01" gives
    // S2E1 "Return Tide", which scores 100 and is adopted.
    const AnalysisCase cases[] = {
        {"two series of one name: the episode title decides",
         QStringLiteral("/media/in/Harbour.Lights.S01E02.Fog.Bell.mkv"),
         en,
         std::nullopt,
         QStringLiteral("Harbour Lights - S01E02 - Fog Bell.mkv"),
         QStringLiteral("Ready"),
         81189,
         {QStringLiteral("Episode-title verification (S1 E2 \"Fog Bell\"): Harbour Lights=105, Harbour Lights=5"),
          QStringLiteral("Episode-title verification: chose 'Harbour Lights' — 'Fog Bell' scored 105."),
          QStringLiteral("TVDB Match (series score 100). Ready.")}},
        {"two series of one name: the folder's year decides",
         QStringLiteral("/media/TV/Harbour Lights (2019)/Harbour.Lights.S01E01.mkv"),
         en,
         std::nullopt,
         QStringLiteral("Harbour Lights - S01E01 - Pilot.mkv"),
         QStringLiteral("Ready"),
         81190,
         {QStringLiteral("Path hints: years=[2019], keywords=[harbour, lights]"),
          QStringLiteral("TVDB path-hint disambiguation: chose Harbour Lights (score 160)")}},
        {"two series of one name: the folder's network decides",
         QStringLiteral("/media/TV/HBO/Harbour.Lights.S01E01.mkv"),
         en,
         std::nullopt,
         QStringLiteral("Harbour Lights - S01E01 - Pilot.mkv"),
         QStringLiteral("Ready"),
         81190,
         {QStringLiteral("TVDB path-hint disambiguation: chose Harbour Lights (score 50)")}},
        {"a Japanese name for an English reader",
         QStringLiteral("/media/in/青い港 S01E01.mkv"),
         en,
         std::nullopt,
         QStringLiteral("Blue Harbour - S01E01 - 港の朝.mkv"),
         QStringLiteral("Ready"),
         90210,
         {QStringLiteral("TVDB Match (series score 100). Ready.")}},
        {"a Japanese name for a Japanese reader",
         QStringLiteral("/media/in/青い港 S01E01.mkv"),
         QStringLiteral("ja-JP"),
         std::nullopt,
         QStringLiteral("青い港 - S01E01 - 港の朝.mkv"),
         QStringLiteral("Ready"),
         90210,
         {}},
        {"a known series in French",
         QStringLiteral("/media/in/Harbour.Lights.S02E01.mkv"),
         QStringLiteral("fr-FR"),
         81189,
         QStringLiteral("Les Feux du Port - S02E01 - Return Tide.mkv"),
         QStringLiteral("Ready"),
         81189,
         {QStringLiteral("TVDB episode: S2E1 = 'Return Tide' (lang: fra)")}},
        {"the other reading of a bare number",
         QStringLiteral("/media/in/Harbour Lights 102 2.01 Return Tide.mkv"),
         en,
         81189,
         QStringLiteral("Harbour Lights - S02E01 - Return Tide.mkv"),
         QStringLiteral("Ready"),
         81189,
         {QStringLiteral("ALTERNATE S/E ADOPTED: parsed S1E2 'Fog Bell' conflicted with filename title '2 01 Return "
                         "Tide' (score 0), but the filename pair S2E1 matches TVDB 'Return Tide' (score 100).")}},
        {"an episode the known series lacks",
         QStringLiteral("/media/in/Harbour.Lights.S03E14.mkv"),
         en,
         81189,
         QStringLiteral("Harbour Lights - S03E14.mkv"),
         QStringLiteral("Review"),
         81189,
         {QStringLiteral("Fallback applied (Using API Show Name). Needs Review — S/E guessed from filename."),
          QStringLiteral("TVDB episode S3E14 not found. Use Find Episode to pick the correct episode.")}},
        {"an episode-only name in a season folder",
         QStringLiteral("/media/Harbour Lights S02/Harbour.Lights.E02.Salt.and.Stone.mkv"),
         en,
         std::nullopt,
         QStringLiteral("Harbour Lights - S02E02 - Salt & Stone.mkv"),
         QStringLiteral("Ready"),
         81189,
         {QStringLiteral("Using folder season hint: S2 (E-only filename in Season 2 folder)"),
          QStringLiteral("Parsed: Show='Harbour Lights', S1E2, Title='Salt and Stone' (season inferred)")}},
        // The file's own numbers stand; the title names the episode.
        {"a searched series without the numbered episode: its title finds it",
         QStringLiteral("/media/TV/Harbour Lights (2004)/Harbour.Lights.S01E09.Salt.and.Stone.mkv"),
         en,
         std::nullopt,
         QStringLiteral("Harbour Lights - S01E09 - Salt & Stone.mkv"),
         QStringLiteral("Ready"),
         81189,
         {QStringLiteral("TVDB S1E9 lookup failed (no such episode in that season)."),
          QStringLiteral("Searching all seasons by title 'Salt and Stone'..."),
          QStringLiteral("TVDB title match: S2E2 = Salt & Stone")}},
        {"a searched series whose implied season holds another title",
         QStringLiteral("/media/TV/Harbour Lights (2004)/Harbour.Lights.E01.Salt.and.Stone.mkv"),
         en,
         std::nullopt,
         QStringLiteral("Harbour Lights - S02E02 - Salt & Stone.mkv"),
         QStringLiteral("Ready"),
         81189,
         {QStringLiteral("TVDB S1E1 = 'The Keeper' does not match file title 'Salt and Stone'; searching by title..."),
          QStringLiteral("TVDB title match: S2E2 = 'Salt & Stone' (lang: eng)")}},
        {"a partial show name",
         QStringLiteral("/media/in/Lights.S01E02.mkv"),
         en,
         std::nullopt,
         QStringLiteral("Harbour Lights - S01E02 - Fog Bell.mkv"),
         QStringLiteral("Review"),
         81189,
         {QStringLiteral("TVDB Match (series score 80). Needs Review.")}},
        {"a show the service does not know",
         QStringLiteral("/media/in/Unknown.Wanderer.S01E01.mkv"),
         en,
         std::nullopt,
         QStringLiteral("Unknown Wanderer - S01E01.mkv"),
         QStringLiteral("Review"),
         std::nullopt,
         {QStringLiteral("TVDB search returned no results."),
          QStringLiteral("TVDB found nothing for 'Unknown Wanderer'."),
          QStringLiteral("Fallback applied (Using File Show Name). Needs Review — S/E guessed from filename.")}},
    };
    for (const AnalysisCase& c : cases) {
        MediaItem item = itemAt(c.path);
        // The id and its candidate go in together, as for an item matched earlier. Rows without
        // them have to find their series by searching.
        if (c.knownSeries) {
            item.tvdbId = c.knownSeries;
            item.candidatesJson = harbourCandidates(*c.knownSeries);
        }
        const MediaItem analysed = analyse(item, namingIn(c.language));
        expectAnalysis(c, analysed, log);
        // The first line must name this row's file on every pass, so the log has to start afresh
        // with each analysis. If it kept growing, lines of earlier rows could satisfy the checks
        // of later ones.
        EXPECT_EQ(log.front(), QStringLiteral("Analyzing TV: ") + item.fileName) << c.label;
    }
}

// Takes the file of the table's partial-name row and checks what that row leaves out: the stored
// candidates, the confidence, the episode fields and the reported stages.
TEST_F(YardTvAnalysisTest, ASearchedSeriesStoresItsCandidatesAndConfidence) {
    const MediaItem found =
        analyse(itemAt(QStringLiteral("/media/in/Lights.S01E02.mkv")), namingIn(QStringLiteral("en-US")));
    // The JSON is compared as text, so the order of the keys, the spacing and the order of the
    // candidates all count. Both series are stored, not just the chosen 81189, and a missing
    // picture is an empty string rather than a missing key.
    EXPECT_EQ(found.candidatesJson,
              QStringLiteral(R"([{"id":81189,"_tvdbOnly":true,"name":"Harbour Lights","firstAired":"2004-01-01",)"
                             R"("image_url":"https://artworks.example/harbour-lights-2004.jpg"},)"
                             R"({"id":81190,"_tvdbOnly":true,"name":"Harbour Lights","firstAired":"2019-01-01",)"
                             R"("image_url":""}])"));
    // The series score of 80 as a fraction of 100. The comparison is exact, without a tolerance.
    EXPECT_EQ(found.confidence, 0.8);
    EXPECT_EQ(found.season, 1);
    EXPECT_EQ(found.episode, 2);
    EXPECT_EQ(found.episodeTitle, QStringLiteral("Fog Bell"));
    // Both steps must have been reported while the analysis ran; their order is not checked.
    EXPECT_TRUE(stages.contains(QStringLiteral("TVDB series search")));
    EXPECT_TRUE(stages.contains(QStringLiteral("TVDB episode lookup")));
}

// The service's French name replaces the name inside the stored candidate, so the candidate agrees
// with the new file name. The id and the other keys of the record are compared too, since the
// whole text has to match.
TEST_F(YardTvAnalysisTest, AKnownSeriesTakesItsNameInTheReadersLanguageIntoTheFirstCandidate) {
    MediaItem item = itemAt(QStringLiteral("/media/in/Harbour.Lights.S02E01.mkv"));
    item.tvdbId = 81189;
    item.candidatesJson = harbourCandidates();
    const MediaItem analysed = analyse(item, namingIn(QStringLiteral("fr-FR")));
    EXPECT_EQ(
        analysed.candidatesJson,
        QStringLiteral(
            R"([{"id":81189,"_tvdbOnly":true,"name":"Les Feux du Port","firstAired":"2004-09-12","image_url":""}])"));
}

TEST_F(YardTvAnalysisTest, AnEpisodeTitleThatContradictsTheNumberIsSentToReview) {
    // A conflict halves the confidence: 0.8 becomes 0.4 and 0.6 becomes 0.3. An item without one
    // ends at 0.4, the same as if it had held 0.8. The first pair spells out its type because the
    // loop deduces the element type from it; the bare braces could not supply one.
    for (const auto& [before, after] :
         {std::pair<std::optional<double>, double>{0.8, 0.4}, {0.6, 0.3}, {std::nullopt, 0.4}}) {
        MediaItem item = itemAt(QStringLiteral("/media/in/Harbour.Lights.S01E01.Salt.and.Stone.mkv"));
        item.tvdbId = 81189;
        item.candidatesJson = harbourCandidates();
        item.confidence = before;
        const MediaItem analysed = analyse(item, namingIn(QStringLiteral("en-US")));
        EXPECT_EQ(analysed.status, QStringLiteral("Review"));
        // A missing confidence turns into -1, which equals none of the expected values, so it
        // fails the check instead of being read from an empty optional.
        EXPECT_DOUBLE_EQ(analysed.confidence.value_or(-1), after);
        // The number still decides the name: S01E01 is "The Keeper", whatever title the file
        // carries. The status is what tells the user to look at it.
        EXPECT_EQ(analysed.newName, QStringLiteral("Harbour Lights - S01E01 - The Keeper.mkv"));
        EXPECT_TRUE(log.contains(QStringLiteral(
            "EPISODE TITLE CONFLICT: filename title 'Salt and Stone' does not match TVDB S1E1 'The Keeper' (score 0). "
            "The episode number is likely wrong — routing to Review.")))
            << log.join(u'\n').toStdString();
    }
}

// The user's own numbers and type skip the title check and the folder's vote.
TEST_F(YardTvAnalysisTest, AManuallySetEpisodeIsLookedUpAsSetAndIsReady) {
    // The same file name goes to Review in the test above. Here the item's own 2 and 2 outweigh
    // the S01E01 in the name.
    MediaItem item = itemAt(QStringLiteral("/media/in/Harbour.Lights.S01E01.Salt.and.Stone.mkv"));
    item.tvdbId = 81189;
    item.candidatesJson = harbourCandidates();
    // The flag belongs with the season and episode set below it: together they make the analysis
    // log "Using manual S2E2" and look up that episode.
    item.manualOverride = true;
    item.season = 2;
    item.episode = 2;
    const MediaItem analysed = analyse(item, namingIn(QStringLiteral("en-US")));
    EXPECT_EQ(analysed.newName, QStringLiteral("Harbour Lights - S02E02 - Salt & Stone.mkv"));
    EXPECT_EQ(analysed.status, QStringLiteral("Ready"));
    EXPECT_EQ(analysed.season, 2);
    EXPECT_TRUE(log.contains(QStringLiteral("Using manual S2E2")));
}

TEST_F(YardTvAnalysisTest, ASeriesThatDoesNotFitTheNameIsRefused) {
    // Queued before the analysis so that the search receives this answer, whose one series shares
    // no word with the file's show name.
    stack.service.queueReply({200, R"({"ok":true,"results":[{"tvdb_id":555,"name":"Completely Different"}]})"},
                             "search_series");
    MediaItem item = itemAt(QStringLiteral("/media/in/Harbour.Lights.S01E02.mkv"));
    const MediaItem analysed = analyse(item, namingIn(QStringLiteral("en-US")));
    // Refusing means that no id is assigned and the name comes from the file alone. The rejected
    // series is still stored as a candidate below.
    EXPECT_EQ(analysed.tvdbId, std::nullopt);
    EXPECT_EQ(analysed.status, QStringLiteral("Review"));
    EXPECT_EQ(analysed.newName, QStringLiteral("Harbour Lights - S01E02.mkv"));
    EXPECT_EQ(analysed.candidatesJson,
              QStringLiteral(
                  R"([{"id":555,"_tvdbOnly":true,"name":"Completely Different","firstAired":"","image_url":""}])"));
    EXPECT_EQ(log.back(),
              QStringLiteral("TVDB results do not match this title well enough to apply. Pick the show manually."));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "TVDB best series 'Completely Different' scores only 0 against 'Harbour Lights' — not assigning it. "
        "Pick the show manually.")))
        << log.join(u'\n').toStdString();
}

TEST_F(YardTvAnalysisTest, WithoutLookupsTheFileNameAloneNamesTheEpisode) {
    // The last argument switches the lookups off. The show name and numbers then come from the
    // file name, no episode title is added and the item goes to Review.
    const MediaItem analysed = analyse(itemAt(QStringLiteral("/media/in/Harbour.Lights.S01E02.mkv")),
                                       namingIn(QStringLiteral("en-US")), false);
    EXPECT_EQ(analysed.newName, QStringLiteral("Harbour Lights - S01E02.mkv"));
    EXPECT_EQ(analysed.status, QStringLiteral("Review"));
    EXPECT_TRUE(log.contains(QStringLiteral("TVDB lookups are off (Settings → General → Connectivity) or offline.")));
    // The service must not have been asked at all; an ignored answer would not be enough.
    EXPECT_TRUE(stack.service.requests().empty());

    const MediaItem unnumbered =
        analyse(itemAt(QStringLiteral("/media/in/Harbour Lights.mkv")), namingIn(QStringLiteral("en-US")), false);
    // Without a season and episode there is no name to propose, so newName stays unset rather than
    // becoming a bare show name.
    EXPECT_EQ(unnumbered.newName, std::nullopt);
    EXPECT_EQ(log.back(), QStringLiteral("Fallback: no S/E could be parsed from the filename — needs Find Episode."));
}

TEST_F(YardTvAnalysisTest, AFailedExchangeEndsTheAnalysisWithAnError) {
    // Nothing listens at this address, so the exchange itself fails. That differs from a search
    // without results, which ends in Review: here the analysis throws and returns no item.
    stack.settings.setString(QString::fromLatin1(vlx::kMetadataServiceUrlKey), vlx::test::closedLocalAddress());
    MediaItem item = itemAt(QStringLiteral("/media/in/Harbour.Lights.S01E02.mkv"));
    EXPECT_THROW(analyse(item, namingIn(QStringLiteral("en-US"))), std::runtime_error);
}

TEST_F(YardTvAnalysisTest, FilesOfSeveralEpisodesAreTitledByTheMultiEpisodeMode) {
    struct Case {
        QString mode;
        bool online;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("first"), true, QStringLiteral("Harbour Lights - S01E01E02 - The Keeper.mkv")},
        {QStringLiteral("none"), true, QStringLiteral("Harbour Lights - S01E01E02.mkv")},
        {QStringLiteral("all"), true, QStringLiteral("Harbour Lights - S01E01E02 - The Keeper & Fog Bell.mkv")},
        // A file named from its own name keeps its show name.
        {QStringLiteral("none"), false, QStringLiteral("Harbour Lights - S01E01E02.mkv")},
    };
    for (const Case& c : cases) {
        MediaItem item = itemAt(QStringLiteral("/media/in/Harbour.Lights.S01E01-E02.mkv"));
        item.tvdbId = 81189;
        // The offline row keeps its series id but gets no candidates, so its show name has to come
        // from the file.
        if (c.online) item.candidatesJson = harbourCandidates();
        const auto settings = namingIn(QStringLiteral("en-US"), c.mode);
        MediaItem analysed = analyse(item, settings, c.online);
        // Runs after the analysis because it rewrites the name that analyse has set. Offline it
        // gets a null proxy and has to manage without one.
        vlx::applyMultiEpisodeTitles(analysed, c.online ? stack.proxy.get() : nullptr, settings);
        EXPECT_EQ(analysed.newName, c.expected) << c.mode.toStdString() << c.online;
        // The mode changes the title part of the name alone; the end of the range, E02, is kept on
        // the item even when no title is shown.
        EXPECT_EQ(analysed.episodeEnd, 2) << c.mode.toStdString();
    }
}

}  // namespace
