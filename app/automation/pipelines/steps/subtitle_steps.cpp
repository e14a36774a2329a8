/*
 * Generates the subtitle files a step asks for and that a video does not have yet. The settings
 * are sorted into usable and rejected language codes, the usable ones are split by whether a
 * sidecar exists, and the generator is called for each missing language in turn. The lane question
 * and the run itself share these two helpers, so they agree on what is left to do. Each saved
 * sidecar is linked to its video and given an audit line where those services exist.
 */
#include "app/automation/pipelines/steps/subtitle_steps.h"

#include "app/automation/pipelines/steps/pipeline_file_changes.h"
#include "app/automation/pipelines/steps/step_rules.h"
#include "app/automation/pipelines/steps/step_settings.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/file_name_split.h"
#include "app/core/language_code.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace vlx {

QStringList defaultSubtitleLanguages(const QString& languageSetting) {
    const QString language = languageSetting.isEmpty() ? QStringLiteral("en-US") : languageSetting;
    // Only the part before the first hyphen is kept: "pt-BR" gives "pt", and an empty setting
    // gives "en".
    return {language.section(u'-', 0, 0)};
}

SubtitleGenerateStepAdapter::StepLanguages SubtitleGenerateStepAdapter::stepLanguages(const Json& settings) {
    StepLanguages languages;
    const auto list = settings.find("languages");
    // Settings that are not an object also end here, since find then gives end(); the result is
    // two empty lists.
    if (list == settings.end() || !list->is_array()) return languages;
    for (const Json& language : *list) {
        if (!language.is_string()) continue;
        // Trimmed before the check, so " de " counts as "de". Rejected texts are kept apart so
        // that run can log them.
        const QString text = QString::fromStdString(language.get<std::string>()).trimmed();
        if (text.isEmpty()) continue;
        (isPlainLanguageCode(text) ? languages.codes : languages.rejected) << text;
    }
    return languages;
}

SubtitleGenerateStepAdapter::LanguageSplit SubtitleGenerateStepAdapter::splitLanguages(const QString& videoPath,
                                                                                       const QStringList& languages,
                                                                                       bool skipIfExists) {
    // For "/m/Film.mkv" the stem is "/m/Film", so German is looked for at "/m/Film.de.srt". A bare
    // "/m/Film.srt" counts as English only.
    const QString stem = pathWithoutExtension(videoPath);
    LanguageSplit split;
    // With `skipIfExists` off every language lands in `missing`, even one whose sidecar is there,
    // and `present` stays empty.
    for (const QString& language : languages) {
        const bool present = QFileInfo::exists(stem + u'.' + language + QStringLiteral(".srt")) ||
                             (language == QLatin1StringView("en") && QFileInfo::exists(stem + QStringLiteral(".srt")));
        (present && skipIfExists ? split.present : split.missing) << language;
    }
    return split;
}

// Answers whether run would reach the generator, using the same settings and helpers, so a step
// that is going to skip does not take up a slot. A new reason to skip in run belongs here too. A
// vanished source is not looked for; run reports it.
bool SubtitleGenerateStepAdapter::needsLane(const PipelineStepInput& input) const {
    if (!generate_) return false;
    const Json& settings = input.step.settings;
    if (settingFlagOn(settings, "skipIfNotVideo") && !isSafeVideoPath(input.currentPath)) return false;
    return !splitLanguages(input.currentPath, stepLanguages(settings).codes, settingFlagOn(settings, "skipIfExists"))
                .missing.isEmpty();
}

