// The Tune audio previews: real FFmpeg renders 30 s windows of a generated
// clip plain and with a Speech Boost recipe into a private folder; stand-in
// programs show stopping and what ffprobe's answers come to.
#include "app/media/audio/audio_preview_renderer.h"
#include "app/core/process_runner.h"
#include "app/media/audio/audio_balance_measurement.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

// googletest builds a new fixture for each test, so each one starts with its own temporary folder
// and a freshly encoded 40 s clip. A 30 s window starting at 5 s therefore fits whole, while one
// starting at 600 s has nothing to render.
class AudioPreviewRendererTest : public ::testing::Test {
protected:
    // The sound is a 150 Hz tone plus a 2500 Hz tone turned down to 0.316, about 10 dB lower.
    // normalize=0 stops amix from rescaling its inputs, so that difference reaches the file. A
    // fatal failure in here makes googletest skip the test body, so no test runs without a clip.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        clip = dir.filePath(QStringLiteral("Heat.mkv"));
        const ProcessRequest request(QStringLiteral("/usr/bin/ffmpeg"),
                                     {QStringLiteral("-y"),
                                      QStringLiteral("-v"),
                                      QStringLiteral("error"),
                                      QStringLiteral("-f"),
                                      QStringLiteral("lavfi"),
                                      QStringLiteral("-i"),
                                      QStringLiteral("testsrc=duration=40:size=160x120:rate=5"),
                                      QStringLiteral("-f"),
                                      QStringLiteral("lavfi"),
                                      QStringLiteral("-i"),
                                      QStringLiteral("sine=f=150:d=40"),
                                      QStringLiteral("-f"),
                                      QStringLiteral("lavfi"),
                                      QStringLiteral("-i"),
                                      QStringLiteral("sine=f=2500:d=40"),
                                      QStringLiteral("-filter_complex"),
                                      QStringLiteral("[2:a]volume=0.316[v];[1:a][v]amix=inputs=2:normalize=0[a]"),
                                      QStringLiteral("-map"),
                                      QStringLiteral("0:v"),
                                      QStringLiteral("-map"),
                                      QStringLiteral("[a]"),
                                      QStringLiteral("-c:v"),
                                      QStringLiteral("mpeg4"),
                                      QStringLiteral("-c:a"),
                                      QStringLiteral("aac"),
                                      clip},
                                     60s);
        ASSERT_TRUE(ProcessRunner().run(request).succeeded());
    }
    // Writes both programs as shell scripts under the same two paths on each call, and returns a
    // locator that looks in that folder instead of /usr/bin.
    FfmpegLocator tools(const QByteArray& ffmpegBody, const QByteArray& ffprobeBody) {
        const QString folder = dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(folder);
        // The first entry has to spell out std::pair: it fixes the element type of the list, and
        // the second braced entry is converted to it.
        for (const auto& [name, body] :
             {std::pair{QStringLiteral("ffmpeg"), ffmpegBody}, {QStringLiteral("ffprobe"), ffprobeBody}}) {
            const QString script = test::writeFile(folder, name, "#!/bin/sh\n" + body);
            // The scripts need the execute bit, or the system refuses to start them.
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        return FfmpegLocator(std::nullopt, folder);
    }
    // Measures with the system tools at the standard sensitivity, so two files are judged by the
    // same thresholds. The result is -1.0 when the analysis gives no document.
    double gapOf(const QString& path) {
        const auto document = analyzeAudioBalanceFile(system, ProcessRunner(), path,
                                                      audioBalanceThresholdsFor(AudioBalanceSensitivity::standard));
        return document ? document->dialogueGapDb() : -1.0;
    }

    QTemporaryDir dir;
    QString clip;
    FfmpegLocator system{std::nullopt, QStringLiteral("/usr/bin")};
};

