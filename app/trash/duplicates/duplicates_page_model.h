#pragma once

// What the Duplicates page shows, worked out from the controller's state and
// the page's own choices: which rows pass the filters, their order, the
// counts above them and the texts around them. Pure values, rebuilt on every
// change of the state.

#include "app/trash/duplicates/duplicate_group_rows.h"
#include "app/trash/duplicates/duplicates_state.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

enum class DupSortMode { wastedDesc, titleAsc, countDesc };

// "Wasted space", "Title", "File count", in the order the sort box lists them.
std::vector<std::pair<DupSortMode, QString>> dupSortChoices();

// The type filter's values ("All", "Content", "Naming", "Both", "Match") with
// their labels, in the order the filter box lists them.
std::vector<std::pair<QString, QString>> dupTypeFilterChoices();

// The page's own choices; nothing of them is stored.
struct DuplicatesPageFilter {
    QString type = QStringLiteral("All");
    QString search;  // as typed
    // The files the page was opened for; paths compared as exact texts.
    std::optional<QSet<QString>> focusPaths;
};

// One row per group of the last scan, in its order, each with the
// recommendation kept at its position; none without a scan result.
std::vector<DuplicateGroupRow> duplicateRows(const DuplicatesState& state);

// The selected keys less those whose group left the last scan.
QSet<QString> keysStillListed(const QSet<QString>& selected, const std::vector<DuplicateGroupRow>& rows);

bool isRowShown(const DuplicateGroupRow& row, const DuplicatesPageFilter& filter);
std::vector<DuplicateGroupRow> shownRows(const std::vector<DuplicateGroupRow>& rows,
                                         const DuplicatesPageFilter& filter);

void sortDuplicateRows(std::vector<DuplicateGroupRow>& rows, DupSortMode mode);

// The shown rows that are selected, or all shown rows when none is, less the
// groups with a copy in a running or waiting delete run.
std::vector<DuplicateGroupRow> applyTargets(const std::vector<DuplicateGroupRow>& shown, const QSet<QString>& selected,
                                            const DuplicatesState& state);

struct DuplicateKindCounts {
    int content = 0;
    int naming = 0;
    int both = 0;
    int sameMatch = 0;
    int total = 0;

    bool operator==(const DuplicateKindCounts&) const = default;
};
DuplicateKindCounts countDuplicateKinds(const std::vector<DuplicateGroupRow>& rows);

// "Up to <size> reclaimable by keeping one copy per group", or nothing when
// the rows waste no space.
std::optional<QString> reclaimableText(const std::vector<DuplicateGroupRow>& rows);
// The line on hard-linked paths left out, or nothing when none was folded.
std::optional<QString> hardLinkText(int foldedPaths);
// "Last scan: just now", "…: <m>m ago", "…: <h>h ago" or "…: <d>d ago".
QString lastScanAgeText(const QDateTime& lastScan, const QDateTime& now);

// "Clear selection" when every shown row is selected (and one is shown), else
// "Select all <n> groups shown".
QString selectAllLabel(int shownCount, int selectedShownCount);
QString selectionText(int selectedShownCount);
// "Showing <shown> of <total> groups", or nothing when no row is hidden.
std::optional<QString> showingText(int shownCount, int totalCount);
// "Deleting <i> of <total>[ · <w> waiting]" while a delete run is going, else
// nothing.
std::optional<QString> deleteProgressText(const DuplicatesState& state);

// The Apply button's label and tooltip for a plan over `groupCount` groups
// deleting `fileCount` files of `bytes`.
QString applyButtonLabel(int groupCount, int fileCount, qint64 bytes);
QString applyButtonTooltip(int fileCount);

QString focusBarTitle(const QString& label);
QString focusBarBody(int shownCount, int focusPathCount);

// Cards start expanded while a focus is set and it shows at most five rows.
bool cardsStartExpanded(bool focused, int shownCount);

}  // namespace vlx
