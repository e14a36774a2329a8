#pragma once

// Real clips made by ffmpeg for the A/B analysis tests, and a stand-in for
// the player pair that hands out frames ffmpeg grabbed from those clips.
#include "app/browse/compare/compare_analysis_run.h"
#include "app/browse/ui/compare/frame_decoding.h"
#include "app/catalog/scan/probe_runner.h"
#include "app/core/process_runner.h"
#include "tests/support/fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>

namespace vlx {

class ScriptedFrameSource : public CompareFrameSource {
public:
    bool isPlaying() const override { return playing; }
    void pause() override {
        playing = false;
        ++pauses;
    }
    void play() override {
        playing = true;
        ++plays;
    }
    Result<std::optional<QByteArray>> currentFrame(int player) override {
        ++framesTaken;
        if (!error.isEmpty()) return tl::make_unexpected(error);
        return player == 0 ? frameA : frameB;
    }

    bool playing = false;
    int pauses = 0;
    int plays = 0;
    int framesTaken = 0;
    std::optional<QByteArray> frameA;
    std::optional<QByteArray> frameB;
    QString error;
};

class CompareClipsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        clips_ = new QTemporaryDir;
        ASSERT_TRUE(clips_->isValid());
        // A: 640×360 H.264 with AAC sound in MP4; B: 320×240 MPEG-4 Part 2
        // without sound in Matroska.
        makeWithFfmpeg(QStringLiteral("-f lavfi -i testsrc2=size=640x360:rate=25:duration=1 -f lavfi -i "
                                      "sine=duration=1 -c:v libx264 -preset ultrafast -c:a aac -b:a 64k -shortest"),
                       clipPath(QStringLiteral("a.mp4")));
        makeWithFfmpeg(QStringLiteral("-f lavfi -i testsrc2=size=320x240:rate=25:duration=1 -c:v mpeg4 -an"),
                       clipPath(QStringLiteral("b.mkv")));
        makeWithFfmpeg(QStringLiteral("-i ") + clipPath(QStringLiteral("a.mp4")) + QStringLiteral(" -frames:v 1"),
                       clipPath(QStringLiteral("a.png")));
        makeWithFfmpeg(QStringLiteral("-i ") + clipPath(QStringLiteral("b.mkv")) + QStringLiteral(" -frames:v 1"),
                       clipPath(QStringLiteral("b.png")));
    }
    static void TearDownTestSuite() {
        delete clips_;
        clips_ = nullptr;
    }

    static QString clipPath(const QString& name) { return clips_->filePath(name); }

    static void makeWithFfmpeg(const QString& options, const QString& output) {
        const QStringList arguments =
            QStringLiteral("-nostdin -hide_banner -loglevel error -y ").split(QLatin1Char(' '), Qt::SkipEmptyParts) +
            options.split(QLatin1Char(' ')) + QStringList{output};
        const auto made =
            ProcessRunner().run(ProcessRequest(QStringLiteral("ffmpeg"), arguments, std::chrono::seconds(60)));
        ASSERT_TRUE(made.succeeded()) << made.standardError.toStdString();
    }

    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll();
    }

    CompareAnalysisRun::Tools tools(FfmpegLocator locator = FfmpegLocator(std::nullopt)) {
        CompareAnalysisRun::Tools tools{std::move(locator), decodeFramePicture, &pool};
        tools.pauseSettle = std::chrono::milliseconds(20);
        return tools;
    }

    void useGrabbedFrames() {
        frames.frameA = bytesOf(clipPath(QStringLiteral("a.png")));
        frames.frameB = bytesOf(clipPath(QStringLiteral("b.png")));
    }

    // Lets every probe and frame count started before now end and hand back
    // its answer, and so on down a run's chain, where an answer may start the
    // next step; false when the pools were still busy at the limit.
    bool settleMeasurements() {
        for (int step = 0; step < 20; ++step) {
            if (!probeThreadPool().waitForDone(20000) || !pool.waitForDone(20000) || !test::flushDeferredWork())
                return false;
            if (probeThreadPool().activeThreadCount() == 0 && pool.activeThreadCount() == 0) return true;
        }
        return false;
    }

    QThreadPool pool;
    ScriptedFrameSource frames;

private:
    static inline QTemporaryDir* clips_ = nullptr;
};

}  // namespace vlx
