#pragma once

#include "app/automation/notifications/notification_events.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "app/base/result.h"

namespace vlx {

// What each channel sends, built from an event and its (already redacted)
// details. Pure functions: no settings, no secrets, no network.

// The moment of sending as the receivers read it: UTC, ISO 8601 with
// milliseconds and a final "Z" ("2026-03-14T08:26:53.120Z").
QString notificationTimestamp(const QDateTime& sentAt);

// The details every endpoint test sends: "test" true and "message"
// "Test notification from Velmora".
NotificationDetails testNotificationDetails();

// The webhook body: {"event", "timestamp", "details"} in that order, as UTF-8
// JSON text; the signature covers exactly these bytes. Fails when a text of
// the details is not valid UTF-8.
Result<QByteArray> webhookBody(NotificationEvent event, const NotificationDetails& details,
                                              const QDateTime& sentAt);

// The ntfy body: "Event: <name>", then one "key: value" line per member in
// map order, each value cut to 200 characters followed by "…"; no final line
// feed.
QString formatNtfyBody(NotificationEvent event, const NotificationDetails& details);

// "VLX Notification: <name>".
QString notificationMailSubject(NotificationEvent event);

// The e-mail's text: the event, the time, an empty line, "Details:" and the
// details as JSON indented by two spaces. Lines end with a line feed here;
// the mail channel sends them as CR LF. Fails as webhookBody does.
Result<QString> notificationMailBody(NotificationEvent event, const NotificationDetails& details,
                                                    const QDateTime& sentAt);

}  // namespace vlx
