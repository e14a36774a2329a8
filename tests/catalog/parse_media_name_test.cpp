// The parse entry end to end: kind guess, token reading, fallback and film reading, checked
// against the whole map form (keys, key order and values) of the result.
#include "app/catalog/names/film_names.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/path_text.h"
#include "tests/catalog/case_kind.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace {

using vlx::lastPathSegment;
using vlx::parseMediaName;

// One row of a suite. The members are plain pointers to string literals, which live as long as the
// program, so gtest can copy rows freely and nothing here is owned or freed. Null has no place in
// a row: an empty kind or path is written as "", and the rows with an empty path still expect a
// full map, with an empty showName.
struct ParseCase {
    // A named kind selects the reading but is not echoed in the result. The Photo and HomeVideo
    // rows go through the film reading and expect "type":"Movie", so a row whose kind here differs
    // from its expected text is not a slip.
    const char* type;  // "" lets the entry guess the kind
    // The folders count as well as the name. 05 - Title.mkv under Show\Season 2 takes its show and
    // season 2 from the folders and only episode 5 from the name. Show.1.05.Title.mkv is season 1,
    // episode 5 inside Show\Season 1, but in E:\dl the same name ends in the fallback, with s and
    // e null and dl as the show. Moving a row to another folder can therefore change its result.
    // Paths with backslashes are raw strings so that these need no doubling.
    const char* path;
    // The exact text of toJson, without spaces, so its shape tells which reading answered. The
    // token reading writes allEpisodes, bareNumericSE and altSE, and adds showNameFromPath at the
    // end just when it is true. The fallback leaves those three out and writes showNameFromPath
    // right after showName, true or false. The film reading has edition and no part keys. Season
    // and episode are bare numbers while a year is quoted, as in "s":1 beside "year":"2005". A
    // season, episode or year that was not found is null, not absent.
    const char* expected;
};

// gtest finds this overload through the namespace of ParseCase, so it has to stay in the same
// namespace as the struct. Without it a failing row would be shown as raw bytes. The path is
// enough to find the row; for a row with an empty path nothing is printed and the row number has
// to do.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.path;
}

// Carries the row and no state of its own. The four lists below each run the test body over their
// rows, under names such as TokenReading/ParseMediaName. The two plain tests near the end only
// share the name: they register as ParseMediaName and take no row. A filter of ParseMediaName.*
// therefore runs just those two, while *ParseMediaName.* runs the rows as well.
class ParseMediaName : public ::testing::TestWithParam<ParseCase> {};

// gtest numbers rows by position, so the first row of a suite is reported as
// GivesTheWholeMapForm/0. A row put in the middle shifts the numbers after it; go by the printed
// path, not by a remembered number.
TEST_P(ParseMediaName, GivesTheWholeMapForm) {
    // The decoding matters for names outside ASCII. Четыре сезона has to arrive as letters, not
    // bytes, before the parser can split it at dots and set capitals, as when четыре.сезона
    // becomes Четыре Сезона.
    const QString path = QString::fromUtf8(GetParam().path);
    const QString type = QString::fromUtf8(GetParam().type);
    // With the type left empty a row tests two steps at once: the guess, then the reading that
    // follows from it. The Doctor Who row has S01E01 in its name and expects the TV map; the
    // Amélie row lies under Movies and expects the film map. A wrong guess shows up as a map with
    // other keys rather than as one wrong value.
    const std::optional<vlx::MediaKind> kind = vlx::test::caseKind(type);
    // One comparison covers all values of a row, among them cases that lie close together.
    // S01E01-03 is a range with eEnd 3 and allEpisodes [1,3], just the two ends, while
    // S01E01E02E03 lists [1,2,3]. S01E01-12 is no range: eEnd stays null and 12 becomes the
    // candidateTitle, though S03E10-E12, with its second E, is one. In Daily.Show.2023.01.15 the
    // month and day must not become season 1, episode 15: s and e stay null and 2023 is the year.
    EXPECT_EQ(parseMediaName(lastPathSegment(path), path, kind).toJson(), QString::fromUtf8(GetParam().expected));
}

