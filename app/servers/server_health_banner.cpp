#include "app/servers/server_health_banner.h"

namespace vlx::servers {
namespace {

std::optional<ServerConnectionRow> savedServerByName(const std::vector<ServerConnectionRow>& rows,
                                                     const QString& name) {
    for (const ServerConnectionRow& row : rows) {
        if (row.name == name) return row;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ServerHealthBanner> serverHealthBannerOf(const MediaServerHealthState& health,
                                                       const std::vector<ServerConnectionRow>& rows) {
    ServerHealthBanner banner;
    for (const auto& [name, reachable] : health.reachable) {
        if (reachable) continue;
        const auto failure = health.failures.find(name);
        const QString why = failure != health.failures.end() && !failure->second.message.isEmpty()
                                ? failure->second.message
                                : QStringLiteral("not responding.");
        banner.lines.push_back({name, name + u" — " + why, savedServerByName(rows, name)});
    }
    if (banner.lines.empty()) return std::nullopt;
    const bool one = banner.lines.size() == 1;
    banner.title = one ? QStringLiteral("Can't reach your media server")
                       : QStringLiteral("Can't reach %1 media servers").arg(banner.lines.size());
    banner.body = QStringLiteral("Matching, playback, and server sync stay unavailable until %1 back online.")
                      .arg(one ? QStringLiteral("it comes") : QStringLiteral("they come"));
    banner.checking = health.refreshing;
    return banner;
}

}  // namespace vlx::servers
