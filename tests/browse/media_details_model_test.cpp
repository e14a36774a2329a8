// The media details page's view model: its track lines, channel layouts and
// the track list's rows, and what a film and an episode give the page.
#include "app/browse/media/media_details_model.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Checks the text and rows that the details page shows, using values built in memory, without a
// database or files. The tests go from small parts to the whole: channel labels, then track lines
// that contain them, then the row list made of such lines, and last the complete details of a film
// and an episode. The helper here sets only kind and codec, so each test adds the fields it is
// about.
MediaTrack track(const QString& kind, const QString& codec) {
    MediaTrack made;
    made.kind = kind;
    made.codec = codec;
    return made;
}

TEST(MediaDetailsModel, ChannelCountsReadAsTheirLayouts) {
    // Only some counts have a layout name: 6 reads as 5.1 and 8 as 7.1. Others, 0 included, fall
    // back to the number followed by "ch".
    const std::vector<std::pair<int, QString>> cases = {{1, u"mono"_s}, {2, u"2.0"_s}, {6, u"5.1"_s}, {8, u"7.1"_s},
                                                        {7, u"7ch"_s},  {3, u"3ch"_s}, {0, u"0ch"_s}};
    for (const auto& [channels, label] : cases) EXPECT_EQ(channelLayoutLabel(channels), label) << channels;
}

TEST(MediaDetailsModel, ATrackLineNamesItsKindNumberCodecLanguageTitleAndFlags) {
    struct Case {
        MediaTrack track;
        int number;
        QString line;
    };
    // Each optional part has its rule: 6 channels add 5.1 after the codec, the title loses its
    // outer spaces, and the default flag comes last.
    MediaTrack commentary = track(u"audio"_s, u"aac"_s);
    commentary.channels = 6;
    commentary.language = u"eng"_s;
    commentary.title = u"  Commentary "_s;
    commentary.isDefault = true;
    MediaTrack pgs = track(u"subtitle"_s, u"hdmv_pgs_subtitle"_s);
    // The space and the capitals are on purpose: the code still has to be recognised as French.
    pgs.language = u" FRE"_s;
    pgs.isForced = true;
    MediaTrack srt = track(u"subtitle"_s, u"subrip"_s);
    srt.title = u"   "_s;
    srt.language = u"xyz"_s;
    MediaTrack blankLanguage = track(u"audio"_s, u"ac3"_s);
    // A language of spaces only counts as none, so the line says "untagged". The data track in the
    // list below shows that a kind other than audio gets the letter S.
    blankLanguage.language = u"  "_s;
    const std::vector<Case> cases = {
        {commentary, 1, u"A1 · AAC 5.1 · English · Commentary · default"_s},
        {pgs, 2, u"S2 · PGS · French · forced"_s},
        {srt, 1, u"S1 · SRT · XYZ"_s},  // a blank title shows nothing; an unknown code in capitals
        {blankLanguage, 3, u"A3 · AC3 · untagged"_s},
        {track(u"data"_s, u"bin_data"_s), 1, u"S1 · BIN_DATA · untagged"_s},
    };
    for (const Case& c : cases) EXPECT_EQ(trackLine(c.track, c.number), c.line);
}

TEST(MediaDetailsModel, TrackRowsListAudioThenSubtitlesAndSayWhenNoSubtitleIsInside) {
    using Icon = TrackListRow::Icon;
    // No inventory and an empty inventory differ: the first gives no list at all, the second a
    // list with one row saying that no subtitle is inside.
    EXPECT_EQ(trackListRows(std::nullopt), std::nullopt) << "nothing stored: not read yet";

    const std::vector<TrackListRow> videoOnly = {{Icon::subtitle, u"No subtitle track inside the file"_s}};
    // A video track gets no row of its own, so this file reads the same as one with an empty
    // inventory.
    EXPECT_EQ(trackListRows(TrackInventory{track(u"video"_s, u"h264"_s)}), videoOnly);
    EXPECT_EQ(trackListRows(TrackInventory{}), videoOnly)
        << "an inventory stored empty was read from a file without audio or subtitles";

    MediaTrack english = track(u"audio"_s, u"aac"_s);
    english.language = u"eng"_s;
    // The order is mixed on purpose. Audio rows come first, in the order they have here, and each
    // kind counts from 1, so the subtitle that stands first becomes S1 in the last row.
    const TrackInventory inventory = {track(u"subtitle"_s, u"hdmv_pgs_subtitle"_s), english,
                                      track(u"video"_s, u"hevc"_s), track(u"audio"_s, u"eac3"_s)};
    const std::vector<TrackListRow> rows = {{Icon::audio, u"A1 · AAC · English"_s},
                                            {Icon::audio, u"A2 · EAC3 · untagged"_s},
                                            {Icon::subtitle, u"S1 · PGS · untagged"_s}};
    EXPECT_EQ(trackListRows(inventory), rows);
}

