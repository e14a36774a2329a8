// The Tune audio dialog with real FFmpeg previews of a generated clip and a
// real player, drawn on a private X server.
#include "app/media/ui/audio/tune_audio_dialog.h"
#include "app/core/process_runner.h"
#include "app/media/ui/player/vlx_player_surface.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/notices.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>

namespace vlx {
namespace {

using namespace std::chrono_literals;

// Drives the dialog by clicking its named widgets and reading its labels, while FFmpeg renders the
// previews. SetUp makes a 40 second clip and fills in a measurement report by hand; open() builds
// the dialog on a path and that report, and hands it a function that runs its work on the
// fixture's thread pool. Results arrive while the tests spin the event loop in qWaitFor, so the
// outcome of a render is checked after such a wait. The lookup helpers need an open dialog.
class TuneAudioDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        clip = dir.filePath(QStringLiteral("Heat.mkv"));
        const ProcessRequest request(
            QStringLiteral("/usr/bin/ffmpeg"),
            {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=duration=40:size=160x120:rate=5"),
             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=f=300:d=40"),
             QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("aac"), clip},
            60s);
        ASSERT_TRUE(ProcessRunner().run(request).succeeded());
        // The voice band 9.5 dB under a rest of the mix at -20 dB.
        report.speechBandVolumeDb = -29.5;
        // Levels add as powers, not as decibels: -20 dB is 0.01 and -29.5 dB is about 0.00112, so
        // the whole mix comes to about -19.54 dB. Taking the speech power out again leaves 0.01,
        // or -20 dB, which gives the 9.5 dB gap the first test expects to read.
        report.overallVolumeDb = 10 * std::log10(std::pow(10.0, -2.0) + std::pow(10.0, -2.95));
        report.integratedLufs = -22;
        report.loudnessRange = 9;
        report.truePeakDb = -3;
        // This lies past the end of the 40 second clip, so the dialog has to pull its preview
        // window back inside the file.
        report.sampleOffsetSeconds = 120;
    }
    void TearDown() override {
        // The dialog goes first, then the pool gets up to 20 seconds to finish work that may still
        // be running.
        dialog.reset();
        threads.waitForDone(20000);
    }
    void open(const QString& path) {
        dialog = std::make_unique<TuneAudioDialog>(path, report, [this](std::function<void(std::stop_token)> work) {
            // A default stop token can never report a stop, so a cancel has to reach the render by
            // the dialog's own means, not through this argument.
            threads.start([work = std::move(work)] { work(std::stop_token{}); });
        });
        dialog->show();
    }
    void open() { open(clip); }
    QString text(const char* name) { return dialog->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    QPushButton* button(const char* name) { return dialog->findChild<QPushButton*>(QString::fromLatin1(name)); }
    TextTone tone(const char* name) {
        return static_cast<TextTone>(
            dialog->findChild<QLabel*>(QString::fromLatin1(name))->property("vlxTextTone").toInt());
    }

    // Members are destroyed in reverse order, so the folder is removed last, after the pool's
    // destructor has waited for its threads.
    QTemporaryDir dir;
    QString clip;
    AudioBalanceReportDocument report;
    QThreadPool threads;
    std::unique_ptr<TuneAudioDialog> dialog;
};

TEST_F(TuneAudioDialogTest, TheWindowFitsTheFileAndAPreviewPlaysUntilTheControlsMove) {
    open();
    // A 30 second window in a 40 second file can start at 00:10 at the latest, which is where the
    // 120 second offset ends up. Forward therefore changes nothing, while back moves to the start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("tuneWindowRange") == QStringLiteral("00:10 – 00:40"); }, 10000));
    EXPECT_TRUE(
        text("tuneMeasurement").startsWith(QStringLiteral("Measured: dialogue sits 9.5 dB under the rest of the mix")));
    button("tuneWindowForward")->click();
    EXPECT_EQ(text("tuneWindowRange"), QStringLiteral("00:10 – 00:40"));
    button("tuneWindowBack")->click();
    EXPECT_EQ(text("tuneWindowRange"), QStringLiteral("00:00 – 00:30"));
    EXPECT_FALSE(button("tuneReset")->isEnabled());

    button("tunePreview")->click();
    EXPECT_EQ(button("tunePreview")->text(), QStringLiteral("Stop rendering"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->tunedClip().has_value() && !dialog->rendering(); }, 60000));
    EXPECT_EQ(dialog->fileToPlay(), dialog->tunedClip()->path);
    EXPECT_EQ(text("tuneStatus"), QStringLiteral("Playing your settings, 00:00 to 00:30."));
    EXPECT_EQ(button("tunePreview")->text(), QStringLiteral("Preview again"));

