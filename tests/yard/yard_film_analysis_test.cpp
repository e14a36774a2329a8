// Films of the Switching Yard looked up in the real client against the local
// stand-in service: searches with and without the file's year, the user's own
// film, names from the file alone, and failed look-ups.
#include "app/catalog/names/title_similarity.h"
#include "app/yard/analysis/episode_match.h"
#include "app/yard/analysis/film_analysis.h"
#include "app/yard/analysis/match_candidates.h"
#include "tests/identify/metadata_fixture.h"
#include "tests/support/stored_words.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using test::FakeMetadataService;

// Builds only the record. Nothing is created at the path, so the analysis here has just the text
// of the folder and file name to work from.
MediaItem filmItem(const QString& folder, const QString& fileName) {
    MediaItem item;
    item.originalPath = folder + u'/' + fileName;
    item.fileName = fileName;
    item.extension = fileName.mid(fileName.lastIndexOf(u'.'));
    item.type = YardItemType::Movie;
    item.status = YardStatus::Pending;
    return item;
}

// The stack is declared first because the settings snapshot is read from it while the members are
// being set up. The snapshot is a separate member, so a test changes the naming options there
// rather than in the store. The progress callback keeps a pointer to the fixture and collects
// stage names across all analyses of one test.
class FilmAnalysisTest : public ::testing::Test {
protected:
    test::MetadataStack stack;
    NamingSettingsSnapshot settings = currentNamingSettings(stack.settings);
    QStringList stages;
    AnalysisProgress progress = [this](const QString& stage) { stages << stage; };

    // Passing a null client stands for look-ups being off or the service being offline.
    MediaItem analysed(const QString& fileName, VlxProxy* client) {
        MediaItem item = filmItem(u"/media/Movies"_s, fileName);
        analyzeFilmItem(item, settings, progress, client);
        return item;
    }
    // Counts search requests that reached the local service, which lets a test prove that no
    // search was made.
    std::size_t searches() const { return stack.service.requestCount("search_movie"); }
};

TEST_F(FilmAnalysisTest, TheFileYearDecidesBetweenFilmsOfOneTitle) {
    struct Case {
        QString file;
        qint64 expectedId;
        QString expectedName;
        QString expectedLine;  // empty: no year search was needed
    };
    // With 2011 in the file name, a best match from 1979 is too far off and a second search by
    // year finds film 5002. With 1980 the gap to 1979 is one year, so the plain best is kept and
    // no second search is made. With 1995 the second search is made but brings nothing usable, so
    // 5001 stands.
    const Case cases[] = {
        // The plain search's best is the 1979 film: the 2011 one is asked for by year.
        {u"Northern.Signal.2011.1080p.mkv"_s, 5002, u"Northern Signal (2011).mkv"_s,
         u"TVDB movie search: best is from 1979, not 2011; asking for 2011 first."_s},
        // A year off by one is the same film.
        {u"Northern.Signal.1980.mkv"_s, 5001, u"Northern Signal (1979).mkv"_s, {}},
        // The year search finds nothing, so the plain best stands.
        {u"Northern Signal (1995).mkv"_s, 5001, u"Northern Signal (1979).mkv"_s,
         u"TVDB year search: nothing usable; taking the plain best."_s},
    };
    for (const Case& c : cases) {
        const MediaItem item = analysed(c.file, stack.proxy.get());
        // Attaches the item's own analysis log to a failure, which shows the path the match took.
        SCOPED_TRACE(c.file.toStdString() + "\n" + item.matchDebugLog.value_or(QString()).toStdString());
        EXPECT_EQ(item.tvdbId, c.expectedId);
        EXPECT_EQ(item.newName, c.expectedName);
        EXPECT_EQ(item.status, u"Ready"_s);
        if (c.expectedLine.isEmpty()) {
            EXPECT_FALSE(item.matchDebugLog->contains(u"asking for"_s));
        } else {
            EXPECT_TRUE(item.matchDebugLog->contains(c.expectedLine));
        }
        EXPECT_TRUE(item.candidatesJson->startsWith(u"[{\"id\":500"_s));
        // The mark belongs to films the user chose; an automatic match must not carry it, or it
        // could be taken for the user's choice.
        EXPECT_FALSE(item.candidatesJson->contains(u"_userMatch"_s));
    }
    const MediaItem year2011 = analysed(u"Northern.Signal.2011.mkv"_s, stack.proxy.get());
    // The whole log is compared, so the wording and order of its lines are fixed here and a
    // changed message has to be changed in this test too.
    EXPECT_EQ(year2011.matchDebugLog,
              u"Analyzing Movie: Northern.Signal.2011.mkv\n"
              "Parsed: Title='Northern Signal', Year='2011'\n"
              "TVDB movie search: best is from 1979, not 2011; asking for 2011 first.\n"
              "TVDB movie match: Northern Signal (2011) - Score: 100\n"
              "You can disable 'Include year in movie names' in Settings if you don't want the year shown.\n"_s);
    EXPECT_EQ(year2011.namePartsJson,
              u"{\"title\":\"Northern Signal\",\"year\":\"2011\",\"language\":\"en-US\",\"genre\":\"Thriller\","
              "\"releaseYear\":\"2011\"}"_s);
    // Three cases and the run above make four analyses. Each reports its stage once, even when a
    // search by year follows the plain one.
    EXPECT_EQ(stages, QStringList(4, u"TVDB movie search"_s));
}

