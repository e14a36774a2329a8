/*
 * Moves old video files out of the `_originals` folders of the library roots and keeps the
 * register of preserved originals in step with the disk. The automatic run checks its settings and
 * last-run stamp, then hands over to a pass that reads the register, scans the folders, picks what
 * may go, removes those files and last drops the rows whose files are gone. Failures gather in a
 * list passed in by the caller, and the automatic run turns its length into a stored count and a
 * notification. Free functions beside the service hold the settings, remove emptied folders and
 * word the subtitle trash texts.
 */
#include "app/trash/originals/library_cleanup_service.h"

#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/core/counted_noun.h"
#include "app/core/path_style.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/preserved_originals.h"
#include "app/platform/file_ops/empty_folder_removal.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/trash/cleanup_paths.h"
#include "app/trash/originals/originals_folder_walk.h"
#include "app/trash/trash_service.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace vlx {
namespace {

const QString kEnabledKey = QStringLiteral("cleanup_originals_retention_enabled");
const QString kDaysKey = QStringLiteral("cleanup_originals_retention_days");
const QString kLastRunKey = QStringLiteral("cleanup_last_auto_run");
const QString kKeptCountKey = QStringLiteral("cleanup_originals_last_kept_count");
const QString kOriginalsFolderName = QStringLiteral("_originals");
constexpr qint64 kSecondsPerDay = 86'400;

void logLine(const QString& text) {
    qInfo().noquote() << QStringLiteral("LibraryCleanupService: ") + text;
}
void warnLine(const QString& text) {
    qWarning().noquote() << QStringLiteral("LibraryCleanupService: ") + text;
}

// The division drops the part day: 36 hours are 129,600 seconds and give 1. A `from` later than
// `to` gives 0 or a negative number, so a file dated in the future never reaches a positive age
// limit.
int wholeDaysBetween(const QDateTime& from, const QDateTime& to) {
    return static_cast<int>(from.secsTo(to) / kSecondsPerDay);
}

// The automatic clean-up's copy of a registered original: whether it may go
// at `now`. Kept forever, without a retention, or before its retention ends
// it stays; otherwise its age counts from when it was preserved.
bool registeredCopyMayGo(const PreservedOriginal& row, int days, const QDateTime& now) {
    if (row.userMarkedKeep || !row.retentionUntil) return false;
    // A retention that ends exactly at `now` has passed. Both tests must agree: with `days` at 30,
    // a copy preserved 29 days and 23 hours ago counts 29 and stays, even when its retention is
    // over.
    if (*row.retentionUntil > now) return false;
    return wholeDaysBetween(row.createdAt, now) >= days;
}

// The registered copies by the file they name. A file is found by its
// identity first (the same file reached through a linked root or a hard link),
// else by its exact path: on this system `A.mkv` and `a.mkv` are two files,
// and a kept one never answers for the other. Of rows naming one file, the
// oldest wins.
class RegisteredCopies {
public:
    // Keeps pointers into the vector, which must outlive this object and must not change size
    // meanwhile. The rows have to come newest first: each assignment overwrites the one before,
    // and that is how the oldest row ends up as the answer.
    explicit RegisteredCopies(const std::vector<PreservedOriginal>& newestFirst) {
        for (const PreservedOriginal& row : newestFirst) {
            byPath_[canonicalPath(row.preservedPath)] = &row;
            if (const auto identity = fileIdentity(row.preservedPath))
                byIdentity_[{identity->device, identity->inode}] = &row;
        }
    }
    const PreservedOriginal* find(const QString& path) const {
        if (const auto identity = fileIdentity(path)) {
            const auto found = byIdentity_.find({identity->device, identity->inode});
            if (found != byIdentity_.end()) return found->second;
        }
        // Reached when the file has no readable identity and also when its identity is not
        // registered.
        const auto found = byPath_.find(canonicalPath(path));
        return found == byPath_.end() ? nullptr : found->second;
    }

private:
    std::map<QString, const PreservedOriginal*> byPath_;
    std::map<std::pair<dev_t, ino_t>, const PreservedOriginal*> byIdentity_;
};

// Whether `inner` is `outer` or lies below it, both clean paths of one style.
bool isAtOrBelow(const QString& inner, const QString& outer) {
    if (inner == outer) return true;
    const QChar separator = separatorOf(pathStyleOf(outer));
    // The separator at the end keeps neighbours apart: `/media/lib2` starts with `/media/lib` but
    // not with `/media/lib/`. A file system root such as `/` already ends with it and gets no
    // second one.
    const QString prefix = outer.endsWith(separator) ? outer : outer + separator;
    return inner.startsWith(prefix);
}

}  // namespace

