/*
 * Brings paths into the form the system would reach and compares them with two sets of folders:
 * the fixed system folders, which are refused, and the allowed ones held by PathAccessGuard.
 * collectAllowedRoots gathers the allowed folders from the database and the settings and hands
 * them to setAllowedFolders, which resolves them and swaps them in under the mutex; until that has
 * happened once, the guard's checks refuse. checkFileOperation joins both tests for a path about
 * to be changed, while checkConfiguredFolder judges a folder before it is configured. The checks
 * at the end judge a path by its text and do not ask the guard.
 */
#include "app/catalog/scan/path_access_guard.h"

#include "app/catalog/names/name_keys.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/pipeline_templates_triggers.h"
#include "app/db/tables/storage_tiers_sources.h"
#include "app/db/tables/watchfolder_configs.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdlib>
#include <memory>

namespace vlx {
namespace {

bool isAbsolute(const QString& path) {
    return path.startsWith(QLatin1Char('/'));
}

// The system's own resolution of a path that exists; none when any part of
// it does not (or cannot be looked at).
std::optional<QString> realPath(const QString& path) {
    // Given a null buffer, realpath allocates the result with malloc, so it has to be released
    // with free rather than delete.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(QFile::encodeName(path).constData(), nullptr),
                                                               &std::free);
    if (!resolved) return std::nullopt;
    return QFile::decodeName(resolved.get());
}

// `folder` must come without a trailing "/". The character after the prefix has to be "/", so
// "/media/ab" is not below "/media/a". Equality is tested first, so a path that then passes
// startsWith is longer than `folder` and the index is in range.
bool isSameOrBelow(const QString& path, const QString& folder) {
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/'));
}

std::optional<QString> systemFolderReason(const QString& canonical) {
    auto reason = [](const QString& folder) {
        return QStringLiteral("Protected system path — files in \"%1\" cannot be imported or renamed").arg(folder);
    };
    if (canonical == QLatin1String("/")) return reason(QStringLiteral("/"));
    // Matched by whole segments, so "/lib" does not cover "/lib64" and such siblings need entries
    // of their own. Of "/var" only the three listed subfolders are refused.
    static const char* const systemFolders[] = {"/proc",    "/sys",       "/dev",     "/boot",  "/etc",   "/usr",
                                                "/bin",     "/sbin",      "/lib",     "/lib32", "/lib64", "/libx32",
                                                "/var/lib", "/var/cache", "/var/log", "/run"};
    // Removable drives and desktop network mounts live under /run.
    if (canonical.startsWith(QLatin1String("/run/media/")) || canonical.startsWith(QLatin1String("/run/user/"))) {
        // This exemption has to come before the loop, where "/run" would refuse these paths. The
        // prefixes end in "/", so "/run/media" itself is still refused while "/run/media/disk"
        // passes.
        return std::nullopt;
    }
    for (const char* folder : systemFolders) {
        const QString text = QString::fromLatin1(folder);
        if (isSameOrBelow(canonical, text)) return reason(text);
    }
    return std::nullopt;
}

// An empty string stands alike for a missing key, a value that is not a string and a relative
// path, so callers need only test isEmpty().
QString absoluteTextIn(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (!value.isString()) return {};
    const QString text = value.toString();
    return isAbsolute(text) ? text : QString();
}

}  // namespace

std::optional<QString> resolvedGuardPath(const QString& path) {
    // A NUL would cut the name short on its way to the system.
    if (!isAbsolute(path) || path.contains(QChar(0))) return std::nullopt;
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The longest leading part that exists is resolved by the system, so a
    // ".." after a link climbs from where the link leads, as the system would
    // climb; what follows it does not exist and cannot be a link.
    for (qsizetype kept = segments.size(); kept > 0; --kept) {
        // The whole path is tried first, then one segment less each time. If "/films/a" links to
        // "/data/a", which holds no "new", then "/films/a/new/x.mkv" fails at 4 and 3 segments,
        // resolves at 2 to "/data/a" and yields "/data/a/new/x.mkv".
        const auto resolved = realPath(QLatin1Char('/') + segments.first(kept).join(QLatin1Char('/')));
        if (!resolved) continue;
        if (kept == segments.size()) return *resolved;
        return QDir::cleanPath(*resolved + QLatin1Char('/') + segments.sliced(kept).join(QLatin1Char('/')));
    }
    // Reached for "/" itself, which has no segments, and when not even the first segment resolves.
    return QDir::cleanPath(path);
}