// One case per line pair keeps the expected maps readable.
// clang-format off
// The TV token reading: type, showName, s, e, eEnd, allEpisodes, part, partLetter,
// candidateTitle, seasonInferred, bareNumericSE, altSE, year (+ showNameFromPath).
INSTANTIATE_TEST_SUITE_P(
    TokenReading, ParseMediaName,
    ::testing::Values(
        ParseCase{"TV", R"j(E:\dl\Show.Name.S01E01.720p.HDTV.x264-GROUP.mkv)j",
                  R"j({"type":"TV","showName":"Show Name","s":1,"e":1,"eEnd":null,"allEpisodes":[1],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\show.name.s01e01.pilot.720p.mkv)j",
                  R"j({"type":"TV","showName":"Show Name","s":1,"e":1,"eEnd":null,"allEpisodes":[1],"part":null,"partLetter":null,"candidateTitle":"pilot","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\The 100 S01E01.mkv)j",
                  R"j({"type":"TV","showName":"The 100","s":1,"e":1,"eEnd":null,"allEpisodes":[1],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\1923 S01E01.mkv)j",
                  R"j({"type":"TV","showName":"1923","s":1,"e":1,"eEnd":null,"allEpisodes":[1],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":"1923"})j"},
        ParseCase{"TV", R"j(E:\dl\Show 2005 S01E01.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":1,"e":1,"eEnd":null,"allEpisodes":[1],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":"2005"})j"},
        ParseCase{"TV", R"j(E:\dl\Show.S01E01-03.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":1,"e":1,"eEnd":3,"allEpisodes":[1,3],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\Show.S01E01-12.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":1,"e":1,"eEnd":null,"allEpisodes":[1],"part":null,"partLetter":null,"candidateTitle":"12","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\Show.S01E01-E02.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":1,"e":1,"eEnd":2,"allEpisodes":[1,2],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\Show.S01.E05.E06.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":1,"e":5,"eEnd":6,"allEpisodes":[5,6],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\Show.S01E01E02E03.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":1,"e":1,"eEnd":3,"allEpisodes":[1,2,3],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\Show.S02E03a.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":2,"e":3,"eEnd":null,"allEpisodes":[3],"part":null,"partLetter":"a","candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\Show.S01E01.part2.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":1,"e":1,"eEnd":null,"allEpisodes":[1],"part":2,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\Show.S01E01.WEB-DL.x264.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":1,"e":1,"eEnd":null,"allEpisodes":[1],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\Show.105.Title.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":1,"e":5,"eEnd":null,"allEpisodes":[5],"part":null,"partLetter":null,"candidateTitle":"Title","seasonInferred":false,"bareNumericSE":true,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\Show 101 102.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":1,"e":1,"eEnd":2,"allEpisodes":[1,2],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":true,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\Show.01.05.Title.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":1,"e":5,"eEnd":null,"allEpisodes":[5],"part":null,"partLetter":null,"candidateTitle":"Title","seasonInferred":false,"bareNumericSE":true,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\TV Shows\Show\Season 1\Show.1.05.Title.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":1,"e":5,"eEnd":null,"allEpisodes":[5],"part":null,"partLetter":null,"candidateTitle":"Title","seasonInferred":false,"bareNumericSE":true,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\TV Shows\Show\Season 2\05 - Title.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":2,"e":5,"eEnd":null,"allEpisodes":[5],"part":null,"partLetter":null,"candidateTitle":"Title","seasonInferred":false,"bareNumericSE":true,"altSE":null,"year":null,"showNameFromPath":true})j"},
        ParseCase{"TV", "/media/TV Shows/Show/Season 2/05 - Title.mkv",
                  R"j({"type":"TV","showName":"Show","s":2,"e":5,"eEnd":null,"allEpisodes":[5],"part":null,"partLetter":null,"candidateTitle":"Title","seasonInferred":false,"bareNumericSE":true,"altSE":null,"year":null,"showNameFromPath":true})j"},
        ParseCase{"TV", R"j(E:\TV Shows\Show\Season 3\Show E05 Title.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":3,"e":5,"eEnd":null,"allEpisodes":[5],"part":null,"partLetter":null,"candidateTitle":"Title","seasonInferred":true,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\Show - E105 - Title.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":1,"e":105,"eEnd":null,"allEpisodes":[105],"part":null,"partLetter":null,"candidateTitle":"Title","seasonInferred":true,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\S01E02 Show Name.mkv)j",
                  R"j({"type":"TV","showName":"Show Name","s":1,"e":2,"eEnd":null,"allEpisodes":[2],"part":null,"partLetter":null,"candidateTitle":"Show Name","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\showS01E02.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":1,"e":2,"eEnd":null,"allEpisodes":[2],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\Show - 1x01-02 - Title.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":1,"e":1,"eEnd":2,"allEpisodes":[1,2],"part":null,"partLetter":null,"candidateTitle":"Title","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\Show.Name.S03E10-E12.HDTV.mkv)j",
                  R"j({"type":"TV","showName":"Show Name","s":3,"e":10,"eEnd":12,"allEpisodes":[10,12],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        // A range followed by a year is not a range.
        ParseCase{"TV", R"j(E:\dl\Show.S01E01-2019.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":1,"e":1,"eEnd":null,"allEpisodes":[1],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":"2019"})j"},
        ParseCase{"TV", "/media/TV Shows/Show/Season 1/Show.1x01.1x02.mkv",
                  R"j({"type":"TV","showName":"Show","s":1,"e":1,"eEnd":2,"allEpisodes":[1,2],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", "/srv/tv/Show/Specials/Show.S00E01.mkv",
                  R"j({"type":"TV","showName":"Show","s":0,"e":1,"eEnd":null,"allEpisodes":[1],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"", "/srv/media/TV/Doctor Who (2005)/Season 01/Doctor.Who.2005.S01E01.Rose.1080p.BluRay.x264-GRP.mkv",
                  R"j({"type":"TV","showName":"Doctor Who","s":1,"e":1,"eEnd":null,"allEpisodes":[1],"part":null,"partLetter":null,"candidateTitle":"Rose","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":"2005"})j"},
        ParseCase{"TV", "/srv/tv/Show 2019/Season 1/Show (2019) - S01E01 - Pilot.mkv",
                  R"j({"type":"TV","showName":"Show","s":1,"e":1,"eEnd":null,"allEpisodes":[1],"part":null,"partLetter":null,"candidateTitle":"Pilot","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":"2019"})j"},
        ParseCase{"", "/srv/tv/Show/Season 1/Show - S01E01 - [The Long Night] 720p.mkv",
                  R"j({"type":"TV","showName":"Show","s":1,"e":1,"eEnd":null,"allEpisodes":[1],"part":null,"partLetter":null,"candidateTitle":"The Long Night","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", "/srv/tv/進撃の巨人/進撃の巨人 S01E01.mkv",
                  R"j({"type":"TV","showName":"進撃の巨人","s":1,"e":1,"eEnd":null,"allEpisodes":[1],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", "/srv/tv/Четыре сезона/четыре.сезона.s02e03.mkv",
                  R"j({"type":"TV","showName":"Четыре Сезона","s":2,"e":3,"eEnd":null,"allEpisodes":[3],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"", R"j(E:\dl\[site.org] Show S01E02.mkv)j",
                  R"j({"type":"TV","showName":"Show","s":1,"e":2,"eEnd":null,"allEpisodes":[2],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"}));

