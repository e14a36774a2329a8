/*
 * Carries a transcode step's settings from JSON into the editor's choices and back, tells whether
 * those choices are complete enough to save, and picks the profiles to offer. Reading is lenient
 * and falls back to defaults, while writing builds a new object with just the keys that the
 * current choices need. Saving does not check for completeness itself, so canSaveTranscodeStep has
 * to be asked first.
 */
#include "app/automation/pipeline_screens/transcode_step_choices.h"

#include "app/automation/pipelines/steps/step_settings.h"
#include "app/db/tables/pipeline_step.h"
#include "app/media/audio/speech_boost.h"
#include "app/media/transcode/codec_vocabulary.h"
#include "app/trash/originals/original_handling.h"


namespace vlx {

namespace {

// A missing key and a value that is no string both give an empty text, which the reader below
// treats as not set.
QString textSetting(const Json& settings, const char* key) {
    const auto found = settings.find(key);
    return found != settings.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

}  // namespace

TranscodeStepChoices initTranscodeStepEditor(const Json& settings) {
    TranscodeStepChoices choices;
    if (!settings.is_object()) return choices;
    choices.profileId = settingWholeNumber(settings, "profileId");
    // An unknown choice opens as keeping the original: a typo deletes nothing.
    choices.originalAfter = transcodeOriginalAfter(settings).value_or(QStringLiteral("keep"));
    choices.versionTag = textSetting(settings, "versionTag").trimmed();
    const QString moveTo = textSetting(settings, "moveTo");
    // Just these two words are taken over; anything else, a missing key included, leaves the
    // default of TranscodeStepChoices in place.
    if (moveTo == QLatin1StringView("source") || moveTo == QLatin1StringView("folder")) choices.moveTo = moveTo;
    choices.moveTierId = settingWholeNumber(settings, "moveTierId");
    choices.moveSourceId = settingWholeNumber(settings, "moveSourceId");
    choices.moveFolder = textSetting(settings, "moveFolder").trimmed();
    if (const auto keep = settings.find("keepFolders"); keep != settings.end() && keep->is_boolean())
        choices.keepFolders = keep->get<bool>();
    const QString audio = textSetting(settings, "audioPresetId").trimmed();
    // An audio preset of another kind is not taken over, so it reads as none and is gone from the
    // settings after the next save.
    if (parseAudioFixKind(audio) == AudioFixKind::speechBoost) choices.audioPresetId = audio;
    if (const auto skip = settings.find("skipIfNotVideo"); skip != settings.end() && skip->is_boolean())
        choices.skipIfNotVideo = skip->get<bool>();
    return choices;
}

// Keys it does not know are not carried over from the earlier settings. A value equal to its
// default is left out for keepFolders and skipIfNotVideo, so the reader must go on taking their
// absence as true.
Json saveTranscodeStepEditor(const TranscodeStepChoices& choices) {
    Json settings = Json::object();
    if (choices.profileId) settings["profileId"] = *choices.profileId;
    settings["originalAfter"] = choices.originalAfter.toStdString();
    // Derived from originalAfter and never chosen by itself: "version" gives "spawnVersion", while
    // keeping, moving and trashing the original all give "replaceOriginal". Setting both here
    // keeps them from contradicting each other.
    settings["outputMode"] = choices.originalAfter == QLatin1StringView("version") ? "spawnVersion" : "replaceOriginal";
    if (choices.originalAfter == QLatin1StringView("version")) settings["versionTag"] = choices.versionTag.trimmed().toStdString();
    if (choices.originalAfter == QLatin1StringView("move")) {
        settings["moveTo"] = choices.moveTo.toStdString();
        // Only the target that belongs to moveTo is written. A tier picked before switching to
        // "folder" stays in the choices but does not reach the settings.
        if (choices.moveTo == QLatin1StringView("tier") && choices.moveTierId) settings["moveTierId"] = *choices.moveTierId;
        if (choices.moveTo == QLatin1StringView("source") && choices.moveSourceId)
            settings["moveSourceId"] = *choices.moveSourceId;
        if (choices.moveTo == QLatin1StringView("folder")) settings["moveFolder"] = choices.moveFolder.trimmed().toStdString();
        if (!choices.keepFolders) settings["keepFolders"] = false;
    }
    if (!choices.audioPresetId.isEmpty()) settings["audioPresetId"] = choices.audioPresetId.toStdString();
    if (!choices.skipIfNotVideo) settings["skipIfNotVideo"] = false;
    return settings;
}

// A profile is needed in every case, and beyond that what the choice for the original calls for.
// "move" with the folder "   " is refused, since the text is trimmed as it is on saving.
bool canSaveTranscodeStep(const TranscodeStepChoices& choices) {
    if (!choices.profileId) return false;
    if (choices.originalAfter == QLatin1StringView("version")) return !choices.versionTag.trimmed().isEmpty();
    if (choices.originalAfter == QLatin1StringView("move")) {
        if (choices.moveTo == QLatin1StringView("tier")) return choices.moveTierId.has_value();
        if (choices.moveTo == QLatin1StringView("source")) return choices.moveSourceId.has_value();
        return !choices.moveFolder.trimmed().isEmpty();
    }
    return true;
}

OfferedTranscodeProfiles offeredTranscodeProfiles(const std::vector<TranscodeProfile>& all,
                                                  const std::optional<GpuCapabilityReport>& report) {
    OfferedTranscodeProfiles offered;
    for (const TranscodeProfile& profile : all) {
        // A profile is hidden only when a report is there and rules its codec out. Without a
        // report, or without a target codec, there is nothing to judge by, so it is listed. The
        // count lets the caller say how many were left out.
        if (report && profile.targetVideoCodec && !canEncodeCodec(*report, *profile.targetVideoCodec)) {
            ++offered.hidden;
            continue;
        }
        offered.listed.push_back(profile);
    }
    return offered;
}

}  // namespace vlx
