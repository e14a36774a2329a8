#pragma once

#include "app/catalog/maintenance/smart_purge.h"
#include "app/core/guarded_continuation.h"
#include "app/views/dashboard/missing/missing_files_texts.h"

#include <QObject>

#include <functional>
#include <stop_token>

namespace vlx {

// Smart Purge as the dashboard starts it: one run at a time from this view,
// on the runner it is given (whose owner stops and waits for it before the
// library closes); the purge itself refuses to run beside another purge.
class SmartPurgeRun final : public QObject {
    Q_OBJECT
public:
    // Runs Smart Purge behind the background-work gate until `stop` fires; blocks.
    using Purge = std::function<DbResult<SmartPurgeResult>(std::stop_token stop)>;

    explicit SmartPurgeRun(QObject* owner);

    bool running() const { return running_; }
    // Starts a run; false while one runs or when the purge or a runner is not in this build.
    bool run(const Purge& purge, const BackgroundRunner& runner);

Q_SIGNALS:
    void changed();
    void finished(const SmartPurgeNoticeText& notice);
    void failed(const QString& error);

private:
    bool running_ = false;
};

}  // namespace vlx
