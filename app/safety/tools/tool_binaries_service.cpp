/*
 * Updates the program's external tools from a verified manifest and can switch a tool back to the
 * version kept from its last update. An update passes from fetchManifest through wantedUpdates and
 * installRefusal to installEntry, which downloads, checks the hash, installs and records the
 * version. Calls that read or change installed tools hold `work_`; the helpers ending in "Locked"
 * expect it to be held already. Installed versions share one record, while a version the user left
 * by rolling back is stored in the settings so that later checks pass over it.
 */
#include "app/safety/tools/tool_binaries_service.h"

#include "app/core/file_hash.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/platform/system_error_text.h"
#include "app/safety/tools/tool_install.h"
#include "app/safety/updates/version_order.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vlx::tools {

namespace {

QString blockedKey(const QString& key) {
    return u"vlx_binary_blocked_" + key;
}

// Each yields 0, or the errno of the failed call.
int linkFile(const QString& from, const QString& to) {
    return fileSystemCalls().link(QFile::encodeName(from), QFile::encodeName(to));
}

int renameFile(const QString& from, const QString& to) {
    return fileSystemCalls().replacingRename(QFile::encodeName(from), QFile::encodeName(to));
}

// Whether nothing is left under `path`: removed now, or not there.
bool ownFileGone(const QString& path) {
    const RemovalOutcome outcome = removeFile(path).outcome;
    return outcome == RemovalOutcome::Removed || outcome == RemovalOutcome::Absent;
}

}  // namespace

// A stop request becomes the `cancelled_` flag, whose address is given to the manifest fetch and
// the package download. Members are built in declaration order, so `config_` has to be declared
// ahead of `onStop_`, which reads its stop member.
ToolBinariesService::ToolBinariesService(ToolServiceConfig config)
    : config_(std::move(config)), onStop_(config_.stop, std::function<void()>([this] { cancelled_.store(true); })) {}

bool ToolBinariesService::online() const {
    return onlineModeAllows(config_.onlineModeOn);
}

std::optional<QString> ToolBinariesService::installFolderOf(const QString& key) const {
    return resolveInstallDir(config_.programFolder, key, std::nullopt);
}

// The versions of all tools are recorded in FFmpeg's install folder, whichever tool is being
// changed. The path is empty when that folder does not resolve.
QString ToolBinariesService::recordFolder() const {
    return installFolderOf(QLatin1String(kFfmpegKey)).value_or(QString());
}

// Both local refusals come before any network call and fill `failure` when the caller passed one.
// A fetch can also end without a manifest and leave the text empty, which checkAndApplyUpdates
// handles.
std::optional<BinariesManifest> ToolBinariesService::fetchManifest(QString* failure) const {
    if (!online()) {
        qInfo().noquote() << "[BinaryUpdate] online mode is off — the tools manifest is not fetched";
        if (failure) *failure = QStringLiteral("online mode is off, so nothing was asked.");
        return std::nullopt;
    }
    if (config_.feed.publicKey.isEmpty()) {
        qInfo().noquote() << "[BinaryUpdate] no release key in this build — the tools manifest is not fetched";
        if (failure) *failure = QString::fromLatin1(kNoToolReleaseKey);
        return std::nullopt;
    }
    return fetchVerifiedManifest(http_, config_.feed, &cancelled_, failure);
}

std::optional<QString> ToolBinariesService::blockedVersion(const QString& key) const {
    if (!config_.settings) return std::nullopt;
    const auto value = config_.settings->getString(blockedKey(key));
    // A blank setting counts as no blocked version.
    if (!value || value->trimmed().isEmpty()) return std::nullopt;
    return value;
}

// A recorded install wins over the version shipped with the build. None means neither source knows
// the tool, and wantedUpdates then treats the manifest's version as wanted.
std::optional<QString> ToolBinariesService::currentVersionOf(const QString& key) const {
    if (const auto recorded = installedVersionOf(readInstalledToolVersions(recordFolder()), key)) return recorded;
    for (const auto& [name, version] : config_.bundledVersions) {
        if (name == key) return version;
    }
    return std::nullopt;
}

