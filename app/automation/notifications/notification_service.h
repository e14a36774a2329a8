#pragma once

#include "app/automation/notifications/notification_channels.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <stop_token>

#include "app/base/result.h"

namespace vlx {

class InAppNoticeCenter;

// The one way every part of the program reports an event: the notice in the
// corner of the window first, then the event to each endpoint that subscribes
// to it. Sending blocks on the secure store and the network, so it runs on
// the background threads handed in; the caller never waits unless it wants to.
class NotificationService {
public:
    // Runs work off the calling thread; `stop` fires when the program closes,
    // which abandons a send under way and serves no further endpoint.
    using Runner = std::function<void(std::function<void(std::stop_token stop)> work)>;

    NotificationService(const SettingsStore& settings, std::shared_ptr<VlxSecureStorage> secrets,
                        InAppNoticeCenter& notices, Runner runInBackground, const Clock& clock,
                        NotificationChannelOptions options = {});

    // Shows the event's in-app notice (unless the user switched it off), then
    // serves the endpoints on a background thread. Never fails towards the
    // caller: a notice that cannot be built and every endpoint's failure are
    // logged. The future finishes when every endpoint was served. The details
    // are copied; the caller's map is never changed. Safe from any thread.
    QFuture<void> notify(NotificationEvent event, const NotificationDetails& details) const;

    // The endpoint screen's "Send test": nothing or the reason it failed.
    QFuture<Result<void>> sendTest(const NotificationEndpoint& endpoint) const;

    // The process-wide service that start-up installs once its providers
    // exist, and removes before they go.
    static void installShared(std::shared_ptr<NotificationService> service);
    static std::shared_ptr<NotificationService> shared();

private:
    void showNotice(NotificationEvent event, const NotificationDetails& details) const;

    const SettingsStore& settings_;
    std::shared_ptr<VlxSecureStorage> secrets_;
    InAppNoticeCenter& notices_;
    Runner runInBackground_;
    const Clock& clock_;
    NotificationChannelOptions options_;
};

// Reports the event through the installed service. Before start-up installed
// one (or after the close removed it), the event is only logged.
QFuture<void> notify(NotificationEvent event, const NotificationDetails& details);

}  // namespace vlx
