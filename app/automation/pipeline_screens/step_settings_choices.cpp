/*
 * Converts step settings between their JSON form and the plain structs of choices. Reading
 * replaces missing or unusable values with defaults, so a form can be filled from settings that
 * are incomplete. Writing leaves out optional values that are empty or at their default, and a
 * move step without a destination gives no settings at all.
 */
#include "app/automation/pipeline_screens/step_settings_choices.h"

#include "app/automation/pipelines/steps/step_settings.h"

#include <QStringList>

#include <algorithm>

namespace vlx {

namespace {

// Only a JSON true counts; the text "true", the number 1 and a missing key are all false.
bool isTrue(const Json& settings, const char* key) {
    if (!settings.is_object()) return false;
    const auto found = settings.find(key);
    return found != settings.end() && found->is_boolean() && found->get<bool>();
}

// Anything but the two known types reads as empty, which the writers leave out.
QString typeOf(const Json& settings) {
    const QString type = settingText(settings, "requireType").value_or(QString());
    return type == QLatin1StringView("Movie") || type == QLatin1StringView("TV") ? type : QString();
}

// The first choice is the default, so the list must not be empty and its order matters: an unknown
// onNoMatch value reads as "fail".
QString oneOf(const Json& settings, const char* key, const QStringList& choices) {
    const QString value = settingText(settings, key).value_or(QString());
    return choices.contains(value) ? value : choices.front();
}

}  // namespace

LookupStepChoices readLookupStepSettings(const Json& settings) {
    return {settingText(settings, "namingPresetId").value_or(QString()), typeOf(settings),
            settingFlagOn(settings, "skipIfNotVideo"), settingFlagOn(settings, "fallbackToFilename")};
}

Json lookupStepSettings(const LookupStepChoices& choices) {
    Json settings = Json::object();
    if (!choices.namingPresetId.isEmpty()) settings["namingPresetId"] = choices.namingPresetId.toStdString();
    if (!choices.requireType.isEmpty()) settings["requireType"] = choices.requireType.toStdString();
    // Written only when off. Leaving out a flag that is on relies on settingFlagOn reading a
    // missing key as on.
    if (!choices.skipIfNotVideo) settings["skipIfNotVideo"] = false;
    if (!choices.fallbackToFilename) settings["fallbackToFilename"] = false;
    return settings;
}

RenameStepChoices readRenameStepSettings(const Json& settings) {
    RenameStepChoices choices;
    choices.namingPresetId = settingText(settings, "namingPresetId").value_or(QString());
    choices.applyNfo = isTrue(settings, "applyNfo");
    choices.embedTags = isTrue(settings, "embedTags");
    // Falls back to an empty object, so the lookups below need no checks of their own and each
    // ends at its default.
    const Json accept = settings.is_object() && settings.contains("autoAccept") && settings["autoAccept"].is_object()
                            ? settings["autoAccept"]
                            : Json::object();
    // A number outside the range is pulled in, so 1.7 becomes 1.0. Without a number the struct
    // keeps its initial value.
    if (const auto found = accept.find("minConfidence"); found != accept.end() && found->is_number())
        choices.minConfidence = std::clamp(found->get<double>(), 0.0, 1.0);
    choices.onSingleCandidate =
        oneOf(accept, "onSingleCandidate", {QStringLiteral("accept"), QStringLiteral("review"), QStringLiteral("skip")});
    choices.onAmbiguous = oneOf(accept, "onAmbiguous", {QStringLiteral("review"), QStringLiteral("skip"), QStringLiteral("fail")});
    choices.onNoMatch = oneOf(accept, "onNoMatch", {QStringLiteral("fail"), QStringLiteral("skip"), QStringLiteral("manual")});
    choices.requireType = typeOf(accept);
    return choices;
}

Json renameStepSettings(const RenameStepChoices& choices) {
    Json settings = Json::object();
    if (!choices.namingPresetId.isEmpty()) settings["namingPresetId"] = choices.namingPresetId.toStdString();
    if (choices.applyNfo) settings["applyNfo"] = true;
    if (choices.embedTags) settings["embedTags"] = true;
    Json accept = Json::object();
    // Goes through text to round to two decimals, so 0.857 is stored as 0.86.
    accept["minConfidence"] = QString::number(std::clamp(choices.minConfidence, 0.0, 1.0), 'f', 2).toDouble();
    accept["onSingleCandidate"] = choices.onSingleCandidate.toStdString();
    accept["onAmbiguous"] = choices.onAmbiguous.toStdString();
    accept["onNoMatch"] = choices.onNoMatch.toStdString();
    if (!choices.requireType.isEmpty()) accept["requireType"] = choices.requireType.toStdString();
    settings["autoAccept"] = std::move(accept);
    return settings;
}

// Tested from the highest limit down, each limit included: 0.85 and 0.9 get the "Recommended"
// text, 0.84 the "Aggressive" one.
QString confidenceHint(double minConfidence) {
    if (minConfidence >= 0.95) return QStringLiteral("Only auto-accept near-certain matches.");
    if (minConfidence >= 0.85) return QStringLiteral("Recommended balance for most libraries.");
    if (minConfidence >= 0.65) return QStringLiteral("Aggressive auto-accept — review accuracy first.");
    return QStringLiteral("Very loose — almost every match auto-accepts.");
}

MoveStepChoices readMoveStepSettings(const Json& settings) {
    MoveStepChoices choices;
    choices.libraryRootId = settingWholeNumber(settings, "libraryRootId");
    // A folder in the settings selects the folder option even if a library root is set too; the
    // root's id is still kept in the choices.
    if (const auto folder = settingText(settings, "destinationDir")) {
        choices.otherFolder = true;
        choices.destinationDir = *folder;
    }
    return choices;
}

// otherFolder alone decides which key is written, so a value held for the other option is dropped.
// A folder of nothing but spaces counts as not chosen and gives no settings.
std::optional<Json> moveStepSettings(const MoveStepChoices& choices) {
    if (choices.otherFolder) {
        if (choices.destinationDir.trimmed().isEmpty()) return std::nullopt;
        return Json{{"destinationDir", choices.destinationDir.toStdString()}};
    }
    if (!choices.libraryRootId) return std::nullopt;
    return Json{{"libraryRootId", *choices.libraryRootId}};
}

}  // namespace vlx
