/*
 * Wires the media_items table to the state: a table change leads, through the throttle, to a read
 * on a database worker, and the sink hands the items and then the waiting count to the state.
 */
#include "app/yard/yard_items_feed.h"

#include "app/db/library_database.h"
#include "app/yard/switching_yard_state.h"
#include "app/yard/yard_list_operations.h"

#include <QDebug>
#include <QPointer>

namespace vlx {

TableStreamThrottle* followYardItems(QObject* owner, const LibraryStreamContext& context, SwitchingYardState& state) {
    TableStreamOptions options;
    options.tables = {QStringLiteral("media_items")};
    options.changes = context.database->changes();
    options.fastInterval = std::chrono::milliseconds(600);
    options.slowInterval = std::chrono::seconds(2);
    options.clock = context.clock;
    options.gate = context.gate;
    options.scanRunning = context.scanRunning;
    options.scanStateChanges = context.scanStateChanges;
    // Without a timer factory the options keep their default timer.
    if (context.makeTimer) options.timer = context.makeTimer();
    auto load = [database = context.database] {
        return runOnDatabaseWorker([](LibraryDatabase& worker) { return worker.run(&readYardItems); }, database);
    };
    // The stream lives as long as `owner`, not the state, so the state may be gone when a read
    // arrives; the QPointer is null then and the result is dropped.
    auto sink = [target = QPointer<SwitchingYardState>(&state)](const DbResult<YardItems>& read) {
        if (!target) return;
        if (!read) {
            qWarning().noquote() << QStringLiteral("SwitchingYard: reading the list failed — ") + read.error().message;
            return;
        }
        target->setAllItems(read->items);
        target->setPendingCount(read->pendingCount);
    };
    return throttledTableStream<YardItems>(owner, std::move(options), std::move(load), std::move(sink));
}

}  // namespace vlx
