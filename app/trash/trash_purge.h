#pragma once

#include "app/core/maintenance_scheduler.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// Removes the date folders of the roots' trash folders that are `days` old or
// older and returns the number of trashed files they held (sidecars not
// counted). Each trashed file goes as a journalled delete before the rest of
// its folder. Blocking.
int purgeExpiredTrash(LibraryDatabase& database, const QStringList& rootPaths, int days);

struct TrashEmptyResult {
    int filesRemoved = 0;       // trashed files removed (sidecars not counted)
    QStringList failedFolders;  // trash folders that could not be emptied completely
};
// Removes everything inside the roots' ".vlx-trash" folders, keeping the
// folders; each trashed file goes as a journalled delete first. Blocking.
TrashEmptyResult emptyTrash(LibraryDatabase& database, const QStringList& rootPaths);

// The local midnight a date folder's name ("2024-03-05") stands for; a month
// or day beyond its range carries over ("2024-02-30" is March 1st). Nothing
// for any other name.
std::optional<QDateTime> trashFolderDate(const QString& name);

struct TrashPurgeResult {
    int filesRemoved = 0;       // trashed files removed (sidecars not counted)
    QStringList failedFolders;  // date folders that could not be removed completely
    QString listingError;       // a trash folder could not be read: the purge stopped there
};
// What purgeExpiredTrash does, with `now` given and the failures kept. Only
// real date folders (and links named like one, removed as links) directly in
// a real ".vlx-trash" are touched; a ".vlx-trash" that is a link is never
// entered. Blocking.
TrashPurgeResult purgeTrashOlderThan(LibraryDatabase& database, const QStringList& rootPaths, int days,
                                     const QDateTime& now);
// The daily clean-up: with the trash on, purges what is older than
// "trash_retention_days" (never fewer than 7 days) in every library root's
// trash. Blocking.
TrashPurgeResult runTrashCleanup(LibraryDatabase& database, const SettingsStore& settings);
// runTrashCleanup as the work of the "trash_cleanup" job, which "Empties the
// VLX trash of files older than the days set in Settings → Storage & Backups.":
// no count, or a failed run naming the folders that could not be removed.
MaintenanceJob::Body trashCleanupJobBody(std::function<LibraryDatabase&()> database, const SettingsStore& settings);

}  // namespace vlx
