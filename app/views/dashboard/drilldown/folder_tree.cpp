/*
 * Builds a folder tree from the rows' folder strings and returns it as a flat list in which each
 * parent is directly followed by its descendants. Rows are tallied per distinct folder, the
 * tallies are placed in a temporary node tree, and `flatten` writes that out while summing counts
 * upwards. `visibleFolderLines` relies on this parent-first order to hide closed branches in a
 * single pass.
 */
#include "app/views/dashboard/drilldown/folder_tree.h"

#include "app/catalog/name_order.h"
#include "app/core/path_style.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>

namespace vlx {

namespace {

struct FolderNode {
    QString path;
    // Rows lying directly in this folder; those beneath it are added only in `flatten`.
    qint64 tally = 0;
    std::map<QString, std::unique_ptr<FolderNode>> children;
};

void addFolder(FolderNode& root, const QString& folder, qint64 tally) {
    const PathStyle style = pathStyleOf(folder);
    qsizetype at = 0;
    while (at < folder.size() && isSeparatorIn(style, folder.at(at))) ++at;
    // Leading separators are kept for the top-level path alone: "/media/TV" makes a node named
    // "media" with path "/media", then "TV" with "/media/TV".
    const QString leading = folder.left(at);
    FolderNode* node = &root;
    FolderNode* last = nullptr;
    while (at < folder.size()) {
        qsizetype end = at;
        while (end < folder.size() && !isSeparatorIn(style, folder.at(end))) ++end;
        const QString piece = folder.mid(at, end - at);
        std::unique_ptr<FolderNode>& child = node->children[piece];
        if (!child) {
            child = std::make_unique<FolderNode>();
            child->path = node == &root ? QString(leading + piece) : QString(node->path + separatorOf(style) + piece);
        }
        last = child.get();
        node = last;
        at = end;
        while (at < folder.size() && isSeparatorIn(style, folder.at(at))) ++at;
    }
    // Only the deepest folder gets the tally, since `flatten` carries it up to the parents. `last`
    // is null when the folder has no name in it.
    if (last != nullptr) last->tally += tally;
}

qint64 flatten(const FolderNode& node, int depth, std::vector<FolderTreeRow>& out) {
    std::vector<std::pair<const QString*, const FolderNode*>> children;
    for (const auto& [name, child] : node.children) children.emplace_back(&name, child.get());
    // The map already orders names case-sensitively, so names differing only in case keep a fixed
    // order whatever order the hash delivered them in.
    std::stable_sort(children.begin(), children.end(),
                     [](const auto& a, const auto& b) { return compareIgnoringCase(*a.first, *b.first) < 0; });
    qint64 total = 0;
    for (const auto& [name, child] : children) {
        // The line is remembered by index because the recursion appends to `out` and may
        // reallocate it, which would break a reference. Its count is known only after the
        // recursion: 2 own rows and 3 beneath give 5.
        const std::size_t line = out.size();
        out.push_back(FolderTreeRow{*name, child->path, depth, 0, !child->children.empty()});
        const qint64 count = child->tally + flatten(*child, depth + 1, out);
        out[line].count = count;
        total += count;
    }
    return total;
}

}  // namespace

std::vector<FolderTreeRow> buildFolderTree(const std::vector<DrillDownRow>& rows) {
    QHash<QString, qint64> tallies;
    for (const DrillDownRow& row : rows) ++tallies[row.folder];
    FolderNode root;
    for (auto it = tallies.cbegin(); it != tallies.cend(); ++it) addFolder(root, it.key(), it.value());
    std::vector<FolderTreeRow> tree;
    flatten(root, 0, tree);
    return tree;
}

std::vector<FolderTreeRow> visibleFolderLines(const std::vector<FolderTreeRow>& tree,
                                              const QSet<QString>& expandedFolders) {
    std::vector<FolderTreeRow> shown;
    int hiddenBelow = INT_MAX;  // lines deeper than this sit under a closed folder
    for (const FolderTreeRow& line : tree) {
        if (line.depth > hiddenBelow) continue;
        // This line is no deeper than the closed folder, so its branch is over. With a closed
        // folder at depth 0, lines at depths 1 and 2 are skipped until the next one at depth 0.
        hiddenBelow = INT_MAX;
        shown.push_back(line);
        if (line.hasChildren && !expandedFolders.contains(line.path)) hiddenBelow = line.depth;
    }
    return shown;
}

}  // namespace vlx
