/*
 * Chooses how a picture can be shown from its media type and extension alone, without opening the
 * file.
 */
#include "app/library/home_media/picture_routes.h"

#include <QStringList>

namespace vlx {

PictureRoute pictureRouteOf(const QString& mediaType, const QString& path) {
    // The comparison is case-sensitive, unlike the one for the extension.
    if (mediaType != u"Image") return PictureRoute::none;
    const qsizetype dot = path.lastIndexOf(u'.');
    // The last dot of the whole path is used, so "/a.b/photo" gives ".b/photo", which is in
    // neither list and ends as none. "photo.JPG" becomes ".jpg" and is shown directly.
    const QString extension = dot < 0 ? QString() : path.mid(dot).toLower();
    static const QStringList direct = {QStringLiteral(".jpg"),  QStringLiteral(".jpeg"), QStringLiteral(".png"),
                                       QStringLiteral(".gif"),  QStringLiteral(".bmp"),  QStringLiteral(".webp"),
                                       QStringLiteral(".ico")};
    static const QStringList rendered = {QStringLiteral(".tif"), QStringLiteral(".tiff"), QStringLiteral(".avif"),
                                         QStringLiteral(".heic"), QStringLiteral(".heif")};
    if (direct.contains(extension)) return PictureRoute::direct;
    if (rendered.contains(extension)) return PictureRoute::ffmpeg;
    return PictureRoute::none;
}

}  // namespace vlx
