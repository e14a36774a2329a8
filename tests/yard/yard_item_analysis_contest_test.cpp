// The episode-or-film decision of Switching Yard videos: points from the name
// and folders, one series and one film search through the real client against
// the local stand-in service, the confidence, and the scoring log that ends
// the item's analysis log.
#include "app/catalog/names/word_segmentation.h"
#include "app/yard/analysis/item_analysis.h"
#include "tests/catalog/test_database.h"
#include "tests/identify/metadata_fixture.h"
#include "tests/support/stored_words.h"

#include <QDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using test::FakeMetadataService;

// The expected values fit a sum of three parts: 0.3 times own/110 capped at 1, 0.3 times (own -
// other)/(own + other) floored at 0, and 0.4 times lookupScore/100, rounded to three decimals. For
// own 90, other 30 and score 70 that is 0.245 + 0.15 + 0.28 = 0.675. Without an answer the result
// stops at 0.45, and an own score of zero or less gives 0.
TEST(DecisionConfidence, WeighsStrengthLeadAndLookUp) {
    struct Case {
        bool answered;
        int other;
        int lookupScore;
        int own;
        double expected;
    };
    const Case cases[] = {
        {true, 0, 100, 140, 1.0},  {true, 30, 70, 90, 0.675}, {false, 0, 0, 80, 0.45},  {false, 0, 0, 50, 0.436},
        {false, 50, 0, 10, 0.027}, {true, 0, 100, 0, 0.0},    {true, 10, 100, -5, 0.0}, {false, 0, 100, 140, 0.45},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(decisionConfidence(c.answered, c.other, c.lookupScore, c.own), c.expected)
            << c.answered << ' ' << c.other << ' ' << c.lookupScore << ' ' << c.own;
    }
}

// Folder words are matched as words, not as beginnings: Television counts for neither side, while
// Season Pass counts for TV because of its first word. Both flags can be true at once, as in the
// films row, so callers need a tie-break.
TEST(TypeEvidence, FolderWordsAnyCaseAndEitherSeparator) {
    struct Case {
        QString path;
        bool tv;
        bool movie;
    };
    const Case cases[] = {
        {u"D:\\TV Shows\\Show Name\\Season 2\\Show.Name.S02E05.mkv"_s, true, false},
        {u"/data/Anime/Show/ep.mkv"_s, true, false},
        {u"/data/MOVIES/Film.Title.2010.mkv"_s, false, true},
        {u"/data/films/Season Pass/x.mkv"_s, true, true},
        {u"/data/Documentaries/tv/x.mkv"_s, true, false},
        {u"/data/Television/x.mkv"_s, false, false},
    };
    for (const Case& c : cases) {
        // For paths with forward slashes lastIndexOf gives -1, so mid(0) passes the whole path as
        // the name. Only the two folder flags are compared in this loop.
        const TypeEvidence evidence = typeEvidence(c.path.mid(c.path.lastIndexOf(u'\\') + 1), c.path);
        EXPECT_EQ(evidence.pathSuggestsTV, c.tv) << c.path.toStdString();
        EXPECT_EQ(evidence.pathSuggestsMovie, c.movie) << c.path.toStdString();
    }
    const TypeEvidence film = typeEvidence(u"Film.Title.2010.mkv"_s, u"/data/2009/Film.Title.2010.mkv"_s);
    EXPECT_TRUE(film.parsedMovieHasYear);
    EXPECT_FALSE(film.parsedTvHasSeasonEpisode);
    EXPECT_EQ(film.parsedMovieTitle, u"Film Title"_s);
    // Years are gathered from the whole path in order, the folder's 2009 before the file name's
    // 2010.
    EXPECT_EQ(film.pathYears, (QList<int>{2009, 2010}));
}

