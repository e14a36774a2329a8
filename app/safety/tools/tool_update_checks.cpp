/*
 * Checks for tool updates at start and, when automatic updates are off, again on a timer, and
 * turns the outcome into one notice. The blocking work goes to the background runner, and the
 * result is posted back before the notice is stored and signalled. With automatic updates on, the
 * worker installs and reports what it applied; otherwise it only lists what waits. A check that
 * finds nothing posts nothing, so an earlier notice stays.
 */
#include "app/safety/tools/tool_update_checks.h"

#include "app/core/settings_store.h"
#include "app/safety/tools/tool_manifest.h"

#include <QDebug>

namespace vlx::tools {

QString toolUpdateNoticeText(const ToolUpdateNotice& notice) {
    if (notice.empty()) return {};
    if (notice.pending.isEmpty()) {
        QStringList names;
        for (const QString& key : notice.applied) names << toolDisplayName(key);
        return u"Bundled components were updated (" + names.join(u", ") +
               u"). The update takes effect the next time you start the app.";
    }
    QStringList updates;
    for (const PendingToolUpdate& update : notice.pending) updates << toolDisplayName(update.key) + u' ' + update.version;
    return u"A security update for bundled components is available (" + updates.join(u", ") + u").";
}

bool isToolAutoUpdateEnabled(const SettingsStore& settings) {
    // An absent setting counts as on.
    return settings.getBool(QStringLiteral("vlx_binary_autoupdate_enabled")).value_or(true);
}

ToolUpdateChecks::ToolUpdateChecks(ToolBinariesService& service, SettingsStore& settings, BackgroundRunner runner,
                                   QObject* parent)
    : QObject(parent), service_(service), settings_(settings), runner_(std::move(runner)) {
    timer_.setInterval(kRecheckEvery);
    connect(&timer_, &QTimer::timeout, this, [this] { check(false); });
}

void ToolUpdateChecks::start() {
    if (started_) return;
    started_ = true;
    // The timer starts only when the setting is off at this moment, but each tick reads it again
    // in check, so turning it on later makes the next tick install.
    if (!isToolAutoUpdateEnabled(settings_)) timer_.start();
    check(true);
}

void ToolUpdateChecks::publish(ToolUpdateNotice notice) {
    notice_ = std::move(notice);
    Q_EMIT noticeChanged(notice_);
}

void ToolUpdateChecks::check(bool atStart) {
    // The setting is read before the work is handed over, so the worker never touches the settings
    // store, and a change made meanwhile counts from the next check.
    const GuardedPost post(this);
    // The worker touches only the service, which outlives this object.
    runner_([this, &service = service_, post, atStart, automatic = isToolAutoUpdateEnabled(settings_)](
                std::stop_token stop) {
        if (stop.stop_requested()) return;
        if (automatic) {
            const QStringList applied = service.checkAndApplyUpdates();
            if (applied.isEmpty()) return;
            if (atStart) {
                qInfo().noquote() << u"[BinaryUpdate] applied updates for: " + applied.join(u", ") +
                                         u" (takes effect next launch)";
            }
            post([this, applied] { publish({applied, {}}); });
            return;
        }
        const QList<PendingToolUpdate> pending = service.listPendingUpdates();
        if (!pending.isEmpty()) post([this, pending] { publish({{}, pending}); });
    });
}

void ToolUpdateChecks::updateNow(std::function<void(const QStringList& installed)> done) {
    const GuardedPost post(this);
    // Installs whatever the setting says and publishes no notice. `done` is posted for an empty
    // list too, so a waiting screen also hears that nothing was installed.
    runner_([&service = service_, post, done = std::move(done)](std::stop_token) {
        const QStringList installed = service.checkAndApplyUpdates();
        post([done, installed] { done(installed); });
    });
}

}  // namespace vlx::tools
