/*
 * Runs one aggregate query per library table, adds both result rows into a single set of counts,
 * and keeps the latest set for a screen. An explicit load, the recount timer and the end of a pass
 * all lead to the same counting step, which submits the query to the database and publishes the
 * answer through the changed signal. A generation number ties each answer to its request. Until
 * load is called for the first time, neither table changes nor finished passes start a count.
 */
#include "app/catalog/media/file_data_counts.h"

#include "app/catalog/scan/file_enrichment.h"
#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"

namespace vlx {
namespace {

// The nine sums of one table, in the order of FileDataCounts' fields.
QByteArray countsSql(const char* table) {
    const QByteArray present = "is_missing <> 1";
    // The parentheses matter: this OR is joined to other conditions with AND, which binds tighter.
    const QByteArray noCodec = "(video_codec IS NULL OR video_codec = '')";
    const QByteArray nothingRead = noCodec + " AND bitrate_kbps IS NULL AND frame_rate IS NULL AND tracks_json IS NULL";
    const auto sum = [](const QByteArray& condition) -> QByteArray {
        return "SUM(CASE WHEN " + condition + " THEN 1 ELSE 0 END)";
    };
    const QList<QByteArray> sums{
        sum(present),
        sum(present + " AND " + noCodec),
        sum(present + " AND bitrate_kbps IS NULL"),
        sum(present + " AND frame_rate IS NULL"),
        sum(present + " AND tracks_json IS NULL"),
        sum(present + " AND (hdr_format IS NULL OR hdr_format = '')"),
        sum(QByteArray(kFileDataPendingSql)),
        sum("is_missing = 1"),
        sum(present + " AND file_data_checked_at IS NOT NULL AND " + nothingRead),
    };
    QByteArray sql = "SELECT ";
    for (qsizetype i = 0; i < sums.size(); ++i) sql += (i > 0 ? ", " : "") + sums[i];
    return sql + " FROM " + table;
}

}  // namespace

DbResult<FileDataCounts> countFileData(DbSession& session) {
    FileDataCounts counts;
    // Column i of the query lands in entry i here, so this order must match the list of sums
    // exactly.
    qint64* const fields[] = {&counts.present,     &counts.noCodec,  &counts.noBitrate,
                              &counts.noFrameRate, &counts.noTracks, &counts.noHdr,
                              &counts.pending,     &counts.gone,     &counts.unreadable};
    for (const char* table : {"library_episodes", "library_movies"}) {
        auto read = session.query(countsSql(table), {}, [&](const ResultRow& row) {
            // An empty table sums to NULL, which reads as 0.
            for (int i = 0; i < static_cast<int>(std::size(fields)); ++i) *fields[i] += row.integer(i);
            return true;
        });
        if (!read) return tl::make_unexpected(read.error());
    }
    return counts;
}

QFuture<DbResult<FileDataCounts>> countFileData(LibraryDatabase& database) {
    return database.submit([](DbSession& session) { return countFileData(session); });
}

FileDataCountsState::FileDataCountsState(std::shared_ptr<LibraryDatabase> database, FileEnrichment& enrichment,
                                         QObject* parent)
    : QObject(parent),
      database_(std::move(database)),
      enrichment_(enrichment),
      lastFinishedAt_(enrichment.state().finishedAt) {
    // The pass announces its state from its own threads.
    connect(&enrichment_, &FileEnrichment::stateChanged, this, &FileDataCountsState::followPass, Qt::QueuedConnection);
    recount_.setSingleShot(true);
    recount_.setInterval(500);
    connect(&recount_, &QTimer::timeout, this, [this] { count(false); });
    connect(database_->changes(), &DatabaseChangeFeed::tablesChanged, this, [this](const QStringList& tables) {
        // A running timer is not restarted, so a steady stream of changes is still counted 500 ms
        // after its first one instead of being put off again and again.
        if (!requested_ || recount_.isActive()) return;
        if (tables.contains(QStringLiteral("library_episodes")) || tables.contains(QStringLiteral("library_movies")))
            recount_.start();
    });
}

void FileDataCountsState::load() {
    requested_ = true;
    count(true);
}

void FileDataCountsState::count(bool showLoading) {
    const int generation = ++generation_;
    if (showLoading) {
        phase_ = Phase::loading;
        Q_EMIT changed();
    }
    continueOnThreadOf(this, countFileData(*database_), [this, generation](const DbResult<FileDataCounts>& counted) {
        // If count 2 starts before count 1 has answered, generation_ is 2 and the answer of count
        // 1 is dropped. A quiet recount can overtake a visible load this way; its own answer then
        // ends the loading phase.
        if (generation != generation_) return;
        phase_ = counted ? Phase::loaded : Phase::failed;
        // A failure replaces the earlier counts with zeros.
        counts_ = counted.value_or(FileDataCounts{});
        Q_EMIT changed();
    });
}

void FileDataCountsState::followPass() {
    const std::optional<QDateTime> finishedAt = enrichment_.state().finishedAt;
    // State changes that leave the finish time alone are ignored. The constructor stores the time
    // of a pass that had already ended, so that pass does not trigger a count.
    if (finishedAt == lastFinishedAt_) return;
    lastFinishedAt_ = finishedAt;
    if (requested_) load();
}

}  // namespace vlx
