#pragma once

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

class QThreadPool;

namespace vlx {

class BackgroundMaintenanceScheduler;
class BackgroundWorkGate;
class LibraryIdentify;
class ProcessingCenter;
class SettingsStore;

// A job of the pass as the Processing Center lists it.
struct PostIndexJobInfo {
    QString id;
    QString label;
};

// The eleven jobs queued at the start of every pass, in their order; their
// failures make up the pass's summary.
const std::vector<PostIndexJobInfo>& postIndexListedJobs();

// What one pass covers.
struct PostIndexPass {
    int newFiles = 0;                  // new library items the merged scans found
    std::optional<QStringList> roots;  // the scanned roots; nothing: all roots
    bool setupComplete = false;        // first-run setup had finished when the pass began
};

// A running job's hold on its Processing Center entry.
class PostIndexJobRun {
public:
    PostIndexJobRun(ProcessingCenter& center, QString id, const PostIndexPass& pass, std::stop_token stop)
        : center_(center), id_(std::move(id)), pass_(pass), stop_(std::move(stop)) {}

    const PostIndexPass& pass() const { return pass_; }
    // Fires when the pass is told to stop (the program closes); a long body ends early on it.
    std::stop_token stopToken() const { return stop_; }
    // Ends the entry as done with the note as its step; the body returns after it.
    void finishWithNote(const QString& note);
    void setDetail(const QString& detail);

private:
    ProcessingCenter& center_;
    QString id_;
    const PostIndexPass& pass_;
    std::stop_token stop_;
};

// A job's work; it reports failure by throwing.
using PostIndexJobBody = std::function<void(PostIndexJobRun& run)>;

// The work of the jobs that other subsystems own. A job without a body is
// finished as done with the note "not in this build".
struct PostIndexJobBodies {
    // Naming-compliance scan with the current naming settings: stores and
    // publishes the result, then stamps "cvn_last_compliance_scan_ms".
    PostIndexJobBody compliance;
    // Dates photos without a taken date, then the one-time HEIC re-dating.
    PostIndexJobBody photoDates;
    // The folder-name check, and whether its store already holds a result.
    PostIndexJobBody folderNames;
    std::function<bool()> folderNamesStored;
    // File enrichment of rows that lack file data, over the pass's roots.
    PostIndexJobBody fileData;
    // The forced Shrink & Convert analysis (run behind a gate run slot).
    PostIndexJobBody transcodeAnalysis;
    // Audio-sync check of subtitle sidecars that have no stored result.
    PostIndexJobBody subtitleSync;
    // Poster look-up of the library.
    PostIndexJobBody findPosters;
};

class FileEnrichment;

// The "file_data" job: the file data of the rows that still lack it, under the
// pass's roots. Closing the program stops it after the probes under way.
PostIndexJobBody fileDataJobBody(FileEnrichment& enrichment);

struct PostIndexServices {
    ProcessingCenter& center;
    SettingsStore& settings;
    BackgroundWorkGate& gate;
    // Runs "duplicate_scan", "move_detection", "missing_episode_scan",
    // "server_audit" and "match_confidence_backfill" when registered there.
    BackgroundMaintenanceScheduler* scheduler = nullptr;
};

// The pass of follow-up jobs after a root scan. One pass runs at a time in
// the whole application; requests that arrive during a pass are merged into
// one follow-up pass over the union of their roots and the sum of their new
// files. Passes run on the runner's own threads; requests may come from any
// thread.
class PostIndexJobs : public QObject {
    Q_OBJECT
public:
    explicit PostIndexJobs(PostIndexServices services, PostIndexJobBodies bodies = {}, QObject* parent = nullptr);
    // Waits for a running pass.
    ~PostIndexJobs() override;
    PostIndexJobs(const PostIndexJobs&) = delete;
    PostIndexJobs& operator=(const PostIndexJobs&) = delete;

    // Starts a pass, or merges the request into the running one. The future
    // completes when this request's passes have finished, at once for a
    // merged request; it carries an error only when a pass itself failed.
    QFuture<void> runPostIndexJobs(int newFiles, const std::optional<QString>& root = std::nullopt);

    bool isRunning() const;
    bool waitForIdle(std::chrono::milliseconds limit) const;
    // Asks the running pass to stop, without waiting (`waitForIdle` waits):
    // its jobs not begun are left out, and the running ones are asked to end.
    void requestStop();

private:
    void runRequests(std::vector<std::optional<QString>> roots, int newFiles);
    void runPass(const PostIndexPass& pass);
    void runJob(const QString& id, const QString& label, const PostIndexPass& pass,
                const std::optional<QString>& skipNote, const PostIndexJobBody& body);
    PostIndexJobBody scheduledJob(const QString& id) const;
    // The ids of the listed jobs whose entries ended failed.
    QSet<QString> failedListedJobs() const;
    // "Library pass finished" for a run of passes, unless it found nothing new
    // and nothing failed.
    void notifyRunEnd(int newFiles, const QSet<QString>& failedIds);

    PostIndexServices services_;
    PostIndexJobBodies bodies_;
    std::unique_ptr<QThreadPool> threads_;
    // Asked to stop when the jobs go away, so no pass waits at a paused gate forever.
    std::stop_source stop_;

    mutable std::mutex mutex_;
    mutable std::condition_variable idle_;
    bool running_ = false;
    bool requestedAgain_ = false;
    int pendingNewFiles_ = 0;
    std::vector<std::optional<QString>> pendingRoots_;
};

// The "find_posters" body: a library identification run (earlier misses keep
// their back-off), waited for; a run already under way is left to finish.
PostIndexJobBody identifyLibraryJobBody(LibraryIdentify& identify);

// The scanner's post-index hook: starts a pass for (root path, new files)
// without waiting and logs a pass that failed.
std::function<void(const QString& rootPath, int found)> postIndexHookFor(PostIndexJobs& jobs);

}  // namespace vlx
