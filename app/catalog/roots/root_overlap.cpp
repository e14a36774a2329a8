/*
 * Finds out whether a folder to be added is, lies inside or holds a stored root, and words the
 * refusal. Both paths are normalised first and then compared as plain text, without touching the
 * disk, so links to the same folder are not recognised.
 */
#include "app/catalog/roots/root_overlap.h"

#include <QDir>

namespace vlx {

namespace {

// `folder` followed by "/" unless it already ends with one (the file-system root).
QString withSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

QString normaliseRootPath(const QString& path) {
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty()) return {};
    return QDir::cleanPath(trimmed);
}

std::optional<RootOverlapFinding> findRootOverlap(const QString& newPath, const QStringList& existingPaths) {
    const QString added = normaliseRootPath(newPath);
    if (added.isEmpty()) return std::nullopt;
    for (const QString& stored : existingPaths) {
        const QString existing = normaliseRootPath(stored);
        // An empty path would become "/" in withSeparator() and seem to hold every absolute path.
        if (existing.isEmpty()) continue;
        // Equality is tested first because "/" also starts with "/" and would be reported as lying
        // inside itself.
        if (added == existing) return RootOverlapFinding{RootOverlap::same, stored};
        // The separator keeps neighbours apart: "/media/TV2" starts with "/media/TV" but not with
        // "/media/TV/".
        if (added.startsWith(withSeparator(existing))) return RootOverlapFinding{RootOverlap::insideExisting, stored};
        if (existing.startsWith(withSeparator(added))) return RootOverlapFinding{RootOverlap::containsExisting, stored};
    }
    return std::nullopt;
}

QString rootOverlapMessage(const RootOverlapFinding& finding) {
    switch (finding.overlap) {
        case RootOverlap::same:
            return QStringLiteral("That folder is already a library root.");
        case RootOverlap::insideExisting:
            return QStringLiteral(
                       "That folder is already covered by the library root \"%1\". Adding it would index everything "
                       "inside it twice.")
                .arg(finding.existingPath);
        case RootOverlap::containsExisting:
            return QStringLiteral(
                       "That folder contains the existing library root \"%1\". Adding it would index everything "
                       "inside that root twice \u2014 remove the inner root first if you want to scan the whole "
                       "folder.")
                .arg(finding.existingPath);
    }
    return {};
}

}  // namespace vlx
