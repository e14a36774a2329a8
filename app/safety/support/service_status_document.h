#pragma once

#include "app/core/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx::support {

enum class OverallStatus { operational, degraded, outage, maintenance, unknown };
enum class ComponentStatus { up, slow, down, maintenance, unknown };

struct StatusComponent {
    QString id;
    ComponentStatus status = ComponentStatus::unknown;
};

// A maintenance window; no components means every service.
struct MaintenanceWindow {
    QString id;
    QString title;
    QString message;
    QStringList components;
    QDateTime startsAt;  // UTC
    QDateTime endsAt;    // UTC, after startsAt
};

// The vendor's service status document as this program keeps it.
struct ServiceStatusDocument {
    std::optional<QDateTime> generatedAt;  // UTC
    OverallStatus overall = OverallStatus::unknown;
    std::vector<StatusComponent> components;
    std::vector<MaintenanceWindow> activeWindows;
    std::vector<MaintenanceWindow> upcomingWindows;
};

// The largest status document that is read.
inline constexpr qint64 kServiceStatusMaxBytes = 65536;

// Reads the decoded document; none unless it is an object of schema
// "vlx-service-status" and the whole number version 1. Entries that break a
// rule are skipped one by one; at most 20 components and 20 windows per
// list, 10 component ids per window.
std::optional<ServiceStatusDocument> parseServiceStatus(const Json& value);

// An identifier as the document may carry it: letters, digits, ".", "_" and
// "-" only, at most 64; none for a non-text or an empty result.
std::optional<QString> statusIdentifier(const Json& value);
// A time of 1 to 40 characters in ISO 8601 (local without an offset), in UTC.
std::optional<QDateTime> statusTime(const Json& value);

}  // namespace vlx::support
