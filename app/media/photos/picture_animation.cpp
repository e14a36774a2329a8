/*
 * Tells from a picture's container structure, without decoding pixels, whether it holds more than
 * one frame. GIF blocks are walked up to a second image, PNG chunks up to the first image data,
 * and WebP needs one flag.
 */
#include "app/media/photos/picture_animation.h"

#include <QFile>
#include <QFileInfo>

namespace vlx {
namespace {

// A larger GIF is taken as animated without being read.
constexpr qint64 kLargestGifRead = 64LL * 1024 * 1024;

// Bit 7 says a table follows; the low three bits n give 2^(n+1) colours of three bytes, so 0xF7
// gives 768 bytes.
qint64 colourTableBytes(quint8 packed) {
    return (packed & 0x80) != 0 ? 3LL << ((packed & 7) + 1) : 0;
}

// Skips sub-blocks from `at` to past their terminator.
qint64 skipSubBlocks(const QByteArray& data, qint64 at) {
    while (at < data.size()) {
        const quint8 length = quint8(data[at]);
        at += 1;
        if (length == 0) return at;
        at += length;
    }
    return at;
}

// An animated PNG has its acTL chunk before IDAT, so the walk can stop there.
bool pngIsAnimated(QFile& file) {
    qint64 offset = 8;
    for (int chunks = 0; chunks < 64; ++chunks) {
        if (!file.seek(offset)) return false;
        const QByteArray head = file.read(8);
        if (head.size() < 8) return false;
        const QByteArray type = head.mid(4, 4);
        if (type == "acTL") return true;
        if (type == "IDAT" || type == "IEND") return false;
        const quint32 length = (quint32(quint8(head[0])) << 24) | (quint32(quint8(head[1])) << 16) |
                               (quint32(quint8(head[2])) << 8) | quint32(quint8(head[3]));
        // The extra 12 bytes are length, type and checksum: a 13-byte chunk at 8 leads to 33.
        offset += qint64(length) + 12;
    }
    return false;
}

}  // namespace

int gifFrameCount(const QByteArray& gif) {
    if (gif.size() <= 12 || !gif.startsWith("GIF")) return 0;
    // Six signature bytes and a seven-byte screen descriptor come before the global colour table.
    qint64 at = 13 + colourTableBytes(quint8(gif[10]));
    int frames = 0;
    while (at < gif.size()) {
        const quint8 block = quint8(gif[at]);
        if (block == 0x21) {
            at = skipSubBlocks(gif, at + 2);
        } else if (block == 0x2C) {
            ++frames;
            if (frames >= 2 || gif.size() - at < 10) return frames;
            const quint8 packed = quint8(gif[at + 9]);
            // Passes the ten-byte image descriptor, the local colour table and the code-size byte.
            at = skipSubBlocks(gif, at + 10 + colourTableBytes(packed) + 1);
        } else {
            break;
        }
    }
    return frames;
}

bool isAnimatedPicture(const QString& path, const QString& format) {
    QFile file(path);
    if (format == QStringLiteral("gif")) {
        if (QFileInfo(path).size() > kLargestGifRead) return true;
        if (!file.open(QIODevice::ReadOnly)) return false;
        return gifFrameCount(file.readAll()) > 1;
    }
    if (format != QStringLiteral("png") && format != QStringLiteral("webp")) return false;
    if (!file.open(QIODevice::ReadOnly)) return false;
    if (format == QStringLiteral("png")) return pngIsAnimated(file);
    const QByteArray head = file.read(21);
    if (head.size() < 21 || head.mid(12, 4) != "VP8X") return false;
    // Byte 20 holds the VP8X flags; 0x02 marks animation.
    return (quint8(head[20]) & 0x02) != 0;
}

}  // namespace vlx
