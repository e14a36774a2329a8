#pragma once

#include "app/servers/media_server_connection.h"
#include "app/servers/server_json.h"

namespace vlx::servers {

// One search result of Tautulli's "search".
ServerMediaItem tautulliSearchReader(const Json& entry);
// One entry of "get_library_media_info".
ServerMediaItem tautulliItemReader(const Json& entry);
// One entry of a season's "get_children"; a "media_info" or "parts" that is
// not a list of maps fails the read.
ServerJsonRead<ServerMediaItem> tautulliEpisodeReader(const Json& entry);

// A Tautulli server, the statistics companion of a Plex server: it can
// only be read. Every read is one "/api/v2" command with the API key in the
// query; a failed command is logged, fails a list read and reads as no
// data elsewhere.
class TautulliConnection : public MediaServerConnection {
public:
    TautulliConnection(const QString& baseAddress, const QString& apiKey, ServerCertificateOptions certificate = {});

    QString serverType() const override { return QStringLiteral("tautulli"); }
    std::optional<QByteArray> fetchBytes(const QString& address) const override;
    // The shows found, then the films.
    std::vector<ServerMediaItem> searchShows(const QString& text) const override;
    ServerRead<std::vector<ServerLibrary>> getLibraries() const override;
    // Pages of 1000; at most 1000 pages, and a page that repeats the one
    // before it ends the read. A page that cannot be read fails the read
    // rather than pass a partial list off as the library.
    ServerRead<std::vector<ServerMediaItem>> getLibraryItems(const QString& libraryKey) const override;
    bool testConnection() override;
    ServerRead<std::vector<ServerMediaItem>> getShowEpisodes(const QString& showKey,
                                                             std::optional<int> season) const override;
    // The streams playing now.
    std::vector<ServerActivity> getActivities() const override;
    // Refused: a Tautulli server cannot rescan; logs and answers false.
    bool refreshLibrary() const override;
    // Tautulli does not describe the server it watches: always nothing.
    std::optional<ServerInfo> getServerInfo() const override { return std::nullopt; }

    // The "response" object of a successful command, or nothing (logged).
    Result<Json, ServerRequestError> tautulliRequest(const QString& command, const ServerQuery& parameters = {}) const;

protected:
    // Refused: a Tautulli server cannot change a match; sends nothing.
    ServerMatchWrite writeMatch(const QString& itemKey, const ServerMatchTarget& target) override;

private:
    QString apiKey_;
    ServerRequest request_;
};

}  // namespace vlx::servers
