/*
 * Feeds TrackRecordDrag made-up pointer positions, with no window, and checks which entries each
 * move selects. A press sets the anchor row and the base selection; each later move gets the rows
 * and the list's height again and answers with an outcome, a selection and a scroll step. Row i of
 * the plain list holds entry 100 + i, so an expected selection can be written as a range of rows.
 * The last test checks the scroll arithmetic by itself.
 */
#include "app/track_record/track_record_drag.h"

#include <gtest/gtest.h>

namespace {

using vlx::TrackRecordDrag;
using vlx::TrackRecordEntry;
using vlx::TrackRecordListRow;
using Outcome = TrackRecordDrag::Move::Outcome;

constexpr int kRowHeight = 40;
constexpr int kListHeight = 400;

TrackRecordEntry entry(qint64 id) {
    TrackRecordEntry made;
    made.id = id;
    made.changeType = QStringLiteral("rename");
    return made;
}

// Rows 0..count-1 standing for the entries 100..100+count-1, one each.
std::vector<TrackRecordListRow> plainRows(int count) {
    std::vector<TrackRecordListRow> rows;
    for (int i = 0; i < count; ++i) {
        TrackRecordListRow row;
        row.entries = {entry(100 + i)};
        rows.push_back(row);
    }
    return rows;
}

// Both ends count, so idsOfRows(2, 3) is 102 and 103.
QSet<qint64> idsOfRows(int first, int last) {
    QSet<qint64> ids;
    for (int i = first; i <= last; ++i) ids.insert(100 + i);
    return ids;
}

// The middle of the row, 20 pixels from either edge: row 2 gives y = 100, so a shift of 7 or 8
// pixels stays on the same row.
QPointF overRow(int row) {
    return {30, row * kRowHeight + kRowHeight / 2.0};
}

// A move as the list makes it: the row under the pointer by its height.
TrackRecordDrag::Move moveTo(TrackRecordDrag& drag, QPointF position, const std::vector<TrackRecordListRow>& rows,
                             bool primaryDown = true) {
    std::optional<int> row;
    const int index = int(position.y()) / kRowHeight;
    // The sign has to be checked on the position: integer division rounds toward zero, so y = -20
    // gives index 0 and would pass for the first row.
    if (position.y() >= 0 && index < int(rows.size())) row = index;
    return drag.move(position, primaryDown, row, kListHeight, rows);
}

TEST(TrackRecordDrag, SevenPixelsFromThePressIsStillATapAndEightStartTheDrag) {
    const auto rows = plainRows(8);
    TrackRecordDrag drag;
    drag.press(2, overRow(2), {});
    EXPECT_EQ(moveTo(drag, overRow(2) + QPointF(0, 7), rows).outcome, Outcome::ignored);
    // Measured from the press and not from the last move: the pointer has gone nearly 10 pixels
    // since then, yet is only 7 from where it was pressed.
    EXPECT_EQ(moveTo(drag, overRow(2) + QPointF(7, 0), rows).outcome, Outcome::ignored);
    EXPECT_FALSE(drag.isDragging());

    const TrackRecordDrag::Move started = moveTo(drag, overRow(2) + QPointF(0, 8), rows);
    EXPECT_EQ(started.outcome, Outcome::selected);
    EXPECT_TRUE(started.started);
    EXPECT_TRUE(drag.isDragging());
    EXPECT_EQ(started.selection, idsOfRows(2, 2));
    // Once started, small moves count too.
    const TrackRecordDrag::Move next = moveTo(drag, overRow(3), rows);
    EXPECT_FALSE(next.started);
    EXPECT_EQ(next.currentRow, 3);
    EXPECT_EQ(next.selection, idsOfRows(2, 3));
}

TEST(TrackRecordDrag, DraggingBackTowardTheAnchorDropsTheRowsLeftBehind) {
    const auto rows = plainRows(8);
    TrackRecordDrag drag;
    drag.press(2, overRow(2), {});
    // One jump from row 2 to row 6 takes the rows between as well, though no move was ever seen
    // over them.
    EXPECT_EQ(moveTo(drag, overRow(6), rows).selection, idsOfRows(2, 6));
    const TrackRecordDrag::Move back = moveTo(drag, overRow(3), rows);
    EXPECT_EQ(back.selection, idsOfRows(2, 3));
    EXPECT_EQ(back.currentRow, 3);
    // Past the anchor the range turns round.
    EXPECT_EQ(moveTo(drag, overRow(0), rows).selection, idsOfRows(0, 2));
}

TEST(TrackRecordDrag, WithABaseTheEarlierSelectionStaysThroughout) {
    const auto rows = plainRows(8);
    TrackRecordDrag drag;
    // 107 is the last row, outside the dragged range, and 999 belongs to no row at all; both have
    // to survive as the range grows and shrinks.
    const QSet<qint64> before{107, 999};
    drag.press(1, overRow(1), before);
    EXPECT_EQ(moveTo(drag, overRow(4), rows).selection, before + idsOfRows(1, 4));
    EXPECT_EQ(moveTo(drag, overRow(1) + QPointF(0, 1), rows).selection, before + idsOfRows(1, 1));
}

TEST(TrackRecordDrag, AboveTheListCountsAsTheFirstRowBelowItAsTheLastAndTheGapBetweenIsIgnored) {
    const auto rows = plainRows(3);  // rows end at 120; the list is 400 high
    TrackRecordDrag drag;
    drag.press(1, overRow(1), {});
    const TrackRecordDrag::Move above = moveTo(drag, QPointF(30, -20), rows);
    EXPECT_EQ(above.currentRow, 0);
    EXPECT_EQ(above.selection, idsOfRows(0, 1));
    EXPECT_EQ(above.scrollStep, -TrackRecordDrag::kAutoScrollStep);
    // A y equal to the list's height already counts as below it.
    const TrackRecordDrag::Move below = moveTo(drag, QPointF(30, kListHeight), rows);
    EXPECT_EQ(below.currentRow, 2);
    EXPECT_EQ(below.selection, idsOfRows(1, 2));
    EXPECT_EQ(below.scrollStep, TrackRecordDrag::kAutoScrollStep);
    // At y = 200 the pointer is inside the list but under the last row, so there is no row to
    // extend to.
    EXPECT_EQ(moveTo(drag, QPointF(30, 200), rows).outcome, Outcome::ignored);
}

TEST(TrackRecordDrag, APressBesideTheRowsOrWithoutRowsSelectsNothing) {
    TrackRecordDrag offRows;
    offRows.press(std::nullopt, QPointF(30, 300), {});
    // This move goes over row 0, but a press that hit no row leaves no anchor for a range.
    EXPECT_EQ(moveTo(offRows, QPointF(30, 20), plainRows(3)).outcome, Outcome::ignored);
    EXPECT_EQ(moveTo(offRows, QPointF(30, 20), plainRows(3), false).outcome, Outcome::ignored);

    TrackRecordDrag noRows;
    noRows.press(0, QPointF(30, 10), {});
    // The pointer goes 50 pixels, far enough for a drag, so it is the empty list that stops it.
    EXPECT_EQ(noRows.move(QPointF(30, 60), true, std::nullopt, kListHeight, {}).outcome, Outcome::ignored);
}

TEST(TrackRecordDrag, AMoveWithTheButtonUpEndsTheDragAndForgetsTheBase) {
    const auto rows = plainRows(5);
    TrackRecordDrag drag;
    drag.press(0, overRow(0), {42});
    ASSERT_EQ(moveTo(drag, overRow(2), rows).outcome, Outcome::selected);
    EXPECT_EQ(moveTo(drag, overRow(3), rows, false).outcome, Outcome::ended);
    EXPECT_FALSE(drag.isDragging());
    EXPECT_FALSE(drag.isPressed());
    // The move with the button up has already ended the drag, so there is nothing left to end;
    // after the second drag the same call returns true.
    EXPECT_FALSE(drag.end());

    // The next drag starts from its own press, without the old base.
    drag.press(3, overRow(3), {});
    EXPECT_EQ(moveTo(drag, overRow(4), rows).selection, idsOfRows(3, 4));
    EXPECT_TRUE(drag.end());
}

TEST(TrackRecordDrag, ARangeOverACollapsedGroupTakesAllOfItsEntries) {
    auto rows = plainRows(3);
    TrackRecordListRow group;
    group.kind = TrackRecordListRow::Kind::group;
    group.batchId = QStringLiteral("b");
    group.entries = {entry(7), entry(8), entry(9)};
    // The group takes index 1 and pushes entry 101 to index 2. Rows 0 to 2 thus cover 100, the
    // group's three entries and 101, while 102 stays outside.
    rows.insert(rows.begin() + 1, group);
    TrackRecordDrag drag;
    drag.press(0, overRow(0), {});
    EXPECT_EQ(moveTo(drag, overRow(2), rows).selection, (QSet<qint64>{100, 7, 8, 9, 101}));
}

TEST(TrackRecordDragScroll, TheStepFollowsTheMarginsAndThePositionStaysInRange) {
    struct Case {
        double y;
        int step;
    };
    // The margins are 50 pixels deep in a list 400 high, and their inner edges don't scroll: 49
    // steps back but 50 doesn't, 351 steps on but 350 doesn't.
    for (const Case& c : {Case{-30, -15}, Case{0, -15}, Case{49, -15}, Case{50, 0}, Case{200, 0}, Case{350, 0},
                          Case{351, 15}, Case{500, 15}}) {
        EXPECT_EQ(vlx::dragAutoScrollStep(c.y, kListHeight), c.step) << c.y;
    }
    // Results are held between 0 and the maximum: 10 - 15 becomes 0 and 490 + 15 becomes 500. With
    // a maximum of 0 the position can't move.
    EXPECT_EQ(vlx::steppedScrollPosition(10, -15, 500), 0);
    EXPECT_EQ(vlx::steppedScrollPosition(100, -15, 500), 85);
    EXPECT_EQ(vlx::steppedScrollPosition(490, 15, 500), 500);
    EXPECT_EQ(vlx::steppedScrollPosition(0, 15, 0), 0);
}

}  // namespace
