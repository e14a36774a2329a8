#include "app/subtitles/files/legacy_text_encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <uchardet/uchardet.h>

#include <algorithm>
#include <array>
#include <memory>

namespace vlx {

namespace {

struct LegacyCodePage {
    SubtitleEncoding encoding;
    const char* valueName;
    // The name uchardet gives it.
    const char* detectedName;
    // The name ICU knows it by.
    const char* codecName;
};

// ISO code pages whose Windows sibling uses 0x80-0x9F for quotes and letters:
// uchardet names the ISO one for both, and the C1 rule below tells them apart.
struct WindowsSibling {
    SubtitleEncoding iso;
    SubtitleEncoding windows;
};
constexpr std::array<WindowsSibling, 2> kWindowsSiblings{{
    {SubtitleEncoding::iso8859_9, SubtitleEncoding::cp1254},
    {SubtitleEncoding::iso8859_13, SubtitleEncoding::cp1257},
}};

constexpr std::array<LegacyCodePage, 25> kCodePages{{
    {SubtitleEncoding::cp1250, "cp1250", "WINDOWS-1250", "windows-1250"},
    {SubtitleEncoding::iso8859_2, "iso8859_2", "ISO-8859-2", "ISO-8859-2"},
    {SubtitleEncoding::cp1251, "cp1251", "WINDOWS-1251", "windows-1251"},
    {SubtitleEncoding::iso8859_5, "iso8859_5", "ISO-8859-5", "ISO-8859-5"},
    {SubtitleEncoding::koi8r, "koi8r", "KOI8-R", "KOI8-R"},
    {SubtitleEncoding::ibm866, "ibm866", "IBM866", "IBM866"},
    {SubtitleEncoding::cp1253, "cp1253", "WINDOWS-1253", "windows-1253"},
    {SubtitleEncoding::iso8859_7, "iso8859_7", "ISO-8859-7", "ISO-8859-7"},
    {SubtitleEncoding::cp1255, "cp1255", "WINDOWS-1255", "windows-1255"},
    {SubtitleEncoding::cp1256, "cp1256", "WINDOWS-1256", "windows-1256"},
    {SubtitleEncoding::iso8859_6, "iso8859_6", "ISO-8859-6", "ISO-8859-6"},
    {SubtitleEncoding::shiftJis, "shiftJis", "SHIFT_JIS", "Shift_JIS"},
    {SubtitleEncoding::eucJp, "eucJp", "EUC-JP", "EUC-JP"},
    {SubtitleEncoding::gb18030, "gb18030", "GB18030", "GB18030"},
    {SubtitleEncoding::big5, "big5", "BIG5", "Big5"},
    {SubtitleEncoding::eucKr, "eucKr", "EUC-KR", "EUC-KR"},
    {SubtitleEncoding::cp949, "cp949", "UHC", "windows-949"},
    {SubtitleEncoding::cp1254, "cp1254", "WINDOWS-1254", "windows-1254"},
    {SubtitleEncoding::iso8859_9, "iso8859_9", "ISO-8859-9", "ISO-8859-9"},
    {SubtitleEncoding::cp1257, "cp1257", "WINDOWS-1257", "windows-1257"},
    {SubtitleEncoding::iso8859_13, "iso8859_13", "ISO-8859-13", "ISO-8859-13"},
    {SubtitleEncoding::iso8859_4, "iso8859_4", "ISO-8859-4", "ISO-8859-4"},
    {SubtitleEncoding::cp1258, "cp1258", "WINDOWS-1258", "windows-1258"},
    {SubtitleEncoding::iso2022jp, "iso2022jp", "ISO-2022-JP", "ISO-2022-JP"},
    {SubtitleEncoding::hzGb2312, "hzGb2312", "HZ-GB-2312", "HZ"},
}};

// Code pages that switch character sets with escape sequences in plain
// ASCII, so their files also pass as UTF-8.
bool switchesByEscapes(SubtitleEncoding encoding) {
    return encoding == SubtitleEncoding::iso2022jp || encoding == SubtitleEncoding::hzGb2312;
}

const LegacyCodePage* codePageFor(SubtitleEncoding encoding) {
    const auto* found = std::find_if(kCodePages.begin(), kCodePages.end(),
                                     [encoding](const LegacyCodePage& page) { return page.encoding == encoding; });
    return found == kCodePages.end() ? nullptr : found;
}

const LegacyCodePage* codePageDetectedAs(QByteArrayView name) {
    const auto* found = std::find_if(kCodePages.begin(), kCodePages.end(), [name](const LegacyCodePage& page) {
        return name.compare(QByteArrayView(page.detectedName), Qt::CaseInsensitive) == 0;
    });
    return found == kCodePages.end() ? nullptr : found;
}

// uchardet's answer for the bytes; empty when it has none.
QByteArray detectedCharsetName(const QByteArray& bytes) {
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, decltype(&uchardet_delete)> detector(uchardet_new(),
                                                                                                  &uchardet_delete);
    if (!detector) return {};
    if (uchardet_handle_data(detector.get(), bytes.constData(), static_cast<size_t>(bytes.size())) != 0) return {};
    uchardet_data_end(detector.get());
    return QByteArray(uchardet_get_charset(detector.get()));
}

// Real text has no C1 controls; an ISO code page gives them for the bytes
// 0x80-0x9F that a Windows code page uses for letters and quotes.
bool holdsC1Control(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x80 && c.unicode() <= 0x9F; });
}

