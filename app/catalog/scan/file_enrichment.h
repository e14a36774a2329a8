#pragma once

#include "app/db/db_error.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace vlx {

class BackgroundWorkGate;
class Clock;
class DbSession;
class LibraryDatabase;
class MediaProbe;
class ScanFileSystem;

// The published state of file enrichment runs.
struct FileEnrichmentState {
    bool running = false;
    bool onlyMissing = true;
    int processed = 0;
    int total = 0;
    QString current;
    int updated = 0;
    int failed = 0;
    int notOnDisk = 0;
    std::optional<QDateTime> finishedAt;
    bool stopped = false;

    bool operator==(const FileEnrichmentState&) const = default;
};

// The rows a run would look at: present rows (with `onlyMissing` only the
// pending ones of kFileDataPendingSql, the rows the "File data" counts call
// pending) under the given roots (all rows when absent; none for an empty
// list).
DbResult<qint64> countFilesForEnrichment(DbSession& session, bool onlyMissing, const std::optional<QStringList>& roots);

// Fills the technical facts of library files that a scan could not give
// (codecs, channels, HDR, bitrate, frame rate, tracks, resolution, quality),
// probing each file and writing the facts into its episode or film row. One
// run at a time; the state is published after every file. Safe to use from
// any thread; a run blocks its caller. A worker that fails ends the run as
// stopped (the failure is logged and kept in the error journal).
class FileEnrichment : public QObject {
    Q_OBJECT

public:
    static constexpr int kPageSize = 200;
    static constexpr int kRowsPerWrite = 50;

    struct Services {
        std::shared_ptr<LibraryDatabase> database;
        MediaProbe& probe;
        const ScanFileSystem& fileSystem;
        BackgroundWorkGate& gate;
        const Clock& clock;
        int workers = 0;  // 0: forcedConcurrency()
        std::function<void()> refreshStatsCache;
        std::function<void()> fileDataStatsChanged;
    };

    explicit FileEnrichment(Services services, QObject* parent = nullptr);

    // Returns at once when a run is already in progress.
    void enrichFileData(bool onlyMissing, const std::optional<QStringList>& roots = std::nullopt);
    // The run ends once the probes under way are done.
    void stop();
    FileEnrichmentState state() const;

Q_SIGNALS:
    void stateChanged();

private:
    struct Pending;
    struct PageRow;
    // Throws what a worker's barrier caught, after the other workers ended.
    void runTable(bool episodes, bool onlyMissing, const std::optional<QStringList>& roots, Pending& pending);
    void enrichRow(bool episode, const PageRow& row, Pending& pending, std::stop_token stop);
    void publish(const std::function<void(FileEnrichmentState&)>& change);
    DbResult<void> flush(Pending& pending, bool final);

    Services services_;
    std::atomic<bool> running_{false};
    std::stop_source stop_;
    mutable std::mutex mutex_;
    FileEnrichmentState state_;
};

// Starts a pass through `run`, which runs it off the calling thread (a pass
// blocks until it is done); the stop token `run` hands over stops the pass.
void enrichFileDataOn(const std::function<void(std::function<void(std::stop_token)>)>& run, FileEnrichment& enrichment,
                      bool onlyMissing);

}  // namespace vlx
