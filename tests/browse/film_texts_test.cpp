/*
 * Checks the texts and chips shown for a film: codec, HDR and quality chips, sizes and runtimes,
 * match status, fact lists, titles and row lines. Tests that need a film start from the same bare
 * row and set the fields they are about, so an expected text also shows what happens to the fields
 * left unset. The functions are called directly with plain values, without a widget or a database.
 * Two of them are tested as a chain as well: the title override worked out from a display title is
 * handed to the card title.
 */
#include "app/browse/movies/film_chips.h"
#include "app/browse/movies/film_details_text.h"
#include "app/browse/movies/film_formatters.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

// Resolution, size, codecs, title, year and provider ids are left unset; the texts for unknown
// values in the tests below depend on that. The file name doubles as the fallback title.
LibraryMovie film() {
    LibraryMovie movie;
    movie.id = 7;
    movie.filePath = QStringLiteral("/media/films/Arrival.2016.1080p.mkv");
    movie.fileName = QStringLiteral("Arrival.2016.1080p.mkv");
    movie.extension = QStringLiteral("mkv");
    return movie;
}

using vlx::test::str;

FilmFact fact(const char* label, const char* value) {
    return {str(label), str(value)};
}

std::vector<QString> texts(const std::vector<FilmChip>& chips) {
    std::vector<QString> result;
    for (const FilmChip& chip : chips) result.push_back(chip.text);
    return result;
}

// --- Chips -----------------------------------------------------------------

struct CodecCase {
    const char* video;
    const char* audio;
    const char* expectedVideo;
    const char* expectedAudio;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CodecCase. Without it a failing case is printed as raw bytes.
void PrintTo(const CodecCase& c, std::ostream* os) {
    *os << c.video << " / " << c.audio;
}

class FilmCodecChipsTest : public ::testing::TestWithParam<CodecCase> {};

// Video comes before audio, and with no HDR set these are the two chips. Several spellings lead to
// one name, such as "eac3" and "dd+" to "DD+"; a codec without a special name is upper-cased, so
// "mpeg2video" becomes "MPEG2VIDEO".
TEST_P(FilmCodecChipsTest, NamesCodecsAsTheyAreKnown) {
    const CodecCase& c = GetParam();
    LibraryMovie movie = film();
    movie.videoCodec = QString::fromUtf8(c.video);
    movie.audioCodec = QString::fromUtf8(c.audio);
    const std::vector<FilmChip> chips = filmCodecChips(movie);
    ASSERT_EQ(chips.size(), 2u);
    EXPECT_EQ(chips[0], (FilmChip{FilmChipKind::Video, QString::fromUtf8(c.expectedVideo)}));
    EXPECT_EQ(chips[1], (FilmChip{FilmChipKind::Audio, QString::fromUtf8(c.expectedAudio)}));
}

// E-AC-3 is Dolby Digital Plus: Atmos may ride on it, but nothing stored says
// so, and calling every DD+ track Atmos would mislead.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilmCodecChipsTest,
    ::testing::Values(CodecCase{"hevc", "eac3", "HEVC", "DD+"}, CodecCase{"H265", "EAC3", "HEVC", "DD+"},
                      CodecCase{"h264", "dd+", "H.264", "DD+"}, CodecCase{"avc", "truehd", "H.264", "TrueHD"},
                      CodecCase{"av1", "dts", "AV1", "DTS"}, CodecCase{"vp9", "dtshd", "VP9", "DTS-HD"},
                      CodecCase{"mpeg2video", "dts-hd", "MPEG2VIDEO", "DTS-HD"},
                      CodecCase{"hevc", "dts-hd ma", "HEVC", "DTS-HD MA"}, CodecCase{"hevc", "dtsx", "HEVC", "DTS:X"},
                      CodecCase{"hevc", "DTS:X", "HEVC", "DTS:X"}, CodecCase{"hevc", "aac", "HEVC", "AAC"},
                      CodecCase{"hevc", "ac3", "HEVC", "DD"}, CodecCase{"hevc", "flac", "HEVC", "FLAC"},
                      CodecCase{"hevc", "opus", "HEVC", "OPUS"}));

