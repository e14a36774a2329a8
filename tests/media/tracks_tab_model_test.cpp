// The Tracks list's rules: what each file would lose and free, which files
// are shown and in which order, the summary and the low-saving warning, the
// languages a picker offers and the labels of tracks and jobs.
#include "app/media/transcode/surgery/tracks_tab_model.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Sizes are counted in powers of 1024, and the texts under test use the same steps while writing
// "GB" and "MB": 2 * kTabGiB reads as 2.00 GB.
constexpr qint64 kTabGiB = 1073741824;
constexpr qint64 kTabMiB = 1048576;

// The bitrate is in bits per second, unlike a file's, which is in kbit/s. Audio gets six channels;
// subtitles get none, but they do take the 640000 default unless a case passes another bitrate or
// nullopt.
MediaTrack tabTrack(int index, const char* kind, std::optional<QString> language, const char* codec = "aac",
                    std::optional<qint64> bitrate = 640000) {
    MediaTrack track;
    track.index = index;
    track.kind = QString::fromLatin1(kind);
    track.codec = QString::fromLatin1(codec);
    track.language = std::move(language);
    track.bitrate = bitrate;
    if (track.kind == u"audio"_s) track.channels = 6;
    return track;
}

// With the defaults of 10 GiB and 8000 kbit/s, one dropped track of 640000 bit/s is 8 % of the
// file, about 819 MB. Most expected figures in these tests build on that. The row has no plan yet.
TrackSurgeryCandidate tabFile(const QString& path, TrackInventory tracks, qint64 size = 10 * kTabGiB,
                              std::optional<qint64> kbps = 8000) {
    TrackSurgeryCandidate row;
    row.path = path;
    row.fileName = path.section(u'/', -1);
    row.sizeBytes = size;
    row.bitrateKbps = kbps;
    row.inventory = std::move(tracks);
    return row;
}

// Takes the rows by value, has makeTrackPlans fill in the plans of that copy and returns it, so a
// caller's own list stays as it was and can be planned again under other rules.
std::vector<TrackSurgeryCandidate> planned(std::vector<TrackSurgeryCandidate> rows,
                                           const TracksTabRules& rules = TracksTabRules{}) {
    makeTrackPlans(rows, rules);
    return rows;
}

