#include "app/library/scan/path_access_guard.h"

#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/library/scan/file_kinds.h"

#include <QDebug>
#include <QRegularExpression>

namespace vlx {

void PathAccessGuard::setAllowedFolders(const QStringList& folders) {
    QStringList canonical;
    for (const QString& folder : folders) {
        if (folder.trimmed().isEmpty()) continue;
        const QString prefix = ensureTrailingSeparator(folder);
        if (!canonical.contains(prefix)) canonical << prefix;
    }
    std::lock_guard lock(mutex_);
    folders_ = canonical;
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

std::optional<QString> PathAccessGuard::checkPathAccess(const QString& path) const {
    std::lock_guard lock(mutex_);
    if (!active_) return std::nullopt;
    if (path.trimmed().isEmpty()) return QStringLiteral("Empty path");
    const QString withSeparator = ensureTrailingSeparator(path);
    for (const QString& folder : folders_) {
        if (withSeparator.startsWith(folder)) return std::nullopt;
    }
    return QStringLiteral(
               "Access denied — \"%1\" is outside all configured library, storage, and backup directories. "
               "Add it as a library root or storage mount in Settings to grant access.")
        .arg(path);
}

PathAccessGuard& pathAccessGuardInstance() {
    static PathAccessGuard guard;
    return guard;
}

void collectAllowedRoots(PathAccessGuard& guard, LibraryDatabase& database, const SettingsStore& settings,
                         const QString& appDataFolder) {
    QStringList folders;
    if (!appDataFolder.isEmpty()) folders << appDataFolder;
    const auto roots = database.run([](DbSession& session) {
        return session.select<LibraryRoots>(QByteArrayLiteral("SELECT * FROM library_roots ORDER BY id"));
    });
    if (roots) {
        for (const LibraryRoot& root : *roots) folders << root.path;
    } else {
        qWarning().noquote() << "PathAccessGuard: library roots not read:" << roots.error().message;
    }
    if (const auto backup = settings.getString(QStringLiteral("cvn_backup_folder")); backup && !backup->isEmpty()) {
        folders << *backup;
    }
    guard.setAllowedFolders(folders);
    qInfo().noquote() << QStringLiteral("PathAccessGuard: %1 allowed roots loaded").arg(guard.allowedFolders().size());
}

std::optional<QString> protectedFolderReason(const QString& path) {
    if (path.trimmed().isEmpty()) return std::nullopt;
    const QString canonical = canonicalLibraryPath(path);
    auto reason = [](const QString& folder) {
        return QStringLiteral("Protected system path — files in \"%1\" cannot be imported or renamed").arg(folder);
    };
    if (canonical == QLatin1String("/")) return reason(QStringLiteral("/"));
    static const char* const systemFolders[] = {"/proc",    "/sys",       "/dev",     "/boot",  "/etc",   "/usr",
                                                "/bin",     "/sbin",      "/lib",     "/lib32", "/lib64", "/libx32",
                                                "/var/lib", "/var/cache", "/var/log", "/run"};
    // Removable drives and desktop network mounts live under /run.
    if (canonical.startsWith(QLatin1String("/run/media/")) || canonical.startsWith(QLatin1String("/run/user/"))) {
        return std::nullopt;
    }
    for (const char* folder : systemFolders) {
        const QString text = QString::fromLatin1(folder);
        if (canonical == text || canonical.startsWith(text + QLatin1Char('/'))) return reason(text);
    }
    return std::nullopt;
}

namespace {

bool hasParentSegment(const QString& path) {
    static const QRegularExpression parent(QStringLiteral("(^|[\\\\/])\\.\\.([\\\\/]|$)"));
    return parent.match(path).hasMatch();
}

}  // namespace

std::optional<QString> rejectPathReason(const QString& path) {
    if (path.isEmpty()) return QStringLiteral("Path is empty.");
    if (path.contains(QChar(0))) return QStringLiteral("Path contains invalid characters.");
    if (hasParentSegment(path)) return QStringLiteral("Path contains a directory traversal sequence (../).");
    const QString extension = fileExtension(path);
    if (isBlockedExtension(extension)) {
        return QStringLiteral("File type \"%1\" is not permitted for import.").arg(extension);
    }
    return std::nullopt;
}

bool isSafeVideoPath(const QString& path) {
    static const QStringList probeVideo{QStringLiteral(".mp4"),  QStringLiteral(".mkv"), QStringLiteral(".avi"),
                                        QStringLiteral(".mov"),  QStringLiteral(".wmv"), QStringLiteral(".flv"),
                                        QStringLiteral(".webm"), QStringLiteral(".m4v"), QStringLiteral(".ts"),
                                        QStringLiteral(".m2ts"), QStringLiteral(".vob"), QStringLiteral(".divx"),
                                        QStringLiteral(".ogv"),  QStringLiteral(".3gp"), QStringLiteral(".3g2"),
                                        QStringLiteral(".asf"),  QStringLiteral(".rm"),  QStringLiteral(".rmvb")};
    static const QRegularExpression temporary(QStringLiteral("\\.(mkv|mp4|m4v)\\.tmp\\.(mkv|mp4|m4v)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (path.isEmpty() || hasParentSegment(path)) return false;
    const QString extension = fileExtension(path);
    if (isBlockedExtension(extension) || !probeVideo.contains(extension.toLower())) return false;
    return !temporary.match(path).hasMatch();
}

}  // namespace vlx
