// The Compare files dialog with two real libmpv players on clips made by
// ffmpeg, drawn on a private X server: the typed, nudged and reset offset,
// side A moved alone, playing both, and the A/B analysis under the players.
#include "app/media/ui/player/compare_files_dialog.h"
#include "app/browse/ui/compare/compare_analysis_panel.h"
#include "app/core/process_runner.h"
#include "app/media/player/vlx_player_controller.h"
#include "app/media/ui/player/vlx_player_surface.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace std::chrono_literals;

// Holds the log lines caught by keepCompareLines. A Qt message handler is a plain function that
// cannot capture anything, so the list has to be reachable without a fixture.
QStringList& compareLines() {
    static QStringList lines;
    return lines;
}

// Keeps the lines that begin with "compare: " and drops all others, so it should be installed for
// as short a time as possible.
void keepCompareLines(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (text.startsWith(QStringLiteral("compare: "))) compareLines() << text;
}

// Makes two clips with the same content for each test: six seconds of a 320x240 test picture at 25
// frames a second, with a tone. Any distance between the sides therefore comes from the dialog and
// not from the files.
class CompareFilesDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const QString& name : {QStringLiteral("A.mkv"), QStringLiteral("B.mkv")}) {
            const ProcessRequest request(
                QStringLiteral("/usr/bin/ffmpeg"),
                {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                 QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=d=6:size=320x240:rate=25"),
                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=6"),
                 QStringLiteral("-shortest"), dir.filePath(name)},
                60s);
            // A fatal failure in SetUp keeps the test body from running, so no test opens the
            // dialog without its clips.
            ASSERT_TRUE(ProcessRunner().run(request).succeeded());
        }
    }

    QTemporaryDir dir;
};

TEST_F(CompareFilesDialogTest, TheOffsetIsTypedNudgedAndResetAndBothSidesPlay) {
    CompareFilesDialog dialog(PlayerFile::fromPath(dir.filePath(QStringLiteral("A.mkv"))),
                              PlayerFile::fromPath(dir.filePath(QStringLiteral("B.mkv"))));
    dialog.resize(900, 640);
    dialog.show();
    VlxPlayerController& controller = *dialog.controller();
    // Both players load on their own time; the test goes on once each has drawn a frame, and the
    // dialog must then still be paused.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return dialog.surface()->tracker(0).firstFrameShown() && dialog.surface()->tracker(1).firstFrameShown();
        },
        20000));
    EXPECT_FALSE(controller.isPlaying());

    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("compareOffset"));
    auto* seconds = dialog.findChild<QLabel*>(QStringLiteral("compareOffsetSeconds"));
    // The typed text uses the typographic minus sign and a unit in seconds, and must be read as
    // -500 ms.
    box->setText(QStringLiteral("−0.5 s"));
    // setText() does not emit editingFinished, so the end of typing is signalled by hand.
    Q_EMIT box->editingFinished();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.offsetMs() == -500; }, 5000));
    EXPECT_EQ(seconds->text(), QStringLiteral("−0.50 s"));
    box->setText(QStringLiteral("two"));
    Q_EMIT box->editingFinished();
    // "two" is not a number, so the offset stays as it was and the box goes back to showing it in
    // milliseconds.
    EXPECT_EQ(box->text(), QStringLiteral("-500"));
    dialog.findChild<QPushButton*>(QStringLiteral("compareNudge100"))->click();
    // The nudge adds to the current offset: -500 + 100 = -400.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.offsetMs() == -400; }, 5000));
    dialog.findChild<QPushButton*>(QStringLiteral("compareReset"))->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return controller.offsetMs() == 0 && seconds->text() == QStringLiteral("+0.00 s"); }, 5000));

    dialog.findChild<QToolButton*>(QStringLiteral("comparePlayPause"))->click();
    // The position of B is checked too, because the playing flag alone would not show that the
    // second player is really moving.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.isPlaying() && controller.positionB() > 200ms; }, 10000));
    EXPECT_EQ(dialog.findChild<QToolButton*>(QStringLiteral("comparePlayPause"))->toolTip(), QStringLiteral("Pause"));

    // A nudge while both play seeks B alone, with the drift watch's lead.
    compareLines().clear();
    // The handler is in place just for the click, and the previous one is put back at once. This
    // works because the realign line is written before click() returns.
    const QtMessageHandler previous = qInstallMessageHandler(keepCompareLines);
    dialog.findChild<QPushButton*>(QStringLiteral("compareNudge100"))->click();
    qInstallMessageHandler(previous);
    EXPECT_EQ(controller.offsetMs(), 100);
    // One line that names B means one seek: A plays on undisturbed. The offset was reset to 0
    // before, so the nudge makes it 100.
    ASSERT_EQ(compareLines().size(), 1);
    EXPECT_TRUE(compareLines()[0].startsWith(QStringLiteral("compare: light realign #1 → B ")));
    EXPECT_TRUE(compareLines()[0].endsWith(QStringLiteral(" — offset nudge 100 ms")));

    auto* analysis = dialog.findChild<QCheckBox*>(QStringLiteral("compareAnalysis"));
    auto* panel = dialog.findChild<CompareAnalysisPanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    analysis->click();
    EXPECT_TRUE(panel->isVisible());
    // Closing the dialog must also stop playback. The dialog lives until the end of the test, so
    // its controller can still be asked.
    dialog.reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isPlaying(); }, 5000));
}

