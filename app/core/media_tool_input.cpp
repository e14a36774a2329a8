#include "app/core/media_tool_input.h"

#include <QFileInfo>

namespace vlx {

QStringList localInputsOnly() {
    return {QStringLiteral("-protocol_whitelist"), QStringLiteral("file,pipe")};
}

QString mediaInputArgument(const QString& path) {
    return QStringLiteral("file:") + QFileInfo(path).absoluteFilePath();
}

QStringList localInput(const QString& path) {
    return localInputsOnly() + QStringList{QStringLiteral("-i"), mediaInputArgument(path)};
}

}  // namespace vlx
