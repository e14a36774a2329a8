#include "app/naming/templates/file_parameters.h"

#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {

QString fileParameterKindText(FileParameterKind kind) {
    switch (kind) {
        case FileParameterKind::photo:
            return QStringLiteral("FileParameterKind.photo");
        case FileParameterKind::audio:
            return QStringLiteral("FileParameterKind.audio");
        case FileParameterKind::other:
            break;
    }
    return QStringLiteral("FileParameterKind.other");
}

QFuture<std::optional<QDateTime>> readFileModifiedTime(const QString& path, QThreadPool* pool) {
    return QtConcurrent::run(pool != nullptr ? pool : QThreadPool::globalInstance(),
                             [path]() -> std::optional<QDateTime> {
                                 const QFileInfo info(path);
                                 if (!info.isFile()) return std::nullopt;
                                 const QDateTime modified = info.lastModified();
                                 return modified.isValid() ? std::optional<QDateTime>(modified) : std::nullopt;
                             });
}

}  // namespace vlx
