#pragma once

#include "app/platform/keyring.h"

#include <chrono>

namespace vlx::platform {

// The desktop keyring (Secret Service or KWallet) through QtKeychain. Each call
// runs a local event loop on the calling thread until the keyring answers or
// the time limit has passed; a late answer is dropped. A desktop whose session
// bus knows no keyring service is reported as Unavailable without asking
// QtKeychain, whose own errors cannot tell "no service" from "service refused".
// Needs a QCoreApplication.
class QtKeychainKeyring final : public Keyring {
public:
    explicit QtKeychainKeyring(QString serviceName = QStringLiteral("Velmora"),
                               std::chrono::milliseconds timeLimit = std::chrono::seconds(5));

    KeyringResult readKey(const QString& name) override;
    KeyringResult writeKey(const QString& name, const QByteArray& data) override;
    KeyringResult deleteKey(const QString& name) override;

private:
    QString serviceName_;
    std::chrono::milliseconds timeLimit_;
};

}  // namespace vlx::platform
