#pragma once

#include "app/db/db_error.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

class Clock;
class DbSession;
class LibraryDatabase;
class SettingsStore;

// The settings key set once the misses recorded before routing existed were routed.
inline const QString kHomeVideoBackfillDoneKey = QStringLiteral("home_video_backfill_done_v1");

// Moves TV and film rows that never matched and look like personal videos
// into Home media as "HomeVideo" items. Every moved row is first kept as a
// Home-move snapshot, so the user can bring it back as it was
// (restoreHomeVideosFromSnapshots). A file stays when it is named like a
// release, when its folder holds a release-named file or more than 4 library
// files, or when something in its folder scope was identified. Every call
// blocks on the database: call it on a worker thread.
class HomeVideoRouting {
public:
    struct Services {
        LibraryDatabase& database;
        SettingsStore& settings;
        const Clock& clock;
        std::function<void()> refreshStatsCache;  // may be empty
    };

    explicit HomeVideoRouting(Services services);

    // Routes the unmatched episodes of the missed show names and the unmatched
    // films among the ids; each show name and each film moves in a transaction
    // of its own. Yields the number of files moved.
    DbResult<int> routeUnmatchedToHomeVideos(const std::vector<qint64>& filmIds, const QStringList& showNames);

    // Moves the rows (episodes first, at most `limit` of them) into Home media
    // in one transaction, with `reason` as the items' description, and records
    // the audit entry "move_to_home_videos". Yields the number moved.
    DbResult<int> moveToHomeVideos(const QString& reason, const std::vector<qint64>& episodeIds = {},
                                   const std::vector<qint64>& filmIds = {}, std::optional<int> limit = std::nullopt);

    // routeUnmatchedToHomeVideos for the identification run: never fails; an
    // error is logged "home-video routing skipped: <error>". Yields the number moved.
    int routeMissesToHomeMedia(const QStringList& showNames, const std::vector<qint64>& filmIds);

    // Once per installation: marks the rows of the misses that the
    // identification attempts recorded ("Suspect" for names taken from a
    // season, disc, part or volume folder or a bare number, else
    // "Unidentified") and routes them. Never fails; sets
    // home_video_backfill_done_v1 only after it ran with misses to route.
    void homeVideoBackfill();

private:
    Services services_;
};

// Puts the library rows kept when these files moved into Home media back as
// they were, matches included, and deletes their Home media items and
// snapshots, in one transaction (a savepoint inside the caller's). A file
// without a snapshot, or that has an episode or film row again, is left as it
// is. Yields the paths put back.
DbResult<QStringList> restoreHomeVideosFromSnapshots(DbSession& session, const QStringList& filePaths);

}  // namespace vlx
