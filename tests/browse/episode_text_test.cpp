/*
 * Checks the wording a TV episode gets in its row, badges, copy entries and details panel. The
 * tests start from the plain row that episode() builds, change the fields under test, and compare
 * the returned text exactly, so a changed separator, dash or capital fails. Tables feed the
 * parameterised tests, where a null C string stands for an absent optional and "" for one that is
 * present but blank. The details tests also pass the record from cachedEpisode() or std::nullopt,
 * which shows which slots depend on the cached record and which come from the row.
 */
#include "app/browse/tvshows/episode_text.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

using namespace vlx;

using vlx::test::str;

// Keeps null and "" apart: null gives an empty optional, "" gives an optional that holds an empty
// string. The title table needs both, because both must fall back to the file name.
std::optional<QString> optText(const char* text) {
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

// The baseline row is matched and numbered but has no episode title, resolution, codecs, size,
// link count or series ids. Several tests rely on those gaps, such as the empty path facts and the
// details panel with just two fact rows, so setting one more field here changes their results.
LibraryEpisode episode() {
    LibraryEpisode row;
    row.id = 11;
    row.filePath = str("/tv/Severance/Season 01/Severance.S01E02.mkv");
    row.fileName = str("Severance.S01E02.mkv");
    row.extension = str("mkv");
    row.showName = str("Severance");
    row.season = 1;
    row.episode = 2;
    row.matchStatus = str("Matched");
    return row;
}

// Drops the kind and the colours, so the badge table pins the texts and their order; the colour
// test below compares whole badges.
std::vector<QString> badgeTexts(const LibraryEpisode& row) {
    std::vector<QString> texts;
    for (const TechnicalBadge& badge : technicalBadges(row)) texts.push_back(badge.text);
    return texts;
}

// Keeps the order of the facts, so one comparison pins both which rows appear and where they
// stand.
std::vector<QString> factLabels(const std::vector<FilmFact>& facts) {
    std::vector<QString> labels;
    for (const FilmFact& fact : facts) labels.push_back(fact.label);
    return labels;
}

// Returns the value of the first row with this label, or nullopt when there is no such row.
// Comparing with nullopt therefore asserts that a row is left out, which differs from a row with
// an empty value. The label must match exactly, capitals included.
std::optional<QString> factValue(const std::vector<FilmFact>& facts, const char* label) {
    for (const FilmFact& fact : facts) {
        if (fact.label == QString::fromUtf8(label)) return fact.value;
    }
    return std::nullopt;
}

// --- Title line ------------------------------------------------------------

struct TitleCase {
    // An absent season or episode is printed as zero, so two nullopts with "Pilot" give "S00E00 —
    // Pilot".
    std::optional<qint64> season;
    std::optional<qint64> episode;
    const char* title;
    const char* expected;
};

class EpisodeTitleLineTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(EpisodeTitleLineTest, NumbersTheEpisodeAndNamesIt) {
    const TitleCase& c = GetParam();
    LibraryEpisode row = episode();
    row.season = c.season;
    row.episode = c.episode;
    row.episodeTitle = optText(c.title);
    EXPECT_EQ(episodeTitleLine(row), str(c.expected));
}

// Two digits are the least width, not a limit: episode 3 reads E03, while 123 stays E123. With a
// null or empty title the whole file name, extension included, follows the dash.
INSTANTIATE_TEST_SUITE_P(Cases, EpisodeTitleLineTest,
                         ::testing::Values(TitleCase{1, 2, "Half Loop", "S01E02 — Half Loop"},
                                           TitleCase{std::nullopt, std::nullopt, "Pilot", "S00E00 — Pilot"},
                                           TitleCase{12, 3, "Cold Harbor", "S12E03 — Cold Harbor"},
                                           TitleCase{1, 123, "Long Run", "S01E123 — Long Run"},
                                           TitleCase{1, 2, nullptr, "S01E02 — Severance.S01E02.mkv"},
                                           TitleCase{1, 2, "", "S01E02 — Severance.S01E02.mkv"}));

// --- Facts line and match state -------------------------------------------

struct FactsCase {
    const char* resolution;
    bool hasSubtitle;
    // Counts only when hasSubtitle is true: "eng" without a subtitle still reads "No subtitle",
    // and a subtitle with no language reads "Sub: ?".
    const char* language;
    const char* status;
    // Matters for an automatic match: 59 asks for verification and 60 does not, which pins the
    // boundary from both sides.
    std::optional<qint64> confidence;
    const char* source;
    const char* expectedLine;
    bool offersFixMatch;
};

class EpisodeFactsLineTest : public ::testing::TestWithParam<FactsCase> {};

// The line and the fix-match offer are checked on the same row, so a status cannot change its
// wording while the button keeps following the old rule.
TEST_P(EpisodeFactsLineTest, ReadsResolutionSubtitleAndMatch) {
    const FactsCase& c = GetParam();
    LibraryEpisode row = episode();
    row.resolution = optText(c.resolution);
    row.hasSubtitle = c.hasSubtitle;
    row.subtitleLanguage = optText(c.language);
    row.matchStatus = str(c.status);
    row.matchConfidence = c.confidence;
    row.matchSource = optText(c.source);
    EXPECT_EQ(episodeFactsLine(row), str(c.expectedLine));
    EXPECT_EQ(episodeOffersFixMatch(row), c.offersFixMatch);
}

// Confidence 59 from "auto" gives "Needs verification (59% sure)" and the offer, but the same 59
// from "user" reads plain "Matched" without it. A Mismatch keeps the offer even at 80. "Unknown"
// is the one status here other than "Matched" that makes no offer, since it reads as not checked
// yet.
INSTANTIATE_TEST_SUITE_P(
    Cases, EpisodeFactsLineTest,
    ::testing::Values(FactsCase{"1080p", true, "eng", "Matched", 95, "auto", "1080p  |  Sub: eng  |  Matched", false},
                      FactsCase{nullptr, true, nullptr, "Matched", 95, "auto", "Unknown res  |  Sub: ?  |  Matched",
                                false},
                      FactsCase{"720p", false, "eng", "Unmatched", std::nullopt, nullptr,
                                "720p  |  No subtitle  |  No match found", true},
                      FactsCase{"4K", false, nullptr, "Matched", 59, "auto",
                                "4K  |  No subtitle  |  Needs verification (59% sure)", true},
                      FactsCase{"4K", false, nullptr, "Matched", 59, "user", "4K  |  No subtitle  |  Matched", false},
                      FactsCase{"4K", false, nullptr, "Matched", 60, "auto", "4K  |  No subtitle  |  Matched", false},
                      FactsCase{"4K", false, nullptr, "Mismatch", 80, "auto",
                                "4K  |  No subtitle  |  File name and match disagree", true},
                      FactsCase{"4K", false, nullptr, "Suspect", std::nullopt, nullptr,
                                "4K  |  No subtitle  |  Looks like a folder name, not a show", true},
                      FactsCase{"4K", false, nullptr, "Unidentified", std::nullopt, nullptr,
                                "4K  |  No subtitle  |  No match found", true},
                      FactsCase{"4K", false, nullptr, "Unknown", std::nullopt, nullptr,
                                "4K  |  No subtitle  |  Not checked yet", false}));

TEST(EpisodeFixMatchTest, TheButtonSaysWhatIsWrongWithTheMatch) {
    LibraryEpisode row = episode();
    row.matchConfidence = 41;
    row.matchSource = str("auto");
    EXPECT_EQ(episodeFixMatchTooltip(row), str("Fix match — Needs verification (41% sure)"));
    // The confidence of 41 is still set, so this also shows that the status wording takes
    // precedence over the percentage.
    row.matchStatus = str("Suspect");
    EXPECT_EQ(episodeFixMatchTooltip(row), str("Fix match — Looks like a folder name, not a show"));
}

// --- Technical badges ------------------------------------------------------

struct BadgeCase {
    // Decides whether there is an HDR badge at all: a stored "HDR10" with false gives none, and
    // true with no format gives the plain "HDR".
    bool isHdr;
    const char* hdrFormat;
    const char* video;
    const char* audio;
    // In display order: HDR, then video, then audio. An absent or empty value adds no badge, so
    // the list can be empty.
    std::vector<const char*> expected;
};

class TechnicalBadgesTest : public ::testing::TestWithParam<BadgeCase> {};

// Codec spellings are compared without regard to case, so "H265" and "h265" both read "HEVC". A
// value with no label of its own is shown in capitals, as "mpeg2video" becomes "MPEG2VIDEO".
// Matching the whole value matters for near names: "hdr10" shortens to "HDR", but "HDR10+" must
// keep its text.
TEST_P(TechnicalBadgesTest, LabelsHdrAndCodecsByWholeValue) {
    const BadgeCase& c = GetParam();
    LibraryEpisode row = episode();
    row.isHdr = c.isHdr;
    row.hdrFormat = optText(c.hdrFormat);
    row.videoCodec = optText(c.video);
    row.audioCodec = optText(c.audio);
    std::vector<QString> expected;
    for (const char* text : c.expected) expected.push_back(str(text));
    EXPECT_EQ(badgeTexts(row), expected);
}

// E-AC-3 is Dolby Digital Plus: it may carry Atmos, but nothing stored says
// it does, so it reads "DD+".
INSTANTIATE_TEST_SUITE_P(Cases, TechnicalBadgesTest,
                         ::testing::Values(BadgeCase{true, nullptr, nullptr, nullptr, {"HDR"}},
                                           BadgeCase{false, "HDR10", "hevc", "aac", {"HEVC", "AAC"}},
                                           BadgeCase{true, "DolbyVision", "H265", "eac3", {"DV", "HEVC", "DD+"}},
                                           BadgeCase{true, "HDR10+", "h265", "DD+", {"HDR10+", "HEVC", "DD+"}},
                                           BadgeCase{true, "hdr10", "avc", "truehd", {"HDR", "H.264", "TrueHD"}},
                                           BadgeCase{
                                               true, "HLG", "mpeg2video", "E-AC-3", {"HLG", "MPEG2VIDEO", "E-AC-3"}},
                                           BadgeCase{false, nullptr, "", "", {}},
                                           BadgeCase{false, nullptr, "vp9", "dts:x", {"VP9", "DTS:X"}},
                                           BadgeCase{false, nullptr, "av1", "ac3", {"AV1", "DD"}}));

TEST(TechnicalBadgesColoursTest, EachKindHasItsDarkAndLightColour) {
    LibraryEpisode row = episode();
    row.isHdr = true;
    row.videoCodec = str("hevc");
    row.audioCodec = str("flac");
    const std::vector<TechnicalBadge> badges = technicalBadges(row);
    // Stops the test here on a wrong count, because the lines below index the vector directly.
    ASSERT_EQ(badges.size(), 3u);
    EXPECT_EQ(badges[0], (TechnicalBadge{FilmChipKind::Hdr, str("HDR"), 0xCE93D8, 0x9C27B0}));
    EXPECT_EQ(badges[1], (TechnicalBadge{FilmChipKind::Video, str("HEVC"), 0x80CBC4, 0x00897B}));
    EXPECT_EQ(badges[2], (TechnicalBadge{FilmChipKind::Audio, str("FLAC"), 0x90CAF9, 0x1976D2}));
}

// --- Path line -------------------------------------------------------------

TEST(EpisodePathLineTest, ShowsTheDisplayPathWithSizeAndHardLinks) {
    LibraryEpisode row = episode();
    // With no display path set, the file path itself is shown.
    EXPECT_EQ(episodeShownPath(row), row.filePath);
    EXPECT_EQ(episodePathFacts(row), QString());
    // The doubled backslashes are C++ escapes; the string holds a network path that starts with
    // two backslashes.
    row.displayPath = str("\\\\nas\\tv\\Severance\\Season 01\\Severance.S01E02.mkv");
    EXPECT_EQ(episodeShownPath(row), *row.displayPath);

    // 2 × 1024 × 1024 × 1024 bytes, so sizes are divided by powers of 1024 and shown with two
    // decimals. The value is one more than a signed 32-bit integer can hold.
    row.fileSize = 2147483648;
    // One link is the ordinary case and adds no text; 3 adds "hardlinked ×3".
    row.linkCount = 1;
    EXPECT_EQ(episodePathFacts(row), str("2.00 GB"));
    row.linkCount = 3;
    EXPECT_EQ(episodePathFacts(row), str("2.00 GB · hardlinked ×3"));
    // Without a size the separator must go too, leaving no stray dot in front of the link text.
    row.fileSize.reset();
    EXPECT_EQ(episodePathFacts(row), str("hardlinked ×3"));
}

// --- Copy entries ----------------------------------------------------------

TEST(EpisodeCopyEntriesTest, OffersEveryFactInOrder) {
    LibraryEpisode row = episode();
    row.episodeTitle = str("Half Loop");
    // Differs from filePath on purpose, so the expected "Full path" entry proves that the display
    // path is the one copied.
    row.displayPath = str("/mnt/tv/Severance/Severance.S01E02.mkv");
    row.seriesTvdbId = 371980;
    const std::vector<EpisodeCopyEntry> expected = {
        {str("Show name"), str("Severance (2022)"), str("show name")},
        {str("Episode title"), str("Half Loop"), str("episode title")},
        {str("Filename"), str("Severance.S01E02.mkv"), str("filename")},
        {str("Full path"), str("/mnt/tv/Severance/Severance.S01E02.mkv"), str("full path")},
        {str("TVDB ID (371980)"), str("371980"), str("TVDB ID")},
    };
    // The show name entry comes from the argument, not from row.showName, which is still
    // "Severance" without the year.
    EXPECT_EQ(episodeCopyEntries(row, str("Severance (2022)")), expected);
}

TEST(EpisodeCopyEntriesTest, LeavesOutWhatTheEpisodeLacks) {
    LibraryEpisode row = episode();
    // An empty title counts as no title, so its entry is dropped and the later ones move up.
    row.episodeTitle = str("");
    const std::vector<EpisodeCopyEntry> bare = {
        {str("Show name"), str("Severance"), str("show name")},
        {str("Filename"), str("Severance.S01E02.mkv"), str("filename")},
        {str("Full path"), row.filePath, str("full path")},
    };
    EXPECT_EQ(episodeCopyEntries(row, str("Severance")), bare);

    // Only an empty title is dropped. Three spaces stay as they are, untrimmed, and bring the
    // entry back in second place, for four in all.
    row.episodeTitle = str("   ");
    const std::vector<EpisodeCopyEntry> entries = episodeCopyEntries(row, str("Severance"));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1], (EpisodeCopyEntry{str("Episode title"), str("   "), str("episode title")}));
}

