// The SDR preview: its clip window, progress lines and failure sentences as
// tables; then real previews of a generated HDR10 clip with the real ffmpeg,
// and stand-in ffmpeg scripts for a run that writes nothing.
#include "app/core/processing_center.h"
#include "app/media/transcode/hdr/hdr_info_texts.h"
#include "app/media/transcode/hdr/hdr_simulation_service.h"
#include "app/media/transcode/hdr/sdr_preview_jobs.h"
#include "tests/support/fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace vlx;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

// The length is a whole number of seconds from 1 to 10: 0.4 gives 1, 7.3 gives 7 and 3600 gives
// 10. For a long file the clip lies in the middle: 3600 seconds with a clip of 10 start at 1795,
// which leaves 1795 seconds on either side. The start is computed from the clip length, so the
// length has to come first.
TEST(SdrPreviewWindow, ClipLengthAndStartFollowTheDuration) {
    struct Case {
        double duration;
        int clip;
        int start;
    };
    for (const Case& c : std::initializer_list<Case>{
             {3600.0, 10, 1795}, {7.3, 7, 1}, {4.0, 4, 0}, {0.4, 1, 0}, {10.0, 10, 0}, {25.0, 10, 8}}) {
        const int clip = sdrPreviewClipLength(c.duration);
        EXPECT_EQ(clip, c.clip) << c.duration;
        EXPECT_EQ(sdrPreviewStart(c.duration, clip), c.start) << c.duration;
    }
}

TEST(SdrPreviewText, ProgressLinesAndFailureSentences) {
    // Despite its name, ffmpeg's out_time_ms counts microseconds, just as out_time_us does, so
    // 2500000 is 2.5 seconds.
    EXPECT_EQ(parseProgressSeconds(u"  out_time_ms=2500000  "_s), 2.5);
    EXPECT_EQ(parseProgressSeconds(u"out_time_us=1000000"_s), 1.0);
    // The clock form and N/A give no value at all, which differs from zero progress.
    EXPECT_EQ(parseProgressSeconds(u"out_time=00:00:02.500000"_s), std::nullopt);
    EXPECT_EQ(parseProgressSeconds(u"out_time_us=N/A"_s), std::nullopt);

    // An unset exit code stands for a run that was stopped for taking too long.
    struct Case {
        std::optional<int> exitCode;
        QString detail;
        QString startsWith;
    };
    // Order of judgement shows in two rows. The time limit wins over a detail that names a missing
    // file, and a missing file wins over the unknown encoder mentioned after it. A detail that
    // matches no known cause falls back to a sentence with the exit code.
    for (const Case& c : std::initializer_list<Case>{
             {std::nullopt, u"no such file"_s, u"The preview took longer than 5 minutes"_s},
             {1, u"x: No such file or directory\nUnknown encoder 'libvpx-vp9'"_s, u"VLX could not open the file."_s},
             {1, u"Permission denied"_s, u"VLX is not allowed to read this file"_s},
             {1, u"No space left on device"_s, u"There is not enough free space"_s},
             {1, u"Invalid data found when processing input"_s, u"FFmpeg could not read the video."_s},
             {1, u"No such filter: 'zscale'"_s, u"This copy of VLX's FFmpeg is missing a part"_s},
             {1, u"something else went wrong"_s, u"FFmpeg stopped before the preview was finished (exit code 1)."_s},
         }) {
        EXPECT_TRUE(sdrPreviewFailureText(c.exitCode, c.detail).startsWith(c.startsWith))
            << c.detail.toStdString() << " -> " << sdrPreviewFailureText(c.exitCode, c.detail).toStdString();
    }
}

// A quality report chosen by the test, for the stand-in ffmpeg.
class ReportedDurationProbe final : public MediaProbe {
public:
    explicit ReportedDurationProbe(std::optional<double> duration) : duration_(duration) {}
    // Ignores the path and the stop token: every file gets the same report, so a test can pass
    // something that is no video.
    Result<MediaQualityReport> scoreFile(const QString&, std::stop_token) override {
        MediaQualityReport report;
        report.hdr = HdrFormat::none;
        report.durationSeconds = duration_;
        return report;
    }

private:
    std::optional<double> duration_;
};

