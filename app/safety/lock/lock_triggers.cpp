#include "app/safety/lock/lock_triggers.h"

#include "app/core/settings_store.h"

#include <QDBusConnection>
#include <QDebug>
#include <QFutureWatcher>

namespace vlx {

ReturnLockPreferences readReturnLockPreferences(const SettingsStore& settings) {
    ReturnLockPreferences preferences;
    preferences.lockOnReturn = settings.getBool(QStringLiteral("lock_on_minimize")).value_or(true);
    preferences.delaySeconds = settings.getInt(QStringLiteral("lock_on_minimize_delay_seconds")).value_or(0);
    return preferences;
}

bool locksAgainAfter(const TimeAway& away, const ReturnLockPreferences& preferences) {
    if (!preferences.lockOnReturn) return false;
    if (away.focusOnly && preferences.delaySeconds <= 0) return false;
    const qint64 wholeSeconds = std::chrono::duration_cast<std::chrono::seconds>(away.duration).count();
    return wholeSeconds >= preferences.delaySeconds;
}

AppLockState::AppLockState(SettingsStore& settings, const Clock& clock, LockChecks checks, QObject* parent)
    : QObject(parent), settings_(settings), checks_(std::move(checks)), away_(clock) {}

void AppLockState::checkPin() {
    if (!checks_.isLockEnabled) {
        applyLockEnabled(false);
        return;
    }
    // A check that ends without an answer (the credentials could not be read)
    // keeps the application locked: the lock screen says what went wrong.
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        QFuture<bool> done = watcher->future();
        QString failure = QStringLiteral("the check ended without an answer");
        try {
            // Rethrows what the check threw.
            done.waitForFinished();
            if (done.resultCount() > 0) {
                applyLockEnabled(done.result());
                return;
            }
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        qWarning().noquote() << "AppLock: whether a lock is set could not be read; locking:" << failure;
        applyLockEnabled(true);
    });
    watcher->setFuture(checks_.isLockEnabled());
}

void AppLockState::applyLockEnabled(bool enabled) {
    const bool engaging = enabled && !locked_ && lockChecked_;
    if (locked_ == enabled && lockChecked_) return;
    locked_ = enabled;
    lockChecked_ = true;
    Q_EMIT changed();
    if (engaging) {
        qInfo().noquote() << "AppLock: locked again after the user was away";
        Q_EMIT engaged();
    }
}

void AppLockState::unlock() {
    if (!locked_) return;
    locked_ = false;
    Q_EMIT changed();
}

void AppLockState::lifecycleChanged(Qt::ApplicationState state) {
    if (auto away = away_.lifecycleChanged(state)) resumeLockCheck(*away);
}

void AppLockState::windowMinimized() {
    away_.windowMinimized();
}

void AppLockState::windowRestored() {
    if (auto away = away_.windowRestored()) resumeLockCheck(*away);
}

void AppLockState::systemSleepChanged(bool sleeping) {
    if (sleeping) {
        away_.systemSleeping();
        return;
    }
    resumeLockCheck(away_.systemWoke());
}

void AppLockState::resumeLockCheck(const TimeAway& away) {
    // A return while the lock screen shows changes nothing.
    if (locked_ || !lockChecked_) return;
    if (!locksAgainAfter(away, readReturnLockPreferences(settings_))) return;
    if (checks_.endUnlockSession) checks_.endUnlockSession();
    checkPin();
}

void followSystemSleep(AppLockState& state) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    if (!bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                     QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), &state,
                     SLOT(systemSleepChanged(bool)))) {
        qInfo().noquote() << "AppLock: the system's sleep is not reported here";
    }
}

}  // namespace vlx