// Holds a temporary database, a metadata client talking to a local service, and a recorder for
// progress stages. Requests and stages pile up over a whole test, so a test that analyses several
// items has to check counts at the right moment or remember where it started.
class ItemAnalysisTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    }
    // Closes the database before the members are destroyed, and so before the temporary directory
    // holding it is deleted.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // Takes the item by value and returns the analysed copy, so the caller's item stays as it was.
    // The path must use forward slashes, and the three name fields are always overwritten from it;
    // the extension keeps its dot. No file is created at the path. A null client means analysis
    // without look-ups.
    MediaItem analysed(const QString& path, VlxProxy* client, MediaItem item = pendingItem()) {
        item.originalPath = path;
        item.fileName = path.mid(path.lastIndexOf(u'/') + 1);
        item.extension = item.fileName.mid(item.fileName.lastIndexOf(u'.'));
        analyzeItem(*database, item, settings, progress, client);
        return item;
    }
    static MediaItem pendingItem() {
        MediaItem item;
        item.type = YardItemType::Unknown;
        item.status = YardStatus::Pending;
        return item;
    }
    // Cuts out what follows the scoring header, whose 17 characters include both line breaks. A
    // log without the header gives an empty string, which then fails the callers' contains and
    // endsWith checks.
    static QString scoring(const MediaItem& item) {
        const QString log = item.matchDebugLog.value_or(QString());
        const qsizetype at = log.indexOf(u"\n--- SCORING ---\n"_s);
        return at < 0 ? QString() : log.mid(at + 17);
    }
    // Returns the search texts of one action in the order the service received them, over the
    // whole test so far. A request without a query still takes a place, as an empty string.
    std::vector<std::string> queries(const std::string& action) const {
        std::vector<std::string> texts;
        for (const auto& request : stack.service.requests())
            if (request.action == action) texts.push_back(request.params.value("query", std::string()));
        return texts;
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    test::MetadataStack stack;
    // Initialised from stack.settings, so it must stay declared after stack. It is taken once,
    // when the fixture is built.
    NamingSettingsSnapshot settings = currentNamingSettings(stack.settings);
    QStringList stages;
    // Appends to stages, which is never cleared between two calls of analysed in the same test.
    AnalysisProgress progress = [this](const QString& stage) { stages << stage; };
};

