#pragma once

#include "app/base/result.h"
#include "app/db/tables/library_episodes.h"
#include "app/servers/plex_connection.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vlx {
class Clock;
class LibraryDatabase;
}  // namespace vlx

namespace vlx::servers {
class SavedServerConnections;
}

namespace vlx::match_audit {

// Whether Plex numbers a show's files the way their names do. In display
// order; the value names ("differs", "cannotTell", "same") are stored.
enum class PlexOrderKind { differs, cannotTell, same };
QString plexOrderKindName(PlexOrderKind kind);

// One file Plex numbers differently: the library's numbers and Plex's.
struct PlexOrderExample {
    int fileSeason = 0;
    int fileEpisode = 0;
    int plexSeason = 0;
    int plexEpisode = 0;

    bool operator==(const PlexOrderExample&) const = default;
};

// One show of one library.
struct PlexOrderFinding {
    QString library;
    QString show;
    QString ordering;  // the ordering that applies, such as "tmdbAiring" or "aired"
    PlexOrderKind kind = PlexOrderKind::same;
    int compared = 0;
    int differing = 0;
    int notCompared = 0;
    std::vector<PlexOrderExample> examples;  // at most 3, in Plex's order

    bool operator==(const PlexOrderFinding&) const = default;
};

struct PlexOrderServerResult {
    QString server;
    std::optional<QString> error;  // the server could not be read; no findings then
    std::vector<PlexOrderFinding> findings;

    bool operator==(const PlexOrderServerResult&) const = default;
};

struct PlexOrderCheckDocument {
    QDateTime checkedAt;
    std::vector<PlexOrderServerResult> servers;

    bool operator==(const PlexOrderCheckDocument&) const = default;
};

struct PlexOrderCheckState {
    std::optional<PlexOrderCheckDocument> result;
    bool running = false;
    // "Starting", or "<server>: library <i> of <n>".
    std::optional<QString> phase;
};

// The library's season and episode of each file, by its whole path as stored,
// else with letter case and slashes folded where only one file has that
// form, else by its last three path parts where only one file has them, so a
// file under another root on the server is still found.
class LocalEpisodeIndex {
public:
    explicit LocalEpisodeIndex(const std::vector<LibraryEpisode>& episodes);
    std::optional<std::pair<int, int>> find(const QString& path) const;

private:
    QHash<QString, std::pair<int, int>> byExactPath_;
    QHash<QString, std::pair<int, int>> byPath_;  // folded keys that one file has
    QHash<QString, std::pair<int, int>> byTail_;
};

// Backslashes as slashes, all in lower case.
QString normalizePathKey(const QString& path);
// The last three parts of the folded path joined by "/"; none with fewer.
std::optional<QString> orderCheckTailKey(const QString& path);

// The ordering that applies to a show: "aired" on the legacy TheTVDB agent,
// else the show's own setting, else the library's, else "tmdbAiring".
QString effectiveShowOrdering(const servers::PlexTvLibrary& library, const servers::PlexShowEntry& show);

// One finding per show of every library, shows in listing order.
std::vector<PlexOrderFinding> compareShowNumbering(const std::vector<servers::PlexTvLibrary>& libraries,
                                                   const LocalEpisodeIndex& index);

// The stored document, "vlx-plex-order-check" version 1, and back. A
// document of another schema or a newer version, or with a time that does not
// read, gives none; unreadable findings are left out, at most 20,000 are read
// and at most 3 examples each.
QByteArray plexOrderCheckToJson(const PlexOrderCheckDocument& document);
std::optional<PlexOrderCheckDocument> plexOrderCheckFromJson(const QByteArray& json);

// "plex_order_check.json": written whole (a crash leaves the old or the new
// document), read as never checked when absent, unreadable or over 8 MiB.
class PlexOrderCheckStore {
public:
    explicit PlexOrderCheckStore(QString filePath) : filePath_(std::move(filePath)) {}
    void savePlexOrderCheck(const PlexOrderCheckDocument& document) const;
    std::optional<PlexOrderCheckDocument> loadPlexOrderCheck() const;

private:
    QString filePath_;
};

// A Plex server the check reads: its name and how to connect to it (nothing
// without a sign-in; an error when its sign-in cannot be read now).
struct PlexOrderServer {
    QString name;
    std::function<Result<std::unique_ptr<servers::MediaServerConnection>>()> connect;
};
// The saved Plex servers not marked local, in stored order.
Result<std::vector<PlexOrderServer>> plexOrderServers(LibraryDatabase& database,
                                                      const servers::SavedServerConnections& connections);

// Compares the numbers Plex gives each episode file with the library's, show
// by show, on every eligible Plex server; reads the servers and changes
// nothing there. Keeps the last result (also across restarts) for the card.
// One run at a time; the calls block and belong on a worker, `changed` is
// emitted from there.
class PlexOrderCheck : public QObject {
    Q_OBJECT
public:
    using ServerList = std::function<Result<std::vector<PlexOrderServer>>()>;
    PlexOrderCheck(std::shared_ptr<LibraryDatabase> database, PlexOrderCheckStore store, ServerList servers,
                   const Clock& clock);

    PlexOrderCheckState state() const;
    // Takes the stored document unless a result or a run came first.
    void loadStored();
    // Checks every server and saves the result. Returns at once while a run
    // is under way. An unexpected failure (the library cannot be read, nor
    // the server list) keeps the previous result and is returned.
    Result<void> runPlexOrderCheck();

Q_SIGNALS:
    void changed();

private:
    void setState(PlexOrderCheckState state);
    PlexOrderServerResult checkServer(const PlexOrderServer& server, const LocalEpisodeIndex& index,
                                      const std::optional<PlexOrderCheckDocument>& previous);

    std::shared_ptr<LibraryDatabase> database_;
    PlexOrderCheckStore store_;
    ServerList servers_;
    const Clock& clock_;
    mutable std::mutex mutex_;
    PlexOrderCheckState state_;
};

}  // namespace vlx::match_audit
