#pragma once

#include "app/browse/compare/frame_pixels.h"

namespace vlx {

// Decodes a player's screenshot with Qt's image readers, which recognise the
// format from the bytes (PNG, JPEG, BMP, …); none when no reader knows them.
// Safe on any thread.
std::optional<DecodedFrame> decodeFramePicture(const QByteArray& encoded);

}  // namespace vlx
