#include "app/platform/file_ops/rename_no_replace.h"

#include "app/platform/file_ops/clean_paths.h"

#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/platform/system_error_text.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace vlx {

// Syncs the folders of a rename now, or notes them in the thread's
// DeferredFolderSyncs.
void noteRenamedFolders(const QString& source, const QString& target);

namespace {

QString folderOf(const QString& path) {
    return cleanFolderOf(path);
}

RenameResult failed(int error, const QString& source, const QString& target) {
    return {RenameOutcome::Failed, error,
            QStringLiteral("Could not rename \"%1\" to \"%2\": %3").arg(source, target, systemErrorText(error))};
}

RenameResult taken(const QString& target) {
    return {RenameOutcome::Taken, EEXIST, nameTakenMessage(QFileInfo(target).fileName())};
}

RenameResult crossVolume(const QString& source, const QString& target) {
    return {RenameOutcome::CrossVolume, EXDEV,
            QStringLiteral("\"%1\" and \"%2\" are on different volumes").arg(source, target)};
}

thread_local DeferredFolderSyncs* deferredSyncs = nullptr;

// The most folder syncs a DeferredFolderSyncs has under way at once.
constexpr qsizetype kFolderSyncsAtOnce = 8;

std::jthread startSystemThread(std::function<void()> work) {
    return std::jthread(std::move(work));
}

std::atomic<FolderSyncThreadStart> folderSyncThreadStart{&startSystemThread};

void syncFolder(const QString& folder) {
    const int synced = fileSystemCalls().syncFolder(QFile::encodeName(folder));
    if (synced != 0)
        qWarning().noquote() << "FileOps: could not sync folder" << folder << ":" << systemErrorText(synced);
}

RenameResult done(const QString& source, const QString& target) {
    noteRenamedFolders(source, target);
    return {RenameOutcome::Done, 0, {}};
}

// No hard links on this file system: check that the name is free and rename
// with the call that would replace it. Another program could still create the
// name in between; inside this process the lock keeps such renames apart.
RenameResult renameAfterFreeCheck(const QString& source, const QString& target) {
    FileSystemCalls& calls = fileSystemCalls();
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    const std::lock_guard lock(TargetPathRegistry::instance().replacingRenameLock());
    struct stat info {};
    const int looked = calls.lstat(to, info);
    if (looked == 0) return taken(target);
    if (looked != ENOENT) return failed(looked, source, target);
    qWarning().noquote() << "FileOps: non-atomic rename (the file system has no hard links):" << source << "->"
                         << target;
    const int renamed = calls.replacingRename(from, to);
    if (renamed == EXDEV) return crossVolume(source, target);
    if (renamed != 0) return failed(renamed, source, target);
    return done(source, target);
}

// No RENAME_NOREPLACE here (some network and FUSE file systems): a hard link
// refuses an existing name, then the old name goes.
RenameResult renameThroughLink(const QString& source, const QString& target) {
    FileSystemCalls& calls = fileSystemCalls();
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    const int linked = calls.link(from, to);
    if (linked == EEXIST) return taken(target);
    if (linked == EXDEV) return crossVolume(source, target);
    if (linked == EPERM || linked == EOPNOTSUPP) return renameAfterFreeCheck(source, target);
    if (linked != 0) return failed(linked, source, target);
    const int unlinked = calls.unlink(from);
    if (unlinked != 0) {
        // The file now has both names; take back the new one, which is ours
        // only while it is still the same file as the source.
        const auto sourceIdentity = fileIdentity(source);
        if (sourceIdentity && sourceIdentity == fileIdentity(target)) calls.unlink(to);
        return failed(unlinked, source, target);
    }
    return done(source, target);
}

}  // namespace

void noteRenamedFolders(const QString& source, const QString& target) {
    const QString targetFolder = folderOf(target);
    const QString sourceFolder = folderOf(source);
    if (deferredSyncs) {
        deferredSyncs->folders_.insert(targetFolder);
        deferredSyncs->folders_.insert(sourceFolder);
        return;
    }
    syncFolder(targetFolder);
    if (sourceFolder != targetFolder) syncFolder(sourceFolder);
}