// Needs `entry.linuxPackage` to be set: wantedUpdates filters on it and installEntry tests it
// first. One protected name refuses the whole component, so a tool is not installed with some of
// its files left out.
std::optional<QString> ToolBinariesService::installRefusal(const QString& key, const BundledBinary& entry) const {
    for (const QString& member : entry.linuxPackage->members) {
        if (!isAllowedMemberName(member)) {
            return u"[BinaryUpdate] " + key + u": names a protected file — refusing the whole component";
        }
    }
    if (!resolveInstallDir(config_.programFolder, key, entry.dir)) {
        return u"[BinaryUpdate] " + key + u": no usable install directory (declared " +
               entry.dir.value_or(QStringLiteral("<none>")) + u") — skipping";
    }
    return std::nullopt;
}

// Expects `work_` to be held. Only a failed download writes to `failure` here; the other ways out
// return false and at most log.
bool ToolBinariesService::installEntry(const QString& key, const BundledBinary& entry, bool keepPrevious,
                                       QString* failure) {
    // The refusal is tested again because forceInstallLocked comes here without asking. It also
    // proves that the folder resolves, which the dereference of `folder` below relies on.
    if (!entry.linuxPackage || installRefusal(key, entry)) return false;
    // The automatic check keeps the replaced version; an install on demand
    // does not, and its failures are logged under its own name.
    const QString caller = keepPrevious ? key : u"forceInstall(" + key + u')';
    const auto folder = resolveInstallDir(config_.programFolder, key, entry.dir);
    // Tested ahead of the download, so a read-only folder costs no transfer.
    if (!isInstallDirWritable(*folder)) {
        qWarning().noquote() << QStringLiteral(
                                    "[BinaryUpdate] %1: install dir %2 is not writable (read-only mount?) — "
                                    "skipping")
                                    .arg(key, *folder);
        return false;
    }
    const auto package =
        downloadPackage(http_, config_.feed, entry.linuxPackage->url, config_.downloadLimit, &cancelled_);
    if (!package) {
        qWarning().noquote() << QStringLiteral("[BinaryUpdate] %1 failed: %2").arg(caller, package.error());
        if (failure) *failure = package.error();
        return false;
    }
    // The hash covers the package as downloaded and is compared before anything is unpacked, so a
    // mismatch leaves the installed files as they were.
    if (!packageMatchesHash(*package, entry.linuxPackage->sha256)) {
        qWarning().noquote() << QStringLiteral("[BinaryUpdate] %1 sha256 mismatch (expected %2) — discarding")
                                    .arg(key, entry.linuxPackage->sha256.toLower());
        return false;
    }
    // Must be read before the new version is recorded below, because it names the version being
    // replaced. A tool with no recorded install is labelled "bundled"; the label stays empty when
    // nothing is to be kept.
    std::optional<QString> label;
    if (keepPrevious) {
        label =
            installedVersionOf(readInstalledToolVersions(recordFolder()), key).value_or(QLatin1String(kBundledLabel));
    }
    const auto installed = installPackage(key, *entry.linuxPackage, *package, *folder, label, config_.limits);
    if (!installed) {
        qWarning().noquote() << QStringLiteral("[BinaryUpdate] %1 failed: %2").arg(caller, installed.error());
        return false;
    }
    // The result has two layers: an error was logged above, while a plain false ends here without
    // a version being recorded.
    if (!*installed) return false;
    // Recorded only after the files are in place, so a failed install does not change the record.
    // A failed write is logged and does not undo the install.
    InstalledVersions versions = readInstalledToolVersions(recordFolder());
    setInstalledVersion(versions, key, entry.version);
    if (const auto written = writeInstalledToolVersions(recordFolder(), versions); !written) {
        qWarning().noquote() << u"[BinaryUpdate] could not record installed versions: " + written.error();
    }
    // Runs with `work_` still held, so the callback should not wait on another call of this class
    // that needs the lock.
    if (key == QLatin1String(kFfmpegKey) && config_.ffmpegInstalled) config_.ffmpegInstalled();
    return true;
}

