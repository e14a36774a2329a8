#include "app/automation/pipeline_screens/watchfolder_paths.h"

#include "app/core/text_sanitizer.h"
#include "app/library/scan/path_access_guard.h"

#include <QDir>
#include <QFileInfo>

namespace vlx {

QString keptWatchfolderPath(const QString& typed) {
    return stripInvisibleCharacters(typed, std::nullopt, false);
}

std::optional<QString> watchfolderPathProblem(const QString& path) {
    if (!QDir::isAbsolutePath(path)) return QStringLiteral("The path is not absolute: \"%1\".").arg(path);
    if (!QFileInfo(path).isDir()) return QStringLiteral("There is no folder at \"%1\".").arg(path);
    return configuredFolderRefusal(path);
}

}  // namespace vlx