// --- Details panel ---------------------------------------------------------

CachedEpisode cachedEpisode() {
    CachedEpisode cached;
    cached.seriesTvdbId = 371980;
    cached.season = 1;
    cached.episode = 2;
    // The outer spaces are there to prove trimming: the heading must read "S01E02 · Half Loop".
    cached.name = str("  Half Loop ");
    cached.overview = str("Mark takes the new hire on a tour.");
    cached.firstAired = str("2022-02-18");
    cached.runtime = 55;
    return cached;
}

TEST(EpisodeDetailsTest, FillsTheSlotsFromTheEpisodeAndTheCachedRecord) {
    LibraryEpisode row = episode();
    row.resolution = str("2160p");
    row.videoCodec = str("hevc");
    row.fileSize = 2147483648;
    row.hasSubtitle = true;
    // The row has no episode title, so the heading takes its name from the cached record.
    // Description, first aired and runtime come from that record as well.
    const EpisodeDetailsText text = episodeDetailsText(row, str("Severance"), cachedEpisode());
    EXPECT_EQ(text.backLabel, str("Back to Severance"));
    EXPECT_EQ(text.title, str("Severance"));
    EXPECT_EQ(text.heading, str("S01E02 · Half Loop"));
    // Joins what is known with dots. The codec is capitalised here, whereas the Video fact row
    // keeps the stored spelling, as "h264" does further down.
    EXPECT_EQ(text.summaryLine, str("2160p · HEVC · 2.00 GB · subtitled"));
    EXPECT_EQ(text.description, str("Mark takes the new hire on a tour."));
    EXPECT_EQ(factValue(text.facts, "First aired"), str("2022-02-18"));
    EXPECT_EQ(factValue(text.facts, "Runtime"), str("55 min"));
}

