// Silence detection: FFmpeg's silencedetect on generated audio, the log it
// writes, and what a failing or missing FFmpeg gives.
#include "app/media/silence_detection.h"
#include "app/catalog/scan/ffmpeg_tools.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// A stand-in for FFmpeg that writes `log` to its error stream and ends with
// `exitCode`, whatever it is asked.
QString fakeFfmpeg(const QTemporaryDir& dir, const QByteArray& log, int exitCode) {
    const QString path = dir.filePath(u"ffmpeg"_s);
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly)) return {};
    script.write("#!/bin/sh\nprintf '" + log + "' >&2\nexit " + QByteArray::number(exitCode) + "\n");
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
}

TEST(SilenceDetectionTest, FindsTheSilenceInGeneratedAudio) {
    const std::optional<QString> ffmpeg = FfmpegLocator().ffmpegPath();
    if (!ffmpeg) GTEST_SKIP() << "no ffmpeg on this machine";
    QTemporaryDir dir;
    const QString media = dir.filePath(QStringLiteral("tone gap.wav"));
    // One second of tone, one of silence, one of tone.
    QProcess make;
    make.start(*ffmpeg,
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                QStringLiteral("-i"),
                QStringLiteral("sine=frequency=440:duration=3,volume='if(between(t,1,2),0,1)':eval=frame"), media});
    ASSERT_TRUE(make.waitForFinished(30000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    const std::vector<SilenceSpan> silences = detectSilences(ffmpeg, media, 60s);
    ASSERT_EQ(silences.size(), 1u);
    EXPECT_NEAR(silences[0].startMs, 1000, 60);
    EXPECT_NEAR(silences[0].endMs, 2000, 60);
}

TEST(SilenceDetectionTest, WithoutFfmpegOrWithAFailingOneThereAreNoSilences) {
    EXPECT_TRUE(detectSilences(std::nullopt, QStringLiteral("/nowhere.mkv")).empty());
    EXPECT_FALSE(measureSilences(std::nullopt, QStringLiteral("/nowhere.mkv")).has_value());
    const std::optional<QString> ffmpeg = FfmpegLocator().ffmpegPath();
    if (!ffmpeg) GTEST_SKIP() << "no ffmpeg on this machine";
    const auto missing = measureSilences(ffmpeg, QStringLiteral("/nowhere/at/all.mkv"), 30s);
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().contains(QStringLiteral("code"))) << missing.error().toStdString();
}

// FFmpeg that stops with an error late in a file has still measured the
// silences before it; a failing run that named none says why.
TEST(SilenceDetectionTest, AFailingRunKeepsTheSilencesItReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString partial =
        fakeFfmpeg(dir,
                   "[silencedetect @ 0x1] silence_start: 1\\n[silencedetect @ 0x1] silence_end: 2.5\\n"
                   "Error while decoding stream #0:0\\n",
                   1);
    const auto measured = measureSilences(partial, u"/media/film.mkv"_s, 30s);
    ASSERT_TRUE(measured.has_value()) << measured.error().toStdString();
    EXPECT_EQ(*measured, (std::vector<SilenceSpan>{{1000, 2500}}));

    const QString broken = fakeFfmpeg(dir, "Invalid data found when processing input\\n", 1);
    const auto refused = measureSilences(broken, u"/media/film.mkv"_s, 30s);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), u"FFmpeg ended with code 1: Invalid data found when processing input"_s);
    EXPECT_TRUE(detectSilences(broken, u"/media/film.mkv"_s, 30s).empty());
}

TEST(SilenceDetectionTest, TheLogPairsEachStartWithTheFirstEndAfterIt) {
    EXPECT_TRUE(parseSilenceLog(u"[silencedetect] silence_start: 5.5\n"_s).empty());
    EXPECT_EQ(parseSilenceLog(u"silence_end: 3 | silence_duration: 3\nsilence_start: 5.5\nsilence_end: 7.25\n"_s),
              (std::vector<SilenceSpan>{{5500, 7250}}));
    EXPECT_EQ(parseSilenceLog(u"silence_start: 3.0625\nsilence_end: 4\n"_s), (std::vector<SilenceSpan>{{3063, 4000}}));
    // A file that opens in silence: FFmpeg puts its start just below zero.
    EXPECT_EQ(parseSilenceLog(u"silence_start: -0.01\nsilence_end: 1.5\nsilence_start: 2\nsilence_end: 2.5\n"_s),
              (std::vector<SilenceSpan>{{0, 1500}, {2000, 2500}}));
    EXPECT_EQ(parseSilenceLog(u"[silencedetect @ 0x1] silence_start: 1.5\n"
                              "[silencedetect @ 0x1] silence_end: 2.25 | silence_duration: 0.75\n"
                              "[silencedetect @ 0x1] silence_start: -0.01\n"
                              "[silencedetect @ 0x1] silence_end: 0.4 | silence_duration: 0.41\n"
                              "[silencedetect @ 0x1] silence_start: 9\n"_s),
              (std::vector<SilenceSpan>{{1500, 2250}, {0, 400}}));
}

}  // namespace
}  // namespace vlx