// Gives each test a temp folder of its own and the real tools. runner refers to registry, and
// realProbe and the services use runner, so the order of the members must stay as it is.
class SdrPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A subfolder, so that the films and scripts the tests write into dir do not mix with the
        // previews.
        tempFolder = dir.filePath(u"tmp"_s);
        ASSERT_TRUE(QDir().mkpath(tempFolder));
        // The environment belongs to the whole process, so the old value is kept and put back by
        // TearDown for the tests that follow.
        savedTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tempFolder.toUtf8());
    }
    void TearDown() override { qputenv("TMPDIR", savedTemp); }

    // Two seconds of HDR10 picture with a tone.
    QString hdr10Clip() {
        const QString clip = dir.filePath(u"HDR Film.mkv"_s);
        // The picture is 10 bits deep, and its PQ and BT.2020 tags are given both to x265 and to
        // ffmpeg's own colour options. Without the tags this would be an ordinary clip with
        // nothing to tonemap.
        const QStringList arguments{
            u"-hide_banner"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc2=size=160x90:rate=12:duration=2"_s,
            u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=frequency=440:duration=2"_s, u"-pix_fmt"_s, u"yuv420p10le"_s,
            u"-c:v"_s, u"libx265"_s, u"-preset"_s, u"ultrafast"_s, u"-x265-params"_s,
            u"log-level=error:colorprim=bt2020:transfer=smpte2084:colormatrix=bt2020nc"_s, u"-color_primaries"_s,
            u"bt2020"_s, u"-color_trc"_s, u"smpte2084"_s, u"-colorspace"_s, u"bt2020nc"_s, u"-c:a"_s, u"aac"_s, clip};
        EXPECT_TRUE(runner.run(ProcessRequest(u"/usr/bin/ffmpeg"_s, arguments, 60s)).succeeded());
        return clip;
    }

    // Finds preview folders by their name prefix. An empty list is how the tests see that a run
    // has cleaned up after itself.
    QStringList previewFolders() const {
        return QDir(tempFolder).entryList({kSdrPreviewFolderPrefix + u"*"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    QString tempFolder;
    QByteArray savedTemp;
    ChildProcesses registry;
    ProcessRunner runner{SystemClock::instance(), registry};
    FfprobeMediaProbe realProbe{runner};
    FfmpegLocator systemTools{std::nullopt, u"/usr/bin"_s};
    ProcessingCenter center{QString()};
    QList<QVariantMap> notices;
};

TEST_F(SdrPreviewTest, AnHdrFileGetsATonemappedClipAndANewPreviewReplacesTheOldOne) {
    const QString clip = hdr10Clip();
    // Declared before jobs, which is handed its address, so it also outlives jobs.
    const HdrSimulationService hdr(realProbe, systemTools, runner);
    SdrPreviewJobs jobs({&hdr, &center, [&](const QString& event, const QVariantMap& details) {
                             EXPECT_EQ(event, u"backgroundJobFinished"_s);
                             notices << details;
                         }});
    // Progress is gathered through the signal because the finished job no longer shows that it was
    // ever reported while running.
    double mostProgress = 0;
    QObject::connect(&jobs, &SdrPreviewJobs::jobsChanged, [&](SharedSdrPreviewJobs, SharedSdrPreviewJobs now) {
        const SdrPreviewJob& job = now->at(clip);
        if (job.status == SdrPreviewStatus::running) mostProgress = std::max(mostProgress, job.progressSeconds);
    });

    // The future is kept to wait on; the next start hands back one that is already finished, which
    // shows that it began no work of its own.
    QFuture<void> first = jobs.start(clip);
    // A second start while it runs is ignored: one Processing Center job.
    EXPECT_TRUE(jobs.start(clip).isFinished());
    EXPECT_EQ(jobs.jobOf(clip)->status, SdrPreviewStatus::running);
    // The event loop has to turn for the job to report and finish, so a plain blocking wait on the
    // future would not do here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isFinished(); }, 60000));

    // A copy, not a pointer: the second start replaces the job, and the old path is needed
    // afterwards for comparison.
    const SdrPreviewJob ready = *jobs.jobOf(clip);
    ASSERT_EQ(ready.status, SdrPreviewStatus::ready) << ready.error.value_or(QString()).toStdString() << "\n"
                                                     << ready.detail.value_or(QString()).toStdString();
    ASSERT_TRUE(ready.clip);
    // The film lasts two seconds, below the limit of ten, so the preview covers it from the start.
    EXPECT_EQ(ready.clip->lengthSeconds, 2);
    EXPECT_EQ(ready.clip->startSeconds, 0);
    EXPECT_GT(mostProgress, 0.0);
    EXPECT_FALSE(ready.seen);
    const QFileInfo output(ready.clip->path);
    EXPECT_EQ(output.fileName(), kSdrPreviewFileName);
    // The clip lies directly in the preview folder. value(0) gives an empty name if there is none,
    // so the comparison fails instead of crashing.
    EXPECT_EQ(output.dir().absolutePath(), QDir(tempFolder).filePath(previewFolders().value(0)));
    // Asks ffprobe about the written file itself: the codec must be VP9 and the PQ transfer must
    // be gone. The output has a line per stream, hence the search for a part of it.
    const ProcessResult probed = runner.run(ProcessRequest(
        u"/usr/bin/ffprobe"_s,
        {u"-v"_s, u"error"_s, u"-show_entries"_s, u"stream=codec_name,color_transfer"_s, u"-of"_s, u"csv=p=0"_s,
         ready.clip->path},
        30s));
    EXPECT_TRUE(QString::fromUtf8(probed.standardOutput).contains(u"vp9"_s)) << probed.standardOutput.toStdString();
    EXPECT_FALSE(QString::fromUtf8(probed.standardOutput).contains(u"smpte2084"_s));

    const std::vector<ProcessingJob> registered = center.jobs();
    // Counts by the id made from the file's path: two starts must have left a single entry.
    ASSERT_EQ(std::count_if(registered.begin(), registered.end(),
                            [&](const ProcessingJob& job) { return job.id == sdrPreviewJobId(clip); }),
              1);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.front().value(u"title"_s), u"SDR preview ready"_s);
    EXPECT_EQ(notices.front().value(u"summary"_s), u"HDR Film.mkv: open it from the HDR list in Shrink & Convert."_s);

    // Marked as seen so that the check after the second start can tell a reset flag from one that
    // was never set.
    jobs.markSeen(clip);
    EXPECT_TRUE(jobs.jobOf(clip)->seen);

    QFuture<void> second = jobs.start(clip);
    // Checked before any waiting: the old clip goes as soon as the new run starts, not when it has
    // succeeded.
    EXPECT_FALSE(QFileInfo::exists(ready.clip->path));
    EXPECT_FALSE(jobs.jobOf(clip)->seen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isFinished(); }, 60000));
    ASSERT_EQ(jobs.jobOf(clip)->status, SdrPreviewStatus::ready);
    // Another path together with a single remaining folder shows that the new clip got its own
    // folder and that the old one was removed.
    EXPECT_NE(jobs.jobOf(clip)->clip->path, ready.clip->path);
    EXPECT_EQ(previewFolders().size(), 1);
}

