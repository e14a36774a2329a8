#include "app/platform/system_programs.h"

#include <QDir>
#include <QFileInfo>

namespace vlx::platform {

QStringList systemProgramFolders() {
    return {QStringLiteral("/usr/bin"), QStringLiteral("/bin"), QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};
}

bool isRunnableFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

std::optional<QString> systemProgramPath(const QString& name, const QStringList& folders) {
    for (const QString& folder : folders) {
        const QString candidate = QDir(folder).filePath(name);
        if (isRunnableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace vlx::platform
