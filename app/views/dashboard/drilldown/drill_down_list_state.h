#pragma once

#include "app/views/dashboard/drilldown/drill_down_rows.h"
#include "app/views/dashboard/drilldown/folder_tree.h"

#include <QSet>
#include <QString>

#include <vector>

namespace vlx {

// The columns the drill-down list sorts by.
enum class DrillDownSortColumn { Name, ShowName, SeasonEpisode, Resolution, Codec, Size, Date };

// What the drill-down list shows and what the user narrowed it to: the rows
// as they were when it opened, the folder tree of the rows that match the
// search, the selected and open folders, the search text and the sort.
// Nothing of it is saved.
class DrillDownListState {
public:
    explicit DrillDownListState(std::vector<DrillDownRow> rows);

    const std::vector<DrillDownRow>& rows() const { return rows_; }
    // The whole tree (open or not) of the rows that match the search.
    const std::vector<FolderTreeRow>& folderTree() const { return folderRows_; }
    // The tree lines shown now.
    std::vector<FolderTreeRow> folderLines() const;
    // The rows listed now: in the selected folder, matching the search, sorted.
    std::vector<const DrillDownRow*> visibleFiles() const;

    const QString& query() const { return query_; }
    const QString& selectedFolder() const { return selectedFolder_; }
    bool isExpanded(const QString& path) const { return expanded_.contains(path); }
    DrillDownSortColumn sortColumn() const { return sortColumn_; }
    bool sortAscending() const { return sortAscending_; }

    // A new search text; the tree is rebuilt from the rows that match it. The
    // selected and open folders stay as they are.
    void setQuery(const QString& query);
    // A click on a tree line: selects the folder, and opens or closes it when
    // it has sub-folders.
    void clickFolder(const FolderTreeRow& line);
    // "All folders" and "Clear filter".
    void clearFolder();
    // A click on a column header: the same column flips the direction,
    // another one sorts by it ascending.
    void clickHeader(DrillDownSortColumn column);

    // Whether the folder is selected, or lies on the way to the selected one.
    bool isSelected(const QString& path) const { return !path.isEmpty() && path == selectedFolder_; }
    bool isOnSelectedPath(const QString& path) const;

private:
    std::vector<DrillDownRow> rows_;
    std::vector<FolderTreeRow> folderRows_;
    QSet<QString> expanded_;
    QString selectedFolder_;
    QString query_;
    DrillDownSortColumn sortColumn_ = DrillDownSortColumn::Name;
    bool sortAscending_ = true;
};

}  // namespace vlx
