#include "app/core/path_helpers.h"

#include <QFileInfo>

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

}  // namespace vlx
