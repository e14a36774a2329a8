/*
 * Keeps a finished subtitle: saveGeneratedSubtitle refuses unusable text, writes the file beside
 * the video, adds a review item, links the file to the library and has its content checked against
 * the filed episode. The order matters, because the review item needs the written file's name and
 * a failed review entry takes the file back. Failures up to that point are returned to the caller;
 * later ones leave the saved subtitle in place.
 */
#include "app/subtitles/generation/generated_subtitle_saver.h"

#include "app/core/language_code.h"
#include "app/db/library_database.h"
#include "app/db/tables/subtitle_review_items.h"
#include "app/subtitles/files/review/review_library_links.h"
#include "app/subtitles/files/review/subtitle_review_service.h"
#include "app/trash/trash_service.h"

#include <nlohmann/json.hpp>

#include <QFileInfo>

namespace vlx {
namespace {

// The message is shown as it stands unless `forUser` is false, in which case saveFailureText wraps
// it.
tl::unexpected<SubtitleSaveFailure> refusal(const QString& message, bool forUser = true) {
    return tl::make_unexpected(SubtitleSaveFailure{message, forUser});
}

using SegmentConfidences = std::vector<std::pair<qint64, std::optional<double>>>;

// The job's segment starts and confidences; none without a job or when they
// cannot be read.
SegmentConfidences segmentConfidencesOf(const SubtitleGenJobStore& store, std::optional<qint64> jobId) {
    // Missing confidences never stop a save; they only leave the review item and the average
    // without a value.
    if (!jobId) return {};
    auto confidences = store.segmentConfidences(*jobId);
    if (!confidences) return {};
    return std::move(*confidences);
}

// The segment starts and confidences as the review queue keeps them.
std::optional<QString> confidenceJson(const SegmentConfidences& confidences) {
    // No list at all rather than an empty one, so the review item tells "nothing known" by a
    // missing value.
    if (confidences.empty()) return std::nullopt;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& [start, confidence] : confidences) {
        nlohmann::ordered_json entry{{"start_ms", start}};
        // The key is left out for a segment without a confidence, which keeps "not rated" apart
        // from a rating of 0.
        if (confidence) entry["confidence"] = *confidence;
        list.push_back(std::move(entry));
    }
    return QString::fromStdString(list.dump());
}

std::optional<double> averageConfidence(const SegmentConfidences& confidences) {
    double sum = 0;
    int count = 0;
    for (const auto& [start, confidence] : confidences) {
        // Unrated segments count neither in the sum nor in the divisor: 0.9, none and 0.7 average
        // 0.8.
        if (!confidence) continue;
        sum += *confidence;
        ++count;
    }
    if (count == 0) return std::nullopt;
    return sum / count;
}

// A failure here is only logged, because the caller already has the review queue's error to
// report.
void takeBackQuietly(LibraryDatabase& database, const QString& path) {
    TrashMoveOptions options;
    options.source = QStringLiteral("Subtitle generation");
    if (const auto trashed = moveToTrash(database, path, options); !trashed) {
        qWarning().noquote()
            << QStringLiteral("[subtitle-queue] the unkept subtitle %1 stays: %2").arg(path, trashed.error().text());
    }
}

}  // namespace

std::optional<QString> savedLanguageCode(const SubtitleGenRequest& request) {
    // Translation comes out in English whatever was spoken, so this is decided before the spoken
    // language is looked at.
    if (request.translate) return QStringLiteral("en");
    const std::optional<QString> spoken = transcribeOptionsFor(request).language;
    if (!spoken || spoken->isEmpty()) return std::nullopt;
    return spoken;
}

tl::expected<QString, SubtitleSaveFailure> saveGeneratedSubtitle(LibraryDatabase& database,
                                                                 const SubtitleGenJobStore& store,
                                                                 const SubtitleGenRequest& request,
                                                                 std::optional<qint64> jobId, const QString& srtText,
                                                                 const SubtitleRegistration& registration) {
    // Comes before the blank check and any write, so placeholder text from the engine never
    // becomes a file.
    if (srtText.contains(QStringLiteral("[mock:"))) {
        return refusal(QStringLiteral("Refusing to save placeholder subtitle output — the transcription engine fell "
                                      "back to mock. Check that a Whisper model is selected and the subtitle engine "
                                      "libraries are installed."),
                       false);
    }
    if (srtText.trimmed().isEmpty())
        return refusal(QStringLiteral("No speech was heard in this video, so no subtitle was saved."));
    const std::optional<QString> code = savedLanguageCode(request);
    // The code becomes part of the sidecar's file name, so it is checked before writing. Without a
    // code there is nothing to check, and the label becomes "unknown".
    if (code && !isPlainLanguageCode(*code)) {
        return refusal(QStringLiteral("The language code \"%1\" cannot be part of a file name, so no subtitle was "
                                      "saved. Pick the language from the list, then generate it again.")
                           .arg(*code));
    }
    const QString label = code.value_or(QStringLiteral("unknown"));
    // From here on a file exists on disk, and a later step that gives up must take it back.
    auto saved = SubtitleReviewService(database).writeGeneratedSidecar(request.videoPath, code, srtText);
    if (!saved) {
        return refusal(QStringLiteral("The subtitle was made but could not be saved beside the video (%1). Nothing "
                                      "was kept. Check that the folder can be reached and written to, then generate "
                                      "it again.")
                           .arg(saved.error().trimmed()));
    }
    const SegmentConfidences confidences = segmentConfidencesOf(store, jobId);
    // Approval needs both a rule callback and its explicit answer; without a callback, or with
    // another status, the item is pending.
    const bool approved =
        registration.reviewStatus &&
        registration.reviewStatus({label, request.videoPath, averageConfidence(confidences)}) == ReviewStatus::Approved;
    GeneratedReviewItem item{approved ? ReviewStatus::Approved : ReviewStatus::Pending,
                             label,
                             confidenceJson(confidences),
                             QFileInfo(*saved).fileName(),
                             srtText,
                             request.videoPath,
                             QDateTime::currentDateTimeUtc()};
    const auto added = database.run([&](DbSession& session) { return addGeneratedReviewItem(session, item); });
    if (!added) {
        // A file without a review item would never come up for review, so it goes to the trash
        // before the failure is returned.
        takeBackQuietly(database, *saved);
        return refusal(QStringLiteral("The subtitle was made but could not be added to the review queue (%1), so it "
                                      "was not kept. Generate it again.")
                           .arg(added.error().message));
    }
    // Without this the library would show no subtitle until the next sidecar sweep.
    if (auto linked = linkSubtitleWhereNone(database, request.videoPath, code, *saved); !linked) {
        qWarning().noquote() << QStringLiteral(
                                    "[subtitle-queue] %1 is saved but not yet recorded on its library row: %2")
                                    .arg(*saved, linked.error().message);
    }
    // Runs last and returns nothing, so its outcome cannot change the result of the save.
    checkEpisodeContent(database, srtText, request.videoPath, registration.episodeCheck);
    return *saved;
}

QString saveFailureText(const SubtitleSaveFailure& failure) {
    if (failure.forUser) return failure.message;
    return QStringLiteral("The subtitle was made but could not be kept (%1). Generate it again.").arg(failure.message);
}

}  // namespace vlx
