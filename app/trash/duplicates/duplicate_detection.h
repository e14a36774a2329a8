#pragma once

#include "app/db/db_error.h"
#include "app/trash/duplicates/duplicate_group.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace vlx {

class DbSession;
class LibraryDatabase;
class SettingsStore;

// Every present episode row, then every present film row, each table in path
// order, as duplicate candidates (their match key computed, no version tag, no
// other paths); rows inside the trash or an originals folder are left out.
// The order decides which copy comes first in a group, and so which of two
// equal copies is recommended, whatever order the scan stored the rows in.
DbResult<std::vector<DuplicateGroupMember>> loadDuplicateCandidates(DbSession& session);

// The `version_tag` of the Home media rows whose original path is one of
// `paths`, by path; paths without a row or tag are left out.
DbResult<QHash<QString, QString>> versionTagsByPath(DbSession& session, const QStringList& paths);

// The setting that holds the group keys the user reviewed and kept.
inline constexpr auto kDuplicateGroupAcksKey = "duplicate_group_acks";

// The group keys the user reviewed and kept (a JSON array of texts).
// Anything unreadable gives the empty set.
QSet<QString> loadDuplicateAcks(const SettingsStore& settings);
// Writes the whole set, keys in text order.
bool storeDuplicateAcks(SettingsStore& settings, const QSet<QString>& keys);

// Finds the duplicate groups of the TV and film library: groups the present
// rows, gives each copy its version tag, and leaves out groups of several
// versions of one title (two distinct version tags) and resolution variants
// the user already reviewed. Records how many paths were folded as hard links
// (`lastFoldedPathCount`). Blocks on the database: call it on a worker thread.
DbResult<std::vector<DuplicateGroup>> findDuplicateGroups(LibraryDatabase& database, const SettingsStore& settings);

// Paths the last detection folded into another copy as hard links of one
// file; 0 before the first detection of this process.
int lastFoldedPathCount();

}  // namespace vlx
