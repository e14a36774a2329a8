#include "app/core/text_sanitizer.h"

#include <QRegularExpression>

namespace vlx {
namespace {

QRegularExpression unicodePattern(const char* pattern) {
    return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::UseUnicodePropertiesOption);
}

const QRegularExpression& controlsWithoutBreaks() {
    static const QRegularExpression re = unicodePattern("[\\x00-\\x08\\x0b\\x0c\\x0e-\\x1f\\x7f]");
    return re;
}

const QRegularExpression& allControls() {
    static const QRegularExpression re = unicodePattern("[\\x00-\\x1f\\x7f]");
    return re;
}

const QRegularExpression& lineBreaks() {
    static const QRegularExpression re = unicodePattern("[\\t\\n\\r\\x0b\\x0c]");
    return re;
}

const QRegularExpression& invisibleMarks() {
    static const QRegularExpression re =
        unicodePattern("[\\x{200b}-\\x{200f}\\x{202a}-\\x{202e}\\x{2066}-\\x{2069}\\x{feff}]");
    return re;
}

const QRegularExpression& emoji() {
    static const QRegularExpression re =
        unicodePattern("[\\x{2600}-\\x{27bf}\\x{fe0f}\\x{20e3}]|[\\x{1f000}-\\x{1faff}]|[\\x{e0020}-\\x{e007f}]");
    return re;
}

const QRegularExpression& whiteSpaceRun() {
    static const QRegularExpression re = unicodePattern("\\s+");
    return re;
}

QString removed(QString text, const QRegularExpression& pattern) {
    return text.remove(pattern);
}

}  // namespace

QString truncateText(const QString& text, int maxLength) {
    if (maxLength < 1) return {};
    qsizetype end = 0;
    int codePoints = 0;
    while (end < text.size() && codePoints < maxLength) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
        ++codePoints;
    }
    return text.left(end);
}

QString stripInvisibleCharacters(const QString& text, std::optional<int> maxLength, bool trim) {
    QString out = removed(removed(text, controlsWithoutBreaks()), invisibleMarks());
    if (maxLength) out = truncateText(out, *maxLength);
    return trim ? out.trimmed() : out;
}

QString stripEmojiAndControls(const QString& text) {
    QString out = text;
    out.replace(lineBreaks(), QStringLiteral(" "));
    out.remove(allControls());
    out.remove(invisibleMarks());
    out.remove(emoji());
    return out;
}

QString sanitizeDisplayText(const QString& text, int maxLength) {
    QString out = stripEmojiAndControls(text);
    out.replace(whiteSpaceRun(), QStringLiteral(" "));
    return truncateText(out.trimmed(), maxLength).trimmed();
}

}  // namespace vlx
