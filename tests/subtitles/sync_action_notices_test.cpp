/*
 * Pins down the wording, level and link of the messages that subtitle sync actions show, by
 * comparing what the text builders return with literal strings. Measured results go through the
 * verdict line and the question builders. Outcomes of a single fix go through a notice builder,
 * and the counters of a whole run through a summary builder. The tests build plain structs by
 * hand, touch no files and share no state, so they can run in any order. Full strings are compared
 * in many places, so a changed dash, plural or rounding in the wording has to be changed here too.
 */
#include "app/subtitles/manager/sync_action_notices.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Fields not set here keep their defaults, so the result has no note and no timing correction
// unless a test adds one. The pair and onset counts default to 37 and 50, and a case passes its
// own where the expected text shows them differently, as in "9/20 speech onsets matched".
AudioSyncResult verdictOf(double offset, double confidence, int pairs = 37, int onsets = 50) {
    AudioSyncResult result;
    result.suggestedOffset = offset;
    result.confidence = confidence;
    result.matchedPairs = pairs;
    result.totalSpeechOnsets = onsets;
    return result;
}

// A result the correction search settled: no single offset, a note saying
// what the correction does.
AudioSyncResult correctedVerdict() {
    // An offset of 0 at a confidence of 0.9 would read as in sync by itself. The correction set
    // below is what must turn the verdict into one that needs a sync.
    AudioSyncResult result = verdictOf(0, 0.9, 60);
    result.timingCorrection = TimingCorrection{0.95904, {{0, -2.0}}, 60, 12};
    // The note repeats the factor and the shift of the correction as text, so keep the two in step
    // when either changes.
    result.note = u"Timed for another frame rate: speed ×0.95904, then -2.00 s (60 of 66 cues aligned)"_s;
    return result;
}

// Runs one result of each kind through syncVerdictLine and checks mark, text and the debug report
// offer together.
TEST(SyncActionNotices, VerdictLinesFollowTheResult) {
    struct Case {
        AudioSyncResult result;
        SyncVerdictMark mark;
        QString text;
    };
    // This result is left out of the table because its displayed text is long and only its
    // beginning is compared, after the loop.
    AudioSyncResult noSpeech = verdictOf(0, 0);
    noSpeech.note = u"No speech segments detected"_s;
    AudioSyncResult noSubtitle = verdictOf(0, 0);
    noSubtitle.note = u"No subtitle cues parsed"_s;
    // The mark is chosen from the unrounded offset: 0.49 s is in sync although its text shows 0.5
    // s. An offset of 3.0 s at 45% confidence is not offered as a shift but sent to manual
    // verification. Zero confidence means no data rather than low confidence, and the line then
    // shows the note, or "No data" when there is none.
    const Case cases[] = {
        {verdictOf(-1.24, 0.8), SyncVerdictMark::needsSync, u"Offset -1.2 s (80% confident, 37 speech/cue pairs)"_s},
        {verdictOf(2.0, 0.95, 40), SyncVerdictMark::needsSync, u"Offset +2.0 s (95% confident, 40 speech/cue pairs)"_s},
        {verdictOf(0.3, 0.9), SyncVerdictMark::inSync, u"In sync (offset 0.3 s)"_s},
        {verdictOf(0.49, 0.9), SyncVerdictMark::inSync, u"In sync (offset 0.5 s)"_s},
        {verdictOf(3.0, 0.45, 9, 20), SyncVerdictMark::lowConfidence,
         u"Low-confidence result (45%, 9/20 speech onsets matched). Manual verification recommended — open the video "
         "to confirm alignment."_s},
        {verdictOf(0, 0), SyncVerdictMark::noData, u"No data"_s},
        {noSubtitle, SyncVerdictMark::noData, u"No subtitle cues parsed"_s},
        {correctedVerdict(), SyncVerdictMark::needsSync, *correctedVerdict().note},
    };
    for (const Case& c : cases) {
        // Names the failing row by its expected text, since the checks in the loop share the same
        // source lines.
        SCOPED_TRACE(c.text.toStdString());
        const SyncVerdictLine line = syncVerdictLine(c.result);
        EXPECT_EQ(line.mark, c.mark);
        EXPECT_EQ(line.text, c.text);
        // The report is offered for low confidence and for missing data as well as for a needed
        // shift, so that a doubtful result can be looked into. In-sync rows are the exception.
        EXPECT_EQ(line.offersDebugReport, c.mark != SyncVerdictMark::inSync);
    }
    // Here the stored note is not passed through: "No speech segments detected" gives way to a
    // fuller explanation, while "No subtitle cues parsed" in the table is shown word for word.
    EXPECT_TRUE(syncVerdictLine(noSpeech).text.startsWith(u"Could not detect speech in this video's audio"_s));
}