// With no client, the points come from the path alone. The episode gets 30 for its TV folder and
// 50 for S02E05, 80 in all; film folder and year together give 50. The unanswered cap holds the
// first at 0.45, while the second stays just below it: 0.3 * 50/110 + 0.3 = 0.436. The clip has no
// evidence at all and goes to Review.
TEST_F(ItemAnalysisTest, WithoutLookUpsTheNameAndFoldersDecide) {
    struct Case {
        QString path;
        QString type;
        double confidence;
        QString scoreLine;
        QString firstAnalysisLine;  // empty: no analysis ran
    };
    const Case cases[] = {
        {u"/data/TV Shows/Show Name/Season 2/Show.Name.S02E05.mkv"_s, u"TV"_s, 0.45,
         u"FINAL SCORE -> TV: 80 vs Movie: 0"_s, u"Analyzing TV: Show.Name.S02E05.mkv"_s},
        {u"/data/Movies/Film.Title.2010.mkv"_s, u"Movie"_s, 0.436, u"FINAL SCORE -> TV: 0 vs Movie: 50"_s,
         u"Analyzing Movie: Film.Title.2010.mkv"_s},
        {u"/home/me/stuff/holiday clip.mkv"_s, u"Unknown"_s, 0.0, u"FINAL SCORE -> TV: 0 vs Movie: 0"_s, {}},
    };
    for (const Case& c : cases) {
        MediaItem before = pendingItem();
        // Leftovers from an earlier analysis, set to see what survives. When a type is decided,
        // the log starts afresh with the analysis line; when none is, the old log stays in front
        // of the scoring part and the old name and destination are cleared.
        before.matchDebugLog = u"earlier"_s;
        before.newName = u"old.mkv"_s;
        before.destinationPath = u"Old"_s;
        const MediaItem item = analysed(c.path, nullptr, before);
        SCOPED_TRACE(item.matchDebugLog.value_or(QString()).toStdString());
        EXPECT_EQ(item.type, c.type);
        EXPECT_EQ(item.confidence, c.confidence);
        EXPECT_TRUE(scoring(item).contains(c.scoreLine + u'\n'));
        EXPECT_TRUE(scoring(item).contains(
            u"TVDB is disabled or offline. Falling back to path-parsing only - Settings → General → Connectivity → 'TheTVDB lookups' "
            "turns lookups on.\n"_s));
        if (c.firstAnalysisLine.isEmpty()) {
            EXPECT_TRUE(item.matchDebugLog->startsWith(u"earlier\n--- SCORING ---\n"_s));
            EXPECT_EQ(item.status, u"Review"_s);
            EXPECT_EQ(item.newName, std::nullopt);
            EXPECT_EQ(item.destinationPath, std::nullopt);
            EXPECT_TRUE(
                scoring(item).endsWith(u"No clear TV or Movie evidence. Please choose type in the inspector.\n"_s));
        } else {
            EXPECT_TRUE(item.matchDebugLog->startsWith(c.firstAnalysisLine + u'\n'));
            EXPECT_NE(item.status, u"Ready"_s);
            EXPECT_NE(item.newName, u"old.mkv"_s);
        }
    }
    // None of the analyses without a client reported a search stage.
    EXPECT_TRUE(stages.isEmpty());

    const MediaItem episode = analysed(u"/data/TV Shows/Show Name/Season 2/Show.Name.S02E05.mkv"_s, nullptr);
    // Compared in full, so the order of the lines counts as well as their wording. The film side
    // is skipped here because the episode number is explicit, which is why Movie stays at 0.
    EXPECT_EQ(scoring(episode),
              u"Precheck: pathTV=true, pathMovie=false, hasS/E=true, S/E inferred=false, hasYear=false\n"
              "Parsed TV: showName='Show Name', S=2, E=5, candidateTitle=''\n"
              "PATH HINT: TV/Season Folder (+30)\n"
              "REGEX HINT: Found S2E5 (explicit) (+50 TV)\n"
              "Explicit SxxExx detected - skipping movie scoring pass (J2).\n"
              "TVDB is disabled or offline. Falling back to path-parsing only - Settings → General → Connectivity → 'TheTVDB lookups' "
              "turns lookups on.\n"
              "FINAL SCORE -> TV: 80 vs Movie: 0\n"
              "Confidence (type=TV): 0.45\n"_s);
}

