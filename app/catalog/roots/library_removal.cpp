#include "app/catalog/roots/library_removal.h"

#include "app/catalog/names/show_folders.h"
#include "app/catalog/roots/root_rows.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/core/small_helpers.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/db/queries/rows_with_ids.h"
#include "app/db/row_writes.h"

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace vlx {

namespace {

LibraryRowKind rowKindOf(LibraryRemovalTable table) {
    switch (table) {
        case LibraryRemovalTable::episode:
            return LibraryRowKind::episode;
        case LibraryRemovalTable::movie:
            return LibraryRowKind::movie;
        case LibraryRemovalTable::home:
            return LibraryRowKind::home;
    }
    return LibraryRowKind::episode;
}

Json jsonOf(const SqlValue& value) {
    if (const auto* number = std::get_if<qint64>(&value)) return *number;
    if (const auto* real = std::get_if<double>(&value)) return std::isfinite(*real) ? Json(*real) : Json();
    if (const auto* text = std::get_if<QString>(&value)) return text->toStdString();
    return nullptr;
}

std::optional<QString> textOf(const RowSnapshot& snapshot, const QString& column) {
    for (const auto& [name, value] : snapshot) {
        if (name != column) continue;
        if (const auto* text = std::get_if<QString>(&value)) return *text;
        return std::nullopt;
    }
    return std::nullopt;
}

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString couldNotPutBack(const TrackRecordEntry& entry) {
    return QLatin1Char('"') + entry.originalFileName +
           QStringLiteral(
               "\" could not be put back as it was. If it is on Scan exclusions in Corvanta settings, take "
               "it off, and the next scan adds it again.");
}

// Puts a removed row back unless a row with its path is already there again.
DbResult<bool> restoreLibraryRow(DbSession& session, const LibraryRemovalDetails& details) {
    const TableDef& table = libraryTableOf(rowKindOf(details.table));
    const QString path = QString::fromStdString((*details.row)["file_path"].get<std::string>());
    auto present = session.queryValue("SELECT 1 FROM " + table.sqlName().toUtf8() + " WHERE file_path = ?", {path});
    if (!present) return tl::make_unexpected(present.error());
    if (present->has_value()) return true;
    return insertKeptRow(session, table, *details.row);
}

// Adds the entries and tells whether the list reached the disk (entries
// listed already need no save).
bool addAndConfirm(ScanExclusions& exclusions, const std::vector<ScanExclusionEntry>& entries) {
    return entries.empty() || exclusions.addScanExclusions(entries).has_value();
}

// One "delete" audit entry per removed row that has a path, naming what it
// was and the batch the user removed it in ("selection" or "series").
DbResult<void> auditRemovals(DbSession& session, LibraryRemovalTable table, const std::vector<RowSnapshot>& snapshots,
                             const QDateTime& now, const QString& batch) {
    std::vector<AuditLog::Request> requests;
    for (const RowSnapshot& snapshot : snapshots) {
        const std::optional<QString> path = textOf(snapshot, QStringLiteral("file_path"));
        if (!path) continue;
        Json details;
        switch (table) {
            case LibraryRemovalTable::episode:
                details = {{"type", "episode"},
                           {"showName", textOf(snapshot, QStringLiteral("show_name")).value_or(QString()).toStdString()}};
                break;
            case LibraryRemovalTable::movie:
                details = {{"type", "movie"},
                           {"title", textOf(snapshot, QStringLiteral("title")).value_or(QString()).toStdString()}};
                break;
            case LibraryRemovalTable::home:
                details = {{"type", "home_media"}};
                break;
        }
        details["source"] = "Corvanta";
        details["batch"] = batch.toStdString();
        requests.push_back({QStringLiteral("delete"), *path, QString::fromStdString(details.dump())});
    }
    return recordAuditsIn(session, now, requests);
}

bool isPlainValue(const Json& value) {
    return value.is_null() || value.is_number() || value.is_string() || value.is_boolean();
}

}  // namespace

QString libraryRemovalTableName(LibraryRemovalTable table) {
    switch (table) {
        case LibraryRemovalTable::episode:
            return QStringLiteral("episode");
        case LibraryRemovalTable::movie:
            return QStringLiteral("movie");
        case LibraryRemovalTable::home:
            return QStringLiteral("home");
    }
    return {};
}

std::optional<LibraryRemovalTable> libraryRemovalTableNamed(const QString& name) {
    for (auto table : {LibraryRemovalTable::episode, LibraryRemovalTable::movie, LibraryRemovalTable::home}) {
        if (libraryRemovalTableName(table) == name) return table;
    }
    return std::nullopt;
}

nlohmann::ordered_json rowSnapshotJson(const RowSnapshot& snapshot) {
    Json row = Json::object();
    for (const auto& [column, value] : snapshot) row[column.toStdString()] = jsonOf(value);
    return row;
}

DbResult<std::vector<RowSnapshot>> snapshotLibraryRows(DbSession& session, LibraryRemovalTable table,
                                                       const std::vector<qint64>& ids) {
    std::vector<RowSnapshot> snapshots;
    auto done = queryRowsWithIds(session, libraryTableOf(rowKindOf(table)).sqlName(), ids, [&](const ResultRow& row) {
        RowSnapshot snapshot;
        for (int column = 0; column < row.columnCount(); ++column) {
            SqlValue value = row.value(column);
            if (const auto* real = std::get_if<double>(&value); real && !std::isfinite(*real)) {
                value = SqlValue{};
            }
            snapshot.emplace_back(row.columnName(column), std::move(value));
        }
        snapshots.push_back(std::move(snapshot));
        return true;
    });
    if (!done) return tl::make_unexpected(done.error());
    return snapshots;
}

DbResult<std::vector<qint64>> writeLibraryRemovalEntries(DbSession& session, LibraryRemovalTable table,
                                                         const std::vector<RowSnapshot>& snapshots, bool excludeFiles,
                                                         const std::optional<QString>& excludedFolder,
                                                         const LibraryRemovalStamp& stamp) {
    const bool folderExcluded = excludedFolder && !excludedFolder->isEmpty();
    const bool ignored = excludeFiles || folderExcluded;
    std::vector<qint64> ids;
    for (const RowSnapshot& snapshot : snapshots) {
        const std::optional<QString> path = textOf(snapshot, QStringLiteral("file_path"));
        if (!path) continue;
        Json ignore;
        if (folderExcluded) {
            ignore = Json{{"kind", "folder"}, {"path", excludedFolder->toStdString()}};
        } else if (excludeFiles) {
            ignore = Json{{"kind", "file"}, {"path", path->toStdString()}};
        } else {
            ignore = Json{{"kind", "none"}};
        }
        const Json details{{"schemaVersion", 1},
                           {"table", libraryRemovalTableName(table).toStdString()},
                           {"row", rowSnapshotJson(snapshot)},
                           {"ignore", ignore}};
        TrackRecordEntry entry;
        entry.sourcePath = *path;
        entry.targetPath = *path;
        entry.originalFileName = textOf(snapshot, QStringLiteral("file_name")).value_or(lastSegmentOfPath(*path));
        entry.newFileName = ignored ? QStringLiteral("Removed and ignored") : QStringLiteral("Removed from library");
        entry.sourceDirectory = folderOf(*path);
        entry.changedAt = stamp.changedAt;
        entry.source = QStringLiteral("Corvanta");
        entry.changeType = QStringLiteral("library_remove");
        entry.details = QString::fromStdString(details.dump());
        entry.batchId = stamp.batchId;
        auto saved = saveTrackRecordEntry(session, entry);
        if (!saved) return tl::make_unexpected(saved.error());
        ids.push_back(entry.id);
    }
    return ids;
}

std::optional<LibraryRemovalDetails> parseLibraryRemovalDetails(const QString& details) {
    if (details.isEmpty()) return std::nullopt;
    Json document;
    try {
        document = Json::parse(details.toStdString());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!document.is_object()) return std::nullopt;
    const Json version = document.value("schemaVersion", Json());
    if (!version.is_number_integer() || version.get<qint64>() >= 2) return std::nullopt;
    const Json table = document.value("table", Json());
    const auto kind =
        table.is_string() ? libraryRemovalTableNamed(QString::fromStdString(table.get<std::string>())) : std::nullopt;
    if (!kind) return std::nullopt;
    const Json row = document.value("row", Json());
    if (!row.is_object() || !row.contains("file_path") || !row["file_path"].is_string()) return std::nullopt;
    for (const auto& [key, value] : row.items()) {
        if (!isPlainValue(value)) return std::nullopt;
    }
    LibraryRemovalDetails parsed;
    parsed.table = *kind;
    parsed.row = std::make_shared<const Json>(row);
    const Json ignore = document.value("ignore", Json());
    if (ignore.is_object()) {
        const Json ignoreKind = ignore.value("kind", Json());
        const Json ignorePath = ignore.value("path", Json());
        if (ignoreKind.is_string()) parsed.ignoreKind = QString::fromStdString(ignoreKind.get<std::string>());
        if (ignorePath.is_string()) parsed.ignorePath = QString::fromStdString(ignorePath.get<std::string>());
    }
    return parsed;
}

LibraryRemoval::LibraryRemoval(std::shared_ptr<LibraryDatabase> database, ScanExclusions& exclusions,
                               const Clock& clock)
    : database_(std::move(database)), exclusions_(exclusions), clock_(clock) {}

DbResult<LibraryRemoval::RemovalResult> LibraryRemoval::recordLibraryRemoval(
    LibraryRemovalTable table, const std::vector<qint64>& ids, const Deletion& deletion, bool excludeFiles,
    const std::optional<QString>& excludedFolder, const QString& auditBatch) {
    const LibraryRemovalStamp stamp{clock_.now(), newOperationId()};
    QStringList paths;
    auto recorded = database_->run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<std::vector<qint64>> {
            auto snapshots = snapshotLibraryRows(session, table, ids);
            if (!snapshots) return tl::make_unexpected(snapshots.error());
            if (auto deleted = deletion(session); !deleted) return tl::make_unexpected(deleted.error());
            for (const RowSnapshot& snapshot : *snapshots) {
                if (auto path = textOf(snapshot, QStringLiteral("file_path"))) paths.append(*path);
            }
            if (auto audited = auditRemovals(session, table, *snapshots, stamp.changedAt, auditBatch); !audited) {
                return tl::make_unexpected(audited.error());
            }
            return writeLibraryRemovalEntries(session, table, *snapshots, excludeFiles, excludedFolder, stamp);
        });
    });
    if (!recorded) return tl::make_unexpected(recorded.error());

    const qint64 now = clock_.now().toMSecsSinceEpoch();
    std::vector<ScanExclusionEntry> exclusions;
    if (excludedFolder && !excludedFolder->isEmpty()) {
        exclusions.push_back({ensureTrailingSeparator(*excludedFolder), ScanExclusionKind::folder,
                              ScanExclusionSource::removeAndIgnore, now});
    } else if (excludeFiles) {
        for (const QString& path : paths) {
            if (!path.isEmpty()) {
                exclusions.push_back({path, ScanExclusionKind::file, ScanExclusionSource::removeAndIgnore, now});
            }
        }
    }
    RemovalResult result{*recorded, {}};
    if (!addAndConfirm(exclusions_, exclusions)) {
        qWarning().noquote() << QStringLiteral(
            "LibraryRemoval.remove: Scan Exclusions not updated: the settings could not be saved");
        QString what = exclusions.size() == 1 ? QStringLiteral("it") : QStringLiteral("them");
        if (exclusions.front().kind == ScanExclusionKind::folder) what = QStringLiteral("the folder");
        result.messages.append(QStringLiteral("Removed from the library, but Scan exclusions could not be saved: "
                                              "if Velmora closes before they are, the next scan adds %1 again.")
                                   .arg(what));
    }
    std::lock_guard lock(mutex_);
    last_ = std::make_pair(stamp.changedAt, *recorded);
    return result;
}

