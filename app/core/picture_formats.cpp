#include "app/core/picture_formats.h"

#include <QStringList>

namespace vlx {

PictureRoute pictureRouteOfPath(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype slash = path.lastIndexOf(u'/');
    if (dot < 0 || dot < slash) return PictureRoute::none;
    const QString extension = path.mid(dot + 1).toLower();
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
