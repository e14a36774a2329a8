// Which duplicate groups the page shows, in which order, what Apply targets
// and the texts around the cards.
#include "app/trash/duplicates/duplicates_page_model.h"

#include "app/core/formatters.h"
#include "tests/catalog/qt_printing.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Describes a copy without touching the disk. The file name is what follows the last slash, and
// `otherPaths` holds further names of the same file.
DuplicateGroupMember listedCopyAt(const QString& path, qint64 size, QStringList otherPaths = {}) {
    DuplicateGroupMember copy;
    copy.path = path;
    copy.fileName = path.section(u'/', -1);
    copy.kind = u"movie"_s;
    copy.size = size;
    copy.otherPaths = std::move(otherPaths);
    return copy;
}

// A group whose title is its first file name without the extension.
DuplicateGroupRow rowOf(DuplicateGroupType type, const QString& key, std::vector<DuplicateGroupMember> copies) {
    // Rows start without a recommendation; the test that needs one sets it in the state and builds
    // its rows from there.
    return DuplicateGroupRow(DuplicateGroup{type, key, std::move(copies)}, std::nullopt);
}

// Reduces rows to their keys in order, so one comparison covers both which groups are there and
// how they are sorted.
QStringList keysOf(const std::vector<DuplicateGroupRow>& rows) {
    QStringList keys;
    for (const auto& row : rows) keys.append(row.group.key);
    return keys;
}

// One group of each type. What a group could free is its total size less its largest copy: 100 for
// hash:a, 300 for name:b (1200 less 900), 50 for hash:c and 10 for match:d. Only hash:a has a copy
// with a second name. Several tests rely on these sizes, keys and this order.
std::vector<DuplicateGroupRow> library() {
    return {
        rowOf(DuplicateGroupType::contentDuplicate, u"hash:a"_s,
              {listedCopyAt(u"/m/Alien.mkv"_s, 100), listedCopyAt(u"/m/Alien copy.mkv"_s, 100, {u"/m/alien-link.mkv"_s})}),
        rowOf(DuplicateGroupType::namingDuplicate, u"name:b"_s,
              {listedCopyAt(u"/m/blade runner.mkv"_s, 300), listedCopyAt(u"/m/Blade Runner 4K.mkv"_s, 900)}),
        rowOf(DuplicateGroupType::both, u"hash:c"_s, {listedCopyAt(u"/m/Casablanca.mkv"_s, 50), listedCopyAt(u"/n/c.mkv"_s, 50)}),
        rowOf(DuplicateGroupType::sameMatch, u"match:d"_s, {listedCopyAt(u"/m/Dune.mkv"_s, 10), listedCopyAt(u"/m/D.mkv"_s, 20)}),
    };
}

TEST(DuplicatesPageModel, FiltersKeepRowsPassingFocusTypeAndSearchTogether) {
    struct Case {
        const char* name;
        DuplicatesPageFilter filter;
        QStringList keys;
    };
    // A filter holds the type label, the search text and the focused paths, and a row has to pass
    // all three. Search ignores case but keeps blanks: "runner " is found in "Blade Runner
    // 4K.mkv", while "dune " is not in "Dune.mkv", though a trimmed text would be. Focus is
    // stricter, so "/M/Dune.mkv" does not find "/m/Dune.mkv".
    const std::vector<Case> cases{
        {"no filter", {}, {u"hash:a"_s, u"name:b"_s, u"hash:c"_s, u"match:d"_s}},
        {"content only", {u"Content"_s, {}, {}}, {u"hash:a"_s}},
        {"naming only", {u"Naming"_s, {}, {}}, {u"name:b"_s}},
        {"both only", {u"Both"_s, {}, {}}, {u"hash:c"_s}},
        {"match only", {u"Match"_s, {}, {}}, {u"match:d"_s}},
        {"capitals find small letters", {u"All"_s, u"BLADE"_s, {}}, {u"name:b"_s}},
        {"search in any copy's name", {u"All"_s, u"4k"_s, {}}, {u"name:b"_s}},
        {"search in the title", {u"All"_s, u"casablanca"_s, {}}, {u"hash:c"_s}},
        {"a trailing blank is searched as typed", {u"All"_s, u"runner "_s, {}}, {u"name:b"_s}},
        {"a trailing blank no name holds", {u"All"_s, u"dune "_s, {}}, {}},
        {"search and type both apply", {u"Content"_s, u"blade"_s, {}}, {}},
        {"focus on a copy's path", {u"All"_s, {}, QSet<QString>{u"/n/c.mkv"_s}}, {u"hash:c"_s}},
        {"focus on another name of a copy", {u"All"_s, {}, QSet<QString>{u"/m/alien-link.mkv"_s}}, {u"hash:a"_s}},
        {"focus compares exact texts", {u"All"_s, {}, QSet<QString>{u"/M/Dune.mkv"_s}}, {}},
        {"focus and type both apply", {u"Naming"_s, {}, QSet<QString>{u"/n/c.mkv"_s}}, {}},
    };
    const auto rows = library();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keysOf(shownRows(rows, c.filter)), c.keys);
    }
}

