#include "app/core/path_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <thread>

#include <sys/stat.h>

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

namespace {

// Whether a file is at the path, or why the system could not say.
Result<bool> fileIsAt(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) return !S_ISDIR(info.st_mode);
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return false;
    return tl::make_unexpected(QStringLiteral("Could not tell whether %1 is there: %2")
                                   .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

}  // namespace

Result<std::vector<bool>> checkFilesExist(const QStringList& paths) {
    std::vector<bool> answers;
    answers.reserve(static_cast<std::size_t>(paths.size()));
    for (qsizetype start = 0; start < paths.size(); start += kFileExistenceSliceSize) {
        const QStringList slice = paths.mid(start, kFileExistenceSliceSize);
        Result<std::vector<bool>> sliceAnswers;
        std::thread worker([&slice, &sliceAnswers] {
            std::vector<bool> found;
            found.reserve(static_cast<std::size_t>(slice.size()));
            for (const QString& path : slice) {
                const Result<bool> there = fileIsAt(path);
                if (!there) {
                    sliceAnswers = tl::make_unexpected(there.error());
                    return;
                }
                found.push_back(*there);
            }
            sliceAnswers = std::move(found);
        });
        worker.join();
        if (!sliceAnswers) return sliceAnswers;
        answers.insert(answers.end(), sliceAnswers->begin(), sliceAnswers->end());
    }
    return answers;
}

}  // namespace vlx
