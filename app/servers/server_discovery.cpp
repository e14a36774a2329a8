#include "app/servers/server_discovery.h"

#include "app/core/net/http_client.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QTimer>

#include <map>
#include <memory>

namespace vlx::servers {
namespace {

using namespace std::chrono_literals;

constexpr int kMaxSubnets = 4;
constexpr int kHostsPerBatch = 20;
constexpr int kLastHost = 254;
constexpr int kProbeLimitMs = 500;

const QStringList kVirtualInterfacePrefixes{
    QStringLiteral("docker"), QStringLiteral("br-"),     QStringLiteral("veth"),      QStringLiteral("virbr"),
    QStringLiteral("vmnet"),  QStringLiteral("vboxnet"), QStringLiteral("tun"),       QStringLiteral("tap"),
    QStringLiteral("tailscale"), QStringLiteral("zt"),   QStringLiteral("vEthernet"), QStringLiteral("wg"),
    QStringLiteral("utun")};

bool isVirtualInterface(const QString& name) {
    for (const QString& prefix : kVirtualInterfacePrefixes) {
        if (name.startsWith(prefix, Qt::CaseInsensitive)) return true;
    }
    return false;
}

// The "a.b.c" of a private IPv4 address (10/8, 172.16/12, 192.168/16), else empty.
QString privateNetworkOf(const QHostAddress& address) {
    if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback() || address.isLinkLocal()) return {};
    const QStringList parts = address.toString().split(u'.');
    if (parts.size() != 4) return {};
    bool ok = false;
    const int first = parts[0].toInt(&ok);
    const int second = ok ? parts[1].toInt(&ok) : -1;
    const bool isPrivate = first == 10 || (first == 192 && second == 168) || (first == 172 && second >= 16 && second <= 31);
    if (!isPrivate) return {};
    return parts.mid(0, 3).join(u'.');
}

QString urlOf(const QString& host, const DiscoveryPort& port) {
    return (port.https ? u"https://" : u"http://") + host + u':' + QString::number(port.port);
}

// One server per host that answers on both Jellyfin's and Emby's ports.
std::vector<DiscoveredServer> collapseByHost(const std::vector<DiscoveredServer>& found,
                                             const MediaBrowserResolver& resolve, int jellyfinPort) {
    std::vector<QString> hosts;
    std::map<QString, std::vector<DiscoveredServer>> byHost;
    for (const DiscoveredServer& server : found) {
        if (!byHost.contains(server.host)) hosts.push_back(server.host);
        byHost[server.host].push_back(server);
    }
    std::vector<DiscoveredServer> collapsed;
    for (const QString& host : hosts) {
        const std::vector<DiscoveredServer>& group = byHost[host];
        const auto firstOf = [&](const QString& type) {
            return std::find_if(group.begin(), group.end(), [&](const auto& s) { return s.serverType == type; });
        };
        const auto jellyfin = firstOf(QStringLiteral("jellyfin"));
        const auto emby = firstOf(QStringLiteral("emby"));
        if (jellyfin == group.end() || emby == group.end()) {
            collapsed.insert(collapsed.end(), group.begin(), group.end());
            continue;
        }
        collapsed.push_back(resolve(host, jellyfinPort) == u"emby" ? *emby : *jellyfin);
        for (const DiscoveredServer& other : group) {
            if (other.serverType != u"jellyfin" && other.serverType != u"emby") collapsed.push_back(other);
        }
    }
    return collapsed;
}

}  // namespace

std::vector<DiscoveryPort> wellKnownServerPorts() {
    return {{32400, QStringLiteral("plex"), false},
            {8096, QStringLiteral("jellyfin"), false},
            {8920, QStringLiteral("emby"), true}};
}

std::vector<DiscoveryInterface> machineInterfaces() {
    std::vector<DiscoveryInterface> interfaces;
    for (const QNetworkInterface& entry : QNetworkInterface::allInterfaces()) {
        const auto flags = entry.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack)) continue;
        DiscoveryInterface found{entry.name(), {}};
        for (const QNetworkAddressEntry& address : entry.addressEntries()) found.addresses.push_back(address.ip());
        interfaces.push_back(std::move(found));
    }
    return interfaces;
}

std::vector<QString> detectLocalSubnets(const std::vector<DiscoveryInterface>& interfaces, bool scanAllInterfaces) {
    std::vector<QString> networks;
    for (const DiscoveryInterface& entry : interfaces) {
        if (isVirtualInterface(entry.name)) {
            qInfo().noquote() << u"ServerDiscoveryService: skipping virtual iface \"" + entry.name + u'"';
            continue;
        }
        for (const QHostAddress& address : entry.addresses) {
            const QString network = privateNetworkOf(address);
            if (!network.isEmpty() && std::find(networks.begin(), networks.end(), network) == networks.end())
                networks.push_back(network);
        }
        if (!scanAllInterfaces && !networks.empty()) break;
    }
    return networks;
}

