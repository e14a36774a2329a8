// The player surface with real libmpv players on clips made by ffmpeg, drawn
// with OpenGL on a private X server.
#include "app/core/background_work_gate.h"
#include "app/core/process_runner.h"
#include "app/media/player/vlx_player_controller.h"
#include "app/media/ui/player/mpv_video_output.h"
#include "app/media/ui/player/vlx_player_surface.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace std::chrono_literals;

constexpr int kLoadLimitMs = 20000;

// A 3 s clip with a test picture and a tone, or of the inputs given.
bool makeClip(const QString& path, const QStringList& inputs = {}) {
    const ProcessRunner runner;
    const ProcessRequest request(
        QStringLiteral("/usr/bin/ffmpeg"),
        QStringList{QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error")} +
            (inputs.isEmpty() ? QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                            QStringLiteral("testsrc=d=3:size=320x240:rate=25"), QStringLiteral("-f"),
                                            QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=3"),
                                            QStringLiteral("-shortest")}
                              : inputs) +
            QStringList{path},
        60s);
    return runner.run(request).succeeded();
}

void writeSubtitle(const QString& path, const char* line) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("1\n00:00:00,000 --> 00:00:03,000\n") + line + "\n\n");
}

// The share of pixels that are clearly coloured, neither grey nor black.
double colourfulShare(const QImage& picture) {
    if (picture.isNull()) return 0;
    qint64 colourful = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (QColor(picture.pixel(x, y)).hsvSaturation() > 100) ++colourful;
        }
    }
    return static_cast<double>(colourful) / (static_cast<double>(picture.width()) * picture.height());
}

qint64 ms(std::chrono::microseconds value) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(value).count();
}

class PlayerSurfaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new QTemporaryDir;
        clip_ = folder_->filePath(QStringLiteral("Clip.mkv"));
        clipMade_ = makeClip(clip_);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(clipMade_) << "ffmpeg could not make the test clip"; }

    std::unique_ptr<VlxPlayerSurface> place(std::vector<PlayerSource> sources, bool autoplay, bool show = true,
                                            bool autoLoadSubtitles = false, VlxPlayerController* driver = nullptr) {
        VlxPlayerSurfaceSettings settings;
        settings.sources = std::move(sources);
        settings.controller = driver ? driver : &controller;
        settings.showTransport = true;
        settings.autoplay = autoplay;
        settings.autoLoadSubtitles = autoLoadSubtitles;
        settings.playerOptions.audioOutput = QStringLiteral("null");
        settings.gate = &gate;
        settings.onPlayerError = [this](const QString& text, int) { errors << text; };
        auto surface = std::make_unique<VlxPlayerSurface>(std::move(settings));
        surface->resize(640, 420);
        if (show) surface->show();
        return surface;
    }

    static bool landedNear(std::chrono::microseconds position, qint64 targetMs) {
        return std::abs(ms(position) - targetMs) <= 150;
    }

    static inline QTemporaryDir* folder_ = nullptr;
    static inline QString clip_;
    static inline bool clipMade_ = false;
    BackgroundWorkGate gate;
    VlxPlayerController controller;
    QStringList errors;
};

