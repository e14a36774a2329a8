/*
 * Starts storage checks by timer and on request, copies the service's state for the screens, and
 * raises notices from what changed between finished checks. The checks run on a pool thread
 * through the coordinator, and the service's signal comes back queued, so the state and the notice
 * records are changed only on this object's own thread. `reported_` holds the folders already
 * announced as unreachable, and comparing it with the current problems shows which are new and
 * which are back.
 */
#include "app/catalog/storage/storage_health_controller.h"

#include "app/catalog/library_paths.h"
#include "app/catalog/storage/storage_health.h"
#include "app/core/clock.h"
#include "app/core/notification_hook.h"
#include "app/core/storage_problem.h"

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {
namespace {

nlohmann::ordered_json jsonTexts(const QStringList& texts) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QString& text : texts) list.push_back(text.toStdString());
    return list;
}

// "storageUnreachable" with the folders, and their reasons while they are away.
void raiseStorageNotification(const StorageNoticePayload& payload) {
    nlohmann::ordered_json details{{"state", payload.back ? "back" : "unreachable"},
                                   {"folders", jsonTexts(payload.folders)}};
    if (!payload.back) details["reasons"] = jsonTexts(payload.reasons);
    raiseNotification(QStringLiteral("storageUnreachable"), details);
}

}  // namespace

// Connects everything but starts no timer; that waits for `startStorageHealth`. The check handed
// to the coordinator uses `health` by reference on a pool thread, so the service must outlive any
// running check.
StorageHealthController::StorageHealthController(StorageHealth& health, const Clock& clock, StorageNoticeSink notices,
                                                 Timings timings, QObject* parent)
    : QObject(parent),
      health_(health),
      clock_(clock),
      notices_(std::move(notices)),
      timings_(timings),
      coordinator_([&health] { return QtConcurrent::run([&health] { health.checkNow(); }); }, clock, this) {
    firstCheck_.setSingleShot(true);
    firstCheck_.setInterval(timings_.firstCheck);
    periodicCheck_.setInterval(timings_.period);
    connect(&firstCheck_, &QTimer::timeout, this, &StorageHealthController::runStorageCheckNow);
    connect(&periodicCheck_, &QTimer::timeout, this, &StorageHealthController::runStorageCheckNow);
    // The service changes on whichever thread runs the check.
    connect(&health_, &StorageHealth::changed, this, &StorageHealthController::syncStorageState, Qt::QueuedConnection);
    // Takes over what the service already knows, since a check may have finished before this
    // object was connected.
    syncStorageState();
}

void StorageHealthController::startStorageHealth() {
    if (started_) return;
    started_ = true;
    // Starting counts as a request, so a window that comes to the front during the first minute
    // does not add a check to the one `firstCheck_` is about to run.
    lastRequest_ = clock_.steadyNow();
    firstCheck_.start();
    // Both timers count from here: by default checks are due after 3 seconds and then at 5, 10 and
    // 15 minutes.
    periodicCheck_.start();
}

void StorageHealthController::runStorageCheckNow() {
    try {
        coordinator_.runStorageCheck();
    } catch (const std::exception& error) {
        qWarning().noquote()
            << QStringLiteral("StorageHealth: check could not start: %1").arg(QString::fromUtf8(error.what()));
    }
}

void StorageHealthController::maybeRecheckStorage() {
    if (!started_) return;
    const auto now = clock_.steadyNow();
    // With the default of 60 seconds, a return after 59 is ignored and one after exactly 60 runs a
    // check. Checks started by the timers do not move `lastRequest_`.
    if (lastRequest_ && now - *lastRequest_ < timings_.recheckAfter) return;
    lastRequest_ = now;
    runStorageCheckNow();
}

void StorageHealthController::confirmEmptyFolder(const FolderCheckResult& result) {
    // The key is removed so that the next check does not announce the folder as back merely
    // because its problem was accepted. Should it become a problem again, it counts as new.
    if (reported_) reported_->removeAll(pathCompareKey(result.path));
    health_.acknowledgeEmptyFolder(result.path);
}

void StorageHealthController::syncStorageState() {
    state_ = {health_.isChecking(), health_.lastCheckedAt(), health_.results()};
    Q_EMIT stateChanged();
    // The signal also comes when a check starts or a folder is accepted. Only a check time not yet
    // handled goes on to the notices; a failed check keeps the old time and so raises none.
    if (state_.checking || !state_.lastCheckedAt || state_.lastCheckedAt == lastHandledCheck_) return;
    lastHandledCheck_ = state_.lastCheckedAt;
    std::vector<FolderCheckResult> problems;
    for (const FolderCheckResult& result : state_.results) {
        if (result.problem) problems.push_back(result);
    }
    raiseStorageNotices(problems);
}

// Compares by key: if A and B were reported and B and C have problems now, C is announced as
// unreachable, A as back, and B is not mentioned. Before the first finished check `reported_` is
// unset, so every problem is new.
void StorageHealthController::raiseStorageNotices(const std::vector<FolderCheckResult>& problems) {
    QStringList current;
    StorageNoticePayload unreachable;
    for (const FolderCheckResult& result : problems) {
        const QString key = pathCompareKey(result.path);
        current << key;
        if (!reported_ || !reported_->contains(key)) {
            unreachable.folders << result.path;
            unreachable.reasons << storageProblemLabel(result);
        }
    }
    StorageNoticePayload back{true, {}, {}};
    if (reported_) {
        for (const QString& key : std::as_const(*reported_)) {
            if (!current.contains(key)) back.folders << displayNames_.value(key, key);
        }
    }
    // Updated before anything is raised, so a notice that throws is logged once and not repeated
    // after each check.
    reported_ = current;
    for (const FolderCheckResult& result : problems) displayNames_.insert(pathCompareKey(result.path), result.path);
    try {
        if (!unreachable.folders.isEmpty()) raiseStorageNotification(unreachable);
        if (!back.folders.isEmpty()) {
            if (notices_.dismissUnreachable) notices_.dismissUnreachable();
            raiseStorageNotification(back);
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("StorageHealth: notice failed: %1").arg(QString::fromUtf8(error.what()));
    }
}

}  // namespace vlx
