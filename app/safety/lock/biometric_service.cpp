#include "app/safety/lock/biometric_service.h"

#include "app/core/settings_store.h"

#include <QDebug>

namespace vlx {

BiometricService::BiometricService(SettingsStore& settings) : settings_(settings) {}

bool BiometricService::isBiometricEnabled() const {
    return settings_.getBool(QStringLiteral("biometric_lock_enabled")).value_or(false);
}

bool BiometricService::isBiometricAvailable() const {
    qInfo().noquote() << "BiometricService: biometric unlock is not available on this system";
    return false;
}

bool BiometricService::authenticate(const QString& reason) const {
    qInfo().noquote() << QStringLiteral(
                             "BiometricService: authentication failed: biometric unlock is not available "
                             "on this system (%1)")
                             .arg(reason);
    return false;
}

bool BiometricService::isUsable() const {
    return isBiometricEnabled() && isBiometricAvailable();
}

}  // namespace vlx
