#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <mutex>
#include <tuple>
#include <vector>

namespace vlx {

// What the Yard's look-ups are doing right now, for the Processing Center:
// one entry per item being looked up (id, file name, stage), the latest
// errors and whether a run is on. Safe from any thread: the look-ups report
// from their workers. It lives on the UI thread, where it gathers the entry
// changes of 100 ms into one publish; errors and the running flag are
// published at once.
class EnrichmentProgress : public QObject {
    Q_OBJECT
public:
    explicit EnrichmentProgress(QObject* parent = nullptr);

    // Adds the item's entry, or replaces the stage of an item already shown
    // (it keeps its place).
    void beginItemProgress(qint64 id, const QString& fileName, const QString& stage);
    void finishItemProgress(qint64 id);
    // Newest first, at most 8.
    void addProgressError(const QString& text);
    // Off also empties the entries, finished or not.
    void setProgressRunning(bool on);

    struct Snapshot {
        bool running = false;
        std::vector<std::tuple<qint64, QString, QString>> items;
        QStringList errors;
    };
    // The published state.
    Snapshot snapshot() const;

Q_SIGNALS:
    void changed();

private:
    void scheduleEntriesPublish();
    void publishEntries();

    // Guards every field below: the look-up workers and the UI thread share them.
    mutable std::mutex mutex_;
    std::vector<std::tuple<qint64, QString, QString>> entries_;
    Snapshot published_;
    bool publishArmed_ = false;
};

}  // namespace vlx