    auto* dialogue = dialog->findChild<QSlider*>(QStringLiteral("tuneDialogue"));
    // The slider counts half decibels: 10 is +5 dB, 5 is +2.5 dB, and the 8 set before applying
    // becomes a gain of 4.0.
    dialogue->setValue(10);  // +5 dB
    EXPECT_TRUE(text("tuneStatus").startsWith(QStringLiteral("You changed the controls since this preview.")));
    EXPECT_EQ(tone("tuneStatus"), TextTone::Warning);
    EXPECT_TRUE(button("tuneReset")->isEnabled());
    // Whether the preview is out of date depends on the settings' values, not on a control having
    // been touched, so the old value brings the old status back.
    dialogue->setValue(5);  // back to +2.5 dB
    EXPECT_EQ(text("tuneStatus"), QStringLiteral("Playing your settings, 00:00 to 00:30."));
    EXPECT_EQ(tone("tuneStatus"), TextTone::Muted);

    button("tuneOriginal")->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !dialog->rendering() && text("tuneStatus").startsWith(QStringLiteral("Playing the file untouched"));
        },
        60000));
    const QString plain = dialog->fileToPlay();
    EXPECT_NE(plain, dialog->tunedClip()->path);
    button("tuneTuned")->click();
    button("tuneOriginal")->click();
    EXPECT_FALSE(dialog->rendering());  // the same window's plain preview is played again, not rendered
    EXPECT_EQ(dialog->fileToPlay(), plain);

    // Noted before the dialog closes, because accepting it must delete the folder that held the
    // plain preview.
    const QString folder = QFileInfo(plain).path();
    dialogue->setValue(8);
    button("tuneApply")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->recipe().dialogueGainDb, 4.0);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(TuneAudioDialogTest, TheTitleNamesTheFileInItsOnDiskLetterCase) {
    // The library stored the name in other letters than the disk keeps.
    const QString stored = dir.filePath(QStringLiteral("HEAT.mkv"));
    // On Unix link() makes a symbolic link, so both spellings lead to one file and the title must
    // show the target's name.
    ASSERT_TRUE(QFile::link(clip, stored));
    open(stored);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return dialog->findChild<ElidedLabel*>(QStringLiteral("tuneAudioTitle"))->fullText() ==
                   QStringLiteral("Tune audio — Heat.mkv");
        },
        10000));
}

// A preview FFmpeg cannot make shows a warning bar with its message and,
// since FFmpeg said why, a link that copies the details.
TEST_F(TuneAudioDialogTest, AFailedPreviewShowsAWarningBarThatCopiesTheDetails) {
    open(dir.filePath(QStringLiteral("gone.mkv")));
    EXPECT_NE(dialog->findChild<QLabel*>(QStringLiteral("tuneAudioIcon")), nullptr);
    button("tunePreview")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->rendering(); }, 60000));
    auto* bar = dialog->findChild<NoticeBar*>(QStringLiteral("tuneErrorBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->severity(), NoticeSeverity::Warning);
    EXPECT_EQ(bar->title(), QStringLiteral("That preview did not render"));
    QPushButton* copy = button("tuneCopyDetails");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isVisible());
    copy->click();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(
        QStringLiteral("FFmpeg could not render that window of this file.\n\n")));
}

TEST_F(TuneAudioDialogTest, CancelDuringARenderStopsItAndShowsNoError) {
    open();
    button("tunePreview")->click();
    ASSERT_TRUE(dialog->rendering());
    button("tuneCancel")->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Rejecting sets the result at once, but the render ends later, so the dialog object stays
    // alive and the event loop runs until rendering() turns false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->rendering(); }, 20000));
    EXPECT_FALSE(dialog->tunedClip().has_value());
    EXPECT_FALSE(dialog->findChild<QWidget*>(QStringLiteral("tuneErrorBar"))->isVisible());
}

}  // namespace
}  // namespace vlx
