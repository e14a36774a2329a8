// The queue's pure rules: state labels, run phases, which job runs next,
// where an earlier replace moved an input, the probed source facts and the
// output names of new jobs.
#include "app/db/tables/transcode_queue_items.h"
#include "app/media/transcode/queue/transcode_job_intake.h"
#include "app/media/transcode/queue/transcode_queue_state.h"
#include "app/media/transcode/queue/transcode_run_inputs.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using namespace vlx;

// The output path is built from the input, so jobs on different inputs never share an output
// unless a test sets one. The phase test expects exactly this ".out.mkv" suffix, and tests about
// conflicts or moves overwrite the path.
TranscodeJob jobOn(const QString& input, TranscodeStatus status, double progress = 0.0) {
    TranscodeJob job;
    job.inputPath = input;
    job.outputPath = input + QStringLiteral(".out.mkv");
    job.status = status;
    job.progress = progress;
    return job;
}

// Finished statuses have no state label, only a phase, so a caller must read the result of a
// completed, failed or cancelled job from runPhaseOf. Pending, analyzing and paused have no phase
// of their own and all fold into queued.
TEST(TranscodeQueueState, EachStatusHasItsLabelAndPhase) {
    struct Case {
        TranscodeStatus status;
        double progress;
        std::optional<QString> label;
        TranscodeRunPhase phase;
    };
    // Progress is a fraction, rounded and then kept within 0 to 100: 0.426 is 42.6 percent and
    // shows as 43%, while 1.7 stops at 100% and -0.2 at 0%.
    const std::vector<Case> cases{
        {TranscodeStatus::queued, 0.0, QStringLiteral("Queued"), TranscodeRunPhase::queued},
        {TranscodeStatus::pending, 0.0, QStringLiteral("Queued"), TranscodeRunPhase::queued},
        {TranscodeStatus::analyzing, 0.0, QStringLiteral("Queued"), TranscodeRunPhase::queued},
        {TranscodeStatus::running, 0.426, QStringLiteral("Converting · 43%"), TranscodeRunPhase::running},
        {TranscodeStatus::running, 1.7, QStringLiteral("Converting · 100%"), TranscodeRunPhase::running},
        {TranscodeStatus::running, -0.2, QStringLiteral("Converting · 0%"), TranscodeRunPhase::running},
        {TranscodeStatus::paused, 0.5, QStringLiteral("Paused"), TranscodeRunPhase::queued},
        {TranscodeStatus::completed, 1.0, std::nullopt, TranscodeRunPhase::completed},
        {TranscodeStatus::failed, 0.3, std::nullopt, TranscodeRunPhase::failed},
        {TranscodeStatus::cancelled, 0.3, std::nullopt, TranscodeRunPhase::cancelled},
    };
    for (const Case& c : cases) {
        const TranscodeJob job = jobOn(QStringLiteral("/m/a.mkv"), c.status, c.progress);
        // The status is printed as a number on a mismatch, since all rows share these lines and
        // the failure alone would not tell which row broke.
        EXPECT_EQ(transcodeJobStateLabel(job), c.label) << static_cast<int>(c.status);
        EXPECT_EQ(runPhaseOf(job).phase, c.phase) << static_cast<int>(c.status);
        // Two separate functions split the statuses into finished and unfinished, and they have to
        // agree for each row. Paused is the easy one to get wrong: it is not running, yet still
        // active and not terminal.
        EXPECT_EQ(isTerminal(runPhaseOf(job)), !isActiveTranscodeStatus(c.status)) << static_cast<int>(c.status);
    }
    // With no error message the phase falls back to a general text, so a failure never reaches the
    // user blank. A stored message replaces that text unchanged.
    TranscodeJob failed = jobOn(QStringLiteral("/m/a.mkv"), TranscodeStatus::failed);
    EXPECT_EQ(runPhaseOf(failed).message, QStringLiteral("Transcode failed"));
    failed.errorMessage = QStringLiteral("Output file is empty (0 bytes)");
    EXPECT_EQ(runPhaseOf(failed).message, failed.errorMessage);
    EXPECT_EQ(runPhaseOf(jobOn(QStringLiteral("/m/a.mkv"), TranscodeStatus::completed)).outputPath,
              QStringLiteral("/m/a.mkv.out.mkv"));
}

