/*
 * Holds one process-wide check behind a mutex and one chosen target per thread. Each access
 * question takes a snapshot of the check, lets the chosen target through, and otherwise passes on
 * the check's answer.
 */
#include "app/platform/file_ops/path_access_check.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <memory>
#include <mutex>
#include <utility>

namespace vlx {
namespace {

std::mutex checkMutex;
std::shared_ptr<const PathAccessCheck> installedCheck;

std::shared_ptr<const PathAccessCheck> currentCheck() {
    // The copied pointer keeps the check alive if another thread replaces it, and lets it run
    // without the mutex held.
    std::lock_guard lock(checkMutex);
    return installedCheck;
}

// The file the user chose for this thread's write, cleaned; empty for none.
thread_local QString chosenTarget;

bool isChosenTargetOrItsTemporary(const QString& path) {
    if (chosenTarget.isEmpty()) return false;
    const QString cleaned = QDir::cleanPath(path);
    if (cleaned == chosenTarget) return true;
    const QFileInfo entry(cleaned);
    // With "/out/a.csv" chosen, "/out/.vlx-partial-1" passes but "/out/sub/.vlx-partial-1" does
    // not.
    return entry.path() == QFileInfo(chosenTarget).path() &&
           entry.fileName().startsWith(QStringLiteral(".vlx-partial-"));
}

}  // namespace

void installPathAccessCheck(PathAccessCheck check) {
    auto installed = check ? std::make_shared<const PathAccessCheck>(std::move(check)) : nullptr;
    std::lock_guard lock(checkMutex);
    installedCheck = std::move(installed);
}

Result<void> checkFileOperationAccess(const QString& path) {
    const std::shared_ptr<const PathAccessCheck> check = currentCheck();
    if (!check || isChosenTargetOrItsTemporary(path)) return {};
    auto access = (*check)(path);
    if (!access) qWarning().noquote() << QStringLiteral("FileOps: refused %1: %2").arg(path, access.error());
    return access;
}

Result<void> checkFileOperationAccess(const QString& source, const QString& target) {
    if (auto access = checkFileOperationAccess(source); !access) return access;
    return checkFileOperationAccess(target);
}

// Saves the outer choice so that scopes can nest; they must end in reverse order on the thread
// that began them.
UserChosenTarget::UserChosenTarget(const QString& path) : previous_(chosenTarget) {
    chosenTarget = QDir::cleanPath(path);
}

UserChosenTarget::~UserChosenTarget() {
    chosenTarget = previous_;
}

}  // namespace vlx