TEST(MediaDetailsModel, AFilmGoesBackToMoviesWithItsYearFactsAndStoredTracks) {
    LibraryMovie film;
    film.filePath = u"/films/Arrival (2016)/Arrival.mkv"_s;
    film.fileName = u"Arrival.mkv"_s;
    film.title = u"Arrival"_s;
    film.year = u"2016"_s;
    film.tmdbId = 329865;
    film.overview = u"  A linguist meets visitors.  "_s;
    // One audio track in the stored form; the page should get an inventory of size 1 from it.
    film.tracksJson =
        uR"({"schema":"vlx-track-inventory","version":1,"tracks":[{"i":1,"k":"audio","c":"eac3","ch":6}]})"_s;
    const MediaDetails details = buildFilmDetails(film, std::nullopt, u"Matched"_s, AttentionFlags{1, 0, 0, 0});
    EXPECT_EQ(details.backLabel, u"Back to Movies"_s);
    EXPECT_EQ(details.title, u"Arrival (2016)"_s);
    EXPECT_EQ(details.subtitle, QString());
    EXPECT_EQ(details.description, u"A linguist meets visitors."_s);
    EXPECT_EQ(details.chips, (AttentionFlags{1, 0, 0, 0}));
    EXPECT_EQ(details.path, film.filePath);
    ASSERT_TRUE(details.tracks.has_value());
    EXPECT_EQ(details.tracks->size(), 1u);
    // Looks for label and value together, so the test does not depend on the order of the facts.
    const auto has = [&](const QString& label, const QString& value) {
        return std::find(details.facts.begin(), details.facts.end(), FilmFact{label, value}) != details.facts.end();
    };
    EXPECT_TRUE(has(u"Year"_s, u"2016"_s));
    EXPECT_TRUE(has(u"TMDB id"_s, u"329865"_s));

    // Blank text and unreadable track data must both give an empty optional, not an empty string
    // or an error. The title passed as second argument takes the place of the film's own, and the
    // year is still added.
    film.overview = u"   "_s;
    film.tracksJson = u"not a document"_s;
    const MediaDetails bare = buildFilmDetails(film, u"Story of Your Life"_s, u"Matched"_s, {});
    EXPECT_EQ(bare.title, u"Story of Your Life (2016)"_s);
    EXPECT_EQ(bare.description, std::nullopt);
    EXPECT_EQ(bare.tracks, std::nullopt);
}

TEST(MediaDetailsModel, AnEpisodeGoesBackToItsShowAndReadsItsCachedRecord) {
    LibraryEpisode episode;
    episode.filePath = u"/tv/Lost/Season 1/Lost.S01E02.mkv"_s;
    episode.fileName = u"Lost.S01E02.mkv"_s;
    episode.season = 1;
    episode.episode = 2;
    // Carries the same season and episode numbers as the row; its name and overview supply the
    // text after S01E02 and the description.
    CachedEpisode cached;
    cached.season = 1;
    cached.episode = 2;
    cached.name = u"Pilot, Part 2"_s;
    cached.overview = u"The survivors try the transceiver."_s;
    const MediaDetails details = buildEpisodeDetails(episode, u"Lost"_s, cached, {});
    EXPECT_EQ(details.backLabel, u"Back to Lost"_s);
    EXPECT_EQ(details.title, u"Lost"_s);
    EXPECT_EQ(details.subtitle, u"S01E02 · Pilot, Part 2"_s);
    EXPECT_EQ(details.description, u"The survivors try the transceiver."_s);
    // The episode has no stored track data, so the page gets no inventory.
    EXPECT_EQ(details.tracks, std::nullopt);
    EXPECT_EQ(details.path, episode.filePath);
    // Facts that belong to a film must not appear for an episode, whatever their value.
    for (const FilmFact& fact : details.facts) {
        EXPECT_NE(fact.label, u"Year"_s);
        EXPECT_NE(fact.label, u"TMDB id"_s);
    }
}

}  // namespace
}  // namespace vlx
