#include "app/rename/sidecars/sidecar_names.h"

#include <QDir>
#include <QFileInfo>

namespace vlx {

VideoName videoNameOf(const QString& path) {
    const QFileInfo info(QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path)));
    return {info.absolutePath(), info.completeBaseName()};
}

bool startsWithStem(const QString& name, const QString& stem) {
    return name.size() > stem.size() + 1 && name.startsWith(stem, Qt::CaseSensitive) &&
           name.at(stem.size()) == QLatin1Char('.');
}

}  // namespace vlx
