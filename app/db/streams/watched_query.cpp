#include "app/db/streams/watched_query.h"

namespace vlx {

WatchedQueryBase::WatchedQueryBase(QStringList tables, DatabaseChangeFeed* changes, QObject* parent)
    : QObject(parent), tables_(std::move(tables)), changes_(changes) {}

WatchedQueryBase::~WatchedQueryBase() {
    dispose();
}

void WatchedQueryBase::begin() {
    if (changes_) {
        connection_ = connect(changes_, &DatabaseChangeFeed::tablesChanged, this, &WatchedQueryBase::tablesChanged);
    }
    rerun();
}

void WatchedQueryBase::dispose() {
    if (disposed_) return;
    disposed_ = true;
    disconnect(connection_);
}

void WatchedQueryBase::tablesChanged(const QStringList& tables) {
    if (disposed_) return;
    for (const QString& table : tables) {
        if (tables_.contains(table)) {
            rerun();
            return;
        }
    }
}

}  // namespace vlx
