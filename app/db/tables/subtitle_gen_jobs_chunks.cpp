/*
 * Stores subtitle generation so that it can be taken up again after a stop: a job row holds the
 * settings and totals, and chunk rows hold the state and text of each stretch of the media. A job
 * starts with zero totals, gets its plan through saveSubtitleJobPlan and insertSubtitleJobChunks,
 * and its chunks are then marked one at a time by job id and index. Both plan steps do nothing
 * when a plan is already there, so repeating them keeps finished work. The transcript travels as
 * JSON text, written by segmentsJson and read by readSegments. Writes leave the clock to the
 * caller, and database errors are handed back in the result.
 */
#include "app/db/tables/subtitle_gen_jobs_chunks.h"

#include "app/core/json.h"
#include "app/db/tables/table_helpers.h"

#include <algorithm>
#include <iterator>

namespace vlx {

using namespace vlx::col;

// The table is built on the first call and the same object is returned from then on. Its columns
// come from the macro list that also makes the row and companion fields, so a column is added in
// that one list.
const TableDef& SubtitleGenJobs::definition() {
    static const TableDef table("subtitle_gen_jobs", "SubtitleGenJobsCompanion",
                                {VLX_COLUMN_DEFS(VLX_SUBTITLE_GEN_JOBS_COLUMNS)}, InsertMode::Plain, {},
                                {
                                    {kUpgradeOnlyIndex, "idx_subtitle_jobs_status", "status"},
                                    {kUpgradeOnlyIndex, "idx_subtitle_jobs_media_item", "media_item_id"},
                                });
    return table;
}
VLX_GENERATED_RECORD_CODEC(SubtitleGenJobs, SubtitleGenJob, VLX_SUBTITLE_GEN_JOBS_COLUMNS)

const TableDef& SubtitleGenChunks::definition() {
    // The declared index names job_id and then super_chunk_index, the pair by which updateChunk
    // finds a row and subtitleJobChunks filters and sorts.
    static const TableDef table("subtitle_gen_chunks", "SubtitleGenChunksCompanion",
                                {VLX_COLUMN_DEFS(VLX_SUBTITLE_GEN_CHUNKS_COLUMNS)}, InsertMode::Plain, {},
                                {{kUpgradeOnlyIndex, "idx_subtitle_chunks_job", "job_id, super_chunk_index"}});
    return table;
}
VLX_GENERATED_RECORD_CODEC(SubtitleGenChunks, SubtitleGenChunk, VLX_SUBTITLE_GEN_CHUNKS_COLUMNS)

namespace {

// The one list behind both the SQL condition and isUnfinishedSubtitleJobStatus; a status added
// here changes the two together, so queries and in-memory checks keep agreeing.
constexpr SubtitleJobStatus kUnfinishedJobStatuses[] = {SubtitleJobStatus::Pending, SubtitleJobStatus::Running,
                                                        SubtitleJobStatus::Paused};

// "status IN (...)" over the stored words of the unfinished statuses.
const QByteArray& unfinishedJobCondition() {
    // Built once, on first use. The words are put straight into the SQL rather than bound, which
    // works because they come from the fixed list above and never from input; callers then bind
    // only their own parameters.
    static const QByteArray condition = []() -> QByteArray {
        QByteArrayList words;
        for (SubtitleJobStatus status : kUnfinishedJobStatuses) words << "'" + wordText(status).toLatin1() + "'";
        return "status IN (" + words.join(", ") + ")";
    }();
    return condition;
}

// The span and text of a segment or word entry, when it follows the rules.
bool readSpan(const Json& entry, qint64& startMs, qint64& endMs, QString& text) {
    // A find on anything but an object would not give a member to test, so other kinds of entry
    // are turned away first.
    if (!entry.is_object()) return false;
    const auto start = entry.find("start_ms");
    const auto end = entry.find("end_ms");
    const auto words = entry.find("text");
    // The type checks come before the get calls below, which throw on a wrong type. A time written
    // as 1500.0 is a floating-point number in JSON and is refused, while 1500 passes.
    if (start == entry.end() || !start->is_number_integer() || end == entry.end() || !end->is_number_integer() ||
        words == entry.end() || !words->is_string()) {
        return false;
    }
    startMs = start->get<qint64>();
    endMs = end->get<qint64>();
    text = QString::fromStdString(words->get<std::string>());
    // The outputs are already written by now, even when the answer is false, so a caller must drop
    // them in that case. An equal start and end is accepted: 2000 to 2000 passes, 2000 to 1999
    // does not.
    return endMs >= startMs;
}

// Shared by the three chunk marks. No row for this job and index gives 0, not an error, so a
// caller that needs the row to exist has to look at the count.
DbResult<int> updateChunk(DbSession& session, qint64 jobId, qint64 index, const SubtitleGenChunksCompanion& companion) {
    return updateRows(session, SubtitleGenChunks::definition(), SubtitleGenChunks::cells(companion),
                      "job_id = ? AND super_chunk_index = ?", {jobId, index});
}

// Moves the first row out, so the vector should not be read afterwards; the callers pass a local
// result they are done with.
template <class Row>
std::optional<Row> firstOf(std::vector<Row>& rows) {
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

}  // namespace

// Times are written as they stand. A segment whose end lies before its start is still written
// here, but readSegments leaves it out.
QString segmentsJson(const std::vector<GeneratedSegment>& segments) {
    Json array = Json::array();
    for (const GeneratedSegment& segment : segments) {
        Json entry = {{"start_ms", segment.startMs}, {"end_ms", segment.endMs}, {"text", segment.text.toStdString()}};
        // Left out rather than written as null, so that reading the text back gives an empty
        // optional again.
        if (segment.confidence) entry["confidence"] = *segment.confidence;
        if (!segment.words.empty()) {
            Json words = Json::array();
            for (const GeneratedWord& word : segment.words) {
                words.push_back(
                    {{"start_ms", word.startMs}, {"end_ms", word.endMs}, {"text", word.text.toStdString()}});
            }
            entry["words"] = std::move(words);
        }
        array.push_back(std::move(entry));
    }
    return QString::fromStdString(array.dump());
}

Result<std::vector<GeneratedSegment>> readSegments(const std::optional<QString>& srtJson) {
    std::vector<GeneratedSegment> segments;
    if (!srtJson) return segments;
    // With exceptions turned off, a parse failure comes back as a discarded value, which the next
    // line turns into an error result.
    const Json array = Json::parse(srtJson->toStdString(), nullptr, false);
    if (array.is_discarded()) return tl::make_unexpected(QStringLiteral("The chunk's segments are not JSON."));
    if (!array.is_array()) return segments;
    for (const Json& entry : array) {
        GeneratedSegment segment;
        // One bad entry is passed over and the rest of the chunk is kept.
        if (!readSpan(entry, segment.startMs, segment.endMs, segment.text)) continue;
        // A confidence that is not a number is ignored without losing the segment, which then
        // counts as having none.
        if (const auto confidence = entry.find("confidence"); confidence != entry.end() && confidence->is_number()) {
            segment.confidence = confidence->get<double>();
        }
        if (const auto words = entry.find("words"); words != entry.end() && words->is_array()) {
            for (const Json& wordEntry : *words) {
                GeneratedWord word;
                // A word is judged by the same rules as a segment, but its times are not compared
                // with those of the segment around it.
                if (readSpan(wordEntry, word.startMs, word.endMs, word.text)) segment.words.push_back(std::move(word));
            }
        }
        segments.push_back(std::move(segment));
    }
    return segments;
}

// Segments without a confidence are left out of the divisor too: 0.9, none and 0.6 give 1.5 / 2 =
// 0.75, not 0.5.
std::optional<double> meanSegmentConfidence(const std::vector<GeneratedSegment>& segments) {
    double sum = 0;
    int counted = 0;
    for (const GeneratedSegment& segment : segments) {
        if (!segment.confidence) continue;
        sum += *segment.confidence;
        ++counted;
    }
    if (counted == 0) return std::nullopt;
    return sum / counted;
}

bool isUnfinishedSubtitleJobStatus(SubtitleJobStatus status) {
    return std::find(std::begin(kUnfinishedJobStatuses), std::end(kUnfinishedJobStatuses), status) !=
           std::end(kUnfinishedJobStatuses);
}

DbResult<SubtitleGenJob> createSubtitleJob(DbSession& session, const NewSubtitleJob& job, const QDateTime& now) {
    SubtitleGenJobsCompanion companion;
    companion.mediaItemId = job.mediaItemId;
    companion.modelProfileId = job.modelProfileId;
    companion.audioPath = job.audioPath;
    companion.settingsJson = job.settingsJson;
    companion.totalDurationMs = job.totalDurationMs;
    // Zero means "no plan yet" and is what saveSubtitleJobPlan tests for.
    companion.totalSuperChunks = qint64{0};
    companion.createdAt = now;
    companion.updatedAt = now;
    auto id = insertCompanion<SubtitleGenJobs>(session, companion);
    if (!id) return tl::make_unexpected(id.error());
    // Read back so that the caller also gets the columns not set above, such as the id and the
    // starting status.
    auto stored = subtitleJobById(session, *id);
    if (!stored) return tl::make_unexpected(stored.error());
    if (!*stored)
        return dbFailure(DbError::Kind::Failed, QStringLiteral("The new subtitle job could not be read back."));
    return **stored;
}

DbResult<bool> saveSubtitleJobPlan(DbSession& session, qint64 jobId, qint64 totalDurationMs, qint64 totalSuperChunks,
                                   const QDateTime& now) {
    SubtitleGenJobsCompanion companion;
    companion.totalDurationMs = totalDurationMs;
    companion.totalSuperChunks = totalSuperChunks;
    companion.updatedAt = now;
    // The condition makes the first plan win. A first call with 12 chunks changes one row and
    // yields true; a second finds 12 instead of 0, changes nothing and yields false, as does an
    // unknown job id. Storing a total of 0 leaves the job open for another plan.
    auto changed = updateRows(session, SubtitleGenJobs::definition(), SubtitleGenJobs::cells(companion),
                              "id = ? AND total_super_chunks = 0", {jobId});
    if (!changed) return tl::make_unexpected(changed.error());
    return *changed > 0;
}

DbResult<int> insertSubtitleJobChunks(DbSession& session, qint64 jobId, const std::vector<PlannedSuperChunk>& plan,
                                      const QDateTime& now) {
    // The count and the insert share one transaction, so the check still holds when the rows are
    // written.
    return session.transaction([&]() -> DbResult<int> {
        auto existing = session.queryValue("SELECT COUNT(*) FROM subtitle_gen_chunks WHERE job_id = ?", {jobId});
        if (!existing) return tl::make_unexpected(existing.error());
        // A result of 0 therefore means either that chunks were already there or that the plan was
        // empty.
        if (*existing && std::get<qint64>(**existing) > 0) return 0;
        std::vector<ColumnCells> rows;
        for (std::size_t index = 0; index < plan.size(); ++index) {
            SubtitleGenChunksCompanion companion;
            companion.jobId = jobId;
            // The position in the plan becomes the chunk's lasting key, used by every later mark
            // and lookup, so the plan must be in its final order here.
            companion.superChunkIndex = static_cast<qint64>(index);
            companion.startMs = plan[index].startMs;
            companion.endMs = plan[index].endMs;
            companion.updatedAt = now;
            rows.push_back(SubtitleGenChunks::cells(companion));
        }
        if (auto done = saveRowsBatch(session, SubtitleGenChunks::definition(), rows, InsertMode::Plain); !done) {
            return tl::make_unexpected(done.error());
        }
        return static_cast<int>(rows.size());
    });
}

// Any status may follow any other; no transition is checked. Only the status and the time are
// assigned, and an error text is stored through failSubtitleJob.
DbResult<SaveOutcome> setSubtitleJobStatus(DbSession& session, qint64 jobId, SubtitleJobStatus status,
                                           const QDateTime& now) {
    SubtitleGenJobsCompanion companion;
    companion.status = StoredSubtitleJobStatus(status);
    companion.updatedAt = now;
    return updateById<SubtitleGenJobs>(session, companion, jobId);
}

// Status and error text go into one update, so a job is not seen as failed without its reason.
DbResult<SaveOutcome> failSubtitleJob(DbSession& session, qint64 jobId, const QString& error, const QDateTime& now) {
    SubtitleGenJobsCompanion companion;
    companion.status = StoredSubtitleJobStatus(SubtitleJobStatus::Failed);
    companion.lastError = error;
    companion.updatedAt = now;
    return updateById<SubtitleGenJobs>(session, companion, jobId);
}

DbResult<int> markSubtitleChunkRunning(DbSession& session, qint64 jobId, qint64 index, const QDateTime& now) {
    SubtitleGenChunksCompanion companion;
    companion.status = StoredSubtitleChunkStatus(SubtitleChunkStatus::Running);
    companion.updatedAt = now;
    return updateChunk(session, jobId, index, companion);
}

// The text is stored as given, without parsing; it should have the form segmentsJson writes, since
// readSegments reports text that is not JSON as an error.
DbResult<int> markSubtitleChunkCompleted(DbSession& session, qint64 jobId, qint64 index, const QString& srtJson,
                                         std::optional<double> confidence, const QDateTime& now) {
    SubtitleGenChunksCompanion companion;
    companion.status = StoredSubtitleChunkStatus(SubtitleChunkStatus::Completed);
    companion.srtJson = srtJson;
    companion.confidence = confidence;
    companion.updatedAt = now;
    return updateChunk(session, jobId, index, companion);
}

DbResult<int> markSubtitleChunkFailed(DbSession& session, qint64 jobId, qint64 index, const QString& error,
                                      const QDateTime& now) {
    SubtitleGenChunksCompanion companion;
    companion.status = StoredSubtitleChunkStatus(SubtitleChunkStatus::Failed);
    companion.lastError = error;
    companion.updatedAt = now;
    return updateChunk(session, jobId, index, companion);
}

DbResult<std::optional<SubtitleGenJob>> subtitleJobById(DbSession& session, qint64 jobId) {
    return selectById<SubtitleGenJobs>(session, jobId);
}

DbResult<std::optional<SubtitleGenJob>> unfinishedSubtitleJobFor(DbSession& session, qint64 mediaItemId,
                                                                 const QString& audioPath) {
    // Two jobs made within one clock tick: the later one, by its id.
    auto rows = selectWhere<SubtitleGenJobs>(session,
                                             "WHERE media_item_id = ? AND audio_path = ? AND " + unfinishedJobCondition() +
                                                 " ORDER BY created_at DESC, id DESC LIMIT 1",
                                             {mediaItemId, audioPath});
    if (!rows) return tl::make_unexpected(rows.error());
    return firstOf(*rows);
}

DbResult<std::vector<SubtitleGenJob>> unfinishedSubtitleJobs(DbSession& session) {
    // Sorted by the last write, so a job whose plan or status was just stored comes first. The
    // chunk marks do not touch the job row and so do not move it.
    return selectWhere<SubtitleGenJobs>(session, "WHERE " + unfinishedJobCondition() + " ORDER BY updated_at DESC");
}

DbResult<std::optional<SubtitleGenJob>> newestSubtitleJobOf(DbSession& session, qint64 mediaItemId) {
    auto rows =
        selectWhere<SubtitleGenJobs>(session, "WHERE media_item_id = ? ORDER BY id DESC LIMIT 1", {mediaItemId});
    if (!rows) return tl::make_unexpected(rows.error());
    return firstOf(*rows);
}

DbResult<std::optional<SubtitleGenJob>> newestCompletedSubtitleJobOfAudio(DbSession& session,
                                                                          const QString& audioPath) {
    // The status word is spelt out in the SQL here, so it has to stay equal to the word stored for
    // a completed job.
    auto rows = selectWhere<SubtitleGenJobs>(
        session, "WHERE audio_path = ? AND status = 'completed' ORDER BY id DESC LIMIT 1", {audioPath});
    if (!rows) return tl::make_unexpected(rows.error());
    return firstOf(*rows);
}

DbResult<std::vector<SubtitleGenChunk>> subtitleJobChunks(DbSession& session, qint64 jobId) {
    return selectWhere<SubtitleGenChunks>(session, "WHERE job_id = ? ORDER BY super_chunk_index", {jobId});
}

// An unknown job and a job with nothing completed both give an empty set.
DbResult<QSet<qint64>> completedSubtitleChunkIndexes(DbSession& session, qint64 jobId) {
    QSet<qint64> indexes;
    auto done =
        session.query("SELECT super_chunk_index FROM subtitle_gen_chunks WHERE job_id = ? AND status = ?",
                      {jobId, toSqlValue(SubtitleChunkStatus::Completed)}, [&](const ResultRow& row) {
                          indexes.insert(row.integer(0));
                          return true;
                      });
    if (!done) return tl::make_unexpected(done.error());
    return indexes;
}

// Yields nothing both for a chunk that does not exist and for one in another status.
DbResult<std::optional<SubtitleGenChunk>> completedSubtitleChunk(DbSession& session, qint64 jobId, qint64 index) {
    auto rows = selectWhere<SubtitleGenChunks>(
        session, "WHERE job_id = ? AND super_chunk_index = ? AND status = ? LIMIT 1",
        {jobId, index, toSqlValue(SubtitleChunkStatus::Completed)});
    if (!rows) return tl::make_unexpected(rows.error());
    return firstOf(*rows);
}

}  // namespace vlx
