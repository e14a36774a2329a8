/*
 * Feeds small JSON snippets to the record readers and compares what comes back with expectations
 * written out by hand. Most tests parse a snippet with json() and then either call a reader for
 * one field or build a whole record, such as a film, series, heading, episode or search hit, and
 * look at its fields. Rules with many variants are kept as tables, in parameterised suites or
 * local arrays, where an entry pairs an input with its expected reading. Episodes and runtimes go
 * through a tolerant and a stricter reading, so the tables also pin down where the two differ. The
 * tests share no state and need no particular order.
 */
#include "app/catalog/records/detail_records.h"
#include "app/catalog/records/metadata_language.h"
#include "app/catalog/records/record_names.h"
#include "app/catalog/records/record_readers.h"
#include "app/catalog/records/search_hit_record.h"
#include "app/identify/metadata/episode_record.h"

#include <gtest/gtest.h>

#include <utility>

namespace vlx {
namespace {

// The snippets have to be valid JSON: the tests here are about odd shapes and types, not about
// broken text.
Json json(const char* text) {
    return Json::parse(text);
}

// An empty year means that no year is found. The comparison cannot tell a null QString from an
// empty one, since Qt treats the two as equal.
struct ReleaseCase {
    const char* record;
    const char* year;
};

class RecordReleaseDate : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(RecordReleaseDate, FindsTheYear) {
    EXPECT_EQ(recordReleaseDate(json(GetParam().record)), QString::fromLatin1(GetParam().year));
}

// The second and third entries fix the order of sources: a "firstAired" without a year still hides
// "year":2021, but a dated entry in "releases" is consulted and gives 2022. Years out of range,
// here 1869 and 2201, read as none, and of two plausible years in one text the first wins, 1999
// and not 2019. Entries of "releases" must be objects, so a bare "1979" gives nothing, and neither
// does a record that is itself a list.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordReleaseDate,
    ::testing::Values(ReleaseCase{R"({"first_air_date":"2004-09-12"})", "2004"},
                      ReleaseCase{R"({"firstAired":"TBA","year":2021})", ""},
                      ReleaseCase{R"({"firstAired":"TBA","year":2021,"releases":[{"date":"2022-03-01"}]})", "2022"},
                      ReleaseCase{R"({"year":"2021"})", "2021"}, ReleaseCase{R"({"first_air_date":"1869-12-31"})", ""},
                      ReleaseCase{R"({"release_date":"2201"})", ""},
                      ReleaseCase{R"j({"release_date":"Aired 1999 (remastered 2019)"})j", "1999"},
                      ReleaseCase{R"({"releases":[{"theatricalReleaseDate":"1979-05-25"}]})", "1979"},
                      ReleaseCase{R"({"releases":["1979"]})", ""}, ReleaseCase{R"([1999])", ""}));

// Digits are grouped in fours from the left and the first acceptable group is taken. "20190" gives
// 2019 with a 0 left over, "12345678" splits into 1234 and 5678, which are both refused, and in
// "x1234 2001" the search goes on past 1234.
TEST(YearOf, ReadsNonOverlappingGroupsOfFourDigits) {
    EXPECT_EQ(yearOf(QStringLiteral("20190")), QStringLiteral("2019"));
    EXPECT_EQ(yearOf(QStringLiteral("12345678")), QString());
    EXPECT_EQ(yearOf(QStringLiteral("x1234 2001")), QStringLiteral("2001"));
    // A JSON value is passed by pointer, and a number is read as well as a text.
    const Json number = 1984;
    EXPECT_EQ(yearOf(&number), QStringLiteral("1984"));
}

TEST(RecordReaders, ReadRuntimes) {
    EXPECT_FALSE(recordRuntimeMinutes(json(R"({"runtime":"45 min"})")).has_value());
    // Zero counts as no runtime, so the search moves on to the next spelling of the key and finds
    // 52.
    EXPECT_EQ(recordRuntimeMinutes(json(R"({"runtime":0,"runtime_minutes":52})")), 52);
    EXPECT_EQ(recordRuntimeMinutes(json(R"({"runtimeMinutes":" 45 "})")), 45);
    // A number written with a fraction is refused even when the fraction is zero. runtimeMinutesOf
    // is the lenient counterpart: it cuts the fraction off, so 42.7 becomes 42, and it takes a
    // null pointer as no runtime.
    EXPECT_FALSE(recordRuntimeMinutes(json(R"({"runtime":42.0})")).has_value());
    const Json film = json(R"({"runtime":42.7})");
    EXPECT_EQ(runtimeMinutesOf(&film), 42);
    EXPECT_FALSE(runtimeMinutesOf(nullptr).has_value());
}

TEST(RecordReaders, ReadNamesOverviewsAndPictures) {
    EXPECT_EQ(recordDisplayName(json(R"({"title":" Northern Signal "})")), QStringLiteral("Northern Signal"));
    // When both are present the name is preferred to the title. A record that is a bare text, as
    // in the next check, has no name at all.
    EXPECT_EQ(recordDisplayName(json(R"({"name":"A","title":"B"})")), QStringLiteral("A"));
    EXPECT_EQ(recordDisplayName(json(R"("A")")), QString());

    EXPECT_EQ(webAddressOf(QStringLiteral(" https://img.example/a.jpg ")), QStringLiteral("https://img.example/a.jpg"));
    // Beginning with "http" is not enough; the rest of the scheme has to be there too.
    EXPECT_FALSE(webAddressOf(QStringLiteral("httpfoo")).has_value());
    // A blank picture field does not end the search, so the poster is used.
    EXPECT_EQ(recordImageUrl(json(R"({"image":"","poster":"http://img.example/p.png"})")),
              QStringLiteral("http://img.example/p.png"));
    // A file address is not accepted as a picture, but refusing it does not stop the search
    // either: the next record holds the same "image_url" and still yields its "artwork".
    EXPECT_FALSE(recordImageUrl(json(R"({"image_url":"file:///etc/passwd"})")).has_value());
    EXPECT_EQ(recordImageUrl(json(R"({"image_url":"file:///etc/passwd","artwork":"https://img.example/b.jpg"})")),
              QStringLiteral("https://img.example/b.jpg"));
}

// Unlike the display name, a blank name gives way to the title.
TEST(RecordReaders, NameOrTitlePassesOverABlankName) {
    // Blanks alone make a name blank, and the chosen text comes back trimmed. A null name counts
    // as missing. Where neither key helps, or the record is a list, the answer equals an empty
    // text.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name":" Harbour Lights ","title":"B"})", "Harbour Lights"},
        {R"({"name":"  ","title":" Night Ferry "})", "Night Ferry"},
        {R"({"name":null,"title":"B"})", "B"},
        {R"({"name":""})", ""},
        {R"(["A"])", ""},
    };
    for (const auto& [record, expected] : cases)
        EXPECT_EQ(recordNameOrTitle(json(record)), QString::fromUtf8(expected)) << record;
}

TEST(RecordReaders, ReadGenres) {
    // One list is read in three ways below. It mixes objects, a plain text, a blank name, a null,
    // a number and an object without a name, so that each reader shows what it keeps.
    const Json record = json(R"({"genres":[{"name":" Drama "}, " Mystery ", {"name":""}, null, 7, {"id":3}]})");
    // Here names are trimmed, and whatever leaves no text is dropped, including the number 7.
    EXPECT_EQ(recordGenres(record), QStringLiteral(R"(["Drama","Mystery"])"));
    EXPECT_EQ(firstGenreName(&record), QStringLiteral("Drama"));
    // The series form keeps more: blanks around names stay, the empty name stays as "", and 7
    // becomes the text "7". Only the null and the object without a name disappear.
    EXPECT_EQ(seriesGenresJson(record), QStringLiteral(R"([" Drama "," Mystery ","","7"])"));
    // Genres that are not a list give no value. A list in which nothing is usable does the same,
    // rather than giving the text "[]", so callers need to test for presence only.
    EXPECT_FALSE(recordGenres(json(R"({"genres":"Drama"})")).has_value());
    EXPECT_FALSE(recordGenres(json(R"({"genres":[{"name":" "}]})")).has_value());
}

TEST(RecordReaders, ReadStatusNetworkAndRemoteIds) {
    // These readers answer on two levels. The outer value is missing when a field has the wrong
    // type, the inner one when the reply does not name a status or network. So {} gives an outer
    // value holding nothing, while a status name of 3 gives no outer value.
    EXPECT_EQ(seriesStatusOf(json(R"({"status":{"name":"Ended"}})")).value(), QStringLiteral("Ended"));
    EXPECT_EQ(seriesStatusOf(json(R"({"status":"Continuing"})")).value(), QStringLiteral("Continuing"));
    EXPECT_FALSE(seriesStatusOf(json(R"({})")).value().has_value());
    EXPECT_FALSE(seriesStatusOf(json(R"({"status":{"name":3}})")).has_value());
    EXPECT_EQ(seriesNetworkOf(json(R"({"originalNetwork":{"name":"Coastline One"}})")).value(),
              QStringLiteral("Coastline One"));
    // A status may be a plain text, but a network written that way is read as unnamed. It is not
    // refused, so value() can still be called.
    EXPECT_FALSE(seriesNetworkOf(json(R"({"originalNetwork":"Coastline One"})")).value().has_value());

    // The IMDb id is expected trimmed and in lower case, although the list writes it as
    // "TT0412345" in its first entry and with blanks around it in its third. For the other service
    // the "x" in the fourth entry is not a number, and the usable 5 after it is not taken.
    const Json remoteIds = json(R"([{"sourceName":"IMDB","id":"TT0412345"},{"sourceName":"imdb","id":"tt1234567890123"},
        {"sourceName":"IMDb","id":" tt0412345 "},{"sourceName":"TheMovieDB.com","id":"x"},{"sourceName":"TheMovieDB","id":5}])");
    EXPECT_EQ(imdbIdOf(remoteIds), QStringLiteral("tt0412345"));
    EXPECT_FALSE(tmdbIdOf(remoteIds).has_value());  // the first moviedb entry decides
    // Digits inside a text are turned into a number for this id.
    EXPECT_EQ(tmdbIdOf(json(R"([{"sourceName":"TheMovieDB.com","id":"1411"}])")), 1411);
}

TEST(RecordReaders, ListAiredSeasonNumbers) {
    // Of the six entries only the seasons 2 and 1 remain, sorted and without the repeated 2.
    // Season 0 is dropped, as are the season whose type id is 2 and the entry that is no object. A
    // season without a type counts as aired.
    const Json series = json(R"({"seasons":[{"number":2,"type":{"id":1}},{"number":0,"type":{"id":1}},
        {"number":1},{"number":3,"type":{"id":2}},{"number":2},"x"]})");
    EXPECT_EQ(seasonNumbersOf(series).value(), (std::vector<int>{1, 2}));
    // A missing list is a valid, empty answer. A list of the wrong type, or a single season whose
    // number is a text, makes the whole reading fail instead.
    EXPECT_TRUE(seasonNumbersOf(json(R"({})")).value().empty());
    EXPECT_FALSE(seasonNumbersOf(json(R"({"seasons":{}})")).has_value());
    EXPECT_FALSE(seasonNumbersOf(json(R"({"seasons":[{"number":"1"}]})")).has_value());
}

// Optional fields keep a missing value apart from an empty one, which matters for a name sent as
// "". The air date has no such distinction: missing and null both come out as an empty text.
struct EpisodeCase {
    const char* episode;
    std::optional<qint64> season;
    std::optional<qint64> number;
    std::optional<QString> name;
    std::optional<QString> overview;
    QString airDate;
};

class EpisodeRecordOf : public ::testing::TestWithParam<EpisodeCase> {};

// Checks the tolerant reading: odd values are converted where possible and otherwise left out, and
// no error is reported alongside the fields.
TEST_P(EpisodeRecordOf, ReadsOddEpisodesWithoutFailing) {
    const EpisodeCase& wanted = GetParam();
    const EpisodeRecord record = episodeRecordOf(json(wanted.episode));
    EXPECT_EQ(record.seasonNumber, wanted.season);
    EXPECT_EQ(record.episodeNumber, wanted.number);
    EXPECT_EQ(record.name, wanted.name);
    EXPECT_EQ(record.overview, wanted.overview);
    EXPECT_EQ(record.airDate, wanted.airDate);
}

// A null is read like a missing field. Whole numbers may come as texts with blanks around them, so
// " 3 " gives 3, but "7x" and 4.0 give nothing. For text fields other types are written out:
// 20040922 becomes "20040922", 12 becomes "12" and the list ["a"] becomes its JSON text. A reply
// that is a list leaves every field at its missing value.
INSTANTIATE_TEST_SUITE_P(
    Episodes, EpisodeRecordOf,
    ::testing::Values(
        EpisodeCase{
            R"({"season_number":2,"episode_number":5,"name":"Pilot","overview":"Starts","air_date":"2004-09-22"})", 2,
            5, QStringLiteral("Pilot"), QStringLiteral("Starts"), QStringLiteral("2004-09-22")},
        EpisodeCase{R"({})", std::nullopt, std::nullopt, std::nullopt, std::nullopt, QString()},
        EpisodeCase{R"({"season_number":null,"episode_number":null,"name":null,"overview":null,"air_date":null})",
                    std::nullopt, std::nullopt, std::nullopt, std::nullopt, QString()},
        EpisodeCase{R"({"season_number":" 3 ","episode_number":"7x","name":"","air_date":20040922})", 3, std::nullopt,
                    QString(), std::nullopt, QStringLiteral("20040922")},
        EpisodeCase{R"({"episode_number":4.0,"name":12,"overview":["a"]})", std::nullopt, std::nullopt,
                    QStringLiteral("12"), QStringLiteral("[\"a\"]"), QString()},
        EpisodeCase{R"(["not", "an", "object"])", std::nullopt, std::nullopt, std::nullopt, std::nullopt, QString()}));

// EpisodeCase has no runtime field, so that reading is checked here. A fraction gives no runtime;
// it is neither rounded nor cut.
TEST(EpisodeRecordOf, ReadsTheRuntimeAsAWholeNumberFromDigits) {
    EXPECT_EQ(episodeRecordOf(json(R"({"runtime":48})")).runtime, 48);
    EXPECT_EQ(episodeRecordOf(json(R"({"runtime":" 45 "})")).runtime, 45);
    EXPECT_EQ(episodeRecordOf(json(R"({"runtime":45.5})")).runtime, std::nullopt);
}

// Here the air date is optional as well, unlike in EpisodeCase. The refusal holds the message
// about a wrongly typed field and is missing when there is nothing to report.
struct StrictEpisodeCase {
    const char* episode;
    std::optional<qint64> number;
    std::optional<QString> name;
    std::optional<QString> airDate;
    std::optional<qint64> runtime;
    std::optional<QString> refusal;
};

class StrictEpisodeRecordOf : public ::testing::TestWithParam<StrictEpisodeCase> {};

// The fields are compared even when a refusal is expected, because a refusal does not empty the
// record: the fields that do have the right type are still filled in.
TEST_P(StrictEpisodeRecordOf, TakesOnlyFieldsOfTheirOwnKind) {
    const StrictEpisodeCase& wanted = GetParam();
    const StrictEpisodeRecord record = strictEpisodeRecordOf(json(wanted.episode));
    EXPECT_EQ(record.episodeNumber, wanted.number);
    EXPECT_EQ(record.name, wanted.name);
    EXPECT_EQ(record.airDate, wanted.airDate);
    EXPECT_EQ(record.runtime, wanted.runtime);
    EXPECT_EQ(record.refusal, wanted.refusal);
}

// Nothing is converted or trimmed: " Pilot " keeps its blanks, while "5" and 45.0 are not whole
// numbers. Only the first wrong field is reported. With episode number 3, name 12 and a numeric
// air date, the number is kept, the other fields stay empty and the message speaks of the name
// alone. A null counts as missing, not as wrong, and a reply that is a list gives an empty record
// without a refusal.
INSTANTIATE_TEST_SUITE_P(
    Episodes, StrictEpisodeRecordOf,
    ::testing::Values(
        StrictEpisodeCase{R"({"episode_number":5,"name":" Pilot ","air_date":"2004-09-22","runtime":48})", 5,
                          QStringLiteral(" Pilot "), QStringLiteral("2004-09-22"), 48, std::nullopt},
        StrictEpisodeCase{R"({"episode_number":null,"name":null,"air_date":null})", std::nullopt, std::nullopt,
                          std::nullopt, std::nullopt, std::nullopt},
        StrictEpisodeCase{R"({"episode_number":"5","runtime":"48"})", std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt, QStringLiteral("\"episode_number\" is not a whole number")},
        StrictEpisodeCase{R"({"episode_number":3,"name":12,"air_date":20040922,"runtime":45.0})", 3, std::nullopt,
                          std::nullopt, std::nullopt, QStringLiteral("\"name\" is not a text")},
        StrictEpisodeCase{R"({"episode_number":2,"name":"","runtime":[45]})", 2, QString(), std::nullopt, std::nullopt,
                          QStringLiteral("\"runtime\" is not a whole number")},
        StrictEpisodeCase{R"([1, 2])", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));

TEST(DetailRecords, ReadWhatAFilmReplyTellsOrNothing) {
    // The film reading applies the single-field rules together: the overview is trimmed, "117" is
    // read as a number, and the ftp picture is passed over in favour of the https artwork.
    const FilmRecord film = filmRecordOf(json(R"({"overview":"  A heist.  ","runtime":"117",
        "genres":[{"name":"Crime"},{"name":"Drama"}],"image":"ftp://img.example/a.jpg",
        "artwork":"https://img.example/heat.jpg"})"));
    EXPECT_EQ(film.overview, QStringLiteral("A heist."));
    EXPECT_EQ(film.runtimeMinutes, 117);
    EXPECT_EQ(film.genresJson, QStringLiteral(R"(["Crime","Drama"])"));
    EXPECT_EQ(film.imageUrl, QStringLiteral("https://img.example/heat.jpg"));

    // A runtime of zero and an empty genre list both count as not told, so neither 0 nor "[]"
    // reaches the record.
    const FilmRecord bare = filmRecordOf(json(R"({"overview":null,"runtime":0,"genres":[]})"));
    EXPECT_TRUE(bare.overview.isEmpty());
    EXPECT_FALSE(bare.runtimeMinutes || bare.genresJson || bare.imageUrl);
}

TEST(DetailRecords, ReadASeriesReplyAsTheSeriesCacheStoresIt) {
    // The seasons are given out of order and the second has no type, yet both are expected,
    // sorted. The reply carries two overviews, and the localised one is to win.
    const auto series = seriesRecordOf(json(R"({"seasons":[{"number":2,"type":{"id":1}},{"number":1}],
        "slug":"harbour-lights","originalNetwork":{"name":"North One"},"status":{"name":"Ended"},
        "overview":"Plain","localized_overview":"Localised","firstAired":"2004-09-22","image":"poster.jpg",
        "genres":[{"name":"Drama"}],"remoteIds":[{"sourceName":"TheMovieDB.com","id":"4607"},
        {"sourceName":"IMDB","id":"tt0411008"}]})"));
    // Asserted first, because an oddly typed field may leave other fields empty, and the checks
    // that follow would then fail without showing the cause.
    ASSERT_EQ(series.oddlyTypedField, std::nullopt);
    EXPECT_EQ(series.airedSeasons, (std::vector<int>{1, 2}));
    EXPECT_EQ(series.slug, QStringLiteral("harbour-lights"));
    EXPECT_EQ(series.network, QStringLiteral("North One"));
    EXPECT_EQ(series.status, QStringLiteral("Ended"));
    EXPECT_EQ(series.overview, QStringLiteral("Localised"));
    EXPECT_EQ(series.firstAired, QStringLiteral("2004-09-22"));
    // A series poster is accepted without a scheme, whereas a film's picture has to be a web
    // address.
    EXPECT_EQ(series.posterUrl, QStringLiteral("poster.jpg"));
    EXPECT_EQ(series.genresJson, QStringLiteral(R"(["Drama"])"));
    ASSERT_TRUE(series.remoteIds.has_value());
    EXPECT_EQ(series.remoteIds->tmdbId, 4607);
    EXPECT_EQ(series.remoteIds->imdbId, QStringLiteral("tt0411008"));

    // A "remoteIds" that is not a list counts as missing instead of oddly typed, so the ids stay
    // absent and no message is set. Without a localised overview the plain one is used.
    const auto unlisted = seriesRecordOf(json(R"({"overview":"Plain","remoteIds":"none"})"));
    ASSERT_EQ(unlisted.oddlyTypedField, std::nullopt);
    EXPECT_EQ(unlisted.overview, QStringLiteral("Plain"));
    EXPECT_FALSE(unlisted.remoteIds.has_value()) << "a reply without a list of ids is not checked";
}

TEST(DetailRecords, RefuseASeriesReplyAtItsFirstOddlyTypedField) {
    // All but the last reply contain two faults, and only the earlier one is reported. Together
    // the entries fix the order of checking: seasons, slug, network, status. Changing that order
    // in the reader changes the messages.
    const std::pair<const char*, QString> cases[] = {
        {R"({"seasons":{},"slug":5})", QStringLiteral("seasons is not a list")},
        {R"({"slug":5,"status":{"name":1}})", QStringLiteral("\"slug\" is not a text")},
        {R"({"originalNetwork":{"name":1},"status":{"name":1}})", QStringLiteral("network name is not a text")},
        {R"({"status":{"name":1}})", QStringLiteral("status name is not a text")},
    };
    for (const auto& [reply, refusal] : cases) {
        EXPECT_EQ(seriesRecordOf(json(reply)).oddlyTypedField, refusal) << reply;
    }
}

TEST(DetailRecords, ATolerantSeriesReadingTakesOddlyTypedFieldsAsNothing) {
    // The message and the fields come from one and the same reading. A caller that wants
    // strictness has to look at oddlyTypedField; one that ignores it gets empty values for the
    // faulty fields and the proper values of the rest, here the overview and the year 2004 taken
    // from "firstAired".
    const SeriesRecord series = seriesRecordOf(json(R"({"seasons":{},"slug":5,"originalNetwork":{"name":1},
        "status":{"name":1},"overview":"Plain","firstAired":"2004-09-22"})"));
    EXPECT_TRUE(series.airedSeasons.empty());
    EXPECT_FALSE(series.slug || series.network || series.status);
    EXPECT_EQ(series.oddlyTypedField, QStringLiteral("seasons is not a list"));
    EXPECT_EQ(series.overview, QStringLiteral("Plain"));
    EXPECT_EQ(series.heading.releaseYear, QStringLiteral("2004"));

    // The fault stays confined to the seasons: the slug that follows is still read.
    const SeriesRecord numbered = seriesRecordOf(json(R"({"seasons":[{"number":"1"}],"slug":"harbour"})"));
    EXPECT_TRUE(numbered.airedSeasons.empty()) << "a season numbered as a text spoils the whole list";
    EXPECT_EQ(numbered.slug, QStringLiteral("harbour"));
}

TEST(DetailRecords, ASeriesReplyGivesItsAirDateNameAndStudios) {
    // The studio names are the networks followed by the companies, and an entry may be an object
    // with a name or a plain text. The 7 and the object holding just an id are skipped.
    const SeriesRecord series = seriesRecordOf(json(R"({"first_air_date":"2008-03-02","title":"Skylights",
        "networks":[{"name":"HBO"},7,{"id":3}],"companies":["HBO Max",{"name":"Pinewood"}]})"));
    EXPECT_EQ(series.airedOn, QStringLiteral("2008-03-02"));
    // This field follows "name" alone, so a reply that has only a title leaves it empty.
    EXPECT_EQ(series.nameAsWritten, QString());
    EXPECT_EQ(series.studioNames,
              (QStringList{QStringLiteral("HBO"), QStringLiteral("HBO Max"), QStringLiteral("Pinewood")}));
    // With both dates present "firstAired" wins, even though it is the less precise "1990" here. A
    // null there, with no other date, leaves the air date missing.
    const SeriesRecord both =
        seriesRecordOf(json(R"({"firstAired":"1990","first_air_date":"2008","name":"Harbour Lights"})"));
    EXPECT_EQ(both.airedOn, QStringLiteral("1990"));
    EXPECT_EQ(both.nameAsWritten, QStringLiteral("Harbour Lights"));
    EXPECT_EQ(seriesRecordOf(json(R"({"firstAired":null})")).airedOn, std::nullopt);
}

TEST(DetailRecords, ASeriesReplyGivesTheSeasonsItStatesAndLists) {
    // The spellings are tried in turn until one holds an acceptable count. In the first reply 0 is
    // refused, "4" is read from its text and 9 is not reached. In the second 100001 is refused as
    // well, which leaves 2.
    const struct {
        const char* reply;
        std::optional<int> count;
    } counts[] = {
        {R"({"seasonCount":0,"numberOfSeasons":"4","number_of_seasons":9})", 4},
        {R"({"seasonCount":100001,"number_of_seasons":2})", 2},
        {R"({"seasonCount":"many"})", std::nullopt},
    };
    for (const auto& c : counts) EXPECT_EQ(seriesRecordOf(json(c.reply)).seasonCount, c.count) << c.reply;

    // The listed seasons keep the order of the reply, 3 before 1, and accept numbers sent as
    // texts. Entries that are not objects are skipped, so the 7 and the "x" do not count and two
    // seasons remain, the first with two episodes.
    const SeriesRecord series = seriesRecordOf(json(R"({"seasons":[7,{"seasonNumber":"3","episodes":[
        {"episodeNumber":"4","episodeName":"Low Water","air_date":"2020-01-01"},"x",{"episode":5}]},
        {"number":1,"episodes":{}}]})"));
    ASSERT_EQ(series.listedSeasons.size(), 2u);
    EXPECT_EQ(series.listedSeasons[0].number, 3);
    ASSERT_TRUE(series.listedSeasons[0].episodes.has_value());
    ASSERT_EQ(series.listedSeasons[0].episodes->size(), 2u);
    const ListedSeriesEpisode& lowWater = series.listedSeasons[0].episodes->front();
    EXPECT_EQ(lowWater.number, 4);
    EXPECT_EQ(lowWater.name, QStringLiteral("Low Water"));
    EXPECT_EQ(lowWater.aired, QStringLiteral("2020-01-01"));
    // An episode without a name stays unnamed in this record; no substitute is made up at this
    // stage.
    EXPECT_EQ(series.listedSeasons[0].episodes->back().name, std::nullopt);
    // Episodes that are not a list make the season's list absent, but the season itself is kept.
    EXPECT_FALSE(series.listedSeasons[1].episodes.has_value());
    EXPECT_FALSE(series.emptyReply);
    EXPECT_TRUE(seriesRecordOf(json("{}")).emptyReply);
}

// A null counts as missing and falls back to the name, while an empty text counts as present and
// blocks that fallback. Whichever is chosen is trimmed.
TEST(DetailRecords, ALocalizedNameThatIsPresentWinsEvenWhenBlank) {
    EXPECT_EQ(seriesRecordOf(json(R"({"name":" Harbour ","localized_name":" Port "})")).localizedNameOrName,
              QStringLiteral("Port"));
    EXPECT_EQ(seriesRecordOf(json(R"({"name":" Harbour ","localized_name":null})")).localizedNameOrName,
              QStringLiteral("Harbour"));
    EXPECT_EQ(seriesRecordOf(json(R"({"name":"Harbour","localized_name":""})")).localizedNameOrName, QString());
}

TEST(DetailRecords, AFilmReplyGivesItsOtherServiceIdAndItsPictureField) {
    // The id of the second service is picked by its source name, past the IMDb entry.
    // imageUrlField reads "image_url" alone, trimmed, although "image" is present too.
    const FilmRecord film = filmRecordOf(json(R"({"remoteIds":[{"sourceName":"IMDB","id":"tt1"},
        {"sourceName":"TheMovieDB.com","id":"603"}],"image":"https://a/p.jpg","image_url":" https://a/u.jpg ",
        "name":"Northern Signal"})"));
    EXPECT_EQ(film.tmdbId, 603);
    EXPECT_EQ(film.heading.imageUrlField, QStringLiteral("https://a/u.jpg"));
    EXPECT_EQ(film.heading.names.name, QStringLiteral("Northern Signal"));
    // A single object in place of the list of ids is not searched.
    EXPECT_EQ(filmRecordOf(json(R"({"remoteIds":{"sourceName":"TheMovieDB.com","id":1}})")).tmdbId, std::nullopt);
}

TEST(DetailRecords, AHeadingKeepsEachNameAsItsReadersTakeIt) {
    // The display name is trimmed and the written name is not; both choose their key alike, so a
    // null name lets the title in while an empty name keeps it out. The picture field takes
    // "image" before "image_url", trims it and accepts any scheme, as the ftp address shows.
    const struct {
        const char* reply;
        const char* displayName;
        const char* writtenName;
        const char* picture;
    } cases[] = {
        {R"({"name":" Heat ","title":"Other","image":" ftp://img.example/a.jpg ","image_url":"https://b"})", "Heat",
         " Heat ", "ftp://img.example/a.jpg"},
        {R"({"name":null,"title":" Heat","image_url":"https://img.example/b.jpg"})", "Heat", " Heat",
         "https://img.example/b.jpg"},
        {R"({"name":"","title":"Heat"})", "", "", ""},
        {R"(["Heat"])", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const RecordHeading heading = recordHeadingOf(json(c.reply));
        EXPECT_EQ(heading.displayName, QString::fromLatin1(c.displayName));
        EXPECT_EQ(heading.writtenName, QString::fromLatin1(c.writtenName));
        EXPECT_EQ(heading.pictureAsWritten, QString::fromLatin1(c.picture));
    }

    const RecordHeading named = recordHeadingOf(json(R"({"localized_name":" Heat ","primary_name":"Chaleur ",
        "originalLanguage":" fra ","releases":[{"date":"1995-12-15"}],
        "aliases":[{"name":" Hitze ","language":"DEU"},{"name":"Calor","language":"es"},7,null]})"));
    EXPECT_EQ(named.localizedName, QStringLiteral("Heat"));
    EXPECT_EQ(named.primaryName, QStringLiteral("Chaleur"));
    EXPECT_EQ(named.originalLanguage, QStringLiteral("fra"));
    EXPECT_EQ(named.releaseYear, QStringLiteral("1995"));
    // The loop below runs to the size of the aliases and indexes an array of four expected pairs,
    // so a longer list would read past its end.
    ASSERT_EQ(named.aliases.size(), 4u);
    // Positions are kept: the 7 becomes an alias named "7" and the null one with an empty name.
    // "DEU" is lowered to "deu", while the two-letter "es" is not accepted as a language and
    // leaves it missing.
    const std::pair<QString, std::optional<QString>> aliases[] = {{QStringLiteral("Hitze"), QStringLiteral("deu")},
                                                                  {QStringLiteral("Calor"), std::nullopt},
                                                                  {QStringLiteral("7"), std::nullopt},
                                                                  {QString(), std::nullopt}};
    for (size_t i = 0; i < named.aliases.size(); ++i) {
        EXPECT_EQ(named.aliases[i].name, aliases[i].first) << i;
        EXPECT_EQ(named.aliases[i].language, aliases[i].second) << i;
    }
}

TEST(DetailRecords, FractionalMinutesAreRefusedOrCutAsTheReaderAsks) {
    // The two fields differ only for JSON numbers with a fraction: 97.6 is refused by one and cut
    // to 97 by the other. Cutting 0.5 leaves 0, which is no runtime, so both go on to the "91".
    // The text "45.5" suits neither.
    const struct {
        const char* reply;
        std::optional<qint64> refused;
        std::optional<qint64> truncated;
    } cases[] = {
        {R"({"runtime":98})", 98, 98},
        {R"({"runtime":97.6})", std::nullopt, 97},
        {R"({"runtime":0.5,"runtime_minutes":"91"})", 91, 91},
        {R"({"runtimeMinutes":"45.5"})", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(filmRecordOf(json(c.reply)).runtimeMinutes, c.refused);
        EXPECT_EQ(filmRecordOf(json(c.reply)).truncatedRuntimeMinutes, c.truncated);
    }
}

TEST(LanguageCode3, TurnsLocalesIntoServiceCodes) {
    // Too short a locale falls back to English. Otherwise the part before the hyphen is translated
    // where a three-letter code is known; "nl" has none here and stays as it is. An underscore
    // does not split, so "en_US" is only lowered.
    EXPECT_EQ(languageCode3(QString()), QStringLiteral("eng"));
    EXPECT_EQ(languageCode3(QStringLiteral("e")), QStringLiteral("eng"));
    EXPECT_EQ(languageCode3(QStringLiteral("en-GB")), QStringLiteral("eng"));
    EXPECT_EQ(languageCode3(QStringLiteral("pt-BR")), QStringLiteral("por"));
    EXPECT_EQ(languageCode3(QStringLiteral("nl-NL")), QStringLiteral("nl"));
    EXPECT_EQ(languageCode3(QStringLiteral("en_US")), QStringLiteral("en_us"));
    // This reader trims and lowers a code but does not replace a bad one with a default: the digit
    // in "jp1" leaves no value.
    EXPECT_EQ(metadataLanguageParam(QStringLiteral(" JPN ")), QStringLiteral("jpn"));
    EXPECT_FALSE(metadataLanguageParam(QStringLiteral("jp1")).has_value());
}

TEST(LanguagesForScript, GuessesByScriptWithKanaBeforeHan) {
    // The kana in the middle of the first text settles it as Japanese. Han characters alone fit
    // two languages, so both are returned, Chinese first. Latin letters, accented or not, lead to
    // no guess.
    EXPECT_EQ(languagesForScript(QStringLiteral("青い港")), QStringList{QStringLiteral("jpn")});
    EXPECT_EQ(languagesForScript(QStringLiteral("青港")), (QStringList{QStringLiteral("zho"), QStringLiteral("jpn")}));
    EXPECT_EQ(languagesForScript(QStringLiteral("Гавань")),
              (QStringList{QStringLiteral("rus"), QStringLiteral("ukr")}));
    EXPECT_EQ(languagesForScript(QStringLiteral("항구")), QStringList{QStringLiteral("kor")});
    EXPECT_TRUE(languagesForScript(QStringLiteral("Café")).isEmpty());
}

// The name becomes part of the test's name through the lambda at the end of the suite, so it must
// be unique and consist of letters and digits. An expected nullopt means that no title can be
// given.
struct TitleCase {
    const char* name;
    const char* record;
    const char* wanted;
    bool original;
    std::optional<PreferredTitle> expected;
};

class PreferredTitleRule : public ::testing::TestWithParam<TitleCase> {};

TEST_P(PreferredTitleRule, PicksTheTitleAndItsLanguage) {
    const RecordHeading record = recordHeadingOf(json(GetParam().record));
    EXPECT_EQ(preferredTitle(&record, QString::fromLatin1(GetParam().wanted), GetParam().original),
              GetParam().expected);
}

// The text is decoded as UTF-8 because several titles are Japanese; the language codes are plain
// ASCII.
PreferredTitle title(const char* language, const char* text) {
    return PreferredTitle{QString::fromLatin1(language), QString::fromUtf8(text)};
}

// With the original flag the primary name wins under its lower-cased language, or under "original"
// if none is stated; without a primary name the ordinary rules apply. Those use a localized name
// when the translations list the wanted language. Where they list only "jpn", an alias in the
// wanted language is used, or failing that an English one, so "deu" still gets "Blue Harbour" as
// "eng". In the remaining cases the plain name is given, labelled "jpn" where it equals the
// Japanese primary name.
INSTANTIATE_TEST_SUITE_P(
    Records, PreferredTitleRule,
    ::testing::Values(
        TitleCase{"OriginalFlag", R"({"primary_name":"青い港","originalLanguage":"JPN","name":"Blue Harbour"})", "eng",
                  true, title("jpn", "青い港")},
        TitleCase{"OriginalFlagWithoutPrimary", R"({"name":"Blue Harbour"})", "eng", true,
                  title("eng", "Blue Harbour")},
        TitleCase{"OriginalFlagUnknownLanguage", R"({"primary_name":"X"})", "eng", true, title("original", "X")},
        TitleCase{"Localized", R"({"localized_name":"Les Feux","name":"Lights","nameTranslations":["eng","fra"]})",
                  "fra", false, title("fra", "Les Feux")},
        TitleCase{
            "AliasInWantedLanguage",
            R"({"name":"青い港","nameTranslations":["jpn"],"aliases":[{"language":"eng","name":"Blue Harbour"}]})",
            "eng", false, title("eng", "Blue Harbour")},
        TitleCase{
            "EnglishAliasFallback",
            R"({"name":"青い港","nameTranslations":["jpn"],"aliases":[{"language":"eng","name":"Blue Harbour"}]})",
            "deu", false, title("eng", "Blue Harbour")},
        // An alias counts by its language as written.
        TitleCase{
            "AliasLanguageAsWritten",
            R"({"name":"青い港","nameTranslations":["jpn"],"aliases":[{"language":"ENG","name":"Blue Harbour"}]})",
            "eng", false, title("eng", "青い港")},
        TitleCase{"SourceLanguageName",
                  R"({"name":"青い港","primary_name":"青い港","originalLanguage":"jpn","nameTranslations":["jpn"]})",
                  "eng", false, title("jpn", "青い港")},
        TitleCase{"NoName", R"({"overview":"x"})", "eng", false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordNames, KeepCachedNameOnlyWithoutAnyUsableName) {
    const RecordHeading record =
        recordHeadingOf(json(R"({"name":"X","nameTranslations":["deu"],"originalLanguage":"jpn"})"));
    // The translations list only "deu", which is neither the wanted "eng" nor the original "jpn",
    // so the name "X" is not usable. Adding "jpn" to the list, as done further down, is enough to
    // change that.
    EXPECT_TRUE(lacksUsableName(record, QStringLiteral("eng")));
    EXPECT_TRUE(keepsCachedName(record, NamingSettings{}));
    // Asking for original titles lifts the rule for the same record.
    EXPECT_FALSE(keepsCachedName(record, NamingSettings{QStringLiteral("eng"), true}));
    const auto heading = [](const char* reply) { return recordHeadingOf(json(reply)); };
    EXPECT_FALSE(lacksUsableName(heading(R"({"name":"X","nameTranslations":["deu","jpn"],"originalLanguage":"jpn"})"),
                                 QStringLiteral("eng")));
    // A localized name equal to the primary name counts as English only when the original language
    // is English. The same pair of names with "fra" does not.
    EXPECT_TRUE(hasNameInLanguage(heading(R"({"primary_name":"A","localized_name":"A","originalLanguage":"eng"})"),
                                  QStringLiteral("eng")));
    EXPECT_FALSE(hasNameInLanguage(heading(R"({"primary_name":"A","localized_name":"A","originalLanguage":"fra"})"),
                                   QStringLiteral("eng")));
    EXPECT_EQ(cachedSeriesTitle(heading(R"({"title":" T "})"), NamingSettings{}), QStringLiteral("T"));
}

// The sibling groups also take a hit's "tvdbId"; every other reader only its "tvdb_id".
TEST(SearchHitRecords, ReadTheIdUnderEachReadersSpellings) {
    struct Case {
        const char* hit;
        std::optional<qint64> tvdbId;
        std::optional<qint64> anySpelling;
    };
    // A null passes the search on to the other spelling, but a value that is present and
    // unreadable ends it: "12a" hides the usable 7. A plain "id" is not taken under either rule.
    const Case cases[] = {
        {R"({"tvdb_id":" 12 ","tvdbId":7})", 12, 12},
        {R"({"tvdbId":7})", std::nullopt, 7},
        {R"({"tvdb_id":null,"tvdbId":"7"})", std::nullopt, 7},
        {R"({"tvdb_id":"12a","tvdbId":7})", std::nullopt, std::nullopt},
        {R"({"id":5})", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const SearchHitRecord record = searchHitRecordOf(json(c.hit));
        EXPECT_EQ(record.tvdbId, c.tvdbId) << c.hit;
        EXPECT_EQ(record.tvdbIdAnySpelling, c.anySpelling) << c.hit;
    }
}

TEST(RecordNames, NameSearchHitsInTheClientLanguage) {
    const SearchHitNames hit = searchHitNamesOf(json(R"({"name":"Last Summer","primary_name":"Last Summer",
        "primary_language":"fra","translations":{"fra":"L'Été Dernier","eng":"Last Summer","deu":"Letzter Sommer"}})"));
    // A translation in the client's language is preferred. Italian has none, so the hit's own name
    // is used, and with original titles switched on the primary name replaces the German
    // translation.
    EXPECT_EQ(localizedRecordName(hit, NamingSettings{QStringLiteral("deu"), false}), QStringLiteral("Letzter Sommer"));
    EXPECT_EQ(localizedRecordName(hit, NamingSettings{QStringLiteral("ita"), false}), QStringLiteral("Last Summer"));
    EXPECT_EQ(localizedRecordName(hit, NamingSettings{QStringLiteral("deu"), true}), QStringLiteral("Last Summer"));

    // The primary name is only the English translation, so a name the caller holds wins.
    EXPECT_TRUE(primaryNameLooksTranslated(hit, QStringLiteral("ita")));
    // The evidence lies in the hit itself: its language is given as "fra", yet the primary name is
    // not the French "L'Été Dernier" but the text stored under "eng".
    EXPECT_EQ(bestRecordName(hit, QStringLiteral("ita"), false, QStringLiteral("L'Estate")),
              QStringLiteral("L'Estate"));
    // A held name that matches the hit's German translation is no Italian name, so it does not
    // win. The look-up below names the language such a text belongs to.
    EXPECT_EQ(bestRecordName(hit, QStringLiteral("ita"), false, QStringLiteral("Letzter Sommer")),
              QStringLiteral("Last Summer"));
    EXPECT_EQ(otherLanguageWithName(hit, QStringLiteral("Letzter Sommer"), QStringLiteral("ita")),
              QStringLiteral("deu"));
}

}  // namespace
}  // namespace vlx