TEST(EpisodeDetailsTest, ShowsWhatItHasUntilTheCachedRecordArrives) {
    LibraryEpisode row = episode();
    row.season.reset();
    row.episode.reset();
    const EpisodeDetailsText text = episodeDetailsText(row, str("Severance"), std::nullopt);
    EXPECT_EQ(text.heading, str("S00E00"));
    EXPECT_EQ(text.summaryLine, str("Unknown resolution · no subtitles"));
    // No cached record means no description at all, rather than an empty text.
    EXPECT_EQ(text.description, std::nullopt);
    // Match and Subtitles have a text even when nothing is known, so they are the rows left on a
    // bare episode.
    EXPECT_EQ(factLabels(text.facts), (std::vector<QString>{str("Match"), str("Subtitles")}));

    row.episodeTitle = str("  Good News About Hell ");
    // The row wins on both parts: its own title, trimmed, replaces the cached "Half Loop", and the
    // missing numbers stay S00E00 although the record says season 1, episode 2.
    EXPECT_EQ(episodeDetailsText(row, str("Severance"), cachedEpisode()).heading, str("S00E00 · Good News About Hell"));
}

TEST(EpisodeDetailsTest, ListsEveryFactInOrderWithItsFormat) {
    LibraryEpisode row = episode();
    row.resolution = str("1080p");
    row.videoCodec = str("h264");
    row.audioCodec = str("eac3");
    row.audioChannels = 6;
    row.isHdr = true;
    // Rounded to three decimals for display: 23.976023 becomes "23.976 fps".
    row.frameRate = 23.976023;
    row.bitrateKbps = 8200;
    row.fileSize = 2147483648;
    row.hasSubtitle = true;
    // An empty language must not leave the row blank, so it reads "yes"; in the same way HDR
    // without a format reads "yes".
    row.subtitleLanguage = str("");
    row.linkCount = 3;
    row.addedAt = QDateTime(QDate(2026, 3, 14), QTime(10, 0));
    row.isMissing = true;
    // Whole-vector equality pins labels, values and order together. The two rows from the cached
    // record, First aired and Runtime, stand between Subtitles and Hardlinks, and the missing-file
    // row comes last.
    const std::vector<FilmFact> expected = {
        {str("Match"), str("Matched")},
        {str("Resolution"), str("1080p")},
        {str("Video"), str("h264")},
        {str("Audio"), str("eac3 · 6 ch")},
        {str("HDR"), str("yes")},
        {str("Frame rate"), str("23.976 fps")},
        {str("Bitrate"), str("8200 kbps")},
        {str("Size"), str("2.00 GB")},
        {str("Subtitles"), str("yes")},
        {str("First aired"), str("2022-02-18")},
        {str("Runtime"), str("55 min")},
        {str("Hardlinks"), str("×3")},
        {str("Added"), str("Mar 14, 2026")},
        {str("File"), str("Missing — VLX could not find it where it was indexed")},
    };
    EXPECT_EQ(episodeDetailsText(row, str("Severance"), cachedEpisode()).facts, expected);
}

