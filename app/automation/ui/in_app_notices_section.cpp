/*
 * Builds a settings block of switches that take their state from the settings store once, on
 * construction, and write each toggle straight back to it. The master switch also enables or greys
 * out the event switches. Nothing here listens to the store, so a value changed elsewhere while
 * the block is open doesn't move its ticks.
 */
#include "app/automation/ui/in_app_notices_section.h"

#include "app/automation/notifications/in_app_notices.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace vlx {

InAppNoticesSection::InAppNoticesSection(SettingsStore& settings, QWidget* parent)
    : QWidget(parent), settings_(settings), master_(new QCheckBox(QStringLiteral("Show in-app notices"))) {
    setObjectName(QStringLiteral("inAppNoticesSection"));
    master_->setObjectName(QStringLiteral("inAppNoticesMaster"));
    master_->setChecked(inAppNoticesEnabled(settings_));

    auto* switches = new QWidget;
    auto* row = new WrappingRowLayout(switches);
    row->setItemSpacing(8);
    row->setLineSpacing(4);
    for (NotificationEvent event : kAllNotificationEvents) {
        auto* box = new QCheckBox(notificationEventLabel(event));
        box->setObjectName(QStringLiteral("inAppNotice_") + notificationEventName(event));
        // Equal widths line the switches up in columns: two side by side need 260 + 8 + 260 = 528
        // px.
        box->setFixedWidth(260);
        // Set before the connection below, so loading the stored value doesn't count as a toggle
        // and write it back.
        box->setChecked(inAppNoticeEnabledFor(settings_, event));
        box->setEnabled(master_->isChecked());
        connect(box, &QCheckBox::toggled, this,
                [this, event](bool on) { setInAppNoticeEnabledFor(settings_, event, on); });
        row->addWidget(box);
        events_.emplace(event, box);
    }
    connect(master_, &QCheckBox::toggled, this, [this](bool on) {
        setInAppNoticesEnabled(settings_, on);
        // Disabling a box doesn't emit toggled, so the stored choice for each event stays as it
        // was.
        for (const auto& [event, box] : events_) box->setEnabled(on);
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(toneLabel(QStringLiteral("In-app notices"), 14, TextTone::Primary, 600));
    column->addWidget(toneLabel(QStringLiteral("A small notice in the corner of the window when background work "
                                               "finishes — a model download, subtitle generation, a transcode, a "
                                               "library scan. It stays about five seconds; hovering keeps it."),
                                12, TextTone::Secondary));
    column->addWidget(master_);
    column->addWidget(switches);
}

}  // namespace vlx