// The episode's 80 points from name and folder grow by 60 for an exact series answer, to 140. The
// film's 50 grow by 40 for its hit, to 90, and its confidence is 0.245 + 0.3 + 0.4 = 0.945.
TEST_F(ItemAnalysisTest, AnsweredLookUpsAddTheirPoints) {
    const MediaItem episode =
        analysed(u"/media/TV Shows/Harbour Lights/Season 1/Harbour.Lights.S01E02.mkv"_s, stack.proxy.get());
    SCOPED_TRACE(episode.matchDebugLog.value_or(QString()).toStdString());
    EXPECT_EQ(episode.type, u"TV"_s);
    EXPECT_TRUE(
        scoring(episode).contains(u"TVDB found series: Harbour Lights (Score: 100)\n"
                                  "FINAL SCORE -> TV: 140 vs Movie: 0\n"_s));
    EXPECT_EQ(episode.tvdbId, 81189);
    // Has to come before the film is analysed, since that search would land in the same request
    // list.
    EXPECT_TRUE(queries("search_movie").empty());

    const MediaItem film = analysed(u"/media/Movies/Northern.Signal.1979.mkv"_s, stack.proxy.get());
    SCOPED_TRACE(film.matchDebugLog.value_or(QString()).toStdString());
    EXPECT_EQ(film.type, u"Movie"_s);
    EXPECT_TRUE(
        scoring(film).contains(u"Searching TVDB (series) [primary]...\n"
                               "Searching TVDB (movies) [primary]...\n"
                               "TVDB Movie Top: Northern Signal (Score: 100)\n"
                               "FINAL SCORE -> TV: 0 vs Movie: 90\n"
                               "Confidence (type=Movie): 0.945\n"_s));
    EXPECT_EQ(film.tvdbId, 5001);
    EXPECT_EQ(film.newName, u"Northern Signal (1979).mkv"_s);
    EXPECT_TRUE(film.matchDebugLog->startsWith(u"Analyzing Movie: Northern.Signal.1979.mkv\n"_s));
    EXPECT_TRUE(stages.contains(u"TVDB search (scoring)"_s));

    // No folder word helps here: 50 points for S01E01 and 60 for the exact answer make 110. The
    // non-Latin title has to reach the service and come back unchanged to score 100.
    const MediaItem japanese = analysed(u"/x/青い港 S01E01.mkv"_s, stack.proxy.get());
    SCOPED_TRACE(japanese.matchDebugLog.value_or(QString()).toStdString());
    EXPECT_TRUE(
        scoring(japanese).contains(u"TVDB found series: 青い港 (Score: 100)\n"
                                   "FINAL SCORE -> TV: 110 vs Movie: 0\n"
                                   "Confidence (type=TV): "_s));
    EXPECT_EQ(japanese.tvdbId, 90210);
    // The stage list covers all three analyses; it is the film's log above that shows a film
    // search.
    EXPECT_TRUE(stages.contains(u"TVDB movie search (scoring)"_s));
}

TEST_F(ItemAnalysisTest, SeriesAnswersScoreByBandAndTiesFollowTheFolders) {
    // Any series answer below 70 counts 30 TV points, more than one of 70 to
    // 89; a tie goes to the film only when a folder says film.
    const std::string unrelated = R"({"ok":true,"results":[{"tvdb_id":1,"name":"Zebra Crossing"}]})";
    stack.service.queueReply(FakeMetadataService::Reply{200, unrelated}, "search_series");
    // The path names neither kind. The unrelated series still brings 30 points although it scores
    // 0, which equals the 30 for the film side, and with no film folder the tie goes to TV.
    const MediaItem tie = analysed(u"/x/Harbour.Lights.2004.mkv"_s, stack.proxy.get());
    SCOPED_TRACE(tie.matchDebugLog.value_or(QString()).toStdString());
    EXPECT_TRUE(scoring(tie).contains(u"TVDB found series: Zebra Crossing (Score: 0)\n"_s));
    EXPECT_TRUE(scoring(tie).contains(u"FINAL SCORE -> TV: 30 vs Movie: 30\nConfidence (type=TV): "_s));
    EXPECT_EQ(tie.type, u"TV"_s);

    // Built to carry evidence for both sides: Movies for film, Season for TV, and 102, which reads
    // as season 1 episode 2 only together with a TV path.
    const QString path = u"/media/Movies/Season Pass/Northern Signal 102.mkv"_s;
    const TypeEvidence evidence = typeEvidence(path.mid(path.lastIndexOf(u'/') + 1), path);
    // The rest of the test relies on the parser reading 102 this way, so a change there stops the
    // test here rather than in a confusing score.
    ASSERT_TRUE(evidence.parsedTvBareNumericSE);
    // Answers with the very title the parser extracted, so the hit matches however the trailing
    // number is treated.
    const std::string filmHit =
        nlohmann::ordered_json{
            {"ok", true},
            {"results", {{{"tvdb_id", 5002}, {"name", evidence.parsedMovieTitle.toStdString()}, {"year", 2011}}}}}
            .dump();
    stack.service.queueReply(FakeMetadataService::Reply{200, filmHit}, "search_movie");
    const MediaItem both = analysed(path, stack.proxy.get());
    SCOPED_TRACE(both.matchDebugLog.value_or(QString()).toStdString());
    EXPECT_TRUE(scoring(both).contains(u"REGEX HINT: Found S1E2 (bare numeric + TV path) (+30 TV)\n"_s));
    // TV gets 30 for the folder and 30 for the bare number. Film gets 20 for its folder and 40 for
    // the hit. At 60 each, the Movies folder decides.
    EXPECT_TRUE(scoring(both).contains(
        u"FINAL SCORE -> TV: 60 vs Movie: 60\nTie-break: path suggests Movie.\nConfidence (type=Movie): "_s));
    EXPECT_EQ(both.type, u"Movie"_s);
}

