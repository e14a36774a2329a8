// Release and fan names as people have them on disk, each checked on the keys that matter
// for it: the kind guessed (when no type is given), the show or film title, season, episodes,
// episode title, year and edition. A key left out of a case is not checked.
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/path_text.h"
#include "tests/catalog/case_kind.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using vlx::lastPathSegment;
using vlx::parseMediaName;

// One row of the table-driven test below. It holds plain pointers and copies no text, so rows have
// to be built from string literals or other text that outlives the test run.
struct ReleaseCase {
    const char* type;  // "" lets the entry guess the kind
    const char* path;
    const char* expected;  // the keys to check, as JSON
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of ReleaseCase. Without it a failing row would be printed as the raw bytes of three pointers
// instead of the path that failed.
void PrintTo(const ReleaseCase& c, std::ostream* os) {
    *os << c.path;
}

// The blocks below feed their rows to this one fixture, and the block name only groups them. A
// test is named by the place of its row, as in
// EpisodeMarkers/ReleaseName.ReadsTheKeysAPersonWouldRead/0, so a row put in the middle of a block
// renumbers those after it, which matters to anyone who filters by number.
class ReleaseName : public ::testing::TestWithParam<ReleaseCase> {};

// The result is compared as JSON, so the key names and value types are checked along with the
// values. A season is a number (6) but a year is text ("2010"), and the number 2010 would not
// equal it.
TEST_P(ReleaseName, ReadsTheKeysAPersonWouldRead) {
    const QString path = QString::fromUtf8(GetParam().path);
    const QString type = QString::fromUtf8(GetParam().type);
    // Rows that name a kind leave "type" out of their expected keys, since there the kind is given
    // and not found by the parser.
    const std::optional<vlx::MediaKind> kind = vlx::test::caseKind(type);
    // The whole path goes in beside the last segment because some answers come from the folders.
    // In "/media/TV/Show Name/Season 1/Episode 4 - Title.srt" the file name holds no show, and
    // "Show Name" is taken from the folder above the season.
    const QString parsedText = parseMediaName(lastPathSegment(path), path, kind).toJson();
    const nlohmann::json parsed = nlohmann::json::parse(parsedText.toStdString());
    // Malformed JSON in a row throws here, which fails that row before a key is compared. The rows
    // use the raw string delimiter j so that a value may end in a closing parenthesis: a plain raw
    // string would stop at the parenthesis and quote.
    const nlohmann::json expected = nlohmann::json::parse(GetParam().expected);
    for (const auto& [key, value] : expected.items()) {
        // A key absent from the result reads as null, so an expected null, as in "eEnd":null,
        // passes for a null and for a missing key alike. An expected "" is stricter: the key must
        // be there and empty. EXPECT_EQ does not end the loop, so one run reports each wrong key
        // of the row.
        EXPECT_EQ(parsed.value(key, nlohmann::json()), value) << key << " of " << parsedText.toStdString();
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EpisodeMarkers, ReleaseName,
    ::testing::Values(
        ReleaseCase{"", "/dl/The Office - S06xE01.avi",
                    R"j({"type":"TV","showName":"The Office","s":6,"e":1,"eEnd":null})j"},
        ReleaseCase{"", "/dl/CSI.S013E18.Sheltered.720p.WEB-DL.mkv",
                    R"j({"type":"TV","showName":"CSI","s":13,"e":18,"candidateTitle":"Sheltered"})j"},
        ReleaseCase{"", "/dl/Parks_and_Recreation-s03-x01.mkv",
                    R"j({"type":"TV","showName":"Parks and Recreation","s":3,"e":1})j"},
        ReleaseCase{"", "/dl/Show.Name.S01E01v2.720p.HDTV.mkv",
                    R"j({"type":"TV","showName":"Show Name","s":1,"e":1,"candidateTitle":""})j"},
        ReleaseCase{"", "/dl/Show Name S2E7 Title.mkv",
                    R"j({"type":"TV","showName":"Show Name","s":2,"e":7,"candidateTitle":"Title"})j"},
        ReleaseCase{"", "/dl/Show.Name.S01E105.Title.mkv",
                    R"j({"type":"TV","showName":"Show Name","s":1,"e":105,"candidateTitle":"Title"})j"},
        ReleaseCase{"", "/dl/Show Name - 1x02 - Title.mkv",
                    R"j({"type":"TV","showName":"Show Name","s":1,"e":2,"candidateTitle":"Title"})j"},
        ReleaseCase{"", "/dl/Show Name 1x105.mkv",
                    R"j({"type":"TV","showName":"Show Name","s":1,"e":105})j"},
        ReleaseCase{"", "/dl/Show.Name.E01-E02.mkv",
                    R"j({"type":"TV","showName":"Show Name","s":1,"e":1,"eEnd":2,"allEpisodes":[1,2]})j"},
        ReleaseCase{"", "/dl/Show Name - S01E01-E02 - Title.mkv",
                    R"j({"type":"TV","showName":"Show Name","s":1,"e":1,"eEnd":2,"candidateTitle":"Title"})j"},
        ReleaseCase{"", "/dl/Kaamelott - 5x44x45x46.avi",
                    R"j({"type":"TV","showName":"Kaamelott","s":5,"e":44,"eEnd":46,"allEpisodes":[44,45,46]})j"},
        ReleaseCase{"", "/dl/Show.Name.s01.e01.mkv", R"j({"type":"TV","showName":"Show Name","s":1,"e":1})j"},
        ReleaseCase{"", "/dl/Show Name - s1e01.mkv", R"j({"type":"TV","showName":"Show Name","s":1,"e":1})j"},
        ReleaseCase{"", "/dl/Show.Name.S01E01.Part.2.mkv", R"j({"type":"TV","s":1,"e":1,"part":2})j"},
        ReleaseCase{"", "/dl/Show Name (2010) - S01E01 - Pilot (1080p BluRay x265 Group).mkv",
                    R"j({"type":"TV","showName":"Show Name","s":1,"e":1,"candidateTitle":"Pilot","year":"2010"})j"},
        ReleaseCase{"", "/media/TV Shows/Show/Season 2/02x03 - Title.mkv",
                    R"j({"type":"TV","showName":"Show","s":2,"e":3,"candidateTitle":"Title"})j"},
        ReleaseCase{"", "/dl/Show.Name.S00E03.Making.Of.mkv",
                    R"j({"type":"TV","showName":"Show Name","s":0,"e":3,"candidateTitle":"Making Of"})j"}));

// Bare numbers split into season and a two-digit episode: 401 gives 4 and 1, 0102 gives 1 and 2,
// 312 gives 3 and 12. "101 - Pilot" is read this way even with no kind given, while "101 Puppies"
// among the films stays a title, so a change to one has to be tried against the other. In the last
// two rows a plain marker follows the number and must win: split in the same way, 2019 would give
// season 20, episode 19, and 720 would give season 7, episode 20.
INSTANTIATE_TEST_SUITE_P(
    NumberForms, ReleaseName,
    ::testing::Values(
        ReleaseCase{"", "/dl/The Office [401] Fun Run.avi",
                    R"j({"type":"TV","showName":"The Office","s":4,"e":1,"candidateTitle":"Fun Run"})j"},
        ReleaseCase{"TV", "/dl/Show.Name.0102.Title.mkv",
                    R"j({"showName":"Show Name","s":1,"e":2,"candidateTitle":"Title"})j"},
        ReleaseCase{"TV", "/dl/Show Name - 312 - Title.mkv",
                    R"j({"showName":"Show Name","s":3,"e":12,"candidateTitle":"Title"})j"},
        ReleaseCase{"", "/dl/101 - Pilot.mkv", R"j({"type":"TV","s":1,"e":1,"candidateTitle":"Pilot"})j"},
        // A resolution or a year is never a season and episode.
        ReleaseCase{"TV", "/dl/Show.Name.2019.S01E04.mkv",
                    R"j({"showName":"Show Name","s":1,"e":4,"year":"2019"})j"},
        ReleaseCase{"TV", "/dl/Show.Name.720.S01E04.mkv", R"j({"s":1,"e":4})j"}));

// Numbers after a word may be Roman: "Livre V" is season 5, "Season IV" is 4 and "Part III" is
// episode 3. An episode with no season, as in "Ep.07", gets season 1; the "Part" rows leave the
// season unchecked. "Part 2" counts as the episode here because the kind is TV and no other marker
// is present. After S01E01 the same words fill "part" and leave the episode at 1, and in the film
// "Back to the Future Part II" they belong to the title.
INSTANTIATE_TEST_SUITE_P(
    WordsAndFolders, ReleaseName,
    ::testing::Values(
        ReleaseCase{"", "/dl/Show - Livre V - Ep 23 - Title.avi",
                    R"j({"type":"TV","showName":"Show","s":5,"e":23,"candidateTitle":"Title"})j"},
        ReleaseCase{"", "/dl/Show Name Season 2 Episode 5.mkv",
                    R"j({"type":"TV","showName":"Show Name","s":2,"e":5})j"},
        ReleaseCase{"", "/dl/Show.Name.Season.1.Episode.4.The.Title.mkv",
                    R"j({"type":"TV","showName":"Show Name","s":1,"e":4,"candidateTitle":"The Title"})j"},
        ReleaseCase{"", "/media/TV/Show Name/Season 1/Episode 4 - Title.srt",
                    R"j({"type":"TV","showName":"Show Name","showNameFromPath":true,"s":1,"e":4,"candidateTitle":"Title"})j"},
        ReleaseCase{"", "/media/Show Name/Season 3/Episode 12.mkv",
                    R"j({"type":"TV","showName":"Show Name","s":3,"e":12})j"},
        ReleaseCase{"", "/dl/Show Name Season IV Episode 2.mkv",
                    R"j({"type":"TV","showName":"Show Name","s":4,"e":2})j"},
        ReleaseCase{"", "/dl/Show Name Ep.07 Title.mkv",
                    R"j({"type":"TV","showName":"Show Name","s":1,"e":7,"candidateTitle":"Title"})j"},
        ReleaseCase{"TV", "/dl/Mini Series - Part 2.mkv", R"j({"showName":"Mini Series","e":2})j"},
        ReleaseCase{"TV", "/dl/Mini.Series.Pt.3.720p.mkv", R"j({"showName":"Mini Series","e":3})j"},
        ReleaseCase{"TV", "/dl/Mini Series Part III.mkv", R"j({"showName":"Mini Series","e":3})j"},
        // Everyday words that are also release words stay words of a title away from the
        // release's details.
        ReleaseCase{"", "/dl/Show - S01E05 - Dual Identity.mkv", R"j({"type":"TV","candidateTitle":"Dual Identity"})j"},
        ReleaseCase{"", "/dl/Show.S01E05.Extended.Family.Dinner.720p.mkv",
                    R"j({"type":"TV","candidateTitle":"Extended Family Dinner"})j"},
        ReleaseCase{"", "/dl/Show.S01E05.PROPER.720p.HDTV.x264-GRP.mkv", R"j({"type":"TV","candidateTitle":""})j"},
        ReleaseCase{"", "/dl/The.Show.S03E01.MULTi.1080p.WEB.mkv",
                    R"j({"type":"TV","showName":"The Show","candidateTitle":""})j"},
        // Release words in a show's name stay words when the episode is a bare number.
        ReleaseCase{"TV", "/dl/Dual Survival 105.mkv", R"j({"showName":"Dual Survival","s":1,"e":5})j"},
        ReleaseCase{"TV", "/media/TV Shows/Extended Family/Season 1/Extended Family 01.05.mkv",
                    R"j({"showName":"Extended Family","s":1,"e":5})j"}));

// A full date names the episode of a daily show, so 2024.03.01 fills the year and leaves "e" null;
// neither the year nor the month and day may turn into a season and episode. After a leading
// [Group] tag a bare number is a running episode number and is not split: 1015 is season 1,
// episode 1015, where 0102 in NumberForms becomes season 1, episode 2. "07v2" is episode 7, its
// version mark stays out of the title, and the "S2" before " - 05" sets the season and leaves the
// show name.
INSTANTIATE_TEST_SUITE_P(
    DailyAndAnime, ReleaseName,
    ::testing::Values(
        ReleaseCase{"TV", "/dl/Daily.Show.2024.03.01.Guest.Name.720p.WEB.mkv",
                    R"j({"showName":"Daily Show","e":null,"candidateTitle":"Guest Name","year":"2024"})j"},
        ReleaseCase{"", "/dl/Daily Show 2024 03 01.mkv", R"j({"type":"TV","showName":"Daily Show","year":"2024"})j"},
        ReleaseCase{"TV", "/dl/Daily Show - 2024-03-01.mkv",
                    R"j({"showName":"Daily Show","e":null,"year":"2024"})j"},
        ReleaseCase{"", "/dl/[Group] Show Name - 12 [1080p].mkv",
                    R"j({"type":"TV","showName":"Show Name","s":1,"e":12,"candidateTitle":""})j"},
        ReleaseCase{"", "/dl/[Group] Show Name - 07v2 [720p][ABCD1234].mkv",
                    R"j({"type":"TV","showName":"Show Name","s":1,"e":7,"candidateTitle":""})j"},
        ReleaseCase{"", "/dl/[Group] Long Show - 1015 [1080p].mkv",
                    R"j({"type":"TV","showName":"Long Show","s":1,"e":1015})j"},
        ReleaseCase{"", "/dl/[Group] Show Name S2 - 05 [1080p].mkv",
                    R"j({"type":"TV","showName":"Show Name","s":2,"e":5})j"}));

// The first two rows have a short scene name as the file, so the title has to come from the
// release folder. A number at the start may be the title itself: in "1408.2007" the first number
// is the name and the second the year. The edition is cut from the words after the year without a
// leading article, so "The.Final.Cut" gives "Final Cut". Folder spelling is borrowed only for a
// name with no capitals: "Iron tide" keeps its own form under "IRON TIDE", and "iron tide" finds
// its folder even with "Disc 1" in between.
INSTANTIATE_TEST_SUITE_P(
    Films, ReleaseName,
    ::testing::Values(
        ReleaseCase{"", "/dl/Alice in Wonderland DVDRip.XviD-DiAMOND/dmd-aw.avi",
                    R"j({"type":"Movie","showName":"Alice in Wonderland","year":null})j"},
        ReleaseCase{"", "/dl/Movie.Title.2010.1080p.BluRay.x264-GRP/grp-mt1080p.mkv",
                    R"j({"type":"Movie","showName":"Movie Title","year":"2010"})j"},
        // A dashed lower-case name in a plain folder is the film's own name.
        ReleaseCase{"Movie", "/dl/spider-man.mkv", R"j({"showName":"spider-man"})j"},
        // A lower-case name takes the spelling of a folder of the same title, and only of one.
        ReleaseCase{"", "/films/Iron Tide (2015)/iron.tide.2015.1080p.mkv",
                    R"j({"type":"Movie","showName":"Iron Tide","candidateTitle":"Iron Tide","year":"2015"})j"},
        ReleaseCase{"", "/films/Iron Tide (2015)/Disc 1/iron tide.mkv", R"j({"showName":"Iron Tide"})j"},
        ReleaseCase{"", "/films/Harbour Films/iron.tide.2015.mkv", R"j({"showName":"iron tide"})j"},
        ReleaseCase{"", "/films/IRON TIDE/Iron tide.mkv", R"j({"showName":"Iron tide"})j"},
        ReleaseCase{"", "/dl/101 Puppies.mkv", R"j({"type":"Movie","showName":"101 Puppies"})j"},
        ReleaseCase{"", "/dl/300.mkv", R"j({"type":"Movie","showName":"300"})j"},
        ReleaseCase{"", "/dl/300.2006.1080p.BluRay.mkv", R"j({"type":"Movie","showName":"300","year":"2006"})j"},
        ReleaseCase{"", "/dl/Blade.Runner.1982.The.Final.Cut.1080p.mkv",
                    R"j({"type":"Movie","showName":"Blade Runner","year":"1982","edition":"Final Cut"})j"},
        ReleaseCase{"", "/dl/Some_Film_2003_Special_Edition.mkv",
                    R"j({"type":"Movie","showName":"Some Film","year":"2003","edition":"Special Edition"})j"},
        ReleaseCase{"", "/dl/The.Long.Film.2001.Extended.Edition.1080p.mkv",
                    R"j({"type":"Movie","showName":"The Long Film","year":"2001","edition":"Extended Edition"})j"},
        ReleaseCase{"", "/dl/Film.Title.2012.Directors.Cut.1080p.mkv",
                    R"j({"type":"Movie","showName":"Film Title","edition":"Directors Cut"})j"},
        ReleaseCase{"", "/dl/Rocky II (1979).mkv", R"j({"type":"Movie","showName":"Rocky II","year":"1979"})j"},
        ReleaseCase{"", "/dl/Back to the Future Part II (1989).mkv",
                    R"j({"type":"Movie","showName":"Back to the Future Part II","year":"1989"})j"},
        ReleaseCase{"", "/dl/Apollo 13 (1995).mkv", R"j({"type":"Movie","showName":"Apollo 13"})j"},
        ReleaseCase{"", "/dl/1408.2007.mkv", R"j({"type":"Movie","showName":"1408","year":"2007"})j"},
        ReleaseCase{"", "/dl/Film Title (1999).mkv", R"j({"type":"Movie","showName":"Film Title","year":"1999"})j"},
        ReleaseCase{"", "/dl/Film.Title.1999.720p.mkv", R"j({"type":"Movie","showName":"Film Title","year":"1999"})j"},
        ReleaseCase{"", "/dl/Film Title [2004] [1080p].mkv",
                    R"j({"type":"Movie","showName":"Film Title","year":"2004"})j"},
        // Folders whose names only begin like a season or series word hold films.
        ReleaseCase{"", "/media/Seasons of Love (2018)/Seasons of Love (2018).mkv",
                    R"j({"type":"Movie","showName":"Seasons of Love","year":"2018"})j"},
        ReleaseCase{"", "/media/Kids/Season of the Witch (2011)/Season of the Witch (2011).mkv",
                    R"j({"type":"Movie","showName":"Season of the Witch","year":"2011"})j"},
        ReleaseCase{"", "/media/Seriesfest Winners/Short Film (2015).mkv", R"j({"type":"Movie"})j"}));

// clang-format on

}  // namespace
