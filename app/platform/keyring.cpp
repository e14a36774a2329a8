#include "app/platform/keyring.h"

namespace vlx::platform {

QString keyringStatusText(KeyringStatus status) {
    switch (status) {
        case KeyringStatus::Ok:
            return QStringLiteral("ok");
        case KeyringStatus::NotFound:
            return QStringLiteral("no such entry");
        case KeyringStatus::Unavailable:
            return QStringLiteral("no keyring service is available");
        case KeyringStatus::Locked:
            return QStringLiteral("the keyring is locked or refused access");
        case KeyringStatus::TimedOut:
            return QStringLiteral("the keyring did not answer in time");
    }
    return QStringLiteral("unknown keyring answer");
}

}  // namespace vlx::platform
