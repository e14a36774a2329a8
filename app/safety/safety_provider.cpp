#include "app/safety/safety_provider.h"

#include "app/core/core_provider.h"
#include "app/rename/rename_provider.h"
#include "app/safety/lock/delete_authorization.h"
#include "app/safety/lock/pin_service.h"
#include "app/safety/lock/unlock_session.h"
#include "app/safety/lock/wrong_attempt_erase.h"
#include "app/safety/telemetry_service.h"

#include <stdexcept>

namespace vlx {

SafetyProvider::SafetyProvider(CoreProvider& core, RenameProvider& rename) : core_(core), rename_(rename) {
    // A store that cannot be read fails the check rather than reading as a
    // wrong entry.
    rename_.laterAreas().deleteCredentialAccepted.fill([this](const QString& credential) {
        const CredentialCheck check =
            ActionAuthorization(pinService(), unlockSession(), core_.secrets()).checkDeleteCredential(credential);
        if (check.outcome == CheckOutcome::StoreUnavailable && check.storeError)
            throw std::runtime_error(secureStoreProblemText(*check.storeError).toStdString());
        return check.accepted();
    });
}

SafetyProvider::~SafetyProvider() {
    rename_.laterAreas().deleteCredentialAccepted.clear();
}

TelemetryService& SafetyProvider::telemetry() {
    return telemetry_.get([this] {
        auto telemetry = std::make_unique<TelemetryService>(core_.settings());
        telemetry->initialize();
        return telemetry;
    });
}

PinService& SafetyProvider::pinService() {
    return pins_.get([this] {
        return std::make_unique<PinService>(core_.secrets(), core_.settings(), core_.clock(),
                                            eraseThroughProcessHook());
    });
}

UnlockSession& SafetyProvider::unlockSession() {
    return unlockSession_.get([this] { return std::make_unique<UnlockSession>(core_.settings()); });
}

}  // namespace vlx
