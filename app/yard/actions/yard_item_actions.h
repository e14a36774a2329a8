#pragma once

#include "app/db/db_session.h"
#include "app/db/tables/media_items.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// The database side of the Switching Yard screen's item actions. Each works
// on media_items only: no file on disk is touched. Blocking: call them on the
// database's worker.

// The rows among `ids`, in id order.
DbResult<std::vector<MediaItem>> yardItemsAmong(DbSession& session, const QList<qint64>& ids);

// Sets "Ready" on the items among `ids` that can be approved, one at a time
// in id order; yields how many.
DbResult<int> approveYardItems(DbSession& session, const QList<qint64>& ids);
// Sets "Ready" on every approvable item of the Switching Yard, also those a
// list filter hides; yields how many.
DbResult<int> approveAllYardItems(DbSession& session);

// The items among `ids` a rename run would rename ("Ready" with a proposed
// name), in id order; nothing is read for no ids.
DbResult<std::vector<MediaItem>> readyItemsByIds(DbSession& session, const QList<qint64>& ids);

// Deletes the rows of `ids` after an audit entry naming how many and, for one,
// its file name ("fileName"), for two or more the first 50 of `shownPaths`
// (the removed items' paths in the order the list shows them), in one
// transaction.
DbResult<void> removeYardItems(DbSession& session, const QList<qint64>& ids, const QStringList& shownPaths,
                               const QDateTime& now);

// Deletes every "No Action" row of the Yard, shown or not; yields how many.
DbResult<int> removeNoActionItems(DbSession& session);

// Puts the items among `ids` back to "Pending" with no name, no error and no
// name of the user, so the look-up proposes them afresh; yields how many.
DbResult<int> resetItemsForLookUp(DbSession& session, const QList<qint64>& ids);

// One item that the custom rename gave a name: the name, and the item as it
// was before, so that the item gets its earlier name back when its rename
// does not happen.
struct CustomNameChange {
    QString name;
    MediaItem before;
};
// Gives every item among `names` (item id to the name the custom rename
// answered) whose name, trimmed, is not empty that name as the user's own,
// with no destination folder, no error and the status "Ready", in one
// transaction; the items are renamed next. Items that are gone are left out.
DbResult<std::vector<CustomNameChange>> applyCustomNames(DbSession& session, const QMap<qint64, QString>& names);
// After the rename: every item of `changes` that is still "Ready" with the
// custom name at the same path (its rename did not happen) gets its earlier
// name, flag, destination folder, status and error back; yields how many.
DbResult<int> putBackUnrenamedCustomNames(DbSession& session, const std::vector<CustomNameChange>& changes);

// An episode the user picked for an item: its numbers (the end of a range
// dropped), its title and overview when given, kept as the user's choice; the
// item then waits for a look-up that names it from them. False when the item
// is gone.
struct PickedEpisode {
    int season = 0;
    int episode = 0;
    std::optional<QString> title;
    std::optional<QString> overview;
};
DbResult<bool> setItemEpisode(DbSession& session, qint64 id, const PickedEpisode& picked);

// What the screen's buttons act on, from the items the list shows.
QList<qint64> approvableIds(const std::vector<MediaItem>& shown);
QList<qint64> renamableIds(const std::vector<MediaItem>& shown);
int noActionCount(const std::vector<MediaItem>& shown);
// The original paths of the shown items among `ids`, in list order.
QStringList shownPathsOf(const std::vector<MediaItem>& shown, const QSet<qint64>& ids);

}  // namespace vlx