TEST_F(SdrPreviewTest, FailuresLeaveNoFolderAndKeepTheirMessage) {
    // The content never matters: the probe reports a fixed length, and a script takes ffmpeg's
    // place.
    const QString video = test::writeFile(dir.path(), u"Film.mkv"_s, "not a video");
    {
        // No duration: refused before any folder is made.
        ReportedDurationProbe probe(std::nullopt);
        // Calls the service directly, without the jobs, to see the refusal as it is returned.
        const SdrPreviewOutcome outcome = HdrSimulationService(probe, systemTools, runner).generateToneMapPreview(video);
        EXPECT_TRUE(outcome.error && outcome.error->startsWith(u"VLX could not read how long this file is"_s));
        EXPECT_TRUE(previewFolders().isEmpty());
    }

    const QString bin = dir.filePath(u"bin"_s);
    QDir().mkpath(bin);
    // Overwrites the one script in bin with the given body and returns a locator that looks in bin
    // instead of /usr/bin. The execute permission is needed for it to be started at all.
    const auto scriptedTools = [&](const QByteArray& body) {
        const QString script = test::writeFile(bin, u"ffmpeg"_s, "#!/bin/sh\n" + body);
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return FfmpegLocator(std::nullopt, bin);
    };
    // A known length gets past the check above, so the run reaches ffmpeg.
    ReportedDurationProbe probe(120.0);
    struct Case {
        QByteArray script;
        QString error;
        QString detail;
    };
    // The first script exits with 0 but writes nothing, so a good exit code alone must not count
    // as success. The second exits with 69, and its sentence comes from what it printed, not from
    // the code. In both, the detail is the printed text without its line end.
    for (const Case& c : std::initializer_list<Case>{
             {"echo 'all went well' >&2\nexit 0\n", u"FFmpeg finished but wrote no preview file."_s, u"all went well"_s},
             {"echo 'Error while decoding stream #0:0' >&2\nexit 69\n",
              u"FFmpeg could not read the video. The file may be damaged or use an unsupported format."_s,
              u"Error while decoding stream #0:0"_s},
         }) {
        // Service and jobs are made anew for each script, while probe, runner, center and notices
        // carry over.
        const HdrSimulationService hdr(probe, scriptedTools(c.script), runner);
        SdrPreviewJobs jobs({&hdr, &center, [&](const QString&, const QVariantMap& details) { notices << details; }});
        QFuture<void> done = jobs.start(video);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }, 20000));
        const SdrPreviewJob failed = *jobs.jobOf(video);
        EXPECT_EQ(failed.status, SdrPreviewStatus::failed);
        EXPECT_EQ(failed.error, c.error);
        EXPECT_EQ(failed.detail, c.detail);
        // A failed run must take its folder with it, or failures would fill the temp folder bit by
        // bit.
        EXPECT_TRUE(previewFolders().isEmpty()) << previewFolders().join(u", "_s).toStdString();
        ASSERT_FALSE(notices.isEmpty());
        // Notices pile up over both scripts, so the last one belongs to this run.
        EXPECT_EQ(notices.back().value(u"title"_s), u"SDR preview failed"_s);
        EXPECT_EQ(notices.back().value(u"error"_s), c.error);
        // Both runs use the same video and so the same id: the entry must carry the error of the
        // latest run, not that of the first.
        const std::optional<ProcessingJob> job = center.findProcessingJob(sdrPreviewJobId(video));
        ASSERT_TRUE(job);
        EXPECT_EQ(job->error, c.error);
    }
}

}  // namespace

