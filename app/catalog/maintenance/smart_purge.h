#pragma once

#include "app/catalog/integrity/integrity_stamps.h"
#include "app/catalog/roots/library_row_operations.h"
#include "app/db/db_error.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class ProcessingCenter;

class BackgroundWorkGate;
class Clock;
class LibraryDatabase;
class ScanFileSystem;
class ScanStorageHealth;
class SettingsStore;

// Held while a purge of the library index runs, so that the automatic Smart
// Purge stays away and a second purge is refused.
using LibraryPurgeActivity = IntegrityPassLock;

// What the maintenance of the library index works with.
struct LibraryMaintenanceServices {
    LibraryDatabase& database;
    ScanStorageHealth& storage;
    const ScanFileSystem& fileSystem;
    BackgroundWorkGate& gate;
    SettingsStore& settings;
    const Clock& clock;
    LibraryPurgeActivity& activity;
    std::function<void()> refreshStatistics;  // may be empty
};

// The outcome of one Smart Purge run. Each list keeps processing order:
// episodes first, then films.
struct SmartPurgeResult {
    std::vector<SmartPurgeFinding> repointed;       // moved; the entry points at the new file
    std::vector<SmartPurgeFinding> needsReview;     // probable renames, marked missing
    std::vector<SmartPurgeFinding> flaggedMissing;  // missing, and moved onto a file another entry has (deleted)
    UnreachableFilesReport unreachable;             // entries left alone, per folder

    int total() const;
};
// The sentence on the entries left alone, or nothing when none were.
std::optional<QString> describeSkipped(const SmartPurgeResult& result);

// The settings key of the time the last purge of the index finished (ms).
inline constexpr char kLastPurgeKey[] = "cvn_last_purge_ms";

// The problem that keeps a file from being judged: its watched folder's
// known problem, an empty folder where its file was (a drive not mounted
// below a library folder looks exactly like that), or a folder on its path
// that is there but cannot be listed (no permission, an I/O error, a link to
// a drive that is gone). A folder is gone only when the first folder above
// it that can be listed does not name what leads to it. Touches the disk.
class UnjudgeableFolders {
public:
    UnjudgeableFolders(const ScanStorageHealth& storage, const ScanFileSystem& fileSystem);
    std::optional<KnownStorageProblem> problemFor(const QString& path);

private:
    std::optional<KnownStorageProblem> folderProblem(const QString& folder);
    // The folder's names, or the sentence why it cannot be listed; each folder listed once.
    const Result<QSet<QString>>& listing(const QString& folder);
    // Whether `folder` can be listed and holds an entry `name`.
    bool isNamedIn(const QString& folder, const QString& name);

    const ScanStorageHealth& storage_;
    const ScanFileSystem& fileSystem_;
    std::map<QString, std::optional<KnownStorageProblem>> folders_;
    std::map<QString, Result<QSet<QString>>> listings_;
};

// The given paths whose file exists, leaving out before any file is touched
// those whose folder has a known storage problem. Fails when the disk could
// not say whether some file is there: none of the answers can be trusted
// then. Blocks.
DbResult<QSet<QString>> existingReachablePaths(const QStringList& paths, const ScanStorageHealth& storage);

// Keeps the index true to the disk: entries whose files came back lose their
// missing marks, entries due for removal whose files are still gone are
// deleted, and the rest of the missing episode and film entries are traced:
// moved files are re-pointed (with a Track Record entry), probable renames and
// missing files are marked missing and reported. Home media is marked missing
// and back. Changes rows only, never files; entries under folders that cannot
// be reached are counted, never judged. Refused while another purge runs.
// Blocks: call it off the UI thread.
DbResult<SmartPurgeResult> smartPurge(const LibraryMaintenanceServices& services, std::stop_token stop = {});

// Marks the episode and film entries of the findings that are missing as
// missing and due for removal 15 days from now, in one transaction; other
// findings are passed over. Yields the rows changed. Blocks.
DbResult<int> scheduleMissingRemoval(LibraryDatabase& database, const Clock& clock,
                                     const std::vector<SmartPurgeFinding>& findings);

// `scheduleMissingRemoval` as the Processing Center job "missing_removal_schedule",
// which shows how many entries are being scheduled and how long it took, or
// that it failed. Blocks.
DbResult<int> scheduleMissingRemovalJob(LibraryDatabase& database, const Clock& clock, ProcessingCenter& center,
                                        const std::vector<SmartPurgeFinding>& findings);

}  // namespace vlx