bool ToolBinariesService::forceInstall(const QString& key) {
    const std::lock_guard lock(work_);
    return forceInstallLocked(key, nullptr);
}

// Neither the installed version nor the blocked one is consulted, so this can install the same
// version again or one that was rolled back. The caller holds `work_`.
bool ToolBinariesService::forceInstallLocked(const QString& key, QString* failure) {
    const auto manifest = fetchManifest(failure);
    if (!manifest) return false;
    const BundledBinary* entry = manifest->find(key);
    return entry && installEntry(key, *entry, false, failure);
}

// With 7.0 current and 7.1 blocked by a roll back, a manifest offering 7.1 passes the version test
// but is dropped by the block test. Entries without a Linux package are left out, which lets
// callers use the package directly.
std::vector<std::pair<QString, BundledBinary>> ToolBinariesService::wantedUpdates(
    const BinariesManifest& manifest) const {
    std::vector<std::pair<QString, BundledBinary>> wanted;
    for (const auto& [key, entry] : manifest.binaries) {
        if (!entry.linuxPackage) continue;
        // Without a version of its own the build's version decides, so an
        // old signed manifest can never put back an older tool.
        const auto current = currentVersionOf(key);
        if (current && !updates::isNewerVersion(entry.version, *current)) continue;
        if (updates::isBlockedVersion(entry.version, blockedVersion(key))) {
            qInfo().noquote() << u"[BinaryUpdate] " + key + u": skipping " + entry.version + u", which was rolled back";
            continue;
        }
        wanted.emplace_back(key, entry);
    }
    return wanted;
}

QStringList ToolBinariesService::checkAndApplyUpdates(QString* failure) {
    const std::lock_guard lock(work_);
    QStringList installed;
    const auto manifest = fetchManifest(failure);
    if (!manifest) {
        // A list that was fetched but not taken is no answer either: the
        // caller must not read it as "nothing newer".
        if (failure && failure->isEmpty()) {
            *failure = QStringLiteral(
                "the list of tool versions did not pass its signature check or could not be "
                "read.");
        }
        return installed;
    }
    for (const auto& [key, entry] : wantedUpdates(*manifest)) {
        // Asked here for the text to log, since installEntry refuses silently. One refused or
        // failed tool does not stop the others.
        if (const auto refusal = installRefusal(key, entry)) {
            qWarning().noquote() << *refusal;
            continue;
        }
        // `failure` is not passed on: for the caller it speaks of the manifest only, and a tool
        // that failed is simply absent from the returned list.
        if (installEntry(key, entry, true)) installed.append(key);
    }
    return installed;
}

QList<PendingToolUpdate> ToolBinariesService::listPendingUpdates() {
    const std::lock_guard lock(work_);
    QList<PendingToolUpdate> pending;
    const auto manifest = fetchManifest();
    if (!manifest) return pending;
    for (const auto& [key, entry] : wantedUpdates(*manifest)) {
        // Only tools whose folder resolves from the key alone are listed; the folder declared in
        // the manifest is not used here.
        if (installFolderOf(key)) pending.append({key, entry.version});
    }
    return pending;
}