TEST(TranscodeQueueState, AFileShowsItsFirstUnfinishedJobOrThatItIsBeingAdded) {
    // The order matters: the completed job comes first and must be passed over, then the running
    // one wins over the queued one behind it, giving 25% rather than "Queued".
    const std::vector<TranscodeJob> jobs{jobOn(QStringLiteral("/m/Film.mkv"), TranscodeStatus::completed),
                                         jobOn(QStringLiteral("/m/Film.mkv"), TranscodeStatus::running, 0.25),
                                         jobOn(QStringLiteral("/m/Film.mkv"), TranscodeStatus::queued)};
    // The path is asked for with a redundant "./" in it and still matches, so paths are compared
    // in normalised form, not as raw text.
    EXPECT_EQ(transcodeStateLabel(jobs, {}, QStringLiteral("/m/./Film.mkv")), QStringLiteral("Converting · 25%"));
    // Another file on Linux: names differ in case.
    EXPECT_EQ(transcodeStateLabel(jobs, {}, QStringLiteral("/m/film.mkv")), std::nullopt);
    // The span covers just the completed job. A file whose work is all finished has no label, the
    // same as a file that was never queued.
    EXPECT_EQ(transcodeStateLabel({jobs.data(), 1}, {}, QStringLiteral("/m/Film.mkv")), std::nullopt);
    // No job exists for this file yet, so the label comes from the set alone. Its entries are made
    // with transcodePathKey, the form the lookup compares; a raw path could miss.
    const QSet<QString> starting{transcodePathKey(QStringLiteral("/m/Other.mkv"))};
    EXPECT_EQ(transcodeStateLabel(jobs, starting, QStringLiteral("/m/Other.mkv")), QStringLiteral("Starting…"));
}

TEST(TranscodeQueueState, TheNextJobIsTheFirstQueuedOneThatSharesNoFileWithARunningJob) {
    // Jobs are held by shared pointer, so the expectations below compare identity: the very object
    // from the list has to come back, not an equal copy.
    const auto make = [](const char* input, const char* output, TranscodeStatus status) {
        auto job = std::make_shared<TranscodeJob>(jobOn(QString::fromLatin1(input), status));
        job->outputPath = QString::fromLatin1(output);
        return job;
    };
    const TranscodeJobPtr running = make("/m/a.mkv", "/m/a [x].mkv", TranscodeStatus::running);
    const TranscodeJobPtr pending = make("/m/p.mkv", "/m/p [x].mkv", TranscodeStatus::pending);
    // Three queued jobs each clash with the running one in a different way: writing the same
    // output, reading the file it is producing, and writing to the name of its in-progress copy,
    // "/m/a [x]_transcoding.mkv".
    const TranscodeJobPtr sameOutput = make("/m/b.mkv", "/m/a [x].mkv", TranscodeStatus::queued);
    const TranscodeJobPtr readsTheOutput = make("/m/a [x].mkv", "/m/c.mkv", TranscodeStatus::queued);
    const TranscodeJobPtr sameWorkFile = make("/m/d.mkv", "/m/a [x]_transcoding.mkv", TranscodeStatus::queued);
    const TranscodeJobPtr free = make("/m/e.mkv", "/m/e [x].mkv", TranscodeStatus::queued);
    const std::vector<TranscodeJobPtr> jobs{running, pending, sameOutput, readsTheOutput, sameWorkFile, free};
    const std::vector<TranscodeJobPtr> busy{running};
    // The walk passes the running and pending jobs by status and the next three by conflict, so
    // the last job is taken although others have waited longer.
    EXPECT_EQ(pickNextQueuedJob(jobs, busy), free);
    // Conflicts are judged against the busy span only. The list still holds a job marked running,
    // but with nothing busy the first queued job is free to go.
    EXPECT_EQ(pickNextQueuedJob(jobs, {}), sameOutput);
    EXPECT_EQ(pickNextQueuedJob({jobs.data(), 2}, {}), nullptr);  // a pending job is never picked
}

