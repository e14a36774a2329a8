#include "app/core/storage_problem.h"

#include "app/platform/file_ops/clean_paths.h"

#include <QDir>
#include <QRegularExpression>

#include <map>

namespace vlx {
namespace {

QString canonicalWindowsPath(const QString& path) {
    static const QRegularExpression drive(QStringLiteral("\\A[A-Za-z]:"));
    QString text = path;
    text.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QString root;
    if (drive.match(text).hasMatch()) {
        root = text.left(2) + QLatin1Char('\\');
        text = text.mid(2);
    } else if (text.startsWith(QLatin1String("\\\\"))) {
        root = QStringLiteral("\\\\");
    } else if (text.startsWith(QLatin1Char('\\'))) {
        root = QStringLiteral("\\");
    }
    QStringList kept;
    for (const QString& segment : text.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".")) continue;
        if (segment == QLatin1String("..")) {
            if (!kept.isEmpty() && kept.last() != QLatin1String("..")) {
                kept.removeLast();
            } else if (root.isEmpty()) {
                kept << segment;  // a relative path keeps the climbs it cannot resolve
            }
            continue;
        }
        kept << segment;
    }
    return (root + kept.join(QLatin1Char('\\'))).toLower();
}

}  // namespace

QString canonicalizeInStyle(const QString& path, PathStyle style) {
    if (style == PathStyle::Windows) return canonicalWindowsPath(path);
    // Only a relative path needs the working folder: asking for it costs a
    // system call, and path keys are made for every file a batch touches.
    if (QDir::isAbsolutePath(path)) return cleanedPath(path);
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

StorageProblem StorageProblem::forFolder(const QString& folderPath, PathStyle style) {
    const QString canonical = canonicalizeInStyle(folderPath, style);
    const QChar separator = separatorOf(style);
    return {folderPath, style, canonical, canonical.endsWith(separator) ? canonical : canonical + separator};
}

std::optional<StorageProblem> storageProblemForPath(const QString& path, const std::vector<StorageProblem>& problems) {
    if (problems.empty() || path.isEmpty()) return std::nullopt;
    std::map<PathStyle, QString> canonicalByStyle;
    for (const StorageProblem& problem : problems) {
        auto it = canonicalByStyle.find(problem.pathStyle);
        if (it == canonicalByStyle.end()) {
            it = canonicalByStyle.emplace(problem.pathStyle, canonicalizeInStyle(path, problem.pathStyle)).first;
        }
        const QString& canonical = it->second;
        if (canonical == problem.canonicalPath || canonical.startsWith(problem.canonicalPathWithSeparator)) {
            return problem;
        }
    }
    return std::nullopt;
}

}  // namespace vlx
