#pragma once

#include <QByteArrayList>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class QTimer;

namespace vlx {

class BackgroundWorkGate;
class Clock;

// One time the UI event loop was blocked long enough for the window to freeze.
struct UiStallRecord {
    QDateTime at;                       // local time at which the late heartbeat ran
    std::chrono::microseconds blocked;  // how late the heartbeat ran
    QStringList running;                // labels of the jobs holding run slots at the gate
    QStringList waiting;                // labels of the jobs waiting at the gate
};

// Notices when the UI event loop was blocked: a heartbeat every 250 ms on the
// loop it watches shows as late when the loop was busy. A heartbeat between
// 1.5 s and 60 s late (longer gaps are a sleeping computer) is logged with the
// jobs at the background-work gate and appended to the stall file, one JSON
// object per line, at most 300 lines. The file is written off the UI thread,
// one write at a time.
class UiStallWatchdog : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kHeartbeatInterval{250};
    static constexpr std::chrono::milliseconds kShortestStall{1500};
    static constexpr std::chrono::milliseconds kLongestStall{60000};
    static constexpr int kMaxStallLines = 300;

    // `stallFilePath` is "ui_stalls.log" in the application-data folder.
    UiStallWatchdog(QString stallFilePath, const Clock& clock, const BackgroundWorkGate& gate,
                    QObject* parent = nullptr);
    ~UiStallWatchdog() override;

    // Starts the heartbeat on the calling (UI) thread; a second call does nothing.
    void startStallWatchdog();

    // One heartbeat; the timer calls it, tests call it after moving the clock.
    void heartbeat();

    // Waits until the stall file holds every record so far; false when `limit` passed first.
    bool waitForPendingWrites(std::chrono::milliseconds limit);

    QString stallFilePath() const { return stallFilePath_; }

private:
    void writePendingRecords();

    const QString stallFilePath_;
    const Clock& clock_;
    const BackgroundWorkGate& gate_;
    QTimer* timer_ = nullptr;
    std::optional<std::chrono::steady_clock::time_point> expected_;

    std::mutex pendingMutex_;
    QByteArrayList pendingLines_;
    bool writing_ = false;
    QThreadPool writer_;
};

// The records of a stall file as JSON objects, oldest first; lines that are not
// JSON objects are skipped. An absent or unreadable file yields none.
std::vector<nlohmann::ordered_json> readStallLog(const QString& stallFilePath);

}  // namespace vlx