// The TV fallback: type, showName, showNameFromPath, s, e, eEnd, part, partLetter,
// candidateTitle, seasonInferred, year.
INSTANTIATE_TEST_SUITE_P(
    Fallback, ParseMediaName,
    ::testing::Values(
        ParseCase{"TV", R"j(E:\dl\Show.1.05.Title.mkv)j",
                  R"j({"type":"TV","showName":"dl","showNameFromPath":true,"s":null,"e":null,"eEnd":null,"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\Show 1x5.mkv)j",
                  R"j({"type":"TV","showName":"Show","showNameFromPath":false,"s":1,"e":5,"eEnd":null,"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"year":null})j"},
        ParseCase{"TV", R"j(E:\TV Shows\Show\Season 2\Show - 2-07.mkv)j",
                  R"j({"type":"TV","showName":"Show","showNameFromPath":false,"s":2,"e":7,"eEnd":null,"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\Show 1x5-1x6 Title 720p.mkv)j",
                  R"j({"type":"TV","showName":"Show","showNameFromPath":false,"s":1,"e":5,"eEnd":6,"part":null,"partLetter":null,"candidateTitle":"Title","seasonInferred":false,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\Show S01X05X06 cd2.mkv)j",
                  R"j({"type":"TV","showName":"Show","showNameFromPath":false,"s":1,"e":5,"eEnd":6,"part":2,"partLetter":null,"candidateTitle":"","seasonInferred":false,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\a.mkv)j",
                  R"j({"type":"TV","showName":"dl","showNameFromPath":true,"s":null,"e":null,"eEnd":null,"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"year":null})j"},
        ParseCase{"TV", "1.mkv",
                  R"j({"type":"TV","showName":"","showNameFromPath":false,"s":null,"e":null,"eEnd":null,"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"year":null})j"},
        ParseCase{"TV", "",
                  R"j({"type":"TV","showName":"","showNameFromPath":false,"s":null,"e":null,"eEnd":null,"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"year":null})j"}));

