#pragma once

#include "app/catalog/roots/library_root_service.h"
#include "app/catalog/roots/root_scan_runs.h"
#include "app/catalog/scan/library_scanner.h"
#include "app/core/guarded_continuation.h"
#include "app/db/db_error.h"
#include "app/db/tables/library_roots_ignored_files.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class Clock;
class LibraryDatabase;
class LibraryScanState;

// What the screens of library roots work with. The references outlive them.
struct LibraryRootsServices {
    std::shared_ptr<LibraryDatabase> database;
    LibraryRootService& roots;
    LibraryScanner& scanner;
    const Clock& clock;
    // Runs blocking work off the UI thread; `stop` fires when the application closes.
    BackgroundRunner runInBackground;
    // Whether a folder lies on a network share.
    std::function<bool(const QString& path)> isNetworkLocation;
    // Brings what other screens derive from the library tables up to date
    // after a root joined or left the library or changed its kind (may be empty).
    std::function<void()> refreshLibraryProviders;
};

// The state one roots screen shows and the work it starts: the library roots
// as the database publishes them, the shared scan state, and the marks of the
// removals, kind changes and scans this screen runs itself. Every blocking
// call runs off the UI thread; its outcome reaches the callback on the UI
// thread, and only while this state still exists. `changed` follows every
// change of what it shows. Lives on the UI thread.
class LibraryRootsState : public QObject {
    Q_OBJECT
public:
    enum class ListStatus { loading, loaded, failed };

    // What this screen last heard of a scan it runs itself.
    struct LocalProgress {
        int found = 0;
        QString folderName;  // the last component of the path being read
    };

    struct AddOutcome {
        std::optional<QString> refusal;  // the folder is a root already, or lies inside or holds one
        std::optional<QString> error;    // the root could not be saved
        bool onNetworkShare = false;
        bool scanStarted = false;  // a first scan runs; its end is reported separately
    };

    LibraryRootsState(LibraryRootsServices services, QObject* parent = nullptr);
    ~LibraryRootsState() override;

    ListStatus listStatus() const { return listStatus_; }
    QString listError() const { return listError_; }
    // The roots in stored order; empty while loading or after a failed load.
    const std::vector<LibraryRoot>& roots() const { return roots_; }
    // Whether a listed root's stored path is exactly `path`.
    bool isListed(const QString& path) const;

    bool isRemoving(qint64 rootId) const { return removing_.contains(rootId); }
    bool isChangingKind(qint64 rootId) const { return changingKind_.contains(rootId); }
    // Removing or changing kind here: its controls are locked.
    bool isBusy(qint64 rootId) const { return isRemoving(rootId) || isChangingKind(rootId); }
    // Scanned by this screen or, by the shared scan state, anywhere.
    bool isScanning(qint64 rootId) const;
    bool isMarkedScanning(qint64 rootId) const { return localProgress_.count(rootId) > 0; }
    std::optional<LocalProgress> localProgress(qint64 rootId) const;
    bool isScanAllRunning() const { return scanAll_; }
    // "Scan all" runs, or any root scans here or anywhere.
    bool anyScanning() const;
    const LibraryScanState& scanState() const;
    QDateTime now() const;

    // Adds the folder as a root of `kind` and says whether it lies on a
    // network share (a root saved brings the derived states up to date,
    // see refreshLibraryProviders); when its first scan runs, `scanEnded` (may be empty)
    // gets the scan's result once it ends (nothing when the scan failed).
    void addRoot(const QString& path, RootKind kind, std::function<void(const AddOutcome&)> added,
                 std::function<void(const RootScanResult&)> scanEnded);
    // Takes the root out of the library (with `clean` its rows too); it is
    // marked as removing until the removal ends. Yields the items deleted.
    void removeRoot(qint64 rootId, bool clean, std::function<void(const DbResult<int>&)> done);
    void countHomeMoveCandidates(qint64 rootId, std::function<void(const DbResult<HomeMoveCount>&)> done);
    // Changes the root's kind; it is marked until the change ends.
    void changeKind(qint64 rootId, RootKind kind,
                    std::function<void(const DbResult<RootKindChangeResult>&)> done);
    // Scans the root with missing-file detection, keeping its progress here;
    // nothing while this screen scans it already. A scan that fails clears
    // the mark and goes to the handler of uncaught errors.
    void rescan(const LibraryRoot& root, std::function<void(const RootScanResult&)> done);
    // Scans the listed roots one after another; nothing while a run is going.
    // The run ends early, without a summary, when this state goes away.
    void scanAll(std::function<void(const ScanBatchSummary&)> done);
    // After an add, a removal or a kind change: the statistics and the other states
    // derived from the library tables are recomputed.
    void refreshLibraryProviders() const;

Q_SIGNALS:
    // The list of roots (or its load status) changed; `changed` follows.
    void rootsChanged();
    void changed();

private:
    void markScanning(qint64 rootId);
    void setLocalProgress(qint64 rootId, int found, const QString& path);
    void unmarkScanning(qint64 rootId);

    LibraryRootsServices services_;
    ListStatus listStatus_ = ListStatus::loading;
    QString listError_;
    std::vector<LibraryRoot> roots_;
    QSet<qint64> removing_;
    QSet<qint64> changingKind_;
    std::map<qint64, LocalProgress> localProgress_;
    bool scanAll_ = false;
    // Last: it goes first, so that nothing is delivered to a state half gone.
    BackgroundCalls calls_;
};

}  // namespace vlx
