/*
 * Keeps an in-memory copy of the workflow rules, reading it at construction and again shortly
 * after the table changes.
 */
#include "app/automation/pipelines/workflow_rule_list.h"

#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"

#include <QDebug>

namespace vlx {

WorkflowRuleList::WorkflowRuleList(std::shared_ptr<LibraryDatabase> database, QObject* parent)
    : QObject(parent), database_(std::move(database)) {
    reread_.setSingleShot(true);
    reread_.setInterval(500);
    connect(&reread_, &QTimer::timeout, this, &WorkflowRuleList::reload);
    connect(database_->changes(), &DatabaseChangeFeed::tablesChanged, this, [this](const QStringList& tables) {
        // A running timer is left alone: restarting it on each change would let a steady stream of
        // changes put the read off without end. Changes at 0, 100 and 400 ms lead to one read at
        // 500 ms.
        if (!reread_.isActive() && tables.contains(QStringLiteral("workflow_rules"))) reread_.start();
    });
    reload();
}

void WorkflowRuleList::reload() {
    const int generation = ++generation_;
    continueOnThreadOf(this, database_->submit([](DbSession& session) { return allWorkflowRules(session); }),
                       [this, generation](const DbResult<std::vector<WorkflowRule>>& read) {
                           // Reads can overlap when reload is called again before the last one is
                           // back. With reads 4 and 5 under way, the result of 4 is dropped even
                           // if it arrives last, so older rows or an older error cannot replace
                           // newer ones.
                           if (generation != generation_) return;
                           if (!read) {
                               qWarning().noquote()
                                   << QStringLiteral("WorkflowRuleList: read failed: ") + read.error().message;
                               loadError_ = read.error().message;
                               Q_EMIT changed();
                               return;
                           }
                           loadError_.reset();
                           rules_ = *read;
                           loaded_ = true;
                           Q_EMIT changed();
                       });
}

}  // namespace vlx
