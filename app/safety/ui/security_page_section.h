#pragma once

#include "app/safety/ui/security_page.h"
#include "app/safety/ui/security_page_services.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QPushButton;
class QStackedWidget;

namespace vlx {

// The "Security & Privacy" page of the settings window: a summary with
// "Open security settings", which brings up the full Security page in its
// place (its back button returns here), and the two privacy opt-ins, crash
// reports and weekly usage statistics, which the telemetry service stores.
class SecurityPrivacySection : public QWidget {
    Q_OBJECT
public:
    // Called with every Security page the section opens, so that the caller
    // can add what it builds elsewhere (the audit log section).
    using ScreenOpened = std::function<void(SecuritySettingsScreen& screen)>;

    explicit SecurityPrivacySection(SecurityPageServices services, ScreenOpened screenOpened = {},
                                    QWidget* parent = nullptr);

    QPushButton* openButton() const { return open_; }
    // The full page while it is open, else null.
    SecuritySettingsScreen* securityScreen() const { return screen_; }

private:
    QWidget* summary();
    void openSecurityScreen();
    void closeSecurityScreen();
    void storeOptIns();
    void showUsagePreview();

    SecurityPageServices services_;
    ScreenOpened screenOpened_;
    QStackedWidget* stack_;
    QWidget* summary_;
    QPushButton* open_ = nullptr;
    // Absent when this build cannot send crash reports.
    QCheckBox* crashReports_ = nullptr;
    QCheckBox* usageStats_ = nullptr;
    QPointer<SecuritySettingsScreen> screen_;
};

}  // namespace vlx