TEST_F(ItemAnalysisTest, TheFirstSeriesAnswerScoresByItsBand) {
    struct Case {
        std::string answer;
        int score;
        int tvPoints;  // 50 for the explicit S01E02, then the band, then 20 more above 60
        QString confidence;
    };
    // The band is worth 40 at a score of 100, 20 at 80 and 30 at 60 or 0, so the steps do not rise
    // evenly: 50 + 40 + 20 = 110, 50 + 20 + 20 = 90, 50 + 30 = 80. The last two rows have equal
    // points but differ in confidence, because the answer's score also counts there: 0.218 + 0.3 +
    // 0.24 = 0.758 against 0.518.
    const Case cases[] = {
        {"Harbour Lights", 100, 110, u"1.0"_s},
        {"The Harbour Lights", 80, 90, u"0.865"_s},
        {"Harbor Lights", 60, 80, u"0.758"_s},
        {"Zebra Crossing", 0, 80, u"0.518"_s},
    };
    for (const Case& c : cases) {
        // A fresh client each time, so that its search cache does not answer.
        const std::string reply =
            nlohmann::ordered_json{{"ok", true}, {"results", {{{"tvdb_id", 81189}, {"name", c.answer}}}}}.dump();
        stack.service.queueReply(FakeMetadataService::Reply{200, reply}, "search_series");
        stack.proxy = std::make_unique<VlxProxy>(*stack.transport, stack.seasonStore, stack.clock);
        const MediaItem item = analysed(u"/x/Harbour.Lights.S01E02.mkv"_s, stack.proxy.get());
        SCOPED_TRACE(item.matchDebugLog.value_or(QString()).toStdString());
        EXPECT_TRUE(scoring(item).contains(
            u"TVDB found series: %1 (Score: %2)\n"_s.arg(QString::fromStdString(c.answer), QString::number(c.score))));
        EXPECT_TRUE(scoring(item).endsWith(
            u"FINAL SCORE -> TV: %1 vs Movie: 0\nConfidence (type=TV): %2\n"_s.arg(c.tvPoints).arg(c.confidence)));
        EXPECT_EQ(item.type, u"TV"_s);
    }
}

// A run-together title is split into words before the search, and the log shows both forms. A
// short single word such as House goes to the service as it is and leaves no segmentation line.
TEST_F(ItemAnalysisTest, RunTogetherShowNamesAreSearchedAsWords) {
    const MediaItem joined = analysed(u"/x/thewalkingdead.S01E01.mkv"_s, stack.proxy.get());
    const QString words = segmentWords(u"Thewalkingdead"_s);
    // Guards the checks below: if the splitter returned its input, they would no longer show that
    // a split took place.
    ASSERT_NE(words, u"Thewalkingdead"_s);
    EXPECT_TRUE(scoring(joined).startsWith(u"Word segmentation: 'Thewalkingdead' → '"_s + words + u"'\n"_s));
    EXPECT_EQ(queries("search_series").front(), words.toStdString());

    const std::size_t asked = queries("search_series").size();
    const MediaItem shortName = analysed(u"/x/House.S01E01.mkv"_s, stack.proxy.get());
    EXPECT_FALSE(scoring(shortName).contains(u"Word segmentation"_s));
    // Without a new request the index on the next line would run past the end. The value in asked
    // is the position of the first query sent for the second item.
    ASSERT_GT(queries("search_series").size(), asked);
    EXPECT_EQ(queries("search_series")[asked], "House");
}