TEST(TranscodeQueueState, AnInputFollowsEachEarlierCompletedReplaceThatMovedIt) {
    std::vector<TranscodeJob> jobs(4);
    // Jobs 1 and 3 form a chain, Film.avi to Film.mkv to Film.mp4, with a version job between them
    // that reads the same file but must not divert it.
    jobs[0] = jobOn(QStringLiteral("/m/Film.avi"), TranscodeStatus::completed);
    jobs[0].outputMode = TranscodeOutputMode::replaceOriginal;
    jobs[0].outputPath = QStringLiteral("/m/Film.mkv");
    jobs[1] = jobOn(QStringLiteral("/m/Film.mkv"), TranscodeStatus::completed);
    jobs[1].outputMode = TranscodeOutputMode::spawnVersion;  // a version moves nothing
    jobs[1].outputPath = QStringLiteral("/m/Film [v].mkv");
    jobs[2] = jobOn(QStringLiteral("/m/Film.mkv"), TranscodeStatus::completed);
    jobs[2].outputMode = TranscodeOutputMode::replaceOriginal;
    jobs[2].outputPath = QStringLiteral("/m/Film.mp4");
    jobs[3] = jobOn(QStringLiteral("/m/Film.avi"), TranscodeStatus::queued);
    // Numbers rise with list position, so the job being resolved is the latest by either measure
    // and all the others count as earlier.
    for (int i = 0; i < 4; ++i) jobs[i].jobNumber = i + 1;
    // Job 4 asks for Film.avi; job 1 turned it into Film.mkv, and job 3 turned that into Film.mp4.
    // Stopping after one step would give a file that no longer exists under that name.
    EXPECT_EQ(followReplacedInput(jobs, jobs[3]), QStringLiteral("/m/Film.mp4"));
    // A failed replace moved nothing, so the chain now ends at the result of job 1.
    jobs[2].status = TranscodeStatus::failed;
    EXPECT_EQ(followReplacedInput(jobs, jobs[3]), QStringLiteral("/m/Film.mkv"));
    // Without job 1 nothing ever replaced Film.avi. The answer is then empty, not the unchanged
    // input path, so a caller can tell "not moved" from "moved".
    EXPECT_EQ(followReplacedInput({jobs.data() + 1, 3}, jobs[3]), std::nullopt);
}

TEST(TranscodeQueueState, SourceFactsAreReadFromTheProbeOfTheFormatAndTheFirstVideoStream) {
    const auto probe = [](const char* json) { return nlohmann::ordered_json::parse(json); };
    // The wanted stream sits between two decoys. Taking the first stream of any kind would yield
    // aac and a 0/0 rate, and taking the last video stream would yield mjpeg, height 300 and a
    // rate of 90000.
    const TranscodeSourceFacts facts = sourceFactsFromProbe(probe(R"({
        "streams": [{"codec_type": "audio", "codec_name": "aac", "r_frame_rate": "0/0"},
                    {"codec_type": "video", "codec_name": "h264", "width": 1920, "height": 1080,
                     "r_frame_rate": "30000/1001"},
                    {"codec_type": "video", "codec_name": "mjpeg", "height": 300, "r_frame_rate": "90000/1"}],
        "format": {"duration": "12.500000", "bit_rate": "4500999"}})"));
    EXPECT_EQ(facts.codec, QStringLiteral("h264"));
    EXPECT_EQ(facts.height, 1080);
    EXPECT_EQ(facts.resolutionLabel, QStringLiteral("1080p"));
    ASSERT_TRUE(facts.fps);
    // 30000/1001 is about 29.97003 and has no exact binary form, hence the tolerance; 12.5 has one
    // and is compared exactly.
    EXPECT_NEAR(*facts.fps, 29.97, 0.01);
    EXPECT_EQ(facts.durationSec, 12.5);
    // Bits per second are cut to whole kilobits, not rounded: 4500999 / 1000 is 4500.999 and gives
    // 4500.
    EXPECT_EQ(facts.bitrateKbps, 4500);

    struct RateCase {
        const char* rate;
        std::optional<double> fps;
    };
    // A plain number without a slash is a valid rate. A zero denominator or a part that is not a
    // number leaves the rate empty instead of giving infinity or zero.
    for (const RateCase& c : {RateCase{"25", 25.0}, RateCase{"24/0", std::nullopt}, RateCase{"x/1", std::nullopt}}) {
        nlohmann::ordered_json stream{{"codec_type", "video"}, {"r_frame_rate", c.rate}};
        EXPECT_EQ(sourceFactsFromProbe({{"streams", nlohmann::ordered_json::array({stream})}}).fps, c.fps) << c.rate;
    }
    // A height of 2160 gets the name "4k", not "2160p", while 480 below keeps the height with a
    // "p". Height alone is enough, as neither width nor codec is given.
    EXPECT_EQ(sourceFactsFromProbe(probe(R"({"streams": [{"codec_type": "video", "height": 2160}]})")).resolutionLabel,
              QStringLiteral("4k"));
    EXPECT_EQ(sourceFactsFromProbe(probe(R"({"streams": [{"codec_type": "video", "height": 480}]})")).resolutionLabel,
              QStringLiteral("480p"));
    // There is no stream list at all here, which must not throw. A bit rate of "0" counts as
    // unknown, just like a duration that is not a number.
    const TranscodeSourceFacts unknown = sourceFactsFromProbe(probe(R"({"format": {"duration": "N/A", "bit_rate": "0"}})"));
    EXPECT_EQ(unknown.durationSec, std::nullopt);
    EXPECT_EQ(unknown.bitrateKbps, std::nullopt);
    // A file with only sound has no video codec; its audio codec must not stand in for one.
    EXPECT_EQ(sourceFactsFromProbe(probe(R"({"streams": [{"codec_type": "audio", "codec_name": "aac"}]})")).codec,
              std::nullopt);
}

