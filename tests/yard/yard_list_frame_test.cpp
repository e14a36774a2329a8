/*
 * Checks the pure functions behind the yard's list view: toolbar counts and labels, hints,
 * sorting, row texts, pointer positions and keys. Most of the toolbar side follows one path: the
 * items and the selection are reduced to a set of counts, and labels, enabled commands, hints,
 * tooltips and key handling are all derived from those counts. Row texts depend on an item's
 * status, its name or error, and its place in the queue. No widget is created, so each case is
 * plain input and output.
 */
#include "app/yard/yard_list_frame.h"
#include "app/yard/media_item_status.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

// The status passes through the same text conversion as stored values, so cases can use the stored
// spelling. A proposed name is present by default; pass nullopt for an item that has none, since a
// missing name changes both counts and row text.
MediaItem frameItem(qint64 id, const char* status, std::optional<QString> newName = QStringLiteral("Show - S01E01.mkv")) {
    MediaItem made;
    made.id = id;
    made.fileName = QStringLiteral("file%1.mkv").arg(id);
    made.status = StoredYardStatus::fromText(QString::fromUtf8(status));
    made.newName = std::move(newName);
    return made;
}

// One list of every kind of item the toolbar counts differently.
std::vector<MediaItem> mixedList() {
    return {frameItem(1, "Ready"), frameItem(2, "Ready", std::nullopt),  frameItem(3, "Review"), frameItem(4, "Local Ready"),
            frameItem(5, "Error"), frameItem(6, "Pending", std::nullopt)};
}

// One selection over the mixed list with everything the toolbar should show for it. The enabled
// flags are filled by position: approve selected, rename selected, approve all, clear selection,
// clear list, rename files.
struct ToolbarCase {
    const char* name;
    QSet<qint64> selection;
    bool renaming;
    QStringList labels;  // Approve selected, Rename selected, Approve all, Clear selection
    YardToolbarCommands enabled;
    QStringList hints;
};

// Expected when something shown is selected but none of it can be approved. The hint after it is
// for a selection that contains no shown item.
const QString kNothingApprovableSelected = QStringLiteral(
    "Nothing in the selection can be approved: those files are already approved, still need a match, or clash with "
    "a file that is already there.");
const QString kNeedsSelection =
    QStringLiteral("Approve selected needs a selection - tick the files you want to approve.");

class ToolbarTable : public ::testing::TestWithParam<ToolbarCase> {};

TEST_P(ToolbarTable, CountsLabelsEnablingAndHintsFollowTheShownSelection) {
    const ToolbarCase& c = GetParam();
    // Every expectation below is derived from this one set of counts, so a wrong count shows in
    // labels, commands and hints together.
    const YardListCounts counts = yardListCounts(mixedList(), c.selection);
    const QStringList labels = {countedCommandLabel(QStringLiteral("Approve selected"), counts.approvableSelected),
                                countedCommandLabel(QStringLiteral("Rename selected"), counts.renamableSelected),
                                countedCommandLabel(QStringLiteral("Approve all"), counts.approvable),
                                countedCommandLabel(QStringLiteral("Clear selection"), counts.selected)};
    EXPECT_EQ(labels, c.labels);
    const YardToolbarCommands enabled = yardToolbarCommands(counts, c.renaming);
    EXPECT_EQ(enabled.approveSelected, c.enabled.approveSelected);
    EXPECT_EQ(enabled.renameSelected, c.enabled.renameSelected);
    EXPECT_EQ(enabled.approveAll, c.enabled.approveAll);
    EXPECT_EQ(enabled.clearSelection, c.enabled.clearSelection);
    EXPECT_EQ(enabled.clearList, c.enabled.clearList);
    EXPECT_EQ(enabled.renameFiles, c.enabled.renameFiles);
    EXPECT_EQ(yardApproveHints(counts), c.hints);
}

