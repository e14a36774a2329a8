/*
 * Maps a locale to a language code through a fixed table, and guesses the possible languages of a
 * text from the Unicode script of its characters. Both tables are static, built on first use and
 * only read afterwards.
 */
#include "app/catalog/records/metadata_language.h"

#include <QChar>

#include <map>

namespace vlx {

QString languageCode3(const QString& locale) {
    static const std::map<QString, QString> table = {
        {QStringLiteral("en"), QStringLiteral("eng")}, {QStringLiteral("ja"), QStringLiteral("jpn")},
        {QStringLiteral("zh"), QStringLiteral("zho")}, {QStringLiteral("ko"), QStringLiteral("kor")},
        {QStringLiteral("fr"), QStringLiteral("fra")}, {QStringLiteral("de"), QStringLiteral("deu")},
        {QStringLiteral("es"), QStringLiteral("spa")}, {QStringLiteral("pt"), QStringLiteral("por")},
        {QStringLiteral("it"), QStringLiteral("ita")}, {QStringLiteral("ru"), QStringLiteral("rus")},
        {QStringLiteral("ar"), QStringLiteral("ara")},
    };
    // Cuts at the first hyphen, so "pt-BR" is looked up as "pt" and gives "por".
    const QString part = locale.section(u'-', 0, 0).toLower();
    if (const auto it = table.find(part); it != table.end()) return it->second;
    // Reached only by parts the table lacks: "pl-PL" gives "pl", still two letters, while an empty
    // locale gives "eng".
    if (part.size() < 2) return QStringLiteral("eng");
    return part;
}

QStringList languagesForScript(const QString& text) {
    struct ScriptLanguages {
        QChar::Script script;
        QStringList languages;
    };
    // The order settles mixed text: kana stand before Han, so a title of kanji with a single kana
    // gives "jpn" alone, not "zho" and "jpn".
    static const std::vector<ScriptLanguages> order = {
        {QChar::Script_Hiragana, {QStringLiteral("jpn")}},
        {QChar::Script_Katakana, {QStringLiteral("jpn")}},
        {QChar::Script_Hangul, {QStringLiteral("kor")}},
        {QChar::Script_Han, {QStringLiteral("zho"), QStringLiteral("jpn")}},
        {QChar::Script_Cyrillic, {QStringLiteral("rus"), QStringLiteral("ukr")}},
        {QChar::Script_Greek, {QStringLiteral("ell")}},
        {QChar::Script_Arabic, {QStringLiteral("ara")}},
        {QChar::Script_Hebrew, {QStringLiteral("heb")}},
        {QChar::Script_Thai, {QStringLiteral("tha")}},
        {QChar::Script_Devanagari, {QStringLiteral("hin")}},
    };
    // Whole code points, because a rare Han character takes two QChars and neither half has the
    // Han script.
    const QList<uint> codePoints = text.toUcs4();
    for (const ScriptLanguages& entry : order) {
        for (const uint codePoint : codePoints) {
            if (QChar::script(static_cast<char32_t>(codePoint)) == entry.script) return entry.languages;
        }
    }
    return {};
}

}  // namespace vlx
