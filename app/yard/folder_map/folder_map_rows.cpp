/*
 * Flattens the folder map into list rows and produces the texts for them. Rows carry positions
 * into the map instead of copies, so they are valid only with the map they were built from and
 * have to be rebuilt when it or the screen state changes. The lines of an opened folder are worked
 * out separately, by matching issues and damaged files to the folder through its canonical key.
 */
#include "app/yard/folder_map/folder_map_rows.h"

#include "app/yard/intake/intake_texts.h"

namespace vlx {

namespace {

constexpr int kDetailLines = 20;

bool listed(const FolderMapFolder& folder, const FolderMapScreenState& state) {
    return !state.issuesOnly || folder.hasIssues();
}

}  // namespace

std::vector<FolderMapRow> folderMapRows(const FolderMap& map, const FolderMapScreenState& state) {
    std::vector<FolderMapRow> rows;
    for (int j = 0; j < static_cast<int>(map.roots.size()); ++j) {
        const FolderMapRoot& root = map.roots[j];
        // Gathered before the root row is written, because that row needs the count and is left
        // out when nothing is listed.
        std::vector<int> shown;
        for (int i = 0; i < static_cast<int>(root.folders.size()); ++i) {
            if (listed(root.folders[i], state)) shown.push_back(i);
        }
        if (shown.empty()) continue;
        rows.push_back({FolderMapRowKind::Root, j, -1, static_cast<int>(shown.size())});
        // A folded root keeps its row and its count; only the rows below it are skipped.
        if (state.foldedRoots.contains(j)) continue;
        for (const int i : shown) {
            // `i` is the position in the root's full folder list, not among those shown: if
            // folders 1 and 4 have issues, the rows carry 1 and 4.
            rows.push_back({FolderMapRowKind::Folder, j, i, 0});
            const FolderMapFolder& folder = root.folders[i];
            // A folder left open whose issues are gone gets no detail row, even though its path is
            // still in the set.
            if (folder.hasIssues() && state.openedFolders.contains(folder.path)) {
                rows.push_back({FolderMapRowKind::Detail, j, i, 0});
            }
        }
    }
    return rows;
}

QString nameIssueLine(const NamingDeviation& issue) {
    return issue.currentFileName + QStringLiteral("  →  ") + issue.expectedFileName;
}

FolderDetailLines folderDetailLines(const FolderMapFolder& folder, const std::vector<NamingDeviation>& nameIssues,
                                    const std::vector<DamagedFile>& damaged) {
    const QString key = folderKey(folder.path);
    FolderDetailLines lines;
    int names = 0;
    for (const NamingDeviation& issue : nameIssues) {
        // Compared by key, since the two texts may differ in form, for example by a trailing
        // slash.
        if (folderKey(parentFolderOf(issue.filePath)) != key) continue;
        // Counting continues past the limit so that the remainder is known: 23 issues give 20
        // lines and "and 3 more in Naming".
        if (++names <= kDetailLines) lines.nameLines << nameIssueLine(issue);
    }
    if (names > kDetailLines) {
        lines.moreNames = QStringLiteral("and %1 more in Naming").arg(names - kDetailLines);
    }
    for (const DamagedFile& file : damaged) {
        // Stopping early is fine here because the total comes from the folder's own count, not
        // from this loop.
        if (lines.damagedLines.size() == kDetailLines) break;
        if (folderKey(parentFolderOf(file.path)) != key) continue;
        const QString detail = file.detail.trimmed();
        lines.damagedLines << file.fileName + QStringLiteral(": ") + (detail.isEmpty() ? file.status : detail);
    }
    // With 25 damaged files counted and 4 of them among the loaded rows, this says "and 21 more in
    // File integrity".
    if (folder.damaged > lines.damagedLines.size()) {
        lines.moreDamaged =
            QStringLiteral("and %1 more in File integrity").arg(folder.damaged - lines.damagedLines.size());
    }
    return lines;
}

QString folderMapSummary(const FolderMap* map) {
    if (map == nullptr) return QStringLiteral("Reading the library…");
    return countNoun(map->totalNameIssues, QStringLiteral("name issue")) + QStringLiteral(" · ") +
           countNoun(map->totalDamaged, QStringLiteral("damaged file"));
}

QString folderRowTitle(const FolderMapFolder& folder) {
    return folder.relativePath.isEmpty() ? QStringLiteral("(top of this folder)") : folder.relativePath;
}

QString rootRowTitle(const FolderMapRoot& root) {
    return root.rootPath.value_or(QStringLiteral("Outside your library folders"));
}

}  // namespace vlx
