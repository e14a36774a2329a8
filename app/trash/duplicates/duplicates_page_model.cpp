/*
 * Turns a DuplicatesState into the rows, filters, order and wording of the duplicates page, with
 * free functions that keep no state of their own. duplicateRows builds the rows, shownRows narrows
 * them, sortDuplicateRows orders them in place and applyTargets picks those an action works on.
 * The text functions take plain counts and return nullopt where there is nothing to say. Rows are
 * matched to the selection and to running deletes by group key, never by position, so filtering
 * and sorting can't mix them up.
 */
#include "app/trash/duplicates/duplicates_page_model.h"

#include "app/core/formatters.h"

#include <algorithm>

namespace vlx {

using namespace Qt::StringLiterals;

std::vector<std::pair<DupSortMode, QString>> dupSortChoices() {
    return {{DupSortMode::wastedDesc, u"Wasted space"_s},
            {DupSortMode::titleAsc, u"Title"_s},
            {DupSortMode::countDesc, u"File count"_s}};
}

// The first string of each pair is the key typeKeeps compares, the second the text to show. A key
// changed here must change there too.
std::vector<std::pair<QString, QString>> dupTypeFilterChoices() {
    return {{u"All"_s, u"All types"_s},
            {u"Content"_s, u"Different name, same file"_s},
            {u"Naming"_s, u"Different file, same item"_s},
            {u"Both"_s, u"Both"_s},
            {u"Match"_s, u"Matched to the same title"_s}};
}

std::vector<DuplicateGroupRow> duplicateRows(const DuplicatesState& state) {
    std::vector<DuplicateGroupRow> rows;
    if (!state.groups) return rows;
    rows.reserve(state.groups->size());
    for (std::size_t i = 0; i < state.groups->size(); ++i) {
        // Recommendations are keyed by the group's index in the list, so both must come from the
        // same scan and be joined before any sorting or filtering. A group without an entry gets a
        // row without a recommendation.
        const auto found = state.recommendations.find(static_cast<int>(i));
        std::optional<DuplicateRecommendation> recommendation;
        if (found != state.recommendations.end()) recommendation = found->second;
        rows.emplace_back((*state.groups)[i], std::move(recommendation));
    }
    return rows;
}

// Drops the keys of groups that are gone, so a selection can't outlive its rows after a new scan.
QSet<QString> keysStillListed(const QSet<QString>& selected, const std::vector<DuplicateGroupRow>& rows) {
    QSet<QString> kept;
    for (const auto& row : rows) {
        if (selected.contains(row.group.key)) kept.insert(row.group.key);
    }
    return kept;
}

namespace {

// Each key matches exactly one type: a group of type both is hidden under "Content" and under
// "Naming".
bool typeKeeps(const QString& filter, DuplicateGroupType type) {
    if (filter == u"Content"_s) return type == DuplicateGroupType::contentDuplicate;
    if (filter == u"Naming"_s) return type == DuplicateGroupType::namingDuplicate;
    if (filter == u"Both"_s) return type == DuplicateGroupType::both;
    if (filter == u"Match"_s) return type == DuplicateGroupType::sameMatch;
    // "All" has no branch of its own and ends here, as does any unknown key, so an unknown filter
    // shows everything.
    return true;
}

bool groupTouchesPaths(const DuplicateGroup& group, const QSet<QString>& paths) {
    return std::any_of(group.members.begin(), group.members.end(), [&paths](const DuplicateGroupMember& copy) {
        // A copy's other paths count too, so a focus on one of them still finds the group.
        return paths.contains(copy.path) ||
               std::any_of(copy.otherPaths.begin(), copy.otherPaths.end(),
                           [&paths](const QString& other) { return paths.contains(other); });
    });
}

// Looks in the row's title and in the copies' file names, ignoring letter case; the folders of a
// copy are not searched.
bool matchesSearch(const DuplicateGroupRow& row, const QString& search) {
    if (search.isEmpty()) return true;
    const QString needle = search.toLower();
    if (row.title.toLower().contains(needle)) return true;
    return std::any_of(row.group.members.begin(), row.group.members.end(), [&needle](const DuplicateGroupMember& copy) {
        return copy.fileName.toLower().contains(needle);
    });
}

int compareTitles(const DuplicateGroupRow& a, const DuplicateGroupRow& b) {
    return QString::compare(a.title.toLower(), b.title.toLower());
}

}  // namespace

bool isRowShown(const DuplicateGroupRow& row, const DuplicatesPageFilter& filter) {
    // An unset focus lets every group through, while a focus set to no paths hides them all.
    if (filter.focusPaths && !groupTouchesPaths(row.group, *filter.focusPaths)) return false;
    return typeKeeps(filter.type, row.group.type) && matchesSearch(row, filter.search);
}

std::vector<DuplicateGroupRow> shownRows(const std::vector<DuplicateGroupRow>& rows,
                                         const DuplicatesPageFilter& filter) {
    std::vector<DuplicateGroupRow> shown;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(shown),
                 [&filter](const DuplicateGroupRow& row) { return isRowShown(row, filter); });
    return shown;
}

