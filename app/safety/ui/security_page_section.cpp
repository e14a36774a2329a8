#include "app/safety/ui/security_page_section.h"

#include "app/naming/settings/naming_settings.h"
#include "app/safety/support/usage_snapshot.h"
#include "app/safety/telemetry_service.h"
#include "app/safety/ui/security_page.h"
#include "app/safety/ui/security_page_blocks.h"
#include "app/safety/ui/support/usage_preview_dialog.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/settings_blocks.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vlx {
namespace {

QWidget* group(const QString& title, const QList<QWidget*>& children) {
    return new SettingsSectionCard(SettingsSectionCard::Variant::A, title, children);
}

}  // namespace

SecurityPrivacySection::SecurityPrivacySection(SecurityPageServices services, ScreenOpened screenOpened,
                                               QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      screenOpened_(std::move(screenOpened)),
      stack_(new QStackedWidget),
      summary_(nullptr) {
    setObjectName(QStringLiteral("security-privacy-section"));
    summary_ = summary();
    stack_->addWidget(summary_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(stack_);
}

QWidget* SecurityPrivacySection::summary() {
    open_ = secondaryButton(QStringLiteral("Open security settings"));
    open_->setObjectName(QStringLiteral("security-open"));
    open_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(open_, &QPushButton::clicked, this, &SecurityPrivacySection::openSecurityScreen);

    // A build that cannot send crash reports does not offer to.
    const bool crashReportsPossible = services_.telemetry != nullptr && services_.telemetry->canSendCrashReports();
    QList<QWidget*> crash;
    if (crashReportsPossible) {
        crashReports_ = new QCheckBox(QStringLiteral("Send anonymous crash reports"));
        crashReports_->setObjectName(QStringLiteral("privacy-crash-reports"));
        crashReports_->setChecked(services_.telemetry->crashReporting());
        connect(crashReports_, &QCheckBox::toggled, this, &SecurityPrivacySection::storeOptIns);
        crash << crashReports_
              << sectionLine(QStringLiteral("Reports are sent as crash-report envelopes holding the stack trace, OS "
                                            "family, VLX version, an anonymous device UUID that resets on factory "
                                            "reset. No filenames, no library content, no PII."));
    } else {
        QLabel* none = sectionLine(QStringLiteral("This build sends no crash reports."));
        none->setObjectName(QStringLiteral("privacy-no-crash-reports"));
        crash << none;
    }
    usageStats_ = new QCheckBox(QStringLiteral("Send weekly aggregate usage stats (off by default)"));
    usageStats_->setObjectName(QStringLiteral("privacy-usage-stats"));
    // The opt-in as the running service holds it, before the page is drawn.
    if (services_.telemetry != nullptr) usageStats_->setChecked(services_.telemetry->telemetry());
    connect(usageStats_, &QCheckBox::toggled, this, &SecurityPrivacySection::storeOptIns);

    QList<QWidget*> usage{usageStats_, sectionLine(QStringLiteral("If you opt in, your install sends a small weekly "
                                                                  "snapshot:"))};
    for (const char* line :
         {"Counts of files renamed in the last 7 days, by type (TV / Movie / Other / Unknown).",
          "Total files renamed since you opted in (lifetime counter).", "Naming preset (Plex / Jellyfin / Custom).",
          "VLX version + OS family (Windows / Linux only — no version, no kernel).",
          "Whether AI features are enabled (yes/no — never which model).",
          "A throwaway install ID that rotates on every major version bump."}) {
        usage << new SettingsBulletLine(QString::fromUtf8(line));
    }
    auto* preview = secondaryButton(QStringLiteral("Show me what would be sent"));
    preview->setObjectName(QStringLiteral("privacy-usage-preview"));
    preview->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(preview, &QPushButton::clicked, this, &SecurityPrivacySection::showUsagePreview);
    usage << sectionLine(QStringLiteral("Nothing about which files. Nothing about your library. No filenames, no "
                                        "paths, no metadata lookups, no region or IP. The Cloudflare layer in front "
                                        "of the receiving endpoint strips IP before forwarding. Per-install "
                                        "snapshots are discarded after 7 days; only fleet-wide aggregates are kept."))
          << preview
          << sectionLine(QStringLiteral("Already-sent data is aggregated; your contributions can't be deleted from "
                                        "the totals, but no further data will be sent if you turn this off."));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 12, 12);
    column->setSpacing(0);
    column->addWidget(toneLabel(QStringLiteral("Security & Privacy"), 20, TextTone::Primary, 600));
    column->addWidget(sectionLine(crashReportsPossible ? QStringLiteral("PIN and stored credentials, plus the opt-in "
                                                                        "flags for crash reporting and usage stats.")
                                                       : QStringLiteral("PIN and stored credentials, plus the opt-in "
                                                                        "flag for usage stats.")));
    column->addSpacing(12);
    column->addWidget(group(QStringLiteral("PIN & credentials"),
                            {sectionLine(QStringLiteral("Set a PIN to protect the app at launch, manage stored "
                                                        "credentials, and review login activity. The PIN is stored "
                                                        "as a secure hash — it cannot be recovered if forgotten.")),
                             open_}));
    column->addWidget(group(QStringLiteral("Crash reporting"), crash));
    column->addWidget(group(QStringLiteral("Weekly usage stats"), usage));
    column->addStretch(1);
    return new ScrollPane(content);
}

void SecurityPrivacySection::showUsagePreview() {
    if (services_.settings == nullptr) return;
    const Json snapshot = support::buildUsageSnapshot(*services_.settings, naming_settings::preset(*services_.settings),
                                                      support::usageAppVersion(), QDateTime::currentDateTime());
    auto* dialog = new support::UsagePreviewDialog(QString::fromStdString(snapshot.dump(2)), window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void SecurityPrivacySection::storeOptIns() {
    if (services_.telemetry == nullptr) return;
    // Without the crash-report choice on the page, the stored one stays as it was.
    const bool crashReporting = crashReports_ != nullptr ? crashReports_->isChecked()
                                                         : services_.telemetry->crashReporting();
    services_.telemetry->setTelemetryPreferences(crashReporting, usageStats_->isChecked());
}

void SecurityPrivacySection::openSecurityScreen() {
    if (screen_) return;
    screen_ = new SecuritySettingsScreen(services_);
    connect(screen_, &SecuritySettingsScreen::backRequested, this, &SecurityPrivacySection::closeSecurityScreen);
    if (screenOpened_) screenOpened_(*screen_);
    stack_->addWidget(screen_);
    stack_->setCurrentWidget(screen_);
    screen_->setFocus(Qt::OtherFocusReason);
}

void SecurityPrivacySection::closeSecurityScreen() {
    stack_->setCurrentWidget(summary_);
    if (screen_) {
        stack_->removeWidget(screen_);
        screen_->deleteLater();
        screen_ = nullptr;
    }
    open_->setFocus(Qt::OtherFocusReason);
}

}  // namespace vlx
