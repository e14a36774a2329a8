/*
 * Reads a step's stored JSON into the choices an editor shows, and writes edited choices back as
 * JSON. For the generate step, one stored language list feeds both the check boxes and the free
 * text field, and saving merges the two into one list again. Reading replaces missing or wrongly
 * typed values with defaults, and saving leaves out the generate step's flags while they are on,
 * which reading restores. The translate step has only its saving half here.
 */
#include "app/subtitles/generation/subtitle_step_settings.h"

#include "app/core/language_code.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>

namespace vlx {
namespace {

bool listedIn(const std::vector<std::pair<QString, QString>>& languages, const QString& code) {
    return std::any_of(languages.begin(), languages.end(), [&](const auto& language) { return language.first == code; });
}

// A missing key, a value of another type and an empty string all count as no choice. The type test
// has to come before `get`, which throws on a mismatch.
std::optional<QString> nonEmptyText(const Json& settings, const char* key) {
    const auto found = settings.find(key);
    if (found == settings.end() || !found->is_string()) return std::nullopt;
    const QString text = QString::fromStdString(found->get<std::string>());
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// Off only when stored as exactly false.
bool onUnlessFalse(const Json& settings, const char* key) {
    // The text "false", the number 0 and null are not booleans, so they read as on.
    const auto found = settings.find(key);
    return found == settings.end() || !found->is_boolean() || found->get<bool>();
}

}  // namespace

const std::vector<std::pair<QString, QString>>& generateStepLanguages() {
    // Built on first use and kept until the program ends, so the returned reference stays valid.
    static const std::vector<std::pair<QString, QString>> languages{
        {QStringLiteral("en"), QStringLiteral("English (en)")},    {QStringLiteral("es"), QStringLiteral("Spanish (es)")},
        {QStringLiteral("fr"), QStringLiteral("French (fr)")},     {QStringLiteral("de"), QStringLiteral("German (de)")},
        {QStringLiteral("it"), QStringLiteral("Italian (it)")},    {QStringLiteral("pt"), QStringLiteral("Portuguese (pt)")},
        {QStringLiteral("nl"), QStringLiteral("Dutch (nl)")},      {QStringLiteral("ja"), QStringLiteral("Japanese (ja)")},
        {QStringLiteral("ko"), QStringLiteral("Korean (ko)")},     {QStringLiteral("zh"), QStringLiteral("Chinese (zh)")},
        {QStringLiteral("ru"), QStringLiteral("Russian (ru)")},    {QStringLiteral("ar"), QStringLiteral("Arabic (ar)")}};
    return languages;
}

void GenerateStepChoices::tick(const QString& code, bool on) {
    // Codes compare case-sensitively: "en" and "EN" can stand side by side, and unticking one
    // leaves the other.
    if (!on) {
        ticked.removeAll(code);
    } else if (!ticked.contains(code)) {
        ticked.append(code);
    }
}

GenerateStepChoices initGenerateStepEditor(const Json& settings) {
    GenerateStepChoices choices;
    const auto languages = settings.find("languages");
    // An empty array means nothing is ticked; the English default is only for a missing list or
    // one that is not an array.
    if (languages != settings.end() && languages->is_array()) {
        for (const Json& value : *languages) {
            if (!value.is_string()) continue;
            const QString code = QString::fromStdString(value.get<std::string>());
            if (!code.isEmpty()) choices.tick(code, true);
        }
    } else {
        choices.ticked = {QStringLiteral("en")};
    }
    // Codes without a box stay in `ticked` as well: stored "en", "sv" gives both ticked and "sv"
    // in the text field.
    QStringList extra;
    for (const QString& code : choices.ticked)
        if (!listedIn(generateStepLanguages(), code)) extra.append(code);
    choices.extraCodes = extra.join(QStringLiteral(", "));
    choices.skipIfNotVideo = onUnlessFalse(settings, "skipIfNotVideo");
    choices.skipIfExists = onUnlessFalse(settings, "skipIfExists");
    choices.modelProfileId = nonEmptyText(settings, "modelProfileId");
    return choices;
}

Json saveGenerateStepEditor(const GenerateStepChoices& choices) {
    // Ticked codes without a box are skipped, since the text field speaks for them; otherwise a
    // code deleted there would come back on saving.
    QStringList codes;
    for (const QString& code : choices.ticked)
        if (listedIn(generateStepLanguages(), code)) codes.append(code.toLower());
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (const QString& part : choices.extraCodes.split(separators, Qt::SkipEmptyParts)) {
        const QString code = part.trimmed().toLower();
        if (code.isEmpty()) continue;
        if (!isPlainLanguageCode(code)) {
            qWarning().noquote() << QStringLiteral("subtitle step: left out the language code \"%1\"").arg(code);
            continue;
        }
        codes.append(code);
    }
    // This must follow the lower-casing of both sources: a ticked "en" with extra codes "SV, EN"
    // becomes en, sv.
    codes.removeDuplicates();
    std::sort(codes.begin(), codes.end());
    Json settings = Json::object();
    if (!codes.isEmpty()) {
        Json list = Json::array();
        for (const QString& code : codes) list.push_back(code.toStdString());
        settings["languages"] = std::move(list);
    }
    if (choices.modelProfileId && !choices.modelProfileId->isEmpty())
        settings["modelProfileId"] = choices.modelProfileId->toStdString();
    if (!choices.skipIfNotVideo) settings["skipIfNotVideo"] = false;
    if (!choices.skipIfExists) settings["skipIfExists"] = false;
    return settings;
}

std::optional<Json> saveTranslateStepEditor(const TranslateStepSettings& choices) {
    // "auto" is meaningful only as a source, so as a target it counts as none chosen.
    if (!choices.targetLang || choices.targetLang->isEmpty() || *choices.targetLang == QLatin1String("auto"))
        return std::nullopt;
    Json settings = Json::object();
    // An empty source is stored as "auto", and `skipIfExists` below is written whether on or off,
    // unlike in the generate step.
    settings["sourceLang"] = (choices.sourceLang.isEmpty() ? QStringLiteral("auto") : choices.sourceLang).toStdString();
    settings["targetLang"] = choices.targetLang->toStdString();
    settings["skipIfExists"] = choices.skipIfExists;
    if (choices.modelProfileId) settings["modelProfileId"] = choices.modelProfileId->toStdString();
    return settings;
}

}  // namespace vlx
