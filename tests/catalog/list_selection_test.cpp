// The selection rules of the clean-up lists: clicks, Control and Shift
// ranges, the three-state "Select all" box and what survives a reload.
#include "app/catalog/list_selection.h"

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The display order used by the tests here; ranges follow positions in this list, not the values
// of the keys.
const QStringList rows{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s};

// Each value stands for one way to click, which apply() turns into a call with the matching
// modifier flags.
enum class Gesture { Row, ControlRow, ShiftRow, Checkbox, ShiftCheckbox };

struct Click {
    Gesture gesture;
    QString key;
};

// The anchor is the row that a later Shift click ranges from, so it is checked along with the
// selection.
struct SelectionCase {
    const char* name;
    std::vector<Click> clicks;
    QStringList expected;
    std::optional<QString> anchor;
};

// For a row click the last two flags are Shift and then Control; a checkbox click takes Shift
// alone. Swapping the two would turn ranges into single toggles.
void apply(ListSelection& selection, const Click& click, const QStringList& keys) {
    switch (click.gesture) {
        case Gesture::Row:
            selection.selectFromRowClick(click.key, keys, false, false);
            break;
        case Gesture::ControlRow:
            selection.selectFromRowClick(click.key, keys, false, true);
            break;
        case Gesture::ShiftRow:
            selection.selectFromRowClick(click.key, keys, true, false);
            break;
        case Gesture::Checkbox:
            selection.toggleFromCheckbox(click.key, keys, false);
            break;
        case Gesture::ShiftCheckbox:
            selection.toggleFromCheckbox(click.key, keys, true);
            break;
    }
}

TEST(ListSelection, ClicksFollowTheRulesOfADesktopFileList) {
    using enum Gesture;
    // The anchor outlives its own selection: checking and unchecking "2" leaves nothing selected,
    // yet Shift on "4" still adds 2 to 4. Shift clicks do not move it either: from "4", Shift on
    // "2" and then on "6" selects 2 to 6 and the anchor stays at "4". An unlisted key changes
    // neither the selection nor the anchor.
    const std::vector<SelectionCase> cases{
        {"shift row click without anchor acts as plain click", {{ShiftRow, u"3"_s}}, {u"3"_s}, u"3"_s},
        {"shift checkbox without anchor toggles", {{ShiftCheckbox, u"5"_s}}, {u"5"_s}, u"5"_s},
        {"shift checkbox after unchecking the anchor still ranges",
         {{Checkbox, u"2"_s}, {Checkbox, u"2"_s}, {ShiftCheckbox, u"4"_s}},
         {u"2"_s, u"3"_s, u"4"_s},
         u"2"_s},
        {"ranges grow on both sides of a fixed anchor",
         {{Row, u"4"_s}, {ShiftRow, u"2"_s}, {ShiftCheckbox, u"6"_s}},
         {u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s},
         u"4"_s},
        {"a range adds and never removes",
         {{Checkbox, u"1"_s}, {Checkbox, u"3"_s}, {ShiftCheckbox, u"2"_s}},
         {u"1"_s, u"2"_s, u"3"_s},
         u"3"_s},
        {"shift on the anchor row adds it",
         {{Checkbox, u"3"_s}, {Checkbox, u"3"_s}, {ShiftRow, u"3"_s}},
         {u"3"_s},
         u"3"_s},
        {"shift on an unlisted key adds nothing", {{Row, u"2"_s}, {ShiftRow, u"9"_s}}, {u"2"_s}, u"2"_s},
        {"plain click in a multiple selection keeps one row",
         {{Checkbox, u"1"_s}, {Checkbox, u"2"_s}, {Checkbox, u"5"_s}, {Row, u"2"_s}},
         {u"2"_s},
         u"2"_s},
        {"control click deselects one row and anchors there",
         {{Checkbox, u"1"_s}, {Checkbox, u"2"_s}, {ControlRow, u"1"_s}},
         {u"2"_s},
         u"1"_s},
        {"control click adds a row", {{Row, u"1"_s}, {ControlRow, u"4"_s}}, {u"1"_s, u"4"_s}, u"4"_s},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ListSelection selection;
        for (const Click& click : c.clicks) apply(selection, click, rows);
        // Keys come back in the order of the list passed in, so expected lists are written in
        // display order whatever the order of clicks.
        EXPECT_EQ(selection.selectedKeysIn(rows), c.expected);
        EXPECT_EQ(selection.anchor(), c.anchor);
    }
}

TEST(ListSelection, KeysBetweenIsInclusiveInDisplayOrder) {
    // The two ends may come in either order. If the first is not listed, the range shrinks to the
    // second alone; if the second is not listed, it is empty.
    EXPECT_EQ(ListSelection::keysBetween(rows, u"5"_s, u"3"_s), (QStringList{u"3"_s, u"4"_s, u"5"_s}));
    EXPECT_EQ(ListSelection::keysBetween(rows, u"gone"_s, u"3"_s), QStringList{u"3"_s});
    EXPECT_TRUE(ListSelection::keysBetween(rows, u"1"_s, u"gone"_s).isEmpty());
}

TEST(ListSelection, SelectAllBoxShowsAndTogglesTheListedRows) {
    ListSelection selection;
    // With no rows listed the box is unchecked rather than checked, although no row is left
    // unselected, and toggling it selects nothing.
    EXPECT_EQ(selection.selectAllState({}), Qt::Unchecked);
    selection.toggleSelectAll({});
    EXPECT_EQ(selection.count(), 0);

    selection.toggleFromCheckbox(u"2"_s, rows, false);
    EXPECT_EQ(selection.selectAllState(rows), Qt::PartiallyChecked);
    // From a partial state the toggle selects everything; a second toggle, from the full state,
    // clears it.
    selection.toggleSelectAll(rows);
    EXPECT_EQ(selection.selectAllState(rows), Qt::Checked);
    // Selecting all leaves the anchor on the last row clicked.
    EXPECT_EQ(selection.anchor(), u"2"_s);
    selection.toggleSelectAll(rows);
    EXPECT_EQ(selection.selectAllState(rows), Qt::Unchecked);
    EXPECT_TRUE(selection.selected().isEmpty());
}

TEST(ListSelection, ReloadDropsRowsThatLeftTheListAndTheirAnchor) {
    ListSelection selection;
    selection.toggleFromCheckbox(u"2"_s, rows, false);
    selection.toggleFromCheckbox(u"4"_s, rows, false);
    const QStringList reloaded{u"1"_s, u"2"_s, u"3"_s, u"5"_s, u"6"_s};
    // The anchor is on "4", the last box clicked, and the reloaded list lacks that row, so both
    // its selection and the anchor go.
    selection.retainKeys(reloaded);
    // Asks with the old list on purpose: the reloaded one has no "4" and would hide a key that was
    // wrongly kept.
    EXPECT_EQ(selection.selectedKeysIn(rows), QStringList{u"2"_s});
    EXPECT_FALSE(selection.anchor().has_value());

    // Without an anchor, Shift acts as a plain click, so "2" is deselected and "5" alone remains.
    selection.selectFromRowClick(u"5"_s, reloaded, true, false);
    EXPECT_EQ(selection.selectedKeysIn(reloaded), QStringList{u"5"_s});

    selection.clearSelection();
    EXPECT_EQ(selection.count(), 0);
    EXPECT_FALSE(selection.anchor().has_value());
}

}  // namespace
}  // namespace vlx
