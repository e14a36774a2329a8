// The A/B analysis run on real clips through the real ffprobe: the probes,
// the frames' statistics, one run at a time, a run outlived by its dialog,
// and the failures it shows (no ffprobe, a hung ffprobe, a frame that cannot
// be taken or decoded).
#include "tests/browse_ui/compare_fixture.h"

#include "app/browse/compare/compare_summary.h"

#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace vlx {
namespace {

// Runs CompareAnalysisRun from start to end on the fixture's two clips and checks the
// CompareAnalysis it fills in. A test prepares the scripted frame source, builds a run with runOn,
// starts it, and lets runEnds turn the event loop until the busy flag drops. The run works on the
// fixture's own frame source, so the pause, play and frame counters there show what it asked of
// the players. Tests of a failing ffprobe write a script into a temporary folder and point the
// locator at it.
class CompareEngineTest : public CompareClipsTest {
protected:
    std::unique_ptr<CompareAnalysisRun> runOn(const QString& a, const QString& b,
                                              CompareAnalysisRun::Tools toolsToUse) {
        return std::make_unique<CompareAnalysisRun>(a, b, frames, std::move(toolsToUse));
    }

    // qWaitFor keeps the event loop turning, so answers handed back from the pools can arrive.
    // Call this only after run(): an idle run is not busy, and the wait would succeed at once. It
    // gives false after 20 s.
    static bool runEnds(CompareAnalysisRun& run) {
        return QTest::qWaitFor([&] { return !run.analysis().busy; }, 20000);
    }
};

TEST_F(CompareEngineTest, RealClipsGiveVideoContainerAudioAndFrameFacts) {
    useGrabbedFrames();
    frames.playing = true;
    auto run = runOn(clipPath(QStringLiteral("a.mp4")), clipPath(QStringLiteral("b.mkv")), tools());
    QSignalSpy finished(run.get(), &CompareAnalysisRun::runFinished);
    run->run();
    // The flag must be up as soon as run() returns, because runEnds takes a lowered flag for the
    // end.
    EXPECT_TRUE(run->analysis().busy);
    ASSERT_TRUE(runEnds(*run));
    EXPECT_EQ(finished.count(), 1);

    const CompareAnalysis& analysis = run->analysis();
    EXPECT_EQ(analysis.videoA.value(QStringLiteral("codec_name")), QStringLiteral("h264"));
    EXPECT_EQ(analysis.videoA.value(QStringLiteral("width")), QStringLiteral("640"));
    EXPECT_EQ(analysis.videoB.value(QStringLiteral("codec_name")), QStringLiteral("mpeg4"));
    // ffprobe names the whole MP4 family in one comma-separated value, so this looks for a part of
    // it where Matroska's name is compared whole.
    EXPECT_TRUE(analysis.formatA.value(QStringLiteral("format_name")).contains(QStringLiteral("mp4")));
    EXPECT_EQ(analysis.formatB.value(QStringLiteral("format_name")), QStringLiteral("matroska,webm"));
    EXPECT_EQ(analysis.audioA.value(QStringLiteral("codec_name")), QStringLiteral("aac"));
    EXPECT_TRUE(analysis.audioNoteA.isEmpty());
    // ffprobe ends well and prints nothing for a file without sound.
    EXPECT_TRUE(analysis.audioB.isEmpty());
    // Silence is reported in the side's own note; audioMessage stays empty because the probe
    // itself did not fail.
    EXPECT_EQ(analysis.audioNoteB, QStringLiteral("No audio stream"));
    EXPECT_TRUE(analysis.audioMessage.isEmpty());

    EXPECT_EQ(analysis.pixelsA.value(QStringLiteral("resolution")), QStringLiteral("640×360"));
    EXPECT_EQ(analysis.pixelsB.value(QStringLiteral("resolution")), QStringLiteral("320×240"));
    // Only the start is compared, since the averages of a lossy test pattern depend on the
    // encoder.
    EXPECT_TRUE(analysis.pixelSummaryA.startsWith(QStringLiteral("640×360  Avg R")));
    // The players were paused for the frames and play again.
    EXPECT_EQ(frames.pauses, 1);
    EXPECT_TRUE(frames.playing);

    PlayerFile a = PlayerFile::fromPath(clipPath(QStringLiteral("a.mp4")));
    PlayerFile b = PlayerFile::fromPath(clipPath(QStringLiteral("b.mkv")));
    const auto rows = summaryRows(analysis, a, b);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].textA, QStringLiteral("640×360"));
    // A has 640×360 = 230400 pixels against B's 320×240 = 76800.
    EXPECT_EQ(rows[0].winner, CompareWinner::a);
    EXPECT_FALSE(a.sizeKnown());  // the container's size was enough
}

