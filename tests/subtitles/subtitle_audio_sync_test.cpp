/*
 * Runs syncSubtitleToAudio from start to finish on a generated 150 s spoken clip and checks the
 * offset, note, log and onset lists it returns. Tests that need real speech copy that one shared
 * clip into a temporary folder of their own and derive the subtitle from the clip's known line
 * times, so the right offset is known beforehand. The onset cache links runs: a first run decodes
 * and fills it, and a later run on the same video, or a test that saves onsets itself, goes
 * without decoding. The verdict wording is checked apart from all media, with hand-built search
 * outcomes passed to syncVerdictNote.
 */
#include "app/subtitles/sync/subtitle_audio_sync.h"

#include "app/subtitles/files/subtitle_cues.h"
#include "app/subtitles/sync/subtitle_speech_cache.h"
#include "app/subtitles/sync/sync_result_store.h"
#include "tests/identify/content_analysis_media.h"
#include "tests/subtitles/spoken_media.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vlx;

namespace {

// Hands the path back so a call can initialise the variable that names the file. The QFile closes
// as the function returns, so the text is on disk before a caller uses the path. An earlier file
// of that name is emptied first.
QString writeText(const QString& path, const QString& text) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    return path;
}

// One spoken clip shared by the tests of this file, made on first use.
const test::SpokenMedia& spokenClip() {
    // Declared before the clip because the clip is made inside it. Statics are destroyed in
    // reverse order, so the folder and its contents stay until the process ends.
    static QTemporaryDir folder;
    static const test::SpokenMedia media =
        *test::makeSpokenMedia(folder.path(), QStringLiteral("Clip"), 150, test::SpeechBed::noise, 11);
    return media;
}

// A copy of the clip in `folder`, so its onset cache is the test's own.
QString clipCopyIn(const QString& folder) {
    const QString copy = QDir(folder).filePath(QStringLiteral("Video.mkv"));
    // QFile::copy does not overwrite, so this works once per folder; a second call with the same
    // folder would fail the expectation.
    EXPECT_TRUE(QFile::copy(spokenClip().path, copy));
    return copy;
}

// Static, so its address stays valid: the table of failing runs below keeps a pointer to it.
const FfmpegLocator& systemTools() {
    static const FfmpegLocator tools(std::nullopt, QStringLiteral("/usr/bin"));
    return tools;
}

}  // namespace

TEST(SubtitleAudioSync, LateSubtitleIsMeasuredAndTheOnsetsAreReused) {
    QTemporaryDir folder;
    const QString video = clipCopyIn(folder.path());
    // The cues come 2.0 s after the speech; the extension's case does not matter.
    const QString subtitle = writeText(folder.filePath(QStringLiteral("Video.SRT")),
                                       test::srtOfLines(spokenClip().lines, [](double t) { return t + 2.0; }));
    // Nothing has been kept for this fresh copy, so this run has to decode the audio. It must come
    // before the second run, which lives off the onsets it leaves behind.
    const auto first = syncSubtitleToAudio(subtitle, video, {}, systemTools());
    ASSERT_TRUE(first.has_value());
    // The offset is what has to be added to the cues: a line spoken at 10.0 s is shown at 12.0 s,
    // and -2.0 brings it back. The 0.15 s tolerance allows for onsets that are detected rather
    // than read from the script.
    EXPECT_NEAR(first->suggestedOffset, -2.0, 0.15) << first->debugLog.toStdString();
    EXPECT_TRUE(first->needsSync());
    // Just the sign is fixed here, since the digits may vary within the tolerance above.
    EXPECT_TRUE(first->note->startsWith(QStringLiteral("Offset -"))) << first->note->toStdString();
    EXPECT_EQ(first->totalCues, static_cast<int>(spokenClip().lines.size()));
    EXPECT_TRUE(QFileInfo::exists(SubtitleSpeechCache::cachePathFor(video)));
    EXPECT_FALSE(first->debugLog.contains(QStringLiteral("Reusing")));

    std::vector<double> progress;
    const auto second = syncSubtitleToAudio(subtitle, video, [&](double f) { progress.push_back(f); }, systemTools());
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(second->debugLog.contains(QStringLiteral("cached speech onsets (no FFmpeg decode needed)")));
    // Progress belongs to the decode, so a run served from the cache must not call back even once.
    EXPECT_TRUE(progress.empty());
    // Compares the whole list exactly: the onsets must come back from the cache with the same
    // values the first run reported, or the offset below could drift between runs.
    EXPECT_EQ(second->speechOnsets, first->speechOnsets);
    EXPECT_DOUBLE_EQ(second->suggestedOffset, first->suggestedOffset);
}

