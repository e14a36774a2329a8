/*
 * Moves EXIF details from a source picture into its encoded copy, held in between as one raw
 * TIFF-structured block. readExif takes the block out of the source, exifOrientation and
 * takenDateFromExif read single values from it, and carryDetailsInto edits it through
 * carryOverExif, then has writeExifInto put it into the encoded bytes. JPEG and WebP output goes
 * through Exiv2, while PNG chunks are rewritten and a TIFF file's Orientation is read by hand.
 * What Exiv2 cannot parse ends as none, as Orientation 1 or as unchanged bytes, not as an
 * exception for the caller.
 */
#include "app/media/photos/photo_exif.h"

#include "app/core/local_file_argument.h"
#include "app/media/photos/heif_decoder.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <exiv2/exiv2.hpp>

#include <array>
#include <mutex>
#include <set>

namespace vlx {
namespace {

// An APP1 segment holds at most 65,535 bytes, 8 of them its length and "Exif".
constexpr qsizetype kLargestJpegBlock = 65527;

// Exiv2's log level and XMP parser are global to the process and their setup is not thread-safe,
// so it runs once, before the first parse on whichever worker gets there first. Each function here
// that enters Exiv2's parsers calls this beforehand.
void prepareExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

const Exiv2::byte* bytesOf(const QByteArray& bytes) {
    return reinterpret_cast<const Exiv2::byte*>(bytes.constData());
}

// The block has to start at its TIFF header, which is 8 bytes long and opens with the byte order
// mark. One that still has the segment's "Exif" prefix in front starts with neither "II" nor "MM"
// and gives none. A block that parses but holds no entries also gives none, so callers have one
// case to handle.
std::optional<Exiv2::ExifData> decodeBlock(const QByteArray& block) {
    if (block.size() < 8 || !(block.startsWith("II") || block.startsWith("MM"))) return std::nullopt;
    prepareExiv2();
    try {
        Exiv2::ExifData data;
        Exiv2::ExifParser::decode(data, bytesOf(block), uint32_t(block.size()));
        if (data.empty()) return std::nullopt;
        return data;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Exiv2 may throw here, so callers keep the call inside their own try block.
QByteArray encodeBlock(const Exiv2::ExifData& data, Exiv2::ByteOrder order) {
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order, data);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

// Lets a rewritten block keep the byte order of its source. Anything but "MM" counts as
// little-endian, which is enough because decodeBlock has refused other marks by then.
Exiv2::ByteOrder orderOf(const QByteArray& block) {
    return block.startsWith("MM") ? Exiv2::bigEndian : Exiv2::littleEndian;
}

// The first datum of the directory with the tag number.
Exiv2::ExifData::iterator findTag(Exiv2::ExifData& data, const char* group, uint16_t tag) {
    // The group has to match as well as the number, since the same tag can sit in the first
    // directory ("Image") and in the Exif directory ("Photo"). The result is data.end() when there
    // is no match, so check it before use.
    return std::find_if(data.begin(), data.end(), [&](const Exiv2::Exifdatum& datum) {
        return datum.tag() == tag && datum.groupName() == group;
    });
}

// Tags a copy keeps with only the date, the camera and the exposure.
const std::set<uint16_t>& keptFirstDirectoryTags() {
    // 274 has to stay, because carryOverExif sets the Orientation after the cut and changes only
    // entries that are still there. 306 is the last date takenDateFromExif falls back to.
    static const std::set<uint16_t> tags{271, 272, 274, 282, 283, 296, 305, 306, 531, 34665};
    return tags;
}

const std::set<uint16_t>& keptExifDirectoryTags() {
    // Built on first use from single numbers and two runs of ten. 36867 and 36868 are the dates
    // takenDateFromExif reads, and 40962 and 40963 the pixel size that carryOverExif updates after
    // the cut.
    static const std::set<uint16_t> tags = [] {
        std::set<uint16_t> kept{33434, 33437, 34850, 34855, 34864, 34865, 34866, 34867, 36864, 36867, 36868,
                                36880, 36881, 36882, 37121, 37122, 37520, 37521, 37522, 40960, 40961, 40962,
                                40963, 41486, 41487, 41488, 41495, 41728, 41729, 41996, 42034, 42035, 42036};
        for (uint16_t tag = 37377; tag <= 37386; ++tag) kept.insert(tag);
        for (uint16_t tag = 41985; tag <= 41994; ++tag) kept.insert(tag);
        return kept;
    }();
    return tags;
}

// An entry the block has of one value changes; none is added, and a SHORT
// takes no value it cannot hold.
void setSingleValue(Exiv2::ExifData& data, const char* group, uint16_t tag, qint64 value) {
    const auto found = findTag(data, group, tag);
    if (found == data.end() || found->count() != 1) return;
    if (found->typeId() == Exiv2::unsignedShort) {
        // A width of 70,000 does not fit 16 bits, so a SHORT entry keeps its old value instead of
        // a wrapped one.
        if (value < 0 || value > 65535) return;
        found->setValue(std::to_string(value));
    } else if (found->typeId() == Exiv2::unsignedLong) {
        if (value < 0 || value > 0xFFFFFFFFLL) return;
        found->setValue(std::to_string(value));
    }
}

void keepOnlyDateAndCamera(Exiv2::ExifData& data) {
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns and steps
    // forward itself only past a kept entry.
    for (auto it = data.begin(); it != data.end();) {
        const std::string group = it->groupName();
        // Groups other than these two, such as GPSInfo and the maker notes, match neither test and
        // are dropped whole.
        const bool kept = (group == "Image" && keptFirstDirectoryTags().contains(it->tag())) ||
                          (group == "Photo" && keptExifDirectoryTags().contains(it->tag()));
        it = kept ? std::next(it) : data.erase(it);
    }
}

// The CRC-32 that PNG asks for: the register starts as all ones and is inverted at the end. The
// table holds the result of eight bit steps for each byte value and is built on first use.
quint32 pngCrc(const QByteArray& bytes) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFU;
    for (const char byte : bytes) crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFU;
}

// PNG stores its numbers with the highest byte first, so 258 becomes 00 00 01 02.
void appendBigEndian(QByteArray& out, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.append(char((value >> shift) & 0xFF));
}

// PNG keeps EXIF in one "eXIf" chunk before the picture data.
QByteArray writePngExif(const QByteArray& png, const std::optional<QByteArray>& block) {
    if (png.size() < 8 || quint8(png[0]) != 137 || png[1] != 'P') return png;
    QByteArray out = png.left(8);
    bool inserted = false;
    qint64 at = 8;
    // A chunk is 4 bytes of length, 4 of type, the data and 4 of CRC, so 12 bytes is the smallest
    // one possible.
    while (at + 12 <= png.size()) {
        // The casts to quint8 come first because char may be signed, and a byte of 0x80 or more
        // would otherwise spread its sign over the higher bits.
        const quint32 length = (quint32(quint8(png[at])) << 24) | (quint32(quint8(png[at + 1])) << 16) |
                               (quint32(quint8(png[at + 2])) << 8) | quint32(quint8(png[at + 3]));
        // Worked out in 64 bits, since a length close to 4 GB plus 12 would wrap in 32. A chunk
        // that claims to run past the end returns the input untouched, not half a copy.
        const qint64 end = at + 12 + qint64(length);
        if (end > png.size()) return png;
        const QByteArray type = png.mid(at + 4, 4);
        // The picture data may be split over several IDAT chunks, so `inserted` keeps the block in
        // front of the first one only. IEND is the fallback for a file without IDAT.
        if (!inserted && block && (type == "IDAT" || type == "IEND")) {
            // The CRC covers the type and the data, but the length counts the data alone, hence
            // block->size() there and `typed` for the CRC.
            const QByteArray typed = QByteArrayLiteral("eXIf") + *block;
            appendBigEndian(out, quint32(block->size()));
            out += typed;
            appendBigEndian(out, pngCrc(typed));
            inserted = true;
        }
        // Any eXIf chunk already present is left out, so the result holds the new block or none.
        if (type != "eXIf") out += png.mid(at, end - at);
        at = end;
    }
    return out;
}

}  // namespace

std::optional<QByteArray> readExif(const QString& path, const QString& format) {
    static const QStringList carriers{QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp"),
                                      QStringLiteral("heif")};
    if (!carriers.contains(format)) return std::nullopt;
    if (format == QStringLiteral("heif")) return readHeifExifBlock(path);
    const std::optional<std::string> local = localFileArgument(path);
    if (!local) return std::nullopt;
    prepareExiv2();
    try {
        // Exiv2's file access reads only what the format's parser asks for
        // (the segments before the picture data), whatever the file's size.
        auto image = Exiv2::ImageFactory::open(*local);
        image->readMetadata();
        const Exiv2::ExifData& data = image->exifData();
        if (data.empty()) return std::nullopt;
        // Exiv2 can also report an invalid order when it met none. That falls to little-endian, so
        // the encoder gets a definite order.
        const Exiv2::ByteOrder order = image->byteOrder() == Exiv2::bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian;
        return encodeBlock(data, order);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("PhotoExif: %1: %2").arg(path, QString::fromLocal8Bit(error.what()));
        return std::nullopt;
    }
}

int exifOrientation(const QByteArray& block) {
    std::optional<Exiv2::ExifData> data = decodeBlock(block);
    if (!data) return 1;
    const auto found = findTag(*data, "Image", 274);
    if (found == data->end() || found->count() != 1) return 1;
    const long value = found->toLong();
    return value >= 1 && value <= 8 ? int(value) : 1;
}

// Reads the file directly: the 8-byte header, the offset of the first directory at byte 4, then
// that directory's 12-byte entries. The picture data is not loaded.
int readTiffOrientation(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const QByteArray head = file.read(8);
    if (head.size() < 8 || !(head.startsWith("II") || head.startsWith("MM"))) return 1;
    const bool little = head.startsWith("II");
    // Builds a number from its highest byte down. The bytes 01 02 give 513 when little-endian and
    // 258 when big-endian.
    const auto number = [&](const QByteArray& bytes, int at, int length) {
        quint32 value = 0;
        for (int i = 0; i < length; ++i) {
            const int index = little ? at + length - 1 - i : at + i;
            value = (value << 8) | quint8(bytes[index]);
        }
        return value;
    };
    if (!file.seek(number(head, 4, 4))) return 1;
    const QByteArray countBytes = file.read(2);
    if (countBytes.size() < 2) return 1;
    // The cap keeps a wrong count from reading more than 512 * 12 = 6,144 bytes. The loop below
    // goes by the bytes that arrived, so a directory cut short by the end of the file just ends
    // the search.
    const int count = std::clamp(int(number(countBytes, 0, 2)), 0, 512);
    const QByteArray entries = file.read(qint64(count) * 12);
    for (int at = 0; at + 12 <= entries.size(); at += 12) {
        if (number(entries, at, 2) != 274) continue;
        // A SHORT sits in the first two bytes of the 4-byte value field in either byte order, so
        // two bytes are read, not four.
        const quint32 value = number(entries, at + 8, 2);
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

std::optional<QDateTime> parseExifDateTime(const QString& text) {
    // The pattern has no end anchor, so text after the seconds is ignored.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{4}):(\\d{2}):(\\d{2})[ T](\\d{2}):(\\d{2}):(\\d{2})"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    if (year <= 1825 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    // A time past its range carries into the next unit on the wall clock:
    // counting seconds from midnight would move every time of a day the
    // clocks change by the hour they skip or repeat.
    const qint64 seconds =
        match.captured(4).toLongLong() * 3600 + match.captured(5).toLongLong() * 60 + match.captured(6).toLongLong();
    const QDate carried = date.addDays(seconds / 86400);
    // Only a carry within the day is accepted. "08:00:75" is 28,875 seconds and becomes 08:01:15,
    // but "23:59:60" is 86,400 seconds, lands on the next day and gives none.
    if (carried.month() != month || carried.day() != day) return std::nullopt;
    return QDateTime(carried, QTime::fromMSecsSinceStartOfDay(int(seconds % 86400) * 1000));
}

std::optional<QDateTime> takenDateFromExif(const QByteArray& block) {
    std::optional<Exiv2::ExifData> data = decodeBlock(block);
    if (!data) return std::nullopt;
    for (const uint16_t tag : {uint16_t(36867), uint16_t(36868), uint16_t(306)}) {
        auto found = findTag(*data, "Image", tag);
        if (found == data->end()) found = findTag(*data, "Photo", tag);
        if (found == data->end()) continue;
        // A date that does not parse, such as "0000:00:00 00:00:00", leads on to the next tag
        // instead of ending the search.
        if (const auto parsed = parseExifDateTime(QString::fromStdString(found->toString()))) return parsed;
    }
    return std::nullopt;
}

// Height comes before width here and in carryDetailsInto. Both are optional ints, so swapped
// arguments would still compile.
std::optional<QByteArray> carryOverExif(const QByteArray& block, PhotoMetadata rule, std::optional<int> height,
                                        std::optional<int> width) {
    if (rule == PhotoMetadata::none) return std::nullopt;
    std::optional<Exiv2::ExifData> data = decodeBlock(block);
    if (!data) return std::nullopt;
    try {
        Exiv2::ExifThumb(*data).erase();
        if (rule == PhotoMetadata::dateAndCamera) keepOnlyDateAndCamera(*data);
        // This and the sizes below come after the cut, so entries the rule dropped do not return.
        setSingleValue(*data, "Image", 274, 1);
        // The size can stand in both directories, so both pairs change together. With only one
        // side known, the source's numbers stay.
        if (width && height) {
            setSingleValue(*data, "Image", 256, *width);
            setSingleValue(*data, "Image", 257, *height);
            setSingleValue(*data, "Photo", 40962, *width);
            setSingleValue(*data, "Photo", 40963, *height);
        }
        return encodeBlock(*data, orderOf(block));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QByteArray writeExifInto(const QByteArray& picture, PhotoFormat format, const std::optional<QByteArray>& block) {
    if (format == PhotoFormat::png) return writePngExif(picture, block);
    if (format != PhotoFormat::jpeg && format != PhotoFormat::webp) return picture;
    prepareExiv2();
    try {
        auto image = Exiv2::ImageFactory::open(bytesOf(picture), long(picture.size()));
        image->readMetadata();
        // Clearing comes first, so the encoder's own EXIF goes even when there is no block or it
        // does not decode.
        image->clearExifData();
        if (block) {
            if (std::optional<Exiv2::ExifData> data = decodeBlock(*block)) image->setExifData(*data);
        }
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        // writeMetadata changed the image's in-memory copy, not `picture`. Opening it again puts
        // the read position back at the start, so the whole result is read.
        if (io.open() != 0) return picture;
        const Exiv2::DataBuf written = io.read(long(io.size()));
        io.close();
        // The bytes are copied out because the buffer is freed when `written` goes out of scope.
        return QByteArray(reinterpret_cast<const char*>(written.pData_), qsizetype(written.size_));
    } catch (const std::exception&) {
        return picture;
    }
}

CarriedDetails carryDetailsInto(const QByteArray& output, const PhotoConvertSpec& spec,
                                const std::optional<QByteArray>& sourceBlock, std::optional<int> height,
                                std::optional<int> width) {
    CarriedDetails carried{output, {}};
    std::optional<QByteArray> block;
    if (keepsDetails(spec) && sourceBlock) {
        block = carryOverExif(*sourceBlock, spec.metadata, height, width);
        if (!block) {
            carried.notes << QStringLiteral("The details could not be read, so the copy has none.");
        } else if (spec.format == PhotoFormat::jpeg && block->size() > kLargestJpegBlock) {
            carried.notes << QStringLiteral("The details were too large to carry over.");
            // A 70,000-byte block would not fit a JPEG segment, so the copy goes on without
            // details instead of failing.
            block.reset();
        }
    } else if (spec.format == PhotoFormat::avif && spec.metadata != PhotoMetadata::none && sourceBlock) {
        carried.notes << QStringLiteral("AVIF copies carry no details.");
    }
    // Runs with an empty `block` too, since this call is also what strips the encoder's EXIF from
    // JPEG, PNG and WebP. Other formats come back as they were.
    carried.bytes = writeExifInto(output, spec.format, block);
    return carried;
}

}  // namespace vlx