std::vector<bool> probeTcpPorts(const std::vector<ProbeTarget>& targets) {
    std::vector<bool> answered(targets.size(), false);
    if (targets.empty()) return answered;
    // The loop outlives the sockets, which are closed when they answer and
    // destroyed when the batch ends (never inside their own signal).
    QEventLoop loop;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    std::vector<bool> settled(targets.size(), false);
    size_t pending = targets.size();
    const auto settle = [&](size_t index, bool connected) {
        if (settled[index]) return;
        settled[index] = true;
        answered[index] = connected;
        sockets[index]->abort();
        if (--pending == 0) loop.quit();
    };
    for (size_t i = 0; i < targets.size(); ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        QObject::connect(socket.get(), &QTcpSocket::connected, &loop, [&settle, i] { settle(i, true); });
        QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &loop, [&settle, i] { settle(i, false); });
        sockets.push_back(std::move(socket));
    }
    for (size_t i = 0; i < targets.size(); ++i) {
        if (!settled[i]) sockets[i]->connectToHost(targets[i].host, static_cast<quint16>(targets[i].port));
    }
    QTimer::singleShot(kProbeLimitMs, &loop, &QEventLoop::quit);
    if (pending > 0) loop.exec();
    for (size_t i = 0; i < sockets.size(); ++i) {
        settled[i] = true;
        QObject::disconnect(sockets[i].get(), nullptr, &loop, nullptr);
        sockets[i]->abort();
    }
    return answered;
}

QString resolveJellyfinOrEmby(const QString& host, int port) {
    HttpRequest request;
    request.url = QUrl(u"http://" + host + u':' + QString::number(port) + u"/System/Info/Public");
    request.limits = HttpTimeLimits{2000ms, 3000ms, 3000ms};
    request.maxRedirects = 0;
    const HttpResponse response = HttpClient().send(request);
    if (!response.succeeded()) return QStringLiteral("jellyfin");
    const QString body = QString::fromUtf8(response.body);
    if (body.contains(u"Emby")) return QStringLiteral("emby");
    return QStringLiteral("jellyfin");
}

std::vector<DiscoveredServer> discoverServers(const DiscoveryServices& services,
                                              const std::function<void(int done, int total)>& onProgress) {
    if (services.settings && !readUseOnlineMode(*services.settings)) {
        qInfo().noquote() << QStringLiteral("ServerDiscoveryService: skipped — offline mode");
        return {};
    }
    const bool scanAll =
        services.settings && services.settings->getBool(QStringLiteral("discovery_scan_all_interfaces")).value_or(false);
    std::vector<QString> networks = detectLocalSubnets(services.interfaces(), scanAll);
    if (networks.empty()) {
        qInfo().noquote() << QStringLiteral("ServerDiscoveryService: no local subnets detected");
        return {};
    }
    if (networks.size() > static_cast<size_t>(kMaxSubnets)) {
        qInfo().noquote() << QStringLiteral("ServerDiscoveryService: capping subnet list from %1 to %2 to bound the "
                                            "scan. Pass a specific subnet to override.")
                                 .arg(networks.size())
                                 .arg(kMaxSubnets);
        networks.resize(kMaxSubnets);
    }
    const int portCount = static_cast<int>(services.ports.size());
    const int total = static_cast<int>(networks.size()) * kLastHost * portCount;
    int done = 0;
    std::vector<DiscoveredServer> found;
    for (const QString& network : networks) {
        for (int first = 1; first <= kLastHost; first += kHostsPerBatch) {
            std::vector<ProbeTarget> targets;
            std::vector<DiscoveredServer> candidates;
            for (int host = first; host < first + kHostsPerBatch && host <= kLastHost; ++host) {
                const QString address = network + u'.' + QString::number(host);
                for (const DiscoveryPort& port : services.ports) {
                    targets.push_back({address, port.port});
                    candidates.push_back({address, port.port, port.serverType, urlOf(address, port)});
                }
            }
            const std::vector<bool> answered = services.probe(targets);
            for (size_t i = 0; i < candidates.size() && i < answered.size(); ++i) {
                if (answered[i]) found.push_back(candidates[i]);
            }
            done += static_cast<int>(targets.size());
            if (onProgress) onProgress(done, total);
        }
    }
    int jellyfinPort = 8096;
    for (const DiscoveryPort& port : services.ports) {
        if (port.serverType == u"jellyfin") jellyfinPort = port.port;
    }
    std::vector<DiscoveredServer> servers = collapseByHost(found, services.resolve, jellyfinPort);
    qInfo().noquote() << QStringLiteral("ServerDiscoveryService: found %1 server(s)").arg(servers.size());
    return servers;
}

}  // namespace vlx::servers