TEST_F(PlayerSurfaceTest, PlaysAClipWhosePositionMovesAndWhoseSeekLands) {
    auto surface = place({PlayerSource{clip_}}, /*autoplay=*/true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return surface->tracker(0).firstFrameShown(); }, kLoadLimitMs))
        << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.isPlaying() && controller.position() > 200ms; }, 5000));
    // The test picture's colours are drawn, letterboxed on black.
    const QImage picture = surface->videoOutput(0)->grabFramebuffer();
    EXPECT_GT(colourfulShare(picture), 0.3);
    // Playing holds the background-work gate, once.
    EXPECT_TRUE(surface->holdsPlayback());
    EXPECT_EQ(gate.playbackHoldCount(), 1);
    EXPECT_TRUE(VlxPlayerSurface::anyPlayerPlaying());
    const auto earlier = controller.position();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.position() > earlier + 200ms; }, 5000));
    EXPECT_GE(controller.duration(), 2900ms);
    EXPECT_LE(controller.duration(), 3200ms);
    auto* playPause = surface->findChild<QToolButton*>(QStringLiteral("playerPlayPause"));
    ASSERT_NE(playPause, nullptr);
    EXPECT_EQ(playPause->toolTip(), QStringLiteral("Pause"));
    EXPECT_EQ(surface->findChild<QLabel*>(QStringLiteral("playerLength"))->text(), QStringLiteral("00:03"));

    ASSERT_TRUE(controller.pause().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isPlaying(); }, 5000));
    EXPECT_EQ(gate.playbackHoldCount(), 0);
    EXPECT_EQ(playPause->toolTip(), QStringLiteral("Play"));

    ASSERT_TRUE(controller.seek(2s).has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return landedNear(controller.position(), 2000); }, 5000))
        << ms(controller.position());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return surface->findChild<QLabel*>(QStringLiteral("playerPosition"))->text() == QStringLiteral("00:02");
        },
        5000));
    const auto before = controller.position();
    ASSERT_TRUE(surface->stepFrame(-1).has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.position() < before; }, 5000));
    EXPECT_LE(before - controller.position(), 80ms);

    // Muting silences the player and keeps the volume for unmuting.
    ASSERT_TRUE(surface->setSourceVolume(0, 40).has_value());
    ASSERT_TRUE(surface->setSourceMuted(0, true).has_value());
    EXPECT_EQ(surface->player(0)->volume(), 0);
    ASSERT_TRUE(surface->setSourceMuted(0, false).has_value());
    EXPECT_EQ(surface->player(0)->volume(), 40);
    EXPECT_FALSE(surface->setSourceVolume(1, 50).has_value());  // no such source
    // One file has no side B to move.
    EXPECT_TRUE(controller.setOffsetMs(100).error().startsWith(QStringLiteral("sourceIndex")));

    const auto still = controller.screenshot(0);
    ASSERT_TRUE(still.has_value()) << still.error().toStdString();
    ASSERT_TRUE(still->has_value());
    EXPECT_TRUE((*still)->startsWith("\xFF\xD8")) << "not a JPEG";
}

TEST_F(PlayerSurfaceTest, EachPlacementStartsAfreshAndGoingReleasesThePlayer) {
    auto first = place({PlayerSource{clip_}}, /*autoplay=*/true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.isPlaying(); }, kLoadLimitMs));
    ASSERT_TRUE(controller.seek(2s).has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ms(controller.position()) >= 1900; }, 5000));
    first.reset();  // goes while it plays
    EXPECT_EQ(gate.playbackHoldCount(), 0);
    EXPECT_FALSE(VlxPlayerSurface::anyPlayerPlaying());
    EXPECT_FALSE(controller.isBound());
    EXPECT_TRUE(controller.play().error().startsWith(QStringLiteral("VlxPlayerController.play called but")));

    auto second = place({PlayerSource{clip_}}, /*autoplay=*/false, /*show=*/false);
    EXPECT_TRUE(controller.isBound());
    EXPECT_EQ(controller.position(), 0us);
    EXPECT_FALSE(controller.isPlaying());
    EXPECT_EQ(second->positionMs(), 0);
    EXPECT_EQ(second->durationMs(), 0);
    EXPECT_FALSE(second->isPlaying());
    EXPECT_FALSE(second->tracker(0).firstFrameShown());
    // Before the length is known the slider still has a range and the length reads zero.
    EXPECT_EQ(second->findChild<QSlider*>(QStringLiteral("playerPositionSlider"))->maximum(), 1);
    EXPECT_EQ(second->findChild<QLabel*>(QStringLiteral("playerLength"))->text(), QStringLiteral("00:00"));

    second->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->tracker(0).firstFrameShown(); }, kLoadLimitMs));
    // The new player starts at the beginning, not where the last one was left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.duration() > 0us; }, 5000));
    EXPECT_LT(ms(controller.position()), 500);
    EXPECT_FALSE(controller.isPlaying());
    EXPECT_EQ(gate.playbackHoldCount(), 0);
}

TEST_F(PlayerSurfaceTest, LettingGoOfTheControllerReleasesThePlayer) {
    auto driver = std::make_unique<VlxPlayerController>();
    auto surface = place({PlayerSource{clip_}}, /*autoplay=*/true, true, false, driver.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver->isPlaying(); }, kLoadLimitMs));
    EXPECT_EQ(gate.playbackHoldCount(), 1);
    driver.reset();
    EXPECT_EQ(surface->player(0), nullptr);
    EXPECT_EQ(gate.playbackHoldCount(), 0);
    EXPECT_FALSE(surface->holdsPlayback());
    // What is left of the surface answers without a player.
    EXPECT_TRUE(surface->playSurface().has_value());
    EXPECT_FALSE(surface->isPlaying());
}

