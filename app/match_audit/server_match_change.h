#pragma once

#include "app/core/json.h"
#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {
class LibraryDatabase;
}

namespace vlx::match_audit {

// A match changed on a media server, as its Track Record entry
// ("server_match") keeps it: which server item, what the server had and
// what it was told to use.

// One side of the change.
struct ServerMatchSide {
    std::optional<QString> title;
    std::optional<qint64> tmdbId;
    std::optional<qint64> tvdbId;

    bool operator==(const ServerMatchSide&) const = default;
};

struct ServerMatchChange {
    QString serverType;  // "plex", "jellyfin" or "emby"
    QString serverName;
    QString itemId;     // the server's item id
    QString mediaType;  // "TV" or "Movie"
    ServerMatchSide prior;
    ServerMatchSide applied;

    bool operator==(const ServerMatchChange&) const = default;
};

// An identifier other than 0: a JSON integer as it is, or a text trimmed and
// read as a decimal whole number; nothing for 0, a text that does not read,
// or any other kind of value.
std::optional<qint64> nonZeroIntOrNull(const Json* value);

// The details document: "serverType", "serverName", "itemId", "mediaType",
// "prior" and "applied" (each "title", "tmdbId", "tvdbId"), absent values as
// null, ids as numbers.
QString serverMatchChangeToJson(const ServerMatchChange& change);

// The change a details text records; nothing for no text, one that is not a
// JSON object, or one without a non-blank "serverType" or "itemId". A
// missing "serverName" reads as the server type, a missing "mediaType" as
// "Movie", a "prior" or "applied" that is not an object as a side without
// title and ids.
std::optional<ServerMatchChange> parseServerMatchChange(const std::optional<QString>& details);

// The Track Record entry of a change accepted by the server at `path` (the
// file as the server names it): "Match Checker", "server_match", the prior
// title as the old name ("no match" when blank), the applied one as the new
// name ("a match" when blank).
TrackRecordEntry serverMatchEntry(const ServerMatchChange& change, const QString& path, const QDateTime& now,
                                  const std::optional<QString>& batchId);

// Writes the entry of an accepted change. Whether it was written: a failure
// is logged ("ServerMatchChecker: could not record the rollback entry - …")
// and the server's change stands, but it cannot be put back from the Track
// Record, so callers must not promise that.
bool recordServerMatchChange(LibraryDatabase& database, const ServerMatchChange& change, const QString& path,
                             const QDateTime& now, const std::optional<QString>& batchId = std::nullopt);

// The change of an issue's accepted fix: prior what the server had, applied
// the local ids with `appliedTitle`; the item id is the issue's server guid.
ServerMatchChange issueFixChange(const ServerMatchIssue& issue, const QString& appliedTitle, const QString& mediaType);

}  // namespace vlx::match_audit