TEST(EpisodeDetailsTest, AnEpisodeWithoutSeriesIdsTakesTheShowsMostCommonOnes) {
    std::vector<LibraryEpisode> rows(4, episode());
    rows[1].seriesTvdbId = 371980;
    rows[2].seriesTvdbId = 371980;
    rows[2].seriesTmdbId = 95396;
    rows[3].seriesTvdbId = 400000;
    rows[3].seriesTmdbId = 0;
    // These point into rows, so rows must not grow or be reassigned while show is in use.
    const std::vector<const LibraryEpisode*> show = {&rows[0], &rows[1], &rows[2], &rows[3]};
    // The first row has no ids. 371980 occurs twice against one 400000, so it wins; for TMDB the
    // stored 0 does not displace 95396.
    EXPECT_EQ(episodeSeriesIds(rows[0], show), (EpisodeSeriesIds{371980, 95396}));
    // The ids are not mixed: this row has its own TVDB id, so its TMDB id stays 0 instead of
    // borrowing 95396 from the show.
    EXPECT_EQ(episodeSeriesIds(rows[3], show), (EpisodeSeriesIds{400000, 0})) << "its own ids come first";
    // When no row of the show has an id, the result is the default, empty pair.
    EXPECT_EQ(episodeSeriesIds(rows[0], {&rows[0]}), (EpisodeSeriesIds{}));
}

