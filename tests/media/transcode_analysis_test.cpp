/*
 * Tests the estimate of what transcoding a library would save, from plain arithmetic up to the
 * threaded controller. The first tests pass hand-built estimates, factors and jobs to free
 * functions and compare exact numbers. The fixture tests fill a temporary library database, have
 * the service or the controller walk it with a counting probe, and read the outcome from the
 * reported estimates, the controller's state and the cache file. A controller test has to keep the
 * event loop of its own thread running while it waits, which is why the waits go through
 * waitUntil.
 */
#include "app/catalog/maintenance/stale_index_guard.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/core/background_work_gate.h"
#include "app/core/process_runner.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/preserved_originals.h"
#include "app/media/transcode/learned_factors.h"
#include "app/media/transcode/transcode_analysis_cache.h"
#include "app/media/transcode/transcode_analysis_controller.h"
#include "app/media/transcode/transcode_analysis_service.h"
#include "app/media/transcode/transcode_analysis_summary.h"
#include "app/media/transcode/transcode_profile.h"
#include "app/media/transcode/transcode_sample_cache.h"
#include "app/media/transcode/transcode_sample_service.h"
#include "tests/catalog/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

namespace vlx {

using namespace Qt::Literals::StringLiterals;

namespace {

// The 64-bit type matters: a product such as 3000 * kMiB is 3,145,728,000, which is past the range
// of a 32-bit int.
constexpr qint64 kMiB = 1024 * 1024;

// Polls the condition and runs this thread's events between two checks, so calls queued to it are
// delivered while the test waits; a plain sleep would hold them back. The condition is tested
// before the clock, so one that already holds returns true without running any event. False means
// that the limit passed first.
bool waitUntil(const std::function<bool()>& done, int limitMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A probe that reports a 60 s H.264 film for every file and counts its calls.
class CountingProbe final : public MediaProbe {
public:
    // Answers without opening the file, so a file holding a few bytes of text can pass for a film.
    // The path and the stop token are ignored, and no call fails.
    Result<MediaQualityReport> scoreFile(const QString&, std::stop_token) override {
        ++calls;
        MediaQualityReport report;
        report.videoCodec = QStringLiteral("h264");
        report.resolution = QStringLiteral("1080p");
        report.height = 1080;
        report.width = 1920;
        // Bitrate, duration and size agree with each other: 8000 kbit/s for 60 s is 480,000,000
        // bits, or the 60,000,000 bytes given below.
        report.bitrateKbps = 8000;
        report.durationSeconds = 60;
        report.frameRate = 24;
        report.sizeBytes = 60 * 1000 * 1000;
        return report;
    }
    // Atomic, so that a walk on another thread can count while the test thread reads.
    std::atomic<int> calls{0};
};

// Builds an estimate whose sizes agree: the target size is the current size less the savings, so
// 1000 with 400 saved gives 600. The worthwhile argument is stored inverted, and the priority is
// the savings expressed in GiB.
TranscodeEstimate estimateOf(const QString& path, qint64 size, qint64 savings, const QString& codec,
                             const QString& resolution, bool worthwhile = true, const QString& kind = u"movie"_s) {
    TranscodeEstimate estimate;
    estimate.filePath = path;
    estimate.currentSizeBytes = size;
    estimate.estimatedTargetSizeBytes = size - savings;
    estimate.estimatedSavingsBytes = savings;
    estimate.currentCodec = codec;
    estimate.currentResolution = resolution;
    estimate.notWorthwhile = !worthwhile;
    estimate.kind = kind;
    estimate.recommendedTargetCodec = QStringLiteral("HEVC");
    estimate.priority = static_cast<double>(savings) / (1024.0 * kMiB);
    return estimate;
}

TEST(TranscodeAnalysisSummary, TotalsAndTiersOverWorthwhileVideos) {
    // An empty list has zero total bytes. The percentage must stay at its default here, since 0/0
    // would give a NaN, which compares unequal even to itself.
    EXPECT_EQ(summarizeTranscodeEstimates({}), TranscodeAnalysisSummary{});

    // The totals take in all five entries: 1000 + 2000 + 3000 + 500 + 100 = 6600 bytes now, and
    // 400 + 100 + 1000 + 0 + 50 = 1550 saved. The 1080p tier holds only /a.mkv and /c.mkv, 400 +
    // 1000 = 1400, and 720p gets no tier because its one file is not worthwhile.
    const TranscodeAnalysisSummary summary = summarizeTranscodeEstimates({
        estimateOf(u"/a.mkv"_s, 1000, 400, u"h264"_s, u"1080p"_s),
        estimateOf(u"/b.mkv"_s, 2000, 100, u"avc1"_s, u"2160p"_s),
        estimateOf(u"/c.mkv"_s, 3000, 1000, u"mpeg4"_s, u"1080p"_s),
        estimateOf(u"/d.mkv"_s, 500, 0, u"hevc"_s, u"720p"_s, false),
        estimateOf(u"/e.jpg"_s, 100, 50, u"mjpeg"_s, u"1080p"_s, true, u"photo"_s),
    });
    EXPECT_EQ(summary.fileCount, 5);
    EXPECT_EQ(summary.worthwhileCount, 4);  // the photo counts here, in no tier
    EXPECT_EQ(summary.totalCurrentBytes, 6600);
    EXPECT_EQ(summary.totalSavingsBytes, 1550);
    EXPECT_NEAR(summary.totalSavingsPercent, 1550.0 / 6600 * 100, 1e-9);
    EXPECT_EQ(summary.codecDistribution.at(u"h264"_s), 1);
    ASSERT_EQ(summary.resolutionBreakdown.size(), 2u);
    EXPECT_EQ(summary.resolutionBreakdown[0].tier, u"1080p"_s);
    EXPECT_EQ(summary.resolutionBreakdown[0].fileCount, 2);
    EXPECT_EQ(summary.resolutionBreakdown[0].savingsBytes, 1400);
    EXPECT_EQ(summary.resolutionBreakdown[0].dominantSourceCodec, u"h264"_s);  // tie: first met
    EXPECT_EQ(summary.resolutionBreakdown[0].targetCodec, u"hevc"_s);
    EXPECT_EQ(summary.resolutionBreakdown[1].tier, u"2160p"_s);
    // The summary has to survive JSON unchanged, including the fractional percentage, as this
    // comparison allows no tolerance.
    EXPECT_EQ(transcodeSummaryFromJson(transcodeSummaryJson(summary)), summary);
}

TEST(TranscodeAnalysisSummary, TiersSortLargestSavingsFirst) {
    const auto row = [](const char* tier, qint64 savings) {
        ResolutionTierSummary saved;
        saved.tier = QString::fromLatin1(tier);
        saved.savingsBytes = savings;
        return saved;
    };
    // The savings lie billions apart, beyond 32 bits, and the rows start out of order, so neither
    // a narrowed comparison nor an untouched list would pass.
    std::vector<ResolutionTierSummary> rows{row("sd", 10), row("2160p", 9'000'000'000), row("720p", 0),
                                            row("1080p", 4'000'000'000)};
    std::stable_sort(rows.begin(), rows.end(), compareSavingsRows);
    QStringList tiers;
    for (const ResolutionTierSummary& sorted : rows) tiers << sorted.tier;
    EXPECT_EQ(tiers, (QStringList{u"2160p"_s, u"1080p"_s, u"sd"_s, u"720p"_s}));
    // Equal savings must compare as false both ways, because std::stable_sort needs a strict
    // ordering. Rows that tie then keep the order they came in.
    EXPECT_FALSE(compareSavingsRows(row("a", 5), row("b", 5)));
}

// A stored distribution is read whole or not at all: one count that is not a
// whole number drops it, the rest of the summary stays.
TEST(TranscodeAnalysisSummary, AStoredDistributionWithAMistypedCountIsReadAsNone) {
    const auto stored = nlohmann::ordered_json::parse(R"({"fileCount": 3, "codecDistribution": {"h264": 2, "hevc": "1"}})");
    const TranscodeAnalysisSummary summary = transcodeSummaryFromJson(stored);
    EXPECT_EQ(summary.fileCount, 3);
    EXPECT_TRUE(summary.codecDistribution.empty());
    // The same two codecs with numeric counts are read in full, so it was the quoted "1" that
    // dropped the map above. The absent fileCount does not prevent the read.
    const auto whole = nlohmann::ordered_json::parse(R"({"codecDistribution": {"h264": 2, "hevc": 1}})");
    EXPECT_EQ(transcodeSummaryFromJson(whole).codecDistribution,
              (std::map<QString, qint64>{{u"h264"_s, 2}, {u"hevc"_s, 1}}));
}

TEST(TranscodeProfiles, ABuiltInProfileIsFoundByItsIdentifier) {
    const std::vector<TranscodeProfile> builtIn = builtInTranscodeProfiles();
    // Without this bound an empty list would let the loop below pass without checking anything.
    ASSERT_GE(builtIn.size(), 2u);
    for (const TranscodeProfile& profile : builtIn) {
        const auto found = builtInProfileById(profile.id);
        ASSERT_TRUE(found.has_value()) << profile.id;
        EXPECT_EQ(found->name, profile.name);
    }
    EXPECT_FALSE(builtInProfileById(1).has_value());
}

TEST(LearnedFactors, MedianAndQuartilesWithinTheKeptBounds) {
    // 0.19 and 5.01 fall outside the kept range, which leaves 1.0 and 2.0 with a median of 1.5.
    // The expected low and high are 0.8 and 1.2 times that median; quartiles interpolated between
    // two values would have been 1.25 and 1.75.
    const LearnedFactors two = summarizeLearnedValues({{u"k"_s, 1.0}, {u"k"_s, 2.0}, {u"k"_s, 0.19}, {u"k"_s, 5.01}});
    EXPECT_EQ(two.at(u"k"_s).count, 2);
    EXPECT_DOUBLE_EQ(two.at(u"k"_s).median, 1.5);
    EXPECT_DOUBLE_EQ(two.at(u"k"_s).low, 1.2);
    EXPECT_DOUBLE_EQ(two.at(u"k"_s).high, 1.8);

    // With four values the quartiles are interpolated over the sorted list: the low one sits at
    // position 0.25 * 3 = 0.75, giving 1.75, and the high one at 2.25, giving 3.25. Key "b" shows
    // that both bounds, 0.2 and 5.0, are themselves kept.
    const LearnedFactors four = summarizeLearnedValues({{u"k"_s, 4.0}, {u"k"_s, 1.0}, {u"k"_s, 3.0}, {u"k"_s, 2.0}, {u"b"_s, 0.2}, {u"b"_s, 5.0}});
    EXPECT_DOUBLE_EQ(four.at(u"k"_s).median, 2.5);
    EXPECT_DOUBLE_EQ(four.at(u"k"_s).low, 1.75);
    EXPECT_DOUBLE_EQ(four.at(u"k"_s).high, 3.25);
    EXPECT_EQ(four.at(u"b"_s).count, 2);
}

TEST(LearnedFactors, FinishedJobsCountOncePerFileForRatiosAndEveryTimeForCalibration) {
    std::vector<TranscodeQueueItem> jobs;
    // Three finished runs of one file that differ only in output size, so the expected ratio
    // reveals which run was used.
    for (const qint64 output : {100'000'000LL, 120'000'000LL, 150'000'000LL}) {
        TranscodeQueueItem job;
        job.inputPath = QStringLiteral("/m/Film.mkv");
        job.profileId = -2;
        job.status = QStringLiteral("completed");
        job.outputSizeBytes = output;
        job.sourceDurationSec = 1000;
        job.sourceBitrateKbps = 2000;
        jobs.push_back(job);
    }
    // Copies the last job and then marks the copy as failed; it must count in neither result.
    // Appending an element of the vector to itself is well defined even if the storage grows.
    jobs.push_back(jobs.back());
    jobs.back().status = QStringLiteral("failed");
    // Another file on this system, whose name differs only in case.
    jobs.push_back(jobs.front());
    jobs.back().inputPath = QStringLiteral("/m/FILM.mkv");
    jobs.back().outputSizeBytes = 100'000'000LL;
    const std::vector<TranscodeProfile> profiles = builtInTranscodeProfiles();

    const LearnedFactors ratios = ratioFactorsFromJobs(jobs, profiles);
    ASSERT_EQ(ratios.size(), 1u);  // no height: both observations fall on u"any"_s
    EXPECT_EQ(ratios.at(u"ratio:-2:any"_s).count, 2);
    // For Film.mkv the last finished run counts: 150,000,000 bytes * 8 / 1000 s = 1200 kbit/s,
    // against 2000 in the source, is 0.6. FILM.mkv gives 800 / 2000 = 0.4, so the median of the
    // two is 0.5.
    EXPECT_DOUBLE_EQ(ratios.at(u"ratio:-2:any"_s).median, (1200.0 / 2000.0 + 800.0 / 2000.0) / 2);

    const LearnedFactors calibration = calibrationFactorsFromJobs(jobs, profiles);
    ASSERT_EQ(calibration.size(), 1u);
    // A job without a height lands in the 1080p group here, whereas the ratio key above uses
    // "any". The count of 4 is the three runs of Film.mkv plus the one of FILM.mkv.
    EXPECT_EQ(calibration.begin()->first, u"hevc|crf28-30|1080p"_s);
    EXPECT_EQ(calibration.begin()->second.count, 4);
}

TEST(TranscodeAnalysisCacheFile, RoundTripsAndDiscardsOtherVersions) {
    QTemporaryDir dir;
    const QString path = dir.filePath(kTranscodeAnalysisCacheFileName);
    const std::vector<TranscodeEstimate> list = {estimateOf(u"/a.mkv"_s, 1000, 400, u"h264"_s, u"1080p"_s)};
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    writeTranscodeAnalysisCache(path, list, at, summarizeTranscodeEstimates(list), QStringLiteral("av1"));
    const std::optional<TranscodeAnalysisCache> read = readTranscodeAnalysisCache(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->estimates, list);
    EXPECT_EQ(read->lastScanAt, at);
    EXPECT_EQ(read->targetCodec, u"av1"_s);
    EXPECT_EQ(read->summary, summarizeTranscodeEstimates(list));

    // Each text lacks one thing the reader insists on: the current version number, any version at
    // all, the scan time, a complete estimate, or valid JSON. A single unreadable estimate
    // discards the whole file, not just that entry.
    const QByteArray unusable[] = {R"({"v":4,"lastScanAtMs":1,"estimates":[]})", R"({"lastScanAtMs":1,"estimates":[]})",
                                   R"({"v":5,"estimates":[]})", R"({"v":5,"lastScanAtMs":1,"estimates":[{}]})", "{bad"};
    for (const QByteArray& stale : unusable) {
        // Truncating keeps the tail of a longer earlier text from trailing the new one, and
        // closing writes out the buffer before the reader opens the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(stale);
        file.close();
        EXPECT_FALSE(readTranscodeAnalysisCache(path)) << stale.constData();
    }
}

// Gives each test its own database, probe, sample cache and gate. The services built here hold
// plain pointers to these members, so a controller must not outlive the fixture; the tests ensure
// that by making it a local variable.
class TranscodeAnalysisTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
        // the database without checking it again.
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(QStringLiteral("appdata")));
        ASSERT_TRUE(database);
    }

    // Builds a row that already has its codec, resolution and bitrate, so a walk can estimate it
    // without probing. The number goes into the path and is also added to the size, so two
    // episodes differ in both and sort in a definite order.
    LibraryEpisode episode(int i, const QString& folder = QStringLiteral("/srv/TV")) {
        LibraryEpisode row;
        row.filePath = QStringLiteral("%1/Show/Episode %2.mkv").arg(folder).arg(i);
        row.fileName = QStringLiteral("Episode %1.mkv").arg(i);
        row.extension = QStringLiteral("mkv");
        row.videoCodec = QStringLiteral("h264");
        row.resolution = QStringLiteral("1080p");
        row.fileSize = 2000 * kMiB + i;
        row.bitrateKbps = 8000;
        row.frameRate = 24;
        return row;
    }

    // Returns void because the fatal assertion macros require it. A failed save is recorded but
    // ends only this helper, and the calling test goes on.
    void saveEpisodes(const std::vector<LibraryEpisode>& rows) {
        ASSERT_TRUE(saveLibraryEpisodes(*database, rows));
    }

    // The controller's services over the fixture's library, probe, sample
    // cache and gate.
    TranscodeAnalysisServices servicesWith(const GpuCapabilityReport& capabilities,
                                           const TranscodeSampleService* sampler) {
        TranscodeAnalysisServices services;
        services.database = database;
        services.probe = &probe;
        // The report is captured by value, since the callback outlives this function and its
        // reference parameter.
        services.capabilities = [capabilities](std::stop_token) -> std::optional<GpuCapabilityReport> {
            return capabilities;
        };
        services.sampleCache = &samples;
        // May be null, for a test that ends before anything is sampled.
        services.sampler = sampler;
        services.gate = &gate;
        services.cacheFile = dir.filePath(kTranscodeAnalysisCacheFileName);
        return services;
    }

    // Must stay the first member: the sample cache below builds its path from it during
    // construction, and members are destroyed in reverse order, so the directory is removed last.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    CountingProbe probe;
    TranscodeSampleCache samples{dir.filePath(kTranscodeSamplesFileName)};
    BackgroundWorkGate gate;
};

TEST_F(TranscodeAnalysisTest, TheWalkReadsEveryPageLeavesOutOriginalsAndProbesHomeVideos) {
    std::vector<LibraryEpisode> rows;
    for (int i = 0; i < 500; ++i) rows.push_back(episode(i));
    rows.push_back(episode(900, QStringLiteral("/srv/TV/_ORIGINALS")));
    saveEpisodes(rows);
    LibraryEpisode preserved = episode(901);
    preserved.filePath = QStringLiteral("/srv/kept/Episode.mkv");
    LibraryEpisode unprobed = episode(902);
    unprobed.videoCodec.reset();  // no facts, and its file is gone: left out without a probe
    saveEpisodes({preserved, unprobed});
    PreservedOriginal original;
    original.sourceFeature = QStringLiteral("transcode");
    // The preserved file stays where it was, in a folder not called _ORIGINALS, so only this
    // registry entry can keep it out of the walk.
    original.originalPath = QStringLiteral("/srv/kept/Episode.mkv");
    original.preservedPath = QStringLiteral("/srv/kept/Episode.mkv");
    original.createdAt = QDateTime::currentDateTime();
    ASSERT_TRUE(database->run([&](DbSession& session) { return registerPreservedOriginal(session, original); }));

    LibraryMovie film;
    film.filePath = QStringLiteral("/srv/Films/Film.mkv");
    film.fileName = QStringLiteral("Film.mkv");
    film.extension = QStringLiteral("mkv");
    film.videoCodec = QStringLiteral("mpeg4");
    film.resolution = QStringLiteral("720p");
    film.fileSize = 700 * kMiB;
    ASSERT_TRUE(saveLibraryMovie(*database, film));

    // A real file has to exist here, because a video without stored facts is probed only if it is
    // on disk. The episode with its codec removed shows the opposite case.
    const QString homeFile = dir.filePath(QStringLiteral("Holiday.mp4"));
    QFile home(homeFile);
    ASSERT_TRUE(home.open(QIODevice::WriteOnly));
    home.write("clip");
    home.close();
    // The picture comes first by id, so it is met before the home video.
    for (const auto& [path, type] : {std::pair{dir.filePath(QStringLiteral("Beach.jpg")), QStringLiteral("Image")},
                                     std::pair{homeFile, QStringLiteral("HomeVideo")}}) {
        LibraryMediaItem item;
        item.filePath = path;
        item.fileName = QFileInfo(path).fileName();
        item.extension = QFileInfo(path).suffix();
        item.mediaType = type;
        // Differs from the file name on purpose: the checks below expect the name, Beach.jpg, and
        // not this title.
        item.title = QStringLiteral("Summer at the sea");
        item.fileSize = 50 * kMiB;  // a home video is probed all the same
        ASSERT_TRUE(saveLibraryMediaItem(*database, item));
    }
    std::optional<QString> pictureName;
    pictureEstimateHook().fill([&](const QString& path, const QString&, const std::optional<QString>& name,
                                   std::optional<qint64>) -> std::optional<TranscodeEstimate> {
        pictureName = name;
        TranscodeEstimate estimate;
        estimate.filePath = path;
        // A placeholder that must not reach the result. The walk has to put the row's own file
        // name over it and set the kind to "photo", which this hook leaves unset.
        estimate.fileName = QStringLiteral("picture");
        return estimate;
    });
    // The hook outlives the test and captures pictureName by reference, so it has to be cleared
    // before that variable goes. Declared after it, this guard is destroyed first, also when a
    // failed assertion leaves the test early.
    struct HookCleared {
        ~HookCleared() { pictureEstimateHook().clear(); }
    } hookCleared;

    TranscodeAnalysisService service(*database, probe);
    std::vector<TranscodeEstimate> found;
    const Result<void> walked = service.analyzeLibrary({}, [&](TranscodeEstimate e) {
        found.push_back(std::move(e));
        return true;
    });

    ASSERT_TRUE(walked) << walked.error().toStdString();
    // 500 episodes, one film, one picture and one home video. The episode under _ORIGINALS, the
    // registered original and the episode without facts are missing, which is why 503 episode rows
    // yield only 500 estimates.
    ASSERT_EQ(found.size(), 503u);
    EXPECT_EQ(found.front().kind, u"tv"_s);
    EXPECT_EQ(found.front().fileName, u"Episode 0.mkv"_s);
    EXPECT_EQ(found[499].fileName, u"Episode 499.mkv"_s);
    EXPECT_EQ(found[500].kind, u"movie"_s);
    EXPECT_EQ(found[501].kind, u"photo"_s);
    EXPECT_EQ(found[501].fileName, u"Beach.jpg"_s);
    EXPECT_EQ(pictureName, std::optional(u"Beach.jpg"_s));
    EXPECT_EQ(found[502].kind, u"home"_s);
    EXPECT_EQ(found[502].fileName, u"Holiday.mp4"_s);
    // Only Holiday.mp4 reaches the probe. The other videos use their stored facts or are left out,
    // and the picture goes through the hook.
    EXPECT_EQ(probe.calls, 1);
    for (const TranscodeEstimate& e : found) {
        EXPECT_FALSE(e.filePath.contains(QStringLiteral("ORIGINALS")));
        EXPECT_NE(e.filePath, u"/srv/kept/Episode.mkv"_s);
    }
}

TEST_F(TranscodeAnalysisTest, AScanPublishesSortedCandidatesWritesTheCacheAndMeasuresTheLargestFiles) {
    // The largest film exists on disk, so the sampling pass can measure it.
    LibraryEpisode large = episode(1);
    large.filePath = dir.filePath(QStringLiteral("Large.mkv"));
    // Ranking goes by the size in the index; the file on disk holds just four bytes.
    large.fileSize = 3000 * kMiB;
    QFile file(large.filePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("film");
    file.close();
    LibraryEpisode small = episode(2);
    small.fileSize = 600 * kMiB;
    // Saved smallest first, so finding the large file in front later proves that the candidates
    // were sorted.
    saveEpisodes({small, large});

    QTemporaryDir tools;
    const QString ffmpeg = tools.filePath(QStringLiteral("ffmpeg"));
    QFile script(ffmpeg);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Stands in for ffmpeg: it logs its arguments beside itself and prints one progress line to
    // the error stream. That line reports 1875 kB of video for 15 s, about 1875 * 8 / 15 = 1000
    // kbit/s, well below the 8000 in the index, so the measurement finds savings.
    script.write("#!/bin/sh\necho \"$*\" >> \"$0.log\"\necho 'time=00:00:15.00 video:1875kB' >&2\n");
    script.close();
    // A file created through QFile is not executable by default, so without this the script could
    // not be started.
    QFile::setPermissions(ffmpeg, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The sampler is handed the runner, and the controller is handed the sampler. Declaring them
    // in this order destroys the controller first.
    const ProcessRunner runner;
    const TranscodeSampleService sampler(runner, [ffmpeg] { return std::optional<QString>(ffmpeg); });
    GpuCapabilityReport capabilities = GpuCapabilityReport::empty();
    capabilities.softwareEncoders = {QStringLiteral("libx265"), QStringLiteral("libx264")};
    TranscodeAnalysisServices services = servicesWith(capabilities, &sampler);
    TranscodeAnalysisController controller(services);

    controller.scan();
    EXPECT_TRUE(controller.state().isScanning);
    controller.scan();  // the same request again while walking: dropped
    // Both conditions are needed, as the result may be visible in the state before the walk has
    // let go.
    ASSERT_TRUE(waitUntil([&] { return controller.state().lastScanAt && !controller.isWalking(); }));
    const TranscodeAnalysisState scanned = controller.state();
    ASSERT_EQ(scanned.candidates.size(), 2u);
    EXPECT_EQ(scanned.candidates.front().filePath, large.filePath);
    ASSERT_TRUE(scanned.summary);
    EXPECT_EQ(scanned.summary->fileCount, 2);
    ASSERT_TRUE(readTranscodeAnalysisCache(services.cacheFile));

    // The pass measures both files of at least 500 MiB; only the existing one gives a sample.
    ASSERT_TRUE(waitUntil([&] { return controller.state().samplesTotal == 2 && !controller.state().isSampling; }));
    const TranscodeAnalysisState measured = controller.state();
    // Done counts the files dealt with, not the successes: the missing file is included although
    // it gave no sample.
    EXPECT_EQ(measured.samplesDone, 2);
    // Found by its path, so the check does not depend on the order of the candidates after the
    // pass.
    const auto largeNow = std::find_if(measured.candidates.begin(), measured.candidates.end(),
                                       [&](const TranscodeEstimate& e) { return e.filePath == large.filePath; });
    ASSERT_NE(largeNow, measured.candidates.end());
    EXPECT_TRUE(largeNow->measuredSavingsBytes);
    EXPECT_EQ(largeNow->kind, u"tv"_s);
    EXPECT_EQ(samples.readSampleCache().size(), 1u);
    // The pass writes the cache after it published its end.
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<TranscodeAnalysisCache> cached = readTranscodeAnalysisCache(services.cacheFile);
        return cached && cached->estimates == measured.candidates;
    }));

    // A scan without arguments once a walk completed changes nothing.
    controller.scan();
    // Needs no wait: scan() marks its start before it returns, as the first call in this test
    // showed.
    EXPECT_FALSE(controller.isWalking());
}

// An index whose files' folders are all gone on disk is not measured: the
// walk stops with the guard's sentence and leaves no cache behind.
TEST_F(TranscodeAnalysisTest, AStaleIndexStopsTheWalkWithItsNoticeAndWritesNoCache) {
    // Neither folder is ever created, and both rows still have codec facts, so without the notice
    // the walk could estimate them from the index alone.
    saveEpisodes({episode(1, dir.filePath(u"Gone/A/B"_s)), episode(2, dir.filePath(u"Gone/A/B"_s))});
    TranscodeAnalysisServices services = servicesWith(GpuCapabilityReport::empty(), nullptr);
    // Two layers are unpacked: the outer result says whether the database call worked, the inner
    // optional whether the index is stale. A failed call yields no notice.
    services.staleIndexNotice = [this]() -> std::optional<QString> {
        const auto message =
            database->run([](DbSession& session) { return staleIndexMessage(session, localFileSystem()); });
        return message ? *message : std::nullopt;
    };
    TranscodeAnalysisController controller(services);

    controller.scan();
    ASSERT_TRUE(waitUntil([&] { return controller.state().notice && !controller.isWalking(); }));
    const TranscodeAnalysisState stopped = controller.state();
    EXPECT_EQ(*stopped.notice, u"The folders that held your indexed files are missing on disk, but the index still "
                               u"lists 2 files. Run Smart Purge or rescan to reconcile before measuring savings."_s);
    EXPECT_FALSE(stopped.isScanning);
    EXPECT_TRUE(stopped.candidates.empty());
    EXPECT_FALSE(stopped.lastScanAt);
    EXPECT_EQ(probe.calls, 0);
    EXPECT_FALSE(QFile::exists(services.cacheFile));
}

TEST_F(TranscodeAnalysisTest, TheAutomaticPassTakesTheFiveLargestAndMeasureSavingsTakesEveryOne) {
    std::vector<LibraryEpisode> rows;
    for (int i = 0; i < 8; ++i) {
        LibraryEpisode row = episode(i);
        // 524288000 is 500 * 1024 * 1024, so the eight files range from exactly 500 MiB to 7 bytes
        // above it.
        row.fileSize = 524288000LL + i;  // the bound itself qualifies
        rows.push_back(row);
    }
    LibraryEpisode under = episode(20);
    // One byte below the bound. It must stay out of both passes, which is why the second one
    // expects 8 files and not 9.
    under.fileSize = 524287999LL;
    rows.push_back(under);
    saveEpisodes(rows);

    const ProcessRunner runner;
    // No ffmpeg is found, so every measurement fails. Each file still counts as done, but none
    // drops out of the next pass.
    const TranscodeSampleService sampler(runner, [] { return std::optional<QString>(); });
    GpuCapabilityReport capabilities = GpuCapabilityReport::empty();
    capabilities.softwareEncoders = {QStringLiteral("libx265"), QStringLiteral("libx264")};
    std::atomic<int> queueAsked{0};
    TranscodeAnalysisServices services = servicesWith(capabilities, &sampler);
    // The transcode queue converts for the first two questions.
    services.queueBusy = [&] { return ++queueAsked <= 2; };
    // A short pause between two questions, to keep the test quick.
    services.queueRetry = std::chrono::milliseconds(20);
    TranscodeAnalysisController controller(services);

    controller.scan();
    ASSERT_TRUE(waitUntil([&] { return controller.state().samplesTotal > 0 && !controller.state().isSampling; }));
    EXPECT_EQ(controller.state().samplesTotal, 5);
    EXPECT_EQ(controller.state().samplesDone, 5);
    EXPECT_GE(queueAsked.load(), 3);  // it waited while the queue was busy

    // Nothing was measured (the files are not on disk), so all eight qualify
    // again. "Measure savings" does nothing until the last pass has let go.
    ASSERT_TRUE(waitUntil([&] {
        controller.runSamplingPass(true);
        return controller.state().samplesTotal == 8;
    }));
    ASSERT_TRUE(waitUntil([&] { return !controller.state().isSampling; }));
    EXPECT_EQ(controller.state().samplesDone, 8);
}

// The post-index step waits on a worker until the forced walk it asked for has
// ended; stopping it lets it go at once.
TEST_F(TranscodeAnalysisTest, AWalkAskedFromAWorkerIsWaitedFor) {
    saveEpisodes({episode(1), episode(2)});
    const ProcessRunner runner;
    const TranscodeSampleService sampler(runner, [] { return std::optional<QString>(); });
    TranscodeAnalysisServices services = servicesWith(GpuCapabilityReport::empty(), &sampler);
    TranscodeAnalysisController controller(services);

    std::atomic<bool> returned{false};
    // The call blocks its worker while this thread keeps running events, which the walk needs in
    // order to start. Joining here instead of polling would leave both threads waiting. Should the
    // test end early, the jthread requests a stop on destruction, and the worker returns.
    std::jthread step([&](std::stop_token stop) {
        controller.scanAndWaitFromWorker(stop);
        returned = true;
    });
    ASSERT_TRUE(waitUntil([&] { return returned.load(); }));
    // Checked with no further wait, because the walk's result must already be published when the
    // worker's call returns.
    EXPECT_TRUE(controller.state().lastScanAt);
    EXPECT_EQ(controller.state().candidates.size(), 2u);

    // Stopped before its walk can even start (this thread runs no events
    // meanwhile), the step returns all the same.
    std::stop_source stopping;
    std::atomic<bool> released{false};
    std::jthread stopped([&] {
        controller.scanAndWaitFromWorker(stopping.get_token());
        released = true;
    });
    stopping.request_stop();
    // No events run between starting this thread and joining it, so a call that ignored the stop
    // and waited for its walk would hang here.
    stopped.join();
    EXPECT_TRUE(released.load());
    // A walk requested before the stop may still be pending or running, so events are run until
    // the controller is idle and can be destroyed. The return value is left unused, as the wait
    // itself is the purpose.
    waitUntil([&] { return !controller.isWalking(); });
}

}  // namespace
}  // namespace vlx
