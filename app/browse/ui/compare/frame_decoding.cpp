/*
 * Decodes an encoded picture into RGB rows of three bytes a pixel with no gaps between them, using
 * QImage to read and convert it.
 */
#include "app/browse/ui/compare/frame_decoding.h"

#include <QImage>

#include <cstring>

namespace vlx {

std::optional<DecodedFrame> decodeFramePicture(const QByteArray& encoded) {
    const QImage picture = QImage::fromData(encoded);
    if (picture.isNull()) return std::nullopt;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    DecodedFrame frame;
    frame.width = rgb.width();
    frame.height = rgb.height();
    const qsizetype rowBytes = static_cast<qsizetype>(frame.width) * 3;
    frame.rgb.resize(rowBytes * frame.height);
    // QImage pads its scan lines to a multiple of 4 bytes, so rows are copied singly: 5 pixels are
    // 15 bytes in a line of 16.
    for (int row = 0; row < frame.height; ++row) {
        std::memcpy(frame.rgb.data() + row * rowBytes, rgb.constScanLine(row), static_cast<size_t>(rowBytes));
    }
    return frame;
}

}  // namespace vlx
