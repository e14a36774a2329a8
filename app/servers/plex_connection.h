#pragma once

#include "app/servers/media_server_connection.h"
#include "app/servers/server_json.h"

#include <functional>

namespace vlx::servers {

// One Metadata entry of a Plex list as a ServerMediaItem ("plex"); picture
// addresses are the base address followed by the entry's "thumb" / "art".
ServerJsonRead<ServerMediaItem> plexItemReader(const Json& entry, const QString& baseAddress);
// One Directory entry of "/library/sections".
ServerLibrary plexLibraryReader(const Json& entry);
// One Activity entry of "/activities".
ServerActivity plexActivityReader(const Json& entry);

// The TV libraries of a Plex server with their episode-ordering settings.
struct PlexEpisodeFile {
    QString filePath;  // never empty
    std::optional<int> season;
    std::optional<int> episode;
};
struct PlexShowEntry {
    QString title;
    std::optional<QString> showOrdering;  // none: the library's default applies
    std::vector<PlexEpisodeFile> episodes;
};
struct PlexTvLibrary {
    QString title;
    std::optional<QString> agent;
    std::optional<QString> showOrdering;
    std::vector<PlexShowEntry> shows;
};
// Called before each library with the libraries done and the total, and
// once at the end with the total twice.
using PlexProgress = std::function<void(int done, int total)>;

// The "MediaContainer" object of a Plex answer, or nothing.
const Json* plexMediaContainer(const ServerAnswer& answer);

// A Plex Media Server, read through its JSON API with the "X-Plex-Token".
class PlexConnection : public MediaServerConnection {
public:
    PlexConnection(const QString& baseAddress, const QString& token, ServerCertificateOptions certificate = {});

    QString serverType() const override { return QStringLiteral("plex"); }
    std::optional<QByteArray> fetchBytes(const QString& address) const override;
    std::vector<ServerMediaItem> searchShows(const QString& text) const override;
    ServerRead<std::vector<ServerLibrary>> getLibraries() const override;
    // A TV section's episodes (not its shows); a film section's films.
    ServerRead<std::vector<ServerMediaItem>> getLibraryItems(const QString& libraryKey) const override;
    bool testConnection() override;
    ServerRead<std::vector<ServerMediaItem>> getShowEpisodes(const QString& showKey,
                                                             std::optional<int> season) const override;
    std::vector<ServerActivity> getActivities() const override;
    // Asks every library to rescan, one after another.
    bool refreshLibrary() const override;
    std::optional<ServerInfo> getServerInfo() const override;
    // Every TV library with its shows and their episode files.
    ServerRead<std::vector<PlexTvLibrary>> readPlexTvLibraries(const PlexProgress& onProgress) const;

    // The playable address of an item's first file, with the token in its
    // query; nothing on any failure. Never log or show it.
    std::optional<QString> plexStreamAddress(const QString& itemKey) const;
    // The show key of an episode; nothing for a show itself and on failure.
    std::optional<QString> plexShowKey(const QString& itemKey) const;
    // The agent of the library that holds the item; nothing on failure.
    std::optional<QString> plexLibraryAgent(const QString& itemKey) const;
    // The server's machine identifier; empty on failure.
    QString machineIdentifier() const;

protected:
    // A TheTVDB id (TV, on the show) or TMDB id (film) turned into the
    // library agent's guid and sent as the item's "/match", unless the item
    // already carries that id.
    ServerMatchWrite writeMatch(const QString& itemKey, const ServerMatchTarget& target) override;

private:
    // The first "plex://" guid the agent's match search gives for the terms,
    // as fixMatch looks for it; nothing when there is none.
    Result<std::optional<QString>, ServerRequestError> findPlexMatchGuid(const QString& key, const QString& agent,
                                             const std::optional<QString>& secondaryTerm, const QString& primaryTerm,
                                             const QString& title) const;
    Result<std::vector<Json>, ServerRequestError> searchPlexMatches(const QString& key, const QString& agent,
                                                                    const QString& term) const;
    // Every Metadata entry of a list endpoint, in pages of 500.
    Result<std::vector<Json>, ServerRequestError> plexFetchAllPages(const QString& path, const ServerQuery& query) const;
    std::optional<Json> firstMetadataOf(const QString& itemKey) const;
    // The agent of the library section an item's Metadata entry names.
    std::optional<QString> plexSectionAgent(const Json& metadata) const;

    QString token_;
    ServerRequest request_;
};

// "MediaContainer.machineIdentifier" of "/" through a server's `plexRequest`;
// empty on failure.
QString plexMachineIdentifier(const ServerRequest& request);

// The request path of a Plex server: "X-Plex-Token" (sent only to the
// server's own address) and "Accept" = "application/json".
ServerRequest plexRequest(const QString& baseAddress, const QString& token, ServerCertificateOptions certificate = {});

}  // namespace vlx::servers
