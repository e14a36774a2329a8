/*
 * Tests the search for media servers on the local network, from choosing the networks to naming
 * what answers. Most tests replace the interfaces, the port probe and the identity check with
 * scripted ones, so no real network is touched and batches and progress can be counted exactly.
 * The last test runs the real probe and identity check against peers on the loopback address.
 */
#include "app/servers/server_discovery.h"

#include "app/core/online_mode.h"
#include "app/core/settings_store.h"

#include "tests/support/fake_media_browser_server.h"

#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

using vlx::servers::detectLocalSubnets;
using vlx::servers::DiscoveredServer;
using vlx::servers::DiscoveryInterface;
using vlx::servers::DiscoveryServices;
using vlx::servers::ProbeTarget;
using vlx::test::FakeMediaBrowserServer;

// Lets the cases below be written with plain literals. The order of the addresses is kept, and the
// expected networks depend on it.
DiscoveryInterface iface(const char* name, std::initializer_list<const char*> addresses) {
    DiscoveryInterface entry{QString::fromLatin1(name), {}};
    for (const char* address : addresses) entry.addresses.emplace_back(QString::fromLatin1(address));
    return entry;
}

struct SubnetCase {
    const char* name;
    std::vector<DiscoveryInterface> interfaces;
    bool scanAll;
    // The first three parts of each address, such as "192.168.1", in the order expected.
    std::vector<QString> networks;
};

class LocalSubnets : public ::testing::TestWithParam<SubnetCase> {};