TEST(DuplicatesPageModel, SortOrdersByWasteTitleOrCopyCount) {
    // Waste is 40 for beta and for Alpha, 10 for three (15 less 5) and 500 for big. Titles come
    // from the file names and not from the keys: three is titled "c" and big is titled "d", which
    // is why big comes last by title.
    std::vector<DuplicateGroupRow> rows{
        rowOf(DuplicateGroupType::namingDuplicate, u"beta"_s, {listedCopyAt(u"/b.mkv"_s, 40), listedCopyAt(u"/b2.mkv"_s, 40)}),
        rowOf(DuplicateGroupType::namingDuplicate, u"Alpha"_s, {listedCopyAt(u"/Alpha.mkv"_s, 40), listedCopyAt(u"/a2.mkv"_s, 40)}),
        rowOf(DuplicateGroupType::namingDuplicate, u"three"_s,
              {listedCopyAt(u"/c.mkv"_s, 5), listedCopyAt(u"/c2.mkv"_s, 5), listedCopyAt(u"/c3.mkv"_s, 5)}),
        rowOf(DuplicateGroupType::namingDuplicate, u"big"_s, {listedCopyAt(u"/d.mkv"_s, 500), listedCopyAt(u"/d2.mkv"_s, 500)}),
    };
    struct Case {
        DupSortMode mode;
        QStringList keys;
    };
    // By count, beta and Alpha tie on copies and on waste and stay in the order they were given,
    // beta first. By waste the title decides the same tie, so Alpha leads.
    const std::vector<Case> cases{
        // Equal waste falls back to the title in lower case.
        {DupSortMode::wastedDesc, {u"big"_s, u"Alpha"_s, u"beta"_s, u"three"_s}},
        {DupSortMode::titleAsc, {u"Alpha"_s, u"beta"_s, u"three"_s, u"big"_s}},
        // Three copies first; two copies by waste.
        {DupSortMode::countDesc, {u"three"_s, u"big"_s, u"beta"_s, u"Alpha"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Sorting works in place and a tie can keep the order it finds, so each mode starts from a
        // fresh copy.
        auto sorted = rows;
        sortDuplicateRows(sorted, c.mode);
        EXPECT_EQ(keysOf(sorted), c.keys);
    }
}

TEST(DuplicatesPageModel, RowsCarryTheRecommendationAtTheirPositionAndSelectionDropsGoneGroups) {
    DuplicatesState state;
    const auto rows = library();
    std::vector<DuplicateGroup> groups;
    for (const auto& row : rows) groups.push_back(row.group);
    state.groups = groups;
    // Recommendations are stored by the position of the group in the list, here 1 for name:b. They
    // name the copy to keep, the copies to delete and the reason.
    state.recommendations[1] = DuplicateRecommendation{groups[1].members[1], {groups[1].members[0]}, u"bigger"_s};

    const auto built = duplicateRows(state);
    // Fatal, since the lines below index into the rows.
    ASSERT_EQ(keysOf(built), keysOf(rows));
    EXPECT_FALSE(built[0].recommendation.has_value());
    ASSERT_TRUE(built[1].recommendation.has_value());
    EXPECT_EQ(built[1].recommendation->reason, u"bigger"_s);
    // "hash:gone" was selected once but has no row any more, so it drops out of the selection.
    EXPECT_EQ(keysStillListed({u"name:b"_s, u"hash:gone"_s}, built), QSet<QString>{u"name:b"_s});

    // A state that has not been scanned yet holds no groups and gives no rows.
    EXPECT_TRUE(duplicateRows(DuplicatesState{}).empty());
}

TEST(DuplicatesPageModel, ApplyTargetsSelectedShownRowsElseAllShownLessBusyGroups) {
    // With the type "All", no search and no focus, every row of the library is shown.
    const auto shown = shownRows(library(), {u"All"_s, {}, {}});
    DuplicatesState state;
    // Any text stored under a group's key marks that group as busy.
    state.busyTexts.insert(u"hash:c"_s, u"Waiting to delete"_s);
    struct Case {
        const char* name;
        QSet<QString> selected;
        QStringList keys;
    };
    // The selection is settled first and busy groups are taken out afterwards. So selecting just
    // the busy hash:c leaves nothing and does not fall back to all rows. The fallback applies when
    // no selected key is among the shown rows, as with hash:hidden.
    const std::vector<Case> cases{
        {"none selected: all shown but the busy one", {}, {u"hash:a"_s, u"name:b"_s, u"match:d"_s}},
        {"selected rows only", {u"name:b"_s}, {u"name:b"_s}},
        {"a selected busy group leaves nothing", {u"hash:c"_s}, {}},
        {"a selection of hidden groups counts as none", {u"hash:hidden"_s}, {u"hash:a"_s, u"name:b"_s, u"match:d"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keysOf(applyTargets(shown, c.selected, state)), c.keys);
    }
}

TEST(DuplicatesPageModel, CountsEveryKindOfTheLastScan) {
    auto rows = library();
    rows.push_back(rowOf(DuplicateGroupType::contentDuplicate, u"hash:e"_s, {listedCopyAt(u"/e"_s, 1), listedCopyAt(u"/f"_s, 1)}));
    // The extra row makes two content groups. The last number is the total: 2 + 1 + 1 + 1 = 5.
    EXPECT_EQ(countDuplicateKinds(rows), (DuplicateKindCounts{2, 1, 1, 1, 5}));
}

TEST(DuplicatesPageModel, TextsAroundTheCards) {
    // A fixed time in UTC keeps the ages free of the machine's clock and time zone.
    const QDateTime scan(QDate(2026, 5, 1), QTime(12, 0), QTimeZone::utc());
    struct Age {
        qint64 seconds;
        QString text;
    };
    // Ages are cut down to whole units, and each unit is tested on both sides of its limit: 59
    // seconds is still "just now", 3599 seconds is 59 whole minutes and 3600 becomes one hour.
    for (const Age& age : std::vector<Age>{{0, u"Last scan: just now"_s},
                                           {59, u"Last scan: just now"_s},
                                           {60, u"Last scan: 1m ago"_s},
                                           {3599, u"Last scan: 59m ago"_s},
                                           {3600, u"Last scan: 1h ago"_s},
                                           {24 * 3600 - 1, u"Last scan: 23h ago"_s},
                                           {24 * 3600, u"Last scan: 1d ago"_s},
                                           {3 * 24 * 3600 + 5, u"Last scan: 3d ago"_s}}) {
        EXPECT_EQ(lastScanAgeText(scan, scan.addSecs(age.seconds)), age.text) << age.seconds;
    }

    // No value means that the line is left out altogether, as with the other optional texts here.
    EXPECT_EQ(hardLinkText(0), std::nullopt);
    EXPECT_EQ(hardLinkText(1),
              u"1 hardlinked path not counted — the same file under another name takes no extra space"_s);
    EXPECT_EQ(hardLinkText(2),
              u"2 hardlinked paths not counted — the same file under another name takes no extra space"_s);

    EXPECT_EQ(reclaimableText({}), std::nullopt);
    // Every group keeps its largest copy, so 100 + 300 + 50 + 10 = 460 bytes can be freed. The
    // size goes through formatByteSize on both sides, so this test does not fix how sizes are
    // written.
    EXPECT_EQ(reclaimableText(library()),
              u"Up to %1 reclaimable by keeping one copy per group"_s.arg(formatByteSize(100 + 300 + 50 + 10)));

    // The arguments are the groups shown and the groups selected. Equal numbers turn the label
    // into "Clear selection", except when nothing is shown.
    EXPECT_EQ(selectAllLabel(3, 3), u"Clear selection"_s);
    EXPECT_EQ(selectAllLabel(3, 2), u"Select all 3 groups shown"_s);
    EXPECT_EQ(selectAllLabel(0, 0), u"Select all 0 groups shown"_s);
    EXPECT_EQ(selectionText(0), u"No groups selected — actions apply to all shown"_s);
    EXPECT_EQ(selectionText(1), u"1 group selected"_s);
    EXPECT_EQ(selectionText(2), u"2 groups selected"_s);
    // With nothing filtered out there is no text.
    EXPECT_EQ(showingText(4, 4), std::nullopt);
    EXPECT_EQ(showingText(1, 4), u"Showing 1 of 4 groups"_s);

    // The arguments are the targeted groups, the files to delete and their bytes. The number of
    // groups picks singular or plural, and the bracket appears once there are files to delete.
    EXPECT_EQ(applyButtonLabel(1, 0, 0), u"Apply recommendation"_s);
    EXPECT_EQ(applyButtonLabel(0, 0, 0), u"Apply recommendations"_s);
    EXPECT_EQ(applyButtonLabel(2, 1, 2048), u"Apply recommendations (1 files, %1)"_s.arg(formatByteSize(2048)));
    EXPECT_EQ(applyButtonTooltip(0), u"No recommendations to apply in the targeted groups"_s);
    EXPECT_EQ(applyButtonTooltip(1), u"Keep the recommended copy in each group and delete 1 other file"_s);
    EXPECT_EQ(applyButtonTooltip(3), u"Keep the recommended copy in each group and delete 3 other files"_s);

    // The first number counts groups and the second the focused files. With no group left, the
    // second one chooses between "this file" and "these files".
    EXPECT_EQ(focusBarBody(1, 1), u"One group, opened from the library."_s);
    EXPECT_EQ(focusBarBody(3, 1), u"3 groups, opened from the library."_s);
    EXPECT_EQ(
        focusBarBody(0, 1),
        u"The last scan has no group holding this file. It may have been dealt with, or marked as intentional."_s);
    EXPECT_EQ(
        focusBarBody(0, 2),
        u"The last scan has no group holding these files. They may have been dealt with, or marked as intentional."_s);
    // Five groups is the most that may start expanded, and the first argument can rule it out for
    // any number.
    EXPECT_TRUE(cardsStartExpanded(true, 5));
    EXPECT_FALSE(cardsStartExpanded(true, 6));
    EXPECT_FALSE(cardsStartExpanded(false, 1));
}

TEST(DuplicatesPageModel, DeleteProgressCountsTheCopyBeingDeletedAndTheWaitingOnes) {
    struct Case {
        const char* name;
        bool deleting;
        int done, total, waiting;
        std::optional<QString> text;
    };
    // The number shown is the copy in progress, so done = 2 reads as "Deleting 3". It is capped at
    // the total: 41 done of 41 stays 41 and does not become 42. Waiting copies are mentioned when
    // there are some, and an idle state has no text.
    const std::vector<Case> cases{
        {"idle", false, 0, 0, 0, std::nullopt},
        {"third of 41", true, 2, 41, 0, u"Deleting 3 of 41"_s},
        {"with queued copies", true, 2, 41, 2, u"Deleting 3 of 41 · 2 waiting"_s},
        {"all finished stays at the total", true, 41, 41, 0, u"Deleting 41 of 41"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuplicatesState state;
        state.deleting = c.deleting;
        state.done = c.done;
        state.total = c.total;
        state.waiting = c.waiting;
        EXPECT_EQ(deleteProgressText(state), c.text);
    }
}

}  // namespace
}  // namespace vlx
