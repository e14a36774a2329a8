#pragma once

#include "app/subtitles/files/review/review_rules.h"
#include "app/subtitles/generation/episode_content_check.h"
#include "app/subtitles/generation/subtitle_gen_job_store.h"
#include "app/subtitles/generation/subtitle_gen_settings.h"

#include <tl/expected.hpp>

#include <QString>

#include <functional>
#include <optional>

namespace vlx {

class LibraryDatabase;

// Why a made subtitle was not kept. `forUser`: the message is meant to be
// shown as it stands; otherwise it is a technical reason to be wrapped.
struct SubtitleSaveFailure {
    QString message;
    bool forUser = true;
};

// What the automation rules are told of a new generated subtitle.
struct GeneratedSubtitleFacts {
    QString languageLabel;  // the code, or "unknown"
    QString videoPath;
    // The mean confidence of the job's segments that carry one; none when
    // none does (or the job is not known).
    std::optional<double> averageConfidence;
};

// The review status a new generated subtitle starts with (approved, else
// pending), from the automation rules.
using GeneratedReviewStatus = std::function<ReviewStatus(const GeneratedSubtitleFacts& facts)>;

// How a saved subtitle is registered beyond its review row.
struct SubtitleRegistration {
    GeneratedReviewStatus reviewStatus;
    EpisodeContentCheck episodeCheck;
};

// The language code of the saved subtitle: "en" when translated, else the
// request's spoken language, none when it was detected.
std::optional<QString> savedLanguageCode(const SubtitleGenRequest& request);

// Saves a made SRT text beside the video as a new file of the program's,
// with its Track Record entry, and adds it to the review queue (with the
// job's segment confidences), then checks it against the episode the video
// is filed as; a subtitle that cannot be added is taken to the trash again.
// Placeholder and empty output are refused and nothing is written. Yields
// the saved path. Blocking: call it on a worker.
tl::expected<QString, SubtitleSaveFailure> saveGeneratedSubtitle(LibraryDatabase& database,
                                                                 const SubtitleGenJobStore& store,
                                                                 const SubtitleGenRequest& request,
                                                                 std::optional<qint64> jobId, const QString& srtText,
                                                                 const SubtitleRegistration& registration);

// The words a queue row shows for a failed save.
QString saveFailureText(const SubtitleSaveFailure& failure);

}  // namespace vlx