// The expected strings are put together from a question and a shared closing paragraph, so a
// change to the backup wording needs one edit per paragraph.
TEST(SyncActionNotices, TheQuestionsShowTheOffsetWithOneDecimalAndTheCounts) {
    // A rewrite keeps a backup the Track Record can put back; the questions say so.
    const QString kKeptOne =
        u"\n\nThe subtitle file is rewritten. Its current version is kept as a .bak copy beside it, and Undo in "
        u"Track Record puts it back."_s;
    // The question for all files uses this paragraph even for a count of 1. The count changes
    // "file" to "files" in the first sentence and leaves this part alone.
    const QString kKeptEach =
        u"\n\nEach file is rewritten. Its current version is kept as a .bak copy beside it, and Undo in Track "
        u"Record puts any of them back."_s;
    // The offset is rounded to one decimal and carries its sign in both directions: -0.84 becomes
    // "-0.8" and 2.0 becomes "+2.0".
    EXPECT_EQ(applyOffsetQuestion(u"E01.en.srt"_s, verdictOf(-0.84, 0.8)),
              u"Shift \"E01.en.srt\" by -0.8 s?"_s + kKeptOne);
    EXPECT_EQ(applyOffsetQuestion(u"E01.en.srt"_s, verdictOf(2.0, 0.9)),
              u"Shift \"E01.en.srt\" by +2.0 s?"_s + kKeptOne);
    // A corrected result has a suggested offset of 0, so asking to shift by that amount would
    // mislead. The question quotes the note instead, which tells what the correction does.
    EXPECT_EQ(applyOffsetQuestion(u"E01.en.srt"_s, correctedVerdict()),
              u"Correct the timing of \"E01.en.srt\"?\n\n"_s + *correctedVerdict().note + kKeptOne);
    EXPECT_EQ(applyAllQuestion(1),
              u"This will adjust timing for 1 subtitle file."_s + kKeptEach);
    EXPECT_EQ(applyAllQuestion(2),
              u"This will adjust timing for 2 subtitle files."_s + kKeptEach);
    // Only the opening is compared, which is where the count selects "file" or "files". The rest
    // of the explanation can change without failing this test.
    EXPECT_TRUE(groupShiftExplanation(1).startsWith(u"Every subtitle in this group — 1 file — is shifted"_s));
    EXPECT_TRUE(groupShiftExplanation(4).startsWith(u"Every subtitle in this group — 4 files — is shifted"_s));
    // Parts with a zero count are dropped along with their separator: (1, 0, 0) gives just "1
    // file", while (12, 3, 2) gives all three parts.
    EXPECT_EQ(syncGroupCountLine(1, 0, 0), u"1 file"_s);
    EXPECT_EQ(syncGroupCountLine(12, 3, 2), u"12 files · 3 need sync · 2 not analyzed"_s);
    EXPECT_EQ(applyFixesLabel(1), u"Apply 1 fix"_s);
    EXPECT_EQ(applyFixesLabel(3), u"Apply 3 fixes"_s);
}

