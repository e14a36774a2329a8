#pragma once

#include "app/identify/metadata/circuit_breaker.h"

#include <QString>

#include <optional>

namespace vlx {

class SettingsStore;

enum class LookUpStatusKind {
    available,  // look-ups run and answer
    cannotRun,  // online mode is off or no usable service address: nothing is looked up
    degraded,   // they run, but the service keeps failing
};

// What the screens that run look-ups say about them, in one banner.
struct LookUpStatus {
    LookUpStatusKind kind = LookUpStatusKind::available;
    QString text;  // empty while look-ups are available
};

// Look-ups that cannot run at all say why and what it leaves the library
// with; otherwise the degradation banner's text of the service's health.
LookUpStatus lookUpStatusOf(const std::optional<QString>& cannotRunBecause, const ProxyHealth& health,
                            const std::optional<QString>& serviceStatusNotice = std::nullopt);

// The status as the settings, the health and the service status's notice
// about metadata look-ups say it now.
LookUpStatus currentLookUpStatus(const SettingsStore& settings, const ProxyHealth& health,
                                 const std::optional<QString>& serviceStatusNotice = std::nullopt);

}  // namespace vlx
