/*
 * Turns subtitle bytes into text together with the encoding they were read in, and turns text back
 * into bytes for a given encoding. Decoding asks the most certain evidence first: a byte-order
 * mark, then the checks for texts that would also pass as UTF-8, then strict UTF-8, then a
 * detected code page, and at the end Windows-1252, which accepts every byte. The encoding found
 * travels with the text to the writer, so both directions have to know the same set of encodings.
 */
#include "app/core/small_helpers.h"
#include "app/media/transcode/transcode_profile.h"
#include "app/subtitles/files/legacy_text_encoding.h"
#include "app/subtitles/files/subtitle_cues.h"

#include <QStringDecoder>

#include <array>

namespace vlx {

namespace {

using namespace Qt::StringLiterals;

// Code page 1252 at 0x80-0x9F; its five unused bytes stand for the control
// characters of the same value, so every byte decodes.
constexpr std::array<char16_t, 32> kWindows1252HighRow{0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only 0x80 to 0x9F need the table, because every other byte has the same number in Unicode. Byte
// 0x93 reads entry 0x13, the opening quote U+201C, while 0xE9 becomes U+00E9 directly.
QString decodeWindows1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        // Where `char` is signed, bytes from 0x80 on are negative; without the cast the range test
        // and the table index would fail.
        const auto value = static_cast<unsigned char>(byte);
        text.append(QChar(value >= 0x80 && value <= 0x9F ? kWindows1252HighRow[value - 0x80] : char16_t{value}));
    }
    return text;
}

// Code units in pairs from `from`; a last odd byte is not part of the text.
// Surrogates pass through as code units, so pairs form their characters.
QString decodeUtf16(const QByteArray& bytes, qsizetype from, bool littleEndian) {
    QString text;
    text.reserve((bytes.size() - from) / 2);
    // With `from` 2 and seven bytes, the pairs at 2 and 4 are read and byte 6 is dropped.
    for (qsizetype i = from; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text.append(QChar(static_cast<char16_t>(littleEndian ? (second << 8) | first : (first << 8) | second)));
    }
    return text;
}

// `marked` is false for the two encodings without a mark, so a file that came without one does not
// gain one. U+20AC is written as AC 20 in little-endian order and as 20 AC in big-endian order.
QByteArray encodeUtf16(const QString& text, bool littleEndian, bool marked = true) {
    QByteArray bytes;
    bytes.reserve(2 + text.size() * 2);
    if (marked) bytes.append(littleEndian ? "\xFF\xFE" : "\xFE\xFF", 2);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char high = static_cast<char>(u >> 8);
        const char low = static_cast<char>(u & 0xFF);
        bytes.append(littleEndian ? low : high);
        bytes.append(littleEndian ? high : low);
    }
    return bytes;
}

bool startsWith(const QByteArray& bytes, const char* mark, qsizetype length) {
    // The size test has to come first, since `first` needs that many bytes to be there.
    return bytes.size() >= length && bytes.first(length) == QByteArrayView(mark, length);
}

// Also put before a text that its code page cannot hold, so that the next read knows it as UTF-8
// by the mark.
const QByteArray kUtf8Mark("\xEF\xBB\xBF", 3);

}  // namespace

QString valueName(SubtitleEncoding value) {
    switch (value) {
        case SubtitleEncoding::utf8:
            return u"utf8"_s;
        case SubtitleEncoding::utf8Bom:
            return u"utf8Bom"_s;
        case SubtitleEncoding::utf16le:
            return u"utf16le"_s;
        case SubtitleEncoding::utf16be:
            return u"utf16be"_s;
        case SubtitleEncoding::utf16leNoMark:
            return u"utf16leNoMark"_s;
        case SubtitleEncoding::utf16beNoMark:
            return u"utf16beNoMark"_s;
        case SubtitleEncoding::cp1252:
            return u"cp1252"_s;
        default:
            // The older code pages are named by the legacy module; an encoding added to the enum
            // needs a case here or a name there.
            return legacyEncodingValueName(value);
    }
}