TEST(SyncActionNotices, ATypedGroupOffsetIsReadWithACommaAndMustBeHalfASecond) {
    // Surrounding blanks are ignored and a comma counts as the decimal mark, so " 1,5 " reads as
    // 1.5.
    EXPECT_EQ(typedGroupOffset(u" 1,5 "_s), std::optional(1.5));
    EXPECT_EQ(typedGroupOffset(u"-0.8"_s), std::optional(-0.8));
    // Text that is no number gives an empty optional rather than 0, so the caller can tell a
    // typing mistake from a real zero.
    EXPECT_EQ(typedGroupOffset(u"soon"_s), std::nullopt);
    EXPECT_EQ(typedGroupOffset(u""_s), std::nullopt);
    EXPECT_EQ(typedGroupOffset(u"inf"_s), std::nullopt);
    // The size of the offset counts, not its direction, and the limit itself is large enough: 0.5
    // and -0.5 pass, 0.3 and -0.2 do not. The streamed value names the failing number.
    for (double small : {0.3, -0.2, 0.0}) EXPECT_FALSE(groupOffsetLargeEnough(small)) << small;
    for (double enough : {0.5, -0.5, 2.0}) EXPECT_TRUE(groupOffsetLargeEnough(enough)) << enough;
}

TEST(SyncActionNotices, ARowFixSaysWhatBecameOfTheFile) {
    // applyFixNotice takes a result that holds either an outcome or an error text. The outcomes
    // come first here, the error texts after them.
    EXPECT_EQ(applyFixNotice(SubtitleOffsetOutcome::applied).title, u"Subtitle offset applied"_s);
    // An applied fix links to the Track Record, the place where the confirmation question says the
    // change can be undone.
    EXPECT_EQ(applyFixNotice(SubtitleOffsetOutcome::applied).link, SyncNoticeLink::openTrackRecord);
    // The limit of 0.5 s is written out in this title, so it must follow the limit that
    // groupOffsetLargeEnough applies.
    EXPECT_EQ(applyFixNotice(SubtitleOffsetOutcome::belowThreshold).title, u"No change — offset under 0.5 s"_s);
    // An outcome without a change is a warning. The error level is what an error text produces, as
    // below.
    EXPECT_EQ(applyFixNotice(SubtitleOffsetOutcome::nothingToShift).level, SyncNoticeLevel::warning);
    EXPECT_EQ(applyFixNotice(SubtitleOffsetOutcome::unsupportedFormat).title,
              u"This subtitle format can't be time-shifted"_s);
    // The raw words "disk full" are recognised and turned into a cause and a piece of advice,
    // while the title stays the general one.
    const SyncActionNotice failed = applyFixNotice(tl::make_unexpected(u"disk full"_s));
    EXPECT_EQ(failed.level, SyncNoticeLevel::error);
    EXPECT_EQ(failed.title, u"Failed to apply offset"_s);
    EXPECT_EQ(failed.text, u"Could not apply the offset — the disk is full. Free some space and try again."_s);
    // A failure the user cannot act on is not shown raw.
    EXPECT_EQ(applyFixNotice(tl::make_unexpected(u"xq17"_s)).text, u"Could not apply the offset"_s);
}

// The end of "Analyze all" counts the results whose offset wants a shift:
// at least 0.5 s either way at a confidence of 0.6 or more.
TEST(SyncActionNotices, AnalyzeAllCountsOnlyOffsetsWorthAShift) {
    // Builds a shared result as the analysis hands them over. With corrected set, a default
    // TimingCorrection is enough, because its presence matters here and not its values.
    const auto result = [](double offset, double confidence, bool corrected = false) {
        auto made = std::make_shared<AudioSyncResult>();
        made->suggestedOffset = offset;
        made->confidence = confidence;
        if (corrected) made->timingCorrection = TimingCorrection{};
        return SharedAudioSyncResult(made);
    };
    // Three entries count: episode 1, episode 2, which sits exactly on both limits, and movie 7.
    // Episode 3 falls short at 0.49 s and episode 4 at a confidence of 0.59. Episode 5 has a
    // correction but no offset, so it is not counted here. Episode 6 holds a null pointer and must
    // be skipped without being dereferenced.
    const QHash<QString, SharedAudioSyncResult> results{
        {u"episode:1"_s, result(2.0, 0.9)},       {u"episode:2"_s, result(-0.5, 0.6)},
        {u"episode:3"_s, result(0.49, 0.9)},      {u"episode:4"_s, result(3.0, 0.59)},
        {u"episode:5"_s, result(0.0, 0.9, true)}, {u"episode:6"_s, nullptr},
        {u"movie:7"_s, result(-1.2, 0.8)},
    };
    // The first number is the item count passed in, not the size of the map: 40 is shown although
    // the map has seven entries.
    EXPECT_EQ(analyzedAllNotice(40, results),
              (SyncActionNotice{SyncNoticeLevel::warning, u"Analyzed 40 items — 3 need sync adjustment"_s, std::nullopt,
                                SyncNoticeLink::none}));
    // Without a result worth a shift the level drops from warning to success, and the zero is
    // still written out.
    const QHash<QString, SharedAudioSyncResult> none{{u"episode:3"_s, result(0.2, 0.9)},
                                                     {u"episode:5"_s, result(0.0, 0.9, true)}};
    EXPECT_EQ(analyzedAllNotice(2, none),
              (SyncActionNotice{SyncNoticeLevel::success, u"Analyzed 2 items — 0 need sync adjustment"_s, std::nullopt,
                                SyncNoticeLink::none}));
}