// The film reading: type, showName, s, e, eEnd, candidateTitle, year, edition.
INSTANTIATE_TEST_SUITE_P(
    Films, ParseMediaName,
    ::testing::Values(
        ParseCase{"Movie", R"j(E:\dl\Movie.Name.2010.1080p.BluRay.x264-GRP.mkv)j",
                  R"j({"type":"Movie","showName":"Movie Name","s":null,"e":null,"eEnd":null,"candidateTitle":"Movie Name","year":"2010","edition":null})j"},
        ParseCase{"Photo", R"j(E:\dl\Movie_Name_(2010)_[1080p].mkv)j",
                  R"j({"type":"Movie","showName":"Movie Name","s":null,"e":null,"eEnd":null,"candidateTitle":"Movie Name","year":"2010","edition":null})j"},
        ParseCase{"HomeVideo", R"j(E:\dl\1917.2019.1080p.mkv)j",
                  R"j({"type":"Movie","showName":"1917","s":null,"e":null,"eEnd":null,"candidateTitle":"1917","year":"2019","edition":null})j"},
        ParseCase{"Movie", "/srv/media/Movies/2012 (2009)/2012.2009.1080p.BluRay.mkv",
                  R"j({"type":"Movie","showName":"2012","s":null,"e":null,"eEnd":null,"candidateTitle":"2012","year":"2009","edition":null})j"},
        ParseCase{"Movie", "/srv/media/Movies/2012.mkv",
                  R"j({"type":"Movie","showName":"2012","s":null,"e":null,"eEnd":null,"candidateTitle":"2012","year":null,"edition":null})j"},
        ParseCase{"", "/srv/media/Movies/Amélie (2001)/Amélie.2001.1080p.mkv",
                  R"j({"type":"Movie","showName":"Amélie","s":null,"e":null,"eEnd":null,"candidateTitle":"Amélie","year":"2001","edition":null})j"},
        ParseCase{"Movie", R"j(E:\dl\2001 A Space Trip (1968).mkv)j",
                  R"j({"type":"Movie","showName":"2001 A Space Trip","s":null,"e":null,"eEnd":null,"candidateTitle":"2001 A Space Trip","year":"1968","edition":null})j"},
        ParseCase{"Movie", R"j(E:\dl\(2010) Movie.mkv)j",
                  R"j({"type":"Movie","showName":"","s":null,"e":null,"eEnd":null,"candidateTitle":"","year":"2010","edition":null})j"},
        ParseCase{"Movie", R"j(E:\dl\Movie Name Directors Cut 2010.mkv)j",
                  R"j({"type":"Movie","showName":"Movie Name","s":null,"e":null,"eEnd":null,"candidateTitle":"Movie Name","year":"2010","edition":"Directors Cut"})j"},
        ParseCase{"Movie", R"j(E:\dl\Movie Name Directors Cut 1080p.mkv)j",
                  R"j({"type":"Movie","showName":"Movie Name","s":null,"e":null,"eEnd":null,"candidateTitle":"Movie Name","year":null,"edition":"Directors Cut"})j"},
        ParseCase{"Movie", R"j(E:\dl\Movie.Name.720p.WEB-DL.mkv)j",
                  R"j({"type":"Movie","showName":"Movie Name","s":null,"e":null,"eEnd":null,"candidateTitle":"Movie Name","year":null,"edition":null})j"},
        ParseCase{"Movie", R"j(E:\dl\Movie (US) 2010.mkv)j",
                  R"j({"type":"Movie","showName":"Movie (US)","s":null,"e":null,"eEnd":null,"candidateTitle":"Movie (US)","year":"2010","edition":null})j"},
        ParseCase{"Movie", R"j(E:\dl\Movie (Extended) 2010.mkv)j",
                  R"j({"type":"Movie","showName":"Movie","s":null,"e":null,"eEnd":null,"candidateTitle":"Movie","year":"2010","edition":null})j"},
        ParseCase{"Movie", R"j(E:\dl\movie name.mkv)j",
                  R"j({"type":"Movie","showName":"movie name","s":null,"e":null,"eEnd":null,"candidateTitle":"movie name","year":null,"edition":null})j"},
        ParseCase{"Movie", R"j(E:\dl\www.site.com - Movie Title (2011).mkv)j",
                  R"j({"type":"Movie","showName":"Movie Title","s":null,"e":null,"eEnd":null,"candidateTitle":"Movie Title","year":"2011","edition":null})j"},
        ParseCase{"Movie", R"j(E:\dl\(site.net).mkv)j",
                  R"j({"type":"Movie","showName":"(site net)","s":null,"e":null,"eEnd":null,"candidateTitle":"(site net)","year":null,"edition":null})j"},
        ParseCase{"Movie", "",
                  R"j({"type":"Movie","showName":"","s":null,"e":null,"eEnd":null,"candidateTitle":"","year":null,"edition":null})j"}));