TEST_F(AudioPreviewRendererTest, RendersTheSameWindowPlainAndTunedIntoOnePrivateFolder) {
    AudioPreviewRenderer renderer(system);
    const AudioPreviewResult plain = renderer.render(clip, 5, std::nullopt);
    // The streamed detail is evaluated only when the assertion fails. On success the variant holds
    // no AudioPreviewFailure, and std::get would throw.
    ASSERT_TRUE(std::holds_alternative<AudioPreview>(plain))
        << std::get<AudioPreviewFailure>(plain).detail.value_or(QString()).toStdString();
    const AudioPreviewResult tuned =
        renderer.render(clip, 5, SpeechBoostSettings::tuned(12.0, -12.0, AudioEvenOut::off, -19));
    ASSERT_TRUE(std::holds_alternative<AudioPreview>(tuned));
    const AudioPreview& plainFile = std::get<AudioPreview>(plain);
    const AudioPreview& tunedFile = std::get<AudioPreview>(tuned);
    EXPECT_EQ(plainFile.windowStartSeconds, 5);
    EXPECT_NE(plainFile.path, tunedFile.path);
    EXPECT_EQ(QFileInfo(plainFile.path).dir(), QFileInfo(tunedFile.path).dir());
    EXPECT_TRUE(QFileInfo(plainFile.path).fileName().startsWith(QStringLiteral("plain_")));
    EXPECT_TRUE(QFileInfo(tunedFile.path).fileName().startsWith(QStringLiteral("tuned_")));
    EXPECT_TRUE(QFileInfo(plainFile.path).dir().dirName().startsWith(QStringLiteral("vlx_audio_tune_")));
    // path() of the file gives its parent, so the outer QFileInfo reads the permissions of the
    // folder, not of the preview. Neither group nor others may read it.
    EXPECT_EQ(QFileInfo(QFileInfo(plainFile.path).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    // The recipe has to narrow the gap by more than 6 dB: a plain gap of 10 would need a tuned one
    // below 4.
    EXPECT_LT(gapOf(tunedFile.path), gapOf(plainFile.path) - 6.0);
    // The duration is in milliseconds. Integer division accepts 40000 to 40999, which leaves room
    // for audio padding at the end of the clip, and a failed probe becomes 0 and misses.
    EXPECT_EQ(renderer.probeDuration(clip).value_or(0) / 1000, 40);

    // The path is copied out before dispose(), so the check below can still ask for the folder
    // once the renderer has let go of it.
    const QString folder = *renderer.previewFolder();
    renderer.dispose();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(std::get<AudioPreviewFailure>(renderer.render(clip, 0, std::nullopt)).cancelled);
}

// A failed render has to stay distinct from a stopped one: cancelled is false and the message
// tells the user what went wrong.
TEST_F(AudioPreviewRendererTest, AWindowPastTheEndGivesNoPreview) {
    AudioPreviewRenderer renderer(system);
    const AudioPreviewResult past = renderer.render(clip, 600, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<AudioPreviewFailure>(past));
    const AudioPreviewFailure& failure = std::get<AudioPreviewFailure>(past);
    EXPECT_FALSE(failure.cancelled);
    EXPECT_EQ(failure.message, QStringLiteral("FFmpeg could not render that window of this file."));
}

TEST_F(AudioPreviewRendererTest, StoppingEndsTheRenderWithoutASecondAttemptAndProbeAnswersAreChecked) {
    // $0 is the path of the script, so the log becomes bin/ffmpeg.log. exec turns the shell itself
    // into sleep; without it, ending the shell could leave a sleep child running for 30 s.
    AudioPreviewRenderer renderer(tools("echo started >> \"$0.log\"\nexec sleep 30\n", "echo 0.1236\n"));
    auto rendering = std::async(std::launch::async, [&] { return renderer.render(clip, 0, std::nullopt); });
    const QString log = dir.filePath(QStringLiteral("bin/ffmpeg.log"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(log); }, 10000));
    const AudioPreviewResult busy = renderer.render(clip, 0, std::nullopt);
    EXPECT_EQ(std::get<AudioPreviewFailure>(busy).message,
              QStringLiteral("A preview is already rendering. Wait for it, or stop it first."));
    renderer.stop();
    ASSERT_EQ(rendering.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(std::get<AudioPreviewFailure>(rendering.get()).cancelled);
    // Each launch appends a line, so a retry after the stop would show up as a second "started".
    EXPECT_EQ(test::readFile(log), QByteArray("started\n"));
    // 0.1236 s is 123.6 ms, and the expected 124 shows rounding where truncation would give 123.
    EXPECT_EQ(renderer.probeDuration(clip), 124);

    // Text that is not a number, a zero length and a failing exit code all have to come back as no
    // duration.
    for (const QByteArray& answer : {QByteArray("echo N/A\n"), QByteArray("echo 0\n"), QByteArray("exit 1\n")}) {
        AudioPreviewRenderer probing(tools("exit 1\n", answer));
        EXPECT_FALSE(probing.probeDuration(clip)) << answer.toStdString();
    }
}

}  // namespace
