#pragma once

#include "app/browse/missing/missing_entries.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

namespace vlx {

class LibraryDatabase;

// The missing-entries summary as screens watch it: none until the first count
// arrives, then counted again (at most twice a second) whenever the episode or
// film rows change. A failed count keeps the last one. Lives on the UI thread.
class MissingSummaryState : public QObject {
    Q_OBJECT
public:
    explicit MissingSummaryState(std::shared_ptr<LibraryDatabase> database, QObject* parent = nullptr);

    const std::optional<MissingSummary>& summary() const { return summary_; }
    // Counts now.
    void reload();

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<LibraryDatabase> database_;
    std::optional<MissingSummary> summary_;
    int generation_ = 0;  // a count's result is taken only while it is the latest
    QTimer recount_;
};

}  // namespace vlx
