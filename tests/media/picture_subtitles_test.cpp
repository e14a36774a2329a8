// Picture subtitles that a conversion into MP4 would lose: which tracks, the
// names of the sidecars they are saved into, and the clauses the queue turns
// into its messages when tracks go missing.
#include "app/media/transcode/surgery/picture_subtitles.h"

#include "app/core/media_tool_input.h"

#include <QSet>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Sets the fields these tests depend on and leaves the rest of the track at its defaults. Without
// a language the track counts as untagged.
MediaTrack pictureTestTrack(int index, const QString& kind, const QString& codec, std::optional<QString> language = {}) {
    MediaTrack track;
    track.index = index;
    track.kind = kind;
    track.codec = codec;
    track.language = std::move(language);
    return track;
}

// Both kinds of track are copied by default, so a case that names just a container tests the
// container alone.
TranscodeProfile pictureTestProfile(const QString& container, SubtitleHandling subtitles = SubtitleHandling::copy,
                             AudioHandling audio = AudioHandling::copy) {
    TranscodeProfile profile;
    profile.outputContainer = container;
    profile.subtitleHandling = subtitles;
    profile.audioHandling = audio;
    return profile;
}

// Tracks 2 and 4 hold pictures; 3, 5 and 6 are text, and 1 is audio. The indexes run across all
// kinds, so a result of 2 and 4 cannot be a position among the subtitles.
const TrackInventory kMixedSubtitles = {
    pictureTestTrack(1, u"audio"_s, u"aac"_s, u"eng"_s), pictureTestTrack(2, u"subtitle"_s, u"hdmv_pgs_subtitle"_s, u"eng"_s),
    pictureTestTrack(3, u"subtitle"_s, u"SubRip"_s, u"eng"_s), pictureTestTrack(4, u"subtitle"_s, u"dvd_subtitle"_s),
    pictureTestTrack(5, u"subtitle"_s, u"ass"_s), pictureTestTrack(6, u"subtitle"_s, u"mov_text"_s)};

TEST(PictureSubtitles, OnlyPictureTracksCopiedIntoAContainerWithoutRoomForThemAreLost) {
    struct Case {
        TranscodeProfile profile;
        std::vector<int> lost;
    };
    // The upper-case MOV checks that the container's case does not matter. MKV can hold picture
    // tracks, and stripped or burned-in subtitles are not copied, so in these cases nothing is
    // lost.
    const Case cases[] = {
        {pictureTestProfile(u"mp4"_s), {2, 4}},
        {pictureTestProfile(u"MOV"_s), {2, 4}},
        {pictureTestProfile(u"m4v"_s), {2, 4}},
        {pictureTestProfile(u"webm"_s), {2, 4}},
        {pictureTestProfile(u"mkv"_s), {}},
        {pictureTestProfile(u"mp4"_s, SubtitleHandling::strip), {}},
        {pictureTestProfile(u"mp4"_s, SubtitleHandling::burnIn), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile.outputContainer.toStdString());
        std::vector<int> lost;
        for (const MediaTrack& track : pictureSubtitlesMp4CannotHold(c.profile, kMixedSubtitles))
            lost.push_back(track.index);
        EXPECT_EQ(lost, c.lost);
    }
    // When the tracks are unknown, none are reported as lost.
    EXPECT_TRUE(pictureSubtitlesMp4CannotHold(pictureTestProfile(u"mp4"_s), std::nullopt).empty());
}

TEST(PictureSubtitles, SidecarsAreNumberedBesideTheOutputAndOnlyALanguageCodeReachesTheName) {
    QSet<QString> written;
    // Looks at the set by reference, so each name inserted in the loop is taken on the next round.
    const auto taken = [&](const QString& path) { return written.contains(path); };
    const MediaTrack english = pictureTestTrack(2, u"subtitle"_s, u"hdmv_pgs_subtitle"_s, u"eng"_s);
    const QString input = u"/films/Heat.1995.mkv"_s;
    const QString output = u"/out/Heat.1995.mp4"_s;
    // The first name has no number and the next ones count from 2. Just the last extension is
    // replaced, so the ".1995" in the name stays.
    for (const QString& expected : {u"/out/Heat.1995.eng.mks"_s, u"/out/Heat.1995.eng.2.mks"_s,
                                    u"/out/Heat.1995.eng.3.mks"_s}) {
        const auto sidecar = pictureSubtitleSidecarPath(input, output, english, taken);
        EXPECT_EQ(sidecar, expected);
        // If no path came back, an empty one is inserted, so the loop goes on after the failed
        // expectation.
        written.insert(sidecar.value_or(QString()));
    }

    // A tag passes as two or three letters, with an optional part after a hyphen; the rest become
    // "und". "e" is too short, "engl" too long, "en-" has nothing after its hyphen and "en_gb"
    // uses an underscore. Refusing "../x" and "eng/.." keeps slashes out of the file name, so the
    // sidecar stays beside the output.
    const std::pair<std::optional<QString>, const char*> languages[] = {
        {std::nullopt, "und"},  {u"pt-br"_s, "pt-br"}, {u"de"_s, "de"},     {u"../x"_s, "und"},
        {u"eng/.."_s, "und"},   {u"e"_s, "und"},        {u"engl"_s, "und"}, {u"en-"_s, "und"},
        {u"en_gb"_s, "und"},
    };
    for (const auto& [language, tag] : languages) {
        SCOPED_TRACE(tag);
        const MediaTrack track = pictureTestTrack(4, u"subtitle"_s, u"dvd_subtitle"_s, language);
        EXPECT_EQ(sidecarLanguageTag(track), QString::fromLatin1(tag));
        EXPECT_EQ(pictureSubtitleSidecarPath(input, output, track, [](const QString&) { return false; }),
                  u"/out/Heat.1995."_s + QString::fromLatin1(tag) + u".mks"_s);
    }
    // When every name is taken the search gives up with no path instead of running on.
    EXPECT_EQ(pictureSubtitleSidecarPath(input, output, english, [](const QString&) { return true; }), std::nullopt);
    // "0:4" is stream 4 of the first input, counted across all kinds, so the track's own index is
    // passed. The stream is copied, not re-encoded.
    EXPECT_EQ(
        pictureSubtitleExtractArgs(input, 4, u"/out/Heat.1995.und.mks"_s),
        (QStringList{u"-hide_banner"_s, u"-nostdin"_s, u"-y"_s} + localInput(input) +
         QStringList{u"-map"_s, u"0:4"_s, u"-c"_s, u"copy"_s, u"-f"_s, u"matroska"_s, u"/out/Heat.1995.und.mks"_s}));
}