DbResult<LibraryRemoval::UndoResult> LibraryRemoval::undoLibraryRemoval(const std::vector<TrackRecordEntry>& entries) {
    UndoResult result;
    QStringList filePaths;
    QStringList folderPaths;
    const QDateTime revertedAt = clock_.now();
    auto restored =
        database_->run([&](DbSession& session) {
            return session.transaction([&]() -> DbResult<void> {
                for (TrackRecordEntry entry : entries) {
                    const auto details = parseLibraryRemovalDetails(entry.details.value_or(QString()));
                    if (!details) {
                        result.messages.append(couldNotPutBack(entry));
                        continue;
                    }
                    auto put = restoreLibraryRow(session, *details);
                    if (!put) {
                        qWarning().noquote()
                            << QStringLiteral("LibraryRemoval.undo: %1: %2").arg(entry.sourcePath, put.error().message);
                    }
                    if (!put || !*put) {
                        result.messages.append(couldNotPutBack(entry));
                        continue;
                    }
                    entry.revertedAt = revertedAt;
                    if (auto saved = saveTrackRecordEntry(session, entry); !saved) {
                        return tl::make_unexpected(saved.error());
                    }
                    ++result.restored;
                    const QString kind = details->ignoreKind.value_or(QString());
                    if (kind == QLatin1String("folder")) {
                        if (details->ignorePath) folderPaths.append(*details->ignorePath);
                    } else if (!details->ignoreKind || kind == QLatin1String("file")) {
                        filePaths.append(details->ignorePath.value_or(entry.sourcePath));
                    }
                }
                return {};
            });
        });
    if (!restored) return tl::make_unexpected(restored.error());

    const bool filesTakenOff = exclusions_.removeExclusionsByKey(filePaths, &exclusionPathKey);
    const bool foldersTakenOff = exclusions_.removeExclusionsByKey(folderPaths, &exclusionFolderKey);
    if (!filesTakenOff || !foldersTakenOff) {
        qWarning().noquote() << QStringLiteral(
            "LibraryRemoval.undo: Scan Exclusions not updated: the settings could not be saved");
        const QString it = result.restored == 1 ? QStringLiteral("it") : QStringLiteral("them");
        result.messages.append(
            QStringLiteral("Back in the library, but still on Scan exclusions. Take %1 off in Corvanta settings, or "
                           "scans leave %1 out.")
                .arg(it));
    }
    return result;
}

