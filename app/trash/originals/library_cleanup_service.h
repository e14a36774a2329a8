#pragma once

#include "app/core/clock.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "app/base/result.h"

namespace vlx {

class LibraryDatabase;
class ScanFileSystem;
class SettingsStore;

// "cleanup_originals_retention_enabled" (off when absent) and
// "cleanup_originals_retention_days" (30 when absent; 0 or less never runs).
// The Storage & Backups settings switch the automatic clean-up on and set the
// age.
struct OriginalsCleanupSettings {
    bool enabled = false;
    int days = 30;
};
OriginalsCleanupSettings originalsCleanupSettings(const SettingsStore& settings);
void saveOriginalsCleanupSettings(SettingsStore& settings, const OriginalsCleanupSettings& rules);

// A video file directly inside an `_originals` folder of a library root. Its
// age counts from the later of its last-modified and status-change times: a
// move into `_originals` keeps the modified time of a years-old file, but a
// rename sets the status-change time.
struct AgedOriginalFile {
    QString path;
    QDateTime changedAt;
    int ageDays = 0;  // whole days from changedAt to the start of the scan
};

// One "<file name>: <error>" per file a clean-up could not remove.
using CleanupFailures = QStringList;

// Tells the user what the automatic clean-up did: the details of a
// "backgroundJobFinished" event ("title" with "summary" when originals went,
// with "error" when the number it could not remove changed).
using OriginalsCleanupNotifier = std::function<void(const nlohmann::ordered_json& details)>;

// Removes each listed folder that is empty, deepest first, so a parent emptied
// meanwhile goes too when listed. Never a library root or a folder holding one
// (compared as written and as resolved), nor one another file system is
// mounted on; nothing while the roots cannot be read. A folder that cannot be
// removed is logged ("LibraryCleanupService: failed to delete folder <path>:
// <error>") and skipped. The number removed; never fails. Blocking.
int deleteEmptyFolders(LibraryDatabase& database, const QStringList& folders);

// The clean-up work other features hand over: the automatic clean-up of old
// files in `_originals` folders and the trash moves of the subtitle
// clean-ups (`deleteEmptyFolders` above removes the folders a move left
// empty). Every function blocks on the disk and the database: call it on a
// worker. Log lines begin with "LibraryCleanupService: ".
class LibraryCleanupService {
public:
    // `disk` lists the folders (the machine's own when null).
    LibraryCleanupService(LibraryDatabase& database, SettingsStore& settings, OriginalsCleanupNotifier notifier,
                          const Clock& clock = SystemClock::instance(), const ScanFileSystem* disk = nullptr);

    // At most once per 24 hours, and only while switched on: removes the old
    // originals (cleanupExpiredOriginals), stamps "cleanup_last_auto_run",
    // says how many went and reports the files it had to keep. The number
    // removed; 0 when it did not run. A root that cannot be listed fails the
    // run before anything is removed, and the stamp is not written.
    Result<int> autoCleanupExpiredOriginals();

    // Removes the video files of `_originals` folders that are at least `days`
    // old. A registered copy goes only when it is not kept forever, has a
    // retention that has passed, and was preserved at least `days` ago; an
    // unregistered one by its file age. Registered rows go only once their
    // file is gone. The number of files removed.
    Result<int> cleanupExpiredOriginals(int days, CleanupFailures& failures);

    // The video files directly inside every `_originals` folder below the
    // library roots, found without following links (a link never leads the
    // walk out of a root or round in a loop). A root that is not there is
    // passed over; one that cannot be listed, or roots that cannot be read,
    // are an error.
    Result<std::vector<AgedOriginalFile>> scanOriginalsFolders();

    // Hands each file still there to trashOrDelete, then removes its
    // `_originals` folder when that is left empty. The number handled.
    int deleteExpiredOriginalFiles(const QStringList& paths, CleanupFailures& failures);

    // Stores the number of failures in "cleanup_originals_last_kept_count"
    // and tells the user when it changed to a number above 0.
    void reportKeptOriginals(const CleanupFailures& failures);

    // Moves a file to the trash even while the trash is off; its path in the
    // trash, or none when no file is there or the move failed (logged).
    std::optional<QString> trashForCleanup(const QString& path);

private:
    Result<QStringList> rootPaths();

    LibraryDatabase& database_;
    SettingsStore& settings_;
    OriginalsCleanupNotifier notifier_;
    const Clock& clock_;
    const ScanFileSystem& disk_;
};

// The lines of the subtitle trash confirmation under the caller's message:
// the first 15 files as "<name>   <folder>", then "…and <n> more." when there
// are more.
QStringList subtitleTrashFileLines(const QStringList& paths);
// "They go to the VLX trash in your library, kept for <days> days. …"
QString subtitleTrashRetentionText(int retentionDays);
// The result of a subtitle trash run: moved of attempted.
QString subtitleTrashSummary(int moved, int attempted);

}  // namespace vlx