TEST_F(FilmAnalysisTest, AForeignTitleIsFoundAndNamedInTheClientsLanguage) {
    // The file carries the French title, but the new name uses the English one from the service.
    const MediaItem item = analysed(u"L'Été Dernier (1998).mkv"_s, stack.proxy.get());
    SCOPED_TRACE(item.matchDebugLog.value_or(QString()).toStdString());
    EXPECT_EQ(item.tvdbId, 5003);
    EXPECT_EQ(item.newName, u"Last Summer (1998).mkv"_s);
    EXPECT_EQ(item.status, u"Ready"_s);
}

TEST_F(FilmAnalysisTest, TheYearStaysOutOfTheNameWhenTheSettingsSaySo) {
    settings.moviesIncludeYear = false;
    // The folder key is changed along with the year option, so neither asks for the year.
    settings.organiseKey = u"tv=show_season;movie=title"_s;
    const MediaItem item = analysed(u"Northern.Signal.1979.mkv"_s, stack.proxy.get());
    EXPECT_EQ(item.newName, u"Northern Signal.mkv"_s);
    const auto parts = readNameParts(item.namePartsJson);
    ASSERT_TRUE(parts.has_value());
    // The two years are separate: year is the one shown in the name and goes away with the
    // setting, while releaseYear keeps the film's own year.
    EXPECT_EQ(parts->year, std::nullopt);
    EXPECT_EQ(parts->releaseYear, u"1979"_s);
    EXPECT_TRUE(item.matchDebugLog->endsWith(
        u"You can enable 'Include year in movie names' in Settings if you want the year shown.\n"_s));
}

TEST_F(FilmAnalysisTest, WithoutAUsableMatchTheFileNameGivesTheNameForReview) {
    // With no client the analysis still finishes, using the title and year parsed from the file
    // name.
    MediaItem offline = analysed(u"Quiet.Harbour.Days.2001.mkv"_s, nullptr);
    EXPECT_EQ(offline.matchDebugLog,
              u"Analyzing Movie: Quiet.Harbour.Days.2001.mkv\n"
              "Parsed: Title='Quiet Harbour Days', Year='2001'\n"
              "TheTVDB lookups are off (Settings → General → Connectivity) or offline.\n"
              "No API match. Applying Fallback.\n"
              "You can disable 'Include year in movie names' in Settings if you don't want the year shown.\n"_s);
    EXPECT_EQ(searches(), 0u);

    // This item starts with values from an earlier match, to show which of them a failed search
    // clears. The year stands only in the folder name.
    MediaItem online = filmItem(u"/media/Movies/2001"_s, u"Quiet.Harbour.Days.mkv"_s);
    online.tvdbId = 77;
    online.candidatesJson = u"[{\"id\":77}]"_s;
    online.namePartsJson = u"{\"title\":\"Old\"}"_s;
    analyzeFilmItem(online, settings, progress, stack.proxy.get());
    EXPECT_TRUE(online.matchDebugLog->contains(u"Year from path: 2001\n"_s));
    EXPECT_TRUE(online.matchDebugLog->contains(
        u"TVDB movie search: no confident match.\nNo API match. Applying Fallback.\n"_s));
    // Separates this case from the offline one: the service was asked and had no good answer.
    EXPECT_GT(searches(), 0u);

    for (const MediaItem& item : {offline, online}) {
        EXPECT_EQ(item.status, u"Review"_s);
        // Parts from an earlier match are dropped, because they would no longer describe the name
        // made from the file.
        EXPECT_EQ(item.namePartsJson, std::nullopt);
    }
    EXPECT_EQ(offline.newName, u"Quiet Harbour Days (2001).mkv"_s);
    // The year of a folder is only logged; ids and candidates are kept.
    EXPECT_EQ(online.newName, u"Quiet Harbour Days.mkv"_s);
    EXPECT_EQ(online.tvdbId, 77);
    EXPECT_EQ(online.candidatesJson, u"[{\"id\":77}]"_s);
}

TEST_F(FilmAnalysisTest, AWeakTitleMatchWaitsForReview) {
    const std::string hit = R"({"ok":true,"results":[{"tvdb_id":5002,"name":"Signal North","year":2011}]})";
    const SearchHitNames names = searchHitNamesOf(Json::parse(hit)["results"][0]);
    // Both checks guard the test data: the score has to lie from 40 up to but not including 70,
    // good enough to take the id but too weak for Ready. If the scoring changes, the test stops
    // here and not at a puzzling status further down.
    ASSERT_LT(bestTitleMatch(u"Northern Signal"_s, names).score, 70);
    ASSERT_GE(bestTitleMatch(u"Northern Signal"_s, names).score, 40);
    // Queued before the analysis so that the search receives this single weak hit instead of the
    // service's usual films.
    stack.service.queueReply(FakeMetadataService::Reply{200, hit}, "search_movie");
    const MediaItem item = analysed(u"Northern.Signal.mkv"_s, stack.proxy.get());
    SCOPED_TRACE(item.matchDebugLog.value_or(QString()).toStdString());
    EXPECT_EQ(item.tvdbId, 5002);
    EXPECT_EQ(item.status, u"Review"_s);
}

