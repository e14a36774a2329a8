#pragma once

#include "app/core/json.h"

#include <QString>

#include <optional>

namespace vlx::servers {

// One film, show, season or episode as a server reports it. Every field but
// `title`, `type` and `serverType` may be absent. For an episode, `tmdbId` and
// `tvdbId` are the episode's own ids; the show's are `showTmdbId` and
// `showTvdbId` (only Plex reports them).
struct ServerMediaItem {
    std::optional<QString> filePath;
    QString title;
    std::optional<QString> year;
    QString type;  // "TV" for shows, seasons and episodes, "Movie" otherwise
    std::optional<qint64> tmdbId;
    std::optional<qint64> tvdbId;
    std::optional<qint64> showTmdbId;
    std::optional<qint64> showTvdbId;
    std::optional<QString> imdbId;
    std::optional<QString> posterUrl;
    std::optional<QString> backdropUrl;
    std::optional<int> season;
    std::optional<int> episode;
    std::optional<QString> episodeTitle;
    std::optional<QString> showName;
    std::optional<QString> resolution;
    std::optional<qint64> fileSize;
    std::optional<QString> serverGuid;
    QString serverType;
    std::optional<QString> overview;

    bool operator==(const ServerMediaItem&) const = default;
};

enum class ServerLibraryType { show, movie };

struct ServerLibrary {
    QString key;
    QString title;
    ServerLibraryType type = ServerLibraryType::movie;
};

enum class ServerActivityKind { libraryScan, metadataRefresh, optimize, other };
// "library_scan", "metadata_refresh", "optimize" or "other".
QString serverActivityKindName(ServerActivityKind kind);

// A task or stream that runs on the server now.
struct ServerActivity {
    QString id;
    QString title;
    double progress = 0.0;  // 0.0 to 1.0
    ServerActivityKind kind = ServerActivityKind::other;
};

// Who and what the server is.
struct ServerInfo {
    QString name;
    std::optional<QString> version;
    std::optional<QString> operatingSystem;
    bool isAdmin = false;
    std::optional<QString> userName;
};

// The label of a server type in a sentence: "plex", "jellyfin" and "emby"
// give "Plex", "Jellyfin" and "Emby"; any other text (also "tautulli", and a
// type in other letter case) is returned as it stands.
QString serverLabel(const QString& serverType);

}  // namespace vlx::servers
