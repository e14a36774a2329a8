// Before a copy is deleted, the subtitle tracks only it carries are saved
// beside the copy that stays: one per language the kept copy lacks.
#include "app/trash/duplicates/duplicate_subtitle_picks.h"

#include "tests/catalog/qt_printing.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using test::writeFile;

// The index identifies a track in the expected results. The language is optional because a missing
// one and an empty text are both tested, and both mean no language.
MediaTrack subtitle(int index, std::optional<QString> language, bool forced = false) {
    MediaTrack track;
    track.index = index;
    track.kind = u"subtitle"_s;
    track.codec = u"subrip"_s;
    track.language = std::move(language);
    track.isForced = forced;
    return track;
}

MediaTrack audio(int index, const QString& language) {
    MediaTrack track;
    track.index = index;
    track.kind = u"audio"_s;
    track.language = language;
    return track;
}

// Keeps the order of the tracks, so comparing the indexes also checks the order in which they were
// picked.
QList<int> indexesOf(const TrackInventory& tracks) {
    QList<int> indexes;
    for (const MediaTrack& track : tracks) indexes << track.index;
    return indexes;
}

// A case gives the tracks of the copy to be deleted, those of the copy that stays, and the
// languages of the subtitle files beside the latter. A missing track list is not the same as an
// empty one: without the copy's list nothing is picked.
TEST(DuplicateSubtitlePicks, PicksOneTrackPerLanguageTheKeptCopyLacks) {
    struct Case {
        const char* name;
        std::optional<TrackInventory> copy;
        std::optional<TrackInventory> reference;
        QStringList beside;
        QList<int> picked;
    };
    // A language keeps the place of its first track even when a better one replaces it. In the
    // case with ger and fre, forced track 2 opens the place for ger, 3 follows for fre, then full
    // track 4 takes over from 2, which gives 4, 3 and not 3, 4.
    const std::vector<Case> cases{
        {"full track preferred over a forced one",
         TrackInventory{subtitle(2, u"eng"_s, true), subtitle(3, u"eng"_s)},
         TrackInventory{},
         {},
         {3}},
        {"the first full track of a language stays",
         TrackInventory{subtitle(2, u"eng"_s), subtitle(3, u"eng"_s, true), subtitle(4, u"eng"_s)},
         TrackInventory{},
         {},
         {2}},
        {"languages the reference has as a track are skipped, case and spaces aside",
         TrackInventory{subtitle(2, u" ENG "_s), subtitle(3, u"fre"_s)},
         TrackInventory{subtitle(5, u"eng"_s)},
         {},
         {3}},
        {"languages the reference has beside it are skipped",
         TrackInventory{subtitle(2, u"eng"_s), subtitle(3, u"fre"_s)},
         TrackInventory{},
         {u"fre"_s},
         {2}},
        {"order of the languages as first kept",
         TrackInventory{subtitle(2, u"ger"_s, true), subtitle(3, u"fre"_s), subtitle(4, u"ger"_s)},
         TrackInventory{},
         {},
         {4, 3}},
        {"a track without a language is saved when the reference has none",
         TrackInventory{subtitle(2, std::nullopt)},
         TrackInventory{subtitle(4, u"eng"_s)},
         {},
         {2}},
        {"unless the reference has one without a language too",
         TrackInventory{subtitle(2, u""_s)},
         TrackInventory{subtitle(4, std::nullopt)},
         {},
         {}},
        {"audio tracks are never picked", TrackInventory{audio(1, u"eng"_s)}, TrackInventory{}, {}, {}},
        {"no track list of the copy", std::nullopt, TrackInventory{}, {}, {}},
        {"a reference without a track list still counts its sidecars",
         TrackInventory{subtitle(2, u"eng"_s), subtitle(3, u"spa"_s)},
         std::nullopt,
         {u"spa"_s},
         {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(indexesOf(pickTracksToRescue(c.beside, c.copy, c.reference)), c.picked);
    }
}

TEST(DuplicateSubtitlePicks, SidecarsOfAtLeastOneByteBesideTheKeptCopyCount) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString kept = writeFile(root.path(), u"Film/Heat.mkv"_s, "video");
    writeFile(root.path(), u"Film/Heat.en.srt"_s, "1\n00:00:01,000 --> 00:00:02,000\nHi\n");
    writeFile(root.path(), u"Film/Heat.fr.srt"_s, {});  // empty: says nothing
    writeFile(root.path(), u"Film/Heat.srt"_s, "no tag");
    // Letter case tells two films apart once both are there.
    writeFile(root.path(), u"Film/heat.mkv"_s, "another film");
    writeFile(root.path(), u"Film/heat.de.srt"_s, "another film's: letter case differs");
    writeFile(root.path(), u"Film/Heat.es.txt"_s, "not a subtitle file");

    DuplicateGroupMember keeper;
    keeper.path = kept;
    // An encoded empty inventory still counts as a track list. Left unset, the pair would be
    // passed over, as the next test shows.
    keeper.tracksJson = encodeTrackInventory({});
    // Copying the keeper hands its track list on to the copy as well, so both sides of the pair
    // have one.
    DuplicateGroupMember copy = keeper;
    copy.path = writeFile(root.path(), u"Other/Heat.mkv"_s, "video");
    const std::map<QString, QStringList> beside = sidecarLanguagesBesideKeepers({{copy, keeper}});
    // The languages are filed under the path of the kept copy, not of the one to be deleted.
    EXPECT_EQ(beside, (std::map<QString, QStringList>{{kept, QStringList{u"en"_s}}}));

    // Track 2 is skipped because en is already beside the film. Tracks 3 and 4 are picked, since
    // neither the empty fr file nor the other film's de file supplies its language.
    const TrackInventory tracks{subtitle(2, u"en"_s), subtitle(3, u"fr"_s), subtitle(4, u"de"_s)};
    EXPECT_EQ(indexesOf(pickTracksToRescue(beside.at(kept), tracks, TrackInventory{})), (QList<int>{3, 4}));
}

TEST(DuplicateSubtitlePicks, LanguagesBesideKeepersListOnlyPairsWithTrackListsOnBothSides) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString kept = writeFile(root.path(), u"A/Heat.mkv"_s, "video");
    writeFile(root.path(), u"A/Heat.en.srt"_s, "x");
    const QString other = writeFile(root.path(), u"B/Heat.mkv"_s, "video");
    writeFile(root.path(), u"B/Heat.it.srt"_s, "x");

    // A member made without tracks leaves its track list unset, which is what sets the third pair
    // below apart.
    const auto member = [](const QString& path, bool withTracks) {
        DuplicateGroupMember made;
        made.path = path;
        made.fileName = path.section(u'/', -1);
        made.kind = u"movie"_s;
        if (withTracks) made.tracksJson = encodeTrackInventory({});
        return made;
    };
    // This file is never created. The lookup reads the folder of the kept copy, so the path of the
    // copy need not exist.
    const DuplicateGroupMember copy = member(root.filePath(u"C/Heat.mkv"_s), true);
    const std::map<QString, QStringList> languages = sidecarLanguagesBesideKeepers({
        {copy, member(kept, true)},
        {copy, member(kept, true)},  // the same reference twice is read once
        {member(root.filePath(u"D/Heat.mkv"_s), false), member(other, true)},
        {copy, member(root.filePath(u"gone/Heat.mkv"_s), true)},  // its folder cannot be listed
    });
    // The it file beside the other keeper is missing from the result because its copy has no track
    // list. The folder that cannot be listed yields no entry at all, not an entry with an empty
    // list.
    EXPECT_EQ(languages, (std::map<QString, QStringList>{{kept, QStringList{u"en"_s}}}));
    EXPECT_TRUE(sidecarLanguagesBesideKeepers({}).empty());
}

}  // namespace
}  // namespace vlx
