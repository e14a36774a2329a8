#pragma once

#include "app/db/tables/stats_library_snapshots.h"
#include "app/views/dashboard/stats_summary.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vlx {

class Clock;
class LibraryDatabase;
class StatsSummaryRefresher;

// Hands out the library database once start-up has opened it; nothing before.
using DatabaseGetter = std::function<std::shared_ptr<LibraryDatabase>()>;

// The statistics summary that the dashboard watches. Lives on the UI thread;
// every read of the cache file and of the database runs elsewhere and comes
// back here. The first `read()` loads it: a cached summary is shown at once
// (and rebuilt behind it when it is older than 30 minutes); without a usable
// cache it is computed now. The last value stays while a newer one loads.
class StatsSummaryState : public QObject {
    Q_OBJECT
public:
    explicit StatsSummaryState(StatsSummaryRefresher& refresher, QObject* parent = nullptr);
    ~StatsSummaryState() override;

    const std::optional<StatsSummary>& value() const { return value_; }
    // The text of a computation that failed while nothing was there to show.
    const std::optional<QString>& error() const { return error_; }
    bool loading() const { return loading_; }
    // Whether anything has read the summary yet.
    bool created() const { return created_; }

    // The first read starts the load; later reads only hand back the value.
    const std::optional<StatsSummary>& read();
    // Loads again (from the cache file when it is fresh).
    void invalidate();
    // Deletes the cache file, then loads again: the figures are computed anew.
    void retry();

Q_SIGNALS:
    void changed();

private:
    void load(bool dropCacheFirst);
    void rebuildBehind();

    StatsSummaryRefresher& refresher_;
    std::optional<StatsSummary> value_;
    std::optional<QString> error_;
    bool loading_ = false;
    bool created_ = false;
    // Each load has a number; a load overtaken by a newer one delivers nothing.
    quint64 loadNumber_ = 0;
};

// The rows of `stats_snapshots`, oldest first, for the growth chart and the
// trend texts. Lives on the UI thread; the read runs on the database worker.
class StatsSnapshotsState : public QObject {
    Q_OBJECT
public:
    explicit StatsSnapshotsState(DatabaseGetter database, QObject* parent = nullptr);

    // Nothing until the first read has finished; the last rows stay while a
    // newer read runs.
    const std::optional<std::vector<StatsSnapshot>>& rows() const { return rows_; }
    const std::optional<QString>& error() const { return error_; }
    bool created() const { return created_; }

    const std::optional<std::vector<StatsSnapshot>>& read();
    void invalidate();

Q_SIGNALS:
    void changed();

private:
    DatabaseGetter database_;
    std::optional<std::vector<StatsSnapshot>> rows_;
    std::optional<QString> error_;
    bool created_ = false;
    quint64 loadNumber_ = 0;
};

}  // namespace vlx
