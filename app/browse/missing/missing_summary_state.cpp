/*
 * Keeps the latest missing-entries summary by running the count through the database and taking
 * the result back on this object's thread. A change to the episode or film table starts a short
 * timer, whose timeout starts the count; listeners are told only when the numbers differ.
 */
#include "app/browse/missing/missing_summary_state.h"

#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"

#include <QDebug>

namespace vlx {

MissingSummaryState::MissingSummaryState(std::shared_ptr<LibraryDatabase> database, QObject* parent)
    : QObject(parent), database_(std::move(database)) {
    recount_.setSingleShot(true);
    recount_.setInterval(500);
    connect(&recount_, &QTimer::timeout, this, &MissingSummaryState::reload);
    connect(database_->changes(), &DatabaseChangeFeed::tablesChanged, this, [this](const QStringList& tables) {
        // A running timer is left alone, not restarted, so a steady stream of changes can't put
        // the recount off.
        if (recount_.isActive()) return;
        if (tables.contains(QStringLiteral("library_episodes")) || tables.contains(QStringLiteral("library_movies")))
            recount_.start();
    });
    reload();
}

void MissingSummaryState::reload() {
    const int generation = ++generation_;
    continueOnThreadOf(this, database_->submit([](DbSession& session) { return missingSummary(session); }),
                       [this, generation](const DbResult<MissingSummary>& counted) {
                           // If two counts overlap, the first carries 1 while generation_ is
                           // already 2, so its outdated result is dropped.
                           if (generation != generation_) return;
                           if (!counted) {
                               qWarning().noquote() << QStringLiteral("MissingSummaryState: count failed: %1")
                                                           .arg(counted.error().message);
                               return;
                           }
                           // An empty summary_ equals no count, so the first success is announced
                           // even when it is all zeros.
                           if (summary_ == *counted) return;
                           summary_ = *counted;
                           Q_EMIT changed();
                       });
}

}  // namespace vlx