// Returns 1 after an install and 0 otherwise. A second call during a running one gets 0 at once,
// without waiting for `work_` and without publishing a state.
int ToolBinariesService::installFfmpegTools(const std::function<void(const FfmpegInstallState&)>& changed) {
    if (ffmpegBusy_.exchange(true)) return 0;
    // The state is stored and `ffmpegStateChanged` called under one lock, so that callback sees
    // states in the order they were stored; it must not call ffmpegInstallState, which takes the
    // same lock. `changed` runs after the lock is released.
    const auto publish = [&](FfmpegInstallState next) {
        {
            const std::lock_guard lock(ffmpegStateLock_);
            ffmpegState_ = next;
            if (config_.ffmpegStateChanged) config_.ffmpegStateChanged(next);
        }
        if (changed) changed(next);
    };
    // Published before `work_` is taken, so the busy state shows even while another operation
    // still holds that lock.
    publish({true, QStringLiteral("downloading and verifying…"), std::nullopt});
    QString failure;
    bool installed = false;
    {
        // This scope ends before the final state is published, so the state callbacks do not run
        // under `work_`.
        const std::lock_guard lock(work_);
        installed = forceInstallLocked(QLatin1String(kFfmpegKey), &failure);
    }
    // The end is published before another call may start and publish its own.
    publish(installed ? FfmpegInstallState{false, QStringLiteral("installed"), std::nullopt}
                      : FfmpegInstallState{false, QString(),
                                           failure.isEmpty()
                                               ? QStringLiteral("Could not install FFmpeg — check your connection (or "
                                                                "that online mode is on) and try again.")
                                               : failure});
    ffmpegBusy_.store(false);
    return installed ? 1 : 0;
}

// Uses its own lock rather than `work_`, so the state can be read while a long download is
// running.
FfmpegInstallState ToolBinariesService::ffmpegInstallState() const {
    const std::lock_guard lock(ffmpegStateLock_);
    return ffmpegState_;
}

Result<QList<ToolComponentRow>> ToolBinariesService::listToolComponents() {
    const std::lock_guard lock(work_);
    // The loading call can report an error, so a record that fails to load reaches the caller as a
    // failure and not as a list of tools without versions.
    const auto loaded = loadInstalledToolVersions(recordFolder());
    if (!loaded) return tl::make_unexpected(loaded.error());
    const InstalledVersions& versions = *loaded;
    // FFmpeg has a row even when nothing is recorded for it; the speech component gets one only
    // once it appears in the record.
    QStringList keys{QLatin1String(kFfmpegKey)};
    for (const auto& [key, version] : versions) {
        if (key == QLatin1String(kSpeechNativesKey) && !keys.contains(key)) keys.append(key);
    }
    QList<ToolComponentRow> rows;
    for (const QString& key : keys) {
        ToolComponentRow row;
        row.key = key;
        row.installedVersion = installedVersionOf(versions, key);
        const auto folder = installFolderOf(key);
        row.writable = folder && isInstallDirWritable(*folder);
        if (folder) {
            const auto kept = readKeptRecord(*folder, key);
            const QString current = row.installedVersion.value_or(QLatin1String(kBundledLabel));
            // A kept version with the same label as the current one is not offered, since
            // switching would lead to the same version. A missing record compares as "bundled".
            if (kept && kept->record.binaryVersion != current) {
                row.keptVersion = kept->record.binaryVersion;
                row.keptIntact = verifyKeptFiles(*kept).isEmpty();
            }
        }
        rows.append(row);
    }
    return rows;
}

// Leaving 7.1 for 7.0 gives `forward` false and stores 7.1 as blocked; going from 7.0 to 7.1 again
// gives true and removes the block. `forward` is set before the settings are tested, so the caller
// gets a direction even without a settings store.
void ToolBinariesService::recordBlockedVersion(const QString& key, const QString& from, const QString& to,
                                               bool& forward) {
    forward = updates::isNewerVersion(to, from);
    if (!config_.settings) return;
    // A return to the blocked version counts as forward whatever the version order says, so the
    // block is lifted.
    if (updates::isBlockedVersion(to, blockedVersion(key))) forward = true;
    const bool stored =
        forward ? config_.settings->remove(blockedKey(key)) : config_.settings->setString(blockedKey(key), from);
    if (!stored) qWarning().noquote() << "[BinaryUpdate] could not record the blocked version: settings not written";
}

SwitchResult ToolBinariesService::rollBack(const QString& key) {
    const std::lock_guard lock(work_);
    return rollBackLocked(key);
}

