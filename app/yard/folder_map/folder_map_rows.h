#pragma once

#include "app/yard/folder_map/folder_map.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// What the folder map tab shows; it starts afresh each time the tab opens.
struct FolderMapScreenState {
    bool issuesOnly = true;
    QSet<int> foldedRoots;        // positions in FolderMap::roots
    QSet<QString> openedFolders;  // folder paths
};

enum class FolderMapRowKind { Root, Folder, Detail };

// One line of the flat list: a root, a folder, or the detail of an opened folder.
struct FolderMapRow {
    FolderMapRowKind kind = FolderMapRowKind::Root;
    int root = 0;           // position in FolderMap::roots
    int folder = -1;        // position in that root's folders; -1 for a root row
    int listedFolders = 0;  // root rows: how many of its folders are listed

    bool operator==(const FolderMapRow&) const = default;
};

// The rows in order: per root with listed folders, the root, and unless it is
// folded its listed folders, each opened one with issues followed by its
// detail. With `issuesOnly` only folders with name issues or damage are listed.
std::vector<FolderMapRow> folderMapRows(const FolderMap& map, const FolderMapScreenState& state);

// The lines behind an opened folder's badges.
struct FolderDetailLines {
    QStringList nameLines;
    std::optional<QString> moreNames;
    QStringList damagedLines;
    std::optional<QString> moreDamaged;

    bool operator==(const FolderDetailLines&) const = default;
};

// The folder's name issues ("current  →  expected") and damaged files ("name:
// detail", or the status without one), the first 20 of each, and how many
// more there are: the damaged count includes files beyond the rows loaded.
FolderDetailLines folderDetailLines(const FolderMapFolder& folder, const std::vector<NamingDeviation>& nameIssues,
                                    const std::vector<DamagedFile>& damaged);

// "current  →  expected", as the Naming tab and the folder detail list an issue.
QString nameIssueLine(const NamingDeviation& issue);

// "Reading the library…" without a map, else "N name issues · M damaged files".
QString folderMapSummary(const FolderMap* map);
// The row title of a folder outside every root or at the top of its root.
QString folderRowTitle(const FolderMapFolder& folder);
QString rootRowTitle(const FolderMapRoot& root);

}  // namespace vlx