TEST_P(LocalSubnets, KeepsThePrivateNetworksOfRealInterfaces) {
    const SubnetCase& c = GetParam();
    // The lists are compared as they stand, so a repeated network or a different order fails too.
    EXPECT_EQ(detectLocalSubnets(c.interfaces, c.scanAll), c.networks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalSubnets,
    ::testing::Values(
        SubnetCase{"virtualAdaptersAreSkipped",
                   {iface("vEthernet (WSL)", {"172.20.0.1"}), iface("TAILSCALE0", {"100.64.0.1", "10.8.0.2"}),
                    iface("docker0", {"172.17.0.1"}), iface("wlan0", {"192.168.1.20"})},
                   false,
                   {QStringLiteral("192.168.1")}},
        SubnetCase{"onlyTheFirstInterfaceUnlessAllAreAsked",
                   {iface("eth0", {"10.0.0.5", "10.0.0.6"}), iface("eth1", {"192.168.2.7"})}, false,
                   {QStringLiteral("10.0.0")}},
        SubnetCase{"everyInterfaceWhenAsked",
                   {iface("eth0", {"10.0.0.5"}), iface("eth1", {"192.168.2.7", "10.0.0.9"})}, true,
                   {QStringLiteral("10.0.0"), QStringLiteral("192.168.2")}},
        SubnetCase{"privateRangeEdges",
                   {iface("eth0", {"172.15.0.9", "172.32.0.1", "172.16.0.1", "172.31.255.1", "169.254.3.4",
                                   "127.0.0.1", "8.8.8.8", "fe80::1"})},
                   false,
                   {QStringLiteral("172.16.0"), QStringLiteral("172.31.255")}}),
    [](const ::testing::TestParamInfo<SubnetCase>& info) { return std::string(info.param.name); });

// A prober that answers for the given "host:port" pairs and notes each batch.
struct ScriptedNetwork {
    std::set<QString> open;
    std::vector<size_t> batchSizes;
    std::vector<QString> resolvedHosts;

    // The probe and the resolver keep a pointer to this object, so it has to outlive the services
    // it returns.
    DiscoveryServices services(std::vector<DiscoveryInterface> interfaces, QString resolvesAs = QStringLiteral("emby")) {
        DiscoveryServices s;
        s.interfaces = [interfaces] { return interfaces; };
        s.probe = [this](const std::vector<ProbeTarget>& targets) {
            batchSizes.push_back(targets.size());
            std::vector<bool> answered;
            // One answer for each target, in the same order; the caller matches them by position.
            for (const ProbeTarget& t : targets) answered.push_back(open.contains(t.host + u':' + QString::number(t.port)));
            return answered;
        };
        // The host is noted so that a test can tell who was asked, and each one gets the same
        // scripted answer.
        s.resolve = [this, resolvesAs](const QString& host, int) {
            resolvedHosts.push_back(host);
            return resolvesAs;
        };
        return s;
    }
};

TEST(ServerDiscovery, SweepsInBatchesAndListsEachServerOnce) {
    ScriptedNetwork network;
    // Host 5 has both ports that Jellyfin and Emby may use, host 7 has Plex beside 8096, and hosts
    // 8 and 250 have one port each.
    network.open = {QStringLiteral("192.168.1.5:8096"),  QStringLiteral("192.168.1.5:8920"),
                    QStringLiteral("192.168.1.7:32400"), QStringLiteral("192.168.1.7:8096"),
                    QStringLiteral("192.168.1.8:8096"),  QStringLiteral("192.168.1.250:8920")};
    std::vector<std::pair<int, int>> progress;

    const auto found = vlx::servers::discoverServers(network.services({iface("eth0", {"192.168.1.20"})}),
                                                     [&](int done, int total) { progress.emplace_back(done, total); });

    // Host 5 is resolved as Emby, so its two open ports give one entry, on 8920. Host 7 runs two
    // different servers and keeps both. Port 8920 gets an https address, the others http.
    EXPECT_EQ(found, (std::vector<DiscoveredServer>{
                         {QStringLiteral("192.168.1.5"), 8920, QStringLiteral("emby"), QStringLiteral("https://192.168.1.5:8920")},
                         {QStringLiteral("192.168.1.7"), 32400, QStringLiteral("plex"), QStringLiteral("http://192.168.1.7:32400")},
                         {QStringLiteral("192.168.1.7"), 8096, QStringLiteral("jellyfin"), QStringLiteral("http://192.168.1.7:8096")},
                         {QStringLiteral("192.168.1.8"), 8096, QStringLiteral("jellyfin"), QStringLiteral("http://192.168.1.8:8096")},
                         {QStringLiteral("192.168.1.250"), 8920, QStringLiteral("emby"),
                          QStringLiteral("https://192.168.1.250:8920")}}));
    EXPECT_EQ(network.resolvedHosts, std::vector<QString>{QStringLiteral("192.168.1.5")})
        << "only a host with both Jellyfin's and Emby's ports is asked who it is";
    // 254 hosts with 3 ports each make 762 targets. In batches of 60 that is 12 full ones, 720
    // targets, and a last one of 42: 13 progress calls.
    ASSERT_EQ(progress.size(), 13u);
    EXPECT_EQ(progress.front(), std::make_pair(60, 762));
    EXPECT_EQ(progress[11], std::make_pair(720, 762));
    EXPECT_EQ(progress.back(), std::make_pair(762, 762));
    // 42 targets are 14 hosts with 3 ports each, after the 240 hosts of the full batches.
    EXPECT_EQ(network.batchSizes.back(), 42u) << "the last batch holds hosts 241 to 254";
}

TEST(ServerDiscovery, AHostOnBothPortsIsJellyfinUnlessItSaysEmby) {
    ScriptedNetwork network;
    network.open = {QStringLiteral("10.0.0.5:8096"), QStringLiteral("10.0.0.5:8920")};
    // With the same two ports open as on host 5 above, the answer "jellyfin" now picks 8096 and
    // plain http. The empty progress callback is allowed.
    const auto found =
        vlx::servers::discoverServers(network.services({iface("eth0", {"10.0.0.2"})}, QStringLiteral("jellyfin")), {});
    EXPECT_EQ(found, (std::vector<DiscoveredServer>{{QStringLiteral("10.0.0.5"), 8096, QStringLiteral("jellyfin"),
                                                      QStringLiteral("http://10.0.0.5:8096")}}));
}

TEST(ServerDiscovery, CapsTheNetworksAtFourAndScansNothingOffline) {
    QTemporaryDir dir;
    vlx::SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    // Without this setting only the first interface would count, and the cap would not be reached.
    settings.setBool(QStringLiteral("discovery_scan_all_interfaces"), true);
    ScriptedNetwork network;
    DiscoveryServices services = network.services({iface("a", {"10.0.1.1"}), iface("b", {"10.0.2.1"}),
                                                   iface("c", {"10.0.3.1"}), iface("d", {"10.0.4.1"}),
                                                   iface("e", {"10.0.5.1"})});
    services.settings = &settings;
    int total = 0;
    vlx::servers::discoverServers(services, [&](int, int all) { total = all; });
    // Five networks are offered, which would make 3810 targets; four make 3048.
    EXPECT_EQ(total, 4 * 254 * 3);
    // Batches do not run across networks: each of the four takes 13, which makes 52. Cutting all
    // 3048 targets into sixties would give 51.
    EXPECT_EQ(network.batchSizes.size(), 52u);

    vlx::writeUseOnlineMode(settings, false);
    // Cleared so that the check below sees only batches from the offline run.
    network.batchSizes.clear();
    EXPECT_TRUE(vlx::servers::discoverServers(services, {}).empty());
    EXPECT_TRUE(network.batchSizes.empty()) << "a connection was tried in offline mode";
}

TEST(ServerDiscovery, RealProbesAndTheIdentityCheckOnLoopbackPeers) {
    FakeMediaBrowserServer emby(FakeMediaBrowserServer::Flavour::emby, "tok");
    ASSERT_TRUE(emby.start());
    emby.setDocument("/System/Info/Public", {{"ProductName", "Emby Server"}, {"ServerName", "Attic"}});
    FakeMediaBrowserServer jellyfin(FakeMediaBrowserServer::Flavour::jellyfin, "tok");
    ASSERT_TRUE(jellyfin.start());
    jellyfin.setDocument("/System/Info/Public", {{"ProductName", "Jellyfin Server"}});
    // Listening and then closing yields a port number that was free a moment ago, so a probe of it
    // should find nobody.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int closedPort = closed.serverPort();
    closed.close();
    const int embyPort = QUrl(emby.baseUrl()).port();
    const int jellyfinPort = QUrl(jellyfin.baseUrl()).port();
    const QString host = QStringLiteral("127.0.0.1");

    const auto answered = vlx::servers::probeTcpPorts({{host, embyPort}, {host, closedPort}, {host, jellyfinPort}});
    // The closed port sits between two open ones, so answers in the wrong order would show.
    EXPECT_EQ(answered, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(vlx::servers::resolveJellyfinOrEmby(host, embyPort), QStringLiteral("emby"));
    EXPECT_EQ(vlx::servers::resolveJellyfinOrEmby(host, jellyfinPort), QStringLiteral("jellyfin"));
    // A host that gives no answer is taken for Jellyfin, the same choice as for one that does not
    // say Emby.
    EXPECT_EQ(vlx::servers::resolveJellyfinOrEmby(host, closedPort), QStringLiteral("jellyfin"));
    // front() needs a recorded request, which the Emby look-up above has made.
    EXPECT_TRUE(emby.requestsTo("/System/Info/Public").front().headers.empty()) << "the identity check sent a token";
}

}  // namespace
