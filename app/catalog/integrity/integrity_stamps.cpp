/*
 * Holds the steps integrity passes share: saving stamps in one transaction, comparing files on
 * disk with what was indexed, counting files in unreachable folders and admitting one pass at a
 * time. The report is filled through add and then turned into a sentence by
 * describeUnreachableFolders. A Held object must live as long as the pass it covers, because its
 * destructor frees the lock, and the lock must outlive it.
 */
#include "app/catalog/integrity/integrity_stamps.h"

#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/core/settings_store.h"
#include "app/db/db_session.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace vlx {
namespace {

DbResult<void> writeStamps(DbSession& session, LibraryTable table, const std::vector<IntegrityStampRecord>& records) {
    for (const IntegrityStampRecord& record : records) {
        if (auto written = writeIntegrityStamp(session, table, record.id, record.stamp); !written) {
            return tl::make_unexpected(written.error());
        }
    }
    return {};
}

QString plural(int count, const QString& noun) {
    // Only 1 is singular, so a count of 0 gives "0 files".
    if (count == 1) return QStringLiteral("%1 %2").arg(count).arg(noun);
    if (noun.endsWith(u'y')) return QStringLiteral("%1 %2ies").arg(count).arg(noun.chopped(1));  // "copies"
    return QStringLiteral("%1 %2s").arg(count).arg(noun);
}

// The problem's label as the middle of a sentence: "drive not connected".
QString reasonText(const KnownStorageProblem& problem) {
    QString reason = problem.label.trimmed();
    // Lowers the first letter only when the second is lower case, so "Drive not connected" becomes
    // "drive not connected" while a label starting with an abbreviation such as "USB" keeps its
    // capitals.
    if (reason.size() > 1 && reason.at(1).isLower()) reason[0] = reason.at(0).toLower();
    return reason;
}

}  // namespace

DbResult<void> saveIntegrityResults(DbSession& session, const std::vector<IntegrityStampRecord>& episodes,
                                    const std::vector<IntegrityStampRecord>& films) {
    if (episodes.empty() && films.empty()) return {};
    return session.transaction([&]() -> DbResult<void> {
        // An error leaves the lambda as its result, so the transaction learns of the failure and
        // no film is written after a failed episode.
        if (auto done = writeStamps(session, LibraryTable::Episodes, episodes); !done) return done;
        return writeStamps(session, LibraryTable::Films, films);
    });
}

QDateTime stampTimeCovering(const QDateTime& checkedAt, const std::optional<QDateTime>& modifiedOnDisk,
                            const std::optional<QDateTime>& storedModified) {
    QDateTime stamp = checkedAt;
    // Takes the latest of the three times. Checked at 10:00, with 12:00 on disk and 11:00 stored,
    // the stamp is 12:00; missing or invalid times are passed over.
    for (const auto& seen : {modifiedOnDisk, storedModified}) {
        if (seen && seen->isValid() && *seen > stamp) stamp = *seen;
    }
    return stamp;
}

template <class Row>
bool readFileDates(const ScanFileSystem& fileSystem, Row& row) {
    const std::optional<FileFacts> facts = fileSystem.fileFacts(row.filePath);
    // Both tests come before the first assignment, so a false return cannot leave the row half
    // updated.
    if (!facts || !facts->modified.isValid()) return false;
    row.fileModifiedAt = facts->modified;
    row.fileCreatedAt = facts->created ? *facts->created : QFileInfo(row.filePath).metadataChangeTime().toUTC();
    return true;
}

// The template's body is visible only in this source file, so each row type used elsewhere needs
// its instantiation here or linking fails.
template bool readFileDates<LibraryEpisode>(const ScanFileSystem&, LibraryEpisode&);
template bool readFileDates<LibraryMovie>(const ScanFileSystem&, LibraryMovie&);

bool changedSinceIndexed(const ScanFileSystem& fileSystem, const QString& path,
                         const std::optional<qint64>& indexedSize, const std::optional<QDateTime>& indexedModified) {
    // Nothing was indexed to compare with, so the disk is not touched.
    if (!indexedSize && !indexedModified) return false;
    const std::optional<FileFacts> facts = fileSystem.fileFacts(path);
    if (!facts) return false;
    // A size that was never indexed is replaced by the size on disk, which compares equal and
    // leaves the time to decide.
    return !isUnchangedSinceIndexed(indexedSize.value_or(facts->size), indexedModified, *facts);
}

IntegrityFolderExclusion integrityExclusionMatcher(const SettingsStore& settings, const QStringList& libraryRoots) {
    return IntegrityFolderExclusion(
        settings.getString(QStringLiteral("cvn_integrity_exclude_dirs")).value_or(QString()), libraryRoots);
}

DbResult<QStringList> libraryRootPaths(DbSession& session) {
    auto roots = loadLibraryRoots(session);
    if (!roots) return tl::make_unexpected(roots.error());
    QStringList paths;
    for (const LibraryRoot& root : *roots) paths << root.path;
    return paths;
}

void UnreachableFilesReport::add(const KnownStorageProblem& problem, int count) {
    // Entries are matched by folder alone: a later problem for the same folder adds to the count,
    // and the problem stored first stays.
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& entry) { return entry.problem.folder == problem.folder; });
    if (found != entries_.end()) {
        found->count += count;
    } else {
        entries_.push_back({problem, count});
    }
}

int totalSkipped(const UnreachableFilesReport& report) {
    int total = 0;
    for (const UnreachableFilesReport::Entry& entry : report.entries()) total += entry.count;
    return total;
}

std::optional<QString> describeUnreachableFolders(const UnreachableFilesReport& report, const QString& verb,
                                                  const QString& noun) {
    const std::vector<UnreachableFilesReport::Entry>& entries = report.entries();
    if (entries.empty()) return std::nullopt;
    const int total = totalSkipped(report);
    const QString was = total == 1 ? QStringLiteral("was") : QStringLiteral("were");
    if (entries.size() == 1) {
        const UnreachableFilesReport::Entry& only = entries.front();
        return QStringLiteral("%1 in %2 %3 not %4 because %5.")
            .arg(plural(only.count, noun), only.problem.folder, was, verb, reasonText(only.problem));
    }
    QStringList folders;
    for (const UnreachableFilesReport::Entry& entry : entries) {
        folders << QStringLiteral("%1 in %2 (%3)")
                       .arg(plural(entry.count, noun), entry.problem.folder, reasonText(entry.problem));
    }
    return QStringLiteral("%1 %2 not %3 because their folders can't be reached: %4.")
        .arg(plural(total, noun), was, verb, folders.join(QStringLiteral("; ")));
}

std::optional<IntegrityPassLock::Held> IntegrityPassLock::tryTake() {
    bool expected = false;
    // Test and set happen in one atomic step, so of two passes calling at once just one finds
    // false and gets the lock.
    if (!busy_.compare_exchange_strong(expected, true)) return std::nullopt;
    return Held(&busy_);
}

QString integrityPassBusyText() {
    return QStringLiteral("An integrity scan or readability check is already running.");
}

}  // namespace vlx