OriginalsCleanupSettings originalsCleanupSettings(const SettingsStore& settings) {
    OriginalsCleanupSettings read;
    read.enabled = settings.getBool(kEnabledKey).value_or(false);
    // Clamped before the cast, because a stored 5,000,000,000 would otherwise wrap to 705,032,704;
    // it becomes the largest int instead. Negative values pass through, and the automatic run
    // treats them as off.
    read.days = static_cast<int>(std::clamp<qint64>(settings.getInt(kDaysKey).value_or(30),
                                                    std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return read;
}

void saveOriginalsCleanupSettings(SettingsStore& settings, const OriginalsCleanupSettings& rules) {
    settings.apply(SettingsChanges().setBool(kEnabledKey, rules.enabled).setInt(kDaysKey, rules.days));
}

// The database, settings, clock and disk are held by reference, so they must outlive the service.
// The notifier may be empty; it is tested before each call.
LibraryCleanupService::LibraryCleanupService(LibraryDatabase& database, SettingsStore& settings,
                                             OriginalsCleanupNotifier notifier, const Clock& clock,
                                             const ScanFileSystem* disk)
    : database_(database),
      settings_(settings),
      notifier_(std::move(notifier)),
      clock_(clock),
      disk_(disk ? *disk : localFileSystem()) {}

Result<int> LibraryCleanupService::autoCleanupExpiredOriginals() {
    const OriginalsCleanupSettings rules = originalsCleanupSettings(settings_);
    // With 0 days, a file of any age that is not registered would qualify in the pass below, which
    // takes `days` as given and has no such check of its own.
    if (!rules.enabled || rules.days <= 0) return 0;
    if (const auto last = settings_.getString(kLastRunKey)) {
        // A stamp that does not parse is invalid and does not hold the run back.
        const QDateTime lastRun = QDateTime::fromString(*last, Qt::ISODateWithMs);
        // A stamp in the future counts as a recent run too.
        if (lastRun.isValid() && lastRun.secsTo(clock_.now()) < 24 * 3600) return 0;
    }
    CleanupFailures failures;
    const auto removed = cleanupExpiredOriginals(rules.days, failures);
    // Leaving before the stamp is written lets the next call try again at once. Single files that
    // could not be removed do not count as an error here: the run is stamped and they wait for the
    // next one.
    if (!removed) return removed;
    // Written as local time without an offset, which is how the parse above reads it back.
    settings_.setString(kLastRunKey, clock_.now().toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    if (*removed > 0) {
        logLine(QStringLiteral("auto-cleanup removed %1 expired originals").arg(*removed));
        if (notifier_) {
            const QString summary =
                countedNoun(*removed, QStringLiteral("expired original")) + QStringLiteral(" moved to the trash.");
            notifier_({{"title", "Preserved originals cleaned up"}, {"summary", summary.toStdString()}});
        }
    }
    // Called without failures too, so that the stored count falls back to 0 and a later failure is
    // news again.
    reportKeptOriginals(failures);
    return removed;
}

Result<int> LibraryCleanupService::cleanupExpiredOriginals(int days, CleanupFailures& failures) {
    auto rows = database_.run([](DbSession& session) { return allPreservedOriginals(session); });
    if (!rows) return tl::make_unexpected(rows.error().message);
    // Points into `rows`, as does `handledRows` below, so `rows` has to stay alive and unchanged
    // until the end of the method.
    const RegisteredCopies registered(*rows);

    const QDateTime now = clock_.now();
    auto aged = scanOriginalsFolders();
    if (!aged) return tl::make_unexpected(aged.error());
    QStringList removals;
    std::vector<const PreservedOriginal*> handledRows;
    for (const AgedOriginalFile& file : *aged) {
        const PreservedOriginal* row = registered.find(file.path);
        if (!row) {
            // No row speaks for this file, so its age on disk alone decides. For a registered file
            // that age is ignored and the row decides, which keeps an old file with a kept row in
            // place.
            if (file.ageDays >= days) removals << file.path;
            continue;
        }
        if (!registeredCopyMayGo(*row, days, now)) continue;
        removals << file.path;
        handledRows.push_back(row);
    }

    const int removed = deleteExpiredOriginalFiles(removals, failures);
    // A row goes only once nothing is left at its path; the disk is looked at
    // here, not while the database waits.
    std::map<qint64, QString> gone;
    // Looks at the path in the row, not the scanned one: the two can differ when the file was
    // matched by identity. `exists()` follows links and is false for a broken one, hence the extra
    // link test. A row matched by two files lands in the map once.
    for (const PreservedOriginal* row : handledRows) {
        const QFileInfo left(row->preservedPath);
        if (!left.exists() && !left.isSymLink()) gone[row->id] = row->preservedPath;
    }
    // Time has passed since the first read, so each row is read again before it is dropped. A read
    // error ends the callback before the delete, which comes last, and then no row goes.
    auto dropped = database_.run([&gone](DbSession& session) -> DbResult<int> {
        std::vector<qint64> ids;
        for (const auto& [id, path] : gone) {
            auto row = preservedOriginalById(session, id);
            if (!row) return tl::make_unexpected(row.error());
            // A row changed meanwhile names another file now: it stays.
            if (*row && (*row)->preservedPath == path) ids.push_back(id);
        }
        return deletePreservedOriginalsByIds(session, ids);
    });
    // Only logged, since the files are already gone and the caller still needs their number.
    if (!dropped) warnLine(QStringLiteral("could not drop the rows of removed originals: ") + dropped.error().message);
    return removed;
}

Result<std::vector<AgedOriginalFile>> LibraryCleanupService::scanOriginalsFolders() {
    const QDateTime now = clock_.now();
    std::vector<AgedOriginalFile> found;
    std::set<QString> seen;  // a root inside another root shows its folders twice
    auto logSkipped = [](const QString& folder, const QString& error) {
        warnLine(QStringLiteral("error scanning %1: %2").arg(folder, error));
    };
    const auto roots = rootPaths();
    if (!roots) return tl::make_unexpected(roots.error());
    OriginalsFolderFinder finder(disk_);
    for (const QString& root : *roots) {
        if (!disk_.isFolder(root)) continue;
        const auto walked = finder.walk(
            root,
            [&](const QString& folder) {
                auto files = videoFilesIn(disk_, folder);
                // A single `_originals` folder that cannot be listed is logged and the scan goes
                // on, whereas a failed walk of a root below discards everything found so far.
                if (!files) return logSkipped(folder, files.error());
                for (const OriginalsFolderFile& file : *files) {
                    if (!seen.insert(canonicalPath(file.path)).second) continue;
                    found.push_back({file.path, file.changedAt, wholeDaysBetween(file.changedAt, now)});
                }
            },
            logSkipped);
        if (!walked) return tl::make_unexpected(walked.error());
    }
    return found;
}

int LibraryCleanupService::deleteExpiredOriginalFiles(const QStringList& paths, CleanupFailures& failures) {
    int removed = 0;
    for (const QString& path : paths) {
        const QFileInfo before(path);
        // Checked again because the disk may have changed since the scan. `isFile()` follows
        // links, so a link to a video would pass without the test before it.
        if (before.isSymLink() || !before.isFile()) continue;
        const auto outcome = trashOrDelete(database_, settings_, path);
        if (!outcome) {
            warnLine(QStringLiteral("failed to delete %1: %2").arg(path, outcome.error().reason));
            failures << QStringLiteral("%1: %2").arg(before.fileName(), outcome.error().reason);
            continue;
        }
        // Success with nothing handled is neither a removal nor a failure.
        if (!*outcome) continue;
        const QString folder = before.path();
        // The name is compared so that a path from elsewhere never costs its parent folder.
        // Trouble with tidying is logged, but the file still counts as removed.
        if (QFileInfo(folder).fileName() == kOriginalsFolderName) {
            const EmptyFolderRemovalResult tidied = removeEmptyFolder(folder);
            if (tidied.outcome == EmptyFolderOutcome::Failed || tidied.outcome == EmptyFolderOutcome::MountPoint)
                warnLine(QStringLiteral("could not tidy %1: %2").arg(folder, tidied.message));
        }
        ++removed;
    }
    return removed;
}

void LibraryCleanupService::reportKeptOriginals(const CleanupFailures& failures) {
    const int kept = static_cast<int>(failures.size());
    if (kept == settings_.getInt(kKeptCountKey).value_or(0)) return;
    // Stored before the notifier is looked at, so the count is right without one. Counts of 2, 2,
    // 0 and 2 on four runs notify on the first and the last.
    settings_.setInt(kKeptCountKey, kept);
    if (kept == 0 || !notifier_) return;
    const QString error = QStringLiteral(
                              "%1 could not be moved to the trash, so %2 kept. They are listed under "
                              "Cleanup → Preserved originals, and VLX tries again each day.")
                              .arg(countedNoun(kept, QStringLiteral("expired original")),
                                   kept == 1 ? QStringLiteral("it was") : QStringLiteral("they were"));
    notifier_({{"title", "Expired originals kept"}, {"error", error.toStdString()}});
}

int deleteEmptyFolders(LibraryDatabase& database, const QStringList& folders) {
    auto roots = database.run([](DbSession& session) { return loadLibraryRoots(session); });
    // Without the roots nothing tells a root from an emptied folder.
    if (!roots) {
        warnLine(QStringLiteral("no folder removed, the library roots could not be read: ") + roots.error().message);
        return 0;
    }
    // Each root as written and as the file system resolves it, so a folder
    // reached either way is seen holding it.
    QStringList protectedPaths;
    for (const LibraryRoot& root : *roots) protectedPaths << QDir::cleanPath(root.path) << canonicalPath(root.path);
    QStringList deepestFirst = folders;
    deepestFirst.removeDuplicates();
    // A folder's path is longer than its parent's, so `/m/a/b` is tried before `/m/a`, which may
    // be empty by then. Equal lengths keep the caller's order.
    std::stable_sort(deepestFirst.begin(), deepestFirst.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    int removed = 0;
    for (const QString& folder : deepestFirst) {
        const QString written = QDir::cleanPath(folder);
        const QString resolved = canonicalPath(folder);
        // Asks whether a root lies in the folder, not the reverse: with the root `/media/films`,
        // the folder `/media` is skipped while `/media/films/old` may go.
        const bool holdsRoot = std::any_of(protectedPaths.cbegin(), protectedPaths.cend(), [&](const QString& root) {
            return isAtOrBelow(root, written) || isAtOrBelow(root, resolved);
        });
        if (holdsRoot) continue;
        const EmptyFolderRemovalResult result = removeEmptyFolder(folder);
        if (result.outcome == EmptyFolderOutcome::Removed) {
            ++removed;
        } else if (result.outcome == EmptyFolderOutcome::Failed) {
            warnLine(QStringLiteral("failed to delete folder %1: %2").arg(folder, result.message));
        }
    }
    return removed;
}

std::optional<QString> LibraryCleanupService::trashForCleanup(const QString& path) {
    const auto moved = moveToTrash(database_, path);
    if (!moved) {
        warnLine(QStringLiteral("could not move %1 to the trash: %2").arg(path, moved.error().reason));
        return std::nullopt;
    }
    // No file to move gives the same empty answer as a failed move, but without a log line.
    if (!*moved) return std::nullopt;
    return (*moved)->path;
}

Result<QStringList> LibraryCleanupService::rootPaths() {
    auto roots = database_.run([](DbSession& session) { return loadLibraryRoots(session); });
    if (!roots) return tl::make_unexpected(roots.error().message);
    QStringList paths;
    for (const LibraryRoot& root : *roots) paths << root.path;
    return paths;
}

QStringList subtitleTrashFileLines(const QStringList& paths) {
    constexpr int kShown = 15;
    QStringList lines;
    for (const QString& path : paths.mid(0, kShown)) {
        // The separator follows each path's own style, so paths of different styles can share one
        // list.
        const QChar separator = separatorOf(pathStyleOf(path));
        const qsizetype last = path.lastIndexOf(separator);
        // `/m/a.srt` gives the name `a.srt` and the folder `/m`. A path without a separator is all
        // name, and for a file directly under `/` the folder stays blank.
        const QString name = last < 0 ? path : path.mid(last + 1);
        const QString folder = last <= 0 ? QString() : path.left(last);
        lines << name + QStringLiteral("   ") + folder;
    }
    // 18 paths give 15 lines and then "…and 3 more."
    if (paths.size() > kShown) lines << QStringLiteral("…and %1 more.").arg(paths.size() - kShown);
    return lines;
}

QString subtitleTrashRetentionText(int retentionDays) {
    return QStringLiteral(
               "They go to the VLX trash in your library, kept for %1 days. Undo in Track Record puts any of them "
               "back.")
        .arg(retentionDays);
}

QString subtitleTrashSummary(int moved, int attempted) {
    QString text = QStringLiteral("Moved %1 to the trash. ").arg(countedNoun(moved, QStringLiteral("subtitle file")));
    // 3 moved of 5 leaves 2 and adds the plural sentence; when nothing is left, that part is
    // dropped.
    const int left = attempted - moved;
    if (left >= 1) {
        text += left == 1 ? QStringLiteral("1 could not be moved and was left where it is. ")
                          : QStringLiteral("%1 could not be moved and were left where they are. ").arg(left);
    }
    return text + QStringLiteral("Undo in Track Record puts any of them back.");
}

}  // namespace vlx