// A count of 0 drops the brackets from a label. Item 1 is Ready, so it can be renamed but not
// approved again; adding item 3, in Review, makes that 1 to approve and 2 to rename. A running
// rename switches off the two rename commands but leaves the counts in the labels. Id 99 is not in
// the list, so its case expects the same as an empty selection. The closing lambda turns each name
// into part of a test name, so names must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Selections, ToolbarTable,
    ::testing::Values(ToolbarCase{"nothing",
                                  {},
                                  false,
                                  {QStringLiteral("Approve selected"), QStringLiteral("Rename selected"),
                                   QStringLiteral("Approve all (2)"), QStringLiteral("Clear selection")},
                                  {false, false, true, false, true, true},
                                  {kNeedsSelection}},
                      ToolbarCase{"ready_only",
                                  {1},
                                  false,
                                  {QStringLiteral("Approve selected"), QStringLiteral("Rename selected (1)"),
                                   QStringLiteral("Approve all (2)"), QStringLiteral("Clear selection (1)")},
                                  {false, true, true, true, true, true},
                                  {kNothingApprovableSelected}},
                      ToolbarCase{"review_and_ready_while_renaming",
                                  {1, 3},
                                  true,
                                  {QStringLiteral("Approve selected (1)"), QStringLiteral("Rename selected (2)"),
                                   QStringLiteral("Approve all (2)"), QStringLiteral("Clear selection (2)")},
                                  {true, false, true, true, true, false},
                                  {}},
                      ToolbarCase{"hidden_id_is_not_counted",
                                  {99},
                                  false,
                                  {QStringLiteral("Approve selected"), QStringLiteral("Rename selected"),
                                   QStringLiteral("Approve all (2)"), QStringLiteral("Clear selection")},
                                  {false, false, true, false, true, true},
                                  {kNeedsSelection}}),
    [](const auto& info) { return std::string(info.param.name); });

// The hint asking for a selection must not appear when there is nothing to select.
TEST(YardListFrame, EmptyListHasNoHintsAndNothingEnabled) {
    const YardListCounts counts = yardListCounts({}, {});
    EXPECT_TRUE(yardApproveHints(counts).isEmpty());
    const YardToolbarCommands enabled = yardToolbarCommands(counts, false);
    EXPECT_FALSE(enabled.approveAll || enabled.clearList || enabled.renameFiles || enabled.clearSelection);
}

// The two hints are independent and keep this order: the first is about the selected Error item,
// the second about the whole list, where Ready is already approved and Error cannot be.
TEST(YardListFrame, NothingApprovableAddsTheSecondHint) {
    const YardListCounts counts = yardListCounts({frameItem(1, "Ready"), frameItem(2, "Error")}, {2});
    EXPECT_EQ(yardApproveHints(counts),
              (QStringList{kNothingApprovableSelected,
                           QStringLiteral("Nothing to approve - every file in the list is already approved, still "
                                          "needs a match, or clashes with a file that is already there.")}));
}

// A partial selection completes on a click; only a full one is cleared. An empty list has 0 of 0
// selected, which must not pass for a full selection, so a click there does not clear either.
TEST(YardListFrame, SelectAllBoxStateTooltipAndClick) {
    const std::vector<MediaItem> one = {frameItem(1, "Ready")};
    const std::vector<MediaItem> two = {frameItem(1, "Ready"), frameItem(2, "Review")};
    EXPECT_EQ(selectAllTooltip(yardListCounts(one, {})), QStringLiteral("Select all 1 item shown (Ctrl+A)"));
    EXPECT_EQ(selectAllTooltip(yardListCounts(two, {1})), QStringLiteral("Select all 2 items shown (Ctrl+A)"));
    EXPECT_EQ(selectAllTooltip(yardListCounts(two, {1, 2})), QStringLiteral("Clear the selection"));
    EXPECT_EQ(yardSelectAllState(yardListCounts(two, {})), SelectAllState::None);
    EXPECT_EQ(yardSelectAllState(yardListCounts(two, {2})), SelectAllState::Some);
    EXPECT_EQ(yardSelectAllState(yardListCounts(two, {1, 2})), SelectAllState::All);
    EXPECT_TRUE(selectAllClickClears(yardListCounts(two, {1, 2})));
    EXPECT_FALSE(selectAllClickClears(yardListCounts(two, {1})));
    EXPECT_FALSE(selectAllClickClears(yardListCounts({}, {})));
}

