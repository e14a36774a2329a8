#pragma once

#include <QByteArray>
#include <QString>

namespace vlx {

// 0, 1 or 2 (more than one frame) image frames in the bytes of a GIF file.
int gifFrameCount(const QByteArray& gif);
// Whether a GIF, PNG or WebP picture (by the format picture facts give) holds
// more than one frame. False for every other format and on any failure.
bool isAnimatedPicture(const QString& path, const QString& format);

}  // namespace vlx