// Works in two phases, with `work_` held by the caller. Up to the writing of the version record,
// any failure is undone and reported. After that the switch stands, and a failure only costs the
// chance to go back again, so it is logged and the result is still ok.
SwitchResult ToolBinariesService::rollBackLocked(const QString& key) {
    const QString display = toolDisplayName(key);
    SwitchResult result;
    const auto folder = installFolderOf(key);
    if (!folder) {
        result.title = u"Could not find where " + display + u" is installed";
        result.detail = QStringLiteral("Reinstall Velmora to repair it.");
        return result;
    }
    if (!isInstallDirWritable(*folder)) {
        result.title = QStringLiteral("This copy of Velmora cannot change its own tools");
        result.detail = u"Updates to " + display + u" arrive with the next app update.";
        return result;
    }
    const auto kept = readKeptRecord(*folder, key);
    if (!kept) {
        result.title = u"There is no earlier version of " + display + u" to go back to";
        result.detail = u"An earlier version is kept the next time " + display + u" updates.";
        return result;
    }
    const QString keptLabel = kept->record.binaryVersion;
    // The hashes are checked before the first change on disk, so a damaged copy is refused with
    // the current version untouched.
    if (const QStringList changed = verifyKeptFiles(*kept); !changed.isEmpty()) {
        result.title = u"The kept copy of " + display + u' ' + keptLabel +
                       u" has changed since it was kept, so it was not put back";
        result.detail = QStringLiteral("Nothing was changed. The current version stays in place.");
        result.extra = u"Missing or changed: " + changed.join(u", ");
        return result;
    }
    InstalledVersions versions = readInstalledToolVersions(recordFolder());
    const QString currentLabel = installedVersionOf(versions, key).value_or(QLatin1String(kBundledLabel));

    const QString previous = QDir(*folder).filePath(QLatin1String(kPreviousFolderName));
    const QString swap = QDir(previous).filePath(QStringLiteral(".swap"));
    // Leftovers of an interrupted switch must go first, because a hard link cannot be made over a
    // name that already exists.
    QDir(swap).removeRecursively();
    QDir().mkpath(swap);
    QStringList movedOut;
    QStringList movedIn;
    QString error;
    // The current file is linked into the swap folder and the kept one renamed
    // over it, so each tool's name always holds a whole program.
    for (const auto& [name, hash] : kept->record.files) {
        const QString target = QDir(*folder).filePath(name);
        // A file the current version lacks has nothing to set aside. It will be in `movedIn` but
        // not in `movedOut`, which tells the undo to remove it instead of restoring an older one.
        if (!QFileInfo::exists(target)) continue;
        if (const int linkError = linkFile(target, QDir(swap).filePath(name)); linkError != 0) {
            error = u"could not set " + name + u" aside: " + systemErrorText(linkError);
            break;
        }
        movedOut.append(name);
    }
    // Each folder is flushed once its names are set, before the record says so.
    if (!movedOut.isEmpty()) syncFolderOf(QDir(swap).filePath(movedOut.first()));
    if (error.isEmpty()) {
        for (const auto& [name, hash] : kept->record.files) {
            if (const int moveError = renameFile(QDir(kept->folder).filePath(name), QDir(*folder).filePath(name));
                moveError != 0) {
                error = u"could not put " + name + u" in place: " + systemErrorText(moveError);
                break;
            }
            // Added only after its rename succeeded, so the undo touches exactly the files that
            // were replaced.
            movedIn.append(name);
        }
        if (!movedIn.isEmpty()) syncFolderOf(QDir(*folder).filePath(movedIn.first()));
    }
    // The last step that can still trigger the undo: the record changes only when every file is in
    // place.
    if (error.isEmpty()) {
        setInstalledVersion(versions, key, keptLabel);
        if (const auto written = writeInstalledToolVersions(recordFolder(), versions); !written)
            error = written.error();
    }
    if (!error.isEmpty()) {
        bool restored = true;
        // If a and b were set aside but only a was replaced, a is linked back into the kept folder
        // and the old a renamed over it from .swap. The current b was never touched, so its extra
        // link just goes away with .swap.
        for (auto name = movedIn.crbegin(); name != movedIn.crend(); ++name) {
            const QString target = QDir(*folder).filePath(*name);
            // The link comes before the rename below, because the install folder now holds the
            // only name of the kept file and the rename would destroy it. `restored` stands last
            // in both expressions so that the work is still attempted after an earlier failure.
            restored = linkFile(target, QDir(kept->folder).filePath(*name)) == 0 && restored;
            restored = (movedOut.contains(*name) ? renameFile(QDir(swap).filePath(*name), target) == 0
                                                 : ownFileGone(target)) &&
                       restored;
        }
        if (!movedIn.isEmpty()) {
            syncFolderOf(QDir(*folder).filePath(movedIn.first()));
            syncFolderOf(QDir(kept->folder).filePath(movedIn.first()));
        }
        // After an incomplete undo .swap stays, since it may hold the only copy of a file that
        // could not be put back.
        if (restored) QDir(swap).removeRecursively();
        qWarning().noquote() << QStringLiteral("[BinaryUpdate] rollBack(%1) failed (restored: %2): %3")
                                    .arg(key, restored ? u"true" : u"false", error);
        result.title = u"Could not switch " + display + u" to " + keptLabel;
        result.detail = restored ? QStringLiteral(
                                       "Nothing was changed. Wait for any conversion or playback to finish, "
                                       "then try again.")
                                 : QStringLiteral(
                                       "Some files could not be put back. Restart Velmora and try again; if "
                                       "conversions fail, reinstall it.");
        result.extra = error;
        return result;
    }
    // Done only once the switch has succeeded, so a failed attempt neither sets nor clears a
    // block.
    recordBlockedVersion(key, currentLabel, keptLabel, result.forward);

    QList<std::pair<QString, QString>> hashes;
    QString keepError;
    // From here .swap, which holds the replaced files, is turned into the new kept version. The
    // hashes are taken afresh from those files, so that verifyKeptFiles can test them at the next
    // switch.
    for (const QString& name : movedOut) {
        const auto hash = sha256OfFile(QDir(swap).filePath(name));
        if (!hash) {
            keepError = hash.error();
            break;
        }
        hashes.append({name, *hash});
    }
    if (keepError.isEmpty() && !movedOut.isEmpty()) {
        if (const auto written = writeKeptRecord(swap, key, currentLabel, hashes); !written)
            keepError = written.error();
    }
    // The older contents are cleared only after the new record is written, so a failure in hashing
    // or recording removes nothing but .swap.
    if (keepError.isEmpty()) {
        for (const QFileInfo& entry :
             QDir(previous).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (entry.fileName() == u".swap") continue;
            // A symbolic link to a folder takes the file branch, so the link itself is removed and
            // the folder it points to is left alone.
            if (entry.isDir() && !entry.isSymLink() ? !removeFolderTree(entry.filePath()).complete
                                                    : !ownFileGone(entry.filePath())) {
                keepError = u"could not clear " + entry.fileName();
            }
        }
    }
    // .swap gets its final name last, when its record is already inside. readKeptRecord accepts a
    // folder only under the token of its version, so a half-made one is not picked up.
    if (keepError.isEmpty() && !movedOut.isEmpty()) {
        const QString keptAgain = QDir(previous).filePath(toolFolderToken(currentLabel));
        if (const int moveError = renameFile(swap, keptAgain); moveError == 0) {
            syncFolderOf(keptAgain);
        } else {
            keepError = systemErrorText(moveError);
        }
    }
    if (!keepError.isEmpty()) {
        qWarning().noquote() << QStringLiteral(
                                    "[BinaryUpdate] rollBack(%1): could not keep %2 for going back again: %3")
                                    .arg(key, currentLabel, keepError);
    }
    // After a successful rename .swap no longer exists; it is removed here when keeping failed or
    // when there was nothing to keep.
    if (!keepError.isEmpty() || movedOut.isEmpty()) QDir(swap).removeRecursively();
    result.ok = true;
    result.to = keptLabel;
    result.from = currentLabel;
    return result;
}

}  // namespace vlx::tools
