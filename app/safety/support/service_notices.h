#pragma once

#include "app/safety/support/service_status_document.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace vlx {
class SettingsStore;
}

namespace vlx::support {

inline constexpr auto kDismissedStatusNoticesKey = "vlx_status_dismissed_notices";
inline constexpr auto kDismissedAnnouncementsKey = "vlx_dismissed_announcements";

enum class ServiceNoticeKind { activeMaintenance, outage, upcomingMaintenance, announcement };

// The one notice the application shows about its online services.
struct ServiceNotice {
    QString id;  // what a dismissal remembers
    ServiceNoticeKind kind = ServiceNoticeKind::announcement;
    QString message;
    std::optional<QString> detail;
    std::optional<QString> actionLabel;
    std::optional<QString> actionUrl;
};

// A notice compiled into the program.
struct Announcement {
    QString id;
    QString message;
    QString actionLabel;
    QString url;
    QDateTime expiresAt;  // UTC
    bool onlyWithPlexServer = false;
};

// The maintenance or outage notice of the document at `now` (local time),
// leaving out dismissed ids; none when the document's state is unknown.
std::optional<ServiceNotice> statusNoticeFor(const ServiceStatusDocument& document, const QSet<QString>& dismissed,
                                             const QDateTime& now);

// The first announcement that has not expired, was not dismissed and
// applies (some only while a Plex server is saved).
std::optional<ServiceNotice> announcementNoticeFor(const QList<Announcement>& announcements,
                                                   const QSet<QString>& dismissed, bool hasPlexServer,
                                                   const QDateTime& now);

// Why look-ups of `area` ("metadata") pause, from the document; none when it
// says nothing about it.
std::optional<QString> lookupPauseText(const std::optional<ServiceStatusDocument>& document, const QString& area,
                                       const QDateTime& now);

// The built-in announcements; their pages are on the vendor's web site.
QList<Announcement> builtInAnnouncements(const QUrl& website);

// The remembered dismissals under `key`: the first 20 stored ids of 1 to 80
// characters.
QSet<QString> readDismissedNoticeIds(const SettingsStore& settings, const char* key);
// Remembers one more dismissal; only the 20 latest are kept.
void addDismissedNoticeId(SettingsStore& settings, const char* key, const QString& id);

// The notice to show: maintenance or an outage first, else an announcement.
std::optional<ServiceNotice> serviceNoticeFor(const std::optional<ServiceStatusDocument>& document,
                                              const SettingsStore& settings, bool hasPlexServer,
                                              const QList<Announcement>& announcements, const QDateTime& now);

// "until 4:00 PM", "until 2:00 AM tomorrow", "until Dec 3, 6:00 PM".
QString untilText(const QDateTime& end, const QDateTime& now);
// "today", "tonight", "tomorrow" or "on Dec 3".
QString maintenanceDayWord(const QDateTime& start, const QDateTime& now);
// "11:00–11:30 PM", "11:00 PM–1:00 AM".
QString maintenanceSpanText(const QDateTime& start, const QDateTime& end);
// "2026-12-15".
QString isoDateStamp(const QDate& date);

}  // namespace vlx::support