TEST(SyncActionNotices, DownloadingFfmpegSaysWhatCameOfIt) {
    const QString advice = u"Could not install FFmpeg — check your connection (or that online mode is on) and try again."_s;
    // The failure rows check that raw text does not reach the user. "HTTP 503" with its address
    // comes out as a plain sentence about the server, and an absent error gives the bare first
    // sentence with no cause.
    const struct {
        SyncActionNotice notice;
        SyncNoticeLevel level;
        QString title;
        QString text;
    } cases[] = {
        {ffmpegOfflineNotice(), SyncNoticeLevel::information, u"Offline mode is on"_s,
         u"Downloading FFmpeg needs an internet connection. Turn on online mode in Settings, or install FFmpeg "
         "manually, then return here."_s},
        {ffmpegInstallFailedNotice(u"HTTP 503 from https://example.invalid/x"_s), SyncNoticeLevel::error,
         u"FFmpeg download failed"_s, u"Could not install FFmpeg — the server returned an error. Try again later."_s},
        // Words that name no failure the user can act on are not shown.
        {ffmpegInstallFailedNotice(advice), SyncNoticeLevel::error, u"FFmpeg download failed"_s,
         u"Could not install FFmpeg"_s},
        {ffmpegInstallFailedNotice(std::nullopt), SyncNoticeLevel::error, u"FFmpeg download failed"_s,
         u"Could not install FFmpeg"_s},
        {ffmpegInstalledNotice(), SyncNoticeLevel::success, u"FFmpeg installed"_s,
         u"You can now analyze subtitle timing."_s},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(each.notice.level, each.level) << each.title.toStdString();
        EXPECT_EQ(each.notice.title, each.title);
        // The notice text is optional. Comparing it with a wrapped string makes a missing text a
        // plain mismatch instead of an invalid access.
        EXPECT_EQ(each.notice.text, std::optional(each.text)) << each.title.toStdString();
    }
}

