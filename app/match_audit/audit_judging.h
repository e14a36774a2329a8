#pragma once

#include "app/catalog/names/parsed_context.h"
#include "app/match_audit/match_issue.h"
#include "app/servers/server_records.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx::match_audit {

// How the audit of the servers' own matches judges one server item against
// what its file name or the library row at its path says the file is.

// What a file is taken to be. For a show the ids are the series' ids.
struct FileIdentification {
    enum class Kind { tv, movie };
    QString name;
    QStringList aliases;
    std::optional<qint64> tvdbId;
    std::optional<qint64> tmdbId;
    int score = 0;  // 0..100; 100 for a library row
    Kind kind = Kind::movie;

    bool operator==(const FileIdentification&) const = default;
};

// A score of 90 or more is sure.
inline constexpr int kSureIdentificationScore = 90;

// The item's show name, else its title.
QString serverTitleOf(const servers::ServerMediaItem& item);

// The item's ids, season, episode and server title joined with "|", absent
// values empty: tells whether the server changed the item since last time.
QString auditFingerprint(const servers::ServerMediaItem& item);

// "tv|<show>" or "movie|<title>" from the show or film name parsed out of
// the item's file name (lower case, trimmed); nothing for an empty path or
// name. Items with one key share one look-up.
std::optional<QString> lookupKey(const servers::ServerMediaItem& item);

// What `parseMediaName` reads in the last segment of the item's path (either
// separator); the path must not be empty.
ParsedContext parsedServerFileName(const servers::ServerMediaItem& item);

// The show or film name parsed out of the item's file name, trimmed.
QString fileNameShow(const servers::ServerMediaItem& item);

// The title keys of the file-name show and the server title are both
// non-empty and one holds the other.
bool serverTitleAgreesWithFileName(const servers::ServerMediaItem& item);

// Films in order, then of every show season (by server title and season) the
// whole season when it has one or two episodes, else its first episode and
// the one in the middle.
std::vector<servers::ServerMediaItem> sampleSeasons(const std::vector<servers::ServerMediaItem>& items);

// Whether the server's ids, else its title, agree with the identification.
// For an episode the server's show-level ids are compared (its own ids are
// the episode's, never the series'); without them the titles decide.
bool identificationAgrees(const servers::ServerMediaItem& item, const FileIdentification& identification);

// The finding for the item: wrong_match, no_match, no_match_manual, or
// nothing when the server's match stands (or the item has no path).
std::optional<ServerMatchFinding> judgeServerMatch(const servers::ServerMediaItem& item,
                                                   const std::optional<FileIdentification>& identification);

// The items without those whose guid had this fingerprint last time and no
// issue; `dropped` receives their number.
std::vector<servers::ServerMediaItem> dropUnchangedItems(const std::vector<servers::ServerMediaItem>& items,
                                                         const QHash<QString, QString>& fingerprints,
                                                         const QSet<QString>& flaggedGuids, int& dropped);

}  // namespace vlx::match_audit