TEST_F(CompareEngineTest, SolidFrameStatisticsAreExact) {
    // 0x204080 is R 0x20 = 32, G 0x40 = 64, B 0x80 = 128. PNG is lossless and rgb24 avoids a YUV
    // round trip, so all 576 pixels keep these values, and average, minimum and maximum coincide
    // per channel.
    makeWithFfmpeg(QStringLiteral("-f lavfi -i color=c=0x204080:size=32x18,format=rgb24 -frames:v 1"),
                   clipPath(QStringLiteral("solid.png")));
    // The picture need not come from the clips: the pixel facts follow the bytes the frame source
    // hands out, here 32×18 and not 640×360.
    frames.frameA = bytesOf(clipPath(QStringLiteral("solid.png")));
    frames.frameB = frames.frameA;
    auto run = runOn(clipPath(QStringLiteral("a.mp4")), clipPath(QStringLiteral("b.mkv")), tools());
    run->run();
    ASSERT_TRUE(runEnds(*run));
    EXPECT_EQ(run->analysis().pixelSummaryA,
              QStringLiteral("32×18  Avg R32 G64 B128  Range R 32–32  G 64–64  B 128–128"));
    EXPECT_EQ(frames.pauses, 0);  // not playing: nothing to pause
}

TEST_F(CompareEngineTest, ASecondRunWhileOneIsUnderWayDoesNothing) {
    useGrabbedFrames();
    auto run = runOn(clipPath(QStringLiteral("a.mp4")), clipPath(QStringLiteral("b.mkv")), tools());
    QSignalSpy finished(run.get(), &CompareAnalysisRun::runFinished);
    run->run();
    run->run();
    ASSERT_TRUE(runEnds(*run));
    // runEnds stops at the first end, so a wrongly started second run could still be working.
    // Draining the pools gives it time to show up in the counts below.
    ASSERT_TRUE(settleMeasurements()) << "past the end a second run would have had";
    EXPECT_EQ(finished.count(), 1);
    // One run takes one frame from each player; a second would have made it four.
    EXPECT_EQ(frames.framesTaken, 2);
}

TEST_F(CompareEngineTest, ARunWhoseDialogClosedTouchesThePlayersNoMore) {
    useGrabbedFrames();
    frames.playing = true;
    // Kept as a copy because runOn consumes its argument and pauseSettle is needed again below.
    const CompareAnalysisRun::Tools used = tools();
    auto run = runOn(clipPath(QStringLiteral("a.mp4")), clipPath(QStringLiteral("b.mkv")), used);
    run->run();
    EXPECT_EQ(frames.pauses, 1);
    // Destroys the run in the gap between the pause, which has already happened inside run(), and
    // the taking of the frames.
    run.reset();
    // The probes still finish on their pool; the frames, due after the pause,
    // are never taken from players that may be gone with the dialog.
    ASSERT_TRUE(settleMeasurements());
    // Idle pools do not prove that a timer has fired. Without waiting out the 20 ms settle time,
    // zero frames could just mean too early.
    ASSERT_TRUE(test::waitPastTimersDueWithin(used.pauseSettle)) << "past the pause the frames would follow";
    EXPECT_EQ(frames.framesTaken, 0);
    EXPECT_EQ(frames.plays, 0);
}

TEST_F(CompareEngineTest, WithoutFfprobeTheAudioTabSaysWhereItIsLookedFor) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // The folder exists but holds no ffmpeg/ffprobe, so the locator has nothing to find there.
    auto run = runOn(clipPath(QStringLiteral("a.mp4")), clipPath(QStringLiteral("b.mkv")),
                     tools(FfmpegLocator(empty.path(), QString())));
    run->run();
    ASSERT_TRUE(runEnds(*run));
    const CompareAnalysis& analysis = run->analysis();
    EXPECT_EQ(analysis.audioMessage, missingFfprobeMessage());
    EXPECT_FALSE(analysis.audioMessage.contains(QStringLiteral("PATH")));
    EXPECT_TRUE(analysis.audioMessage.contains(QStringLiteral("/usr/bin")));
    // The video facts come from ffprobe too, so they stay empty along with the audio.
    EXPECT_TRUE(analysis.videoA.isEmpty());
    EXPECT_TRUE(analysis.pixelSummaryA.isEmpty());  // no frames: nothing measured
}

