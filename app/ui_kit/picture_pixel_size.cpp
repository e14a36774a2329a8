/*
 * Finds a picture's pixel size on a pool thread, from the start of the file held in memory.
 * Whatever goes wrong ends as an empty optional in the future; a missing or empty file does so
 * silently, the other failures after a log line.
 */
#include "app/ui_kit/picture_pixel_size.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QImageReader>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {

namespace {

constexpr qint64 kHeaderBytes = 128 * 1024;

void logSizeFailure(const QString& path, const QString& error) {
    qWarning().noquote() << QStringLiteral("FileParameterNaming: size read failed for ") + path +
                                QStringLiteral(" — ") + error;
}

std::optional<QString> pixelSizeOf(const QString& path) {
    QFile file(path);
    if (!file.exists() || file.size() == 0) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        logSizeFailure(path, file.errorString());
        return std::nullopt;
    }
    QByteArray head = file.read(std::min(file.size(), kHeaderBytes));
    file.close();
    // The buffer refers to `head` and the reader to the buffer, so both must outlive the reader;
    // this order of declaration ensures it.
    QBuffer buffer(&head);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (reader.format().isEmpty()) {
        logSizeFailure(path, QStringLiteral("no image decoder recognises the file"));
        return std::nullopt;
    }
    const QSize size = reader.size();
    // QImageReader gives an invalid size of -1x-1 when it cannot tell, which this test catches as
    // well.
    if (size.width() < 1 || size.height() < 1) {
        logSizeFailure(path, reader.errorString());
        return std::nullopt;
    }
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

}  // namespace

QFuture<std::optional<QString>> readImagePixelSize(const QString& path, QThreadPool* pool) {
    // The path is captured by value because the task may run after the caller's string is gone.
    return QtConcurrent::run(pool != nullptr ? pool : QThreadPool::globalInstance(),
                             [path] { return pixelSizeOf(path); });
}

}  // namespace vlx