TEST(EpisodeDetailsTest, FactRowsFollowTheirConditions) {
    LibraryEpisode row = episode();
    // A format without the isHdr flag, and below it a language without hasSubtitle, must not show:
    // HDR gets no row and Subtitles reads "none".
    row.hdrFormat = str("HDR10");
    row.subtitleLanguage = str("eng");
    row.frameRate = 25;
    row.linkCount = 1;
    row.audioCodec = str("aac");
    std::vector<FilmFact> facts = episodeDetailsText(row, str("Severance"), std::nullopt).facts;
    EXPECT_EQ(factValue(facts, "HDR"), std::nullopt);
    EXPECT_EQ(factValue(facts, "Subtitles"), str("none"));
    EXPECT_EQ(factValue(facts, "Frame rate"), str("25.000 fps"));
    EXPECT_EQ(factValue(facts, "Hardlinks"), std::nullopt);
    // With no channel count the codec stands alone, without the dot and "ch" seen for six
    // channels.
    EXPECT_EQ(factValue(facts, "Audio"), str("aac"));

    // Only the two flags change; the format and language stored earlier now appear, which shows
    // that the flags alone held them back.
    row.isHdr = true;
    row.hasSubtitle = true;
    facts = episodeDetailsText(row, str("Severance"), std::nullopt).facts;
    EXPECT_EQ(factValue(facts, "HDR"), str("HDR10"));
    EXPECT_EQ(factValue(facts, "Subtitles"), str("eng"));
}

}  // namespace