namespace {

// Formats are matched without regard to case, and HDR10+ is known in two spellings. "Dolby Vision"
// with a space is not among the known names and gets no colour, just like an unset format.
TEST(HdrInfoTexts, BadgeColoursAndColourSpaceLabels) {
    struct Badge {
        std::optional<QString> format;
        std::optional<QString> colour;
    };
    for (const Badge& c : std::initializer_list<Badge>{{u"dolbyVision"_s, u"#8B5CF6"_s},
                                                       {u"HDR10"_s, u"#F59E0B"_s},
                                                       {u"hdr10plus"_s, u"#EF4444"_s},
                                                       {u"HDR10+"_s, u"#EF4444"_s},
                                                       {u"hlg"_s, u"#10B981"_s},
                                                       {u"Dolby Vision"_s, std::nullopt},
                                                       {std::nullopt, std::nullopt}}) {
        EXPECT_EQ(hdrBadgeColour(c.format), c.colour) << c.format.value_or(u"(none)"_s).toStdString();
    }
    // Known names get a readable label whatever their case; an unknown one is shown in capitals,
    // as with iec61966-2-1.
    for (const auto& [value, label] : std::initializer_list<std::pair<QString, QString>>{
             {u"SMPTE2084"_s, u"PQ (HDR10)"_s},
             {u"bt2020nc"_s, u"BT.2020 (non-constant luminance)"_s},
             {u"bt601"_s, u"BT.601 (standard definition)"_s},
             {u"iec61966-2-1"_s, u"IEC61966-2-1"_s}}) {
        EXPECT_EQ(colourSpaceLabel(value), label);
    }
}

TEST(HdrInfoTexts, FactLinesOnlyForKnownValues) {
    // One analysis is filled step by step, so the facts listed later add to those already set.
    HdrAnalysis dolby;
    dolby.kind = HdrFormat::dolbyVision;
    dolby.dolbyVisionProfile = 5;
    // The other values are still unset and must leave no line behind. Profile 5 without an HDR10
    // fallback carries its warning in the value.
    EXPECT_EQ(hdrAnalysisFacts(dolby), (std::vector<std::pair<QString, QString>>{{u"DV profile"_s, u"5 (no fallback!)"_s}}));
    dolby.dolbyVisionProfile = 8;
    dolby.hasHdr10Fallback = true;
    dolby.colorTransfer = u"smpte2084"_s;
    // MaxFALL stays unset: one known half is enough for the line, and the other shows as a
    // question mark.
    dolby.maxCll = 1000;
    EXPECT_EQ(hdrAnalysisFacts(dolby), (std::vector<std::pair<QString, QString>>{
                                           {u"DV profile"_s, u"8 (has HDR10 fallback)"_s},
                                           {u"Transfer"_s, u"PQ (HDR10)"_s},
                                           {u"MaxCLL / MaxFALL"_s, u"1000 / ?"_s}}));
    EXPECT_TRUE(offersSdrActions(dolby));

    HdrAnalysis hlg;
    hlg.kind = HdrFormat::hlg;
    EXPECT_EQ(hdrAnalysisAdvice(hlg), u"Nothing to do: HLG already looks right on SDR screens."_s);
    EXPECT_FALSE(offersSdrActions(hlg));
    // An analysis with nothing filled in offers no SDR actions either.
    EXPECT_FALSE(offersSdrActions(HdrAnalysis{}));
}

}  // namespace
