/*
 * Chooses the single notice to show about the online services and words it. `serviceNoticeFor`
 * reads the dismissed ids from the settings and tries the status document first, then the
 * announcements; `lookupPauseText` answers separately for one area and pays no heed to dismissals.
 * The current time is passed in throughout: instants are compared in UTC, while wording and day
 * boundaries use local time. Nothing is kept here between calls, so a dismissal lasts only through
 * the ids stored in the settings.
 */
#include "app/safety/support/service_notices.h"

#include "app/core/formatters.h"
#include "app/core/settings_store.h"
#include "app/core/small_helpers.h"

#include <QLocale>

#include <algorithm>

namespace vlx::support {

namespace {

constexpr qint64 kFreshSeconds = 7200;
constexpr qint64 kComingSeconds = 24 * 3600;

// Joins both lists without repeating an id. The active list is read first, so its version of a
// window wins when the upcoming list has the same id.
std::vector<MaintenanceWindow> allMaintenanceWindows(const ServiceStatusDocument& document) {
    std::vector<MaintenanceWindow> windows;
    QSet<QString> seen;
    for (const auto* list : {&document.activeWindows, &document.upcomingWindows}) {
        for (const MaintenanceWindow& window : *list) {
            if (seen.contains(window.id)) continue;
            seen.insert(window.id);
            windows.push_back(window);
        }
    }
    return windows;
}

// The start belongs to the window and the end does not: one from 1:00 to 2:00 is in effect at 1:00
// sharp and over at 2:00 sharp.
bool inEffect(const MaintenanceWindow& window, const QDateTime& now) {
    const QDateTime utc = now.toUTC();
    return window.startsAt <= utc && utc < window.endsAt;
}

// A window that names no components counts as covering every area.
bool windowCovers(const MaintenanceWindow& window, const QString& area) {
    return window.components.isEmpty() || window.components.contains(area);
}

// A document without a generation time is never fresh. An age of exactly 7200 seconds still
// passes, and a time ahead of `now` gives a negative age, which passes too.
bool isStatusFresh(const ServiceStatusDocument& document, const QDateTime& now) {
    return document.generatedAt && document.generatedAt->secsTo(now.toUTC()) <= kFreshSeconds;
}

QString clockText(const QDateTime& time) { return formatTimeAmPm(time.toLocalTime().time()); }

// The C locale keeps the month name English like the sentences around it, whatever the system
// language.
QString shortDateText(const QDateTime& time) {
    const QDate date = time.toLocalTime().date();
    return QLocale::c().monthName(date.month(), QLocale::ShortFormat) + u' ' + QString::number(date.day());
}

std::optional<QString> detailOf(const MaintenanceWindow& window) {
    return window.message.isEmpty() ? std::nullopt : std::optional(window.message);
}

}  // namespace

// Pads with zeros to a fixed width, so March 7 of 2026 gives "2026-03-07".
QString isoDateStamp(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// Compares calendar days, not hours: seen at 11:00 PM, an end at 1:00 AM is "tomorrow" though it
// is two hours away. An end on an earlier day takes the dated form as well.
QString untilText(const QDateTime& end, const QDateTime& now) {
    const QDate endDay = end.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (endDay == today) return u"until " + clockText(end);
    if (endDay == today.addDays(1)) return u"until " + clockText(end) + u" tomorrow";
    return u"until " + shortDateText(end) + u", " + clockText(end);
}

QString maintenanceDayWord(const QDateTime& start, const QDateTime& now) {
    const QDateTime localStart = start.toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    // From 18:00 on, a start on the same day is "tonight"; 17:59 is still "today".
    if (localStart.date() == localNow.date())
        return localStart.time().hour() < 18 ? QStringLiteral("today") : QStringLiteral("tonight");
    if (localStart.date() == localNow.date().addDays(1)) {
        // A start before 6:00 belongs to the night only for someone already in the evening. For
        // 2:00 AM the word is "tonight" when read at 8:00 PM but "tomorrow" when read at 3:00 PM.
        return localStart.time().hour() <= 5 && localNow.time().hour() >= 18 ? QStringLiteral("tonight")
                                                                             : QStringLiteral("tomorrow");
    }
    return u"on " + shortDateText(start);
}

QString maintenanceSpanText(const QDateTime& start, const QDateTime& end) {
    const QDateTime from = start.toLocalTime();
    const QDateTime to = end.toLocalTime();
    // AM or PM is written once when both times share it on the same day, as in 11:00–11:30 PM.
    // 11:00 PM to 1:00 AM keeps both marks, and so does a span from 1:00 PM to 2:00 PM of the next
    // day.
    const bool sameHalf = (from.time().hour() < 12) == (to.time().hour() < 12) && from.date() == to.date();
    QString startText = clockText(from);
    // Relies on `formatTimeAmPm` putting a space before the AM or PM mark; the part in front of it
    // is kept.
    if (sameHalf) startText = startText.section(u' ', 0, 0);
    return startText + u"–" + clockText(to);
}

// Tries three cases in order of urgency: maintenance in effect, an outage, maintenance to come. A
// dismissed id is passed over rather than ending the search, so a less urgent notice can take its
// place.
std::optional<ServiceNotice> statusNoticeFor(const ServiceStatusDocument& document, const QSet<QString>& dismissed,
                                             const QDateTime& now) {
    // Comes before the windows are looked at, so an unknown state hides planned maintenance too.
    if (document.overall == OverallStatus::unknown) return std::nullopt;
    const std::vector<MaintenanceWindow> windows = allMaintenanceWindows(document);
    std::vector<MaintenanceWindow> current;
    for (const MaintenanceWindow& window : windows) {
        if (inEffect(window, now) && !dismissed.contains(window.id)) current.push_back(window);
    }
    // Latest end first: with windows ending at 4:00 and 6:00 the text says "until 6:00 PM", since
    // services are not back before both are over.
    std::stable_sort(current.begin(), current.end(),
                     [](const MaintenanceWindow& a, const MaintenanceWindow& b) { return a.endsAt > b.endsAt; });
    if (!current.empty()) {
        const MaintenanceWindow& window = current.front();
        return ServiceNotice{window.id, ServiceNoticeKind::activeMaintenance,
                             u"Online services are down for planned maintenance " + untilText(window.endsAt, now) +
                                 u". Renaming and your library still work.",
                             detailOf(window), std::nullopt, std::nullopt};
    }
    // An outage has no end time of its own, so it is believed only from a fresh document. The
    // windows above carry their own times and need no such check.
    if (document.overall == OverallStatus::outage && isStatusFresh(document, now)) {
        // The local date in the id limits a dismissal to one day; an outage still reported the
        // next day has a new id and shows again.
        const QString id = u"outage-" + isoDateStamp(now.toLocalTime().date());
        if (!dismissed.contains(id)) {
            return ServiceNotice{id, ServiceNoticeKind::outage,
                                 QStringLiteral("Some online services are having trouble. Lookups will try again "
                                                "later. Renaming and your library still work."),
                                 std::nullopt, std::nullopt, std::nullopt};
        }
    }
    std::vector<MaintenanceWindow> coming;
    const QDateTime utc = now.toUTC();
    for (const MaintenanceWindow& window : windows) {
        // Strictly after `utc`, so a window starting this very second counts as current and not as
        // coming. A start exactly 24 hours ahead is still included.
        if (window.startsAt > utc && utc.secsTo(window.startsAt) <= kComingSeconds && !dismissed.contains(window.id))
            coming.push_back(window);
    }
    // The nearest start is announced first.
    std::stable_sort(coming.begin(), coming.end(),
                     [](const MaintenanceWindow& a, const MaintenanceWindow& b) { return a.startsAt < b.startsAt; });
    if (coming.empty()) return std::nullopt;
    const MaintenanceWindow& window = coming.front();
    const QString closing = windowCovers(window, QStringLiteral("metadata"))
                                ? QStringLiteral("Show and film lookups will pause.")
                                : QStringLiteral("Some online services will pause.");
    return ServiceNotice{window.id, ServiceNoticeKind::upcomingMaintenance,
                         u"Planned maintenance " + maintenanceDayWord(window.startsAt, now) + u' ' +
                             maintenanceSpanText(window.startsAt, window.endsAt) + u". " + closing,
                         detailOf(window), std::nullopt, std::nullopt};
}

// The order of the list is the priority, as the first announcement that passes the checks is
// returned.
std::optional<ServiceNotice> announcementNoticeFor(const QList<Announcement>& announcements,
                                                   const QSet<QString>& dismissed, bool hasPlexServer,
                                                   const QDateTime& now) {
    for (const Announcement& announcement : announcements) {
        // The expiry moment itself already counts as expired.
        if (now.toUTC() >= announcement.expiresAt || dismissed.contains(announcement.id)) continue;
        if (announcement.onlyWithPlexServer && !hasPlexServer) continue;
        return ServiceNotice{announcement.id, ServiceNoticeKind::announcement, announcement.message, std::nullopt,
                             announcement.actionLabel, announcement.url};
    }
    return std::nullopt;
}

QList<Announcement> builtInAnnouncements(const QUrl& website) {
    // Works on a copy and replaces just the path, so the scheme and host of `website` are kept.
    QUrl page = website;
    page.setPath(QStringLiteral("/plex-tvdb-to-tmdb"));
    // The id is what a dismissal stores; changing it would show the notice again to people who had
    // closed it.
    return {{QStringLiteral("plex-tvdb-to-tmdb-2026"),
             QStringLiteral("Plex stops using TheTVDB on December 3. Shows set to TheTVDB ordering will stop getting "
                            "new episode details. See how to switch your Plex libraries and what VLX can do to help."),
             QStringLiteral("How to switch"), page.toString(), QDateTime(QDate(2027, 3, 1), QTime(0, 0), Qt::UTC),
             true}};
}

QSet<QString> readDismissedNoticeIds(const SettingsStore& settings, const char* key) {
    QSet<QString> ids;
    const QStringList stored = settings.getStringList(QLatin1String(key)).value_or(QStringList());
    // The cut to 20 comes before the length check, so an empty or overlong id still uses up one of
    // the places.
    for (const QString& id : stored.mid(0, 20)) {
        if (!id.isEmpty() && id.size() <= 80) ids.insert(id);
    }
    return ids;
}

void addDismissedNoticeId(SettingsStore& settings, const char* key, const QString& id) {
    const QStringList stored = settings.getStringList(QLatin1String(key)).value_or(QStringList());
    // An empty or already stored id leaves the settings unwritten, so a repeated dismissal does
    // not take a second place in the list.
    if (id.isEmpty() || stored.contains(id)) return;
    settings.setStringList(QLatin1String(key), appendDismissedId(stored, id));
}

std::optional<ServiceNotice> serviceNoticeFor(const std::optional<ServiceStatusDocument>& document,
                                              const SettingsStore& settings, bool hasPlexServer,
                                              const QList<Announcement>& announcements, const QDateTime& now) {
    if (document) {
        // Status notices and announcements keep their dismissals under separate keys, so many of
        // one kind cannot push out those of the other.
        if (auto notice = statusNoticeFor(*document, readDismissedNoticeIds(settings, kDismissedStatusNoticesKey), now))
            return notice;
    }
    return announcementNoticeFor(announcements, readDismissedNoticeIds(settings, kDismissedAnnouncementsKey),
                                 hasPlexServer, now);
}

std::optional<QString> lookupPauseText(const std::optional<ServiceStatusDocument>& document, const QString& area,
                                       const QDateTime& now) {
    if (!document) return std::nullopt;
    std::optional<MaintenanceWindow> latest;
    for (const MaintenanceWindow& window : allMaintenanceWindows(*document)) {
        if (!inEffect(window, now) || !windowCovers(window, area)) continue;
        // Keeps the latest end among the windows covering the area, so the promised time is when
        // the last of them is over. On equal ends the first one stays.
        if (!latest || window.endsAt > latest->endsAt) latest = window;
    }
    if (latest) return u"Lookups are paused for maintenance " + untilText(latest->endsAt, now) + u".";
    // Component states are mere snapshots and are ignored once the document is old, unlike the
    // windows, which were checked before this.
    if (!isStatusFresh(*document, now)) return std::nullopt;
    for (const StatusComponent& component : document->components) {
        if (component.id != area) continue;
        if (component.status == ComponentStatus::down || component.status == ComponentStatus::maintenance)
            return QStringLiteral("Lookups are having trouble on our side right now. VLX will try again later.");
        // The first component with this id decides; a later one with the same id is not read.
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace vlx::support
