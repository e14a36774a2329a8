// The rules behind the Compare files dialog's controls: the typed B offset,
// the nudge buttons, the analysis switch, the delete buttons and the position
// slider's drag and release.
#include "app/browse/compare/compare_controls.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <vector>

namespace vlx {
namespace {

// Timers fire only while events are processed, so the wait runs the event loop instead of
// sleeping. The condition is tested before the deadline, so one that already holds succeeds even
// with no time left.
bool waitUntil(const std::function<bool()>& done, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

TEST(CompareControls, TypedOffsetsReadAsWholeMilliseconds) {
    // A bare number means milliseconds. The typographic minus is accepted, a decimal comma is not,
    // and inf and nan give nothing although they can be read as numbers. "1.0005s" is 1000.5 ms
    // and rounds to 1001.
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"250", 250},   {"-1.5 s", -1500}, {"−40", -40},      {"300ms", 300},   {" 2 S ", 2000},
        {"0.4", 0},     {"2,5", {}},       {"", {}},          {"   ", {}},      {"inf", {}},
        {"nan ms", {}}, {"fast", {}},      {"1.0005s", 1001}, {"- 12 ms", -12},
    };
    for (const auto& [text, milliseconds] : cases) {
        EXPECT_EQ(parseOffsetText(QString::fromUtf8(text)), milliseconds) << text;
    }
}

TEST(CompareControls, AppliedOffsetChangesOnlyOnANewValueElseTheFieldShowsTheCurrentOne) {
    const OffsetTextOutcome changed = applyOffsetText(QStringLiteral("-1.5 s"), 200);
    EXPECT_EQ(changed.newOffsetMs, -1500);
    EXPECT_FALSE(changed.fieldText);

    // "200" is valid but equals the current offset, and "2,5" can't be read. Both leave the offset
    // alone and put "200" back in the field.
    for (const char* text : {"200", "2,5"}) {
        const OffsetTextOutcome kept = applyOffsetText(QString::fromUtf8(text), 200);
        EXPECT_FALSE(kept.newOffsetMs) << text;
        EXPECT_EQ(kept.fieldText, QStringLiteral("200")) << text;
    }
}

TEST(CompareControls, NudgeTooltipsCarrySideSignAndMilliseconds) {
    EXPECT_EQ(sideNudgeTooltip(QLatin1Char('A'), 10), QStringLiteral("A +10 ms"));
    EXPECT_EQ(sideNudgeTooltip(QLatin1Char('A'), -1000), QStringLiteral("A -1000 ms"));
    EXPECT_EQ(sideNudgeTooltip(QLatin1Char('B'), 0), QStringLiteral("B +0 ms"));
    const auto nudges = sideNudges();
    // The label uses the typographic minus, while the tooltip above has a plain hyphen.
    EXPECT_EQ(nudges.front().label, QStringLiteral("−1 s"));
    EXPECT_EQ(nudges.front().amountMs, -1000);
    EXPECT_EQ(nudges.back().label, QStringLiteral("+1 s"));
    // A half rounds away from zero, so -10.5 becomes -11 and not -10.
    EXPECT_EQ(wholeMilliseconds(-10.5), -11);
}

TEST(CompareControls, AnalysisSwitchMeasuresOnlyUntilARunLeftSomethingToShow) {
    CompareAnalysis analysis;
    EXPECT_TRUE(analysisSwitchStartsRun(true, analysis));
    EXPECT_FALSE(analysisSwitchStartsRun(false, analysis));
    analysis.pixelSummaryA = QStringLiteral("640×360  Avg R1 G2 B3  Range R 0–1  G 0–2  B 0–3");
    EXPECT_FALSE(analysisSwitchStartsRun(true, analysis));
    analysis = {};
    // A note that there is no audio stream is also a result to show, so switching on again doesn't
    // start another run.
    analysis.audioNoteA = QStringLiteral("No audio stream");
    EXPECT_FALSE(analysisSwitchStartsRun(true, analysis));
}

TEST(CompareControls, OnlyAnItemsFileCanBeDeleted) {
    MediaItem item;
    item.originalPath = QStringLiteral("/media/a.mkv");
    item.fileName = QStringLiteral("a.mkv");
    EXPECT_TRUE(canDeleteSide(PlayerFile::fromItem(item)));
    // The path is the same as above, but without a library item behind it the side can't be
    // deleted.
    EXPECT_FALSE(canDeleteSide(PlayerFile::fromPath(QStringLiteral("/media/a.mkv"))));
}

TEST(CompareControls, SliderDragSeeksOnceAtReleaseAndHoldsThePositionBriefly) {
    std::vector<qint64> seeks;
    PositionScrub scrub([&](qint64 position) { seeks.push_back(position); });
    scrub.onChange(1000);
    scrub.onChange(2500.4);
    EXPECT_TRUE(seeks.empty());
    EXPECT_TRUE(scrub.scrubbing());
    scrub.followPlayers(90);
    EXPECT_EQ(scrub.positionMs(), 2500.4);  // the drag holds the shown position

    // Release rounds 2500.6 to 2501 for the single seek. Scrubbing stays on for a moment
    // afterwards, so positions reported by the players are not followed until it ends.
    scrub.onChangeEnd(2500.6);
    EXPECT_EQ(seeks, std::vector<qint64>{2501});
    EXPECT_TRUE(scrub.scrubbing());
    ASSERT_TRUE(waitUntil([&] { return !scrub.scrubbing(); }, 5000));
    scrub.followPlayers(2600);
    EXPECT_EQ(scrub.positionMs(), 2600);

    // A negative position is raised to 0, both for the seek and for the shown position.
    scrub.onChangeEnd(-5);
    EXPECT_EQ(seeks.back(), 0);
    EXPECT_EQ(scrub.positionMs(), 0);
    // The maximum is the larger of the two values but at least 1, so the slider never has an empty
    // range.
    EXPECT_EQ(PositionScrub::sliderMaximum(0, 0), 1);
    EXPECT_EQ(PositionScrub::sliderMaximum(4000, 60000), 60000);
}

TEST(CompareControls, ANewDragCancelsThePendingRelease) {
    PositionScrub scrub([](qint64) {});
    // The release starts the timer that ends scrubbing; the change right after it has to stop that
    // timer.
    scrub.onChangeEnd(100);
    scrub.onChange(200);
    // Longer than the release's 400 ms: only a new release may end the drag.
    QDeadlineTimer wait(700);
    while (!wait.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(scrub.scrubbing());
}

}  // namespace
}  // namespace vlx
