/*
 * Writes the wanted members of a verified package into an install folder, and reads and writes the
 * JSON record of installed versions. For each member installPackage sets the current file aside,
 * writes the new one and hashes the kept one; the kept set gets its own record only at the end,
 * when nothing failed. installPackage leaves the installed-versions record alone, so the caller
 * has to update it after an install. No lock is taken here, so callers must not run two installs
 * over the same folder at once.
 */
#include "app/safety/tools/tool_install.h"

#include "app/core/file_hash.h"
#include "app/core/file_io.h"
#include "app/core/json.h"
#include "app/core/untrusted_json.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/platform/system_error_text.h"
#include "app/safety/tools/kept_versions.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <unistd.h>

namespace vlx::tools {

namespace {

QString recordPath(const QString& folder) { return QDir(folder).filePath(QLatin1String(kInstalledRecordName)); }

// Links the current target into the kept folder; when the file system has no
// hard links, moves it there (the new content follows at once). The kept
// folder is flushed, so the copy to go back to survives a power cut.
Result<void> keepCurrent(const QString& target, const QString& kept) {
    const QByteArray from = QFile::encodeName(target);
    const QByteArray to = QFile::encodeName(kept);
    // A link gives the old content a second name: the target stays in place until the new file is
    // renamed over it, and the kept name goes on holding the old bytes.
    if (const int linkError = fileSystemCalls().link(from, to); linkError != 0) {
        // Only these errors, which tell that a link cannot be made here, lead to the move. Any
        // other one, such as a full disk, is returned at once, with the target still in its place.
        if (linkError != EPERM && linkError != EXDEV && linkError != ENOTSUP) {
            return tl::make_unexpected(systemErrorText(linkError));
        }
        if (const int moveError = fileSystemCalls().replacingRename(from, to); moveError != 0) {
            return tl::make_unexpected(systemErrorText(moveError));
        }
    }
    syncFolderOf(kept);
    return {};
}

}  // namespace

Result<InstalledVersions> loadInstalledToolVersions(const QString& recordFolder) {
    InstalledVersions versions;
    if (recordFolder.isEmpty()) return versions;
    const auto bytes = readFileIfPresent(recordPath(recordFolder));
    if (!bytes) return tl::make_unexpected(bytes.error());
    // `bytes` is a result around an optional: a failed read was returned above, while a file that
    // is not there ends here as an empty list.
    if (!*bytes) return versions;
    const Json root = parseUntrustedJson<Json>(**bytes);
    if (!root.is_object()) return versions;
    for (const auto& [key, value] : root.items()) {
        // A value that is not a string is kept as its JSON text, so a number 7 reads as "7" and
        // the component still counts as recorded.
        const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>())
                                               : QString::fromStdString(value.dump());
        versions.append({QString::fromStdString(key), text});
    }
    return versions;
}

InstalledVersions readInstalledToolVersions(const QString& recordFolder) {
    return loadInstalledToolVersions(recordFolder).value_or(InstalledVersions{});
}

Result<void> writeInstalledToolVersions(const QString& recordFolder, const InstalledVersions& versions) {
    if (recordFolder.isEmpty()) return tl::make_unexpected(QStringLiteral("the FFmpeg install folder has no path"));
    Json root = Json::object();
    for (const auto& [key, version] : versions) root[key.toStdString()] = version.toStdString();
    if (!QDir().mkpath(recordFolder)) {
        return tl::make_unexpected(QStringLiteral("could not create %1").arg(recordFolder));
    }
    return writeFileAtomically(recordPath(recordFolder), QByteArray::fromStdString(root.dump()), 0644);
}

std::optional<QString> installedVersionOf(const InstalledVersions& versions, const QString& key) {
    for (const auto& [name, version] : versions) {
        if (name == key) return version;
    }
    return std::nullopt;
}

// Replaces the entry or appends one, so a list changed only through here holds each key once.
// installedVersionOf relies on that, as it stops at the first match.
void setInstalledVersion(InstalledVersions& versions, const QString& key, const QString& version) {
    for (auto& [name, current] : versions) {
        if (name == key) {
            current = version;
            return;
        }
    }
    versions.append({key, version});
}

bool packageMatchesHash(const QByteArray& package, const QString& expected) {
    return sha256HexDigest(package) == expected.toLower();
}

