/*
 * Finds the show folder of an episode from its path by two separate routes. showFolderNameOf and
 * showFolderAboveSeason split the path with folderComponents and let showFolderIndex search
 * upwards for a season folder with a usable folder above it. showFolderOfPath looks at one or two
 * levels and gives a folder even without a season; commonShowFolder applies it to many paths and
 * then tests the shared folder against the library roots. commonShowFolderOf compares through
 * comparablePath but returns the first folder as folderOf gave it.
 */
#include "app/catalog/names/show_folders.h"

#include "app/catalog/names/folder_clues.h"
#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/path_text.h"
#include "app/catalog/roots/root_overlap.h"
#include "app/core/path_style.h"
#include "app/db/queries/folder_scope.h"

#include <vector>

namespace vlx {

namespace {

// A folder as a comparable path: separators collapsed, "." parts and trailing separators
// dropped, ASCII case folded for Windows paths.
QString comparablePath(const QString& path) {
    const PathStyle style = pathStyleOf(path);
    QString text = normalisedFolderPrefix(path, style);
    return style == PathStyle::Windows ? text.toLower() : text;
}

// One part of a folder path; for a path that starts with separators the first part is that run
// itself, named by its separators.
struct Component {
    QString name;
    qsizetype end = 0;  // where the component ends in the path
    bool isRoot = false;
};

// The folder components of a file path, root first, each with its end in the original text
// so that a folder's path is the original prefix (its separators as written).
std::vector<Component> folderComponents(const QString& filePath) {
    static const QRegularExpression drive = compilePattern(u"^[a-zA-Z]:$");
    const QString folder = parentPath(filePath);
    std::vector<Component> components;
    qsizetype i = 0;
    if (!folder.isEmpty() && isPathSeparator(folder[0])) {
        while (i < folder.size() && isPathSeparator(folder[i])) ++i;
        components.push_back({folder.left(i), i, true});
    }
    while (i < folder.size()) {
        const qsizetype start = i;
        while (i < folder.size() && !isPathSeparator(folder[i])) ++i;
        const QString name = folder.mid(start, i - start);
        // A drive counts as root just in first place, so "D:" in "D:\TV" is one and a later "D:"
        // is not.
        components.push_back({name, i, components.empty() && drive.match(name).hasMatch()});
        while (i < folder.size() && isPathSeparator(folder[i])) ++i;
    }
    return components;
}

std::optional<size_t> showFolderIndex(const std::vector<Component>& components) {
    static const QRegularExpression seasonFolder =
        compilePattern(u"^season\\s*\\d+$|^s\\d{1,2}$|^specials?$", MatchCase::Insensitive);
    static const QStringList genericNames{QStringLiteral("tv shows"), QStringLiteral("tv"), QStringLiteral("series"),
                                          QStringLiteral("shows")};
    // Also keeps size() - 1 below from wrapping around on an empty list.
    if (components.size() < 2) return std::nullopt;
    // "D:\TV\Breaking Bad\Season 2" has parts 0 to 3; part 3 is a season, so part 2 is the show.
    // In "D:\TV\Season 2" the folder above is generic, so the search goes on upwards and ends with
    // none.
    for (size_t i = components.size() - 1; i >= 1; --i) {
        if (!seasonFolder.match(components[i].name.trimmed()).hasMatch()) continue;
        const Component& above = components[i - 1];
        const QString name = above.name.trimmed();
        if (name.isEmpty() || above.isRoot || genericNames.contains(name.toLower())) continue;
        return i - 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> showFolderNameOf(const QString& filePath) {
    const std::vector<Component> components = folderComponents(filePath);
    const std::optional<size_t> index = showFolderIndex(components);
    if (!index) return std::nullopt;
    return components[*index].name.trimmed();
}

std::optional<QString> showFolderAboveSeason(const QString& filePath) {
    const std::vector<Component> components = folderComponents(filePath);
    const std::optional<size_t> index = showFolderIndex(components);
    if (!index) return std::nullopt;
    // The ends were measured on this same parentPath text, so they cut it exactly: at 18 for
    // "D:\TV\Breaking Bad\Season 2".
    return parentPath(filePath).left(components[*index].end);
}

QString showFolderOfPath(const QString& filePath) {
    const QString folder = parentPath(filePath);
    if (!isStructureFolderName(lastPathSegment(folder).trimmed())) return folder;
    const QString parent = parentPath(folder);
    // A relative "Season 1/e.mkv" has nothing above its folder and keeps "Season 1".
    return parent.isEmpty() ? folder : parent;
}

QString withoutTrailingSeason(const QString& folderName) {
    // The separators before the marker belong to the match, so "Show - Season 2" leaves "Show",
    // and a folder named just "Season 2" does not match.
    static const QRegularExpression trailingSeason =
        compilePattern(u"[\\s._-]+(?:(?:season|series)[\\s._-]*\\d{1,3}|s\\d{1,3})$", MatchCase::Insensitive);
    const QRegularExpressionMatch m = trailingSeason.match(folderName);
    if (!m.hasMatch()) return folderName;
    const QString rest = folderName.left(m.capturedStart()).trimmed();
    return rest.isEmpty() ? folderName : rest;
}

std::optional<QString> commonShowFolderOf(const QStringList& paths,
                                          const std::function<QString(const QString&)>& folderOf) {
    if (paths.isEmpty()) return std::nullopt;
    const QString first = folderOf(paths.front());
    const QString firstKey = comparablePath(first);
    for (qsizetype i = 1; i < paths.size(); ++i) {
        if (comparablePath(folderOf(paths[i])) != firstKey) return std::nullopt;
    }
    return first;
}

std::optional<QString> commonShowFolder(const QStringList& episodePaths, const QStringList& rootPaths) {
    const std::optional<QString> folder = commonShowFolderOf(episodePaths, &showFolderOfPath);
    if (!folder || folder->isEmpty()) return std::nullopt;
    for (const QString& root : rootPaths) {
        const std::optional<RootOverlapFinding> overlap = findRootOverlap(*folder, {root});
        // A show folder below a root is the one overlap let through; each root is tested by
        // itself, so a single other overlap is enough to refuse the folder.
        if (overlap && overlap->overlap != RootOverlap::insideExisting) return std::nullopt;
    }
    return folder;
}

}  // namespace vlx
