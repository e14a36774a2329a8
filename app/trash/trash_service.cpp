#include "app/trash/trash_service.h"

#include "app/catalog/names/naming_text.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/core/clock.h"
#include "app/core/file_io.h"
#include "app/core/path_style.h"
#include "app/core/settings_store.h"
#include "app/core/storage_problem.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/path_parts.h"
#include "app/naming/engine/generated_name.h"
#include "app/platform/crash_points.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/trash/cleanup_paths.h"
#include "app/trash/permanent_delete.h"
#include "app/trash/trash_records.h"
#include "app/trash/trashed_library_row.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/stat.h>

namespace vlx {
namespace {

// Names tried in a date folder before the move gives up.
constexpr int kMaxNameAttempts = 1000;

const Clock& clockOr(const Clock* clock) {
    return clock ? *clock : SystemClock::instance();
}

QString baseName(const QString& path) {
    return lastSegmentOfPath(path);
}

// What lstat sees at the path: 0 when something is there, else the errno.
int lstatError(const QString& path, struct stat& info) {
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? 0 : errno;
}

// A trashed name keeps its extension and fits, with its sidecar's suffix,
// into one file-system name.
QString fittedName(const QString& name) {
    const qsizetype limit = kMaxNameBytes - kTrashSidecarSuffix.toUtf8().size();
    if (name.toUtf8().size() <= limit) return name;
    const QString extension = fileNameExtension(name);
    const qsizetype extensionBytes = extension.toUtf8().size();
    if (extensionBytes >= limit / 2) return cutToUtf8Bytes(name, limit);
    return cutToUtf8Bytes(fileNameStem(name), limit - extensionBytes) + extension;
}

// The n-th name tried for `base`: the name itself, then "<ms>-<name>", then
// "<ms>-<n>-<name>" from n = 2 on.
QString candidateName(const QString& base, qint64 epochMs, int attempt) {
    if (attempt == 0) return fittedName(base);
    if (attempt == 1) return fittedName(QStringLiteral("%1-%2").arg(epochMs).arg(base));
    return fittedName(QStringLiteral("%1-%2-%3").arg(epochMs).arg(attempt).arg(base));
}

// Free when neither the name nor its sidecar's are taken by anything, a
// dangling link or a folder included: the sidecar must never replace a
// trashed file.
bool isFreeTarget(const QString& target) {
    struct stat info {};
    return lstatError(target, info) == ENOENT && lstatError(target + kTrashSidecarSuffix, info) == ENOENT;
}

// Makes `folder` when it is missing; it must then be a real folder, never a
// link that would carry the move somewhere else.
Result<void> ensureRealFolder(const QString& folder) {
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST) {
        return tl::make_unexpected(QStringLiteral("the trash folder \"%1\" could not be made (%2)")
                                       .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (!isRealFolder(folder)) {
        return tl::make_unexpected(
            QStringLiteral("\"%1\" is not a real folder (a link or a file), so nothing was moved into it").arg(folder));
    }
    return {};
}

QString dateFolderName(const QDate& date) {
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

nlohmann::ordered_json compactDetails(const TrashMoveOptions& options) {
    nlohmann::ordered_json details;
    details["schemaVersion"] = 1;
    if (options.itemId) details["itemId"] = *options.itemId;
    if (options.extraDetails.is_object()) {
        for (const auto& [key, value] : options.extraDetails.items()) details[key] = value;
    }
    return details;
}

// A regular file (links followed) is at the path.
bool isFileThere(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

// Where a file went in the trash, and the facts its note holds.
struct TrashPlacement {
    QString trashedPath;
    QString originalPath;
    QDateTime moment;
};

// Takes one disk step of a file into the trash: from, to, the original path
// and the moment the note will hold.
using TrashMoveStep = std::function<RenameResult(const QString&, const QString&, const QString&, const QDateTime&)>;

// Makes the trash and date folders of the file and moves it to the first free
// name there through `move`. Nothing (and no error) when no regular file is there.
Result<std::optional<TrashPlacement>> placeInTrash(const QString& path, const QStringList& rootPaths,
                                                                  const QString& originalPath, const Clock* clock,
                                                                  const TrashMoveStep& move) {
    if (!isFileThere(path)) return std::nullopt;
    const QString current = canonicalPath(path);
    const QString original = originalPath.isEmpty() ? current : originalPath;
    const QDateTime moment = clockOr(clock).now();

    const QString trashFolder = trashFolderFor(original, rootPaths);
    // Asked before the trash folders are made, so a refused file leaves no
    // trash folder behind where the program may not change anything.
    if (const auto access = checkFileOperationAccess(current, trashFolder); !access)
        return tl::make_unexpected(access.error());
    if (auto made = ensureRealFolder(trashFolder); !made) return tl::make_unexpected(made.error());
    const QString dateFolder = childPath(trashFolder, dateFolderName(moment.date()));
    if (auto made = ensureRealFolder(dateFolder); !made) return tl::make_unexpected(made.error());

    const QString base = baseName(original);
    const qint64 epochMs = moment.toMSecsSinceEpoch();
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const QString candidate = childPath(dateFolder, candidateName(base, epochMs, attempt));
        if (!isFreeTarget(candidate)) continue;
        const RenameResult moved = move(current, candidate, original, moment);
        switch (moved.outcome) {
            case RenameOutcome::Done:
                return TrashPlacement{candidate, original, moment};
            case RenameOutcome::Taken:
                break;  // named in between: the next name
            case RenameOutcome::CrossVolume:
                return tl::make_unexpected(QStringLiteral("the trash folder is on another drive"));
            case RenameOutcome::Failed:
                return tl::make_unexpected(moved.message);
        }
    }
    return tl::make_unexpected(QStringLiteral("no free name was found in \"%1\"").arg(dateFolder));
}

void writeTrashNote(const QString& trashedPath, const nlohmann::ordered_json& note) {
    if (auto written = writeFileAtomically(trashedPath + kTrashSidecarSuffix, trashNoteText(note)); !written) {
        qWarning().noquote()
            << QStringLiteral("TrashService: meta sidecar write failed for %1: %2").arg(trashedPath, written.error());
    }
}

// The library row the delete's details keep, if any.
nlohmann::ordered_json keptLibraryRow(const nlohmann::ordered_json& details) {
    const auto row = details.find("libraryRow");
    return row != details.end() ? *row : nlohmann::ordered_json();
}

// Moves the file into the trash as one journalled step, writes its note and
// records the step: the "trash" entry when `withEntry`, and the library row
// the details keep leaves the library in the same transaction. The step
// journals the note and the entry, so a kill after the move leaves the start
// what it needs to write them.
Result<std::optional<TrashedFile>> journalledTrashMove(LibraryDatabase& database, const QString& path,
                                                                      const QStringList& rootPaths,
                                                                      const TrashMoveOptions& options, bool withEntry) {
    const QString source = options.source.isEmpty() ? QStringLiteral("Trash") : options.source;
    const std::optional<QString> batchId =
        options.batchId.isEmpty() ? std::nullopt : std::optional<QString>(options.batchId);
    JournalledFileOp change(database, FileChangeOrigin{source, batchId, options.itemId});
    const nlohmann::ordered_json details = compactDetails(options);
    TrashMoveFacts facts{nlohmann::ordered_json::object(), withEntry ? details : nlohmann::ordered_json(),
                         options.keptByEntry, options.finishAfterKill};
    const auto journalledMove = [&](const QString& from, const QString& to, const QString& original,
                                    const QDateTime& moment) {
        facts.note = trashNote(original, moment, options.itemId);
        return change.rename(kFileOpTrash, from, to, trashMoveStepDetails(facts));
    };
    auto placed = placeInTrash(path, rootPaths, options.originalPath, options.clock, journalledMove);
    if (!placed) return tl::make_unexpected(placed.error());
    if (!*placed) return std::nullopt;
    const QString trashed = (*placed)->trashedPath;
    crashPoint("trash-after-move");
    writeTrashNote(trashed, facts.note);
    crashPoint("trash-after-note");

    TrashedFile result{trashed, FileDeleteMode::trash, true};
    FileChangeRecord record{clockOr(options.clock).now(), std::nullopt, {}, false};
    record.also = [&](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        entries.clear();
        if (withEntry)
            entries.push_back(
                trashMoveEntry((*placed)->originalPath, trashed, source, record.changedAt, batchId, details));
        if (facts.keptBy) {
            if (auto pointed = pointKeepingEntryIn(session, *facts.keptBy, trashed); !pointed) return pointed;
        }
        return TrashedLibraryRow::removeIn(session, keptLibraryRow(details));
    };
    if (auto saved = change.record(record); !saved) {
        // The step stays open: the next start writes the records.
        qWarning().noquote()
            << QStringLiteral("TrashService: track record write failed for %1: %2").arg(trashed, saved.error().message);
        result.recorded = false;
    }
    return result;
}

}  // namespace

bool isTrashNoteFile(const QString& path) {
    return path.endsWith(kTrashSidecarSuffix) ||
           isAtomicWriteTemporaryEndingWith(QFileInfo(path).fileName(), kTrashSidecarSuffix);
}

FileDeleteMode fileDeleteMode(const SettingsStore& settings) {
    return isTrashEnabled(settings) ? FileDeleteMode::trash : FileDeleteMode::permanent;
}

QString TrashMoveError::text() const {
    if (permanentDelete) return QStringLiteral("it could not be deleted, so it was left where it is (%1)").arg(reason);
    return QStringLiteral("it could not be moved to the trash, so it was left where it is (%1)").arg(reason);
}

QString trashFolderFor(const QString& filePath, const QStringList& rootPaths) {
    const QString file = canonicalLibraryPath(filePath);
    const QString folder = parentFolderOf(file);
    QString chosen;
    for (const QString& rootPath : rootPaths) {
        const QString root = canonicalLibraryPath(rootPath);
        if (root.isEmpty() || root.size() <= chosen.size()) continue;
        if (isInsideFolder(file, root) || root == folder) chosen = root;
    }
    return childPath(chosen.isEmpty() ? folder : chosen, kTrashFolderName);
}

bool isInTrashFolder(const QString& path) {
    const PathStyle style = pathStyleOf(path);
    const QStringList parts = canonicalizeInStyle(path, style).split(separatorOf(style));
    if (parts.size() < 2) return false;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == kTrashFolderName) return true;
    }
    return false;
}

Result<std::optional<QString>> writeTrashSidecar(LibraryDatabase& database, const QString& path,
                                                                const QStringList& rootPaths,
                                                                const QString& originalPath,
                                                                std::optional<qint64> itemId, const Clock* clock,
                                                                std::optional<qint64> keptByEntry) {
    TrashMoveOptions options;
    options.itemId = itemId;
    options.originalPath = originalPath;
    options.clock = clock;
    options.keptByEntry = keptByEntry;
    // An entry that names the trashed file is a change already recorded.
    options.finishAfterKill = keptByEntry.has_value();
    auto moved = journalledTrashMove(database, canonicalPath(path), rootPaths, options, false);
    if (!moved) return tl::make_unexpected(moved.error());
    if (!*moved) return std::nullopt;
    return (*moved)->path;
}

Result<std::optional<QString>> takeTrashStep(JournalledFileOp& change, const QString& path,
                                             const QStringList& rootPaths,
                                             const nlohmann::ordered_json& stepFacts) {
    nlohmann::ordered_json note;
    const auto journalledMove = [&](const QString& from, const QString& to, const QString& original,
                                    const QDateTime& moment) {
        note = trashNote(original, moment, std::nullopt);
        nlohmann::ordered_json details = nlohmann::ordered_json::parse(
            trashMoveStepDetails(TrashMoveFacts{note, nlohmann::ordered_json()}).toStdString());
        details.update(stepFacts);
        return change.rename(kFileOpTrash, from, to, QString::fromStdString(details.dump()));
    };
    auto placed = placeInTrash(canonicalPath(path), rootPaths, {}, nullptr, journalledMove);
    if (!placed) return tl::make_unexpected(placed.error());
    if (!*placed) return std::nullopt;
    crashPoint("trash-after-move");
    writeTrashNote((*placed)->trashedPath, note);
    return (*placed)->trashedPath;
}

Result<std::optional<TrashedFile>, TrashMoveError> moveToTrash(LibraryDatabase& database, const QString& path,
                                                                     const TrashMoveOptions& options) {
    const auto roots = database.run([](DbSession& session) { return loadLibraryRoots(session); });
    if (!roots) return tl::make_unexpected(TrashMoveError{path, roots.error().message});
    QStringList rootPaths;
    for (const LibraryRoot& root : *roots) rootPaths << root.path;
    auto moved = journalledTrashMove(database, canonicalPath(path), rootPaths, options, true);
    if (!moved) return tl::make_unexpected(TrashMoveError{path, moved.error()});
    return *moved;
}

Result<std::optional<TrashedFile>, TrashMoveError> trashOrDelete(LibraryDatabase& database,
                                                                       const SettingsStore& settings,
                                                                       const QString& path,
                                                                       const TrashMoveOptions& options) {
    if (!isFileThere(path)) return std::nullopt;
    if (fileDeleteMode(settings) == FileDeleteMode::permanent) {
        const std::optional<QString> batchId =
            options.batchId.isEmpty() ? std::nullopt : std::optional<QString>(options.batchId);
        const FileChangeOrigin origin{options.source.isEmpty() ? QStringLiteral("Trash") : options.source, batchId,
                                      options.itemId};
        const PermanentDeleteResult deleted =
            deleteForGood(database, path,
                          DeleteStepFacts{false, keptLibraryRow(options.extraDetails), options.finishAfterKill}, origin);
        switch (deleted.removal.outcome) {
            case RemovalOutcome::Removed:
                return TrashedFile{path, FileDeleteMode::permanent, deleted.recorded};
            case RemovalOutcome::Absent:
                return std::nullopt;
            case RemovalOutcome::NotAFile:
            case RemovalOutcome::Failed:
                break;
        }
        qWarning().noquote()
            << QStringLiteral("TrashService: hard delete failed for %1: %2").arg(path, deleted.removal.message);
        return tl::make_unexpected(TrashMoveError{path, deleted.removal.message, true});
    }
    auto moved = moveToTrash(database, path, options);
    if (!moved) {
        qWarning().noquote()
            << QStringLiteral("TrashService: trash move failed for %1: %2").arg(path, moved.error().reason);
    }
    return moved;
}

}  // namespace vlx
