/*
 * Checks that recountSelectedShown sets the count to the size of the overlap between the selected
 * and the shown keys.
 */
#include "app/home_media/visible_selection.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

QSet<QString> keys(std::initializer_list<const char*> names) {
    QSet<QString> set;
    for (const char* name : names) set.insert(QString::fromLatin1(name));
    return set;
}

TEST(VisibleSelection, CountsSelectedItemsAmongTheShownOnes) {
    struct Case {
        const char* what;
        QSet<QString> selected;
        QSet<QString> shown;
        qsizetype count;
    };
    // The cases let either set be the larger one, and one has equal sizes, so a count that merely
    // took the size of a set would fail.
    const std::vector<Case> cases = {
        {"nothing selected", {}, keys({"a", "b"}), 0},
        {"nothing shown", keys({"a", "b"}), {}, 0},
        {"more selected than shown, some hidden by a filter", keys({"a", "b", "c", "d"}), keys({"a", "b"}), 2},
        {"fewer selected than shown", keys({"b"}), keys({"a", "b", "c"}), 1},
        {"equal sizes, partly overlapping", keys({"a", "x"}), keys({"a", "b"}), 1},
        {"disjoint", keys({"x", "y", "z"}), keys({"a"}), 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 makes a recount that writes nothing fail even where 0 is expected.
        VisibleSelection selection{c.selected, c.shown, -1};
        recountSelectedShown(selection);
        EXPECT_EQ(selection.selectedShownCount, c.count) << c.what;
    }
}

TEST(VisibleSelection, RecountFollowsAChangeOfTheShownItems) {
    VisibleSelection selection{keys({"a", "b", "c"}), keys({"a"}), 0};
    recountSelectedShown(selection);
    ASSERT_EQ(selection.selectedShownCount, 1);
    // Changing the shown set does not update the count by itself; it stays 1 until the next
    // recount.
    selection.shown = keys({"a", "b", "c", "d"});
    recountSelectedShown(selection);
    EXPECT_EQ(selection.selectedShownCount, 3);
}

}  // namespace
}  // namespace vlx
