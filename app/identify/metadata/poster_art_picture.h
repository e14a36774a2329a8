#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vlx {

// The largest picture the poster art keeps or hands out (20 MiB).
inline constexpr qint64 kArtPictureLimitBytes = 20'971'520;

// The picture format that the bytes begin with ("jpeg", "png", "gif", "webp",
// "bmp", "avif"), read from the signature of the data, never from a name or a
// header a server sent; nothing when the bytes are not a picture of those kinds.
std::optional<QString> pictureFormatOf(const QByteArray& bytes);

}  // namespace vlx