// Names that used to be misread: a release word in a show's name, dates read as episodes or
// not read at all, and a spelled-out episode.
INSTANTIATE_TEST_SUITE_P(
    Mended, ParseMediaName,
    ::testing::Values(
        ParseCase{"TV", "/media/tv/Survival/Dual Survival S01E01.mkv",
                  R"j({"type":"TV","showName":"Dual Survival","s":1,"e":1,"eEnd":null,"allEpisodes":[1],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", R"j(E:\dl\The.Extended.Family.S01E02.Pilot.720p.WEB-DL.mkv)j",
                  R"j({"type":"TV","showName":"The Extended Family","s":1,"e":2,"eEnd":null,"allEpisodes":[2],"part":null,"partLetter":null,"candidateTitle":"Pilot","seasonInferred":false,"bareNumericSE":false,"altSE":null,"year":null})j"},
        ParseCase{"TV", "/media/TV Shows/Daily Show/Daily.Show.2023.01.15.mkv",
                  R"j({"type":"TV","showName":"Daily Show","showNameFromPath":false,"s":null,"e":null,"eEnd":null,"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"year":"2023"})j"},
        ParseCase{"TV", "/media/TV Shows/Daily Show/2023.01.15 Guest.mkv",
                  R"j({"type":"TV","showName":"Daily Show","showNameFromPath":true,"s":null,"e":null,"eEnd":null,"part":null,"partLetter":null,"candidateTitle":"Guest","seasonInferred":false,"year":"2023"})j"},
        // A spelled-out episode in a season folder.
        ParseCase{"TV", R"j(E:\TV Shows\My Show (2010)\Season 02\Episode 5.mkv)j",
                  R"j({"type":"TV","showName":"My Show (2010)","s":2,"e":5,"eEnd":null,"allEpisodes":[5],"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":true,"bareNumericSE":false,"altSE":null,"year":null,"showNameFromPath":true})j"},
        ParseCase{"TV", "/media/TV Shows/Daily Show/2023 Review.mkv",
                  R"j({"type":"TV","showName":"Daily Show","showNameFromPath":true,"s":null,"e":null,"eEnd":null,"part":null,"partLetter":null,"candidateTitle":"","seasonInferred":false,"year":"2023"})j"}));

