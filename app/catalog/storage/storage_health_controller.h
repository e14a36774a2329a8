#pragma once

#include "app/catalog/storage/folder_check_result.h"
#include "app/catalog/storage/storage_problem_texts.h"
#include "app/core/storage_check_coordinator.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace vlx {

class Clock;
class StorageHealth;

// What the storage screens show.
struct StorageHealthState {
    bool checking = false;
    std::optional<QDateTime> lastCheckedAt;
    std::vector<FolderCheckResult> results;
};

// What the window does for the controller's notices, which go out as the
// "storageUnreachable" event: take the shown "can't be reached" warnings down
// before a "back" notice is raised.
struct StorageNoticeSink {
    std::function<void()> dismissUnreachable;
};

// Starts the periodic storage checks, keeps the state the screens read, and
// tells the user once when folders become unreachable and when they are back.
// Lives on the UI thread as long as the application.
class StorageHealthController : public QObject {
    Q_OBJECT
public:
    struct Timings {
        std::chrono::milliseconds firstCheck{3000};
        std::chrono::milliseconds period{5 * 60 * 1000};
        std::chrono::milliseconds recheckAfter{60 * 1000};
    };

    StorageHealthController(StorageHealth& health, const Clock& clock, StorageNoticeSink notices, Timings timings,
                            QObject* parent = nullptr);
    StorageHealthController(StorageHealth& health, const Clock& clock, StorageNoticeSink notices,
                            QObject* parent = nullptr)
        : StorageHealthController(health, clock, std::move(notices), Timings{}, parent) {}

    // Where notices go from now on (the main window, once it exists).
    void setNotices(StorageNoticeSink notices) { notices_ = std::move(notices); }

    // Once, after the first frame: a check shortly after, then one every few minutes.
    void startStorageHealth();
    // Runs a check, or joins the running one.
    void runStorageCheckNow();
    // The main window came back to the front: checks when the last request is
    // a minute old or more.
    void maybeRecheckStorage();
    // The user says the folder is meant to be empty.
    void confirmEmptyFolder(const FolderCheckResult& result);

    const StorageHealthState& state() const { return state_; }
    bool isStarted() const { return started_; }

Q_SIGNALS:
    void stateChanged();

private:
    void syncStorageState();
    void raiseStorageNotices(const std::vector<FolderCheckResult>& problems);

    StorageHealth& health_;
    const Clock& clock_;
    StorageNoticeSink notices_;
    Timings timings_;
    StorageCheckCoordinator coordinator_;
    StorageHealthState state_;
    bool started_ = false;
    std::optional<std::chrono::steady_clock::time_point> lastRequest_;
    std::optional<QDateTime> lastHandledCheck_;
    std::optional<QStringList> reported_;  // canonical paths, in the order reported
    QHash<QString, QString> displayNames_;
    QTimer firstCheck_;
    QTimer periodicCheck_;
};

}  // namespace vlx