std::optional<std::pair<QDateTime, std::vector<qint64>>> LibraryRemoval::lastRemoval() const {
    std::lock_guard lock(mutex_);
    return last_;
}

std::optional<std::vector<qint64>> LibraryRemoval::takeRecentRemoval(std::chrono::seconds maxAge) {
    std::lock_guard lock(mutex_);
    std::optional<std::pair<QDateTime, std::vector<qint64>>> taken = std::exchange(last_, std::nullopt);
    // Counted in milliseconds: whole seconds would still offer a removal 60.9 s old.
    if (!taken || taken->first.msecsTo(clock_.now()) >
                      std::chrono::duration_cast<std::chrono::milliseconds>(maxAge).count()) {
        return std::nullopt;
    }
    return std::move(taken->second);
}

DbResult<std::optional<QString>> LibraryRemoval::seriesFolderToExclude(const std::vector<qint64>& episodeIds) {
    return database_->run([&](DbSession& session) -> DbResult<std::optional<QString>> {
        auto episodes = rowsWithIds<LibraryEpisodes>(session, episodeIds);
        if (!episodes) return tl::make_unexpected(episodes.error());
        auto roots = loadLibraryRoots(session);
        if (!roots) return tl::make_unexpected(roots.error());
        QStringList paths;
        for (const LibraryEpisode& episode : *episodes) paths << episode.filePath;
        QStringList rootPaths;
        for (const LibraryRoot& root : *roots) rootPaths << root.path;
        return commonShowFolder(paths, rootPaths);
    });
}

}  // namespace vlx
