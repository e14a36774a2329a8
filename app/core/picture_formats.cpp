#include "app/core/picture_formats.h"

#include "app/core/file_name_split.h"

#include <QStringList>

namespace vlx {

PictureRoute pictureRouteOfPath(const QString& path) {
    const QString extension = fileExtensionOf(path.mid(path.lastIndexOf(u'/') + 1)).toLower();
    if (extension.isEmpty()) return PictureRoute::none;
    static const QStringList direct = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                       QStringLiteral("gif"), QStringLiteral("bmp"),  QStringLiteral("webp"),
                                       QStringLiteral("ico")};
    static const QStringList rendered = {QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("avif"),
                                         QStringLiteral("heic"), QStringLiteral("heif")};
    if (direct.contains(extension)) return PictureRoute::direct;
    if (rendered.contains(extension)) return PictureRoute::ffmpeg;
    return PictureRoute::none;
}

}  // namespace vlx
