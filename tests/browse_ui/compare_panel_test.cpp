// The A/B analysis panel offscreen: its prompt before a run, the progress
// ring during one, the four tabs over real measurements, and the failures it
// shows.
#include "tests/browse_ui/compare_fixture.h"

#include "app/browse/compare/player_file.h"
#include "app/browse/ui/compare/compare_analysis_panel.h"
#include "app/ui_kit/notices.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace vlx {
namespace {

// Works the analysis panel as a user would, clicking buttons and reading labels found by object
// name. openPanel ties two files, a run and the panel together; a click on the run button starts
// the measurements, and runToTheEnd waits for them before the tabs are read. Names of table cells
// join a tab's prefix, the row's label and a suffix for side A, side B or the mark between them,
// so changing a row's label in the panel also changes what these tests must look up.
class ComparePanelTest : public CompareClipsTest {
protected:
    void openPanel(CompareAnalysisRun::Tools toolsToUse, const QString& nameA = QStringLiteral("a.mp4"),
                   const QString& nameB = QStringLiteral("b.mkv")) {
        // The files come first: the run takes their paths, and the panel is built on both files
        // and the run.
        fileA = std::make_unique<PlayerFile>(PlayerFile::fromPath(clipPath(nameA)));
        fileB = std::make_unique<PlayerFile>(PlayerFile::fromPath(clipPath(nameB)));
        run = std::make_unique<CompareAnalysisRun>(fileA->path(), fileB->path(), frames, std::move(toolsToUse));
        panel = std::make_unique<CompareAnalysisPanel>(*run, *fileA, *fileB);
        panel->resize(700, 280);
        // Needed even offscreen, because isVisible() is false for a child of a window that was
        // never shown.
        panel->show();
    }

    QString textOf(const QString& name) const {
        const auto* label = panel->findChild<QLabel*>(name);
        // A missing label yields text such as "(no compareVideo_Width_a)", so the failed
        // comparison names it. It also keeps an absent label apart from an empty one, which the
        // checks against QString() rely on.
        return label ? label->text() : QStringLiteral("(no %1)").arg(name);
    }

    bool visible(const QString& name) const {
        const auto* widget = panel->findChild<QWidget*>(name);
        // False for a hidden widget and for one that does not exist; a check for false cannot tell
        // which.
        return widget && widget->isVisible();
    }

    void press(const QString& name) {
        auto* button = panel->findChild<QPushButton*>(name);
        // A failed assertion leaves only this helper; the test records the failure and carries on.
        ASSERT_NE(button, nullptr) << name.toStdString();
        // click() calls the connected slots before it returns, so the effect can be checked on the
        // next line. On a disabled button it does nothing.
        button->click();
    }

    void runToTheEnd() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !run->analysis().busy; }, 20000));
    }

    // Members are destroyed in reverse order: the panel goes first, then the run, then the files.
    // Keep this order, since the panel is built on the other three.
    std::unique_ptr<PlayerFile> fileA;
    std::unique_ptr<PlayerFile> fileB;
    std::unique_ptr<CompareAnalysisRun> run;
    std::unique_ptr<CompareAnalysisPanel> panel;
};

TEST_F(ComparePanelTest, BeforeARunSummaryOffersToRunAndPixelShowsUnknownsThatMatch) {
    openPanel(tools());
    EXPECT_TRUE(visible(QStringLiteral("compareRunAnalysisButton")));
    EXPECT_TRUE(visible(QStringLiteral("compareRefreshButton")));
    EXPECT_FALSE(visible(QStringLiteral("compareBusyRing")));

    press(QStringLiteral("compareTab_pixel"));
    EXPECT_EQ(panel->selectedTab(), QStringLiteral("pixel"));
    // Both sides show the same dash, and equal texts earn the tick even when nothing is known.
    for (const char* label : {"Resolution", "Average color (RGB)", "Per-channel range"}) {
        const QString name = QStringLiteral("comparePixel_") + QLatin1String(label);
        EXPECT_EQ(textOf(name + QStringLiteral("_a")), QStringLiteral("A: —")) << label;
        EXPECT_EQ(textOf(name + QStringLiteral("_b")), QStringLiteral("B: —")) << label;
        EXPECT_EQ(textOf(name + QStringLiteral("_mark")), QStringLiteral("✓")) << label;
    }
    press(QStringLiteral("compareTab_video"));
    // Looked up directly because the row must not exist at all before a run, not merely be hidden
    // or empty.
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("compareVideo_Width_a")), nullptr);
}

