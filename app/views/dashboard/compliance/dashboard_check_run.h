#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

namespace vlx {

class Clock;
class SettingsStore;

// When a check started from the dashboard finished and how many library
// files there were then.
struct CheckRunRecord {
    QDateTime finishedAt;
    qint64 fileCount = 0;
};

// The settings keys a check's last run is kept under.
struct CheckRunKeys {
    QString finishedMs;
    QString fileCount;
};

// Reads a check's last run back from the settings: when it finished (epoch ms,
// 0 when never) and the file count it recorded (none when it wrote none).
using LastCheckRunReader = std::pair<qint64, std::optional<qint64>> (*)(const SettingsStore& settings);

// A check the dashboard starts (the naming check, the integrity scan): its
// running flag and its last run, restored from the settings when the view
// opens and written there after every run. Lives with the dashboard view, so
// a run that ends after the view has gone changes nothing on screen; the
// settings are written by the run itself, whether or not anyone is watching.
class DashboardCheckRun : public QObject {
    Q_OBJECT
public:
    // `readLastRun` is the check's own reader of its keys; without one the
    // keys are read as they stand.
    DashboardCheckRun(CheckRunKeys keys, QObject* owner, LastCheckRunReader readLastRun = nullptr);

    // Once per view: notes when the view opened and reads the last run the
    // settings hold (a stored time of 0 or none is no run).
    void start(const Clock& clock, const SettingsStore* settings);
    bool started() const { return started_; }

    bool running() const { return running_; }
    const std::optional<QDateTime>& lastScanAt() const { return lastScanAt_; }
    const std::optional<qint64>& lastFileCount() const { return lastFileCount_; }

    // The library's file count as the view last drew it; a run records the
    // value it holds when the run ends.
    void setLibraryFileCount(qint64 count);
    // The re-run lock with this check's last run.
    bool mayRun(const QDateTime& now) const;

Q_SIGNALS:
    void changed();

protected:
    // Sets the running flag unless a run is under way or the lock holds.
    bool begin(const QDateTime& now);
    // Stamps the finish time and the file count in the settings; called by
    // the run on its own thread.
    static CheckRunRecord recordFinish(const Clock& clock, SettingsStore* settings, const CheckRunKeys& keys,
                                       const std::atomic<qint64>& fileCount);
    void finishWith(const CheckRunRecord& record);
    void finishFailed();

    const CheckRunKeys keys_;
    const LastCheckRunReader readLastRun_;
    const std::shared_ptr<std::atomic<qint64>> fileCount_ = std::make_shared<std::atomic<qint64>>(0);

private:
    bool started_ = false;
    bool running_ = false;
    QDateTime viewOpenedAt_;
    std::optional<QDateTime> lastScanAt_;
    std::optional<qint64> lastFileCount_;
};

}  // namespace vlx