std::optional<QString> resolvedEntryPath(const QString& path) {
    if (!isAbsolute(path) || path.contains(QChar(0))) return std::nullopt;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return resolvedGuardPath(path);
    // Only the folder is resolved and the name is added back untouched: if "/films/x.mkv" links to
    // "/data/y.mkv", the result stays "/films/x.mkv". For "/x.mkv" the slash is at 0 and left(0)
    // would be empty, which resolvedGuardPath turns down, hence the literal "/".
    const auto folder = resolvedGuardPath(slash == 0 ? QStringLiteral("/") : path.left(slash));
    if (!folder) return std::nullopt;
    // A folder that resolved to "/" already ends in the separator; a second one would give
    // "//x.mkv", which no longer compares equal to "/x.mkv".
    return folder->endsWith(QLatin1Char('/')) ? QString(*folder + name) : QString(*folder + QLatin1Char('/') + name);
}

// Resolving reads the disk, so the new list is built in a local before the lock is taken and then
// replaces the old one in one step. The guard becomes active even when every folder was skipped;
// it then refuses with the "outside" message instead of the "still being loaded" one.
void PathAccessGuard::setAllowedFolders(const QStringList& folders) {
    QStringList resolvedFolders;
    for (const QString& folder : folders) {
        if (folder.trimmed().isEmpty()) continue;
        const auto resolved = resolvedGuardPath(folder);
        if (!resolved) {
            qWarning().noquote() << QStringLiteral("PathAccessGuard: skipped \"%1\": not an absolute path").arg(folder);
            continue;
        }
        if (const auto reason = protectedFolderReason(folder)) {
            qWarning().noquote() << QStringLiteral("PathAccessGuard: skipped \"%1\": %2").arg(folder, *reason);
            continue;
        }
        // Compared in resolved form, so two links to the same folder leave one entry.
        if (!resolvedFolders.contains(*resolved)) resolvedFolders << *resolved;
    }
    std::lock_guard lock(mutex_);
    folders_ = resolvedFolders;
    active_ = true;
}

QStringList PathAccessGuard::allowedFolders() const {
    std::lock_guard lock(mutex_);
    return folders_;
}

bool PathAccessGuard::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

Result<void> PathAccessGuard::checkPathAccess(const QString& path) const {
    return accessOf(path, resolvedGuardPath(path));
}

Result<void> PathAccessGuard::checkEntryAccess(const QString& path) const {
    return accessOf(path, resolvedEntryPath(path));
}

// `path` serves the messages and the empty test; the decision rests on `resolved`, and none there
// falls through to the last refusal. isActive() takes and releases mutex_ itself, so it has to run
// before the lock below, as std::mutex is not recursive.
Result<void> PathAccessGuard::accessOf(const QString& path, const std::optional<QString>& resolved) const {
    if (!isActive()) {
        return tl::make_unexpected(
            QStringLiteral("Access denied — \"%1\" cannot be checked yet: the folders VLX may change are still being "
                           "loaded. Try again in a moment.")
                .arg(path));
    }
    if (path.isEmpty()) return tl::make_unexpected(QStringLiteral("Empty path"));
    if (resolved) {
        std::lock_guard lock(mutex_);
        for (const QString& folder : folders_) {
            if (isSameOrBelow(*resolved, folder)) return {};
        }
    }
    return tl::make_unexpected(
        QStringLiteral("Access denied — \"%1\" is outside all configured library, storage, and backup directories. "
                       "Add it as a library root or storage mount in Settings to grant access.")
            .arg(path));
}

PathAccessGuard& pathAccessGuardInstance() {
    // Built on the first call; the language runs this initialisation once even when several
    // threads arrive together.
    static PathAccessGuard guard;
    return guard;
}

