/*
 * Gathers the folders that the application depends on, from the database and the settings, into
 * one list without duplicates, and counts the library's files below a folder. Each kind of source
 * is read in its own guarded step that feeds a shared collection, so one unreadable table costs
 * only its own folders. The collection merges folders whose canonical paths agree, joining their
 * labels and flags. Failures are logged here and are not passed to the caller.
 */
#include "app/catalog/storage/watched_folders.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/core/path_helpers.h"
#include "app/core/settings_store.h"
#include "app/core/storage_problem.h"
#include "app/db/library_database.h"
#include "app/db/tables/pipeline_templates_triggers.h"
#include "app/db/tables/storage_tiers_sources.h"
#include "app/db/tables/watchfolder_configs.h"

#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <functional>
#include <map>

namespace vlx {
namespace {

// Folders keyed by their canonical form, kept in the order first met.
class FolderCollection {
public:
    // A missing or blank path is dropped here, so the sources can pass on optional columns and
    // settings without checking them first.
    void add(const std::optional<QString>& path, const QString& label, bool networkHint = false,
             bool holdsLibraryFiles = false) {
        if (!path) return;
        const QString trimmed = path->trimmed();
        if (trimmed.isEmpty()) return;
        // The key is used only for comparing. The list keeps the trimmed spelling of whichever
        // source named the folder first.
        const QString key = canonicalizeInStyle(trimmed, pathStyleOf(trimmed));
        auto it = index_.find(key);
        if (it == index_.end()) {
            // The size before the push is the position the new folder is about to get, so this
            // line must come before push_back.
            it = index_.emplace(key, folders_.size()).first;
            folders_.push_back({trimmed, {}, false, false});
        }
        WatchedFolder& folder = folders_[it->second];
        if (!folder.labels.contains(label)) folder.labels << label;
        // The flags are only ever switched on. A folder added first as a library folder and then
        // as a storage source ends up with both flags and both labels.
        folder.networkHint = folder.networkHint || networkHint;
        folder.holdsLibraryFiles = folder.holdsLibraryFiles || holdsLibraryFiles;
    }

