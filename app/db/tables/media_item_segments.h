#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/generated_record.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// Skippable stretches of video files (intros, outros, recaps, credits and
// advertising breaks), in milliseconds from the start of the video.
// clang-format off
#define VLX_MEDIA_ITEM_SEGMENTS_COLUMNS(COL) \
    COL(id,                  "id",                    Integer,  NotNull,  AutoId,                 0,  NoExtra) \
    COL(filePath,            "file_path",             Text,     NotNull,  NoDefault,              {}, NoExtra) \
    COL(kind,                "kind",                  Text,     NotNull,  NoDefault,              {}, NoExtra) \
    COL(startMs,             "start_ms",              Integer,  NotNull,  NoDefault,              0,  NoExtra) \
    COL(endMs,               "end_ms",                Integer,  NotNull,  NoDefault,              0,  NoExtra) \
    COL(confidence,          "confidence",            Real,     NotNull,  NoDefault,              0,  NoExtra) \
    COL(detectorSignalsJson, "detector_signals_json", Text,     Nullable, NoDefault,              {}, NoExtra) \
    COL(detectedAt,          "detected_at",           DateTime, NotNull,  NoDefault,              {}, NoExtra) \
    COL(reviewStatus,        "review_status",         Text,     NotNull,  DefaultText("pending"), QStringLiteral("pending"), NoExtra)
// clang-format on

struct MediaItemSegment {
    VLX_ROW_FIELDS(VLX_MEDIA_ITEM_SEGMENTS_COLUMNS)
    VLX_GENERATED_RECORD_EQUALITY(MediaItemSegment)
};
struct MediaItemSegmentsCompanion {
    VLX_COMPANION_FIELDS(VLX_MEDIA_ITEM_SEGMENTS_COLUMNS)
};
VLX_TABLE_CLASS(MediaItemSegments, MediaItemSegment, MediaItemSegmentsCompanion)
VLX_GENERATED_RECORD_FUNCTIONS(MediaItemSegment)

// The insert form: the six required values; the signals when given; the id
// and the review state left to the database.
MediaItemSegmentsCompanion mediaItemSegmentInsert(const QString& filePath, const QString& kind, qint64 startMs,
                                                  qint64 endMs, double confidence, const QDateTime& detectedAt,
                                                  const std::optional<QString>& detectorSignalsJson = std::nullopt);

// Replaces every segment of the file, whatever its kind, with `segments`, in
// one transaction. Yields the number of segments removed.
DbResult<int> replaceSegmentsOfFile(DbSession& session, const QString& filePath,
                                    const std::vector<MediaItemSegmentsCompanion>& segments);
// The segments of a file, earliest start first.
DbResult<std::vector<MediaItemSegment>> segmentsOfFile(DbSession& session, const QString& filePath);

// `detector_signals_json`: a JSON object whose "signals" lists the signals
// that found the stretch.
QString detectorSignalsJson(const QStringList& signalNames);

}  // namespace vlx
