#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace vlx {

enum class RenameOutcome {
    Done,         // the file is at the target and no longer at the source
    Taken,        // something already has the target name; nothing moved
    CrossVolume,  // the target is on another volume; nothing moved
    Failed,       // nothing moved (see error and message)
};

struct RenameResult {
    RenameOutcome outcome;
    int error = 0;  // errno of the failing call, 0 when Done
    QString message;
};

// Renames `source` to `target` without ever replacing a file that is there:
// renameat2 with RENAME_NOREPLACE; on file systems without it, a hard link at
// the target and then removal of the source name; on file systems without
// hard links (vfat, exfat), a free-name check and a rename with no other such
// rename of this process in between, logged as non-atomic. Then the folders
// are synced so the new name survives a power loss. Blocking.
RenameResult renameNoReplace(const QString& source, const QString& target);

// fsync of the folder holding `path`; failures are logged, not returned: the
// entry is already renamed and nothing can be rolled back by a failed sync.
void syncFolderOf(const QString& path);

// While one lives on a thread, a rename that thread makes with renameNoReplace
// leaves its folders unsynced and notes them here; `syncNow`, and the end of
// the scope, sync each noted folder once. For a caller whose renames are each
// written down before they happen and that needs them on disk only before it
// records them: many renames in a few folders then cost a few syncs, run
// several at once (on threads of their own, so a test's file calls may hear
// them from other threads). Other file steps (copies across volumes,
// removals) still sync as they go.
class FolderSyncsUnderWay;
class DeferredFolderSyncs {
public:
    DeferredFolderSyncs();
    ~DeferredFolderSyncs();
    DeferredFolderSyncs(const DeferredFolderSyncs&) = delete;
    DeferredFolderSyncs& operator=(const DeferredFolderSyncs&) = delete;

    void syncNow();
    // The syncs of the folders noted so far, started on threads of their own
    // without waiting for them: for a caller with other work to do (work that
    // records none of these renames) before it needs them on disk.
    [[nodiscard]] FolderSyncsUnderWay syncLater();

private:
    friend void noteRenamedFolders(const QString& source, const QString& target);
    QSet<QString> folders_;
    DeferredFolderSyncs* outer_;
};

// Folder syncs under way on threads of their own (`syncLater`): `wait`, and
// the end of the object, return once every one is over; the waiting thread
// takes the folders no thread has taken yet, all of them when the system
// gave no thread.
class FolderSyncsUnderWay {
public:
    FolderSyncsUnderWay() = default;
    ~FolderSyncsUnderWay();
    FolderSyncsUnderWay(FolderSyncsUnderWay&& other) noexcept = default;
    // Waits for the syncs this one held first.
    FolderSyncsUnderWay& operator=(FolderSyncsUnderWay&& other) noexcept;
    FolderSyncsUnderWay(const FolderSyncsUnderWay&) = delete;
    FolderSyncsUnderWay& operator=(const FolderSyncsUnderWay&) = delete;

    void wait();

private:
    friend class DeferredFolderSyncs;
    struct Folders;
    // Syncs `folders` on up to `threads` threads of their own.
    static FolderSyncsUnderWay start(QList<QString> folders, qsizetype threads);

    std::shared_ptr<Folders> folders_;
    std::vector<std::jthread> threads_;
};

// How a DeferredFolderSyncs starts each thread it syncs on; throws
// std::system_error when the system gives no thread, as std::jthread does.
using FolderSyncThreadStart = std::jthread (*)(std::function<void()> work);

// Installs `start` for the lifetime of this object (tests that make the start
// of a thread fail).
class ScopedFolderSyncThreadStart {
public:
    explicit ScopedFolderSyncThreadStart(FolderSyncThreadStart start);
    ~ScopedFolderSyncThreadStart();
    ScopedFolderSyncThreadStart(const ScopedFolderSyncThreadStart&) = delete;
    ScopedFolderSyncThreadStart& operator=(const ScopedFolderSyncThreadStart&) = delete;

private:
    FolderSyncThreadStart previous_;
};

// "Another file is already called "<name>" in that folder, so nothing was renamed."
QString nameTakenMessage(const QString& name);

}  // namespace vlx
