#pragma once

#include "app/core/json.h"

#include <QString>

#include <optional>

namespace vlx {

// The code the translation library names a language by: ISO 639-3, "_" and
// the ISO 15924 script ("eng_Latn"). A text already in that form is kept;
// two- and three-letter codes and the tags zh-hans, zh-hant and pt-br are
// converted; anything else gives none.
std::optional<QString> toNllbLanguageCode(const QString& code);

// The English name of a language code or tag ("pt-BR" is "Portuguese",
// "zh-Hant" "Chinese (Traditional)", "es_419" "Spanish"); an unknown code
// comes back trimmed and in upper case.
QString languageDisplayName(const QString& code);

// The 13 languages the translate step offers, in the order shown.
const QStringList& translateLanguages();

// "auto", one of the 13 languages the translate step offers, or none for
// anything else (other types included).
std::optional<QString> normaliseTranslateLanguage(const Json& value);

// The settings of a "Translate subtitles" step.
struct TranslateStepSettings {
    QString sourceLang = QStringLiteral("auto");
    std::optional<QString> targetLang;
    bool skipIfExists = true;  // only the boolean false turns it off
    std::optional<QString> modelProfileId;
};
TranslateStepSettings readTranslateStepSettings(const Json& settings);

}  // namespace vlx
