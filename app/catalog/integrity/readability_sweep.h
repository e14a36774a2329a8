#pragma once

#include "app/catalog/integrity/integrity_pass_services.h"
#include "app/core/maintenance_jobs.h"
#include "app/db/queries/library_file_queries.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include "app/base/result.h"

#include <chrono>
#include <functional>
#include <stop_token>

namespace vlx {

// Where the next batch of the backlog starts in each table.
struct BacklogCursor {
    qint64 afterEpisodeId = 0;
    qint64 afterFilmId = 0;
};

// Which backlog rows a batch leaves out in SQL, so that rows the sweep never
// stamps cannot fill its batches: files in excluded folders (below their
// library root, as the exclusion test reads them) and files under watched
// folders that cannot be reached now.
struct BacklogFilter {
    QSet<QString> excludedNames;     // lower-case folder names
    QStringList unreachableFolders;  // watched folders with a storage problem
};

// Present files never checked or changed since their check, in id order after
// `afterId`, at most `limit`, without the rows the filter leaves out.
template <LibraryFileTable Table>
RowsOf<Table> selectIntegrityBacklog(DbSession& session, int limit, qint64 afterId, const BacklogFilter& filter);
// How many present rows lie in folders with the excluded names (below their
// library root, as the exclusion test reads them), at most `limit`.
template <LibraryFileTable Table>
DbResult<int> countInExcludedFolders(DbSession& session, const QSet<QString>& excludedNames, int limit);
// How many backlog rows (not excluded) lie under `folder`.
template <LibraryFileTable Table>
DbResult<int> countIntegrityBacklogUnder(DbSession& session, const QString& folder, const BacklogFilter& filter);

struct SweepCounts {
    int probed = 0;
    int unreadable = 0;
    bool moreLeft = false;  // a table filled its batch, so more rows may wait
};

// The readability sweep: checks, one file at a time, a batch of the rows
// never checked or changed since their check, and writes their stamps in one
// write at the end. The first batch of a run also looks at the files of the
// rows whose stamps are current and checks (up to a batch per table) those
// that are there but differ in size or time from what was indexed. Runs on
// the calling worker thread and waits whenever the background-work gate is
// paused.
class ReadabilitySweep {
public:
    static constexpr int kDefaultBatch = 200;
    static constexpr std::chrono::seconds kJobTimeLimit{1200};

    explicit ReadabilitySweep(IntegrityPassServices services);

    // One batch from the start of the backlog ("Check now"). Fails when
    // another integrity pass runs or the library cannot be read or written.
    Result<SweepCounts> sweepIntegrityBacklog(int batchSize = kDefaultBatch,
                                                             UnreachableFilesReport* report = nullptr,
                                                             std::stop_token stop = {});

    // The body of the "integrity_sweep" job: batches one after another, each
    // starting where the last ended, while a batch was full and for at most
    // 20 minutes (tested after each batch). Yields the files probed; nothing
    // happens while an integrity scan runs.
    Result<int> runReadabilityCheck(std::stop_token stop = {});

private:
    Result<SweepCounts> sweepBatch(int batchSize, UnreachableFilesReport& report, BacklogCursor& cursor,
                                                  std::stop_token stop);

    IntegrityPassServices services_;
};

// The "integrity_sweep" job body; the sweep is asked for when the job first runs.
MaintenanceJob::Body readabilityCheckJobBody(std::function<ReadabilitySweep&()> sweep);

}  // namespace vlx
