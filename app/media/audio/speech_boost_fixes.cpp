/*
 * Turns a list of media paths into rows of the transcode queue and then into the wording the user
 * sees. Each path is written by itself, and the outcome gathers how many rows went in along with
 * the first error text. The notice is built from that outcome alone, so it needs neither the
 * database nor the paths.
 */
#include "app/media/audio/speech_boost_fixes.h"

#include "app/catalog/library_paths.h"
#include "app/core/path_helpers.h"
#include "app/db/library_database.h"
#include "app/db/tables/transcode_queue_items.h"
#include "app/media/transcode/transcode_profile.h"

#include <QDateTime>

namespace vlx {

Result<qint64> queueSpeechBoostFix(LibraryDatabase& database, const QString& sourcePath, const QString& label,
                                   const std::optional<SpeechBoostSettings>& recipe) {
    // Only the output name is derived from the on-disk spelling of the path; the row's input path
    // stays exactly as the caller passed it.
    const std::optional<QString> outputPath = speechBoostOutputPath(resolveOnDiskCase(sourcePath));
    if (!outputPath)
        return tl::make_unexpected(QStringLiteral("This file has no extension, so its fixed copy cannot be named."));
    TranscodeQueueItem item;
    // The id is a placeholder here, since the caller gets the id of the saved row.
    item.id = 0;
    item.inputPath = sourcePath;
    item.outputPath = *outputPath;
    item.profileId = audioOnlyPlanId;
    item.profileName = label;
    item.status = QStringLiteral("queued");
    // The queue's name for a new version beside the source; the original is kept.
    item.outputMode = QStringLiteral("spawnVersion");
    item.progress = 0.0;
    // Without a recipe the plain "speech_boost" name is stored; with one, the name is derived from
    // its settings.
    item.audioPreset = recipe ? speechBoostJobKind(*recipe) : QStringLiteral("speech_boost");
    item.kind = QStringLiteral("transcode");
    item.hdrLost = false;
    item.queuedAt = QDateTime::currentDateTime();
    const auto saved = saveTranscodeQueueItem(database, item);
    if (!saved) return tl::make_unexpected(saved.error().message);
    return saved->id;
}

SpeechBoostQueueOutcome queueSpeechBoostFixes(LibraryDatabase& database, const QStringList& paths,
                                              const std::optional<SpeechBoostSettings>& recipe) {
    SpeechBoostQueueOutcome outcome;
    outcome.requested = static_cast<int>(paths.size());
    // A recipe that equals the default counts as untuned, so the notice then shows the count
    // title.
    outcome.tunedRecipe = recipe && !recipe->isDefault();
    const QString label = recipe ? speechBoostLabel(*recipe) : QStringLiteral("Speech Boost");
    for (const QString& path : paths) {
        const Result<qint64> queued = queueSpeechBoostFix(database, path, label, recipe);
        if (queued) {
            ++outcome.queued;
        } else if (!outcome.firstFailure) {
            // Just the first error is kept, and the loop goes on to the next path.
            outcome.firstFailure = queued.error();
        }
    }
    return outcome;
}

SpeechBoostQueueNotice speechBoostQueueNotice(const SpeechBoostQueueOutcome& outcome) {
    // An empty path list also lands here, with no failure recorded, and so gets the "Nothing was
    // queued." text.
    if (outcome.queued == 0) {
        return {QStringLiteral("Could not queue that"),
                outcome.firstFailure.value_or(QStringLiteral("Nothing was queued.")), false};
    }
    QString text = QStringLiteral("Watch it run in Shrink & Convert. Your original file is kept.");
    // A partial failure still reads as success: with 3 requested and 2 queued, the text ends in "1
    // could not be queued."
    if (outcome.firstFailure)
        text += QStringLiteral(" %1 could not be queued.").arg(outcome.requested - outcome.queued);
    const QString title = outcome.tunedRecipe ? QStringLiteral("Queued with your settings")
                                              : QStringLiteral("Queued %1 for a fix").arg(outcome.queued);
    return {title, text, true};
}

QString speechBoostConfirmTitle(int count) {
    return QStringLiteral("Fix %1 files?").arg(count);
}

QString speechBoostConfirmText() {
    return QStringLiteral(
        "Each one is queued in Shrink & Convert, where a copy is made with the dialogue lifted and the loudness "
        "evened out. Your original files are kept.\n\nOnly the sound is re-encoded. The picture and subtitles are "
        "copied as they are, so each file takes a few minutes.");
}

}  // namespace vlx