// The checks go from the file to the settings to the existing sidecars, and the first that applies
// decides the reason shown. The generator is called only when all have passed.
PipelineStepResult SubtitleGenerateStepAdapter::run(const PipelineStepInput& input) {
    if (auto skipped = videoCheck(input, QStringLiteral("subtitle generation"))) return *skipped;
    if (auto missing = sourceCheck(input.currentPath)) return *missing;
    const StepLanguages languages = stepLanguages(input.step.settings);
    for (const QString& text : languages.rejected) {
        qWarning().noquote()
            << QStringLiteral("PipelineExecutor: subtitle language \"%1\" is not a language code; left out").arg(text);
    }
    // Also reached when languages were listed but every one was rejected.
    if (languages.codes.isEmpty()) {
        QString reason = QStringLiteral(
            "No subtitle languages are set on this step — edit it in the Switching Yard Pipelines mode and tick at "
            "least one");
        // The defaults only fill out the message; they are not generated in place of a missing
        // choice. Blank entries are dropped so the brackets do not appear empty.
        QStringList defaults = defaultLanguages_;
        defaults.removeIf([](const QString& language) { return language.trimmed().isEmpty(); });
        if (!defaults.isEmpty())
            reason += QStringLiteral(" (the app default is ") + defaults.join(QStringLiteral(", ")) + u')';
        return PipelineStepResult::skipped(reason + u'.');
    }
    const LanguageSplit split =
        splitLanguages(input.currentPath, languages.codes, settingFlagOn(input.step.settings, "skipIfExists"));
    // At least one code exists by now, so nothing missing means that every requested sidecar was
    // found.
    if (split.missing.isEmpty())
        return PipelineStepResult::skipped(QStringLiteral("All requested languages already have sidecars: ") +
                                           split.present.join(QStringLiteral(", ")));
    // Asked before the test for a generator, so a cancelled run is reported as cancelled and not
    // as skipped.
    if (input.cancelled()) return PipelineStepResult::cancelled();
    if (!generate_) {
        return PipelineStepResult::skipped(QString::fromLatin1(kSubtitleGenerationMissing) +
                                           split.missing.join(QStringLiteral(", ")) + u'.');
    }
    return generateMissing(input, split.missing);
}

// The link and the audit line are independent: either service may be absent, and a link that fails
// does not hold back the audit line.
void SubtitleGenerateStepAdapter::recordMade(const PipelineStepInput& input, const QString& sidecar,
                                             const QString& language) const {
    const QString& video = input.currentPath;
    if (records_.recordRelation) {
        MediaRelationVariantTags tags;
        tags.language = language;
        // The subtitle is already saved, so an exception from the link is logged here and does not
        // fail the step.
        try {
            records_.recordRelation(video, sidecar, QStringLiteral("subtitle_of"), tags, input.runId);
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("subtitle_generate: no link from %1 to %2: %3")
                                        .arg(video, sidecar, QString::fromUtf8(error.what()));
        }
    }
    if (records_.database)
        recordPipelineOutput(*records_.database, sidecar, video, QStringLiteral("subtitle_generate"),
                             Json{{"language", language.toStdString()}});
}

// Works through the languages in order and stops at the first that is cancelled or fails. Sidecars
// saved before that stay on disk with their records: if "en" is saved and "de" fails, the step is
// Failed but the English file remains.
PipelineStepResult SubtitleGenerateStepAdapter::generateMissing(const PipelineStepInput& input,
                                                                const QStringList& missing) const {
    // A blank or absent profile is passed on as none, leaving the choice of model to the
    // generator.
    const std::optional<QString> model = settingText(input.step.settings, "modelProfileId");
    for (const QString& language : missing) {
        // A cancelled run starts no further language, whatever the generator does with its callback.
        if (input.cancelled()) return PipelineStepResult::cancelled();
        // The callback borrows `input`, so the generator must not keep it beyond this run.
        const SubtitleGenerationAnswer answer =
            generate_({input.currentPath, language, model}, [&input] { return input.cancelled(); });
        // What `detail` holds depends on the outcome: the sidecar's path when saved, the error
        // text when not started or failed.
        switch (answer.outcome) {
            case SubtitleGenerationAnswer::Outcome::saved:
                // Without a path there is nothing to link or audit, yet the language still counts
                // as done and the loop goes on.
                if (!answer.detail.isEmpty()) recordMade(input, answer.detail, language);
                break;
            case SubtitleGenerationAnswer::Outcome::cancelled:
                return PipelineStepResult::cancelled();
            case SubtitleGenerationAnswer::Outcome::notStarted:
                return PipelineStepResult::failed(
                    QStringLiteral("Could not start subtitle generation for \"%1\": %2").arg(language, answer.detail));
            case SubtitleGenerationAnswer::Outcome::failed:
                return PipelineStepResult::failed(
                    QStringLiteral("Subtitle generation failed for \"%1\": %2")
                        .arg(language, answer.detail.isEmpty() ? QStringLiteral("(no error message)") : answer.detail));
        }
    }
    // The video stays where it is, and a clean run leaves the run queue.
    return PipelineStepResult::succeeded();
}

}  // namespace vlx