void sortDuplicateRows(std::vector<DuplicateGroupRow>& rows, DupSortMode mode) {
    // The sort is stable, so rows that tie on all compared values keep their earlier order and
    // don't jump about between refreshes.
    std::stable_sort(rows.begin(), rows.end(), [mode](const DuplicateGroupRow& a, const DuplicateGroupRow& b) {
        switch (mode) {
            case DupSortMode::wastedDesc:
                // Equal sizes fall back to the title, so groups that waste the same space are
                // listed alphabetically.
                if (a.wastedBytes != b.wastedBytes) return a.wastedBytes > b.wastedBytes;
                return compareTitles(a, b) < 0;
            case DupSortMode::titleAsc:
                return compareTitles(a, b) < 0;
            case DupSortMode::countDesc:
                if (a.group.members.size() != b.group.members.size())
                    return a.group.members.size() > b.group.members.size();
                // With equal file counts the larger waste comes first: of two groups with 3
                // copies, one wasting 4 GB stands above one wasting 1 GB.
                return a.wastedBytes > b.wastedBytes;
        }
        return false;
    });
}

std::vector<DuplicateGroupRow> applyTargets(const std::vector<DuplicateGroupRow>& shown, const QSet<QString>& selected,
                                            const DuplicatesState& state) {
    // Only selected rows that are shown count. If the filter hides all of them, this is the same
    // as no selection and every shown row is a target, which is what selectionText says for a
    // count of 0.
    const bool anySelected = std::any_of(shown.begin(), shown.end(), [&selected](const DuplicateGroupRow& row) {
        return selected.contains(row.group.key);
    });
    std::vector<DuplicateGroupRow> targets;
    for (const auto& row : shown) {
        if (anySelected && !selected.contains(row.group.key)) continue;
        // Groups with a waiting or running delete are left out. If every selected group is busy
        // the result is empty; it doesn't widen to the unselected ones.
        if (state.busyTexts.contains(row.group.key)) continue;
        targets.push_back(row);
    }
    return targets;
}

DuplicateKindCounts countDuplicateKinds(const std::vector<DuplicateGroupRow>& rows) {
    DuplicateKindCounts counts;
    for (const auto& row : rows) {
        switch (row.group.type) {
            case DuplicateGroupType::contentDuplicate:
                ++counts.content;
                break;
            case DuplicateGroupType::namingDuplicate:
                ++counts.naming;
                break;
            case DuplicateGroupType::both:
                ++counts.both;
                break;
            case DuplicateGroupType::sameMatch:
                ++counts.sameMatch;
                break;
        }
        ++counts.total;
    }
    return counts;
}

std::optional<QString> reclaimableText(const std::vector<DuplicateGroupRow>& rows) {
    qint64 bytes = 0;
    for (const auto& row : rows) bytes += row.wastedBytes;
    if (bytes <= 0) return std::nullopt;
    return u"Up to %1 reclaimable by keeping one copy per group"_s.arg(formatByteSize(bytes));
}

