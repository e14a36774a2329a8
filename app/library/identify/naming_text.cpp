#include "app/library/identify/naming_text.h"

#include "app/library/identify/identify_regex.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace vlx {

namespace {

QSet<QString> wordSet(std::initializer_list<const char16_t*> words) {
    QSet<QString> set;
    for (const char16_t* w : words) set.insert(QString::fromUtf16(w));
    return set;
}

const QSet<QString>& smallWords(const QString& language) {
    static const QHash<QString, QSet<QString>> sets{
        {QStringLiteral("en"), wordSet({u"a", u"an", u"the", u"and", u"but", u"or", u"nor", u"for", u"yet", u"so",
                                        u"in", u"on", u"at", u"to", u"by", u"of", u"vs", u"is"})},
        {QStringLiteral("es"), wordSet({u"a",   u"al", u"con", u"de",   u"del", u"e",   u"el", u"en", u"la",  u"las",
                                        u"los", u"ni", u"o",   u"para", u"por", u"sin", u"u",  u"un", u"una", u"y"})},
        {QStringLiteral("fr"), wordSet({u"à", u"au", u"aux", u"avec", u"de", u"des", u"du", u"en", u"et", u"la", u"le",
                                        u"les", u"ou", u"par", u"pour", u"sur", u"un", u"une"})},
        {QStringLiteral("de"),
         wordSet({u"am",  u"an",   u"auf",  u"aus",   u"bei",   u"das",   u"dem",   u"den", u"der", u"des",
                  u"die", u"ein",  u"eine", u"einem", u"einen", u"einer", u"eines", u"für", u"im",  u"in",
                  u"mit", u"oder", u"und",  u"von",   u"vom",   u"zu",    u"zum",   u"zur"})},
        {QStringLiteral("pt"),
         wordSet({u"a",   u"as", u"com", u"da", u"das", u"de", u"do",   u"dos", u"e",  u"em", u"na",
                  u"nas", u"no", u"nos", u"o",  u"os",  u"ou", u"para", u"por", u"um", u"uma"})},
        {QStringLiteral("it"),
         wordSet({u"a",  u"al", u"con", u"da", u"del", u"della", u"di",  u"e",  u"ed",  u"fra", u"gli", u"i",
                  u"il", u"in", u"la",  u"le", u"lo",  u"o",     u"per", u"su", u"tra", u"un",  u"una", u"uno"})},
        {QStringLiteral("nl"), wordSet({u"aan", u"bij", u"de", u"een", u"en", u"het", u"in", u"met", u"of", u"om",
                                        u"op", u"te", u"tot", u"uit", u"van", u"voor"})},
    };
    const auto it = sets.constFind(language);
    return it == sets.constEnd() ? *sets.constFind(QStringLiteral("en")) : *it;
}

QString baseLanguage(const QString& code) {
    QString lang = code.toLower();
    const auto cut = std::find_if(lang.begin(), lang.end(), [](QChar c) { return c == u'-' || c == u'_'; });
    lang.truncate(cut - lang.begin());
    return lang.isEmpty() ? QStringLiteral("en") : lang;
}

QString upperFirst(const QString& word) {
    if (word.isEmpty()) return word;
    const qsizetype firstLength = word.front().isHighSurrogate() && word.size() > 1 ? 2 : 1;
    return word.left(firstLength).toUpper() + word.mid(firstLength);
}

}  // namespace

QString titleCase(const QString& text, const QString& languageCode) {
    if (text.isEmpty()) return text;
    const QSet<QString>& small = smallWords(baseLanguage(languageCode));
    QStringList words = text.split(u' ');
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString& word = words[i];
        if (word.isEmpty()) continue;
        const QString lower = word.toLower();
        const bool edge = i == 0 || i == words.size() - 1;
        word = edge || !small.contains(lower) ? upperFirst(word) : lower;
    }
    return words.join(u' ');
}

QString sanitizeFileName(const QString& text, const QString& extraRemoved) {
    static const QRegularExpression spaceRun = compilePattern(u" {2,}");
    static const QRegularExpression spaceBeforeClose = compilePattern(u" +([)\\]}])");
    static const QRegularExpression dotRun = compilePattern(u"\\.{2,}");
    static const QRegularExpression leadingDots = compilePattern(u"^\\.+");
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");

    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 32 || u == 127 || forbidden.contains(c) || extraRemoved.contains(c)) continue;
        out += c;
    }
    out.replace(spaceRun, QStringLiteral(" "));
    out.replace(spaceBeforeClose, QStringLiteral("\\1"));
    out.replace(dotRun, QStringLiteral("."));
    out = out.trimmed();
    out.remove(leadingDots);
    return out;
}

}  // namespace vlx
