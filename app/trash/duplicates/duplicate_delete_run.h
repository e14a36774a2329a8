#pragma once

#include "app/catalog/integrity/integrity_stamps.h"  // UnreachableFilesReport
#include "app/catalog/scan/track_inventory.h"
#include "app/trash/duplicates/duplicate_group.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class AuditLog;
class LibraryDatabase;
class ProcessingCenter;
class ScanStorageHealth;
class SettingsStore;

// One copy to delete.
struct DuplicateDeleteJob {
    DuplicateGroupMember copy;
    DuplicateGroup group;
    // The copy that stays: it must still be there, reachable and another file
    // before this one may go; subtitles are saved beside it.
    std::optional<DuplicateGroupMember> referenceCopy;
    TrackInventory tracksToSave;  // subtitle tracks to save beside the reference first
};

struct DuplicateCopyNote {
    QString fileName;
    QString reason;

    bool operator==(const DuplicateCopyNote&) const = default;
};

// How a delete request ended.
struct DuplicateDeleteResult {
    bool wrongCredential = false;
    bool credentialCheckFailed = false;
    bool alreadyRunning = false;
    int trashed = 0;
    int deletedPermanently = 0;
    int alreadyGone = 0;  // only the library row was removed
    int leftAsIntentional = 0;
    int subtitlesSaved = 0;
    qint64 bytesFreed = 0;
    std::vector<DuplicateCopyNote> keptCopies;
    QStringList groupMessages;
    int keptWhole = 0;  // kept because of their group's reference copy
    int unreachable = 0;
    std::optional<QString> unreachableText;
    std::vector<DuplicateCopyNote> notFullyRecorded;
    std::optional<QString> error;

    int removed() const { return trashed + deletedPermanently + alreadyGone; }
    int keptTotal() const { return keptWhole + int(keptCopies.size()) + unreachable + leftAsIntentional; }
};

// What one run has done so far.
struct DuplicateDeleteTally {
    int trashed = 0;
    int deletedPermanently = 0;
    int alreadyGone = 0;
    int leftAsIntentional = 0;
    int subtitlesSaved = 0;
    qint64 bytesFreed = 0;
    int keptWhole = 0;
    std::vector<DuplicateCopyNote> keptCopies;
    std::vector<DuplicateCopyNote> notFullyRecorded;
    QStringList groupMessages;
    QSet<QString> stoppedGroups;  // groups whose remaining copies all stay
    QSet<QString> touchedGroups;  // groups with a copy that left the disk in this run
    UnreachableFilesReport unreachable;
};

// "duplicate_delete-<n>".
QString deleteRunId(int runNumber);
// "Deleting a duplicate", or "Deleting <n> duplicates".
QString deleteRunTitle(int jobCount);
// The one-line title of a result ("Moved 2 duplicates to the trash", ...).
QString resultTitle(const DuplicateDeleteResult& result);
// "Moving <file> to the trash" or "Deleting <file> permanently".
QString deleteStepText(const QString& fileName, bool trashOn);
// "Copying <t> subtitle track(s) out of <file>".
QString subtitleCopyStepText(int trackCount, const QString& fileName);

// One subtitle track's save: the saved file, or why it was not saved.
struct SubtitleRescueOutcome {
    MediaTrack track;
    std::optional<QString> savedPath;
    QString failure;
};
// Saves tracks of `source` as subtitle files beside `besideFile` and records
// each saved file in the Track Record. Blocking.
using SubtitleRescue = std::function<std::vector<SubtitleRescueOutcome>(
    const QString& source, const QString& besideFile, const TrackInventory& tracks)>;

// Why the copy must stay, or nothing when it may go: no reference copy, the
// reference is this same file (one path, a link to it, a hard link), the
// reference is unreachable or gone, or, for copies grouped as identical, the
// two files differ somewhere when read in full. Blocking (reads both files).
std::optional<QString> keepReason(const DuplicateDeleteJob& job, const ScanStorageHealth& storage,
                                  std::stop_token stop = {});

// "; "-joined "<language>: <failure>" of the tracks not saved, or nothing
// when every track was saved. Without a rescue nothing can be saved.
std::optional<QString> rescueSubtitlesFirst(const SubtitleRescue& rescue, const DuplicateDeleteJob& job);

// What the services of one run are.
struct DuplicateDeleteServices {
    LibraryDatabase& database;
    const SettingsStore& settings;
    AuditLog& audit;
    ProcessingCenter& processing;
    ScanStorageHealth& storage;
    // The title a group's messages name it by.
    std::function<QString(const DuplicateGroup&)> groupTitle;
    SubtitleRescue rescueSubtitles;  // empty: copies with tracks to save stay
};

// How a run tells its owner what it does; every hook may be empty and is
// called on the run's thread.
struct DuplicateDeleteProgress {
    std::function<void(const QString& groupKey, const QString& stepText)> stepReported;
    std::function<void(int done, int total, const QString& currentName)> copyStarted;
    std::function<void(const DuplicateDeleteJob& job)> copyFinished;
};

// Handles one copy: the checks, the subtitle save, the trash move or delete,
// the library row and the audit entry. Never throws: everything is noted in
// the tally.
void deleteOneCopy(const DuplicateDeleteJob& job, const DuplicateDeleteServices& services, DuplicateDeleteTally& tally,
                   bool trashOn, const std::function<void(const QString&)>& reportStep, std::stop_token stop = {});

// The result of a tally (and the error that stopped the run, if any).
DuplicateDeleteResult tallyToResult(const DuplicateDeleteTally& tally, const std::optional<QString>& error);

// "it was already gone from disk", "it was deleted" or "it went to the trash".
QString copyOutcomeText(const std::optional<QString>& removedPath, const DuplicateGroupMember& copy);

// Deletes the copies in order as the Processing Center job of run
// `runNumber`. A stop request ends the run before the next copy; the copies
// not reached stay untouched. Blocking: run it on a worker.
DuplicateDeleteResult executeDeleteRun(int runNumber, const std::vector<DuplicateDeleteJob>& jobs,
                                       const DuplicateDeleteServices& services, const DuplicateDeleteProgress& progress,
                                       std::stop_token stop = {});

}  // namespace vlx
