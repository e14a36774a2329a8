// A local Plex Media Server as a program of its own, for walkthroughs that
// run the real application: it listens on 127.0.0.1, writes its base address
// to the file named by its first argument, accepts the token given as its
// second, and holds one TV library with the episode files named by the
// further arguments, all matched to the wrong show ("Harbor Light Saga",
// TheTVDB 81190). Its match search knows that show and "Harbour Lights"
// (81189). It answers until it is sent SIGTERM or SIGINT, then writes each
// request's method, path and "guid" to standard output.
#include "tests/support/fake_plex_server.h"
#include "tests/support/helper/stand_in_program.h"

#include <QString>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: vlx_fake_plex <file for the base address> <token> <episode file>...\n");
        return 2;
    }
    const sigset_t stopSignals = vlx::test::blockStopSignals();

    using Json = vlx::test::FakePlexServer::Json;
    vlx::test::FakePlexServer server(argv[2]);
    if (!server.start()) {
        std::fprintf(stderr, "vlx_fake_plex: no port could be bound\n");
        return 1;
    }
    // Signed in and claimed: the account may change matches.
    server.setContainer("/", {{"machineIdentifier", "walkthrough-plex"},
                              {"friendlyName", "Den"},
                              {"myPlexSigninState", "ok"},
                              {"claimed", "1"}});
    server.setContainer("/library/sections",
                        {{"Directory", Json::array({{{"key", "2"}, {"type", "show"}, {"title", "TV Shows"}}})}});
    server.setContainer("/library/sections/2/prefs", {{"Setting", Json::array()}});
    std::vector<Json> episodes;
    for (int i = 3; i < argc; ++i) {
        const std::string key = std::to_string(400 + i - 2);
        const int number = i - 2;
        episodes.push_back({{"ratingKey", key},
                            {"type", "episode"},
                            {"title", "Episode " + std::to_string(number)},
                            {"grandparentTitle", "Harbor Light Saga"},
                            {"grandparentRatingKey", "400"},
                            {"librarySectionID", "2"},
                            {"parentIndex", 1},
                            {"index", number},
                            {"Guid", Json::array({{{"id", "tvdb://" + std::to_string(990000 + number)}}})},
                            {"grandparentGuid", "tvdb://81190"},
                            {"Media", Json::array({{{"Part", Json::array({{{"file", argv[i]}}})}}})}});
        server.setContainer("/library/metadata/" + key, {{"Metadata", Json::array({episodes.back()})}});
    }
    server.setSection("2", {{{"ratingKey", "400"}, {"type", "show"}, {"title", "Harbor Light Saga"}}}, episodes);
    server.setMatches("400", "tvdb-81189", {{{"guid", "plex://show/harbour-lights"}, {"name", "Harbour Lights"}}});
    server.setMatches("400", "tvdb-81190",
                      {{{"guid", "plex://show/harbor-light-saga"}, {"name", "Harbor Light Saga"}}});
    if (!vlx::test::writeWholeFile(QString::fromLocal8Bit(argv[1]), server.baseUrl().toUtf8() + '\n')) {
        std::fprintf(stderr, "vlx_fake_plex: the address file could not be written\n");
        return 1;
    }

    vlx::test::waitForStopSignal(stopSignals);
    for (const auto& request : server.requests()) {
        const auto guid = request.params.find("guid");
        std::printf("%s %s guid=%s\n", request.method.c_str(), request.path.c_str(),
                    guid == request.params.end() ? "none" : guid->second.c_str());
    }
    return 0;
}
