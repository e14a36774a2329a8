#pragma once

#include "app/db/tables/preserved_originals.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include "app/core/maintenance_scheduler.h"
#include "app/base/result.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

namespace vlx {

class JournalledFileOp;

class Clock;
class LibraryDatabase;
class SettingsStore;
struct TrashedFile;

// The features that keep the file they replaced, in the order every walk over
// all of them uses: "transcoder", "audio_normalization", "manual_rename".
const QStringList& preservedOriginalFeatures();

// How long a feature's preserved originals are kept: none means for good (the
// setting absent or 0, or a feature that is not listed). Read from the store on
// every call.
std::optional<std::chrono::days> preservedRetentionFor(const SettingsStore& settings, const QString& feature);
// Stores the whole days of `retention` (0 for none) and marks the feature's
// first-use question answered. Does nothing for a feature that is not listed.
void saveFeatureRetention(SettingsStore& settings, const QString& feature, std::optional<std::chrono::days> retention);
void markRetentionPromptAnswered(SettingsStore& settings, const QString& feature);
// True for a feature that is not listed, so such a feature is never asked about.
bool isRetentionPromptAnswered(const SettingsStore& settings, const QString& feature);
bool anyRetentionPromptAnswered(const SettingsStore& settings);
// Forgets every feature's retention and answered question.
void clearRetentionPreferences(SettingsStore& settings);

// A copy back at its original place.
struct RestoredOriginal {
    QString path;
    // False when the copy is back but its Track Record entry could not be
    // written, so the restore cannot be undone from the Track Record.
    bool recorded = true;
};

// The actions on registered preserved originals. Every removal of a file goes
// through the trash (or a permanent delete when the trash is off). A restore
// and a delete of one row never run at the same time: the second is refused.
// Safe to use from any thread; every action is blocking (call it on a worker).
class PreservedOriginals {
public:
    PreservedOriginals(LibraryDatabase& database, SettingsStore& settings);
    PreservedOriginals(LibraryDatabase& database, SettingsStore& settings, const Clock& clock);
    PreservedOriginals(const PreservedOriginals&) = delete;
    PreservedOriginals& operator=(const PreservedOriginals&) = delete;

    // Each returns a sentence for the user on failure.
    // Puts the copy back at its original path; the file that is there now goes
    // to the trash only once the copy has taken its place.
    Result<RestoredOriginal> restore(qint64 id);
    // Removes the copy and its row. None when no file was there any more.
    Result<std::optional<TrashedFile>> remove(qint64 id);
    // Keeping for good also clears the expiry; clearing the mark leaves it.
    Result<void> setKeepForever(qint64 id, bool keep);
    // Removes the copies whose retention has run out and their rows; a copy
    // that could not be removed, or whose drive is not connected, keeps its
    // row for the next run. The number of rows removed; throws
    // std::runtime_error when the register cannot be read or written.
    int purgeExpired();
    // A restore or delete of this row is running.
    bool isBusy(qint64 id) const;
    // Why this row cannot be restored ("VLX does not know where this original
    // belonged"), or empty.
    static QString restoreRefusal(const PreservedOriginal& row);
    // Registers every file lying in `_originals` folders under the library
    // roots that have no row yet (walked without following links), as copies
    // whose original place is unknown and that never expire. The number
    // registered; an error when an `_originals` folder could not be listed or
    // the scan was stopped.
    Result<int> registerExistingOriginals(std::stop_token stop = {});
    // Whether the library has any root folder yet; false when it cannot be read.
    bool hasLibraryRoots() const;

private:
    // Holds a row id in the busy set for one action; false when it was busy.
    bool claim(qint64 id);
    void release(qint64 id);
    Result<RestoredOriginal> restoreClaimed(qint64 id);
    Result<std::optional<TrashedFile>> removeClaimed(qint64 id);
    // Removes one expired copy; false when it stays for the next run.
    bool purgeOne(const PreservedOriginal& row);

    LibraryDatabase& database_;
    SettingsStore& settings_;
    const Clock& clock_;
    mutable std::mutex busyMutex_;
    QSet<qint64> busy_;
};

// Registers the files of the `_originals` folders once, until a run over at
// least one library root has succeeded
// ("preserved_originals_retroactive_scan_v1_done"): a first start has no roots
// yet, and the folders the user then adds are scanned at the next start.
// Never fails; failures and a stopped run are logged and the next start tries
// again. Blocking.
void runRetroactiveScanOnce(PreservedOriginals& originals, SettingsStore& settings, std::stop_token stop = {});

// The work of the daily "preserved_originals_purge": purges the expired copies
// and, when any went, tells the user how many and whether they went to the
// trash or for good ("backgroundJobFinished"). The number purged.
MaintenanceJob::Body preservedOriginalsPurgeJobBody(std::function<PreservedOriginals&()> originals,
                                                    const SettingsStore& settings);

// `path` when nothing (a file, a folder, a link even to nowhere) is there,
// else the first of "<stem> (2)<ext>", "<stem> (3)<ext>", … that is free,
// the stem shortened so the name stays within 255 bytes. Blocking.
QString findFreeFileName(const QString& path);
// Moves the file into the `_originals` folder beside it under `name`, or the
// next free variant of it, as a "move" step of `change` (the caller records
// it with its own records); never copies, never replaces, never through a
// link named `_originals`; `stepDetails` are the step's journalled details.
// The path it now has, or why it stayed where it was. Blocking.
Result<QString> moveIntoOriginalsFolder(JournalledFileOp& change, const QString& filePath, const QString& name,
                                        const std::optional<QString>& stepDetails = std::nullopt);

}  // namespace vlx
