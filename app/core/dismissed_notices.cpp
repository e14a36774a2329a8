/*
 * Pairs an ordered list, which tells the oldest id, with a set for lookups.
 */
#include "app/core/dismissed_notices.h"

#include "app/core/settings_store.h"

namespace vlx {

DismissedNotices::DismissedNotices(SettingsStore& settings, QString key, QObject* parent)
    : QObject(parent), settings_(settings), key_(std::move(key)) {
    order_ = settings_.getStringList(key_).value_or(QStringList());
    ids_ = QSet<QString>(order_.begin(), order_.end());
}

void DismissedNotices::dismissStatusNotice(const QString& id) {
    if (id.isEmpty() || ids_.contains(id)) return;
    order_.append(id);
    if (order_.size() > kKeptIds) order_ = order_.mid(order_.size() - kKeptIds);
    // Rebuilt from the trimmed list, so that a 21st id also drops the first from the set. Both are
    // current before listeners run.
    ids_ = QSet<QString>(order_.begin(), order_.end());
    Q_EMIT changed();
    settings_.setStringList(key_, order_);
}

}  // namespace vlx