TEST_F(PlayerSurfaceTest, ShowsTheEnglishSidecarAndTurnsSubtitlesOff) {
    QTemporaryDir beside;
    const QString clip = beside.filePath(QStringLiteral("Episode.mkv"));
    ASSERT_TRUE(QFile::copy(clip_, clip));
    writeSubtitle(beside.filePath(QStringLiteral("Episode.de.srt")), "Hallo");
    writeSubtitle(beside.filePath(QStringLiteral("Episode.en.srt")), "Hello");
    // A second video whose name differs only in letter case keeps its own subtitle.
    ASSERT_TRUE(QFile::copy(clip_, beside.filePath(QStringLiteral("episode.mkv"))));
    writeSubtitle(beside.filePath(QStringLiteral("episode.fr.srt")), "Bonjour");

    auto surface = place({PlayerSource{clip}}, false, true, /*autoLoadSubtitles=*/true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return surface->selectedSubtitlePath(0).has_value(); }, kLoadLimitMs))
        << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(*surface->selectedSubtitlePath(0), beside.filePath(QStringLiteral("Episode.en.srt")));
    ASSERT_EQ(surface->subtitleChoices(0).size(), 2u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return surface->player(0)->shownSubtitleTrack().has_value(); }, 5000));
    auto* menu = surface->findChild<QComboBox*>(QStringLiteral("subtitleTrackMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isHidden());
    QStringList entries;
    for (int i = 0; i < menu->count(); ++i) entries << menu->itemText(i);
    EXPECT_EQ(entries, test::texts({"DE", "EN", "Off"}));
    EXPECT_EQ(menu->currentText(), QStringLiteral("EN"));

    ASSERT_TRUE(controller.setSubtitleTrack(std::nullopt).has_value());
    EXPECT_FALSE(surface->player(0)->shownSubtitleTrack().has_value());

    // A named subtitle file is taken as it is, without looking beside the video.
    auto named =
        place({PlayerSource{clip, {}, {}, beside.filePath(QStringLiteral("Episode.de.srt"))}}, false, true, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return named->selectedSubtitlePath(0).has_value(); }, kLoadLimitMs));
    EXPECT_EQ(*named->selectedSubtitlePath(0), beside.filePath(QStringLiteral("Episode.de.srt")));
    EXPECT_TRUE(named->subtitleChoices(0).empty());
    EXPECT_TRUE(named->findChild<QComboBox*>(QStringLiteral("subtitleTrackMenu"))->isHidden());
}

TEST_F(PlayerSurfaceTest, AMissingFileIsToldAndAStreamAddressIsNeverLookedUp) {
    auto missing = place({PlayerSource{folder_->filePath(QStringLiteral("Gone.mkv"))}}, true);
    // The look at the disk runs on a worker.
    (void)QTest::qWaitFor([&] { return missing->tracker(0).fileMissing(); }, 5000);
    EXPECT_TRUE(missing->tracker(0).fileMissing());

    auto stream = place({PlayerSource{QStringLiteral("http://127.0.0.1:9/item.mkv?api_key=SECRET123")}}, true);
    EXPECT_FALSE(stream->tracker(0).fileMissing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return stream->tracker(0).openError().has_value(); }, kLoadLimitMs));
    EXPECT_FALSE(stream->tracker(0).openError()->contains(QStringLiteral("SECRET123")));
    EXPECT_FALSE(stream->isPlaying());
}

TEST_F(PlayerSurfaceTest, ASoundOnlyFileIsToldAsSuchAndShowsNoFrame) {
    const QString sound = folder_->filePath(QStringLiteral("Tone.mka"));
    ASSERT_TRUE(makeClip(
        sound, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=3")}));
    auto surface = place({PlayerSource{sound}}, /*autoplay=*/true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return surface->tracker(0).audioOnly(); }, kLoadLimitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.position() > 200ms; }, 5000));
    EXPECT_FALSE(surface->tracker(0).firstFrameShown());
    EXPECT_TRUE(surface->tracker(0).durationKnown());
}