std::optional<QString> hardLinkText(int foldedPaths) {
    if (foldedPaths <= 0) return std::nullopt;
    // The plural ending is an argument of its own: 1 gives "1 hardlinked path", 3 gives "3
    // hardlinked paths".
    return u"%1 hardlinked path%2 not counted — the same file under another name takes no extra space"_s.arg(
        QString::number(foldedPaths), foldedPaths == 1 ? QString() : u"s"_s);
}

QString lastScanAgeText(const QDateTime& lastScan, const QDateTime& now) {
    // A scan time later than now, as after a clock change, counts as 0 seconds and reads "just
    // now".
    const qint64 seconds = std::max<qint64>(0, lastScan.secsTo(now));
    if (seconds < 60) return u"Last scan: just now"_s;
    // Divisions round down: 3599 seconds give "59m", 3600 give "1h", and 47 hours give "1d".
    if (seconds < 60 * 60) return u"Last scan: %1m ago"_s.arg(seconds / 60);
    if (seconds < 24 * 60 * 60) return u"Last scan: %1h ago"_s.arg(seconds / 3600);
    return u"Last scan: %1d ago"_s.arg(seconds / 86400);
}

QString selectAllLabel(int shownCount, int selectedShownCount) {
    // The first condition keeps an empty list from offering to clear a selection, as 0 selected of
    // 0 shown would otherwise match.
    if (shownCount > 0 && selectedShownCount == shownCount) return u"Clear selection"_s;
    return u"Select all %1 groups shown"_s.arg(shownCount);
}

QString selectionText(int selectedShownCount) {
    if (selectedShownCount == 0) return u"No groups selected — actions apply to all shown"_s;
    return u"%1 group%2 selected"_s.arg(QString::number(selectedShownCount),
                                        selectedShownCount == 1 ? QString() : u"s"_s);
}

std::optional<QString> showingText(int shownCount, int totalCount) {
    if (shownCount >= totalCount) return std::nullopt;
    return u"Showing %1 of %2 groups"_s.arg(shownCount).arg(totalCount);
}

std::optional<QString> deleteProgressText(const DuplicatesState& state) {
    if (!state.deleting) return std::nullopt;
    // The number is that of the copy being worked on: with 2 of 5 done it is 3, and with 5 of 5
    // done it stays at 5. The inner max keeps the upper bound at 1 or more, because std::clamp
    // requires it not to be below the lower one.
    const int current = std::clamp(state.done + 1, 1, std::max(1, state.total));
    QString text = u"Deleting %1 of %2"_s.arg(current).arg(state.total);
    if (state.waiting >= 1) text += u" · %1 waiting"_s.arg(state.waiting);
    return text;
}

QString applyButtonLabel(int groupCount, int fileCount, qint64 bytes) {
    QString label = groupCount == 1 ? u"Apply recommendation"_s : u"Apply recommendations"_s;
    // The bracket is left out when there is nothing to delete; applyButtonTooltip gives the reason
    // in that case.
    if (fileCount >= 1) label += u" (%1 files, %2)"_s.arg(QString::number(fileCount), formatByteSize(bytes));
    return label;
}

QString applyButtonTooltip(int fileCount) {
    if (fileCount == 0) return u"No recommendations to apply in the targeted groups"_s;
    return u"Keep the recommended copy in each group and delete %1 other file%2"_s.arg(
        QString::number(fileCount), fileCount == 1 ? QString() : u"s"_s);
}

QString focusBarTitle(const QString& label) {
    return u"Showing the duplicates of %1"_s.arg(label);
}

QString focusBarBody(int shownCount, int focusPathCount) {
    if (shownCount == 1) return u"One group, opened from the library."_s;
    if (shownCount > 1) return u"%1 groups, opened from the library."_s.arg(shownCount);
    // Reached when no group is shown; the number of focused paths only chooses between the
    // singular and plural wording.
    if (focusPathCount == 1)
        return u"The last scan has no group holding this file. It may have been dealt with, or marked as intentional."_s;
    return u"The last scan has no group holding these files. They may have been dealt with, or marked as intentional."_s;
}

bool cardsStartExpanded(bool focused, int shownCount) {
    // Cards open by themselves only for a focus with few groups: 5 start expanded, 6 start closed.
    return focused && shownCount <= 5;
}

}  // namespace vlx