TEST(FilmChipsTest, HdrChipComesFirstAndOnlyForHdrFiles) {
    LibraryMovie movie = film();
    EXPECT_TRUE(filmCodecChips(movie).empty());
    movie.isHdr = true;
    EXPECT_EQ(texts(filmCodecChips(movie)), std::vector<QString>{QStringLiteral("HDR")});
    const std::vector<std::pair<QString, QString>> formats = {{str("DolbyVision"), str("DV")},
                                                              {str("HDR10+"), str("HDR10+")},
                                                              {str("HDR10"), str("HDR10")},
                                                              {str("HLG"), str("HLG")},
                                                              {str("PQ"), str("HDR")}};
    movie.videoCodec = QStringLiteral("hevc");
    for (const auto& [format, label] : formats) {
        // The label depends on the format: "DolbyVision" is shortened to "DV" and "PQ" falls to
        // plain "HDR", while the other three are shown as stored.
        movie.hdrFormat = format;
        const std::vector<FilmChip> chips = filmCodecChips(movie);
        ASSERT_EQ(chips.size(), 2u);
        EXPECT_EQ(chips[0], (FilmChip{FilmChipKind::Hdr, label})) << format.toStdString();
    }
    movie.videoCodec = QString();
    // hdrFormat still holds "PQ" from the loop, so this also shows that a format without isHdr
    // gives no HDR chip.
    movie.isHdr = false;
    EXPECT_TRUE(filmCodecChips(movie).empty()) << "an empty codec gives no chip";
}

TEST(FilmChipsTest, QualityChipReadsTheVerdict) {
    // "unknown" gives no chip at all, whereas an unrecognised verdict such as "fine" gives a muted
    // "?".
    EXPECT_EQ(qualityVerdictChip(QStringLiteral("unknown")), std::nullopt);
    EXPECT_EQ(qualityVerdictChip(QStringLiteral("good")), (QualityChip{str("Good"), QualityChipTone::Success}));
    EXPECT_EQ(qualityVerdictChip(QStringLiteral("overCompressed")),
              (QualityChip{str("Low quality"), QualityChipTone::Warning}));
    EXPECT_EQ(qualityVerdictChip(QStringLiteral("largerThanNeeded")),
              (QualityChip{str("Oversized"), QualityChipTone::Accent}));
    EXPECT_EQ(qualityVerdictChip(QStringLiteral("fine")), (QualityChip{str("?"), QualityChipTone::Muted}));
}

// --- Formatters --------------------------------------------------------------