TEST_F(PlayerSurfaceTest, ComparesTwoFilesSideBySide) {
    for (const auto& [offset, expectedStartMs] : {std::pair<qint64, qint64>{1500, 1500}, {-500, 0}}) {
        PlayerSource b{clip_, QStringLiteral("Encoded copy"), QStringLiteral("1.2 MB")};
        b.offsetMs = offset;
        auto surface = place({PlayerSource{clip_}, b}, /*autoplay=*/true);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return controller.durationB() > 0us && controller.duration() > 0us; }, kLoadLimitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return landedNear(controller.positionB(), expectedStartMs); }, 5000))
            << offset << ": " << ms(controller.positionB());
        EXPECT_LE(ms(controller.position()), 150);
        EXPECT_EQ(controller.offsetMs(), offset);
        // Two files never start on their own.
        EXPECT_FALSE(surface->player(0)->isPlaying() || surface->player(1)->isPlaying());
        EXPECT_EQ(surface->findChild<QWidget*>(QStringLiteral("playerTransportRow")), nullptr);
        QStringList sides;
        for (auto* label : surface->findChildren<QLabel*>(QStringLiteral("sourceVolumeSide"))) sides << label->text();
        EXPECT_EQ(sides, test::texts({"A", "B"}));
        EXPECT_EQ(surface->findChildren<QLabel*>(QStringLiteral("compareSourceSize")).size(), 1);
    }
}

TEST_F(PlayerSurfaceTest, ASeekAlignsThePausedPairBeforePlayStartsBothFromThere) {
    PlayerSource b{clip_};
    b.offsetMs = 500;
    auto surface = place({PlayerSource{clip_}, b}, false);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return controller.durationB() > 0us && controller.duration() > 0us; }, kLoadLimitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !surface->syncRunning(); }, 5000));

    // Screens that wait for the step to end hear of it.
    bool toldItEnded = false;
    QObject::connect(surface.get(), &VlxPlayerSurface::stateChanged, surface.get(),
                     [&] { toldItEnded = toldItEnded || !surface->syncRunning(); });
    ASSERT_TRUE(controller.seek(1200ms).has_value());
    EXPECT_TRUE(surface->syncRunning());
    toldItEnded = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !surface->syncRunning(); }, 5000));
    EXPECT_TRUE(toldItEnded);
    // The step ends only once both players stand where it sent them.
    EXPECT_LE(std::abs(ms(surface->player(0)->position()) - 1200), 80);
    EXPECT_LE(std::abs(ms(surface->player(1)->position()) - 1700), 80);
    EXPECT_FALSE(surface->player(0)->isPlaying() || surface->player(1)->isPlaying());

    ASSERT_TRUE(controller.play().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.isPlaying(); }, 5000));
    EXPECT_FALSE(surface->syncRunning());
    EXPECT_GE(ms(surface->player(0)->position()), 1100);
    EXPECT_EQ(surface->offsetMs(1), 500);
}

TEST_F(PlayerSurfaceTest, OneSidePlayingAloneIsPausedAgain) {
    auto surface = place({PlayerSource{clip_}, PlayerSource{clip_}}, false);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return controller.durationB() > 0us && controller.duration() > 0us; }, kLoadLimitMs));
    ASSERT_TRUE(surface->player(0)->play().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return surface->player(0)->isPlaying(); }, 5000));
    // B stays paused without waiting for data, so A is paused after the grace.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !surface->player(0)->isPlaying(); }, 5000));
    EXPECT_FALSE(controller.isPlaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.playbackHoldCount() == 0; }, 5000));

    // Both playing together is what the surface shows as playing.
    ASSERT_TRUE(controller.play().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.isPlaying(); }, 5000));
    EXPECT_EQ(gate.playbackHoldCount(), 1);
}

// Run without any display (its own CTest entry): no picture can be drawn, and
// the sound still plays, moves and seeks.
TEST_F(PlayerSurfaceTest, WithoutOpenGLPlaysTheSoundAndSeeks) {
    if (MpvVideoOutput::canDraw()) GTEST_SKIP() << "this display draws with OpenGL; the run without one checks this";
    auto surface = place({PlayerSource{clip_}}, /*autoplay=*/true);
    EXPECT_EQ(surface->videoOutput(0), nullptr);
    ASSERT_TRUE(surface->tracker(0).openError().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.isPlaying() && controller.position() > 200ms; }, kLoadLimitMs))
        << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(gate.playbackHoldCount(), 1);
    ASSERT_TRUE(controller.pause().has_value());
    ASSERT_TRUE(controller.seek(2s).has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return landedNear(controller.position(), 2000); }, 5000))
        << ms(controller.position());
    EXPECT_EQ(gate.playbackHoldCount(), 0);
}

}  // namespace
}  // namespace vlx