OwnFolders ownFoldersWith(const QString& appDataFolder) {
    return {appDataFolder, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
}

QStringList pipelineFolders(const std::vector<PipelineTriggerRow>& triggers,
                            const std::vector<PipelineTemplate>& templates) {
    QStringList folders;
    for (const PipelineTriggerRow& trigger : triggers) {
        if (trigger.kind == QLatin1String("drive_attached")) continue;
        // Text that is not valid JSON gives a null document whose object() is empty, so a
        // malformed configuration adds no folder and raises no error. The step lists below behave
        // the same way through array().
        const QJsonDocument config = QJsonDocument::fromJson(trigger.configJson.toUtf8());
        if (const QString folder = absoluteTextIn(config.object(), QStringLiteral("folder")); !folder.isEmpty())
            folders << folder;
    }
    for (const PipelineTemplate& pipeline : templates) {
        const QJsonArray steps = QJsonDocument::fromJson(pipeline.stepsJson.toUtf8()).array();
        for (const QJsonValue& step : steps) {
            const QJsonObject object = step.toObject();
            if (object.value(QStringLiteral("kind")).toString() != QLatin1String("move_to_library")) continue;
            const QJsonObject settings = object.value(QStringLiteral("settings")).toObject();
            if (const QString folder = absoluteTextIn(settings, QStringLiteral("destinationDir")); !folder.isEmpty())
                folders << folder;
        }
    }
    return folders;
}

DbResult<void> collectAllowedRoots(PathAccessGuard& guard, LibraryDatabase& database, const SettingsStore& settings,
                                   const OwnFolders& own) {
    // One collection at a time: the one that starts last reads the tables
    // last, and its folders are the ones that stay.
    static std::mutex collecting;
    std::lock_guard lock(collecting);
    const auto stored = database.run([](DbSession& session) -> DbResult<QStringList> {
        QStringList folders;
        const auto roots = loadLibraryRoots(session);
        if (!roots) return tl::make_unexpected(roots.error());
        for (const LibraryRoot& root : *roots) folders << root.path;
        const auto tiers = allStorageTiers(session);
        if (!tiers) return tl::make_unexpected(tiers.error());
        for (const StorageTier& tier : *tiers) folders << tier.mountPath;
        const auto sources = allStorageSourceConfigs(session);
        if (!sources) return tl::make_unexpected(sources.error());
        for (const StorageSourceConfig& source : *sources) folders << source.mountPath;
        const auto watched = allWatchfolderConfigs(session);
        if (!watched) return tl::make_unexpected(watched.error());
        for (const WatchfolderConfig& folder : *watched) {
            folders << folder.sourcePath;
            if (folder.destinationRootPath) folders << *folder.destinationRootPath;
        }
        return folders;
    });
    // Returning before setAllowedFolders is what keeps the previous set; a list lacking some roots
    // would refuse files in folders the user did configure.
    if (!stored) {
        qWarning().noquote() << QStringLiteral("PathAccessGuard: allowed roots not rebuilt, the previous ones stay: %1")
                                    .arg(stored.error().message);
        return tl::make_unexpected(stored.error());
    }
    QStringList folders = own.paths();
    folders << *stored;
    if (const auto backup = settings.getString(QStringLiteral("cvn_backup_folder"))) folders << *backup;
    // Read in a separate run, so that a failure here does not discard the folders already
    // gathered.
    const auto pipelines = database.run([](DbSession& session) -> DbResult<QStringList> {
        const auto triggers = pipelineTriggerRows(session);
        if (!triggers) return tl::make_unexpected(triggers.error());
        const auto templates = allPipelineTemplates(session);
        if (!templates) return tl::make_unexpected(templates.error());
        return pipelineFolders(*triggers, *templates);
    });
    if (pipelines) {
        folders << *pipelines;
    } else {
        qWarning().noquote()
            << QStringLiteral("PathAccessGuard: pipeline folders not read: %1").arg(pipelines.error().message);
    }
    guard.setAllowedFolders(folders);
    // The count is read back from the guard, so duplicates and skipped folders are not in it.
    qInfo().noquote() << QStringLiteral("PathAccessGuard: %1 allowed roots loaded").arg(guard.allowedFolders().size());
    return {};
}

DbResult<void> collectAllowedRoots(PathAccessGuard& guard, LibraryDatabase& database, const SettingsStore& settings,
                                   const QString& appDataFolder) {
    return collectAllowedRoots(guard, database, settings, ownFoldersWith(appDataFolder));
}

// The order matters for empty input: protectedFolderReason has no objection to a blank path, so
// rejectPathReason has to refuse it first. Its extension test applies to a folder's name as well.
Result<void> checkConfiguredFolder(const QString& path) {
    if (auto reason = rejectPathReason(path)) return tl::make_unexpected(std::move(*reason));
    if (!path.startsWith(QLatin1Char('/'))) return tl::make_unexpected(QStringLiteral("The path is not absolute."));
    if (auto reason = protectedFolderReason(path)) return tl::make_unexpected(std::move(*reason));
    return {};
}

// No reason means no objection from this test alone, not that the guard allows the path. If
// "/films/sys" links to "/etc", the resolved form is "/etc" and is refused.
std::optional<QString> protectedFolderReason(const QString& path) {
    if (path.trimmed().isEmpty()) return std::nullopt;
    if (auto reason = systemFolderReason(canonicalLibraryPath(path))) return reason;
    // A link in a library folder may lead into a system folder.
    if (const auto resolved = resolvedGuardPath(path)) return systemFolderReason(*resolved);
    return std::nullopt;
}

// resolvedEntryPath leaves a link "/films/sys" to "/etc" as "/films/sys", but turns
// "/films/sys/hosts" into "/etc/hosts", which is refused. System folders are tested before the
// guard, so their message is given even while the guard is not loaded yet.
Result<void> checkFileOperation(const PathAccessGuard& guard, const QString& path) {
    if (!path.trimmed().isEmpty()) {
        if (auto reason = systemFolderReason(canonicalLibraryPath(path))) return tl::make_unexpected(*reason);
        if (const auto entry = resolvedEntryPath(path)) {
            if (auto reason = systemFolderReason(*entry)) return tl::make_unexpected(*reason);
        }
    }
    return guard.checkEntryAccess(path);
}

namespace {

// Counts "\" as a separator too, so "a\..\b" is refused here, although the guard's comparison
// takes "\" as part of a name.
bool hasParentSegment(const QString& path) {
    return hasParentPart(path, QLatin1StringView("/\\"));
}

}  // namespace

bool hasParentPart(const QString& path, QLatin1StringView separators) {
    // Read from the text: asked for every file beside each video of a batch.
    const auto parts = [&](qsizetype at) {
        // Both ends of the text count as separators, so ".." alone or a trailing "/.." matches. In
        // "/a/../b" the dots start at 3 with "/" at 2 and 5, a match; in "a..b" the neighbours are
        // letters, and in "/.../" one neighbour is a dot.
        return at < 0 || at >= path.size() || separators.contains(path.at(at));
    };
    for (qsizetype at = path.indexOf(QLatin1String("..")); at >= 0; at = path.indexOf(QLatin1String(".."), at + 1)) {
        if (parts(at - 1) && parts(at + 2)) return true;
    }
    return false;
}

std::optional<QString> rejectPathReason(const QString& path) {
    if (path.isEmpty()) return QStringLiteral("Path is empty.");
    if (path.contains(QChar(0))) return QStringLiteral("Path contains invalid characters.");
    if (hasParentSegment(path)) return QStringLiteral("Path contains a directory traversal sequence (../).");
    const QString extension = fileExtension(path);
    if (isBlockedExtension(extension)) {
        return QStringLiteral("File type \"%1\" is not permitted for import.").arg(extension.toLower());
    }
    return std::nullopt;
}

// Does not ask whether the path lies in an allowed folder; a caller about to change the file still
// needs checkFileOperation. A blocked extension is refused even if isVideoFile would accept the
// path.
bool isSafeVideoPath(const QString& path) {
    if (path.isEmpty() || hasParentSegment(path)) return false;
    return !isBlockedExtension(fileExtension(path)) && isVideoFile(path);
}

}  // namespace vlx