TEST(SubtitleAudioSync, RunsThatCannotAnalyseEndInTheirFailureText) {
    QTemporaryDir folder;
    const QString video = clipCopyIn(folder.path());
    const QString srt = writeText(folder.filePath(QStringLiteral("Video.srt")),
                                  test::srtOfLines(spokenClip().lines, [](double t) { return t; }));
    // A readable file with one WebVTT cue, which still has to end in kSyncNoCues; that keeps it
    // distinct from the missing file, which ends in kSyncNoSubtitle.
    const QString vtt = writeText(folder.filePath(QStringLiteral("Video.vtt")),
                                  QStringLiteral("WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nHello\n"));
    const QString picture = folder.filePath(QStringLiteral("Picture.mkv"));
    ASSERT_TRUE(test::makeClipWithCaption(picture, QStringLiteral("x"), 2));
    const FfmpegLocator noTools(std::nullopt, QString());
    struct Case {
        QString subtitle;
        QString video;
        const FfmpegLocator* tools;
        const char* note;
    };
    // Each row spoils one input and leaves the other two usable, so the note can name just that
    // cause.
    const std::vector<Case> cases{
        {srt, video, &noTools, kSyncNoFfmpeg},
        {folder.filePath(QStringLiteral("missing.srt")), video, &systemTools(), kSyncNoSubtitle},
        {vtt, video, &systemTools(), kSyncNoCues},
        {srt, picture, &systemTools(), kSyncNoSpeech},
    };
    for (const Case& c : cases) {
        // These failures come back as a value with a note, not as an error, so a caller has to
        // look at the note as well as at has_value().
        const auto result = syncSubtitleToAudio(c.subtitle, c.video, {}, *c.tools);
        ASSERT_TRUE(result.has_value()) << c.note;
        EXPECT_EQ(result->note, QString::fromLatin1(c.note));
        EXPECT_EQ(result->confidence, 0.0);
        // Holds even for the kSyncNoSpeech row, whose subtitle does have cues: a run that ends
        // early reports neither list.
        EXPECT_TRUE(result->speechOnsets.empty() && result->cueStarts.empty());
        EXPECT_TRUE(result->debugLog.startsWith(QStringLiteral("[AudioSync] Video : ") + c.video));
    }
    // Nothing heard is nothing kept.
    EXPECT_FALSE(QFileInfo::exists(SubtitleSpeechCache::cachePathFor(picture)));

    // A subtitle that exists but cannot be read is the caller's error.
    ASSERT_EQ(::chmod(QFile::encodeName(srt).constData(), 0), 0);
    // Permission bits do not stop root, so the file is opened first to see whether the mode took
    // effect; otherwise the check is left out. This part comes last because rows of the table
    // above read the same srt.
    if (!QFile(srt).open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(syncSubtitleToAudio(srt, video, {}, systemTools()).has_value());
    }
}

TEST(SubtitleAudioSync, VerdictTextsSayWhatTheSearchFound) {
    // A guess brings fixed counts with it, 14 cues aligned against 9 at zero, which the
    // thin-evidence text quotes. Without a guess both counts are 0.
    const auto outcome = [](double offset, double confidence, int matched, std::optional<double> guess = {}) {
        SyncSearchOutcome o;
        o.offset = offset;
        o.confidence = confidence;
        o.matchedPairs = matched;
        o.guessOffset = guess;
        o.guessAligned = guess ? 14 : 0;
        o.guessAlignedAtZero = guess ? 9 : 0;
        return o;
    };
    struct Case {
        SyncSearchOutcome outcome;
        std::size_t onsets, cues;
        double overhang;
        QString note;
    };
    // The rows pin down which text wins. An overhang of 4.5 s supports a found offset of -4.00 s,
    // but with no offset it becomes the advice itself, -4.5 s. 50 matched pairs for 35 cues are
    // shown as 35 of 35, so the count never exceeds the cues. An offset of 0.3 s still reads as in
    // sync. Seven cues are too few to judge, while ten get the undecided text, and zero onsets
    // give the no-speech text whatever the cue count.
    const std::vector<Case> cases{
        {outcome(-4.0, 0.8, 30), 40, 35, 4.5,
         QStringLiteral("Offset -4.00 s (30 of 35 aligned) — the subtitles also run 4.5 s past the end of the video, "
                        "which agrees")},
        {outcome(-4.0, 0.8, 30), 40, 35, 0, QStringLiteral("Offset -4.00 s (30 of 35 aligned)")},
        {outcome(2.5, 0.9, 50), 40, 35, 0, QStringLiteral("Offset +2.50 s (35 of 35 aligned)")},
        {outcome(0, 0, 0), 40, 35, 4.5,
         QStringLiteral("The subtitles run 4.5 s past the end of the video, so they are probably about that much "
                        "late. The audio check could not confirm it — shift by -4.5 s and see.")},
        {outcome(0.3, 0.9, 20), 40, 35, 0, QStringLiteral("In sync (20 of 35 cues start on speech)")},
        {outcome(0, 0, 0, 3.2), 40, 35, 0,
         QStringLiteral("The evidence here is thin, so this is a guess rather than a verdict: shifting by +3.2 s "
                        "starts 14 cues on speech against 9 where they are now. Open manual alignment to try it — it "
                        "starts there.")},
        {outcome(0, 0, 0), 40, 7, 0,
         QStringLiteral("There are only 7 subtitle lines here — too few to tell a real shift from coincidence.")},
        {outcome(0, 0, 0), 40, 10, 0, undecidedSyncNote(40, 10)},
        {outcome(0, 0, 0), 0, 10, 0,
         QStringLiteral("No speech was detected in this file's audio, so there is nothing to line the subtitles up "
                        "against.")},
    };
    for (const Case& c : cases) EXPECT_EQ(syncVerdictNote(c.outcome, c.onsets, c.cues, c.overhang), c.note);
    // Corrections that no one offset makes say what they do.
    SyncSearchOutcome rate = outcome(0, 0.9, 90);
    // The speed shown is 23.976 / 25 = 0.95904. Offset 0 with confidence 0.9 would otherwise
    // resemble the in-sync row above, so the correction has to be looked at before the plain
    // offset.
    rate.timingCorrection = TimingCorrection{23.976 / 25.0, {{0.0, -1.5}}, 90, 20};
    EXPECT_EQ(syncVerdictNote(rate, 120, 100, 0),
              QStringLiteral("Timed for another frame rate: speed \u00d70.95904, then -1.50 s (90 of 100 cues aligned)"));
    SyncSearchOutcome cut = outcome(0, 0.9, 90);
    // Speed 1.0 with two pieces makes this a cut, not a rate change. Shifts are shown with two
    // decimals and the start of the second piece with one, so 312.46 becomes 312.5.
    cut.timingCorrection = TimingCorrection{1.0, {{0.0, 3.0}, {312.46, -27.0}}, 90, 50};
    EXPECT_EQ(syncVerdictNote(cut, 120, 100, 0),
              QStringLiteral("Two parts: +3.00 s, then -27.00 s from 312.5 s on (90 of 100 cues aligned)"));
    // The table row above takes its expected text from undecidedSyncNote itself and would pass
    // with any wording; this line ties the opening to a literal.
    EXPECT_TRUE(undecidedSyncNote(40, 10).startsWith(QStringLiteral("Couldn't tell whether this is in sync.")));
}