DeferredFolderSyncs::DeferredFolderSyncs() : outer_(std::exchange(deferredSyncs, this)) {}

DeferredFolderSyncs::~DeferredFolderSyncs() {
    syncNow();
    deferredSyncs = outer_;
}

void DeferredFolderSyncs::syncNow() {
    // This thread syncs beside the helpers.
    const qsizetype helpers = std::min<qsizetype>(kFolderSyncsAtOnce, folders_.size()) - 1;
    FolderSyncsUnderWay::start(folders_.values(), helpers).wait();
    folders_.clear();
}

FolderSyncsUnderWay DeferredFolderSyncs::syncLater() {
    FolderSyncsUnderWay underWay = FolderSyncsUnderWay::start(folders_.values(), kFolderSyncsAtOnce);
    folders_.clear();
    return underWay;
}

struct FolderSyncsUnderWay::Folders {
    QList<QString> list;
    std::atomic<qsizetype> next{0};

    void syncSome() {
        for (qsizetype i = next++; i < list.size(); i = next++) syncFolder(list[i]);
    }
};

FolderSyncsUnderWay FolderSyncsUnderWay::start(QList<QString> folders, qsizetype threads) {
    FolderSyncsUnderWay underWay;
    if (folders.isEmpty()) return underWay;
    underWay.folders_ = std::make_shared<Folders>();
    underWay.folders_->list = std::move(folders);
    // Each sync waits for the file system's journal, which serves the syncs
    // waiting at one moment together: one after another, the 520 folders of
    // a 10,000-file batch took 1.5 s.
    const qsizetype wanted = std::min<qsizetype>(threads, underWay.folders_->list.size());
    const FolderSyncThreadStart startThread = folderSyncThreadStart.load();
    for (qsizetype i = 0; i < wanted; ++i) {
        // Called between renames and their records, from a destructor too: a
        // thread the system refuses must not end the program there, so the
        // waiting thread syncs what no helper takes.
        try {
            underWay.threads_.push_back(startThread([folders = underWay.folders_] { folders->syncSome(); }));
        } catch (const std::system_error& refused) {
            qWarning().noquote() << "FileOps: folder syncs go on in one thread:" << refused.what();
            break;
        }
    }
    return underWay;
}

FolderSyncsUnderWay::~FolderSyncsUnderWay() {
    wait();
}

FolderSyncsUnderWay& FolderSyncsUnderWay::operator=(FolderSyncsUnderWay&& other) noexcept {
    if (this == &other) return *this;
    wait();
    folders_ = std::move(other.folders_);
    threads_ = std::move(other.threads_);
    return *this;
}

void FolderSyncsUnderWay::wait() {
    if (!folders_) return;
    folders_->syncSome();
    for (std::jthread& thread : threads_) thread.join();
    threads_.clear();
    folders_.reset();
}

ScopedFolderSyncThreadStart::ScopedFolderSyncThreadStart(FolderSyncThreadStart start)
    : previous_(folderSyncThreadStart.exchange(start)) {}

ScopedFolderSyncThreadStart::~ScopedFolderSyncThreadStart() {
    folderSyncThreadStart.store(previous_);
}

QString nameTakenMessage(const QString& name) {
    return QStringLiteral("Another file is already called \"%1\" in that folder, so nothing was renamed.").arg(name);
}

RenameResult renameNoReplace(const QString& source, const QString& target) {
    if (const auto access = checkFileOperationAccess(source, target); !access)
        return {RenameOutcome::Failed, EACCES, access.error()};
    const int renamed = fileSystemCalls().renameNoReplace(QFile::encodeName(source), QFile::encodeName(target));
    switch (renamed) {
        case 0:
            return done(source, target);
        case EEXIST:
            return taken(target);
        case EXDEV:
            return crossVolume(source, target);
        case EINVAL:
        case ENOSYS:
            return renameThroughLink(source, target);
        default:
            return failed(renamed, source, target);
    }
}

void syncFolderOf(const QString& path) {
    syncFolder(folderOf(path));
}

}  // namespace vlx
