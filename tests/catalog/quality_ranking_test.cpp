// Ranking copies of one video: two probes at a time, best score first, files
// that could not be probed last; and the ranking of real generated clips.
#include "app/catalog/media/quality_ranking.h"

#include "app/core/process_runner.h"
#include "tests/catalog/qt_printing.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace vlx {
namespace {

using namespace std::chrono_literals;

// Reports the height in the file's name ("720.mkv"); a name without one fails.
// With `pairUp` the first two calls wait (at most 5 s) until both are under way.
class OverlapProbe final : public MediaProbe {
public:
    // Pairing has to be off when a single file is ranked: no second call would come, and the first
    // would wait out its 5 seconds.
    explicit OverlapProbe(bool pairUp = true) : pairUp_(pairUp) {}
    // The mutex is held for the whole call except inside the wait, which releases it so that a
    // second caller can enter. Call 1 raises inFlight_ to 1 and waits; call 2 raises it to 2,
    // records that in mostAtOnce_ and wakes the first. If the ranking probed one file at a time,
    // the wait would time out and mostAtOnce_ would stay at 1, so the test fails and does not
    // hang.
    Result<MediaQualityReport> scoreFile(const QString& path, std::stop_token) override {
        std::unique_lock lock(mutex_);
        ++calls_;
        ++inFlight_;
        mostAtOnce_ = std::max(mostAtOnce_, inFlight_);
        changed_.notify_all();
        // The condition reads mostAtOnce_, which does not go down again. The second call may lower
        // inFlight_ before the first one wakes, and a condition on inFlight_ would then send the
        // first back to waiting.
        if (pairUp_ && calls_ <= 2) changed_.wait_for(lock, 5s, [this] { return mostAtOnce_ >= 2; });
        --inFlight_;
        bool ok = false;
        // "/a/720.mkv" has the base name "720" and gives height 720; "broken" is no number, so ok
        // stays false and the probe reports an error.
        const int height = QFileInfo(path).baseName().toInt(&ok);
        if (!ok) return tl::make_unexpected(QStringLiteral("Invalid data found"));
        MediaQualityReport report;
        // The codec is the same for each file, which leaves the height as the one thing that sets
        // their scores apart.
        report.videoCodec = QStringLiteral("h264");
        report.height = height;
        return report;
    }
    int mostAtOnce() const {
        // Calls can come from several threads, so the reading takes the same lock as the writing;
        // the mutex is mutable to allow that in a const method.
        std::lock_guard lock(mutex_);
        return mostAtOnce_;
    }

private:
    const bool pairUp_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int calls_ = 0;
    int inFlight_ = 0;
    int mostAtOnce_ = 0;
};

QStringList pathsOf(const std::vector<ScoredFile>& files) {
    QStringList paths;
    for (const ScoredFile& file : files) paths << file.path;
    return paths;
}

// The failed files stand between good ones in the input, so they have to be moved to reach the
// end. Among themselves they are expected in the order they were given, which is also
// alphabetical.
TEST(QualityRanking, ScoresTwoAtATimeAndPutsTheBestFirstAndFailuresLast) {
    OverlapProbe probe;
    const auto ranked = rankFilesByQuality(
        probe, {QStringLiteral("/a/480.mkv"), QStringLiteral("/a/broken.mkv"), QStringLiteral("/a/2160.mkv"),
                QStringLiteral("/a/damaged.mkv"), QStringLiteral("/a/1080.mkv")});
    EXPECT_EQ(probe.mostAtOnce(), 2);
    EXPECT_EQ(pathsOf(ranked),
              (QStringList{QStringLiteral("/a/2160.mkv"), QStringLiteral("/a/1080.mkv"), QStringLiteral("/a/480.mkv"),
                           QStringLiteral("/a/broken.mkv"), QStringLiteral("/a/damaged.mkv")}));
    // The assertion must come first, as error() may not be called on a result that holds a value.
    ASSERT_FALSE(ranked[3].report.has_value());
    EXPECT_EQ(ranked[3].report.error(), QStringLiteral("Invalid data found"));

    OverlapProbe alone(false);
    const auto one = rankFilesByQuality(alone, {QStringLiteral("/a/720.mkv")});
    EXPECT_EQ(alone.mostAtOnce(), 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one.front().report->height, 720);
    EXPECT_TRUE(rankFilesByQuality(alone, {}).empty());
}

// A stop requested beforehand does not shorten the list: the file comes back with a failed report.
// mostAtOnce is 0 because the probe was not called; a single call would have made it 1.
TEST(QualityRanking, AStoppedRankingCountsTheFilesLeftAsNotProbed) {
    OverlapProbe probe;
    std::stop_source stop;
    stop.request_stop();
    const auto ranked = rankFilesByQuality(probe, {QStringLiteral("/a/720.mkv")}, stop.get_token());
    ASSERT_EQ(ranked.size(), 1u);
    EXPECT_FALSE(ranked.front().report.has_value());
    EXPECT_EQ(probe.mostAtOnce(), 0);
}

// Needs ffmpeg and ffprobe on the machine.
TEST(QualityRanking, RealClipsRankByTheirProbedFacts) {
    QTemporaryDir dir;
    const ProcessRunner runner;
    // Makes a one-second test pattern of the given size and tells whether ffmpeg succeeded. The
    // -nostdin option keeps it from waiting for input, and the 60 second limit bounds a hang.
    const auto make = [&](const QString& name, const QString& size) {
        return runner
            .run(ProcessRequest(
                QStringLiteral("ffmpeg"),
                {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"),
                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc2=size=%1:rate=25:duration=1").arg(size), dir.filePath(name)},
                60s))
            .succeeded();
    };
    ASSERT_TRUE(make(QStringLiteral("small.mkv"), QStringLiteral("320x180")));
    ASSERT_TRUE(make(QStringLiteral("large.mkv"), QStringLiteral("1280x720")));

    FfprobeMediaProbe ffprobe(runner);
    // One file is probed directly first, so that a failing ffprobe shows its own error here and
    // not as a wrong order below.
    const auto scored = ffprobe.scoreFile(dir.filePath(QStringLiteral("large.mkv")));
    ASSERT_TRUE(scored.has_value()) << scored.error().toStdString();
    EXPECT_EQ(scored->resolution, QStringLiteral("720p"));

    // gone.mkv was not created, so its probe fails and it must come last although it was given
    // second.
    const auto ranked = rankFilesByQuality(
        ffprobe, {dir.filePath(QStringLiteral("small.mkv")), dir.filePath(QStringLiteral("gone.mkv")),
                  dir.filePath(QStringLiteral("large.mkv"))});
    EXPECT_EQ(pathsOf(ranked),
              (QStringList{dir.filePath(QStringLiteral("large.mkv")), dir.filePath(QStringLiteral("small.mkv")),
                           dir.filePath(QStringLiteral("gone.mkv"))}));
}

}  // namespace
}  // namespace vlx
