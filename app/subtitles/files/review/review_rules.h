#pragma once

#include "app/base/result.h"
#include "app/db/tables/subtitle_review_items.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

// What an approval did to the file beside the video.
struct ApprovalOutcome {
    QString writtenPath;
    std::optional<QString> backupPath;  // none when nothing was backed up
    bool keptAsIs = false;              // changed on disk since generation, not in review: left alone
    bool changedSinceGeneration = false;
};

// What a rejection removed.
struct RejectionOutcome {
    std::optional<QString> removedPath;
    std::optional<QString> trashPath;
};

// The language of a reviewed subtitle for names and the library: trimmed
// and lower-cased; none for empty, "unknown" and "auto".
std::optional<QString> reviewLanguage(const QString& language);

// The sidecar naming convention of a media server: "plex_standard",
// "jellyfin", "emby" or "kodi".
QString namingConventionForServer(const QString& serverName);

// A notice after a review action: its title, its one line of detail (may be
// empty) and whether it tells of success or only informs.
struct ReviewNotice {
    QString title;
    QString detail;
    bool success = true;
};
ReviewNotice approvalNotice(const std::optional<ApprovalOutcome>& outcome);
ReviewNotice rejectionNotice(const RejectionOutcome& outcome);
ReviewNotice editorApprovalNotice();

// The card's second line: language, format, where the subtitle came from
// and when (local time, to the second).
QString reviewCardFactsLine(const SubtitleReviewItem& item);
// The card's preview: the first 200 characters of a content under 500, at
// most six lines; none for longer contents.
std::optional<QString> reviewCardPreview(const QString& content);

// The Subtitle Manager's rescan of the library rows with no recorded
// subtitle: how many it looked at and how many it found a subtitle for.
struct SubtitleRescanResult {
    int looked = 0;
    int found = 0;
};
enum class RescanNoticeLevel { error, success, information };
struct RescanNotice {
    QString title;
    QString text;
    RescanNoticeLevel level = RescanNoticeLevel::information;
};
RescanNotice rescanResultNotice(const Result<SubtitleRescanResult>& result);

}  // namespace vlx