// clang-format on

struct KindCase {
    // Both the folder and the name feed the guess, so similar names can differ by where they lie:
    // Some Show 105.mkv is TV under TV Shows, while 101 Puppies.mkv in Downloads is a film. In the
    // rows named x.mkv the name says nothing and the folder alone decides, as with Show - S2, tv
    // and anime.
    const char* path;
    // Spelled exactly as mediaKindName writes it, since both checks below compare this text. The
    // rows use TV and Movie; none expects a guess of Photo or HomeVideo.
    const char* kind;
};

// The row type needs its own overload; otherwise gtest would dump two pointers, whose values say
// nothing about the row.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.path;
}

class GuessMediaKind : public ::testing::TestWithParam<KindCase> {};

// The order of the rules shows where two of them disagree. Harbor S01E02.mkv in Films is TV, so an
// episode mark beats a film folder. Show Season 2.mkv is Movie in movies but TV in dl, so the film
// folder beats a spelled-out season. Holiday.mkv in dl has no mark in name or folder and comes out
// as Movie. Moving a rule in guessMediaKind can break such a row even when the rule itself stays
// the same.
TEST_P(GuessMediaKind, FollowsTheOrderedRules) {
    const QString path = QString::fromUtf8(GetParam().path);
    const QString kind = QString::fromUtf8(GetParam().kind);
    // Compared as text so that a failure shows the names of both kinds instead of enum numbers.
    EXPECT_EQ(vlx::mediaKindName(vlx::guessMediaKind(lastPathSegment(path), path)), kind);
    // Checks the enum value apart from its name, so that a mistake in mediaKindName cannot hide a
    // wrong guess. Both sides are bools: for a Movie row this says only that the guess is not TV.
    // The guess is made a second time and has to come out the same.
    EXPECT_EQ(vlx::guessMediaKind(lastPathSegment(path), path) == vlx::MediaKind::TV, kind == u"TV");
}

// Several rows guard against numbers that look like episodes. Read the way Show.105 is read, as
// season 1 and episode 5, Harbor 1995 would be season 19, episode 95, and 2012 Meridian season 20,
// episode 12; both must stay films. The other dl rows go through the spellings of an episode one
// by one: 3x04, E05, Episode 12 and Ep12. When a new spelling is added, give it a row in a neutral
// folder such as dl, where no folder name can decide for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, GuessMediaKind,
    ::testing::Values(KindCase{R"j(D:\Media\TV Shows\Some Show\Some Show 105.mkv)j", "TV"},
                      KindCase{R"j(D:\Films\Harbor S01E02.mkv)j", "TV"},
                      KindCase{R"j(D:\Films\Harbor 1995.mkv)j", "Movie"},
                      KindCase{R"j(E:\Downloads\Harbor.1995.1080p.mkv)j", "Movie"},
                      KindCase{R"j(E:\Downloads\101 Puppies.mkv)j", "Movie"},
                      KindCase{R"j(E:\Downloads\2012 Meridian.mkv)j", "Movie"}, KindCase{"/srv/Show - S2/x.mkv", "TV"},
                      KindCase{"/srv/dl/Show 3x04.mkv", "TV"}, KindCase{"/srv/movies/Show Season 2.mkv", "Movie"},
                      KindCase{"/srv/dl/Show Season 2.mkv", "TV"}, KindCase{"/srv/dl/Show - E05.mkv", "TV"},
                      KindCase{"/srv/tv/Show/x.mkv", "TV"}, KindCase{"/srv/anime/Show/x.mkv", "TV"},
                      KindCase{"/srv/dl/Show Episode 12.mkv", "TV"}, KindCase{"/srv/dl/Show Ep12.mkv", "TV"},
                      KindCase{"/srv/dl/Holiday.mkv", "Movie"}));

