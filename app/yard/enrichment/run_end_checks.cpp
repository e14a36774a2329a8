/*
 * Checks what a run leaves behind, by item status. sweepLeakedItems moves items stuck in
 * processing to review, and hasPendingItemsBeyond tells whether pending items remain outside a
 * given set. The sweep logs its failures, while the other check returns them to its caller.
 */
#include "app/yard/enrichment/run_end_checks.h"

#include "app/db/library_database.h"
#include "app/db/tables/media_items.h"
#include "app/yard/media_item_status.h"
#include "app/yard/yard_selections.h"

#include <QDebug>

namespace vlx {

void sweepLeakedItems(LibraryDatabase& database) {
    auto leaked = database.run([](DbSession& session) {
        return yardItemsWithStatus(session, YardStatus::Processing);
    });
    if (!leaked) {
        qWarning().noquote() << u"[Queue] leaked-item sweep failed: " + leaked.error().message;
        return;
    }
    for (MediaItem& item : *leaked) {
        qWarning().noquote() << QStringLiteral(
                                    "[Queue] enrichment leaked without a terminal state: %1 (id %2, "
                                    "newName \"%3\")")
                                    .arg(item.fileName)
                                    .arg(item.id)
                                    .arg(item.newName.value_or(QStringLiteral("null")));
        item.status = YardStatus::Review;
        if (isPlaceholderName(item.newName)) item.newName.reset();
        item.errorLog = item.errorLog.value_or(QString()) +
                        QStringLiteral(
                            "\nProcessing did not finish for this item — send it to the renamer again "
                            "to retry.");
        // A failed save is logged and the sweep goes on, so one bad row does not hold up the
        // others.
        if (auto saved = saveMediaItem(database, item); !saved) {
            qWarning().noquote() << u"[Queue] leaked-item sweep failed: " + saved.error().message;
        }
    }
}

Result<bool> hasPendingItemsBeyond(LibraryDatabase& database, const QSet<qint64>& leftPending) {
    auto beyond = database.run([&leftPending](DbSession& session) -> DbResult<bool> {
        bool found = false;
        auto read = session.query("SELECT id FROM media_items WHERE status = ?", {toSqlValue(YardStatus::Pending)},
                                  [&](const ResultRow& row) {
                                      // Each row overwrites the result, so reading must end at the
                                      // first hit, which returning false asks for. With 1 and 2
                                      // left pending and rows 1, 5, 2, it ends at 5 with true;
                                      // without rows the answer is false.
                                      found = !leftPending.contains(row.integer(0));
                                      return !found;
                                  });
        // A failed read is passed on as an error, so it cannot pass for "nothing pending".
        if (!read) return tl::make_unexpected(read.error());
        return found;
    });
    if (!beyond) return tl::make_unexpected(beyond.error().message);
    return *beyond;
}

}  // namespace vlx
