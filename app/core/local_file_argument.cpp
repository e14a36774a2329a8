#include "app/core/local_file_argument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vlx {

std::optional<std::string> localFileArgument(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!absolute.startsWith(u'/') || !QFileInfo(absolute).isFile()) return std::nullopt;
    return QFile::encodeName(absolute).toStdString();
}

}  // namespace vlx
