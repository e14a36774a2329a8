/*
 * Moves a settled file into its watch folder's destination and tells the caller what to do with it
 * next. The cases that need no move are sorted out first; then the move runs through the
 * journalled operation and is recorded afterwards. The returned path is where the file lies now,
 * so later steps must use it instead of the path they passed in.
 */
#include "app/automation/triggers/watchfolder_relocation.h"

#include "app/catalog/scan/path_access_guard.h"
#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/core/notification_hook.h"
#include "app/db/file_op_journal.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/trash/originals/preserved_originals_service.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace vlx {
namespace {

using Next = WatchfolderRelocation::Next;

WatchfolderRelocation handOverAt(const QString& path) {
    return {Next::handOver, path, std::nullopt};
}

}  // namespace

void raiseWatchfolderNeedsLook(const QString& path, const QString& text) {
    const std::string summary = QString(QFileInfo(path).fileName() + QStringLiteral(": ") + text).toStdString();
    raiseNotification(QStringLiteral("backgroundJobFinished"),
                      Json{{"title", "A watch folder file needs a look"}, {"summary", summary}, {"error", summary}});
}

WatchfolderRelocation relocateWatchfolderFile(LibraryDatabase& database, const PathAccessGuard& guard,
                                              const Clock& clock, const QString& path,
                                              const WatchfolderConfig& folder) {
    const QString destination = folder.destinationRootPath.value_or(QString());
    if (destination.isEmpty()) return handOverAt(path);
    // A destination the guard refuses yields yardOnly, which the caller treats apart from a
    // missing destination: the file stays put and the folder's pipeline is passed over.
    if (!guard.isPathAccessAllowed(destination)) {
        qWarning().noquote() << QStringLiteral("WatchfolderService: destination outside sandbox: ") + destination;
        return {Next::yardOnly, path, std::nullopt};
    }
    if (!QFileInfo(destination).isDir()) return handOverAt(path);
    const QString target = QDir(destination).filePath(QFileInfo(path).fileName());
    // Has to come before the search for a free name: the file itself occupies the target name, so
    // a file already in its destination would be given another name.
    if (QDir::cleanPath(target) == QDir::cleanPath(path)) return handOverAt(path);

    const QString freeTarget = findFreeFileName(target);
    // Built from the free name, not the wished one, so the sidecars are tied to the name the file
    // really gets.
    const QString sidecarOf = QString::fromStdString(Json{{"sidecarOf", freeTarget.toStdString()}}.dump());
    JournalledFileOp change(database, FileChangeOrigin{QStringLiteral("watchfolder"), std::nullopt, std::nullopt,
                                                       QStringLiteral("watchfolder_move")});
    // On failure the old path is returned with `stop`, and the text for the user carries the
    // reason of the move error.
    const auto moved = change.move(path, freeTarget, MoveStepFacts{kFileOpMove, std::nullopt, sidecarOf});
    if (!moved) {
        qWarning().noquote() << QStringLiteral("WatchfolderService: relocation failed: ") + moved.error().message;
        return {Next::stop, path,
                QStringLiteral("It could not be moved to %1 (%2), so it was left where it is and nothing was done "
                               "with it.")
                    .arg(destination, moved.error().message)};
    }
    WatchfolderRelocation relocated = handOverAt(freeTarget);
    // Recording comes after the move, so a failure here does not take the move back. The file is
    // still handed over at its new path, and needsLook tells the user that Undo will not find it.
    if (auto recorded = change.record({clock.now(), QStringLiteral("watchfolder_move"), {}}); !recorded) {
        qWarning().noquote() << QStringLiteral("WatchfolderService: Track Record write failed: ") +
                                    recorded.error().message;
        relocated.needsLook =
            QStringLiteral("It was moved to %1, but the move could not be saved to Track Record, so Undo will not "
                           "find it.")
                .arg(destination);
    }
    qInfo().noquote() << QStringLiteral("WatchfolderService: relocated %1 → %2").arg(path, freeTarget);
    return relocated;
}

}  // namespace vlx
