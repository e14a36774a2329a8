/*
 * Keeps a set of paths in memory in step with one database table. Each change starts a read on the
 * database, whose continuation swaps the new set in under the mutex that paths() also takes.
 */
#include "app/catalog/scan/buried_dialogue_files.h"

#include "app/catalog/scan/library_queries.h"
#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"

#include <QDebug>

namespace vlx {

BuriedDialogueFiles::BuriedDialogueFiles(std::shared_ptr<LibraryDatabase> database, QObject* parent)
    : QObject(parent), database_(std::move(database)) {
    connect(database_->changes(), &DatabaseChangeFeed::tablesChanged, this, [this](const QStringList& tables) {
        if (tables.contains(QStringLiteral("audio_balance_reports"))) refresh();
    });
    refresh();
}

QSet<QString> BuriedDialogueFiles::paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

void BuriedDialogueFiles::refresh() {
    continueOnThreadOf(this, database_->submit([](DbSession& session) { return buriedDialoguePaths(session); }),
                       [this](const DbResult<QSet<QString>>& read) {
                           if (!read) {
                               // A failed read leaves the last good set in place and emits
                               // nothing.
                               qWarning().noquote()
                                   << QStringLiteral("BuriedDialogueFiles: not read — %1").arg(read.error().message);
                               return;
                           }
                           {
                               std::lock_guard lock(mutex_);
                               // An equal result stays silent, so `changed` tells of a real
                               // difference.
                               if (paths_ == *read) return;
                               paths_ = *read;
                           }
                           // Emitted after the lock is released: a directly connected slot that
                           // calls paths() would otherwise lock the same mutex twice.
                           Q_EMIT changed();
                       });
}

}  // namespace vlx
