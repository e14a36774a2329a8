/*
 * Cuts, pads, re-cases and filters text for the placeholders, and names the folders above a file.
 * QString indexes by UTF-16 unit while the template language counts code points, so the cutting
 * functions turn a count into a unit offset through one shared walk. The folder lookup climbs by
 * repeating a single step until the path stops changing.
 */
#include "app/naming/templates/template_text.h"

#include "app/catalog/names/path_text.h"
#include "app/core/ascii_digits.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace vlx {

namespace {

// The index must be below the length. A lone surrogate counts as one unit, so a walk built on this
// moves forward over malformed text too.
qsizetype unitsOfCodePointAt(QStringView text, qsizetype index) {
    return text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate() ? 2 : 1;
}

// The position in UTF-16 units where code point `count` starts; the length of
// the text when it has no more code points.
qsizetype unitOffsetOfCodePoint(QStringView text, qint64 count) {
    qsizetype index = 0;
    // A zero or negative count gives offset 0, and a huge one stops at the end of the text, so
    // callers need no upper bound.
    for (qint64 seen = 0; seen < count && index < text.size(); ++seen) index += unitsOfCodePointAt(text, index);
    return index;
}

// The characters that \s matches in JavaScript. QChar::isSpace differs: it leaves out U+FEFF and
// takes U+0085.
bool isEcmaScriptWhiteSpace(char16_t c) {
    switch (c) {
        case u'\t':
        case u'\n':
        case 0x0b:
        case 0x0c:
        case u'\r':
        case u' ':
        case 0x00a0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202f:
        case 0x205f:
        case 0x3000:
        case 0xfeff:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200a;
    }
}

bool isFolderSeparator(QChar c) {
    return c == u'/' || c == u'\\';
}

// The folder part of a path: everything before its last separator, the root
// itself when the separator is the first character, and the path unchanged
// when it has no separator left to climb over.
QString folderPart(const QString& path) {
    // Trailing separators go first, so "/a/b/" gives "/a" and not "/a/b". Stopping at one
    // character keeps a lone root.
    qsizetype end = path.size();
    while (end > 1 && isFolderSeparator(path[end - 1])) --end;
    const QStringView trimmed = QStringView(path).left(end);
    qsizetype cut = trimmed.size() - 1;
    while (cut >= 0 && !isFolderSeparator(trimmed[cut])) --cut;
    if (cut < 0) return path;
    return cut == 0 ? trimmed.left(1).toString() : trimmed.left(cut).toString();
}

QString upperFirstLowerRest(const QString& word) {
    // The word must not be empty, as its first unit is read. Taking a whole code point keeps a
    // letter made of a surrogate pair intact.
    const qsizetype first = unitsOfCodePointAt(word, 0);
    return word.left(first).toUpper() + word.mid(first).toLower();
}

}  // namespace

qsizetype codePointCount(QStringView text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); i += unitsOfCodePointAt(text, i)) ++count;
    return count;
}

QString leftCodePoints(const QString& text, qint64 count) {
    return text.left(unitOffsetOfCodePoint(text, std::max<qint64>(count, 0)));
}

QString rightCodePoints(const QString& text, qint64 count) {
    const qsizetype total = codePointCount(text);
    // The last 2 of 5 code points means skipping 3; a count above the total skips none and gives
    // the whole text.
    const qint64 skip = std::max<qint64>(total - std::max<qint64>(count, 0), 0);
    return text.mid(unitOffsetOfCodePoint(text, skip));
}

QString midCodePoints(const QString& text, qint64 start, qint64 length) {
    const qsizetype from = unitOffsetOfCodePoint(text, start);
    if (from >= text.size()) return {};
    const QStringView rest = QStringView(text).mid(from);
    return rest.left(unitOffsetOfCodePoint(rest, length)).toString();
}

QString padWithZeros(const QString& text, qint64 width) {
    const qsizetype length = codePointCount(text);
    // A text already wide enough is returned whole, never cut.
    return length >= width ? text : QString(width - length, u'0') + text;
}

QString toTitleCase(const QString& text) {
    static const QSet<QString> smallWords{QStringLiteral("a"),   QStringLiteral("an"),  QStringLiteral("the"),
                                          QStringLiteral("and"), QStringLiteral("but"), QStringLiteral("or"),
                                          QStringLiteral("nor"), QStringLiteral("for"), QStringLiteral("yet"),
                                          QStringLiteral("so"),  QStringLiteral("in"),  QStringLiteral("on"),
                                          QStringLiteral("at"),  QStringLiteral("to"),  QStringLiteral("by"),
                                          QStringLiteral("of"),  QStringLiteral("vs"),  QStringLiteral("is")};
    if (text.isEmpty()) return text;
    QStringList words = text.split(u' ');
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString& word = words[i];
        // Double spaces leave empty pieces; they stay in the list so that the join restores the
        // spacing.
        if (word.isEmpty()) continue;
        const QString lower = word.toLower();
        // Position is judged by piece, so a trailing space makes an empty last piece and the "of"
        // in "Lord of " counts as inner.
        const bool inner = i != 0 && i != words.size() - 1;
        word = inner && smallWords.contains(lower) ? lower : upperFirstLowerRest(word);
    }
    return words.join(u' ');
}

QString parentFolderName(const std::optional<QString>& filePath, qint64 level) {
    if (!filePath || filePath->isEmpty()) return {};
    QString folder = folderPart(*filePath);
    if (folder == *filePath) return {};  // a bare file name: no folder holds it here
    // Levels 0 and 1 skip the loop. For "/a/b/c.mkv" the folder is "/a/b", and level 2 climbs once
    // to "/a".
    for (qint64 climbed = 1; climbed < level; ++climbed) {
        const QString up = folderPart(folder);
        // An unchanged path means the top is reached, which also ends the loop early for a very
        // large level.
        if (up == folder) break;
        folder = up;
    }
    return lastPathSegment(folder);
}

QString keepPlainFileCharacters(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The test is per UTF-16 unit; both halves of a surrogate pair fail it, so they are
        // dropped together.
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || isAsciiDigit(u) || u == u'_' ||
                           u == u'.' || u == u'-' || isEcmaScriptWhiteSpace(u);
        if (plain) out += c;
    }
    return out;
}

}  // namespace vlx
