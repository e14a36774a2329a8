/*
 * Puts a pipeline step's stored settings into one line of words, words the tooltip for editing
 * them, and reads settings typed as JSON. stepSummary is the way in: settingsSummary picks the
 * wording by the step's kind, and stepSummary then adds a warning to look-up and rename steps
 * while look-ups are switched off. The builders read the settings through small helpers that treat
 * a missing key and a value of the wrong type alike, so an odd setting costs a phrase of the line
 * and not the whole line. Names of profiles, roots and languages come from the StepSummarySources
 * handed in; nothing here loads them or changes a step.
 */
#include "app/automation/pipeline_screens/step_summaries.h"

#include "app/automation/pipelines/steps/step_settings.h"
#include "app/core/counted_noun.h"
#include "app/media/audio/speech_boost.h"
#include "app/naming/naming_presets.h"
#include "app/trash/originals/original_handling.h"
#include "app/yard/auto_accept.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

namespace vlx {

namespace {

// Goes between the phrases of a summary, both inside joined and where a sentence is added to a
// finished line, so the whole line reads as one list.
const QString kJoin = QStringLiteral(" · ");

// A move step without a root of its own takes the one root of the file's type.
constexpr const char* kMoveByType =
    "Into your one library root of the file's type (Movie or TV, else Media) — click ✎ to pick another.";

// The base of the readers below. The pointer leads into `settings` itself, so it holds just as
// long as that object lives unchanged. Settings that are no object give null, as a missing key
// does, which spares the callers a check of their own.
const Json* valueOf(const Json& settings, const char* key) {
    if (!settings.is_object()) return nullptr;
    const auto found = settings.find(key);
    return found == settings.end() ? nullptr : &*found;
}

// Keeps "no text here" apart from an empty text; nonEmptyText folds the two together for callers
// that treat them the same.
std::optional<QString> text(const Json& settings, const char* key) {
    const Json* value = valueOf(settings, key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

QString nonEmptyText(const Json& settings, const char* key) {
    return text(settings, key).value_or(QString());
}

// True when the key is there, is a boolean and equals `wanted`. A missing key is therefore false
// for both values of `wanted`, which lets a summary mention just the choices that were written
// down and differ from the default.
bool isBool(const Json& settings, const char* key, bool wanted) {
    const Json* value = valueOf(settings, key);
    return value != nullptr && value->is_boolean() && value->get<bool>() == wanted;
}

const Json* listOf(const Json& settings, const char* key) {
    const Json* value = valueOf(settings, key);
    return value != nullptr && value->is_array() ? value : nullptr;
}

// Strings are shown without quotes, and lists and objects by their size, so nested data cannot
// flood the line. What remains (numbers, booleans, null) is shown as its JSON text, such as 0.8,
// true or null.
QString valueText(const Json& value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    if (value.is_object() || value.is_array())
        return countedNoun(static_cast<qint64>(value.size()), QStringLiteral("item"));
    return QString::fromStdString(value.dump());
}

// The fallback for settings that have no wording of their own: "key=value" pairs, with nothing to
// mark that further keys were left out.
QString genericListing(const Json& settings) {
    QStringList entries;
    // Stops after three entries. begin() and key() need an object here, which settingsSummary has
    // checked before it calls a builder.
    for (auto entry = settings.begin(); entry != settings.end() && entries.size() < 3; ++entry) {
        QString shown = valueText(entry.value());
        // A value of 40 characters becomes its first 32 and an ellipsis, while one of exactly 32
        // stays whole.
        if (shown.size() > 32) shown = shown.left(32) + QStringLiteral("…");
        entries << QString::fromStdString(entry.key()) + u'=' + shown;
    }
    return entries.join(QStringLiteral(", "));
}

// Gives an empty string without a preset, which joined then drops. An id that findNamingPreset
// does not find is shown as it stands, so the line still tells that a preset is set.
QString presetPart(const Json& settings) {
    const QString id = nonEmptyText(settings, "namingPresetId");
    if (id.isEmpty()) return {};
    const auto preset = findNamingPreset(id);
    return QStringLiteral("Preset: ") + (preset ? preset->label : id);
}

// Another value than these two adds no phrase. The caller chooses the object to read: a look-up
// step keeps requireType at the top of its settings, a rename step inside autoAccept.
QString typePart(const Json& settings) {
    const QString type = nonEmptyText(settings, "requireType");
    if (type == QLatin1StringView("Movie")) return QStringLiteral("Movies only");
    if (type == QLatin1StringView("TV")) return QStringLiteral("TV only");
    return {};
}

// Lets the builders list their phrases without testing each one: empty ones are skipped, so no
// separator stands alone, and `none` is shown when nothing is left.
QString joined(const QStringList& parts, const QString& none) {
    QStringList shown;
    for (const QString& each : parts) {
        if (!each.isEmpty()) shown << each;
    }
    return shown.isEmpty() ? none : shown.join(kJoin);
}

QString regexRenameSummary(const Json& settings, const StepSummarySources& sources) {
    const auto id = settingWholeNumber(settings, "renameProfileId");
    // Without a usable whole number there is no profile to name, so the raw settings are listed
    // instead.
    if (!id) return genericListing(settings);
    for (const auto& profile : sources.renameProfiles) {
        if (profile.id != *id) continue;
        return QStringLiteral("Profile: ") + profile.name + QStringLiteral(" (") +
               countedNoun(profile.ruleCount, QStringLiteral("rule")) + u')';
    }
    return QStringLiteral("Profile #") + QString::number(*id) +
           QStringLiteral(" — not found. Click ✎ to pick another.");
}

// The two switches are on by default, so each is mentioned just when it was stored as false.
// Settings that hold nothing but {"skipIfNotVideo": true} thus give the defaults sentence.
QString lookupSummary(const Json& settings) {
    return joined({presetPart(settings), typePart(settings),
                   isBool(settings, "skipIfNotVideo", false) ? QStringLiteral("Includes non-video") : QString(),
                   isBool(settings, "fallbackToFilename", false) ? QStringLiteral("No filename fallback") : QString()},
                  QStringLiteral("Defaults: any type, skip non-video, fall back to filename."));
}

QString renameSummary(const Json& settings) {
    QStringList parts{presetPart(settings)};
    // autoAccept is an object of its own with the confidence and the required type in it. If it is
    // missing or of another type, both phrases are left out and the rest of the line still stands.
    if (const Json* accept = valueOf(settings, "autoAccept"); accept != nullptr && accept->is_object()) {
        if (const Json* confidence = valueOf(*accept, "minConfidence"); confidence && confidence->is_number())
            parts << QStringLiteral("Auto-accept ≥") + QString::number(confidence->get<double>(), 'f', 2);
        parts << typePart(*accept);
    }
    // Both switches are off by default, the reverse of those of the look-up step, so here the
    // stored value true is what gets a phrase.
    if (isBool(settings, "applyNfo", true)) parts << QStringLiteral("Writes .nfo");
    if (isBool(settings, "embedTags", true)) parts << QStringLiteral("Embeds tags");
    return joined(parts, QStringLiteral("Auto-accept ≥0.80 confidence — click ✎ to tune."));
}

// The last line answers for the kinds not tested above it and shows both layouts, because there
// the folder depends on whether the file is an episode or a film.
QString libraryLayout(RootKind kind) {
    if (kind == RootKind::Tv) return QStringLiteral("<Show>\\Season NN");
    if (kind == RootKind::Movie) return QStringLiteral("<Title (Year)>");
    if (kind == RootKind::Home) return QStringLiteral("YYYY\\YYYY-MM by date taken");
    return QStringLiteral("TV Shows\\<Show>\\Season NN or Movies\\<Title (Year)>");
}

QString moveSummary(const Json& settings, const StepSummarySources& sources) {
    const QString along = QStringLiteral(" · subtitles and .nfo move with the file");
    // A folder of the step's own is looked at first and wins over a library root when both are
    // stored. Trimming makes a folder of nothing but spaces count as none, so the root is used
    // then.
    const QString folder = nonEmptyText(settings, "destinationDir").trimmed();
    if (!folder.isEmpty()) return folder + QStringLiteral(" (as it is, outside the library layout)") + along;
    const auto id = settingWholeNumber(settings, "libraryRootId");
    if (!id) return QString::fromUtf8(kMoveByType);
    for (const auto& root : sources.libraryRoots) {
        if (root.id == *id) return root.path + QStringLiteral(" → ") + libraryLayout(root.type.value()) + along;
    }
    // The id is set but no listed root has it. The number is shown so that the reader can tell
    // which root was meant.
    return QStringLiteral("Library root #") + QString::number(*id) +
           QStringLiteral(" (no longer exists — click ✎ to pick another)");
}

QString subtitleGenerateSummary(const Json& settings) {
    QStringList parts;
    if (const Json* languages = listOf(settings, "languages"); languages && !languages->empty()) {
        QStringList codes;
        for (const Json& each : *languages) codes << valueText(each);
        // With the five codes en, de, fr, es and it the phrase reads "Languages: en, de, fr +2
        // more"; with three or fewer the count is left out.
        QString shown = QStringLiteral("Languages: ") + codes.mid(0, 3).join(QStringLiteral(", "));
        if (codes.size() > 3)
            shown += QStringLiteral(" +") + QString::number(codes.size() - 3) + QStringLiteral(" more");
        parts << shown;
    }
    const QString model = nonEmptyText(settings, "modelProfileId");
    if (!model.isEmpty()) parts << QStringLiteral("Model: ") + model;
    if (isBool(settings, "skipIfExists", false)) parts << QStringLiteral("Re-generates existing");
    if (isBool(settings, "skipIfNotVideo", false)) parts << QStringLiteral("Includes non-video");
    return joined(parts, QStringLiteral("No languages selected — click ✎ to pick at least one."));
}

QString languageShown(const StepSummarySources& sources, const QString& code) {
    // Calling an empty std::function throws, so it is tested first and the bare code stands in for
    // the name.
    return sources.languageLabel ? sources.languageLabel(code) : code;
}

QString subtitleTranslateSummary(const Json& settings, const StepSummarySources& sources) {
    const QString target = nonEmptyText(settings, "targetLang");
    // The target is checked before the source, since without it there is no direction to show,
    // whatever else is stored.
    if (target.isEmpty()) return QStringLiteral("No target language set — click ✎ to configure.");
    const QString source = nonEmptyText(settings, "sourceLang");
    // A missing source and the word "auto" mean the same here: the language is detected. The word
    // must not reach languageShown, which takes language codes.
    const QString from = source.isEmpty() || source == QLatin1StringView("auto") ? QStringLiteral("Detected language")
                                                                                 : languageShown(sources, source);
    QString summary = from + QStringLiteral(" → ") + languageShown(sources, target);
    if (isBool(settings, "skipIfExists", false)) summary += kJoin + QStringLiteral("Re-translates existing");
    return summary;
}

QString transcodeSummary(const Json& settings, const StepSummarySources& sources) {
    QStringList parts;
    if (const auto id = settingWholeNumber(settings, "profileId")) {
        QString name;
        // No list at all means the profiles are still loading, so a neutral phrase is shown. "Not
        // found" is said just when a list is there and lacks the id.
        if (!sources.transcodeProfiles) {
            name = QStringLiteral("Transcode profile");
        } else {
            name = QStringLiteral("Profile not found — click ✎ to pick another");
            for (const auto& profile : *sources.transcodeProfiles) {
                if (profile.id == *id) name = profile.name;
            }
        }
        parts << name;
    } else {
        parts << QStringLiteral("No profile selected — click ✎ to pick one");
    }
    // An empty result means the stored choice is not a known one, and the line says so instead of
    // naming a default. The last branch below takes what is neither "version", "move" nor "trash",
    // so a new choice needs a branch of its own before it.
    const auto after = transcodeOriginalAfter(settings);
    if (!after) {
        parts << QStringLiteral("Unknown choice for the original — click ✎");
    } else if (*after == QLatin1StringView("version")) {
        QString version = QStringLiteral("Original stays as a second version");
        const QString tag = nonEmptyText(settings, "versionTag");
        if (!tag.isEmpty()) version += QStringLiteral(" (\"") + tag + QStringLiteral("\")");
        parts << version;
    } else if (*after == QLatin1StringView("move")) {
        // A folder of the step's own (an imported one, say) is named, so a
        // step that came in switched off shows where it would send originals.
        const QString folder = nonEmptyText(settings, "moveFolder").trimmed();
        // The folder is named when moveTo is "folder" and the folder is not blank. A moveFolder
        // left beside another moveTo does not count, so the line does not name a place that is not
        // chosen.
        parts << (nonEmptyText(settings, "moveTo") == QLatin1StringView("folder") && !folder.isEmpty()
                      ? QStringLiteral("Original moved to ") + folder
                      : QStringLiteral("Original moved to another place"));
    } else if (*after == QLatin1StringView("trash")) {
        parts << QStringLiteral("Original moved to the VLX trash");
    } else {
        parts << QStringLiteral("Original kept in an _originals folder");
    }
    if (const auto preset = text(settings, "audioPresetId");
        preset && parseAudioFixKind(preset->trimmed()) == AudioFixKind::speechBoost)
        parts << QStringLiteral("Speech Boost audio");
    // The profile and the original each add a phrase in every case, so the list is not empty and
    // needs no fallback through joined.
    return parts.join(kJoin);
}

QString notifySummary(const Json& settings) {
    const Json* servers = listOf(settings, "serverIds");
    // An empty list means the same as no list: no filter, so all servers. With two ids the line
    // reads "Notifies 2 servers (filtered)."
    if (servers == nullptr || servers->empty()) return QStringLiteral("Notifies every configured server.");
    return QStringLiteral("Notifies ") + countedNoun(static_cast<qint64>(servers->size()), QStringLiteral("server")) +
           QStringLiteral(" (filtered).");
}

// The words for a step with no settings stored yet. The builders of look-up, rename, move and both
// subtitle steps fall back to the same sentences, so a change of wording belongs in both places.
QString emptySettingsSummary(const QString& kind) {
    static const std::vector<std::pair<const char*, const char*>> texts{
        {"regex_rename", "No profile selected — click ✎ to pick one."},
        {"lookup", "Defaults: any type, skip non-video, fall back to filename."},
        {"rename", "Auto-accept ≥0.80 confidence — click ✎ to tune."},
        {"move_to_library", kMoveByType},
        {"subtitle_generate", "No languages selected — click ✎ to pick at least one."},
        {"subtitle_translate", "No target language set — click ✎ to configure."},
        {"transcode", "No transcode profile selected — click ✎ to pick one."},
        {"notify_servers", "Notifies every configured server (default)."},
    };
    for (const auto& [each, summary] : texts) {
        // The texts hold characters such as ✎ and ≥, so they are read as UTF-8, while the kinds
        // are plain ASCII and can be compared as Latin-1.
        if (kind == QLatin1StringView(each)) return QString::fromUtf8(summary);
    }
    return {};
}

// Without a look-up the analysis leaves every film and episode for review,
// which counts 0.30 sure: a rename step whose floor lies above that sends
// each such file to the Switching Yard.
bool namesFromTheFileWait(const Json& settings) {
    const auto policy = settings.is_object() ? settings.find("autoAccept") : settings.end();
    // The comparison is strict: a floor of exactly 0.30 lets such files through, one of 0.80 holds
    // them back. Settings without autoAccept go in as an empty object, so the policy reader's own
    // defaults decide.
    return autoAcceptPolicyFrom(policy != settings.end() ? *policy : Json::object()).minConfidence > 0.3;
}

QString settingsSummary(const PipelineStep& step, const StepSummarySources& sources) {
    const Json& settings = step.settings;
    // Has to come before the choice by kind: the builders expect an object with something in it,
    // and a new step should get its hint instead of an empty listing.
    if (!settings.is_object() || settings.empty()) return emptySettingsSummary(step.kind);
    const QString& kind = step.kind;
    if (kind == QLatin1StringView("regex_rename")) return regexRenameSummary(settings, sources);
    if (kind == QLatin1StringView("lookup")) return lookupSummary(settings);
    if (kind == QLatin1StringView("rename")) return renameSummary(settings);
    if (kind == QLatin1StringView("move_to_library")) return moveSummary(settings, sources);
    if (kind == QLatin1StringView("subtitle_generate")) return subtitleGenerateSummary(settings);
    if (kind == QLatin1StringView("subtitle_translate")) return subtitleTranslateSummary(settings, sources);
    if (kind == QLatin1StringView("transcode")) return transcodeSummary(settings, sources);
    if (kind == QLatin1StringView("notify_servers")) return notifySummary(settings);
    return genericListing(settings);
}

}  // namespace

QString stepSummary(const PipelineStep& step, const StepSummarySources& sources) {
    const QString summary = settingsSummary(step, sources);
    using LookupsOff = StepSummarySources::LookupsOff;
    // From here on look-ups are off. The warning is added to the summary and does not replace it,
    // as the step's settings still hold once look-ups are on again.
    if (sources.lookupsOff == LookupsOff::no) return summary;
    if (step.kind == QLatin1StringView("lookup")) {
        const QString off = sources.lookupsOff == LookupsOff::onlineMode ? QStringLiteral("Online look-ups are off")
                                                                         : QStringLiteral("TheTVDB lookups are off");
        return summary + kJoin + off +
               QStringLiteral(" (Settings → General → Connectivity), so only the file name is read.");
    }
    if (step.kind == QLatin1StringView("rename") && namesFromTheFileWait(step.settings))
        return summary + kJoin +
               QStringLiteral(
                   "Without an online look-up no name counts as sure, so this step renames no film or "
                   "episode.");
    return summary;
}

QString editSettingsTooltip(const QString& kind) {
    static const std::vector<std::pair<const char*, const char*>> tips{
        {"regex_rename", "Pick the regex profile to apply"},
        {"lookup", "Edit lookup settings"},
        {"rename", "Edit rename + auto-accept settings"},
        {"move_to_library", "Pick the library root to move to"},
        {"subtitle_generate", "Edit subtitle generation settings"},
        {"subtitle_translate", "Edit subtitle translation settings"},
        {"transcode", "Edit transcode settings"},
        {"notify_servers", "Pick which servers to notify"},
    };
    for (const auto& [each, tip] : tips) {
        if (kind == QLatin1StringView(each)) return QString::fromUtf8(tip);
    }
    // A kind without an entry is edited as free JSON, which is the text readSettingsText takes in.
    return QStringLiteral("Edit settings (JSON)");
}

// Gives either an object with an empty error or no settings with a sentence to show. Blank input
// counts as an empty object, so clearing the editor resets the step to its defaults.
SettingsTextReading readSettingsText(const QString& typed) {
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty()) return {Json::object(), {}};
    const std::string bytes = trimmed.toStdString();
    if (!Json::accept(bytes)) {
        // The JSON reader of Qt words its complaints for people.
        QJsonParseError error;
        // Run for its error message alone; the document it returns is dropped. The two readers may
        // disagree on a text, and then Qt reports no error and "unexpected text" is shown.
        QJsonDocument::fromJson(trimmed.toUtf8(), &error);
        const QString why =
            error.error == QJsonParseError::NoError ? QStringLiteral("unexpected text") : error.errorString();
        return {std::nullopt, QStringLiteral("Invalid JSON: ") + why};
    }
    // The text passed accept above, and the last argument turns exceptions off, so parsing cannot
    // throw a syntax error here. Input such as [1] or 5 is valid JSON and gets this far, hence the
    // check that follows.
    Json settings = Json::parse(bytes, nullptr, false);
    if (!settings.is_object()) {
        return {std::nullopt, QStringLiteral("Settings must be a JSON object {…}, not a list / number / string.")};
    }
    return {std::move(settings), {}};
}

}  // namespace vlx
