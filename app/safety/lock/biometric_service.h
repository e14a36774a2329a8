#pragma once

#include <QString>

namespace vlx {

class SettingsStore;

// Unlocking with the body (a fingerprint, a face) through the system's
// local-authentication facility. This system has none the program can ask,
// so it is never available and never authenticates; the user's switch
// ("biometric_lock_enabled") is still read and kept, so that a setting
// brought from elsewhere is not lost.
class BiometricService {
public:
    explicit BiometricService(SettingsStore& settings);

    bool isBiometricEnabled() const;
    bool isBiometricAvailable() const;
    bool authenticate(const QString& reason) const;
    // Whether it is a way in the user can fall back on: only while it is
    // switched on and also available, so a restored switch never makes the
    // Security page promise a recovery that does not exist.
    bool isUsable() const;

private:
    SettingsStore& settings_;
};

}  // namespace vlx