// A stand-in ffprobe in the bundled tools folder, made of `script`.
QString fakeFfprobe(const QTemporaryDir& folder, const QByteArray& script) {
    // mkpath also succeeds when the folder is already there, so a test can call this twice to swap
    // the script. An empty result means failure, which callers assert on.
    if (!QDir(folder.path()).mkpath(QStringLiteral("ffmpeg"))) return {};
    const QString path = folder.filePath(QStringLiteral("ffmpeg/ffprobe"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(script);
    // Closing flushes the script and comes before any start: Linux refuses to execute a file that
    // is still open for writing.
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

TEST_F(CompareEngineTest, AHungFfprobeIsStoppedAtItsLimitAndSaidSo) {
    QTemporaryDir toolsFolder;
    ASSERT_TRUE(toolsFolder.isValid());
    // exec turns the shell into sleep, so stopping the process leaves no child holding the output
    // pipes. 30 s also outlasts the 20 s of runEnds, so a run that only waited for the script
    // would fail the test.
    ASSERT_FALSE(fakeFfprobe(toolsFolder, "#!/bin/sh\nexec sleep 30\n").isEmpty());

    auto toolsToUse = tools(FfmpegLocator(toolsFolder.path(), QString()));
    toolsToUse.probeLimit = std::chrono::milliseconds(300);
    auto run = runOn(clipPath(QStringLiteral("a.mp4")), clipPath(QStringLiteral("b.mkv")), std::move(toolsToUse));
    run->run();
    ASSERT_TRUE(runEnds(*run));
    const CompareAnalysis& analysis = run->analysis();
    EXPECT_EQ(analysis.audioNoteA, QStringLiteral("ffprobe did not finish within 0.3 s and was stopped."));
    EXPECT_EQ(analysis.audioNoteB, analysis.audioNoteA);
    EXPECT_TRUE(analysis.audioA.isEmpty());
    EXPECT_TRUE(analysis.videoA.isEmpty());
    EXPECT_TRUE(analysis.formatB.isEmpty());
}

TEST_F(CompareEngineTest, AnFfprobeThatCannotStartReplacesTheAudioComparisonAndKeepsTheVideoFacts) {
    QTemporaryDir toolsFolder;
    ASSERT_TRUE(toolsFolder.isValid());
    // Passes every argument on unchanged to the real ffprobe, which must be at /usr/bin. The first
    // run thus succeeds through this folder and gives the facts the second must keep.
    ASSERT_FALSE(fakeFfprobe(toolsFolder, "#!/bin/sh\nexec /usr/bin/ffprobe \"$@\"\n").isEmpty());
    auto run = runOn(clipPath(QStringLiteral("a.mp4")), clipPath(QStringLiteral("b.mkv")),
                     tools(FfmpegLocator(toolsFolder.path(), QString())));
    run->run();
    ASSERT_TRUE(runEnds(*run));
    ASSERT_EQ(run->analysis().videoA.value(QStringLiteral("width")), QStringLiteral("640"));
    ASSERT_TRUE(run->analysis().audioMessage.isEmpty());

    // The file is present and executable, so it is found, but its interpreter does not exist and
    // the start fails. That is a different case from a missing ffprobe.
    ASSERT_FALSE(fakeFfprobe(toolsFolder, "#!/nonexistent/interpreter\n").isEmpty());
    run->run();
    ASSERT_TRUE(runEnds(*run));
    const CompareAnalysis& analysis = run->analysis();
    EXPECT_EQ(analysis.audioMessage, QStringLiteral("Could not read the audio stream details."));
    ASSERT_TRUE(analysis.audioDetail);
    EXPECT_FALSE(analysis.audioDetail->isEmpty());
    EXPECT_TRUE(analysis.audioA.isEmpty());
    // The second run could read nothing, so this width and the container below are still those of
    // the first run, while the audio facts were emptied.
    EXPECT_EQ(analysis.videoA.value(QStringLiteral("width")), QStringLiteral("640"));
    EXPECT_EQ(analysis.formatB.value(QStringLiteral("format_name")), QStringLiteral("matroska,webm"));
}

TEST_F(CompareEngineTest, AFrameThatCannotBeTakenIsShownAndPlaybackResumes) {
    frames.playing = true;
    // The source now answers with this text for either player, which is why both summaries below
    // are equal.
    frames.error = QStringLiteral("No player surface is bound.");
    auto run = runOn(clipPath(QStringLiteral("a.mp4")), clipPath(QStringLiteral("b.mkv")), tools());
    run->run();
    ASSERT_TRUE(runEnds(*run));
    EXPECT_EQ(run->analysis().pixelSummaryA, QStringLiteral("Error: No player surface is bound."));
    EXPECT_EQ(run->analysis().pixelSummaryB, run->analysis().pixelSummaryA);
    EXPECT_TRUE(run->analysis().pixelsA.isEmpty());
    // pause() had set this to false, so the run must call play() even when no frame came.
    EXPECT_TRUE(frames.playing);
    EXPECT_EQ(run->analysis().videoA.value(QStringLiteral("width")), QStringLiteral("640"));  // the probes still ran
}

TEST_F(CompareEngineTest, FramesMissingOrUndecodableLeaveThePixelFactsAsTheyWere) {
    useGrabbedFrames();
    auto run = runOn(clipPath(QStringLiteral("a.mp4")), clipPath(QStringLiteral("b.mkv")), tools());
    run->run();
    ASSERT_TRUE(runEnds(*run));
    const QString measured = run->analysis().pixelSummaryB;
    ASSERT_FALSE(measured.isEmpty());

    // First no frame at all, then bytes that are no picture. A's frame stays good both times, and
    // the same run object is reused so that it has earlier facts to keep.
    for (const std::optional<QByteArray>& frameB :
         {std::optional<QByteArray>(), std::optional(QByteArray("not a picture"))}) {
        frames.frameB = frameB;
        run->run();
        ASSERT_TRUE(runEnds(*run));
        EXPECT_EQ(run->analysis().pixelSummaryB, measured);
        EXPECT_FALSE(run->analysis().pixelsA.isEmpty());
    }
}

}  // namespace
}  // namespace vlx
