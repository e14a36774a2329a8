#pragma once

#include "app/base/result.h"
#include "app/subtitles/files/review/review_rules.h"

#include <QString>

#include <optional>

namespace vlx {

class LibraryDatabase;

// The review queue of generated subtitles: writing a generated subtitle beside
// its video, approving (the reviewed text replaces the file, its old bytes
// kept as a backup with an undoable Track Record entry), rejecting (the file
// goes to the trash) and storing the editor's text. One action per item at a
// time: a second one on the same item is refused while the first runs.
// Every change of a file beside the video goes through the journalled file
// operation. Blocking (disk and database): call it on a worker.
class SubtitleReviewService {
public:
    explicit SubtitleReviewService(LibraryDatabase& database) : database_(database) {}

    // Writes a new generated subtitle beside the video under a free name and
    // yields its path; no existing file is ever written over. Its Track
    // Record entry ("subtitle_generate") takes it to the trash again.
    Result<QString> writeGeneratedSidecar(const QString& videoPath, const std::optional<QString>& language,
                                          const QString& srtText);

    // None when the item is gone.
    Result<std::optional<ApprovalOutcome>> approveReviewItem(qint64 itemId,
                                                             const QString& targetServer = QStringLiteral("plex"));
    Result<RejectionOutcome> rejectReviewItem(qint64 itemId);

    // The editor's save: the item's text becomes `srtText`, its format "srt",
    // its offset none (the offset is inside the times now).
    Result<void> saveEditedContent(qint64 itemId, const QString& srtText);

private:
    Result<ApprovalOutcome> writeApproved(const SubtitleReviewItem& item, const QString& content,
                                          const QString& targetServer);
    Result<ApprovalOutcome> writeUnderFreeName(const SubtitleReviewItem& item, const QByteArray& bytes,
                                               const std::optional<QString>& language, const QString& convention);
    Result<ApprovalOutcome> replaceGenerated(const SubtitleReviewItem& item, const QString& target,
                                             const QByteArray& bytes);

    LibraryDatabase& database_;
};

}  // namespace vlx
