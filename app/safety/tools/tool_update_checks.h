#pragma once

#include "app/core/guarded_continuation.h"
#include "app/safety/tools/tool_binaries_service.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace vlx {
class SettingsStore;
}

namespace vlx::tools {

// What the last check did: components installed, or newer ones waiting for
// the user. Never both.
struct ToolUpdateNotice {
    QStringList applied;
    QList<PendingToolUpdate> pending;
    bool empty() const { return applied.isEmpty() && pending.isEmpty(); }
};

// The banner's sentence for a notice; empty for the empty notice.
QString toolUpdateNoticeText(const ToolUpdateNotice& notice);

// Whether newer tools are installed on their own
// ("vlx_binary_autoupdate_enabled", on when absent).
bool isToolAutoUpdateEnabled(const SettingsStore& settings);

// The tool update checks of a run: at start, and every 12 hours after it
// while automatic tool updates were off at start; with them on it installs,
// else it announces what waits. The notice it publishes is what the tools
// banner shows. Lives on the UI thread; the checks run on the runner.
class ToolUpdateChecks : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::hours kRecheckEvery{12};

    ToolUpdateChecks(ToolBinariesService& service, SettingsStore& settings, BackgroundRunner runner,
                     QObject* parent = nullptr);

    // Once per run.
    void start();
    bool rechecking() const { return timer_.isActive(); }

    const ToolUpdateNotice& notice() const { return notice_; }
    void publish(ToolUpdateNotice notice);
    // Hides the notice for the rest of the run, until another is published.
    void dismiss() { publish({}); }

    // "Update now": installs what the manifest offers whatever the setting
    // says; `done` gets the keys installed (on this object's thread).
    void updateNow(std::function<void(const QStringList& installed)> done);

Q_SIGNALS:
    void noticeChanged(const vlx::tools::ToolUpdateNotice& notice);

private:
    void check(bool atStart);

    ToolBinariesService& service_;
    SettingsStore& settings_;
    BackgroundRunner runner_;
    ToolUpdateNotice notice_;
    QTimer timer_;
    bool started_ = false;
};

}  // namespace vlx::tools
