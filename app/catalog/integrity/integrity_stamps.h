#pragma once

#include "app/catalog/integrity/integrity_stamp.h"
#include "app/catalog/scan/maintenance_row_ops.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/db/db_error.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <utility>
#include <vector>

namespace vlx {

class DbSession;
class ScanFileSystem;
class SettingsStore;

// The stamp one check leaves on one library row, held until it is written.
struct IntegrityStampRecord {
    qint64 id = 0;
    IntegrityStamp stamp;

    bool operator==(const IntegrityStampRecord&) const = default;
};

// Writes every record's stamp onto its episode or film row (a stamp without a
// fingerprint keeps the stored one) in one transaction; nothing happens when
// both lists are empty.
DbResult<void> saveIntegrityResults(DbSession& session, const std::vector<IntegrityStampRecord>& episodes,
                                    const std::vector<IntegrityStampRecord>& films);

// The time a check's stamp carries. Change on disk is measured by comparing
// a row's modification time with its check time, so the stamp is never older
// than the modification times seen at the check: a file dated in the future
// then leaves the backlog once checked instead of coming back in every batch.
QDateTime stampTimeCovering(const QDateTime& checkedAt, const std::optional<QDateTime>& modifiedOnDisk,
                            const std::optional<QDateTime>& storedModified);

// Reads the file-system dates of the file at a row's path into the row (its
// creation time, else its status-change time, and its modification time, in
// UTC): what a later change on disk is measured against. False, with the row
// left alone, when no file is there. For the date backfill, one call per row.
template <class Row>
bool readFileDates(const ScanFileSystem& fileSystem, Row& row);

// The file at `path` is there and differs in size or time from what was
// indexed of it, so a stamp of its row is about another file, whatever it
// says. Only the facts that were indexed are compared; a file that is not
// there is not judged here (a drive may be away).
bool changedSinceIndexed(const ScanFileSystem& fileSystem, const QString& path,
                         const std::optional<qint64>& indexedSize, const std::optional<QDateTime>& indexedModified);

// The folders the integrity passes leave alone, as the setting
// "cvn_integrity_exclude_dirs" reads now, with the built-in download folders,
// looked for below the given library roots.
IntegrityFolderExclusion integrityExclusionMatcher(const SettingsStore& settings, const QStringList& libraryRoots);

// The paths of the library roots, which the exclusion test measures paths from.
DbResult<QStringList> libraryRootPaths(DbSession& session);

// Files a pass left alone because their watched folder could not be reached,
// counted per folder in the order the folders were first met.
class UnreachableFilesReport {
public:
    struct Entry {
        KnownStorageProblem problem;
        int count = 0;
    };

    void add(const KnownStorageProblem& problem, int count = 1);
    bool isEmpty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

int totalSkipped(const UnreachableFilesReport& report);

// One sentence on the files left alone, or nothing for an empty report:
// "3 files in /mnt/tv were not checked because drive not connected." for one
// folder; the total and each folder with its reason for several.
std::optional<QString> describeUnreachableFolders(const UnreachableFilesReport& report,
                                                  const QString& verb = QStringLiteral("checked"),
                                                  const QString& noun = QStringLiteral("file"));

// Lets one integrity pass run at a time: a scan and a sweep both write the
// same stamps from rows they read at their start, so overlapping passes would
// overwrite each other's newer results.
class IntegrityPassLock {
public:
    class Held {
    public:
        explicit Held(std::atomic<bool>* busy) : busy_(busy) {}
        Held(Held&& other) noexcept : busy_(std::exchange(other.busy_, nullptr)) {}
        Held& operator=(Held&&) = delete;
        Held(const Held&) = delete;
        ~Held() {
            if (busy_ != nullptr) busy_->store(false);
        }

    private:
        std::atomic<bool>* busy_;
    };

    // The lock when no pass holds it, else nothing.
    std::optional<Held> tryTake();
    bool isHeld() const { return busy_.load(); }

private:
    std::atomic<bool> busy_{false};
};

// The sentence a pass refused because another one runs fails with.
QString integrityPassBusyText();

}  // namespace vlx
