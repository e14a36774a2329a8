/*
 * Turns a configured program path into a resolved path that may be run, or into a sentence saying
 * why not. The constructor expands the refused folders once into cleaned and canonical forms, and
 * check() compares both the given and the resolved path with that list before it looks at the file
 * and its folder. The tests run in a fixed order and the first that fails supplies the reason.
 */
#include "app/identify/content_analysis/analysis_program_check.h"

#include "app/core/app_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace vlx {
namespace {

// A folder with its canonical form when it exists, so a refused folder reached
// through a link is still refused.
QStringList formsOfFolder(const QString& folder) {
    QStringList forms;
    const QString cleaned = QDir::cleanPath(folder);
    // An empty or relative folder gives no form and so refuses nothing.
    if (cleaned.isEmpty() || !QDir::isAbsolutePath(cleaned)) return forms;
    forms << cleaned;
    const QString canonical = QFileInfo(cleaned).canonicalFilePath();
    // The canonical path is empty for a folder that does not exist; the cleaned form then stands
    // alone.
    if (!canonical.isEmpty() && canonical != cleaned) forms << canonical;
    return forms;
}

bool isAtOrBelow(const QString& path, const QString& folder) {
    // The root needs its own case: the test below would look for a leading "//", which a cleaned
    // path does not have.
    if (folder == QLatin1String("/")) return true;
    // The added slash keeps neighbours apart: "/tmp/tool" is below "/tmp", "/tmpfiles/tool" is
    // not.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

bool othersMayWrite(mode_t mode) {
    return (mode & (S_IWGRP | S_IWOTH)) != 0;
}

}  // namespace

AnalysisProgramCheck::AnalysisProgramCheck(QStringList refusedFolders) {
    for (const QString& folder : refusedFolders) {
        for (const QString& form : formsOfFolder(folder)) {
            if (!refusedFolders_.contains(form)) refusedFolders_ << form;
        }
    }
}

QStringList AnalysisProgramCheck::systemRefusedFolders() {
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The temporary path may be "/tmp" itself; the constructor drops such duplicates.
    QStringList folders{QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp"),
                        QStringLiteral("/dev/shm")};
    if (!support.isEmpty()) folders << support << appDataFolderFor(support);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty()) folders << cache;
    return folders;
}

AnalysisProgramCheck AnalysisProgramCheck::forLibraryRoots(const QStringList& libraryRoots) {
    return AnalysisProgramCheck(systemRefusedFolders() + libraryRoots);
}

Result<QString> AnalysisProgramCheck::check(const QString& programPath) const {
    const auto refuse = [&](const QString& why) {
        return tl::make_unexpected(QStringLiteral("The program \"%1\" is not run: %2").arg(programPath, why));
    };
    if (programPath.trimmed().isEmpty()) return refuse(QStringLiteral("no program is set."));
    if (!programPath.startsWith(QLatin1Char('/'))) return refuse(QStringLiteral("its path is not absolute."));
    const QString resolved = QFileInfo(programPath).canonicalFilePath();
    if (resolved.isEmpty()) return refuse(QStringLiteral("it does not exist."));

    const QString given = QDir::cleanPath(programPath);
    for (const QString& folder : refusedFolders_) {
        // Both spellings count: a link in "/tmp" to "/usr/bin/tool" is refused by its given path,
        // a link in "/opt" to "/tmp/tool" by its resolved one.
        if (isAtOrBelow(given, folder) || isAtOrBelow(resolved, folder)) {
            return refuse(QStringLiteral("it lies in \"%1\", where programs are not run from.").arg(folder));
        }
    }

    struct stat file {};
    if (::stat(QFile::encodeName(resolved).constData(), &file) != 0 || !S_ISREG(file.st_mode)) {
        return refuse(QStringLiteral("it is not a regular file."));
    }
    if (::access(QFile::encodeName(resolved).constData(), X_OK) != 0) {
        return refuse(QStringLiteral("it is not executable."));
    }
    if (othersMayWrite(file.st_mode)) {
        return refuse(QStringLiteral("others than its owner may change it."));
    }
    struct stat folder {};
    const QString folderPath = QFileInfo(resolved).path();
    if (::stat(QFile::encodeName(folderPath).constData(), &folder) != 0) {
        return refuse(QStringLiteral("its folder cannot be looked at."));
    }
    // In a sticky folder, users cannot rename or remove files of others, so mode 1777 passes where
    // 0775 is refused.
    if (othersMayWrite(folder.st_mode) && (folder.st_mode & S_ISVTX) == 0) {
        return refuse(QStringLiteral("others than its owner may replace it in \"%1\".").arg(folderPath));
    }
    // Callers get the path the file tests were made on, not the link they passed in.
    return resolved;
}

}  // namespace vlx