TEST(PictureSubtitles, UnsavedAndMissingTracksAreNamedByTheirShortfall) {
    // The arguments are the tracks to save and the tracks saved; the text names the difference, 2
    // - 1 = 1. The noun follows the total, so a total of one reads "track". With no shortfall,
    // even at zero of zero, there is no text.
    EXPECT_EQ(unsavedPictureSubtitlesText(2, 1), u"1 of 2 picture subtitle tracks could not be saved beside the file"_s);
    EXPECT_EQ(unsavedPictureSubtitlesText(1, 0), u"1 of 1 picture subtitle track could not be saved beside the file"_s);
    EXPECT_EQ(unsavedPictureSubtitlesText(2, 2), std::nullopt);
    EXPECT_EQ(unsavedPictureSubtitlesText(0, 0), std::nullopt);

    // Two audio and two subtitle tracks, one of pictures and one of text; the totals in the
    // clauses below are counted from these.
    const TrackInventory source = {pictureTestTrack(1, u"audio"_s, u"aac"_s), pictureTestTrack(2, u"audio"_s, u"ac3"_s),
                                   pictureTestTrack(3, u"subtitle"_s, u"hdmv_pgs_subtitle"_s),
                                   pictureTestTrack(4, u"subtitle"_s, u"subrip"_s)};
    // What an MP4 conversion leaves: the text subtitle as mov_text, and no picture track.
    const TrackInventory textOnly = {pictureTestTrack(1, u"audio"_s, u"aac"_s), pictureTestTrack(2, u"audio"_s, u"ac3"_s),
                                     pictureTestTrack(3, u"subtitle"_s, u"mov_text"_s)};
    const TrackInventory oneAudio = {pictureTestTrack(1, u"audio"_s, u"aac"_s)};
    struct Case {
        const char* name;
        TrackInventory converted;
        TranscodeProfile profile;
        int saved;
        std::optional<QString> clause;
    };
    // Saved sidecars count towards the subtitles: 1 converted + 1 saved = 2 of 2, so no clause.
    // Five sidecars still make up for just the one lost picture track. Stripped kinds and
    // burned-in subtitles are not expected in the result, while audio re-encoded to AAC is, so one
    // of two tracks is reported.
    const Case cases[] = {
        {"the picture track saved beside an MP4", textOnly, pictureTestProfile(u"mp4"_s), 1, std::nullopt},
        {"the picture track not saved", textOnly, pictureTestProfile(u"mp4"_s), 0, u"only 1 of 2 subtitle tracks"_s},
        {"more sidecars than lost tracks count as the lost ones", textOnly, pictureTestProfile(u"mp4"_s), 5, std::nullopt},
        {"an MKV that lost a subtitle track", textOnly, pictureTestProfile(u"mkv"_s), 0, u"only 1 of 2 subtitle tracks"_s},
        {"audio and subtitles lost", oneAudio, pictureTestProfile(u"mkv"_s), 0,
         u"only 1 of 2 audio tracks and 0 of 2 subtitle tracks"_s},
        {"stripped audio and subtitles are not missing", {}, pictureTestProfile(u"mkv"_s, SubtitleHandling::strip,
                                                                         AudioHandling::strip),
         0, std::nullopt},
        {"re-encoded audio still counts", oneAudio, pictureTestProfile(u"mkv"_s, SubtitleHandling::burnIn, AudioHandling::aac),
         0, u"only 1 of 2 audio tracks"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(missingTracksText(source, c.converted, c.profile, c.saved), c.clause);
    }
}

}  // namespace
}  // namespace vlx
