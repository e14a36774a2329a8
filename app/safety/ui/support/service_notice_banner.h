#pragma once

#include "app/safety/support/service_notices.h"
#include "app/ui_kit/painted_panel.h"

#include <QTimer>

#include <functional>

class QLabel;
class QPushButton;

namespace vlx {
class ElidedLabel;
class SettingsStore;
}

namespace vlx::support {

class ServiceStatus;

struct ServiceNoticeBannerServices {
    ServiceStatus& status;
    SettingsStore& settings;
    // Follows whether a Plex server is saved: calls `changed` with every new
    // answer, on the UI thread, for as long as `owner` lives.
    std::function<void(QObject* owner, std::function<void(bool)> changed)> followPlexServer;
    QList<Announcement> announcements;
    QUrl statusPage;
    std::function<void(const QUrl&)> openLink;
    std::function<QDateTime()> now = &QDateTime::currentDateTime;
};

// The one banner about the online services: maintenance in effect, an
// outage, maintenance coming, or an announcement, with its link and
// "Dismiss" (remembered across restarts). Looked at again every minute,
// whenever a new status document arrives and whenever the saved Plex servers
// change; takes no space without a notice.
class ServiceNoticeBanner : public PaintedPanel {
    Q_OBJECT
public:
    explicit ServiceNoticeBanner(ServiceNoticeBannerServices services, QWidget* parent = nullptr);

    const std::optional<ServiceNotice>& notice() const { return notice_; }
    // Shows what applies now.
    void refresh();

Q_SIGNALS:
    void noticeChanged();

private:
    void restyle();

    ServiceNoticeBannerServices services_;
    QTimer clock_;
    bool hasPlexServer_ = false;
    std::optional<ServiceNotice> notice_;
    QLabel* icon_;  // the kind's: spanner, warning, calendar or information
    QLabel* message_;
    ElidedLabel* detail_;  // at most two lines
    QPushButton* link_;
    QPushButton* dismiss_;
};

}  // namespace vlx::support
