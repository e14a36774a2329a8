#include "app/core/path_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {

QString prefixUpperBound(const QString& prefix) {
    return prefix + QString::fromUcs4(U"\U0010FFFF", 1);
}

QString resolveOnDiskCase(const QString& path) {
    const QFileInfo given(path);
    const QString givenName = given.fileName();
    const QString resolved = given.canonicalFilePath();
    if (givenName.isEmpty() || resolved.isEmpty()) return path;
    const QString storedName = QFileInfo(resolved).fileName();
    if (storedName == givenName || storedName.toLower() != givenName.toLower()) return path;
    const qsizetype folderLength = path.size() - givenName.size();
    return path.left(folderLength) + storedName;
}

std::optional<QString> followFolderMove(const QString& path, const QString& newPath, const QString& oldPath) {
    const QString normalised = QDir::cleanPath(path);
    const QString pathFolder = QFileInfo(normalised).path();
    const QString oldFolder = QFileInfo(QDir::cleanPath(oldPath)).path();
    if (pathFolder != oldFolder) return normalised;
    if (newPath.isEmpty()) return std::nullopt;
    return QDir(QFileInfo(QDir::cleanPath(newPath)).path()).filePath(QFileInfo(normalised).fileName());
}

std::vector<bool> pathsExist(const QStringList& paths) {
    constexpr qsizetype kChunk = 1000;
    std::vector<bool> exists;
    exists.reserve(static_cast<size_t>(paths.size()));
    for (qsizetype start = 0; start < paths.size(); start += kChunk) {
        const QStringList chunk = paths.mid(start, kChunk);
        const std::vector<bool> answers = QtConcurrent::run([chunk] {
                                              std::vector<bool> found;
                                              found.reserve(static_cast<size_t>(chunk.size()));
                                              for (const QString& p : chunk) found.push_back(QFileInfo::exists(p));
                                              return found;
                                          }).result();
        exists.insert(exists.end(), answers.begin(), answers.end());
    }
    return exists;
}

}  // namespace vlx
