#pragma once

#include "app/db/streams/library_providers.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>

namespace vlx {

// The number of items of the review list, for the badge of its navigation
// entry. It counts once at start, then again after changes of the episode
// and film tables, at most every 5 s (every 20 s while background work or a
// scan runs), on a database worker; and at once after the user decided about
// items, which changes the count without touching a table. Lives on the UI
// thread; the count is 0 until the first one arrives.
class NeedsReviewCount : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kIdleInterval{5000};
    static constexpr std::chrono::milliseconds kBusyInterval{20000};

    // `decidedPaths` reads the paths the user decided about; it blocks on the
    // disk and runs on the worker.
    NeedsReviewCount(LibraryStreamContext context, std::function<QSet<QString>()> decidedPaths,
                     QObject* parent = nullptr);

    int count() const { return count_; }
    // The decisions changed: count again now.
    void decisionsChanged();

Q_SIGNALS:
    void countChanged(int count);

private:
    void follow();

    LibraryStreamContext context_;
    std::function<QSet<QString>()> decidedPaths_;
    QObject* stream_ = nullptr;
    int count_ = 0;
};

}  // namespace vlx
