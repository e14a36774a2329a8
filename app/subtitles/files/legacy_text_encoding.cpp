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

constexpr std::array<LegacyCodePage, 17> kCodePages{{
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
}};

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
    // A decoding that does not give the bytes back would change untouched
    // lines on the next save.
    if (encodeLegacyText(text, page.encoding) != bytes) return std::nullopt;
    return text;
}

}  // namespace

std::optional<DecodedSubtitleText> decodeDetectedLegacyText(const QByteArray& bytes) {
    const LegacyCodePage* page = codePageDetectedAs(detectedCharsetName(bytes));
    if (!page) return std::nullopt;
    auto text = decodeStrictly(bytes, *page);
    if (!text) return std::nullopt;
    return DecodedSubtitleText{std::move(*text), page->encoding};
}

std::optional<QByteArray> encodeLegacyText(const QString& text, SubtitleEncoding encoding) {
    const LegacyCodePage* page = codePageFor(encoding);
    if (!page) return std::nullopt;
    QStringEncoder encoder(page->codecName, QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) return std::nullopt;
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) return std::nullopt;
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