TEST_F(CompareFilesDialogTest, ASideMovedAloneBecomesTheOffsetAndResetTakesTheMovesBack) {
    CompareFilesDialog dialog(PlayerFile::fromPath(dir.filePath(QStringLiteral("A.mkv"))),
                              PlayerFile::fromPath(dir.filePath(QStringLiteral("B.mkv"))));
    dialog.resize(1100, 640);
    dialog.show();
    VlxPlayerController& controller = *dialog.controller();
    // The length has to be known as well as the first frames shown, so that the moves below fall
    // inside the six-second clip.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return dialog.surface()->tracker(0).firstFrameShown() && dialog.surface()->tracker(1).firstFrameShown() &&
                   controller.duration() > 5s;
        },
        20000));
    auto* moveA = dialog.findChild<QPushButton*>(QStringLiteral("compareScrubA1000"));
    ASSERT_NE(moveA, nullptr);
    EXPECT_EQ(moveA->text(), QStringLiteral("+1 s"));
    EXPECT_EQ(moveA->toolTip(), QStringLiteral("A +1000 ms"));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("compareScrubA-10"))->toolTip(), QStringLiteral("A -10 ms"));

    // A goes to 1 s while B stays at the start: B now trails A by a second.
    moveA->click();
    // The offset is B's position minus A's: 0 - 1000 = -1000.
    EXPECT_EQ(controller.offsetMs(), -1000);
    // A frame lasts 40 ms at this rate, so a margin of 50 ms accepts a seek that lands one frame
    // away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.position() >= 950ms && controller.position() <= 1050ms; }, 5000));
    dialog.findChild<QPushButton*>(QStringLiteral("compareScrubA-100"))->click();
    // Moving A back by 100 ms brings the sides closer: its moves add up to 1000 - 100 = 900, and
    // the offset is the negative of that.
    EXPECT_EQ(controller.offsetMs(), -900);
    EXPECT_EQ(dialog.scrubTotal(true), 900);

    dialog.findChild<QPushButton*>(QStringLiteral("compareReset"))->click();
    EXPECT_EQ(dialog.scrubTotal(true), 0);
    EXPECT_EQ(controller.offsetMs(), 0);
    // Reset does more than clear the numbers: A itself goes back to the start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.position() <= 50ms; }, 5000));

    // "Set sync point" keeps the distance on screen and forgets the moves.
    dialog.findChild<QPushButton*>(QStringLiteral("compareScrubA100"))->click();
    // The wait lets A really arrive, since the sync point is taken from where the players stand.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.position() >= 50ms; }, 5000));
    dialog.findChild<QPushButton*>(QStringLiteral("compareSyncPoint"))->click();
    EXPECT_EQ(dialog.scrubTotal(true), 0);
    // A is at least 50 ms ahead of B, so the captured offset is -50 or lower; the exact value
    // depends on the frame reached.
    EXPECT_LE(controller.offsetMs(), -50);
    dialog.reject();
}

// At the dialog's smallest width the transport and offset rows keep their
// controls whole on one line each and scroll sideways together: scrolling to
// the end brings B's last nudge into sight.
TEST_F(CompareFilesDialogTest, TheControlRowsScrollSidewaysAtTheSmallestWidth) {
    CompareFilesDialog dialog(PlayerFile::fromPath(dir.filePath(QStringLiteral("A.mkv"))),
                              PlayerFile::fromPath(dir.filePath(QStringLiteral("B.mkv"))));
    dialog.resize(dialog.minimumSize());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* rows = dialog.findChild<QScrollArea*>(QStringLiteral("compareControlRows"));
    ASSERT_NE(rows, nullptr);
    QScrollBar* bar = rows->horizontalScrollBar();
    // Without an overflow there would be nothing to scroll and the checks below would prove
    // nothing.
    ASSERT_GT(bar->maximum(), 0) << "the rows fit at the smallest width";
    auto* first = dialog.findChild<QWidget*>(QStringLiteral("compareScrubA-1000"));
    auto* last = dialog.findChild<QWidget*>(QStringLiteral("compareNudge1000"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    // Both positions are measured inside the scrolled content, so the scroll position does not
    // affect them.
    EXPECT_EQ(first->mapTo(rows->widget(), QPoint(0, 0)).y(), last->mapTo(rows->widget(), QPoint(0, 0)).y())
        << "the offset row stays one line";
    // The last button starts completely out of sight, and after scrolling to the end its visible
    // part must equal its full area, not just a slice of it.
    EXPECT_TRUE(last->visibleRegion().isEmpty());
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(last->visibleRegion().boundingRect(), last->rect());
    // The transport and the offset controls share one framed box.
    auto* box = dialog.findChild<QFrame*>(QStringLiteral("compareControls"));
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->frameShape(), QFrame::NoFrame);
    for (const QString& name : {QStringLiteral("compareSlider"), QStringLiteral("compareOffset")})
        EXPECT_TRUE(box->isAncestorOf(dialog.findChild<QWidget*>(name))) << name.toStdString();
    dialog.reject();
}

// The title row carries its own close control; it closes the dialog without a
// delete choice.
TEST_F(CompareFilesDialogTest, TheTitleRowCloseClosesWithoutAChoice) {
    CompareFilesDialog dialog(PlayerFile::fromPath(dir.filePath(QStringLiteral("A.mkv"))),
                              PlayerFile::fromPath(dir.filePath(QStringLiteral("B.mkv"))), true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* close = dialog.findChild<QToolButton*>(QStringLiteral("compareCloseTop"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), QStringLiteral("Close"));
    close->click();
    // The click closes the dialog before it returns, with the same result as a cancel and with no
    // side chosen for deletion.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.choice(), CompareDeleteChoice::none);
}

}  // namespace
}  // namespace vlx
