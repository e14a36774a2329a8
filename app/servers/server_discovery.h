#pragma once

#include <QHostAddress>
#include <QString>

#include <functional>
#include <vector>

namespace vlx {
class SettingsStore;
}

namespace vlx::servers {

// One port that answered on the local network.
struct DiscoveredServer {
    QString host;  // dotted IPv4
    int port = 0;
    QString serverType;  // "plex", "jellyfin" or "emby"
    QString url;         // "<scheme>://<host>:<port>", https for Emby's 8920

    bool operator==(const DiscoveredServer&) const = default;
};

// A well-known server port, in the order each host's ports are tried.
struct DiscoveryPort {
    int port = 0;
    QString serverType;
    bool https = false;
};
// 32400 Plex, 8096 Jellyfin, 8920 Emby (https).
std::vector<DiscoveryPort> wellKnownServerPorts();

// One network interface with its addresses, as the system lists them.
struct DiscoveryInterface {
    QString name;
    std::vector<QHostAddress> addresses;
};
// The machine's interfaces that are up, loopback left out.
std::vector<DiscoveryInterface> machineInterfaces();

// The private IPv4 networks "a.b.c" of the interfaces, without repeats, in
// the order found. Virtual interfaces (docker, br-, veth, virbr, vmnet,
// vboxnet, tun, tap, tailscale, zt, vEthernet, wg, utun; any letter case)
// are skipped; so are loopback and link-local addresses. Without
// `scanAllInterfaces` only the first interface with a private network counts.
std::vector<QString> detectLocalSubnets(const std::vector<DiscoveryInterface>& interfaces, bool scanAllInterfaces);

struct ProbeTarget {
    QString host;
    int port = 0;
};
// Tries TCP connections to every target at once, each closed as soon as it
// opens; whether each answered within the limit. Nothing is sent.
using BatchProber = std::function<std::vector<bool>(const std::vector<ProbeTarget>& targets)>;
// The real prober: QTcpSocket connections with a 500 ms limit.
std::vector<bool> probeTcpPorts(const std::vector<ProbeTarget>& targets);

// Whether a host that answers on both Jellyfin's and Emby's ports is Emby:
// its public system info names "Emby" (2 s to connect, 3 s in all); on any
// failure it counts as Jellyfin.
using MediaBrowserResolver = std::function<QString(const QString& host, int port)>;
QString resolveJellyfinOrEmby(const QString& host, int port);

struct DiscoveryServices {
    const SettingsStore* settings = nullptr;  // none: both settings as if absent
    std::function<std::vector<DiscoveryInterface>()> interfaces = machineInterfaces;
    BatchProber probe = probeTcpPorts;
    MediaBrowserResolver resolve = resolveJellyfinOrEmby;
    std::vector<DiscoveryPort> ports = wellKnownServerPorts();
};

// Finds Plex, Jellyfin and Emby servers on the local /24 networks (at most
// 4), trying hosts 1 to 254 of each on every port, 20 hosts at a time. After
// each batch `onProgress` hears the attempts done and the total. A host
// that answers on both Jellyfin's and Emby's ports is listed once, as what
// `resolve` says it is. Nothing in offline mode. Blocking, on a worker;
// never fails (an empty list: nothing found or nothing scanned).
std::vector<DiscoveredServer> discoverServers(const DiscoveryServices& services,
                                              const std::function<void(int done, int total)>& onProgress);

}  // namespace vlx::servers