// Of the six mixed items only item 1 is counted: item 2 is Ready but has no name, and the others
// have a different status. While a rename runs, the tooltip drops the count altogether.
TEST(YardListFrame, RenameFilesTooltipCountsReadyItemsWithANameOnly) {
    const YardListCounts counts = yardListCounts(mixedList(), {});
    EXPECT_EQ(renameFilesTooltip(counts, false),
              QStringLiteral("Rename all Ready, Local Ready, and Review items. 1 file(s) will be renamed."));
    EXPECT_EQ(renameFilesTooltip(counts, true), QStringLiteral("Renaming in progress…"));
}

// The first click already flips to descending, which shows that a new filter starts on oldname,
// ascending. Moving to another column starts ascending again instead of keeping the previous
// direction, and the search text survives both clicks.
TEST(YardListFrame, HeaderClickFlipsTheCurrentKeyAndStartsAnotherAscending) {
    YardListFilter filter;
    filter.search = QStringLiteral("show");
    filter = sortedByHeader(filter, QStringLiteral("oldname"));
    EXPECT_EQ(filter.sortKey, QStringLiteral("oldname"));
    EXPECT_FALSE(filter.ascending);
    filter = sortedByHeader(filter, QStringLiteral("status"));
    EXPECT_EQ(filter.sortKey, QStringLiteral("status"));
    EXPECT_TRUE(filter.ascending);
    EXPECT_EQ(filter.search, QStringLiteral("show"));
}

struct ProposalCase {
    MediaItem item;
    QString text;
    ProposalTone tone;
};

class ProposalTable : public ::testing::TestWithParam<ProposalCase> {};

// The text needs the whole item and the queue positions, while the tone depends on the status
// alone. Item 6 is third among three queued ids, which gives 3 of 3.
TEST_P(ProposalTable, RowShowsTheProposedTextOfItsStatus) {
    const ProposalCase& c = GetParam();
    const QHash<qint64, int> positions = {{6, 3}, {7, 1}, {8, 2}};
    EXPECT_EQ(yardRowProposedText(c.item, positions), c.text);
    EXPECT_EQ(yardRowProposalTone(c.item.status), c.tone);
}

// Works on its own copy, so it can wrap a frameItem call directly inside the table.
MediaItem withError(MediaItem made, const char* error) {
    made.errorLog = QString::fromUtf8(error);
    return made;
}

// Error and Conflict show a problem even when a proposed name exists. A logged error replaces the
// plain word Error, and without a log a conflict falls back to saying that the file is already
// there. The batch clash explanation is recognised and shown as a shorter sentence. Review without
// a name still has the Success tone, because the tone ignores the missing name.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ProposalTable,
    ::testing::Values(ProposalCase{frameItem(1, "Ready"), QStringLiteral("Show - S01E01.mkv"), ProposalTone::Success},
                      ProposalCase{frameItem(6, "Pending", std::nullopt), QStringLiteral("Waiting in queue… 3 of 3"),
                                   ProposalTone::Success},
                      ProposalCase{frameItem(2, "Review", std::nullopt), QStringLiteral("No name proposed — open to review"),
                                   ProposalTone::Success},
                      ProposalCase{frameItem(3, "Error", std::nullopt), QStringLiteral("Error"), ProposalTone::Error},
                      ProposalCase{withError(frameItem(3, "Error"), "File is missing"), QStringLiteral("File is missing"),
                                   ProposalTone::Error},
                      ProposalCase{withError(frameItem(4, "Conflict"), kBatchClashExplanation),
                                   QStringLiteral("Another file in this batch wants this name"), ProposalTone::Error},
                      ProposalCase{frameItem(4, "Conflict"), QStringLiteral("A file with this name is already there"),
                                   ProposalTone::Error},
                      ProposalCase{frameItem(5, "No Action"), QStringLiteral("Name matches!"), ProposalTone::Muted},
                      ProposalCase{frameItem(5, "Ambiguous"), QStringLiteral("Select Version →"), ProposalTone::Muted}));