std::optional<QString> decodeStrictly(const QByteArray& bytes, const LegacyCodePage& page) {
    QStringDecoder decoder(page.codecName, QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || holdsC1Control(text)) return std::nullopt;
    const std::optional<QByteArray> again = encodeLegacyText(text, page.encoding);
    if (!again) return std::nullopt;
    // A decoding that does not give the bytes back would change untouched
    // lines on the next save. An escape code page may place its switches
    // elsewhere and still say the same (encodeLegacyText read it back).
    if (*again != bytes && !switchesByEscapes(page.encoding)) return std::nullopt;
    return text;
}

std::optional<DecodedSubtitleText> decodedIn(const QByteArray& bytes, const LegacyCodePage& page) {
    auto text = decodeStrictly(bytes, page);
    if (!text) return std::nullopt;
    return DecodedSubtitleText{std::move(*text), page.encoding};
}

std::optional<DecodedSubtitleText> decodeAsDetected(const QByteArray& bytes, bool escapesOnly) {
    const LegacyCodePage* page = codePageDetectedAs(detectedCharsetName(bytes));
    if (!page || switchesByEscapes(page->encoding) != escapesOnly) return std::nullopt;
    if (auto decoded = decodedIn(bytes, *page)) return decoded;
    for (const WindowsSibling& sibling : kWindowsSiblings) {
        if (sibling.iso == page->encoding) return decodedIn(bytes, *codePageFor(sibling.windows));
    }
    return std::nullopt;
}

// Whether the bytes are plain ASCII with the escapes that start a switch to
// another set: ESC "$" of ISO-2022-JP, "~{" of HZ.
bool holdsSevenBitEscapes(const QByteArray& bytes) {
    if (std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return false;
    return bytes.contains("\x1B$") || bytes.contains("~{");
}

}  // namespace

std::optional<DecodedSubtitleText> decodeDetectedLegacyText(const QByteArray& bytes) {
    return decodeAsDetected(bytes, false);
}

std::optional<DecodedSubtitleText> decodeDetectedEscapedText(const QByteArray& bytes) {
    if (!holdsSevenBitEscapes(bytes)) return std::nullopt;
    return decodeAsDetected(bytes, true);
}

std::optional<bool> unmarkedUtf16LittleEndian(const QByteArray& bytes) {
    if (bytes.size() < 4 || bytes.size() % 2 != 0) return std::nullopt;
    const qsizetype looked = std::min<qsizetype>(bytes.size(), 8192);
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < looked; ++i) {
        if (bytes[i] == 0) ++(i % 2 == 0 ? evenZeros : oddZeros);
    }
    // Text in UTF-16 has a NUL in half of the unit of every ASCII character
    // (digits, arrows and line ends fill every subtitle); text in any other
    // encoding has none.
    const qsizetype pairs = looked / 2;
    std::optional<bool> littleEndian;
    if (oddZeros * 5 >= pairs && evenZeros * 50 < pairs) littleEndian = true;
    if (evenZeros * 5 >= pairs && oddZeros * 50 < pairs) littleEndian = false;
    if (!littleEndian) return std::nullopt;
    QStringDecoder decoder(*littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // The decoder passes lone surrogates through; text never holds one.
    if (decoder.hasError() || !text.isValidUtf16()) return std::nullopt;
    return littleEndian;
}

std::optional<QByteArray> encodeLegacyText(const QString& text, SubtitleEncoding encoding) {
    const LegacyCodePage* page = codePageFor(encoding);
    if (!page) return std::nullopt;
    QStringEncoder encoder(page->codecName, QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) return std::nullopt;
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) return std::nullopt;
    // ICU opens HZ with a switch to ASCII, where HZ text starts anyway; left
    // in, it makes the file read as something else the next time.
    if (encoding == SubtitleEncoding::hzGb2312 && bytes.startsWith("~}")) bytes.remove(0, 2);
    // ICU writes a look-alike for some characters without calling it an error.
    QStringDecoder decoder(page->codecName, QStringConverter::Flag::Stateless);
    const QString readBack = decoder.decode(bytes);
    if (decoder.hasError() || readBack != text) return std::nullopt;
    return bytes;
}

QString legacyEncodingValueName(SubtitleEncoding encoding) {
    const LegacyCodePage* page = codePageFor(encoding);
    return page ? QString::fromLatin1(page->valueName) : QString();
}

}  // namespace vlx
