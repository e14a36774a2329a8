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

// A local Jellyfin or Emby server on 127.0.0.1 (over TLS when given a
// certificate) for the requests this program sends: "/System/Info",
// "/Users/Me", "/Users", "/Library/VirtualFolders", "/Items" (paged by
// "StartIndex" and "Limit", filtered by "ParentId"), "/Shows/<id>/Episodes"
// (season filter "season" on Jellyfin, "Season" on Emby), "/ScheduledTasks"
// and POST "/Library/Refresh"; single items by "/Items?Ids=<id>" and
// "/Users/<user>/Items/<id>", written by POST "/Items/<id>" (its
// "/Refresh" is taken), and playlists: POST "/Playlists" makes one ("pl-1",
// "pl-2", ...), "/Items?Ids=<id>" answers it as an item of type "Playlist",
// and "/Playlists/<id>/Items" lists (GET), removes ("EntryIds", DELETE) and
// adds ("Ids", POST) its entries. Requests without the "X-Emby-Token" it was given
// get 401. It records every request it reads.
class FakeMediaBrowserServer {
public:
    enum class Flavour { jellyfin, emby };
    using Json = nlohmann::ordered_json;

    struct Request {
        std::string method;
        std::string path;
        std::string target;  // as sent, still encoded
        std::multimap<std::string, std::string> params;
        std::map<std::string, std::string> headers;  // Authorization, X-Emby-Token, Content-Type
        std::string body;
    };

    FakeMediaBrowserServer(Flavour flavour, std::string token);
    ~FakeMediaBrowserServer();
    FakeMediaBrowserServer(const FakeMediaBrowserServer&) = delete;
    FakeMediaBrowserServer& operator=(const FakeMediaBrowserServer&) = delete;

    bool start(const SelfSignedCertificate* certificate = nullptr);
    // "http://127.0.0.1:<port>", or "https://..." over TLS.
    QString baseUrl() const;

    // The answer of a fixed route ("/System/Info", "/System/Info/Public", "/Users/Me", "/Users",
    // "/Library/VirtualFolders", "/ScheduledTasks"); absent routes give 404.
    void setDocument(const std::string& path, Json document);
    // Items of a library ("ParentId"); each needs an "Id".
    void setLibraryItems(const std::string& libraryId, std::vector<Json> items);
    // Whether item pages carry "TotalRecordCount" (they do by default).
    void setReportsTotal(bool reports);
    // The episodes of a show (each with "ParentIndexNumber" for the season filter).
    void setShowEpisodes(const std::string& showId, std::vector<Json> episodes);
    // Every later request answers with this status and an HTML page.
    void answerHtmlWith(int status);
    // An item that "/Items?Ids=" and "/Users/<user>/Items/<id>" answer and
    // POST "/Items/<id>" replaces.
    void setItem(const std::string& id, Json item);
    std::optional<Json> item(const std::string& id) const;
    // Later requests of the method whose path ends so are recorded and then
    // answered late: only when the server goes (see HeldAnswers).
    void holdAnswersTo(std::string method, std::string pathSuffix);
    // Answers the held requests now (a late answer lands) and holds no more.
    void answerHeldNow();
    // Item writes fail with status 500 and this body; with `applied` the
    // written item is kept all the same, as a busy server may do.
    void failItemWrites(std::string body, bool applied);

    std::vector<Request> requests() const;
    std::vector<Request> requestsTo(const std::string& path) const;

    // A playlist the server holds already (written by someone else); its id.
    std::string addPlaylist(const std::string& title, const std::vector<std::string>& items);
    // Every playlist the server holds now, by id.
    std::map<std::string, FakeServerPlaylists::Playlist> playlists() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vlx::test