// A lone queued item would read 1 of 1, which says nothing, so the place is omitted. The three
// dots of the stored status appear as a single ellipsis character.
TEST(YardListFrame, QueuePlaceIsLeftOutWithOneQueuedItem) {
    EXPECT_EQ(yardRowProposedText(frameItem(6, "Processing...", std::nullopt), {{6, 1}}), QStringLiteral("Processing…"));
}

struct RowAtCase {
    double y;
    double offset;
    bool clamp;
    int row;
};

class RowAtTable : public ::testing::TestWithParam<RowAtCase> {};

// Rows are 72 high and there are 5, so the content ends at 360. The row is the scrolled position
// divided by the height: 10 + 144 = 154 falls in row 2.
TEST_P(RowAtTable, PointerMapsToItsRowByDivision) {
    const RowAtCase& c = GetParam();
    EXPECT_EQ(yardRowIndexAt(c.y, c.offset, 72, 5, c.clamp), c.row);
}

// Both ends are covered with and without clamping. Position 360 would be row 5, one past the last,
// and gives -1; 900 would be row 12 and is clamped to 4. A negative position must not round up to
// row 0 unless clamping is on.
INSTANTIATE_TEST_SUITE_P(Positions, RowAtTable,
                         ::testing::Values(RowAtCase{0, 0, false, 0}, RowAtCase{71.9, 0, false, 0},
                                           RowAtCase{72, 0, false, 1}, RowAtCase{10, 144, false, 2},
                                           RowAtCase{-1, 0, false, -1}, RowAtCase{-1, 0, true, 0},
                                           RowAtCase{360, 0, false, -1}, RowAtCase{900, 0, true, 4}));

// Takes row indexes, not ids, and includes both ends whichever comes first. Index 9 is cut back to
// the last row, 3.
TEST(YardListFrame, RowRangeRunsEitherWayAndStaysInsideTheList) {
    const std::vector<qint64> ids = {10, 11, 12, 13};
    EXPECT_EQ(yardRowRange(ids, 3, 1), (QSet<qint64>{11, 12, 13}));
    EXPECT_EQ(yardRowRange(ids, 0, 9), (QSet<qint64>{10, 11, 12, 13}));
}

// Keys follow the same counts as the toolbar. A selected Ready item leaves nothing to approve but
// can be renamed; a Review item is the reverse for these two keys. A rename already running blocks
// RenameAll even though the counts would allow it.
TEST(YardListFrame, KeysActOnlyWhenTheirConditionHolds) {
    const YardListCounts readyOnly = yardListCounts({frameItem(1, "Ready")}, {1});
    const YardListCounts review = yardListCounts({frameItem(1, "Review")}, {1});
    EXPECT_FALSE(yardKeyActs(YardKey::ApproveSelected, readyOnly, false));
    EXPECT_TRUE(yardKeyActs(YardKey::ApproveSelected, review, false));
    EXPECT_TRUE(yardKeyActs(YardKey::RenameAll, readyOnly, false));
    EXPECT_FALSE(yardKeyActs(YardKey::RenameAll, readyOnly, true));
    EXPECT_FALSE(yardKeyActs(YardKey::RenameAll, review, false));
}

}  // namespace
}  // namespace vlx