    // Moves the list out while `index_` keeps its old positions, so nothing may be added
    // afterwards.
    std::vector<WatchedFolder> take() { return std::move(folders_); }

private:
    // Holds positions rather than pointers, because growing the vector can move its elements.
    std::map<QString, std::size_t> index_;
    std::vector<WatchedFolder> folders_;
};

// Runs one kind of folder source; a failure is logged and the next kind runs.
void collectKind(const QString& kindName, const std::function<std::optional<QString>()>& collect) {
    std::optional<QString> error;
    try {
        error = collect();
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }
    if (error) qWarning().noquote() << QStringLiteral("StorageHealth: could not read %1: %2").arg(kindName, *error);
}

// The source folders of the older scheduled pipelines that are not switched off.
QStringList legacyScheduledFolders(const SettingsStore& settings) {
    static const QRegularExpression sourceKey(QStringLiteral("\\Avlx_pipeline_sched_(-?\\d+)_source_dir\\z"));
    QStringList folders;
    for (const QString& key : settings.keys()) {
        const QRegularExpressionMatch match = sourceKey.match(key);
        if (!match.hasMatch()) continue;
        // The number in the key links the two settings: "vlx_pipeline_sched_7_source_dir" is
        // paired with "vlx_pipeline_sched_7_mode".
        const auto mode = settings.getString(QStringLiteral("vlx_pipeline_sched_%1_mode").arg(match.captured(1)));
        // A schedule without a stored mode counts as switched off.
        if (!mode || *mode == QLatin1String("off")) continue;
        if (const auto folder = settings.getString(key)) folders << *folder;
    }
    return folders;
}

}  // namespace

// The order of the steps matters: it sets the order of the result, the order of the labels on a
// shared folder and which spelling of its path is kept.
std::vector<WatchedFolder> collectWatchedFolders(LibraryDatabase& database, const SettingsStore& settings) {
    FolderCollection folders;
    collectKind(QStringLiteral("library folders"), [&]() -> std::optional<QString> {
        const auto roots = database.run([](DbSession& session) { return loadLibraryRoots(session); });
        if (!roots) return roots.error().message;
        for (const LibraryRoot& root : *roots) folders.add(root.path, QStringLiteral("Library folder"), false, true);
        return std::nullopt;
    });
    collectKind(QStringLiteral("storage tiers"), [&]() -> std::optional<QString> {
        const auto tiers = database.run([](DbSession& session) { return allStorageTiers(session); });
        if (!tiers) return tiers.error().message;
        for (const StorageTier& tier : *tiers) folders.add(tier.mountPath, QStringLiteral("Storage tier"), false, true);
        return std::nullopt;
    });
    collectKind(QStringLiteral("storage sources"), [&]() -> std::optional<QString> {
        const auto sources = database.run([](DbSession& session) { return allStorageSourceConfigs(session); });
        if (!sources) return sources.error().message;
        for (const StorageSourceConfig& source : *sources) {
            // The first flag is the network hint, which only storage sources set; the second says
            // that library files are kept there.
            folders.add(source.mountPath, QStringLiteral("Storage source"), true, true);
        }
        return std::nullopt;
    });
    collectKind(QStringLiteral("watch folders"), [&]() -> std::optional<QString> {
        const auto watched = database.run([](DbSession& session) { return enabledWatchfolderConfigs(session); });
        if (!watched) return watched.error().message;
        for (const WatchfolderConfig& folder : *watched) {
            // Only the destination is marked as holding library files. The source side keeps the
            // defaults, with both flags off.
            folders.add(folder.sourcePath, QStringLiteral("Watch folder"));
            folders.add(folder.destinationRootPath, QStringLiteral("Watch folder destination"), false, true);
        }
        return std::nullopt;
    });
    collectKind(QStringLiteral("backup and schedule folders"), [&]() -> std::optional<QString> {
        folders.add(settings.getString(QStringLiteral("cvn_backup_folder")), QStringLiteral("Backup folder"));
        for (const QString& folder : legacyScheduledFolders(settings)) {
            folders.add(folder, QStringLiteral("Scheduled pipeline folder"));
        }
        return std::nullopt;
    });
    collectKind(QStringLiteral("pipeline triggers"), [&]() -> std::optional<QString> {
        const auto triggers = database.run([](DbSession& session) { return pipelineTriggerRows(session); });
        if (!triggers) return triggers.error().message;
        for (const PipelineTriggerRow& trigger : *triggers) {
            // A drive trigger's folder is a subfolder of a drive that comes
            // and goes, not a place on this machine to check.
            if (!trigger.enabled || trigger.kind == QLatin1String("drive_attached")) continue;
            // Malformed JSON gives a null document, whose object() is empty. Such a trigger fails
            // the checks below and is skipped without a warning.
            const QJsonDocument config = QJsonDocument::fromJson(trigger.configJson.toUtf8());
            const QJsonValue folder = config.object().value(QStringLiteral("folder"));
            // Relative paths are refused, since they would depend on the current folder of the
            // process.
            if (config.isObject() && folder.isString() && QDir::isAbsolutePath(folder.toString().trimmed())) {
                folders.add(folder.toString(), QStringLiteral("Scheduled pipeline folder"));
            }
        }
        return std::nullopt;
    });
    return folders.take();
}

// Counts by comparing stored paths as text, so it works even when the folder itself cannot be
// reached.
qint64 countIndexedFiles(LibraryDatabase& database, const QString& path) {
    QString prefix = canonicalLibraryPath(path.trimmed());
    // The closing slash keeps neighbours out: for "/mnt/tv" the prefix is "/mnt/tv/", which
    // "/mnt/tv2/a.mkv" does not match. A path that already ends in a slash does not get a second
    // one.
    if (!prefix.endsWith(u'/')) prefix += u'/';
    // The bounds form a half-open range, lower end included and upper end excluded. Unlike LIKE,
    // this gives no special meaning to % or _ in folder names.
    const SqlParams bounds{prefix, prefixUpperBound(prefix)};
    const auto counted = database.run([&bounds](DbSession& session) -> DbResult<qint64> {
        qint64 total = 0;
        // All three queries take the same two bounds in the same order. The first two leave out
        // rows marked missing; the third has no such condition.
        for (const char* sql :
             {"SELECT COUNT(*) AS n FROM library_episodes WHERE is_missing = 0 AND file_path >= ? "
              "AND file_path < ?",
              "SELECT COUNT(*) AS n FROM library_movies WHERE is_missing = 0 AND file_path >= ? "
              "AND file_path < ?",
              "SELECT COUNT(*) AS n FROM library_media_items WHERE file_path >= ? AND file_path < ?"}) {
            auto value = session.queryValue(QByteArray(sql), bounds);
            // One failed query discards the whole count, so a partial sum is not returned as if it
            // were complete.
            if (!value) return tl::make_unexpected(value.error());
            // An absent or non-integer value adds nothing to the sum.
            if (*value && std::holds_alternative<qint64>(**value)) total += std::get<qint64>(**value);
        }
        return total;
    });
    if (!counted) {
        qWarning().noquote()
            << QStringLiteral("StorageHealth: could not count files under %1: %2").arg(path, counted.error().message);
        // A failed count is reported as 0, the same value as for a folder with no indexed files;
        // only the log tells them apart.
        return 0;
    }
    return *counted;
}

}  // namespace vlx
