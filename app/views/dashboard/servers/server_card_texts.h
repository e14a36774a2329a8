#pragma once

#include "app/views/dashboard/servers/server_activity.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace vlx {

// What is known of the servers' reachability: the answer of each server's
// last check (no entry: never checked), the reason of a server that did not
// answer, and when the last check ended: the shared media server health
// (`servers::MediaServerHealth`) as the dashboard shows it.
struct ServerReachability {
    std::map<QString, bool> reachable;
    std::map<QString, QString> failures;
    bool checking = false;
    std::optional<QDateTime> lastCheckedAt;
};

// The colour role of a badge or text.
enum class ServerTone { muted, secondary, success, warning, error };

struct ServerBadge {
    QString text;
    ServerTone tone = ServerTone::muted;

    bool operator==(const ServerBadge&) const = default;
};

// A server's address as the screen shows it: scheme, host, port and path,
// never the user name, password, query (tokens travel there) or fragment.
QString shownServerAddress(const QString& url);
// A message about a server with every address in it shown the same way.
QString withShownAddresses(const QString& message, const QString& url);

// "just now", "<m> min ago", "<h> h ago", "yesterday" or "<d> days ago".
QString relativeTimeText(const QDateTime& moment, const QDateTime& now);
// "<m>m" under an hour, else "<h>h <m>m".
QString watchTimeText(qint64 seconds);

// One server card.
struct ServerCardTexts {
    QString name;
    bool plexIcon = false;
    ServerBadge status;
    QString addressLine;
    std::optional<QString> failure;
    std::vector<ServerBadge> tags;
    std::optional<QString> lastPlay;
};
ServerCardTexts serverCardTexts(const ServerActivity& activity, const ServerReachability& reachability,
                                const QDateTime& now);

// Whether any server is remote (only remote servers can be checked).
bool hasRemoteServer(const std::vector<ServerActivity>& activities);
// The check button: "Check now", or "Checking..." while a check runs.
QString checkServersLabel(const ServerReachability& reachability);
// The line under "Servers".
QString serversSubtitle(const std::vector<ServerActivity>& activities, const ServerReachability& reachability,
                        const QDateTime& now);

// A match status chip: "<status>: <count>", green for "Matched", amber for
// "Mismatch", muted otherwise.
ServerBadge matchStatusChip(const QString& status, qint64 count);

}  // namespace vlx
