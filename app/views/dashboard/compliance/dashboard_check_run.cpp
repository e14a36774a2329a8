#include "app/views/dashboard/compliance/dashboard_check_run.h"

#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/views/dashboard/compliance/rerun_lock.h"

namespace vlx {

DashboardCheckRun::DashboardCheckRun(CheckRunKeys keys, QObject* owner, LastCheckRunReader readLastRun)
    : QObject(owner), keys_(std::move(keys)), readLastRun_(readLastRun) {}

void DashboardCheckRun::start(const Clock& clock, const SettingsStore* settings) {
    if (started_) return;
    started_ = true;
    viewOpenedAt_ = clock.now();
    if (settings == nullptr) return;
    const auto [finishedMs, fileCount] =
        readLastRun_ ? readLastRun_(*settings)
                     : std::pair{settings->getInt(keys_.finishedMs).value_or(0), settings->getInt(keys_.fileCount)};
    if (finishedMs > 0) lastScanAt_ = QDateTime::fromMSecsSinceEpoch(finishedMs);
    lastFileCount_ = fileCount;
}

void DashboardCheckRun::setLibraryFileCount(qint64 count) {
    fileCount_->store(count);
}

bool DashboardCheckRun::mayRun(const QDateTime& now) const {
    return isRerunUnlocked(lastScanAt_, lastFileCount_, fileCount_->load(), viewOpenedAt_, now);
}

bool DashboardCheckRun::begin(const QDateTime& now) {
    // A second start while one runs would be refused by the check itself and
    // then clear the flag of the run still going.
    if (running_ || !mayRun(now)) return false;
    running_ = true;
    Q_EMIT changed();
    return true;
}

CheckRunRecord DashboardCheckRun::recordFinish(const Clock& clock, SettingsStore* settings, const CheckRunKeys& keys,
                                               const std::atomic<qint64>& fileCount) {
    CheckRunRecord record{clock.now(), fileCount.load()};
    if (settings != nullptr) {
        settings->setInt(keys.finishedMs, record.finishedAt.toMSecsSinceEpoch());
        settings->setInt(keys.fileCount, record.fileCount);
    }
    return record;
}

void DashboardCheckRun::finishWith(const CheckRunRecord& record) {
    running_ = false;
    lastScanAt_ = record.finishedAt;
    lastFileCount_ = record.fileCount;
    Q_EMIT changed();
}

void DashboardCheckRun::finishFailed() {
    running_ = false;
    Q_EMIT changed();
}

}  // namespace vlx
