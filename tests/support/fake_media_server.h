#pragma once

#include "tests/support/self_signed_certificate.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vlx::test {

// A local media server that answers the requests that read a show's episode
// list and a library's items, in the interface of one server type: Plex ("/hubs/search",
// "/library/metadata/<key>/allLeaves"), Jellyfin and Emby ("/Items",
// "/Shows/<id>/Episodes") or Tautulli ("/api/v2" with "search" and
// "get_children_metadata"), and pictures at the paths it is given. Requests
// without the expected token are refused as the real server refuses them. It
// listens on 127.0.0.1, over TLS when given a certificate, and records what it
// was asked.
class FakeMediaServer {
public:
    enum class Kind { plex, jellyfin, emby, tautulli };
    // The server type as a stored connection names it ("plex", ...).
    static QString typeName(Kind kind);

    struct Episode {
        int season = 1;
        std::optional<int> number;  // none: an item without an episode number
        std::string title;
        std::optional<std::string> summary;
    };
    struct Show {
        std::string id;
        std::string title;
        std::vector<Episode> episodes;
    };
    // A file of a server library: a film, or an episode of the series named
    // in `series`, which carries the series' ids.
    struct LibraryItem {
        std::string path;  // empty: an item without a file
        std::string title;
        std::optional<long long> tmdb;
        std::optional<long long> tvdb;
        std::string series;
    };
    struct Library {
        std::string id;
        std::string title;
        bool shows = false;  // a show library, else a film library
        std::vector<LibraryItem> items;
    };
    struct Request {
        std::string path;
        std::multimap<std::string, std::string> params;
        std::map<std::string, std::string> headers;  // only the headers that can carry a token
    };

    FakeMediaServer(Kind kind, std::string token);
    ~FakeMediaServer();
    FakeMediaServer(const FakeMediaServer&) = delete;
    FakeMediaServer& operator=(const FakeMediaServer&) = delete;

    // Starts listening (over TLS with the certificate); false when no port could be bound.
    bool start(const SelfSignedCertificate* certificate = nullptr);
    void stop();
    // "http://127.0.0.1:<port>", or "https://..." over TLS.
    QString baseUrl() const;

    // Shows are found by a search text that their title (in lower case)
    // contains, in the order they were added.
    void addShow(Show show);
    // Libraries are listed in the order they were added (Plex
    // "/library/sections" and ".../all" with "type" 1, 2 or 4, paged by
    // "X-Plex-Container-Start" and "-Size"; Jellyfin and Emby
    // "/Library/MediaFolders" and "/Items" with "ParentId", paged by
    // "StartIndex" and "Limit").
    void addLibrary(Library library);
    // A listing page of the library that starts at or after `index` is
    // answered with status 500.
    void failLibraryFrom(const std::string& libraryId, int index);
    // Answers GET `path` with the picture's bytes as "image/png".
    void servePicture(const std::string& path, const QByteArray& bytes);
    // Every later request is answered with this status and an empty JSON object.
    void failWith(int status);

    std::vector<Request> requests() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vlx::test
