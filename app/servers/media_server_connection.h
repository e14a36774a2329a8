#pragma once

#include "app/servers/server_read_error.h"
#include "app/servers/server_records.h"
#include "app/servers/server_request.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

namespace vlx::servers {

// The match `fixMatch` sets: a show ("TV", ids of the show, also when the
// item is one of its episodes) or a film, with the local title.
enum class ServerMatchKind { tv, movie };
struct ServerMatchTarget {
    ServerMatchKind kind = ServerMatchKind::movie;
    QString title;
    std::optional<qint64> tmdbId;
    std::optional<qint64> tvdbId;
};

// What became of a match change.
enum class ServerMatchWrite {
    taken,        // the server said it took the match
    refused,      // it said no, failed, or there was nothing to write
    noAnswer,     // the time ran out before the change was sent: nothing changed
    unconfirmed,  // the change was sent but no answer came in time: it may have been applied
};

// How long one match change may take as a whole, its look-ups included.
inline constexpr std::chrono::milliseconds kServerMatchWriteLimit{120'000};

// One way to talk to a media server of any type. Blocking: callers make a
// connection for a task on a worker thread and drop it; the calls of one
// connection may run on several threads at once. List reads give a
// ServerReadError; the other reads give their empty result and log
// "[<class>] <operation> failed: <error>" (never the token).
class MediaServerConnection {
public:
    virtual ~MediaServerConnection() = default;
    MediaServerConnection(const MediaServerConnection&) = delete;
    MediaServerConnection& operator=(const MediaServerConnection&) = delete;

    // "plex", "jellyfin", "emby" or "tautulli".
    virtual QString serverType() const = 0;

    // The body at a full "http(s)://" address or at a path of the server;
    // nothing on any failure. The token goes only to the server's own address.
    virtual std::optional<QByteArray> fetchBytes(const QString& address) const = 0;
    // At most 20 shows (Tautulli: shows and films) whose name matches.
    virtual std::vector<ServerMediaItem> searchShows(const QString& text) const = 0;
    virtual ServerRead<std::vector<ServerLibrary>> getLibraries() const = 0;
    // Every item of a library, all pages.
    virtual ServerRead<std::vector<ServerMediaItem>> getLibraryItems(const QString& libraryKey) const = 0;
    // Whether the server answered as a server of its type; keeps the error
    // in lastError otherwise (cleared when a test starts).
    virtual bool testConnection() = 0;
    virtual ServerRead<std::vector<ServerMediaItem>> getShowEpisodes(const QString& showKey,
                                                                     std::optional<int> season) const = 0;
    // The tasks (Tautulli: streams) running on the server now.
    virtual std::vector<ServerActivity> getActivities() const = 0;
    // Whether the server was asked to rescan its libraries.
    virtual bool refreshLibrary() const = 0;
    virtual std::optional<ServerInfo> getServerInfo() const = 0;
    // Makes the server identify its item (`serverGuid`) as the target; for
    // TV the match is set on the item's show. Every request of the change
    // ends within `limit`, after which a change already sent is unconfirmed;
    // every failure is logged.
    ServerMatchWrite fixMatch(const QString& itemKey, const ServerMatchTarget& target,
                              std::chrono::milliseconds limit = kServerMatchWriteLimit);

    std::optional<ServerRequestError> lastError() const;

protected:
    MediaServerConnection() = default;
    void setLastError(std::optional<ServerRequestError> error);
    // The change itself, its requests already bounded by fixMatch.
    virtual ServerMatchWrite writeMatch(const QString& itemKey, const ServerMatchTarget& target) = 0;

private:
    mutable std::mutex mutex_;
    std::optional<ServerRequestError> lastError_;
};

// A change that failed with this error: noAnswer or unconfirmed when its time
// ran out (unconfirmed once the change itself had been sent), else refused.
ServerMatchWrite failedMatchWrite(const ServerRequestError& error, bool changeSent);

// Logs "[<className>] <operation> failed: <error>" on the app's log sink.
void logServerFailure(const char* className, const char* operation, const QString& error);

}  // namespace vlx::servers