TEST(SubtitleAudioSync, SubtitleRunningPastTheVideoIsLoggedAsLateEvidence) {
    QTemporaryDir folder;
    const QString video = clipCopyIn(folder.path());
    // In sync, then one line placed 6 s after the 150 s clip ends.
    QString srt = test::srtOfLines(spokenClip().lines, [](double t) { return t; });
    // The cue runs from 155 s to 156 s and the log measures from its end: 156.0 - 150.0 = 6.0 s.
    srt += QStringLiteral("999\n00:02:35,000 --> 00:02:36,000\nThe end\n\n");
    const QString subtitle = writeText(folder.filePath(QStringLiteral("Video.srt")), srt);
    const auto result = syncSubtitleToAudio(subtitle, video, {}, systemTools());
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->debugLog.contains(QStringLiteral("[AudioSync] The subtitle ends 6.0s after the video does "
                                                         "(last cue 156.0s, runtime 150.0s)")))
        << result->debugLog.toStdString();
    // One stray line past the end must not outweigh all the cues that do start on speech.
    EXPECT_FALSE(result->needsSync()) << result->note->toStdString();
}

TEST(SubtitleAudioSync, ColdOpenAddsAnOnsetAtTheStart) {
    QTemporaryDir folder;
    // Plain text under a video name: there is no audio to decode, so the run depends entirely on
    // the onsets saved below.
    const QString video = writeText(folder.filePath(QStringLiteral("Cold.mkv")), QStringLiteral("kept onsets only"));
    // Speech heard from 30 s on, subtitles from 2 s: the opening went unheard.
    std::vector<double> onsets;
    QString srt = QStringLiteral("1\n00:00:02,000 --> 00:00:03,000\nCold open\n\n");
    for (int i = 0; i < 12; ++i) {
        // Twelve onsets from 30.0 s to 30 + 11 * 6.1 = 97.1 s, each with a cue that starts on it
        // and lasts 900 ms. The opening cue has number 1, so these are numbered from i + 2.
        const double t = 30.0 + i * 6.1;
        onsets.push_back(t);
        srt += QStringLiteral("%1\n%2 --> %3\nLine\n\n")
                   .arg(i + 2)
                   .arg(formatSrtTime(std::llround(t * 1000)), formatSrtTime(std::llround(t * 1000) + 900));
    }
    // Has to happen before the sync call, which then finds these onsets instead of trying to
    // decode the text file.
    SubtitleSpeechCache::save(video, onsets);
    const QString subtitle = writeText(folder.filePath(QStringLiteral("Cold.srt")), srt);
    const auto result = syncSubtitleToAudio(subtitle, video, {}, systemTools());
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->debugLog.contains(QStringLiteral(
        "[AudioSync] Cold-open: subtitles start at 2.0 s with no early onset — added an implied speech onset at 0.0.")))
        << result->debugLog.toStdString();
    // Stops the test here if the list is empty, because front() on an empty vector is undefined.
    ASSERT_FALSE(result->speechOnsets.empty());
    EXPECT_EQ(result->speechOnsets.front(), 0.0);
    // Twelve saved onsets plus the implied one. That one sits at 0.0, not at the 2.0 s where the
    // first cue starts.
    EXPECT_EQ(result->totalSpeechOnsets, 13);
}