TEST(TracksTabModel, SavingEstimatesFollowTheDroppedTracksBitratesAndTheirWords) {
    // The estimate is the file size times the dropped bitrate over the file bitrate: 10737418240 *
    // 640 / 8000 = 858993459, cut to whole bytes. Text subtitles without a bitrate count as 0, but
    // audio or picture subtitles without one make the whole estimate unknown, as does a missing
    // file bitrate. A track said to run at 90000 kbit/s in an 8000 kbit/s file would give more
    // than eleven times the file, so the result stops at the file size.
    const struct Case {
        const char* name;
        TrackInventory tracks;
        qint64 size;
        std::optional<qint64> kbps;
        std::optional<qint64> expected;
        const char* text;
    } cases[] = {
        {"english only: nothing dropped", {tabTrack(1, "audio", u"eng"_s)}, 10 * kTabGiB, 8000, 0, "frees under 1 MB"},
        // 640 kbit/s of 8000 kbit/s of 10 GiB.
        {"french audio dropped",
         {tabTrack(1, "audio", u"eng"_s), tabTrack(2, "audio", u"fre"_s)},
         10 * kTabGiB,
         8000,
         858993459,
         "frees about 819 MB"},
        {"text subtitle without bitrate weighs nothing",
         {tabTrack(1, "audio", u"eng"_s), tabTrack(2, "subtitle", u"ger"_s, "subrip", std::nullopt)},
         10 * kTabGiB,
         8000,
         0,
         "frees under 1 MB"},
        {"an MP4 text subtitle without bitrate weighs nothing too",
         {tabTrack(1, "audio", u"eng"_s), tabTrack(2, "subtitle", u"ger"_s, "tx3g", std::nullopt)},
         10 * kTabGiB,
         8000,
         0,
         "frees under 1 MB"},
        {"audio without bitrate makes it unknown",
         {tabTrack(1, "audio", u"eng"_s), tabTrack(2, "audio", u"fre"_s, "ac3", std::nullopt)},
         10 * kTabGiB,
         8000,
         std::nullopt,
         "space freed not known"},
        {"picture subtitle without bitrate makes it unknown",
         {tabTrack(1, "audio", u"eng"_s), tabTrack(2, "subtitle", u"ger"_s, "hdmv_pgs_subtitle", std::nullopt)},
         10 * kTabGiB,
         8000,
         std::nullopt,
         "space freed not known"},
        {"no file bitrate makes it unknown",
         {tabTrack(1, "audio", u"eng"_s), tabTrack(2, "audio", u"fre"_s)},
         10 * kTabGiB,
         std::nullopt,
         std::nullopt,
         "space freed not known"},
        {"never more than the file",
         {tabTrack(1, "audio", u"eng"_s), tabTrack(2, "audio", u"fre"_s, "aac", 90000000)},
         2 * kTabGiB,
         8000,
         2 * kTabGiB,
         "frees about 2.00 GB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = planned({tabFile(u"/m/a.mkv"_s, c.tracks, c.size, c.kbps)});
        EXPECT_EQ(estimatedSavingBytes(rows[0]), c.expected);
        // A known 0 and an unknown estimate must not read alike: the first gives "frees under 1
        // MB", the second "space freed not known".
        EXPECT_EQ(surgerySavingText(estimatedSavingBytes(rows[0])), QString::fromUtf8(c.text));
    }
    // Without a plan nothing is known about dropped tracks, so the estimate is nullopt and not 0,
    // even though both bitrates are there.
    EXPECT_EQ(estimatedSavingBytes(tabFile(u"/m/unplanned.mkv"_s, {tabTrack(1, "audio", u"fre"_s)})), std::nullopt);
}

TEST(TracksTabModel, RowStatusLinesSayWhatThePlanDoes) {
    MediaTrack englishDefault = tabTrack(1, "audio", u"eng"_s);
    englishDefault.isDefault = true;
    // French and Italian audio make 1280 of 8000 kbit/s, or 16 % of 10 GiB, which reads as 1.60
    // GB; the German subtitle has a bitrate of 0 and adds only to the count.
    const auto rows = planned({
        tabFile(u"/m/both.mkv"_s, {tabTrack(1, "audio", u"eng"_s), tabTrack(2, "audio", u"fre"_s),
                                   tabTrack(3, "audio", u"ita"_s), tabTrack(4, "subtitle", u"ger"_s, "subrip", 0)}),
        tabFile(u"/m/english.mkv"_s, {englishDefault}),
    });
    EXPECT_EQ(tracksRowStatusLine(rows[0]), u"Removes 2 audio tracks and 1 subtitle track, frees about 1.60 GB"_s);
    EXPECT_EQ(tracksRowStatusLine(rows[1]), u"Nothing to change"_s);
    // A row that has not been planned gets an empty line, which is different from "Nothing to
    // change".
    EXPECT_EQ(tracksRowStatusLine(tabFile(u"/m/unplanned.mkv"_s, {})), QString());
}

// The edge cases a user meets first: an English-only library, the last audio
// language removed, and French moved to the front.
TEST(TracksTabModel, RuleChangesMoveFilesBetweenRunnableRefusedAndFlagOnly) {
    const std::vector<TrackSurgeryCandidate> library{
        tabFile(u"/m/Film A.mkv"_s, {tabTrack(1, "audio", u"eng"_s), tabTrack(2, "audio", u"fre"_s)}),
        tabFile(u"/m/Film B.mkv"_s, {tabTrack(1, "audio", u"eng"_s)}),
        tabFile(u"/m/Film C.mkv"_s, {tabTrack(1, "audio", std::nullopt)}),
    };
    // The default rules keep English, so this file loses nothing. It still counts in the total of
    // the summary, but the list hides it.
    const auto englishOnly = planned({library[1]});
    EXPECT_EQ(tracksSummaryLine(englishOnly, {}), u"0 of 1 files have tracks to remove"_s);
    EXPECT_TRUE(shownTrackRows(englishOnly, {}).empty());

    // With no audio language left, films A and B would lose all their sound and are refused. Film
    // C survives because its one track has no tag. A refused row cannot be selected, even when
    // flag-only rows may be.
    TracksTabRules noAudio;
    noAudio.audioLanguages.clear();
    const auto refused = planned(library, noAudio);
    EXPECT_EQ(tracksRowKindOf(refused[0]), TracksRowKind::refused);
    EXPECT_EQ(tracksRowKindOf(refused[1]), TracksRowKind::refused);
    EXPECT_FALSE(isSelectableRow(refused[0], true));
    EXPECT_NE(tracksRowKindOf(refused[2]), TracksRowKind::refused) << "untagged audio is kept while keep untagged is on";

    // Both tracks of film A are now kept, so nothing is dropped, but French becomes the default
    // where the source flagged neither track. That makes it a flag-only row.
    TracksTabRules frenchFirst;
    frenchFirst.audioLanguages = {u"fre"_s, u"eng"_s};
    const auto reordered = planned({library[0]}, frenchFirst);
    EXPECT_EQ(tracksRowKindOf(reordered[0]), TracksRowKind::flagOnly);
    EXPECT_TRUE(shownTrackRows(reordered, {}).empty());
    // Flag-only rows are hidden until the view asks for them. The second argument of
    // isSelectableRow carries the same choice, so a row that is not shown cannot be selected
    // either.
    TracksView withFlagOnly;
    withFlagOnly.showFlagOnly = true;
    EXPECT_EQ(shownTrackRows(reordered, withFlagOnly), std::vector<int>{0});
    EXPECT_TRUE(isSelectableRow(reordered[0], true));
    EXPECT_FALSE(isSelectableRow(reordered[0], false));
}

TEST(TracksTabModel, SelectAllTakesEveryRunnableRowThenClearsAndHiddenRowsLeaveTheSelection) {
    // With French alone kept, A and C lose their English track and B its German one; D has nothing
    // to lose and must stay out of each selection below.
    TracksTabRules frenchFirst;
    frenchFirst.audioLanguages = {u"fre"_s};
    const auto rows = planned(
        {tabFile(u"/m/A.mkv"_s, {tabTrack(1, "audio", u"eng"_s), tabTrack(2, "audio", u"fre"_s)}),
         tabFile(u"/m/B.mkv"_s, {tabTrack(1, "audio", u"fre"_s), tabTrack(2, "audio", u"ger"_s)}),
         tabFile(u"/m/C.mkv"_s, {tabTrack(1, "audio", u"eng"_s), tabTrack(2, "audio", u"fre"_s)}),
         tabFile(u"/m/D.mkv"_s, {tabTrack(1, "audio", u"fre"_s)})},
        frenchFirst);
    ASSERT_EQ(tracksRowKindOf(rows[3]), TracksRowKind::nothingToChange);
    // The toggle selects all runnable rows unless they are all selected already. An empty
    // selection and one with just A both lead to the full set, and the full set leads to none.
    const QSet<QString> all = toggledRunnableSelection(rows, {});
    EXPECT_EQ(all, (QSet<QString>{u"/m/A.mkv"_s, u"/m/B.mkv"_s, u"/m/C.mkv"_s}));
    const TracksRowCounts counts = countTrackRows(rows, {u"/m/A.mkv"_s});
    EXPECT_EQ(counts.runnable, 3);
    EXPECT_EQ(counts.runnableSelected, 1);
    EXPECT_EQ(counts.nothingToChange, 1);
    EXPECT_EQ(toggledRunnableSelection(rows, {u"/m/A.mkv"_s}), all);
    EXPECT_TRUE(toggledRunnableSelection(rows, all).isEmpty());
    // D is cut from the selection because its row is not runnable; this is how a selection is
    // brought back in line after rules or view change.
    EXPECT_EQ(selectableOnly(rows, {u"/m/A.mkv"_s, u"/m/D.mkv"_s}, false), QSet<QString>{u"/m/A.mkv"_s});

    TracksTabRules reordered;
    reordered.audioLanguages = {u"fre"_s, u"eng"_s};
    // The row already has a plan from the first rules. Planning it again replaces that plan: with
    // English allowed as well nothing is dropped, and the runnable row turns into a flag-only one.
    const auto flagOnly = planned({rows[0]}, reordered);
    ASSERT_EQ(tracksRowKindOf(flagOnly[0]), TracksRowKind::flagOnly);
    EXPECT_EQ(countTrackRows(flagOnly, {}).flagOnly, 1);
    // The same selection of A is emptied or kept depending on whether flag-only rows are allowed.
    EXPECT_TRUE(selectableOnly(flagOnly, {u"/m/A.mkv"_s}, false).isEmpty());
    EXPECT_EQ(selectableOnly(flagOnly, {u"/m/A.mkv"_s}, true), QSet<QString>{u"/m/A.mkv"_s});
}

TEST(TracksTabModel, ShownRowsAreFilteredByPathAndSortedWithNamesBreakingTies) {
    // The dropped French tracks run at 100, 900 and 900 kbit/s in b, a and d. File c drops two
    // tracks, one of them without a bitrate, so its saving is unknown.
    const auto rows = planned({
        tabFile(u"/m/Shows/b.mkv"_s, {tabTrack(1, "audio", u"eng"_s), tabTrack(2, "audio", u"fre"_s, "aac", 100000)}),
        tabFile(u"/m/Films/a.mkv"_s, {tabTrack(1, "audio", u"eng"_s), tabTrack(2, "audio", u"fre"_s, "aac", 900000)}),
        tabFile(u"/m/Films/c.mkv"_s, {tabTrack(1, "audio", u"eng"_s), tabTrack(2, "audio", u"fre"_s, "ac3", std::nullopt),
                                      tabTrack(3, "audio", u"spa"_s)}),
        tabFile(u"/m/Films/d.mkv"_s, {tabTrack(1, "audio", u"eng"_s), tabTrack(2, "audio", u"fre"_s, "aac", 900000)}),
    });
    TracksView view;
    // The result holds positions in rows, not rows. The default order is by saving, largest first:
    // a and d tie and are sorted by name, b follows, and c comes last.
    EXPECT_EQ(shownTrackRows(rows, view), (std::vector<int>{1, 3, 0, 2})) << "unknown saving counts as below 0";
    view.sort = TracksSort::tracksDropped;
    // File c drops two tracks and leads; the other three drop one each and fall back to name order
    // a, b, d.
    EXPECT_EQ(shownTrackRows(rows, view), (std::vector<int>{2, 1, 0, 3}));
    view.sort = TracksSort::name;
    EXPECT_EQ(shownTrackRows(rows, view), (std::vector<int>{1, 0, 2, 3}));
    // The filter is trimmed and compared without regard to case, and it looks at the whole path:
    // "films/" matches a folder and leaves out Shows/b.mkv. The sort by name still applies.
    view.filter = u"  FILMS/ "_s;
    EXPECT_EQ(shownTrackRows(rows, view), (std::vector<int>{1, 2, 3}));
}

TEST(TracksTabModel, SummaryAndLowSavingNoteCountKnownAndUnknownEstimates) {
    // The estimates are 819.2 MB for a, unknown for b, and for c 2516 of 8000000 bit/s of 10 GiB,
    // about 3.2 MB. The known ones add up to 822 MB.
    const auto rows = planned({
        tabFile(u"/m/a.mkv"_s, {tabTrack(1, "audio", u"eng"_s), tabTrack(2, "audio", u"fre"_s)}),
        tabFile(u"/m/b.mkv"_s, {tabTrack(1, "audio", u"eng"_s), tabTrack(2, "audio", u"fre"_s, "ac3", std::nullopt)}),
        // 3 MB of subtitles on a 10 GB file.
        tabFile(u"/m/c.mkv"_s, {tabTrack(1, "audio", u"eng"_s), tabTrack(2, "subtitle", u"ger"_s, "subrip", 2516)},
                10 * kTabGiB, 8000),
    });
    // An unknown estimate is left out of the sum and turns "about" into "at least", with the
    // number of such files behind it. A selection of b alone has no known part, so no figure is
    // given.
    EXPECT_EQ(tracksSummaryLine(rows, {}), u"3 of 3 files have tracks to remove · at least 822 MB freed (1 not known)"_s);
    EXPECT_EQ(tracksSummaryLine(rows, {u"/m/b.mkv"_s}),
              u"3 of 3 files have tracks to remove · at least 822 MB freed (1 not known) · selected: space freed not known"_s);
    EXPECT_EQ(tracksSummaryLine(rows, {u"/m/a.mkv"_s, u"/m/b.mkv"_s}).section(u" · "_s, -1),
              u"selected: frees at least 819 MB"_s);
    EXPECT_EQ(tracksSummaryLine(rows, {u"/m/a.mkv"_s}).section(u" · "_s, -1), u"selected: frees about 819 MB"_s);

    // The note weighs the selection's saving against the size of the selected files: 3 MB of 10 GB
    // is worth a warning, while the 819 MB of file a, 8 % of it, is not. An unknown estimate might
    // be large, so it suppresses the note, and so does an empty selection.
    const std::optional<QString> note = lowSavingNote(rows, {u"/m/c.mkv"_s});
    ASSERT_TRUE(note);
    EXPECT_EQ(*note, u"The selection frees about 3 MB of 10.00 GB. Subtitle tracks are text and removing them saves "
                     u"almost no space; space comes from removing extra audio tracks."_s);
    EXPECT_FALSE(lowSavingNote(rows, {u"/m/c.mkv"_s, u"/m/b.mkv"_s})) << "never with an unknown estimate";
    EXPECT_FALSE(lowSavingNote(rows, {u"/m/a.mkv"_s}));
    EXPECT_FALSE(lowSavingNote(rows, {}));
}

TEST(TracksTabModel, PickersOfferTheMostUsedLanguagesNotYetKept) {
    // German occurs twice in the audio, French and Italian once each, and one track has no tag.
    // Subtitles are counted apart from audio.
    const auto rows = planned({
        tabFile(u"/m/a.mkv"_s, {tabTrack(1, "audio", u"fre"_s), tabTrack(2, "audio", u"ger"_s),
                                tabTrack(3, "audio", std::nullopt), tabTrack(4, "subtitle", u"spa"_s)}),
        tabFile(u"/m/b.mkv"_s, {tabTrack(1, "audio", u"ger"_s), tabTrack(2, "audio", u"ita"_s)}),
    });
    // French is left out because it is already kept, and the untagged track offers no language.
    // English closes the list even though no track here has it.
    EXPECT_EQ(offeredTrackLanguages(rows, u"audio"_s, {u"fre"_s}), (QStringList{u"ger"_s, u"ita"_s, u"eng"_s}));
    EXPECT_EQ(offeredTrackLanguages(rows, u"subtitle"_s, {}), (QStringList{u"spa"_s, u"eng"_s}));
    // Kept languages are never offered, so English is not added this time. The kept "xyz" occurs
    // in no file and has no effect.
    EXPECT_EQ(offeredTrackLanguages(rows, u"subtitle"_s, {u"eng"_s, u"xyz"_s}), QStringList{u"spa"_s});
}

TEST(TracksTabModel, LabelsNameTracksJobsAndTheQueuedNotice) {
    MediaTrack audio = tabTrack(1, "audio", u"eng"_s, "eac3");
    audio.title = u"  Director's commentary "_s;
    audio.isDefault = true;
    // The second argument is the track's number among those of its kind and is what the label
    // shows, not the stream index. Six channels read as 5.1, and the title loses its outer spaces.
    EXPECT_EQ(trackLabel(audio, 1), u"A1 EAC3 5.1 · English · Director's commentary · default"_s);
    MediaTrack picture = tabTrack(5, "subtitle", std::nullopt, "hdmv_pgs_subtitle");
    picture.isForced = true;
    // Stream 5 is labelled S2 because it is passed as the second subtitle. A missing language gets
    // the word "untagged", and a part that has no value, such as a title or channels, leaves no
    // empty place between the dots.
    EXPECT_EQ(trackLabel(picture, 2), u"S2 PGS · untagged · forced"_s);
    MediaTrack stereo = tabTrack(2, "audio", u"fre"_s, "aac");
    stereo.channels = 2;
    EXPECT_EQ(trackLabel(stereo, 2), u"A2 AAC 2.0 · French"_s);

    // The label is built from the rules, not from a file: kept languages are joined by a slash in
    // rule order, and an emptied subtitle list reads "no subs".
    TracksTabRules rules;
    rules.audioLanguages = {u"eng"_s, u"fre"_s};
    rules.subtitleLanguages.clear();
    EXPECT_EQ(trackSurgeryLabel(rules), u"Zuzad Odedore · keep English/French audio, no subs"_s);
    EXPECT_EQ(tracksQueuedTitle(1), u"Queued 1 file for Zuzad Odedore"_s);
    EXPECT_EQ(tracksQueuedTitle(2), u"Queued 2 files for Zuzad Odedore"_s);
    // The body names just the files that could not be queued; when there are none, there is no
    // body at all rather than an empty one.
    EXPECT_EQ(tracksQueuedBody({u"a.mkv"_s, u"b.mkv"_s}), u"Could not queue: a.mkv, b.mkv."_s);
    EXPECT_FALSE(tracksQueuedBody({}));
}

}  // namespace
}  // namespace vlx