TEST(TranscodeQueueState, OutputNamesSkipTakenFilesAndOtherJobsOutputs) {
    // Real files are needed because name selection looks at the disk as well as at the set of job
    // outputs. The directory is removed when this object goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TranscodeProfile profile;
    profile.name = QStringLiteral("Space Saver");
    profile.outputContainer = QStringLiteral("mkv");
    const QString source = test::writeFile(dir.path(), QStringLiteral("Film.mp4"), "source");
    const auto at = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };

    // Without a label of its own, a version is tagged with the profile name, its space turned into
    // a hyphen. The extension follows the profile's container, not the mp4 source.
    EXPECT_EQ(outputPathFor(source, profile, TranscodeOutputMode::spawnVersion, std::nullopt, {}),
              at("Film [Space-Saver].mkv"));
    EXPECT_EQ(outputPathFor(source, profile, TranscodeOutputMode::replaceOriginal, std::nullopt, {}),
              at("Film_transcoding.mkv"));

    // The same in-progress name used by a job of another source, and a file.
    (void)test::writeFile(dir.path(), QStringLiteral("Film [small].mkv"), "someone's file");
    // Both kinds of "taken" are mixed for the version name: the plain one exists on disk and "(2)"
    // belongs to a job, so the first free one is "(3)". Numbering starts at 2.
    const QSet<QString> outputs{transcodePathKey(at("Film_transcoding.mkv")), transcodePathKey(at("Film [small] (2).mkv"))};
    EXPECT_EQ(outputPathFor(source, profile, TranscodeOutputMode::replaceOriginal, std::nullopt, outputs),
              at("Film_transcoding (2).mkv"));
    EXPECT_EQ(outputPathFor(source, profile, TranscodeOutputMode::spawnVersion, QStringLiteral("small"), outputs),
              at("Film [small] (3).mkv"));

    // Every name taken: refused, never a name reused.
    QSet<QString> all{transcodePathKey(at("Film_transcoding.mkv"))};
    // With the unnumbered name this fills 999 names, the whole range that is tried. If the limit
    // is raised, this loop has to grow too, or a free name will be found.
    for (int n = 2; n <= 999; ++n) all.insert(transcodePathKey(dir.filePath(QStringLiteral("Film_transcoding (%1).mkv").arg(n))));
    EXPECT_EQ(outputPathFor(source, profile, TranscodeOutputMode::replaceOriginal, std::nullopt, all), std::nullopt);

    // A name's own "%2" is kept as it stands when a number is added.
    const QString percent = test::writeFile(dir.path(), QStringLiteral("Cut %2.mp4"), "source");
    // QString::arg would take the "%2" in the file name for a placeholder if the name were part of
    // its pattern. The plain name is marked as taken to force the numbering step.
    EXPECT_EQ(outputPathFor(percent, profile, TranscodeOutputMode::replaceOriginal, std::nullopt,
                            {transcodePathKey(at("Cut %2_transcoding.mkv"))}),
              at("Cut %2_transcoding (2).mkv"));
}

// A hidden name has no extension: its work copy keeps the whole name in front.
TEST(TranscodeQueueState, AWorkCopyKeepsTheNameBeforeItsExtension) {
    // Only the last dot starts the extension, so ".2024" stays in the name. A leading dot does not
    // start one, which the two hidden names below check without and with a real extension.
    EXPECT_EQ(transcodeWorkPathFor(QStringLiteral("/m/Film.2024.mkv")), QStringLiteral("/m/Film.2024_transcoding.mkv"));
    EXPECT_EQ(transcodeWorkPathFor(QStringLiteral("/m/.film")), QStringLiteral("/m/.film_transcoding"));
    EXPECT_EQ(transcodeWorkPathFor(QStringLiteral("/m/.film.mkv")), QStringLiteral("/m/.film_transcoding.mkv"));
}

}  // namespace
