#pragma once

#include "app/core/process_runner.h"
#include "app/db/tables/media_items.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace vlx::test {

// A TV item of the Switching Yard taken in from `folder` (ending in "/").
inline MediaItem yardTvItem(qint64 id, const QString& fileName, const QString& folder = QStringLiteral("/media/in/")) {
    MediaItem item;
    item.id = id;
    item.fileName = fileName;
    item.originalPath = folder + fileName;
    item.extension = QStringLiteral(".mkv");
    item.type = YardItemType::Tv;
    item.status = YardStatus::Pending;
    return item;
}

// A one-second clip of `width` x `height` with a mono AAC sine track, made by
// ffmpeg with the given video encoder ("libx264", "libx265", "mpeg4").
inline bool makeEncodedClip(const QString& path, const QString& encoder, int width, int height) {
    QDir().mkpath(QFileInfo(path).path());
    const ProcessRunner runner;
    const QString size = QStringLiteral("%1x%2").arg(width).arg(height);
    ProcessRequest request(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=%1:rate=10:duration=1").arg(size),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:duration=1"), QStringLiteral("-c:v"), encoder, QStringLiteral("-c:a"),
         QStringLiteral("aac"), QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-shortest"), path},
        std::chrono::seconds(60));
    return runner.run(request).succeeded();
}

}  // namespace vlx::test