TEST_F(FilmAnalysisTest, TheUsersFilmIsConfirmedByIdAndStaysTheirs) {
    MediaItem item = filmItem(u"/media/Movies"_s, u"Northern.Signal.2011.mkv"_s);
    // The file name says 2011 but the user chose the 1979 film, so an automatic search would pick
    // a different one. The choice has to win over the year.
    item.manualOverride = true;
    item.tvdbId = 5001;
    item.tmdbId = 6001;
    item.candidatesJson =
        u"[{\"id\":5001,\"title\":\"Northern Signal\",\"release_date\":\"1979\","
        "\"_tvdbOnly\":true,\"_userMatch\":true}]"_s;
    // The second pass works on what the first one wrote, so it fails if a pass loses the override,
    // the id or the mark on the candidate.
    for (int pass = 0; pass < 2; ++pass) {
        analyzeFilmItem(item, settings, progress, stack.proxy.get());
        SCOPED_TRACE(item.matchDebugLog.value_or(QString()).toStdString());
        EXPECT_EQ(searches(), 0u);
        EXPECT_EQ(item.tvdbId, 5001);
        // The other id is cleared, so after the pass only the TVDB id names the film.
        EXPECT_EQ(item.tmdbId, std::nullopt);
        EXPECT_EQ(item.newName, u"Northern Signal (1979).mkv"_s);
        EXPECT_EQ(item.status, u"Ready"_s);
        EXPECT_TRUE(
            item.matchDebugLog->contains(u"Using the film you matched (TVDB 5001): Northern Signal (1979)\n"_s));
        // Still the user's: the next pass takes it again instead of searching.
        EXPECT_EQ(userChosenId(item), 5001);
    }
    EXPECT_EQ(stages.first(), u"TVDB movie (your match)"_s);
}

TEST_F(FilmAnalysisTest, TheUsersFilmTakesItsNameYearAndGenreFromTheRecord) {
    struct Case {
        const char* record;
        QString newName;
        std::optional<QString> genre;
    };
    const Case cases[] = {
        // A title stands in for a missing name; the first release gives the year.
        {R"({"title": " Cold Harbour ", "releases": [{"date": "2004-02-01"}], "genres": [{"name": " "}, "Drama"]})",
         u"Cold Harbour (2004).mkv"_s, u"Drama"_s},
        // A blank name gives way to the title; genres that are not a list give none.
        {R"({"name": " ", "title": "Harbour Cold", "year": "2005", "genres": "Drama"})",
         u"Harbour Cold (2005).mkv"_s, std::nullopt},
    };
    // Raised before each use, so the cases ask for 7301 and 7302 and neither can be answered with
    // the other's record.
    qint64 id = 7300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        stack.service.queueReply({200, Json{{"ok", true}, {"movie", Json::parse(c.record)}}.dump()}, "get_movie");
        MediaItem item = filmItem(u"/media/Movies"_s, u"Cold.Harbour.mkv"_s);
        item.manualOverride = true;
        item.tvdbId = ++id;
        // The stored candidate has a different title on purpose: a name built from it instead of
        // the fetched record would fail the check.
        item.candidatesJson = u"[{\"id\":%1,\"title\":\"Northern Signal\",\"_tvdbOnly\":true,\"_userMatch\":true}]"_s.arg(id);
        analyzeFilmItem(item, settings, progress, stack.proxy.get());
        EXPECT_EQ(item.newName, c.newName);
        const auto parts = readNameParts(item.namePartsJson);
        ASSERT_TRUE(parts.has_value());
        // In the first case the blank genre is skipped and the plain string "Drama" is taken, so
        // entries may be objects or strings.
        EXPECT_EQ(parts->genre, c.genre);
    }
}

TEST_F(FilmAnalysisTest, AFailedLookUpMarksTheItemError) {
    // Nothing answers at this address, so the request itself fails. That is kept apart from a
    // search without matches, which ends in Review.
    stack.settings.setString(QString::fromLatin1(kMetadataServiceUrlKey), test::closedLocalAddress());
    const MediaItem item = analysed(u"Northern.Signal.2011.mkv"_s, stack.proxy.get());
    EXPECT_EQ(item.status, u"Error"_s);
    // Has to stop the test when there is no error text, because the lines below read the value.
    ASSERT_TRUE(item.errorLog.has_value());
    EXPECT_FALSE(item.errorLog->isEmpty());
    // The same text goes into the analysis log, on a line of its own.
    EXPECT_TRUE(item.matchDebugLog->contains(u"\nError: "_s + *item.errorLog + u'\n'));
}

}  // namespace
}  // namespace vlx
