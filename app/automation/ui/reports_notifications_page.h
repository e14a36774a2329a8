#pragma once

#include "app/automation/notifications/notification_endpoints.h"
#include "app/core/guarded_continuation.h"

#include <QFuture>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/base/result.h"

class QVBoxLayout;

namespace vlx {

class EndpointEditorDialog;
class InAppNoticesSection;
class SettingsStore;

struct NotificationSettingsServices {
    SettingsStore* settings = nullptr;
    VlxSecureStorage* secrets = nullptr;
    // Runs the secure store's blocking calls off the UI thread.
    BackgroundRunner runInBackground;
    // Sends a test message to the endpoint: nothing, or why it failed. None:
    // each endpoint's "Test" is shown disabled with the reason.
    std::function<QFuture<Result<void>>(const NotificationEndpoint&)> sendTest;
    // "Remove endpoint?": true only for "Remove".
    std::function<bool(QWidget* context, const QString& title, const QString& text)> confirmRemove;
};

// The "Remove endpoint?" question as a dialog with "Cancel" and "Remove".
bool askToRemoveEndpoint(QWidget* context, const QString& title, const QString& text);

// The "Reports & Notifications" settings: the in-app notice switches, and the
// external endpoints with their test, edit and remove, and adding one. The
// secure store is only ever called on a worker; an endpoint's list entry is
// written only after its secrets were, so a refused store changes nothing.
class ReportsNotificationsPage : public QWidget {
    Q_OBJECT

public:
    explicit ReportsNotificationsPage(NotificationSettingsServices services, QWidget* parent = nullptr);
    ~ReportsNotificationsPage() override;

    bool isLoading() const { return loading_; }
    const std::vector<NotificationEndpoint>& endpoints() const { return endpoints_; }
    InAppNoticesSection* inAppSection() const { return inApp_; }
    // The endpoint dialog while one is open.
    EndpointEditorDialog* openEditor() const;

private:
    void reload();
    void showEndpoints();
    void showAreaState(std::size_t shown);
    void addEndpoint();
    void editEndpoint(const NotificationEndpoint& endpoint);
    void openEditorFor(const std::optional<EndpointWithSecrets>& edited);
    void saveEndpoint(const EndpointWithSecrets& result, bool isEdit);
    void removeEndpoint(const NotificationEndpoint& endpoint);
    void testEndpoint(const NotificationEndpoint& endpoint);
    void showStoreError(const QString& title, const SecureStoreError& error);

    NotificationSettingsServices services_;
    std::unique_ptr<BackgroundCalls> calls_;
    std::vector<NotificationEndpoint> endpoints_;
    bool loading_ = true;
    InAppNoticesSection* inApp_;
    QWidget* area_;
    // The loading ring, the empty state and the list, one shown at a time.
    std::vector<QWidget*> areaStates_;
    QVBoxLayout* list_;
};

}  // namespace vlx