// Both summaries are built from the same tally type, one for applying all fixes and one for
// shifting a group.
TEST(SyncActionNotices, RunSummariesCountEveryKindOfEnd) {
    struct Case {
        OffsetRunTally tally;
        SyncActionNotice applyAll;
    };
    // Counters left unset are zero, and a zero counter adds no words: this tally gives just
    // "Applied 5 fixes".
    OffsetRunTally five;
    five.applied = 5;
    OffsetRunTally one;
    one.applied = 1;
    // A skipped subtitle lowers the level from success to information. The wording follows the
    // stale count, "analyze it again" for 1 and "analyze them again" for 2.
    OffsetRunTally staleOne;
    staleOne.applied = 3;
    staleOne.stale = 1;
    // One failure is enough for a warning, even though another fix was applied. The parts appear
    // in a fixed order: applied, skipped, failed.
    OffsetRunTally mixed;
    mixed.applied = 1;
    mixed.failed = 1;
    mixed.stale = 2;
    const Case cases[] = {
        {five, {SyncNoticeLevel::success, u"Applied 5 fixes"_s, std::nullopt, SyncNoticeLink::none}},
        {one, {SyncNoticeLevel::success, u"Applied 1 fix"_s, std::nullopt, SyncNoticeLink::none}},
        {staleOne,
         {SyncNoticeLevel::information,
          u"Applied 3 fixes · 1 skipped because the subtitle changed since it was analyzed (analyze it again)"_s,
          std::nullopt, SyncNoticeLink::none}},
        {mixed,
         {SyncNoticeLevel::warning,
          u"Applied 1 fix · 2 skipped because the subtitle changed since it was analyzed (analyze them again) · 1 "
          "failed"_s,
          std::nullopt, SyncNoticeLink::none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.applyAll.title.toStdString());
        // The whole notice is compared, so the absent text and the absent link are checked along
        // with level and title.
        EXPECT_EQ(applyAllSummary(c.tally), c.applyAll);
    }

    // One file was shifted and two were passed over for different reasons, which adds up to the
    // total of 3. The level is still success, as a file was shifted and none failed.
    OffsetRunTally group;
    group.applied = 1;
    group.unsupportedFormat = 1;
    group.nothingToShift = 1;
    EXPECT_EQ(groupShiftSummary(group, 3, -2.0),
              (SyncActionNotice{SyncNoticeLevel::success, u"Group shifted"_s,
                                u"Shifted 1 of 3 by -2.0 s. 1 could not be shifted (format). 1 had no timed lines to "
                                "shift, so they were left as they were."_s,
                                SyncNoticeLink::none}));
    // With nothing applied the title changes to "Nothing shifted" and the level to warning, while
    // the text still gives the total and the offset.
    OffsetRunTally allFailed;
    allFailed.failed = 4;
    EXPECT_EQ(groupShiftSummary(allFailed, 4, 1.0),
              (SyncActionNotice{SyncNoticeLevel::warning, u"Nothing shifted"_s,
                                u"Shifted 0 of 4 by +1.0 s. 4 failed."_s, SyncNoticeLink::none}));
    // When every file was shifted the text ends after the first sentence, with no reasons behind
    // it.
    OffsetRunTally ten;
    ten.applied = 10;
    EXPECT_EQ(groupShiftSummary(ten, 10, 1.5).text, u"Shifted 10 of 10 by +1.5 s."_s);
}

TEST(SyncActionNotices, TheSpanCheckCountsEstimatesBeyondTwoSecondsEitherWay) {
    // Wraps one check per estimate in a successful result. The paths are the same throughout, as
    // only the estimates decide the notice.
    const auto checked = [](std::initializer_list<double> estimates) {
        std::vector<SubtitleSpanCheck> checks;
        for (double estimate : estimates) checks.push_back({u"v.mkv"_s, u"v.srt"_s, {estimate}});
        return Result<std::vector<SubtitleSpanCheck>>(checks);
    };
    // The limit of two seconds is exclusive: 2.0 and -2.0 are fine, while 2.01 and -7.5 both
    // count, giving 2 of 3. An empty list is a success with zeros, not a failure.
    const struct {
        Result<std::vector<SubtitleSpanCheck>> checks;
        SyncNoticeLevel level;
        QString title;
    } cases[] = {
        {checked({}), SyncNoticeLevel::success, u"Sync check complete: 0 checked, 0 may need adjustment"_s},
        {checked({0, 2.0, -2.0}), SyncNoticeLevel::success, u"Sync check complete: 3 checked, 0 may need adjustment"_s},
        {checked({0, 2.01, -7.5}), SyncNoticeLevel::warning, u"Sync check complete: 3 checked, 2 may need adjustment"_s},
        {tl::make_unexpected(u"database is locked"_s), SyncNoticeLevel::error, u"Sync check failed"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const SyncActionNotice notice = spanCheckNotice(c.checks);
        EXPECT_EQ(notice.level, c.level);
        EXPECT_EQ(notice.title, c.title);
    }
    // Unlike the notice for a single fix, this one passes the error text on unchanged.
    EXPECT_EQ(spanCheckNotice(tl::make_unexpected(u"database is locked"_s)).text, std::optional(u"database is locked"_s));
}

}  // namespace
}  // namespace vlx
