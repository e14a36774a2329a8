#pragma once

#include <QImage>
#include <QString>

#include <stop_token>

namespace vlx {

class PictureCaches;

// A picture decoded for a larger display, or why it could not be.
struct DecodedPicture {
    QString path;
    QImage image;
    QString message;
};

// The sentences a picture that is not drawn shows in its place.
QString pictureFormatNotShownText();
QString pictureNotReadText();
QString pictureNotFoundText();

// The sentence of a picture that could not be shown, by whether its file is
// still there.
QString pictureFailureText(bool fileExists);

// Decodes `path` turned upright and fitted inside `limit` × `limit` pixels,
// never enlarged: the file itself, or the "full" rendition of a picture only
// FFmpeg or libheif read (made now when missing; `stop` ends it). A format
// nothing here reads gets "This picture format cannot be shown in VLX yet.".
// Blocking: call it off the UI thread.
DecodedPicture decodePictureWithin(PictureCaches& caches, const QString& mediaType, const QString& path, int limit,
                                   std::stop_token stop);

}  // namespace vlx