TEST_F(ItemAnalysisTest, FailedContestLookUpsAreLoggedAndTheDecisionStands) {
    // Changed after the client was built; the errors below show that the existing client uses the
    // new address. Both searches fail on their own and each leaves its own log line.
    stack.settings.setString(QString::fromLatin1(kMetadataServiceUrlKey), test::closedLocalAddress());
    const MediaItem item = analysed(u"/media/Movies/Northern.Signal.1979.mkv"_s, stack.proxy.get());
    SCOPED_TRACE(item.matchDebugLog.value_or(QString()).toStdString());
    EXPECT_TRUE(scoring(item).contains(u"TVDB scoring error: "_s));
    EXPECT_TRUE(scoring(item).contains(u"TVDB movie scoring error: "_s));
    // Folder and year alone make up the 50 points, the same as with no client at all.
    EXPECT_TRUE(scoring(item).contains(u"FINAL SCORE -> TV: 0 vs Movie: 50\n"_s));
    EXPECT_EQ(item.type, u"Movie"_s);
    // Nothing answered, so the decision is only a guess.
    EXPECT_EQ(item.confidence, 0.436);
    // The film analysis's own look-up fails as well.
    EXPECT_EQ(item.status, u"Error"_s);
}

// The path argues for both kinds, with a Movies folder and an explicit episode, yet the scoring
// part holds a single line and no confidence is set. Movie and TV go straight to their own
// analysis. Unknown with an id is also respected as a choice: no analysis runs, so the log begins
// with the scoring header and the status stays Pending.
TEST_F(ItemAnalysisTest, TheUsersTypeSkipsTheContest) {
    struct Case {
        QString type;
        std::optional<qint64> tvdbId;
        QString firstLine;
    };
    const Case cases[] = {
        {u"Movie"_s, std::nullopt, u"Analyzing Movie: "_s},
        {u"TV"_s, std::nullopt, u"Analyzing TV: "_s},
        {u"Unknown"_s, 5001, u"\n--- SCORING ---\n"_s},
    };
    for (const Case& c : cases) {
        MediaItem chosen = pendingItem();
        chosen.manualOverride = true;
        chosen.type = StoredYardItemType::fromText(c.type);
        chosen.tvdbId = c.tvdbId;
        const MediaItem item = analysed(u"/media/Movies/Northern.Signal.S01E02.mkv"_s, nullptr, chosen);
        SCOPED_TRACE(item.matchDebugLog.value_or(QString()).toStdString());
        EXPECT_EQ(item.type, c.type);
        EXPECT_TRUE(item.matchDebugLog->startsWith(c.firstLine));
        EXPECT_EQ(scoring(item), u"Using manual override (type=%1).\n"_s.arg(c.type));
        EXPECT_EQ(item.confidence, std::nullopt);
        if (c.type == u"Unknown"_s) {
            EXPECT_EQ(item.status, u"Pending"_s);
        }
    }

    // An override that has neither a known type nor an id decides nothing, so the contest runs as
    // usual and picks Movie from folder and year.
    MediaItem unknown;
    unknown.manualOverride = true;
    unknown.type = YardItemType::Unknown;
    const MediaItem contest = analysed(u"/media/Movies/Northern.Signal.1979.mkv"_s, nullptr, unknown);
    SCOPED_TRACE(contest.matchDebugLog.value_or(QString()).toStdString());
    EXPECT_TRUE(scoring(contest).contains(u"FINAL SCORE -> TV: 0 vs Movie: 50\n"_s));
    EXPECT_EQ(contest.type, u"Movie"_s);
}

}  // namespace
}  // namespace vlx
