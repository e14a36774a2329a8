/*
 * Turns the state of metadata look-ups into one banner. A reason that look-ups cannot run wins
 * over the service's health, and an empty text means all is well. currentLookUpStatus takes that
 * reason from the settings and leaves the choice to lookUpStatusOf.
 */
#include "app/identify/metadata/look_up_status.h"

#include "app/identify/metadata/metadata_transport.h"

namespace vlx {

LookUpStatus lookUpStatusOf(const std::optional<QString>& cannotRunBecause, const ProxyHealth& health,
                            const std::optional<QString>& serviceStatusNotice) {
    if (cannotRunBecause)
        return {LookUpStatusKind::cannotRun,
                u"Metadata lookups are off — " + *cannotRunBecause +
                    u" Films and shows keep what their file names say and stay “Not checked yet”."};
    const QString degraded = metadataDegradedBannerText(health, serviceStatusNotice);
    // An empty banner text is the sign of a healthy service, so the default status goes back.
    if (degraded.isEmpty()) return {};
    return {LookUpStatusKind::degraded, degraded};
}

LookUpStatus currentLookUpStatus(const SettingsStore& settings, const ProxyHealth& health,
                                 const std::optional<QString>& serviceStatusNotice) {
    return lookUpStatusOf(hostedLookUpsUnavailable(settings), health, serviceStatusNotice);
}

}  // namespace vlx
