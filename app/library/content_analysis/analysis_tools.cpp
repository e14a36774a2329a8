#include "app/library/content_analysis/analysis_tools.h"

#include "app/core/app_paths.h"
#include "app/library/scan/probe_runner.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace vlx {
namespace {

bool writableByOthers(const QString& path) {
    struct stat facts {};
    if (::stat(QFile::encodeName(path).constData(), &facts) != 0) return true;
    return (facts.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool isRegularFile(const QString& path) {
    struct stat facts {};
    return ::stat(QFile::encodeName(path).constData(), &facts) == 0 && S_ISREG(facts.st_mode);
}

bool isInside(const QString& path, const QString& folder) {
    if (folder.isEmpty()) return false;
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    for (const QString& base : {QDir::cleanPath(folder), resolved}) {
        if (base.isEmpty()) continue;
        if (base == QStringLiteral("/") || path == base || path.startsWith(base + QLatin1Char('/'))) return true;
    }
    return false;
}

}  // namespace

QString mediaInputArgument(const QString& path) {
    return QStringLiteral("file:") + QFileInfo(path).absoluteFilePath();
}

QStringList ffmpegArgumentsFor(const QString& path, const QStringList& beforeInput, const QStringList& afterInput) {
    return QStringList{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner")} + localInputsOnly() + beforeInput +
           QStringList{QStringLiteral("-i"), mediaInputArgument(path)} + afterInput;
}

tl::expected<QString, QString> vetAnalysisProgram(const QString& path, const QStringList& protectedFolders) {
    auto refuse = [&path](const QString& why) {
        return tl::make_unexpected(QStringLiteral("The program \"%1\" is not run: %2").arg(path, why));
    };
    if (!QDir::isAbsolutePath(path)) return refuse(QStringLiteral("it is not an absolute path."));
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty()) return refuse(QStringLiteral("it does not exist."));
    if (!isRegularFile(resolved)) return refuse(QStringLiteral("it is not a regular file."));
    if (!QFileInfo(resolved).isExecutable()) return refuse(QStringLiteral("it is not executable."));
    if (writableByOthers(resolved)) return refuse(QStringLiteral("others than its owner may change it."));
    if (writableByOthers(QFileInfo(resolved).path()))
        return refuse(QStringLiteral("others than its owner may change its folder."));
    for (const QString& folder : protectedFolders) {
        if (isInside(QDir::cleanPath(path), folder) || isInside(resolved, folder))
            return refuse(QStringLiteral("it lies in %1, where no program is run from.").arg(folder));
    }
    return resolved;
}

QStringList alwaysProtectedFolders() {
    return {QDir::tempPath(), appDataDirectory()};
}

}  // namespace vlx
