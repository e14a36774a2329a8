#pragma once

#include "app/library/maintenance/smart_purge.h"
#include "app/views/dashboard/missing/missing_files_texts.h"

#include <QObject>

#include <functional>

namespace vlx {

// Smart Purge as the dashboard starts it: one run at a time from this view,
// off the UI thread; the purge itself refuses to run beside another purge.
class SmartPurgeRun final : public QObject {
    Q_OBJECT
public:
    // Runs Smart Purge behind the background-work gate; blocks.
    using Purge = std::function<DbResult<SmartPurgeResult>()>;

    explicit SmartPurgeRun(QObject* owner);

    bool running() const { return running_; }
    // Starts a run; false while one runs or when the purge is not in this build.
    bool run(const Purge& purge);

Q_SIGNALS:
    void changed();
    void finished(const SmartPurgeNoticeText& notice);
    void failed(const QString& error);

private:
    bool running_ = false;
};

}  // namespace vlx
