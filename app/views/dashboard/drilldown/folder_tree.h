#pragma once

#include "app/views/dashboard/drilldown/drill_down_rows.h"

#include <QSet>
#include <QString>

#include <vector>

namespace vlx {

// One line of the drill-down list's folder tree.
struct FolderTreeRow {
    QString label;     // the folder's own name, as written in the path
    QString path;      // the folder's path, in the style of the rows' paths
    int depth = 0;     // 0 for a top-level folder ("D:", "/media")
    qint64 count = 0;  // rows in this folder or beneath it
    bool hasChildren = false;
};

// The folders of the rows as a tree, flattened in pre-order; siblings ordered
// by their lower-cased names. Each row's folder is split by the path's own
// style, so a POSIX name holding "\" stays one folder. Leading separators
// ("/media", "\\server") stay on the top-level folder's path, so every path
// is one the rows' folders begin with.
std::vector<FolderTreeRow> buildFolderTree(const std::vector<DrillDownRow>& rows);

// The tree lines shown: every top-level line, and a deeper one only while
// every folder above it is open.
std::vector<FolderTreeRow> visibleFolderLines(const std::vector<FolderTreeRow>& tree,
                                              const QSet<QString>& expandedFolders);

}  // namespace vlx
