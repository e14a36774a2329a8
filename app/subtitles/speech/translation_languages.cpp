/*
 * Turns short language codes into the NLLB form such as "eng_Latn", names languages for display
 * and reads the settings of a translation step from JSON. toNllbLanguageCode looks codes up in one
 * table, and languageDisplayName builds on it, falling back to the code in upper case. The
 * settings go by the shorter list in translateLanguages instead, so a code the table knows may
 * still be refused there. Unknown input gives none or a default.
 */
#include "app/subtitles/speech/translation_languages.h"

#include "app/identify/chosen_names/name_choices.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace vlx {
namespace {

const QHash<QString, QString>& nllbCodeTable() {
    // Filled on the first call and only read afterwards; the language runs this initialisation
    // once even when several threads arrive together.
    static const QHash<QString, QString> table = [] {
        const struct {
            const char* code;
            const char* keys;
        } rows[] = {
            {"eng_Latn", "en eng"},     {"spa_Latn", "es spa"},       {"fra_Latn", "fr fra fre"},
            {"deu_Latn", "de deu ger"}, {"jpn_Jpan", "ja jpn"},       {"zho_Hans", "zh zho chi zh-hans"},
            {"zho_Hant", "zh-hant"},    {"por_Latn", "pt por pt-br"}, {"ita_Latn", "it ita"},
            {"kor_Hang", "ko kor"},     {"arb_Arab", "ar ara"},       {"rus_Cyrl", "ru rus"},
            {"nld_Latn", "nl nld dut"}, {"pol_Latn", "pl pol"},       {"tur_Latn", "tr tur"},
            {"swe_Latn", "sv swe"},     {"dan_Latn", "da dan"},       {"nob_Latn", "no nb nor"},
            {"fin_Latn", "fi fin"},     {"ces_Latn", "cs ces cze"},   {"ell_Grek", "el ell gre"},
            {"heb_Hebr", "he heb"},     {"hin_Deva", "hi hin"},       {"hun_Latn", "hu hun"},
            {"ind_Latn", "id ind"},     {"ron_Latn", "ro ron rum"},   {"tha_Thai", "th tha"},
            {"ukr_Cyrl", "uk ukr"},     {"vie_Latn", "vi vie"},
        };
        QHash<QString, QString> made;
        // Keys are split at single spaces and must be in lower case, because the lookup lowers its
        // text first. A key standing in two rows would keep the later row's code.
        for (const auto& row : rows) {
            for (const QString& key : QString::fromLatin1(row.keys).split(u' '))
                made.insert(key, QString::fromLatin1(row.code));
        }
        return made;
    }();
    return table;
}


}  // namespace

std::optional<QString> toNllbLanguageCode(const QString& code) {
    static const QRegularExpression nllbForm(QStringLiteral("^[a-z]{3}_[A-Z][a-z]{3}$"));
    const QString text = code.trimmed();
    if (text.isEmpty()) return std::nullopt;
    // Checks the form only, so a code of this shape passes unchanged even when the table lacks it.
    // It comes before the lower-casing, which would spoil the capital of the script part.
    if (nllbForm.match(text).hasMatch()) return text;
    // "pt-BR" is found as "pt-br" and gives "por_Latn"; "en-US" has no key and gives none, as
    // regions are not cut off here.
    const auto found = nllbCodeTable().constFind(text.toLower());
    if (found == nllbCodeTable().constEnd()) return std::nullopt;
    return *found;
}

QString languageDisplayName(const QString& code) {
    const QString text = code.trimmed();
    std::optional<QString> nllb = toNllbLanguageCode(text);
    // The first part is tried only after the whole code failed, so "zh-Hant" keeps its script,
    // while "en-US" falls back to "en". An empty code splits into one empty part, so front() is
    // valid for it too.
    if (!nllb) {
        static const QRegularExpression separators(QStringLiteral("[-_]"));
        nllb = toNllbLanguageCode(text.split(separators).front());
    }
    if (nllb) {
        // Must come before languageName, which gets only the first three letters and could not
        // tell "zho_Hant" from "zho_Hans".
        if (*nllb == u"zho_Hant") return QStringLiteral("Chinese (Traditional)");
        if (*nllb == u"arb_Arab") return QStringLiteral("Arabic");
        if (*nllb == u"nob_Latn") return QStringLiteral("Norwegian");
        // The track-language names: a miss comes back as the code upper-cased.
        const QString letters = nllb->left(3);
        const QString name = languageName(letters);
        if (name != letters.toUpper()) return name;
    }
    // The whole code comes back, not just its first part: "xx-yy" reads "XX-YY".
    return text.toUpper();
}

const QStringList& translateLanguages() {
    static const QStringList codes{
        QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("it"),
        QStringLiteral("pt"), QStringLiteral("nl"), QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("zh"),
        QStringLiteral("ru"), QStringLiteral("ar"), QStringLiteral("sv")};
    return codes;
}

std::optional<QString> normaliseTranslateLanguage(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed().toLower();
    if (text.isEmpty()) return std::nullopt;
    // Matches whole codes after trimming and lower-casing: " EN " gives "en", but "en-US" gives
    // none.
    if (text == u"auto" || translateLanguages().contains(text)) return text;
    return std::nullopt;
}

TranslateStepSettings readTranslateStepSettings(const Json& settings) {
    TranslateStepSettings read;
    if (!settings.is_object()) return read;
    // A missing member reads as JSON null, which fails the type checks below, so a missing value
    // and one of the wrong type end in the same default.
    const auto member = [&](const char* key) { return settings.contains(key) ? settings.at(key) : Json(); };
    // An unusable source language becomes "auto"; an unusable target has no default and stays
    // empty.
    read.sourceLang = normaliseTranslateLanguage(member("sourceLang")).value_or(QStringLiteral("auto"));
    read.targetLang = normaliseTranslateLanguage(member("targetLang"));
    const Json skip = member("skipIfExists");
    // Only an explicit false turns this off: a missing value, 0 or the text "false" all leave it
    // true.
    read.skipIfExists = !(skip.is_boolean() && !skip.get<bool>());
    const Json model = member("modelProfileId");
    // The type is tested first because get<std::string>() throws on other JSON types. An empty id
    // counts as none chosen.
    if (model.is_string() && !model.get<std::string>().empty())
        read.modelProfileId = QString::fromStdString(model.get<std::string>());
    return read;
}

}  // namespace vlx
