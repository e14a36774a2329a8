// A local Jellyfin server as a program of its own, for walkthroughs that run
// the real application: it listens on 127.0.0.1, writes its base address to
// the file named by its first argument, accepts the API key given as its
// second, logs each request's method and path to standard output, and
// answers until it is sent SIGTERM or SIGINT.
#include "tests/support/fake_media_browser_server.h"

#include <QFile>
#include <QString>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vlx_fake_jellyfin <file for the base address> <api key>\n");
        return 2;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Blocked before the server's threads start, so they inherit the mask and
    // only the wait below takes the signal.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    using vlx::test::FakeMediaBrowserServer;
    FakeMediaBrowserServer server(FakeMediaBrowserServer::Flavour::jellyfin, argv[2]);
    if (!server.start()) {
        std::fprintf(stderr, "vlx_fake_jellyfin: no port could be bound\n");
        return 1;
    }
    server.setDocument("/System/Info", {{"ServerName", "Living room"}, {"Version", "10.9.0"}, {"Id", "walk"}});
    QFile address(QString::fromLocal8Bit(argv[1]));
    if (!address.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        address.write(server.baseUrl().toUtf8() + '\n') < 0) {
        std::fprintf(stderr, "vlx_fake_jellyfin: the address file could not be written\n");
        return 1;
    }
    address.close();

    int received = 0;
    sigwait(&stopSignals, &received);
    for (const auto& request : server.requests()) {
        const auto token = request.headers.find("X-Emby-Token");
        std::printf("%s %s token=%s\n", request.method.c_str(), request.path.c_str(),
                    token == request.headers.end() ? "none" : (token->second == argv[2] ? "right" : "wrong"));
    }
    return 0;
}
