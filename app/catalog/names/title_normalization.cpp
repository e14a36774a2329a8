/*
 * Reduces names to comparable text in layers, each using the one before: full-width folding, then
 * words with single spaces, then a grouping key with article dropped, connectors and abbreviations
 * spelled out and spaces gone.
 */
#include "app/catalog/names/title_normalization.h"

#include "app/catalog/names/identify_regex.h"

#include <QHash>

namespace vlx {

namespace {

const QHash<QString, QString>& titleAbbreviations() {
    static const QHash<QString, QString> table{
        {QStringLiteral("dr"), QStringLiteral("doctor")},      {QStringLiteral("drs"), QStringLiteral("doctors")},
        {QStringLiteral("mr"), QStringLiteral("mister")},      {QStringLiteral("mrs"), QStringLiteral("missus")},
        {QStringLiteral("prof"), QStringLiteral("professor")}, {QStringLiteral("sgt"), QStringLiteral("sergeant")},
        {QStringLiteral("capt"), QStringLiteral("captain")},   {QStringLiteral("vs"), QStringLiteral("versus")},
    };
    return table;
}

}  // namespace

QString foldFullWidth(const QString& text) {
    // Full-width forms and the ideographic space all lie in the Basic Multilingual Plane, so a
    // surrogate pair (a code point above it) is copied through unchanged as two units.
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E) {
            // The two ranges run in the same order, so one offset serves: U+FF21 becomes U+0041,
            // "A".
            c = QChar(char16_t(u - 0xFEE0));
        } else if (u == 0x3000) {
            c = QChar(u' ');
        }
    }
    return out;
}

QString titleWordsKey(const QString& text) {
    static const QRegularExpression separators = compilePattern(u"[^\\p{L}\\p{M}\\p{N}]+");
    return foldFullWidth(text).toLower().replace(separators, QStringLiteral(" ")).trimmed();
}

QString titleComparisonKey(const QString& text) {
    static const QRegularExpression article = compilePattern(u"^(the|a|an)\\s+");
    static const QRegularExpression connector = compilePattern(u"\\s*[&+]\\s*");

    QString t = foldFullWidth(text).toLower().trimmed();
    const QRegularExpressionMatch lead = article.match(t);
    // The pattern needs white space after the article, so "Theory", "A-Team" and a lone "The" stay
    // whole.
    if (lead.hasMatch()) t.remove(0, lead.capturedLength());
    // Must precede titleWordsKey, which would turn the sign into a space: "Tom&Jerry" gives "tom
    // and jerry".
    t.replace(connector, QStringLiteral(" and "));
    const QStringList words = titleWordsKey(t).split(u' ');
    QString key;
    // Looked up by whole word, before joining: "dr" expands, "drama" does not.
    for (const QString& word : words) key += titleAbbreviations().value(word, word);
    return key;
}

}  // namespace vlx
