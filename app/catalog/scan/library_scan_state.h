#pragma once

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

#include <map>
#include <mutex>
#include <optional>

namespace vlx {

// The live progress of one root scan. A change makes a copy.
struct RootScanProgress {
    int found = 0;             // new library rows written so far
    QString currentPath;       // the file handled last; empty at the start
    int processed = 0;         // media files handled so far (skipped and non-media files are not counted)
    std::optional<int> total;  // video, audio and image files counted so far
    bool totalFinal = false;   // the count has finished without a stop
    QDateTime startedAt;

    bool operator==(const RootScanProgress&) const = default;
};

// What the last finished scan of a root left for the screens.
struct RootScanSummary {
    int found = 0;
    std::optional<QString> title;  // only when the scan was refused or failed

    bool operator==(const RootScanSummary&) const = default;
};

// The published state of the running scans, which screens watch: the roots
// being scanned, their progress and the summary of each root's last scan.
// Safe to use from any thread; `changed` is emitted after every change, on
// the thread that made it (UI listeners receive it queued).
class LibraryScanState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool isScanning(qint64 rootId) const;
    bool anyScanning() const;
    QSet<qint64> scanningRoots() const;
    std::optional<RootScanProgress> progress(qint64 rootId) const;
    std::optional<RootScanSummary> lastResult(qint64 rootId) const;

    // Updates, made by the scanner only.
    // Drops the last result, lists the root as scanning with fresh progress.
    void markStarted(qint64 rootId, const QDateTime& startedAt);
    // Both ignore a root that is not scanning (a late report after the end).
    void setProgress(qint64 rootId, int found, const QString& currentPath, int processed);
    void setTotal(qint64 rootId, int total, bool final);
    // Unlists the root and keeps its summary; without `found`, the live
    // progress's count (or 0) is kept.
    void markEnded(qint64 rootId, std::optional<int> found, const std::optional<QString>& title);

Q_SIGNALS:
    void changed();

private:
    mutable std::mutex mutex_;
    std::map<qint64, RootScanProgress> progress_;
    std::map<qint64, RootScanSummary> lastResults_;
};

// The process-wide scan state.
LibraryScanState& libraryScanState();

}  // namespace vlx
