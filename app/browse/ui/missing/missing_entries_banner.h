#pragma once

#include "app/core/guarded_continuation.h"
#include "app/db/db_error.h"

#include <QWidget>

#include <functional>

namespace vlx {

class MissingSummaryState;
class NoticeBar;

// What the banner works with; the page that hosts it fills it.
struct MissingEntriesBannerServices {
    MissingSummaryState& summary;
    // Starts the investigation of the missing files (Smart Purge).
    std::function<void()> onInvestigate;
    // A modal question with "Cancel" and `confirmLabel`; true only for the latter.
    std::function<bool(QWidget* parent, const QString& title, const QString& body, const QString& confirmLabel)>
        confirm;
    // Schedules every missing, unscheduled row for removal; yields the rows
    // changed. Blocking.
    std::function<DbResult<int>()> scheduleAll;
    BackgroundRunner runInBackground;
};

// The warning over library entries whose files are missing and that are not
// scheduled for removal yet, with "Investigate" and scheduling them all for
// removal in 15 days. Hidden while there are none.
class MissingEntriesBanner : public QWidget {
    Q_OBJECT
public:
    explicit MissingEntriesBanner(MissingEntriesBannerServices services, QWidget* parent = nullptr);

    // Asks, then schedules every unscheduled entry and reports how many were.
    void confirmScheduleAllMissing(int count);

private:
    void follow();

    MissingEntriesBannerServices services_;
    BackgroundCalls calls_;
    NoticeBar* bar_ = nullptr;
    int unscheduled_ = 0;
};

}  // namespace vlx