// An error means that the archive could not be read or the kept folder could not be prepared. A
// member that cannot be written is logged and passed over instead: with three members and one
// failed write, two land and the result is still true.
Result<bool> installPackage(const QString& key, const BinaryAsset& asset, const QByteArray& package,
                            const QString& installFolder, const std::optional<QString>& keepLabel,
                            const ExtractionLimits& limits) {
    const auto members = readToolArchive(
        package, key,
        [&](const QString& name) {
            // A member must be listed in the manifest and must not be one of the program's own
            // files. The list is asked first, so other files in the archive are dropped without a
            // log line.
            if (!asset.members.contains(name)) return false;
            if (!isAllowedMemberName(name)) {
                qWarning().noquote() << QStringLiteral("[BinaryUpdate] %1: refusing to write protected file %2")
                                            .arg(key, name);
                return false;
            }
            return true;
        },
        limits);
    if (!members) return tl::make_unexpected(members.error());

    bool landed = false;
    bool failed = false;
    std::optional<QString> keptFolder;
    QList<std::pair<QString, QString>> keptHashes;
    const QString base = QDir::cleanPath(QDir(installFolder).absolutePath()) + u'/';
    for (const ArchiveMember& member : *members) {
        // Cleaning resolves ".." before the comparison: with base "/opt/app/ffmpeg/", the member
        // "../x" becomes "/opt/app/x" and is passed over. The slash at the end of the base keeps a
        // sibling such as "/opt/app/ffmpeg-old" from matching.
        const QString target = QDir::cleanPath(base + member.name);
        if (!target.startsWith(base)) continue;
        bool kept = false;
        QString keptPath;
        if (keepLabel && QFileInfo::exists(target)) {
            // Prepared at the first file that is really replaced, so an install into an empty
            // folder creates no kept version.
            if (!keptFolder) {
                const auto prepared = preparePreviousDir(installFolder, *keepLabel);
                if (!prepared) return tl::make_unexpected(prepared.error());
                keptFolder = *prepared;
            }
            keptPath = QDir(*keptFolder).filePath(member.name);
            if (const auto set = keepCurrent(target, keptPath); set) {
                kept = true;
            } else {
                qWarning().noquote() << QStringLiteral("[BinaryUpdate] %1: could not keep the previous %2: %3")
                                            .arg(key, member.name, set.error());
                failed = true;
            }
        }
        // The write goes ahead even when the old file could not be kept: the new version matters
        // more than the way back, and `failed` makes sure that the incomplete kept set is removed
        // below.
        if (const auto written = writeFileAtomically(target, member.content, member.mode); !written) {
            qWarning().noquote() << QStringLiteral("[BinaryUpdate] %1: could not write %2: %3")
                                        .arg(key, member.name, written.error());
            failed = true;
            // A moved-aside file goes back; a linked one never left.
            if (kept && !QFileInfo::exists(target) && !replaceOwnFile(keptPath, target)) {
                qWarning().noquote() << QStringLiteral("[BinaryUpdate] %1: could not put %2 back after a failed swap")
                                            .arg(key, member.name);
            }
            continue;
        }
        landed = true;
        if (kept) {
            // Hashed under the kept name, which still has the old bytes after the swap. Without a
            // hash the file could not be recorded, so a failure here spoils the whole set.
            const auto hash = sha256OfFile(keptPath);
            if (hash) {
                keptHashes.append({member.name, *hash});
            } else {
                failed = true;
            }
        }
    }
    if (keptFolder) {
        // One failed member voids the record for all: going back with only some of the old files
        // would mix two versions in one folder.
        const auto recorded = failed || keptHashes.isEmpty()
                                  ? Result<void>(tl::make_unexpected(QStringLiteral("the kept copy is incomplete")))
                                  : writeKeptRecord(*keptFolder, key, *keepLabel, keptHashes);
        if (!recorded) {
            if (!failed && !keptHashes.isEmpty()) {
                qWarning().noquote() << QStringLiteral("[BinaryUpdate] %1: could not record the kept previous version: %2")
                                            .arg(key, recorded.error());
            }
            QDir(*keptFolder).removeRecursively();
        }
    }
    return landed;
}

}  // namespace vlx::tools