TEST_F(ComparePanelTest, ARunShowsTheRingThenTheTabsOverItsMeasurements) {
    useGrabbedFrames();
    openPanel(tools());
    press(QStringLiteral("compareRunAnalysisButton"));
    // Checked before the event loop turns again, so the ring has to appear within the click
    // itself.
    EXPECT_TRUE(visible(QStringLiteral("compareBusyRing")));
    EXPECT_FALSE(visible(QStringLiteral("compareRefreshButton")));
    QSignalSpy finished(run.get(), &CompareAnalysisRun::runFinished);
    press(QStringLiteral("compareRunAnalysisButton"));  // during a run: nothing more
    runToTheEnd();
    ASSERT_TRUE(settleMeasurements()) << "past the end a second run would have had";
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(visible(QStringLiteral("compareRefreshButton")));
    EXPECT_FALSE(visible(QStringLiteral("compareBusyRing")));

    // Summary: both cards and the table; A wins on resolution and codec.
    EXPECT_TRUE(visible(QStringLiteral("compareQualityCardA")));
    EXPECT_TRUE(visible(QStringLiteral("compareQualityCardB")));
    EXPECT_EQ(textOf(QStringLiteral("compareSummary_Resolution_a")), QStringLiteral("640×360"));
    EXPECT_EQ(textOf(QStringLiteral("compareSummary_Resolution_mark")), QStringLiteral("A ✓"));
    EXPECT_EQ(textOf(QStringLiteral("compareSummary_Video codec_b")), QStringLiteral("MPEG4"));
    // The row is there but names no winner; a missing row would give the "(no …)" text and fail.
    EXPECT_EQ(textOf(QStringLiteral("compareSummary_Overall bitrate_mark")), QString());

    press(QStringLiteral("compareTab_video"));
    // The temporary folder's path is shortened at its front, after the side's letter.
    EXPECT_TRUE(textOf(QStringLiteral("compareVideoPathA")).startsWith(QStringLiteral("A: …")));
    EXPECT_EQ(textOf(QStringLiteral("compareVideo_Width_a")), QStringLiteral("640px"));
    // 640 and 320 differ, so there is no tick. Unlike Summary, this tab does not name the better
    // side.
    EXPECT_EQ(textOf(QStringLiteral("compareVideo_Width_mark")), QString());
    // Compares the two sides with each other, leaving the wording for this value open.
    EXPECT_EQ(textOf(QStringLiteral("compareVideo_HDR transfer_a")),
              textOf(QStringLiteral("compareVideo_HDR transfer_b")));

    press(QStringLiteral("compareTab_audio"));
    EXPECT_EQ(textOf(QStringLiteral("compareAudio_Codec_a")), QStringLiteral("A: aac"));
    EXPECT_EQ(textOf(QStringLiteral("compareAudio_Codec_b")), QStringLiteral("B: —"));
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("compareAudioNoteB")), nullptr);  // A has sound

    press(QStringLiteral("compareTab_pixel"));
    EXPECT_EQ(textOf(QStringLiteral("comparePixel_Resolution_a")), QStringLiteral("A: 640×360"));
    // Now that the sizes are known and differ, the tick seen before a run is gone.
    EXPECT_EQ(textOf(QStringLiteral("comparePixel_Resolution_mark")), QString());
}

TEST_F(ComparePanelTest, FailuresShowOnTheAudioAndPixelTabs) {
    // Set before the run starts; both players then fail with this text, while the empty folder
    // below makes the probes fail as well.
    frames.error = QStringLiteral("No player surface is bound.");
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    openPanel(tools(FfmpegLocator(empty.path(), QString())));
    press(QStringLiteral("compareRunAnalysisButton"));
    runToTheEnd();

    press(QStringLiteral("compareTab_audio"));
    EXPECT_EQ(textOf(QStringLiteral("compareAudioMessage")), missingFfprobeMessage());
    // A missing ffprobe is explained by the message alone, with no details row.
    EXPECT_EQ(panel->findChild<ErrorDetailsRow*>(QStringLiteral("compareAudioDetail")), nullptr);

    press(QStringLiteral("compareTab_pixel"));
    EXPECT_EQ(textOf(QStringLiteral("comparePixelSummaryA")), QStringLiteral("A: Error: No player surface is bound."));
    EXPECT_EQ(textOf(QStringLiteral("comparePixelSummaryB")), QStringLiteral("B: Error: No player surface is bound."));
    // No video facts: Summary still offers to run.
    press(QStringLiteral("compareTab_summary"));
    EXPECT_TRUE(visible(QStringLiteral("compareRunAnalysisButton")));
}

TEST_F(ComparePanelTest, AudioTabNotesBothSidesWhenNeitherHasSound) {
    // The silent clip is on both sides, so neither audio probe finds a stream. No frames are
    // provided, as only the audio and video tabs are read.
    openPanel(tools(), QStringLiteral("b.mkv"), QStringLiteral("b.mkv"));
    press(QStringLiteral("compareRunAnalysisButton"));
    runToTheEnd();
    press(QStringLiteral("compareTab_audio"));
    EXPECT_EQ(textOf(QStringLiteral("compareAudio_Codec_a")), QStringLiteral("A: —"));
    // Two dashes count as equal here too, as on the Pixel tab before a run.
    EXPECT_EQ(textOf(QStringLiteral("compareAudio_Codec_mark")), QStringLiteral("✓"));
    // The notes appear now that both sides lack sound; with sound on A, the note for B was left
    // out.
    EXPECT_EQ(textOf(QStringLiteral("compareAudioNoteA")), QStringLiteral("A: No audio stream"));
    EXPECT_EQ(textOf(QStringLiteral("compareAudioNoteB")), QStringLiteral("B: No audio stream"));

    // Same file on both sides: every known video fact matches.
    press(QStringLiteral("compareTab_video"));
    EXPECT_EQ(textOf(QStringLiteral("compareVideo_Video codec_mark")), QStringLiteral("✓"));
    EXPECT_EQ(textOf(QStringLiteral("compareVideo_Container_mark")), QStringLiteral("✓"));
}

}  // namespace
}  // namespace vlx
