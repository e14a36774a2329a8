/*
 * Recognises a picture by its first 32 bytes, whatever its name, and pulls size, transparency and
 * JPEG quality from the header. readPictureFacts at the end is the way in: it matches the
 * signature and hands over to the parser for that format, with GIF and BMP handled on the spot.
 * WebP is settled from those 32 bytes, JPEG, PNG and TIFF seek further through the same open file,
 * and HEIF goes through the decoder by path. Each parser sets the format first and returns what it
 * has when a read comes up short, so a truncated file still gives a partial answer.
 */
#include "app/media/photos/picture_facts.h"

#include "app/media/photos/heif_decoder.h"

#include <QFile>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vlx {
namespace {

// ITU-T T.81 Annex K, Table K.1.
constexpr std::array<int, 64> kLuminanceTable{
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24,  40,  57,
    69, 56, 14, 17, 22,  29,  51,  87,  80, 62, 18, 22, 37,  56,  68,  109, 103, 77, 24, 35,  55,  64,
    81, 104, 113, 92, 49, 64, 78,  87,  103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

// Does no bounds check, so callers make sure that at + length lies within the bytes; length is at
// most 4. The quint8 cast keeps bytes from 0x80 up from being sign-extended. The bytes 01 2C give
// 300.
quint32 bigEndian(const QByteArray& bytes, qsizetype at, int length) {
    quint32 value = 0;
    for (int i = 0; i < length; ++i) value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// Runs from the last byte down, so here 2C 01 gives 300.
quint32 littleEndian(const QByteArray& bytes, qsizetype at, int length) {
    quint32 value = 0;
    for (int i = length - 1; i >= 0; --i) value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// Takes 64 bits so that an unsigned header field above the int range becomes none instead of a
// negative size. Zero passes through.
std::optional<int> side(qint64 value) {
    if (value < 0 || value > std::numeric_limits<int>::max()) return std::nullopt;
    return int(value);
}

// May return fewer bytes than asked near the end of the file, so callers check the size of the
// result.
QByteArray readAt(QFile& file, qint64 offset, qint64 length) {
    if (offset < 0 || length < 0 || !file.seek(offset)) return {};
    return file.read(length);
}

PictureFacts jpegFacts(QFile& file) {
    PictureFacts facts;
    facts.format = QStringLiteral("jpeg");
    facts.hasAlpha = false;
    // Just past the FF D8 the caller has matched.
    qint64 offset = 2;
    // The cap also counts fill bytes and bare markers, so a damaged file cannot keep the walk
    // going.
    for (int markers = 0; markers < 64; ++markers) {
        const QByteArray head = readAt(file, offset, 4);
        if (head.size() < 4 || quint8(head[0]) != 0xFF) break;
        const quint8 marker = quint8(head[1]);
        // Restart and start-of-image markers carry no length field, so the step is the two marker
        // bytes alone.
        if (marker >= 0xD0 && marker <= 0xD8) {
            offset += 2;
            continue;
        }
        // A second FF is padding: moving one byte on lets it be read as the start of the next
        // marker.
        if (marker == 0xFF) {
            offset += 1;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) break;
        // The length includes its own two bytes. A segment at 20 with length 67 has 65 bytes of
        // payload from 24, and the next marker is at 89.
        const qint64 length = bigEndian(head, 2, 2);
        if (length < 2) break;
        // A later table segment is tried only while the earlier ones gave no estimate.
        if (marker == 0xDB && !facts.jpegQuality) {
            facts.jpegQuality = jpegQualityEstimate(readAt(file, offset + 4, length - 2));
        } else if ((marker >= 0xC0 && marker <= 0xC3) || (marker >= 0xC5 && marker <= 0xC7) ||
                   (marker >= 0xC9 && marker <= 0xCB) || (marker >= 0xCD && marker <= 0xCF)) {
            // One precision byte, then height before width. C4, C8 and CC are left out of the
            // ranges above because they are not frame headers.
            const QByteArray frame = readAt(file, offset + 4, 5);
            if (frame.size() < 5) break;
            facts.height = int(bigEndian(frame, 1, 2));
            facts.width = int(bigEndian(frame, 3, 2));
            return facts;
        }
        offset += length + 2;
    }
    return facts;
}

PictureFacts pngFacts(QFile& file, const QByteArray& prefix) {
    PictureFacts facts;
    facts.format = QStringLiteral("png");
    if (prefix.size() < 26) return facts;
    facts.width = side(bigEndian(prefix, 16, 4));
    facts.height = side(bigEndian(prefix, 20, 4));
    const quint8 colourType = quint8(prefix[25]);
    // These two colour types have an alpha channel. The others can still be see-through by a tRNS
    // chunk, which has to come before the picture data, so the walk below stops at IDAT.
    if (colourType == 4 || colourType == 6) {
        facts.hasAlpha = true;
        return facts;
    }
    facts.hasAlpha = false;
    // The 8-byte signature plus the 25 bytes of the IHDR chunk.
    qint64 offset = 33;
    for (int chunks = 0; chunks < 32; ++chunks) {
        const QByteArray head = readAt(file, offset, 8);
        if (head.size() < 8) break;
        const QByteArray type = head.mid(4, 4);
        if (type == "tRNS") {
            facts.hasAlpha = true;
            break;
        }
        if (type == "IDAT" || type == "IEND") break;
        // The chunk length covers the data alone; 12 adds the length, type and checksum fields.
        offset += qint64(bigEndian(head, 0, 4)) + 12;
    }
    return facts;
}

PictureFacts webpFacts(const QByteArray& prefix) {
    PictureFacts facts;
    facts.format = QStringLiteral("webp");
    const QByteArray chunk = prefix.mid(12, 4);
    if (chunk == "VP8 " && prefix.size() >= 30) {
        // The size is in the low 14 bits; the top two hold a scaling hint.
        facts.width = int(littleEndian(prefix, 26, 2) & 0x3FFF);
        facts.height = int(littleEndian(prefix, 28, 2) & 0x3FFF);
        facts.hasAlpha = false;
    } else if (chunk == "VP8L" && prefix.size() >= 25) {
        // Width and height are stored less one, 14 bits each, packed across byte borders, with the
        // alpha flag next. For 100 × 50 the bytes are 63 40 0C 00: 0x63 + 1 = 100, and 12 * 4 + 1
        // + 1 = 50.
        const quint32 b0 = quint8(prefix[21]), b1 = quint8(prefix[22]), b2 = quint8(prefix[23]), b3 = quint8(prefix[24]);
        facts.width = int((b1 & 0x3F) * 256 + b0 + 1);
        facts.height = int((b3 & 0x0F) * 1024 + b2 * 4 + (b1 / 64) + 1);
        facts.hasAlpha = (b3 & 0x10) != 0;
    } else if (chunk == "VP8X" && prefix.size() >= 30) {
        facts.hasAlpha = (quint8(prefix[20]) & 0x10) != 0;
        facts.width = int(littleEndian(prefix, 24, 3) + 1);
        facts.height = int(littleEndian(prefix, 27, 3) + 1);
    }
    return facts;
}

bool hasHeifBrand(const QByteArray& prefix) {
    if (prefix.size() < 16 || prefix.mid(4, 4) != "ftyp") return false;
    // Raising the size to 16 means a box that states less has just its major brand looked at.
    const qint64 boxSize = std::max<qint64>(16, bigEndian(prefix, 0, 4));
    static const std::array<QByteArray, 8> brands{"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"};
    const auto known = [&](const QByteArray& brand) { return std::find(brands.begin(), brands.end(), brand) != brands.end(); };
    if (known(prefix.mid(8, 4))) return true;
    // Starts at 16 to skip the minor version at 12. With a 32-byte prefix at most four compatible
    // brands are seen.
    for (qint64 at = 16; at + 4 <= boxSize && at + 4 <= prefix.size(); at += 4) {
        if (known(prefix.mid(at, 4))) return true;
    }
    return false;
}

PictureFacts heifFacts(const QString& path) {
    PictureFacts facts;
    facts.format = QStringLiteral("heif");
    const std::optional<HeifPrimaryFacts> primary = readHeifPrimaryFacts(path);
    if (!primary) return facts;
    // A size below 1 stays unset, while the format is kept as "heif".
    if (primary->width >= 1 && primary->height >= 1) {
        facts.width = primary->width;
        facts.height = primary->height;
    }
    facts.hasAlpha = primary->hasAlpha;
    return facts;
}

PictureFacts tiffFacts(QFile& file, const QByteArray& prefix) {
    PictureFacts facts;
    facts.format = QStringLiteral("tiff");
    const bool little = prefix[0] == 'I';
    const auto number = [&](const QByteArray& bytes, qsizetype at, int length) {
        return little ? littleEndian(bytes, at, length) : bigEndian(bytes, at, length);
    };
    const qint64 directory = number(prefix, 4, 4);
    const QByteArray countBytes = readAt(file, directory, 2);
    if (countBytes.size() < 2) return facts;
    const int count = std::clamp(int(number(countBytes, 0, 2)), 0, 256);
    const QByteArray entries = readAt(file, directory + 2, qint64(count) * 12);
    for (qsizetype at = 0; at + 12 <= entries.size(); at += 12) {
        const quint32 tag = number(entries, at, 2);
        const quint32 type = number(entries, at + 2, 2);
        // Type 3 is a 16-bit value held in the first two bytes of the field. Read as four bytes in
        // a big-endian file, a width of 640 would come out as 41943040.
        const quint32 value = type == 3 ? number(entries, at + 8, 2) : number(entries, at + 8, 4);
        if (tag == 256) facts.width = side(value);
        if (tag == 257) facts.height = side(value);
    }
    return facts;
}

}  // namespace

// Compares sums instead of single entries, so the zigzag order of the stored table does not
// matter.
std::optional<int> jpegQualityEstimate(const QByteArray& payload) {
    if (payload.isEmpty()) return std::nullopt;
    // The high half of the first byte tells whether entries take two bytes or one.
    const bool wide = (quint8(payload[0]) >> 4) != 0;
    const qsizetype needed = 1 + (wide ? 128 : 64);
    if (payload.size() < needed) return std::nullopt;
    qint64 sum = 0;
    for (int i = 0; i < 64; ++i) sum += wide ? bigEndian(payload, 1 + 2 * i, 2) : quint8(payload[1 + i]);
    int best = 0;
    qint64 bestGap = std::numeric_limits<qint64>::max();
    for (int q = 1; q <= 100; ++q) {
        // Quality 50 leaves the table as it is. Quality 75 gives scale 50, turning the first entry
        // 16 into 8; quality 100 gives scale 0, and the clamp makes each entry 1, a sum of 64.
        const int scale = q < 50 ? 5000 / q : 200 - 2 * q;
        qint64 scaled = 0;
        for (const int entry : kLuminanceTable) scaled += std::clamp((entry * scale + 50) / 100, 1, 255);
        const qint64 gap = std::llabs(scaled - sum);
        // On a tie the lower quality stays.
        if (gap < bestGap) {
            bestGap = gap;
            best = q;
        }
    }
    // A sum of 1000 allows a gap of up to 158; beyond that the table is taken as not being a
    // scaled standard one.
    if (double(bestGap) > double(sum) * 0.15 + 8) return std::nullopt;
    return best;
}

PictureFacts readPictureFacts(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray prefix = file.read(32);
    // Twelve bytes cover the fixed offsets that the GIF, RIFF and TIFF branches read without a
    // check of their own.
    if (prefix.size() < 12) return {};
    const auto starts = [&](const char* magic) { return prefix.startsWith(magic); };
    if (quint8(prefix[0]) == 0xFF && quint8(prefix[1]) == 0xD8) return jpegFacts(file);
    if (starts("\x89PNG")) return pngFacts(file, prefix);
    if (starts("GIF8")) {
        PictureFacts facts;
        facts.format = QStringLiteral("gif");
        facts.width = int(littleEndian(prefix, 6, 2));
        facts.height = int(littleEndian(prefix, 8, 2));
        return facts;
    }
    if (starts("BM") && prefix.size() >= 26) {
        PictureFacts facts;
        facts.format = QStringLiteral("bmp");
        // Both fields are signed, and a negative height marks rows stored from the top down. The
        // height is widened to 64 bits so that the absolute value of the lowest 32-bit number does
        // not overflow; side then turns it down.
        const qint32 width = qint32(littleEndian(prefix, 18, 4));
        const qint64 height = qint32(littleEndian(prefix, 22, 4));
        facts.width = side(width);
        facts.height = side(std::llabs(height));
        return facts;
    }
    if (starts("RIFF") && prefix.mid(8, 4) == "WEBP") return webpFacts(prefix);
    if (hasHeifBrand(prefix)) {
        file.close();
        return heifFacts(path);
    }
    if (starts("II") || starts("MM")) return tiffFacts(file, prefix);
    return {};
}

}  // namespace vlx
