/*
 * Defines the segments table and swaps or reads the segments of one file. Companions from
 * mediaItemSegmentInsert go to replaceSegmentsOfFile, and segmentsOfFile reads the stored rows
 * back.
 */
#include "app/db/tables/media_item_segments.h"

#include "app/db/tables/record_json.h"

namespace vlx {

using namespace vlx::col;

const TableDef& MediaItemSegments::definition() {
    static const TableDef table("media_item_segments", "MediaItemSegmentsCompanion",
                                {VLX_COLUMN_DEFS(VLX_MEDIA_ITEM_SEGMENTS_COLUMNS)}, InsertMode::Plain, {},
                                {
                                    {kUpgradeOnlyIndex, "idx_media_item_segments_file", "file_path"},
                                    {kUpgradeOnlyIndex, "idx_media_item_segments_kind", "kind"},
                                });
    return table;
}
VLX_GENERATED_RECORD_CODEC(MediaItemSegments, MediaItemSegment, VLX_MEDIA_ITEM_SEGMENTS_COLUMNS)

MediaItemSegmentsCompanion mediaItemSegmentInsert(const QString& filePath, const QString& kind, qint64 startMs,
                                                  qint64 endMs, double confidence, const QDateTime& detectedAt,
                                                  const std::optional<QString>& detectorSignalsJson) {
    MediaItemSegmentsCompanion companion;
    companion.filePath = filePath;
    companion.kind = kind;
    companion.startMs = startMs;
    companion.endMs = endMs;
    companion.confidence = confidence;
    companion.detectedAt = detectedAt;
    // Without signals the field stays unset and the column NULL; reviewStatus is not set here
    // either, so the column default "pending" applies.
    if (detectorSignalsJson) companion.detectorSignalsJson = *detectorSignalsJson;
    return companion;
}

DbResult<int> replaceSegmentsOfFile(DbSession& session, const QString& filePath,
                                    const std::vector<MediaItemSegmentsCompanion>& segments) {
    // The delete runs before the inserts so that it cannot remove the new rows. A failed insert
    // returns its error from the lambda, and the old segments survive only because the transaction
    // is then undone.
    return session.transaction([&]() -> DbResult<int> {
        auto removed = session.write("DELETE FROM media_item_segments WHERE file_path = ?", {filePath},
                                     {{QStringLiteral("media_item_segments"), TableChangeKind::Delete}});
        if (!removed) return removed;
        // Each companion is stored under its own filePath; the argument only selects what is
        // deleted. An empty list just clears the file.
        for (const MediaItemSegmentsCompanion& segment : segments) {
            auto inserted = insertRow(session, MediaItemSegments::definition(), MediaItemSegments::cells(segment),
                                      InsertMode::Plain);
            if (!inserted) return tl::make_unexpected(inserted.error());
        }
        // Counts the old rows: replacing 3 segments with 5 yields 3.
        return removed;
    });
}

DbResult<std::vector<MediaItemSegment>> segmentsOfFile(DbSession& session, const QString& filePath) {
    return session.select<MediaItemSegments>(
        "SELECT * FROM media_item_segments WHERE file_path = ? ORDER BY start_ms, id", {filePath});
}

QString detectorSignalsJson(const QStringList& signalNames) {
    // Starting from an array makes an empty list come out as {"signals":[]} and not as null.
    RecordJson names = RecordJson::array();
    for (const QString& name : signalNames) names.push_back(name.toStdString());
    return QString::fromStdString(RecordJson{{"signals", names}}.dump());
}

}  // namespace vlx
