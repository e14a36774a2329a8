#pragma once

#include "app/core/guarded_continuation.h"
#include "app/safety/support/service_notices.h"
#include "app/ui_kit/painted_panel.h"

#include <QTimer>

#include <functional>

class QLabel;
class QPushButton;

namespace vlx {
class SettingsStore;
}

namespace vlx::support {

class ServiceStatus;

struct ServiceNoticeBannerServices {
    ServiceStatus& status;
    SettingsStore& settings;
    // Whether a Plex server is saved; blocking, on `runner`.
    std::function<bool()> hasPlexServer;
    BackgroundRunner runner;
    QList<Announcement> announcements;
    QUrl statusPage;
    std::function<void(const QUrl&)> openLink;
    std::function<QDateTime()> now = &QDateTime::currentDateTime;
};

// The one banner about the online services: maintenance in effect, an
// outage, maintenance coming, or an announcement, with its link and
// "Dismiss" (remembered across restarts). Looked at again every minute and
// whenever a new status document arrives; takes no space without a notice.
class ServiceNoticeBanner : public PaintedPanel {
    Q_OBJECT
public:
    explicit ServiceNoticeBanner(ServiceNoticeBannerServices services, QWidget* parent = nullptr);

    const std::optional<ServiceNotice>& notice() const { return notice_; }
    // Reads the Plex flag again and shows what applies now.
    void refresh();

Q_SIGNALS:
    void noticeChanged();

private:
    void showNotice();
    void restyle();

    ServiceNoticeBannerServices services_;
    QTimer clock_;
    bool hasPlexServer_ = false;
    std::optional<ServiceNotice> notice_;
    QLabel* message_;
    QLabel* detail_;
    QPushButton* link_;
    QPushButton* dismiss_;
};

}  // namespace vlx::support