// The text form is the map form set between "ParsedContext(" and ")". The expected text is two
// adjacent raw literals that the compiler joins, so the line break after eEnd is not part of it.
TEST(ParseMediaName, ResultShowsItsFieldsInItsTextForm) {
    // Name and path are separate arguments and have to agree: the name is what lastPathSegment
    // would cut from the path. Giving the kind keeps the guess out of this test.
    const vlx::ParsedContext parsed =
        parseMediaName(QStringLiteral("Heat.1995.mkv"), QStringLiteral("/m/Heat.1995.mkv"), vlx::MediaKind::Movie);
    // Stops the test when the year was not read, as the text below would then fail for the same
    // reason. The year is an optional, and an empty one never equals a string, so no separate
    // has_value check is needed.
    ASSERT_EQ(parsed.year, QStringLiteral("1995"));
    EXPECT_EQ(parsed.toString(),
              QStringLiteral(R"j(ParsedContext({"type":"Movie","showName":"Heat","s":null,"e":null,"eEnd":null,)j"
                             R"j("candidateTitle":"Heat","year":"1995","edition":null}))j"));
}

// The second argument of parseMovieTitle is the year to count from, given as a number so that the
// results do not change with the clock. A number is accepted as a film year up to that year plus
// one: with 2026 the limit is 2027. A later number is treated as part of the title.
TEST(ParseMediaName, FilmYearsLaterThanNextYearStayInTheTitle) {
    // Here 2049 lies past the limit of 2027 and stays in the title, so the search has to go on to
    // 2017. Without the limit the film would be named Far Runner, from 2049.
    EXPECT_EQ(vlx::parseMovieTitle(QStringLiteral("Far Runner 2049 (2017).mkv"), 2026).toJson(),
              QStringLiteral(R"j({"type":"Movie","showName":"Far Runner 2049","s":null,"e":null,"eEnd":null,)j"
                             R"j("candidateTitle":"Far Runner 2049","year":"2017","edition":null})j"));
    // 2030 is past the limit and no other number follows, so it is kept as the last word of the
    // title instead of being dropped.
    EXPECT_EQ(vlx::parseMovieTitle(QStringLiteral("Movie.Name.2030.mkv"), 2026).showName,
              QStringLiteral("Movie Name 2030"));
    // A number left in the title must not be reported as a year as well; the year stays empty.
    EXPECT_EQ(vlx::parseMovieTitle(QStringLiteral("Movie.Name.2030.mkv"), 2026).year, std::nullopt);
    // 2027 is exactly the limit, 2026 + 1, and still counts. Of two years in range the first is
    // taken here, not the last. A number that opens the name is another matter: 1917.2019 in the
    // film rows gives the title 1917 and the year 2019.
    EXPECT_EQ(vlx::parseMovieTitle(QStringLiteral("Movie.Name.2027.2026.mkv"), 2026).year, QStringLiteral("2027"));
    // The same name counted from 2025 has the limit 2026. Now 2027 is out of range and 2026,
    // exactly at the limit, is taken. Together with the line above this fixes the limit from both
    // sides.
    EXPECT_EQ(vlx::parseMovieTitle(QStringLiteral("Movie.Name.2027.2026.mkv"), 2025).year, QStringLiteral("2026"));
}

}  // namespace
