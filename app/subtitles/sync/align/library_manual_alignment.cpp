/*
 * Connects manual subtitle alignment to the library database and the offset lane. One part looks
 * up which video and subtitle a library row stands for, another collects the segments generated
 * for that video. The write callbacks turn an offset into a request and queue it on the lane,
 * which answers through a future.
 */
#include "app/subtitles/sync/align/library_manual_alignment.h"

#include "app/db/library_database.h"
#include "app/db/queries/library_file_queries.h"
#include "app/subtitles/sync/apply/subtitle_offset_lane.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>

namespace vlx {

using namespace Qt::StringLiterals;

namespace {

// Three outcomes: an error when the query fails, none when the row is gone or lacks a video or
// subtitle path, else both paths.
template <LibraryFileTable Table>
Result<std::optional<ManualAlignTarget>> targetOfRow(LibraryDatabase& database, qint64 id) {
    auto row = database.run([id](DbSession& session) { return libraryFileById<Table>(session, id); });
    if (!row) return tl::make_unexpected(row.error().message);
    if (!*row) return std::optional<ManualAlignTarget>();
    const QString subtitle = (*row)->subtitlePath.value_or(QString());
    if (subtitle.isEmpty() || (*row)->filePath.isEmpty()) return std::optional<ManualAlignTarget>();
    return std::optional(ManualAlignTarget{(*row)->filePath, subtitle});
}

QFuture<Result<SubtitleManualAlignApplyOutcome>> queueAlignment(SubtitleOffsetLane& lane,
                                                                SubtitleOffsetRequest request,
                                                                const QString& logLine) {
    // The stamp is taken when the offset is queued, not when its turn comes, so a change made
    // while it waits can be noticed.
    QueuedOffset offset;
    offset.subtitlePath = request.subtitlePath;
    // The user set the offset on the file as it is now.
    offset.basedOn = lane.stamp();
    offset.starting = [logLine] { qInfo().noquote() << logLine; };
    // Hands back the captured request unchanged; nothing is recomputed when the job's turn comes.
    offset.current = [request] { return std::optional(request); };
    return lane.enqueue(std::move(offset))
        .then([](const QueuedOffsetResult& result) -> Result<SubtitleManualAlignApplyOutcome> {
            if (!result) return tl::make_unexpected(result.error());
            // The outer result carries a failure. An empty value inside a successful one means
            // that the offset was skipped, which is turned into an error here so the user learns
            // of it.
            if (!*result) {
                return tl::make_unexpected(
                    u"Another apply changed this subtitle meanwhile, so this offset was not written."_s);
            }
            return manualAlignOutcomeOf(**result);
        });
}

}  // namespace

Result<std::optional<ManualAlignTarget>> manualAlignTargetOf(LibraryDatabase& database, qint64 id,
                                                             const QString& kind) {
    // Any kind other than "episode" is looked up among the movies.
    if (kind == u"episode"_s) return targetOfRow<LibraryEpisodes>(database, id);
    return targetOfRow<LibraryMovies>(database, id);
}

Result<std::vector<GeneratedSegment>> latestGenerationSegments(DbSession& session, const QString& videoPath) {
    auto job = newestCompletedSubtitleJobOfAudio(session, videoPath);
    if (!job) return tl::make_unexpected(job.error().message);
    std::vector<GeneratedSegment> segments;
    // No completed job is not an error: the list is simply empty.
    if (!*job) return segments;
    auto chunks = subtitleJobChunks(session, (*job)->id);
    if (!chunks) return tl::make_unexpected(chunks.error().message);
    // Segments are appended chunk by chunk, so chunks must be in index order first: 2, 0, 1 would
    // otherwise put the last part of the video at the front.
    std::sort(chunks->begin(), chunks->end(),
              [](const SubtitleGenChunk& a, const SubtitleGenChunk& b) { return a.superChunkIndex < b.superChunkIndex; });
    for (const SubtitleGenChunk& chunk : *chunks) {
        Result<std::vector<GeneratedSegment>> read = readSegments(chunk.srtJson);
        // One unreadable chunk fails the whole read, so callers never get a list with a silent
        // gap.
        if (!read) return tl::make_unexpected(read.error());
        segments.insert(segments.end(), read->begin(), read->end());
    }
    return segments;
}

std::vector<GeneratedSegment> generatedSegmentsOfVideo(LibraryDatabase& database, const QString& videoPath) {
    auto found = database.run([&videoPath](DbSession& session) -> DbResult<std::vector<GeneratedSegment>> {
        auto segments = latestGenerationSegments(session, videoPath);
        // The session callback must return a DbResult, so the text error is wrapped here and
        // logged below.
        if (!segments) return dbFailure(DbError::Kind::Failed, segments.error());
        return *segments;
    });
    if (!found) {
        qWarning().noquote() << u"manual-align: generated segments not read: %1"_s.arg(found.error().message);
        // A failed read looks the same to the caller as a video without generated segments; only
        // the log tells them apart.
        return {};
    }
    return *found;
}

ManualAlignWrites manualAlignWrites(SubtitleOffsetLane& lane, const ManualAlignTarget& target) {
    // The callbacks may outlive the lane. QPointer turns null when the lane is destroyed, and each
    // callback then answers with a finished, failed future. The target is captured by value, so it
    // needs no such check.
    QPointer<SubtitleOffsetLane> guard(&lane);
    ManualAlignWrites writes;
    writes.whole = [guard, target](double offset) -> QFuture<Result<SubtitleManualAlignApplyOutcome>> {
        if (!guard) return QtFuture::makeReadyFuture(Result<SubtitleManualAlignApplyOutcome>(
                   tl::make_unexpected(u"The program is closing."_s)));
        return queueAlignment(*guard, manualAlignRequest(target.videoPath, target.subtitlePath, offset),
                              manualAlignLogLine(offset));
    };
    // Same path as the whole-file write, but the request also carries the from and to bounds.
    writes.window = [guard, target](double offset, double from,
                                    double to) -> QFuture<Result<SubtitleManualAlignApplyOutcome>> {
        if (!guard) return QtFuture::makeReadyFuture(Result<SubtitleManualAlignApplyOutcome>(
                   tl::make_unexpected(u"The program is closing."_s)));
        return queueAlignment(*guard, segmentAlignRequest(target.videoPath, target.subtitlePath, offset, from, to),
                              segmentAlignLogLine(offset, from, to));
    };
    return writes;
}

}  // namespace vlx
