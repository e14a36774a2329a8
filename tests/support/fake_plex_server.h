#pragma once

#include "tests/support/fake_server_playlists.h"
#include "tests/support/self_signed_certificate.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vlx::test {

// A local Plex Media Server on 127.0.0.1 (over TLS when given a certificate)
// for the JSON API this program reads: "/identity" (answered without the
// token, with the machine identifier of "/"), fixed documents ("/",
// "/library/sections", "/activities", "/myplex/account", "/search",
// "/library/metadata/<key>", ".../allLeaves") and section listings
// "/library/sections/<key>/all" paged by "X-Plex-Container-Start" and
// "-Size" (query items), where "type" 4 lists a section's episodes and no
// type its top-level entries; "/library/all?file=<path>" answers the
// entries of every section whose first media part is that file. Requests without the "X-Plex-Token" it was
// given get 401. The match search "/library/metadata/<key>/matches" answers
// the results set for its "title" term, and PUT ".../<key>/match" is taken:
// the item gets the guid and the "Guid" ids its result names, if any.
// Playlists: POST "/playlists" makes one (rating keys 9001, 9002, ...) of the
// items of its "uri" (comma-joined "server://" addresses), GET "/playlists/<key>" answers it, DELETE and PUT
// "/playlists/<key>/items" empty it and add the items of a "uri". It records
// every request.
class FakePlexServer {
public:
    using Json = nlohmann::ordered_json;
    struct Request {
        std::string method;
        std::string path;
        std::multimap<std::string, std::string> params;
        std::string token;  // the X-Plex-Token header
    };

    explicit FakePlexServer(std::string token);
    ~FakePlexServer();
    FakePlexServer(const FakePlexServer&) = delete;
    FakePlexServer& operator=(const FakePlexServer&) = delete;

    bool start(const SelfSignedCertificate* certificate = nullptr);
    QString baseUrl() const;

    // A document wrapped as {"MediaContainer": container}; absent paths give 404.
    void setContainer(const std::string& path, Json container);
    // A document answered as it stands ("/myplex/account").
    void setDocument(const std::string& path, Json document);
    // A section's top-level entries (films or shows) and its episodes.
    void setSection(const std::string& key, std::vector<Json> entries, std::vector<Json> episodes = {});
    void setReportsTotal(bool reports);
    // Every later request answers with this status and an HTML page.
    void answerHtmlWith(int status);
    // Later requests of the method whose path ends so are recorded and then
    // answered late: only when the server goes (see HeldAnswers).
    void holdAnswersTo(std::string method, std::string pathSuffix);
    // Answers the held requests now (a late answer lands) and holds no more.
    void answerHeldNow();
    // The "SearchResult" entries of the match search of an item for a term.
    void setMatches(const std::string& key, const std::string& term, std::vector<Json> results);

    std::vector<Request> requests() const;
    // The first Metadata entry of "/library/metadata/<key>", as it is now.
    std::optional<Json> item(const std::string& key) const;

    // A playlist the server holds already (written by someone else); its key.
    std::string addPlaylist(const std::string& title, const std::vector<std::string>& items);
    // Every playlist the server holds now, by key.
    std::map<std::string, FakeServerPlaylists::Playlist> playlists() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vlx::test
