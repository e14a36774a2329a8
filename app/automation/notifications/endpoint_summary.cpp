#include "app/automation/notifications/endpoint_summary.h"

namespace vlx {
namespace {

QString authModeText(const QString& mode) {
    if (mode == QLatin1String("bearer")) return QStringLiteral("bearer auth");
    if (mode == QLatin1String("basic")) return QStringLiteral("basic auth");
    if (mode == QLatin1String("header")) return QStringLiteral("header auth");
    return mode;
}

}  // namespace

QString endpointDetailsLine(const NotificationEndpoint& endpoint) {
    const auto events = endpoint.enabledEvents.size();
    QString line = endpoint.type.toUpper() + QStringLiteral(" · ") + QString::number(events) +
                   (events == 1 ? QStringLiteral(" event") : QStringLiteral(" events"));
    if (endpoint.hmacEnabled) line += QStringLiteral(" · HMAC signed");
    if (endpoint.authMode != QLatin1String("none")) line += QStringLiteral(" · ") + authModeText(endpoint.authMode);
    return line;
}

}  // namespace vlx
