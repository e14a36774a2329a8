#pragma once

#include "app/base/result.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/servers/server_records.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {
class LibraryDatabase;
}

namespace vlx::servers {
class MediaServerConnection;
}

namespace vlx::match_audit {

// How a server's file and the library's files came together.
enum class ReconciliationKind {
    serverOnly,     // the server has it, the library does not
    localOnly,      // the library has it, the server does not
    matchedByName,  // the same file under another path
    mismatch,       // the same file, identified differently
};

// One reported pairing. Local fields come from the library row, server fields
// from the server item. For an episode the server ids are its show's (the
// library keeps series ids), absent where the server does not give them.
struct ReconciliationRow {
    std::optional<QString> localPath;
    std::optional<QString> localTitle;
    std::optional<int> localSeason;
    std::optional<int> localEpisode;
    std::optional<qint64> localTmdbId;
    std::optional<qint64> localTvdbId;
    std::optional<QString> serverPath;
    std::optional<QString> serverTitle;
    std::optional<int> serverSeason;
    std::optional<int> serverEpisode;
    std::optional<qint64> serverTmdbId;
    std::optional<qint64> serverTvdbId;
    std::optional<QString> serverGuid;
    QString serverType;  // empty for a local-only row
    QString serverName;  // the saved server the row came from; empty for a local-only row
    ReconciliationKind kind = ReconciliationKind::serverOnly;
    QString note;

    bool operator==(const ReconciliationRow&) const = default;
};

// One compared server.
struct ReconciliationResult {
    QString serverName;
    QString serverType;
    std::optional<servers::ServerInfo> serverInfo;
    std::vector<servers::ServerActivity> activities;
    int matchedCount = 0;
    int resolvedCount = 0;
    int mismatchCount = 0;
    int localOnlyCount = 0;
    int serverOnlyCount = 0;
    std::vector<ReconciliationRow> rows;  // server-side rows in item order, then the local-only rows
};

// The library's side, read once for a run over every server.
struct ReconciliationLibrary {
    std::vector<LibraryEpisode> episodes;
    std::vector<LibraryMovie> films;
};
// Every episode and film row, missing ones too. Blocks on the database.
Result<ReconciliationLibrary> readReconciliationLibrary(LibraryDatabase& database);

// Of the library's episodes with the item's file name, the one most like the
// item (season, episode, show ids, show title); the earlier one on a tie.
// `candidates` is not empty.
const LibraryEpisode& pickEpisodeByFileName(const std::vector<const LibraryEpisode*>& candidates,
                                            const servers::ServerMediaItem& item);

// Lower case with every character but letters and digits removed; two titles
// agree when their forms are equal or one holds the other.
bool reconciliationTitlesAgree(const QString& a, const QString& b);

// Why a server item and a film of the library at the same file disagree
// (TMDB id, then title); nothing when they agree.
std::optional<QString> movieMismatchText(const servers::ServerMediaItem& item, const LibraryMovie& film);
// The same for an episode: season and episode, then the show's TMDB id, then
// the show's title. TVDB ids never make a mismatch.
std::optional<QString> episodeMismatchText(const servers::ServerMediaItem& item, const LibraryEpisode& episode);

// Pairs one server's items with the library's files, disk first: by exact
// path, else through the media path prefix, else by file name; what stays
// alone on either side is reported. Only reads. An item reported twice (a
// Jellyfin show's episodes come with the library and again with the show) is
// compared once. `progress` gets the items handled and their total.
ReconciliationResult reconcileItems(const QString& serverName, const QString& serverType,
                                    const std::vector<servers::ServerMediaItem>& items,
                                    const ReconciliationLibrary& library, const QString& mediaPathPrefix,
                                    const std::function<void(int done, int total)>& progress);

// Compares one server with the library: reads who the server is, its tasks
// and every item of its libraries (a show library's shows with their
// episodes), then `reconcileItems`. `status` gets the progress texts. A
// failed read of the server's libraries ends it with the read's error; a
// stop ends it with "Stopped.". Blocking.
class ServerReconciliation {
public:
    struct Progress {
        std::function<void(const QString& text)> status;
        std::function<void(int done, int total)> items;
    };
    explicit ServerReconciliation(ReconciliationLibrary library) : library_(std::move(library)) {}

    Result<ReconciliationResult> reconcileServer(const servers::MediaServerConnection& connection,
                                                 const QString& mediaPathPrefix, const Progress& progress,
                                                 const QString& serverName, std::stop_token stop) const;

private:
    ReconciliationLibrary library_;
};

}  // namespace vlx::match_audit