// The transcode side stores these two by the same names.
QString valueName(DefaultSubtitlePolicy value) {
    return defaultSubtitlePolicyName(value);
}

QString valueName(SubtitleHandling value) {
    return subtitleHandlingName(value);
}

QString textForm(SubtitleEncoding value) {
    return u"SubtitleEncoding."_s + valueName(value);
}
QString textForm(DefaultSubtitlePolicy value) {
    return u"DefaultSubtitlePolicy."_s + valueName(value);
}
QString textForm(SubtitleHandling value) {
    return u"SubtitleHandling."_s + valueName(value);
}


DecodedSubtitleText decodeSubtitleBytes(const QByteArray& bytes) {
    if (startsWith(bytes, "\xEF\xBB\xBF", 3)) {
        // Bad sequences become U+FFFD; a second mark after the first is text.
        QStringDecoder lenient(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return {lenient.decode(QByteArrayView(bytes).sliced(3)), SubtitleEncoding::utf8Bom};
    }
    if (startsWith(bytes, "\xFF\xFE", 2)) return {decodeUtf16(bytes, 2, true), SubtitleEncoding::utf16le};
    if (startsWith(bytes, "\xFE\xFF", 2)) return {decodeUtf16(bytes, 2, false), SubtitleEncoding::utf16be};
    // Both pass as UTF-8: NUL bytes and escapes are valid there.
    if (const std::optional<bool> littleEndian = unmarkedUtf16LittleEndian(bytes)) {
        return {decodeUtf16(bytes, 0, *littleEndian),
                *littleEndian ? SubtitleEncoding::utf16leNoMark : SubtitleEncoding::utf16beNoMark};
    }
    if (auto escaped = decodeDetectedEscapedText(bytes)) return std::move(*escaped);
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = strict.decode(bytes);
    // One reported error rejects UTF-8 for the whole file, because text in an older code page
    // rarely forms valid UTF-8 sequences by chance.
    if (!strict.hasError()) return {std::move(text), SubtitleEncoding::utf8};
    // Serves twice: as the text a detected code page is compared with, and as the result when none
    // is used.
    QString western = decodeWindows1252(bytes);
    // A code page that reads these bytes as Windows-1252 does is kept as
    // Windows-1252, the way such files have always been written back.
    auto detected = decodeDetectedLegacyText(bytes);
    // A file detected as iso8859_9 whose only high byte is 0xE9 reads the same both ways and stays
    // cp1252; with a 0xFE it gives U+015F instead of U+00FE, so the detected page is kept.
    if (detected && detected->text != western) return std::move(*detected);
    return {std::move(western), SubtitleEncoding::cp1252};
}

// The bytes can be in another encoding than the one asked for: after the fall-back to marked
// UTF-8, decoding them again reports utf8Bom.
QByteArray writeSubtitleText(const QString& text, SubtitleEncoding encoding) {
    switch (encoding) {
        case SubtitleEncoding::utf8:
            return text.toUtf8();
        case SubtitleEncoding::utf8Bom:
            return kUtf8Mark + text.toUtf8();
        case SubtitleEncoding::utf16le:
            return encodeUtf16(text, true);
        case SubtitleEncoding::utf16be:
            return encodeUtf16(text, false);
        case SubtitleEncoding::utf16leNoMark:
            return encodeUtf16(text, true, false);
        case SubtitleEncoding::utf16beNoMark:
            return encodeUtf16(text, false, false);
        case SubtitleEncoding::cp1252:
            if (auto bytes = encodeWindows1252(text)) return *bytes;
            return kUtf8Mark + text.toUtf8();
        default:
            if (auto bytes = encodeLegacyText(text, encoding)) return *bytes;
            return kUtf8Mark + text.toUtf8();
    }
}

}  // namespace vlx