TEST(FilmFormattersTest, FileSizesReadInTheirLargestWholeUnit) {
    // A unit is left only when its limit is passed: 1048576 bytes still read "1024 KB" and one
    // byte more reads "1 MB". KB and MB are rounded to whole numbers, so 1536 bytes, or 1.5 KB,
    // read "2 KB"; GB keeps one decimal and is the largest unit seen here, with 5000000000000
    // bytes reading "4656.6 GB".
    const std::vector<std::pair<std::optional<qint64>, QString>> cases = {
        {std::nullopt, str("?")},
        {0, str("0 KB")},
        {500, str("0 KB")},
        {1536, str("2 KB")},
        {1048576, str("1024 KB")},
        {1048577, str("1 MB")},
        {734003200, str("700 MB")},
        {1073741824, str("1024 MB")},
        {1073741825, str("1.0 GB")},
        {2684354560, str("2.5 GB")},
        {5000000000000, str("4656.6 GB")},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(formatFileSize(bytes), text) << bytes.value_or(-1);
}

TEST(FilmFormattersTest, RuntimesReadInHoursAndMinutes) {
    // The minutes part is dropped when it is zero, except for 0 itself, which reads "0m". 135
    // minutes are 2 hours and 15 left over.
    const std::vector<std::pair<qint64, QString>> cases = {{0, str("0m")},     {45, str("45m")}, {60, str("1h")},
                                                           {61, str("1h 1m")}, {120, str("2h")}, {135, str("2h 15m")}};
    for (const auto& [minutes, text] : cases) EXPECT_EQ(formatRuntime(minutes), text) << minutes;
}

// --- Details page texts ------------------------------------------------------

TEST(FilmDetailsTextTest, AnUncheckedFilmWithATmdbIdCountsAsMatched) {
    LibraryMovie movie = film();
    EXPECT_EQ(effectiveMovieStatus(movie), QStringLiteral("Unknown"));
    // An id lifts a film without a stored status to Matched; 0 counts as no id. A stored status
    // wins over the id, so Mismatch stays even with 603.
    movie.tmdbId = 603;
    EXPECT_EQ(effectiveMovieStatus(movie), QStringLiteral("Matched"));
    movie.tmdbId = 0;
    EXPECT_EQ(effectiveMovieStatus(movie), QStringLiteral("Unknown"));
    movie.matchStatus = QStringLiteral("Mismatch");
    movie.tmdbId = 603;
    EXPECT_EQ(effectiveMovieStatus(movie), QStringLiteral("Mismatch"));
}

TEST(FilmDetailsTextTest, StatusIconFollowsTheEffectiveStatus) {
    // The second argument outranks the status: with it true, even a matched film gets the
    // attention icon. A status without an icon of its own, such as Suspect, gets the unknown one.
    EXPECT_EQ(filmStatusIcon(QStringLiteral("Matched"), true), FilmStatusIcon::Attention);
    EXPECT_EQ(filmStatusIcon(QStringLiteral("Mismatch"), false), FilmStatusIcon::Attention);
    EXPECT_EQ(filmStatusIcon(QStringLiteral("Matched"), false), FilmStatusIcon::Matched);
    EXPECT_EQ(filmStatusIcon(QStringLiteral("Unmatched"), false), FilmStatusIcon::Unmatched);
    EXPECT_EQ(filmStatusIcon(QStringLiteral("Suspect"), false), FilmStatusIcon::Unknown);
}

TEST(FilmDetailsTextTest, FactsOfAFullyKnownFileInTheirOrder) {
    LibraryMovie movie = film();
    movie.year = QStringLiteral("2016");
    movie.runtimeMinutes = 116;
    movie.resolution = QStringLiteral("1080p");
    movie.videoCodec = QStringLiteral("hevc");
    movie.audioCodec = QStringLiteral("eac3");
    movie.audioChannels = 6;
    movie.isHdr = true;
    movie.frameRate = 25;
    movie.bitrateKbps = 8123;
    movie.fileSize = 2684354560;
    movie.hasSubtitle = true;
    movie.subtitleLanguage = QStringLiteral("eng");
    movie.linkCount = 3;
    movie.tmdbId = 329865;
    // Half an hour before midnight UTC: a date worked out in a zone one hour ahead would read Mar
    // 5, so the expected Mar 4 pins the UTC day.
    movie.addedAt = QDateTime(QDate(2026, 3, 4), QTime(23, 30), Qt::UTC);
    movie.isMissing = true;
    const std::vector<FilmFact> expected = {
        fact("Match", "Matched"),
        fact("Year", "2016"),
        fact("Runtime", "1h 56m"),
        fact("Resolution", "1080p"),
        fact("Video", "hevc"),
        fact("Audio", "eac3 · 6 ch"),
        fact("HDR", "yes"),
        fact("Frame rate", "25.000 fps"),
        fact("Bitrate", "8123 kbps"),
        fact("Size", "2.5 GB"),
        fact("Subtitles", "eng"),
        fact("Hardlinks", "×3"),
        fact("TMDB id", "329865"),
        fact("Added", "Mar 4, 2026"),
        fact("File", "Missing — VLX could not find it where it was indexed"),
    };
    EXPECT_EQ(filmDetailFacts(movie, QStringLiteral("Matched")), expected);
    // The summary uses the chip name HEVC, while the fact list above keeps the stored "hevc".
    EXPECT_EQ(filmSummaryLine(movie), QStringLiteral("1080p · HEVC · 2.5 GB · subtitled"));
}

TEST(FilmDetailsTextTest, FactsOfABareFileKeepOnlyWhatAlwaysShows) {
    LibraryMovie movie = film();
    // A link count of 1 and an id of 0 add no row, just like unset values. Match, Size and
    // Subtitles are shown even when nothing is known.
    movie.linkCount = 1;
    movie.tmdbId = 0;
    movie.audioCodec = QStringLiteral("aac");
    const std::vector<FilmFact> expected = {fact("Match", "Not checked yet"), fact("Audio", "aac"), fact("Size", "?"),
                                            fact("Subtitles", "none")};
    EXPECT_EQ(filmDetailFacts(movie, QStringLiteral("Not checked yet")), expected);
    EXPECT_EQ(filmSummaryLine(movie), QStringLiteral("Unknown resolution · ? · no subtitles"));
    movie.hasSubtitle = true;
    movie.subtitleLanguage = QString();
    // Subtitles is the fourth row here, after Match, Audio and Size. An empty language gives "yes"
    // instead of a blank value.
    EXPECT_EQ(filmDetailFacts(movie, {})[3], fact("Subtitles", "yes"));
}

TEST(FilmDetailsTextTest, TitlesFallBackFromOverrideToTitleToFileName) {
    LibraryMovie movie = film();
    movie.title = QStringLiteral("   ");
    // A title of blanks counts as none, and the file name loses only its last extension.
    EXPECT_EQ(filmCardTitle(movie, std::nullopt), QStringLiteral("Arrival.2016.1080p"));
    movie.title = QStringLiteral(" Arrival ");
    EXPECT_EQ(filmCardTitle(movie, std::nullopt), QStringLiteral("Arrival"));
    EXPECT_EQ(filmCardTitle(movie, QStringLiteral("Story of Your Life")), QStringLiteral("Story of Your Life"));
    EXPECT_EQ(filmDetailsHeading(QStringLiteral("Arrival"), movie), QStringLiteral("Arrival"));
    movie.year = QStringLiteral("2016");
    EXPECT_EQ(filmDetailsHeading(QStringLiteral("Arrival"), movie), QStringLiteral("Arrival (2016)"));

    // What the films model hands over as display title tells whether an
    // override is in force.
    EXPECT_EQ(titleOverrideIn(QStringLiteral(" Arrival "), movie), std::nullopt);
    EXPECT_EQ(titleOverrideIn(QStringLiteral("Story of Your Life"), movie), QStringLiteral("Story of Your Life"));
    movie.title.reset();
    // With no title, a display title equal to the file name is not an override. If it were taken
    // for one, the card below would read "Arrival.2016.1080p.mkv" with the extension.
    EXPECT_EQ(titleOverrideIn(movie.fileName, movie), std::nullopt);
    EXPECT_EQ(filmCardTitle(movie, titleOverrideIn(movie.fileName, movie)), QStringLiteral("Arrival.2016.1080p"));
}

TEST(FilmDetailsTextTest, RowLinesSpellOutWhatIsUnknown) {
    LibraryMovie movie = film();
    movie.hasSubtitle = true;
    EXPECT_EQ(filmRowFactText(movie, QStringLiteral("No match found")),
              QStringLiteral("Unknown res  |  ?  |  Sub: ?  |  No match found"));
    movie.resolution = QStringLiteral("4K");
    movie.fileSize = 734003200;
    movie.hasSubtitle = false;
    EXPECT_EQ(filmRowFactText(movie, QStringLiteral("Matched")),
              QStringLiteral("4K  |  700 MB  |  No subtitle  |  Matched"));
    EXPECT_EQ(filmRowTitle(QStringLiteral("Arrival"), movie), QStringLiteral("Arrival"));
    movie.year = QStringLiteral("2016");
    EXPECT_EQ(filmRowTitle(QStringLiteral("Arrival"), movie), QStringLiteral("Arrival (2016)"));

    // The display path is preferred and the real file path is the fallback. The hardlink note
    // appears with a link count of 2.
    EXPECT_EQ(filmRowPathText(movie), movie.filePath);
    movie.displayPath = QStringLiteral("/Media/Films/Arrival.2016.1080p.mkv");
    movie.linkCount = 2;
    EXPECT_EQ(filmRowPathText(movie), QStringLiteral("/Media/Films/Arrival.2016.1080p.mkv · hardlinked ×2"));
}

TEST(FilmDetailsTextTest, SmallTextsOfCardsAndHeaders) {
    EXPECT_EQ(genreCountText(1), QStringLiteral("1 film"));
    EXPECT_EQ(genreCountText(2), QStringLiteral("2 films"));
    EXPECT_EQ(genreCountText(0), QStringLiteral("0 films"));
    // The exact prefix "Unsure: " is removed and a full stop added. The match is case-sensitive,
    // so "unsure: " gives no explanation.
    EXPECT_EQ(matchBadgeExplanation(QStringLiteral("Unsure: the year differs")), QStringLiteral("the year differs."));
    EXPECT_EQ(matchBadgeExplanation(QStringLiteral("unsure: the year differs")), std::nullopt);
    EXPECT_EQ(matchBadgeExplanation(std::nullopt), std::nullopt);
    EXPECT_EQ(duplicateBadgeText(3), QStringLiteral("Duplicate: 3 copies — open in Duplicates"));
}

}  // namespace
