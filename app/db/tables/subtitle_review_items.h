#pragma once

#include "app/db/stored_word.h"
#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// Where a subtitle of the review queue stands (subtitle_review_items.status).
enum class ReviewStatus : quint8 {
    Pending,
    Approved,
    Rejected,
    // A text none of the others is, "pending" in lower case too: never pending.
    Unrecognised,
};

inline constexpr std::pair<ReviewStatus, const char*> kReviewStatusWords[] = {
    {ReviewStatus::Pending, "Pending"},
    {ReviewStatus::Approved, "Approved"},
    {ReviewStatus::Rejected, "Rejected"},
};

constexpr StoredWords<ReviewStatus> storedWords(ReviewStatus) {
    return kReviewStatusWords;
}

using StoredReviewStatus = StoredWord<ReviewStatus>;

// The review queue of subtitles: each row one subtitle with its whole text,
// waiting for or past a person's decision.
// clang-format off
#define VLX_SUBTITLE_REVIEW_ITEMS_COLUMNS(COL) \
    COL(id,                    "id",                      Integer,  NotNull,  AutoId,                 0,                         NoExtra) \
    COL(videoPath,             "video_path",              Text,     NotNull,  NoDefault,              {},                        NoExtra) \
    COL(videoFileName,         "video_file_name",         Text,     NotNull,  NoDefault,              {},                        NoExtra) \
    COL(subtitleContent,       "subtitle_content",        Text,     NotNull,  NoDefault,              {},                        NoExtra) \
    COL(format,                "format",                  Text,     NotNull,  NoDefault,              {},                        NoExtra) \
    COL(language,              "language",                Text,     NotNull,  NoDefault,              {},                        NoExtra) \
    COL(providerFileId,        "provider_file_id",        Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(status,                "status",                  TextAs(StoredReviewStatus), NotNull, DefaultText("Pending"), ReviewStatus::Pending, NoExtra) \
    COL(downloadedAt,          "downloaded_at",           DateTime, Nullable, NoDefault,              {},                        NoExtra) \
    COL(reviewedAt,            "reviewed_at",             DateTime, Nullable, NoDefault,              {},                        NoExtra) \
    COL(timeshiftOffset,       "timeshift_offset",        Real,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(segmentConfidenceJson, "segment_confidence_json", Text,     Nullable, NoDefault,              {},                        NoExtra)
// clang-format on

struct SubtitleReviewItem {
    VLX_ROW_FIELDS(VLX_SUBTITLE_REVIEW_ITEMS_COLUMNS)
};
struct SubtitleReviewItemsCompanion {
    VLX_COMPANION_FIELDS(VLX_SUBTITLE_REVIEW_ITEMS_COLUMNS)
};
// Its asCompanion never carries `segment_confidence_json`: a save keeps the
// stored confidence array whatever the record holds.
VLX_TABLE_CLASS(SubtitleReviewItems, SubtitleReviewItem, SubtitleReviewItemsCompanion)

// Update by id (Missing when that row is gone), otherwise a plain insert with
// the new id written back.
DbResult<SaveOutcome> saveSubtitleReviewItem(DbSession& session, SubtitleReviewItem& item);
DbResult<SaveOutcome> saveSubtitleReviewItem(LibraryDatabase& database, SubtitleReviewItem& item);
DbResult<std::optional<SubtitleReviewItem>> subtitleReviewItemById(DbSession& session, qint64 id);
// The rows whose status is exactly "Pending", in no set order.
DbResult<std::vector<SubtitleReviewItem>> pendingReviewItems(DbSession& session);
// The undo of a rejection: back to "Pending" with no review time, only while
// the item is "Rejected". Yields whether it changed.
DbResult<bool> undoReviewRejection(DbSession& session, qint64 id);

// A subtitle that generation wrote beside its video.
struct GeneratedReviewItem {
    StoredReviewStatus status;  // approved or pending
    QString language;
    std::optional<QString> segmentConfidenceJson;
    QString sidecarFileName;
    QString subtitleContent;
    QString videoPath;
    QDateTime downloadedAt;
};
// Inserts its row (format "srt", the generated origin in `provider_file_id`);
// yields the new id.
DbResult<qint64> addGeneratedReviewItem(DbSession& session, const GeneratedReviewItem& item);

// "lumaquill:" + sidecar file name + "|sha256=" + the SHA-256 of the content's
// UTF-8 bytes in lower-case hex.
QString generatedProviderFileId(const QString& sidecarFileName, const QString& subtitleContent);
// The hash of a generated item's origin; nothing unless it is 64 lower-case hex digits.
std::optional<QString> generatedContentHash(const SubtitleReviewItem& item);
// The sidecar that generation wrote: the video's folder joined with the file
// name of the origin, only for a plain file name.
std::optional<QString> generatedSidecarPath(const SubtitleReviewItem& item);

}  // namespace vlx
