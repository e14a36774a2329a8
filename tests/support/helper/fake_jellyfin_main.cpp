// A local Jellyfin server as a program of its own, for walkthroughs that run
// the real application: it listens on 127.0.0.1, writes its base address to
// the file named by its first argument, accepts the API key given as its
// second, logs each request's method and path to standard output, and
// answers until it is sent SIGTERM or SIGINT. Given a folder as its third
// argument, it holds every file under it as a library item of one
// administrator, and at the end also lists the playlists it was given, each
// as "PLAYLIST <name>: <file>, <file>". Given also a show's name and TheTVDB
// id, the files are that show's episodes in a TV library, matched to it.
#include "tests/support/fake_media_browser_server.h"
#include "tests/support/helper/stand_in_program.h"

#include <QDirIterator>
#include <QFileInfo>

#include <map>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: vlx_fake_jellyfin <file for the base address> <api key> [media folder "
                             "[show name, TheTVDB id]]\n");
        return 2;
    }
    const sigset_t stopSignals = vlx::test::blockStopSignals();

    using vlx::test::FakeMediaBrowserServer;
    FakeMediaBrowserServer server(FakeMediaBrowserServer::Flavour::jellyfin, argv[2]);
    if (!server.start()) {
        std::fprintf(stderr, "vlx_fake_jellyfin: no port could be bound\n");
        return 1;
    }
    server.setDocument("/System/Info", {{"ServerName", "Living room"}, {"Version", "10.9.0"}, {"Id", "walk"}});
    std::map<std::string, std::string> files;  // item id -> file
    if (argc >= 4) {
        using Json = FakeMediaBrowserServer::Json;
        server.setDocument("/Users", Json::array(
                                         {{{"Id", "walker"}, {"Name", "Walker"}, {"Policy", {{"IsAdministrator", true}}}}}));
        const bool show = argc == 6;
        std::vector<Json> items;
        if (show)
            items.push_back({{"Id", "show-1"}, {"Type", "Series"}, {"Name", argv[4]}, {"ProviderIds", {{"Tvdb", argv[5]}}}});
        QDirIterator walk(QString::fromLocal8Bit(argv[3]), QDir::Files, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = QFileInfo(walk.next()).absoluteFilePath();
            const std::string id = "item-" + std::to_string(items.size() + 1);
            files[id] = path.toStdString();
            Json item{{"Id", id}, {"Type", show ? "Episode" : "Movie"}, {"Path", path.toStdString()}};
            if (show) item["SeriesId"] = "show-1";
            items.push_back(std::move(item));
        }
        const std::string library = show ? "tv" : "home";
        if (show)
            server.setDocument("/Library/MediaFolders",
                               {{"Items", Json::array({{{"Id", library}, {"Name", "TV"}, {"CollectionType", "tvshows"}}})}});
        server.setLibraryItems(library, std::move(items));
    }
    if (!vlx::test::writeWholeFile(QString::fromLocal8Bit(argv[1]), server.baseUrl().toUtf8() + '\n')) {
        std::fprintf(stderr, "vlx_fake_jellyfin: the address file could not be written\n");
        return 1;
    }

    vlx::test::waitForStopSignal(stopSignals);
    for (const auto& request : server.requests()) {
        const auto token = request.headers.find("X-Emby-Token");
        std::printf("%s %s token=%s\n", request.method.c_str(), request.path.c_str(),
                    token == request.headers.end() ? "none" : (token->second == argv[2] ? "right" : "wrong"));
    }
    for (const auto& [id, playlist] : server.playlists()) {
        std::string listed;
        for (const std::string& item : playlist.items()) {
            if (!listed.empty()) listed += ", ";
            listed += files.count(item) ? files[item] : item;
        }
        std::printf("PLAYLIST %s: %s\n", playlist.title.c_str(), listed.c_str());
    }
    return 0;
}
