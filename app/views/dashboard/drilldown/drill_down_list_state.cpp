/*
 * Keeps the rows of an opened list and derives two views from them on request: the folder lines to
 * draw and the files to list. Search text narrows both views, while the selected folder and the
 * sort affect the files alone. The setters change state without signalling, so a caller asks for
 * `folderLines()` and `visibleFiles()` again after each change. The folder tree is the one derived
 * result that is stored, and it is rebuilt when the query changes.
 */
#include "app/views/dashboard/drilldown/drill_down_list_state.h"

#include <QDate>
#include <QTime>

#include <algorithm>

namespace vlx {

namespace {

// A file without an added date sorts as if added at the start of 2000.
QDateTime sortableAddedAt(const DrillDownRow& row) {
    if (row.addedAt && row.addedAt->isValid()) return *row.addedAt;
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime);
}

// Negative, zero or positive as `a` sorts before, with or after `b`.
int compareRows(const DrillDownRow& a, const DrillDownRow& b, DrillDownSortColumn column) {
    const auto compareNumbers = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (column) {
        case DrillDownSortColumn::Name:
            return QString::compare(a.fileName.toLower(), b.fileName.toLower(), Qt::CaseSensitive);
        case DrillDownSortColumn::ShowName:
            return QString::compare(a.showName.toLower(), b.showName.toLower(), Qt::CaseSensitive);
        case DrillDownSortColumn::SeasonEpisode: {
            // Absent numbers count as 0, so films, which have neither, tie with each other and
            // come before S01E01 when ascending. The episode decides only within one season.
            const int bySeason = compareNumbers(a.season.value_or(0), b.season.value_or(0));
            return bySeason != 0 ? bySeason : compareNumbers(a.episode.value_or(0), b.episode.value_or(0));
        }
        case DrillDownSortColumn::Resolution:
            // Plain text order, not numeric: "1080p" comes before "720p" because '1' is less than
            // '7'.
            return QString::compare(a.resolution, b.resolution, Qt::CaseSensitive);
        case DrillDownSortColumn::Codec:
            return QString::compare(a.codec, b.codec, Qt::CaseSensitive);
        case DrillDownSortColumn::Size:
            return compareNumbers(a.fileSize, b.fileSize);
        case DrillDownSortColumn::Date:
            return compareNumbers(sortableAddedAt(a), sortableAddedAt(b));
    }
    return 0;
}

std::vector<DrillDownRow> matchingRows(const std::vector<DrillDownRow>& rows, const QString& query) {
    if (query.isEmpty()) return rows;
    std::vector<DrillDownRow> matching;
    for (const DrillDownRow& row : rows)
        if (rowMatchesQuery(row, query)) matching.push_back(row);
    return matching;
}

}  // namespace

// `folderRows_` is built from the member `rows_`, not from the moved-from parameter, so `rows_`
// must stay declared first in the class.
DrillDownListState::DrillDownListState(std::vector<DrillDownRow> rows)
    : rows_(std::move(rows)), folderRows_(buildFolderTree(rows_)) {}

std::vector<FolderTreeRow> DrillDownListState::folderLines() const {
    return visibleFolderLines(folderRows_, expanded_);
}

// The pointers refer to elements of `rows_`, which is not changed after construction, so they hold
// as long as this object does and is not assigned to or moved.
std::vector<const DrillDownRow*> DrillDownListState::visibleFiles() const {
    std::vector<const DrillDownRow*> files;
    for (const DrillDownRow& row : rows_) {
        if (!selectedFolder_.isEmpty() && !folderIsWithin(row.folder, selectedFolder_)) continue;
        if (!query_.isEmpty() && !rowMatchesQuery(row, query_)) continue;
        files.push_back(&row);
    }
    const DrillDownSortColumn column = sortColumn_;
    const bool ascending = sortAscending_;
    std::stable_sort(files.begin(), files.end(), [column, ascending](const DrillDownRow* a, const DrillDownRow* b) {
        const int order = compareRows(*a, *b, column);
        // Descending swaps the test instead of reversing the list, so with the stable sort equal
        // rows keep their `rows_` order in both directions.
        return ascending ? order < 0 : order > 0;
    });
    return files;
}

void DrillDownListState::setQuery(const QString& query) {
    query_ = query;
    folderRows_ = buildFolderTree(matchingRows(rows_, query_));
}

void DrillDownListState::clickFolder(const FolderTreeRow& line) {
    selectedFolder_ = line.path;
    if (!line.hasChildren) return;
    if (expanded_.contains(line.path))
        expanded_.remove(line.path);
    else
        expanded_.insert(line.path);
}

void DrillDownListState::clearFolder() {
    selectedFolder_.clear();
}

void DrillDownListState::clickHeader(DrillDownSortColumn column) {
    if (column == sortColumn_) {
        sortAscending_ = !sortAscending_;
    } else {
        sortColumn_ = column;
        sortAscending_ = true;
    }
}

bool DrillDownListState::isOnSelectedPath(const QString& path) const {
    // The selected folder is the inner one here: with "/m/TV/Show" selected, "/m/TV" and "/m" are
    // on the path, but "/m/TV/Show/S1" is not.
    return !selectedFolder_.isEmpty() && folderIsWithin(selectedFolder_, path);
}

}  // namespace vlx
