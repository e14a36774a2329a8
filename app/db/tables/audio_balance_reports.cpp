/*
 * Keeps the latest loudness measurement of each audio path. storeAudioBalanceReport looks a path
 * up and then inserts or updates its row, and setAudioBalanceSuppressed flips the flag that a new
 * measurement leaves alone. The two finding lists share one severity filter and one order and
 * differ only in that flag, while the lookup by path returns rows of any severity. Failures travel
 * back as the error of the DbResult.
 */
#include "app/db/tables/audio_balance_reports.h"

#include "app/db/tables/table_helpers.h"

#include <nlohmann/json.hpp>

namespace vlx {

using namespace vlx::col;

// The table object is built on the first call and shared afterwards. The severity index covers
// only rows with suppressed = 0, the condition audioBalanceIssues also uses, so the two should
// change together.
const TableDef& AudioBalanceReports::definition() {
    static const TableDef table("audio_balance_reports", "AudioBalanceReportsCompanion",
                                {VLX_COLUMN_DEFS(VLX_AUDIO_BALANCE_REPORTS_COLUMNS)}, InsertMode::Plain, {},
                                {
                                    {kUpgradeOnlyIndex, "idx_audio_balance_severity", "severity", "suppressed = 0"},
                                    {kUpgradeOnlyIndex, "idx_audio_balance_media_item", "media_item_id"},
                                });
    return table;
}
// Expands from the same column list as the definition and the record structs, so a column is added
// or changed in that one list.
VLX_GENERATED_RECORD_CODEC(AudioBalanceReports, AudioBalanceReport, VLX_AUDIO_BALANCE_REPORTS_COLUMNS)

namespace {

// Leaves out "none", the column's default, and any unknown word. The ELSE 1 in kFindingOrder
// relies on this: after the filter, only "mild" can reach it.
const QByteArray kFindings = "severity IN ('mild', 'strong', 'severe')";
// Worst first by rank: the words themselves sort "strong" above "severe".
const QByteArray kFindingOrder =
    " ORDER BY CASE severity WHEN 'severe' THEN 3 WHEN 'strong' THEN 2 ELSE 1 END DESC, measured_at DESC";

}  // namespace

// Lookup and write share one transaction, so the choice between insert and update still holds when
// the write runs. A path first stored as "none" and later as "severe" keeps its row and its id.
DbResult<qint64> storeAudioBalanceReport(DbSession& session, const QString& audioPath, const QString& reportJson,
                                         const QString& severity, const QDateTime& measuredAt) {
    return session.transaction([&]() -> DbResult<qint64> {
        auto stored = selectWhere<AudioBalanceReports>(session, "WHERE audio_path = ? LIMIT 1", {audioPath});
        if (!stored) return tl::make_unexpected(stored.error());
        // `suppressed` is deliberately not set here: an insert takes the column default (false),
        // and an update leaves the user's choice in place.
        AudioBalanceReportsCompanion companion;
        companion.reportJson = reportJson;
        companion.severity = severity;
        companion.measuredAt = measuredAt;
        if (stored->empty()) {
            companion.audioPath = audioPath;
            companion.mediaItemId = std::nullopt;
            return insertCompanion<AudioBalanceReports>(session, companion);
        }
        // Refers into `stored`, which has to stay alive until the id is returned.
        const AudioBalanceReport& row = stored->front();
        companion.mediaItemId = row.mediaItemId;
        auto updated = updateById<AudioBalanceReports>(session, companion, row.id);
        if (!updated) return tl::make_unexpected(updated.error());
        return row.id;
    });
}

// Works through the paths in chunks and adds up their counts. A path without a report matches no
// row and adds nothing; a failure yields the error instead of the partial count.
DbResult<int> setAudioBalanceSuppressed(DbSession& session, const QStringList& audioPaths, bool suppressed) {
    int changed = 0;
    const std::vector<QString> paths(audioPaths.begin(), audioPaths.end());
    auto done =
        forEachChunk<QString>(paths, chunkSizeFor(1, 1), [&](const std::vector<QString>& chunk) -> DbResult<void> {
            AudioBalanceReportsCompanion companion;
            companion.suppressed = suppressed;
            auto count = updateRows(session, AudioBalanceReports::definition(), AudioBalanceReports::cells(companion),
                                    "audio_path IN (" + placeholders(static_cast<int>(chunk.size())) + ')',
                                    SqlParams(chunk.begin(), chunk.end()));
            if (!count) return tl::make_unexpected(count.error());
            changed += *count;
            return {};
        });
    if (!done) return tl::make_unexpected(done.error());
    return changed;
}

DbResult<std::vector<AudioBalanceReport>> audioBalanceIssues(DbSession& session) {
    return selectWhere<AudioBalanceReports>(session, "WHERE " + kFindings + " AND suppressed = 0" + kFindingOrder);
}

// A finding is in exactly one of the two lists. A suppressed row with severity "none" is in
// neither.
DbResult<std::vector<AudioBalanceReport>> suppressedAudioBalanceReports(DbSession& session) {
    return selectWhere<AudioBalanceReports>(session, "WHERE " + kFindings + " AND suppressed = 1" + kFindingOrder);
}

// A path without a report is simply absent from the hash, so callers must test for it. 900 paths
// take three statements, of 400, 400 and 100.
DbResult<QHash<QString, AudioBalanceReport>> audioBalanceReportsByPath(DbSession& session,
                                                                       const QStringList& audioPaths) {
    QHash<QString, AudioBalanceReport> byPath;
    const std::vector<QString> paths(audioPaths.begin(), audioPaths.end());
    auto done = forEachChunk<QString>(paths, 400, [&](const std::vector<QString>& chunk) -> DbResult<void> {
        auto rows = selectWhere<AudioBalanceReports>(
            session, "WHERE audio_path IN (" + placeholders(static_cast<int>(chunk.size())) + ')',
            SqlParams(chunk.begin(), chunk.end()));
        if (!rows) return tl::make_unexpected(rows.error());
        for (AudioBalanceReport& row : *rows) byPath.insert(row.audioPath, std::move(row));
        return {};
    });
    if (!done) return tl::make_unexpected(done.error());
    return byPath;
}

}  // namespace vlx
