#include "app/shell/ui/online_status_chip.h"

#include "app/shell/app_controller.h"
#include "app/shell/ui/shell_widgets.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace vlx {
namespace {

QColor amberOf(const AppPalette& palette) {
    return palette.isDark() ? QColor(0xFC, 0xD3, 0x4D) : QColor(0x92, 0x40, 0x0E);
}

}  // namespace

OnlineStatusChip::OnlineStatusChip(AppController& controller, QWidget* parent)
    : PaintedPanel(parent), controller_(controller), icon_(new QLabel), label_(plainLabel(QString())) {
    setObjectName(QStringLiteral("onlineStatusChip"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(4);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addWidget(label_, 0, Qt::AlignVCenter);
    new RestyleHook(this, [this] { restyle(); });
    // The controller announces from the thread that read the settings; the
    // pill follows on its own thread.
    connect(&controller_, &AppController::changed, this, &OnlineStatusChip::refresh, Qt::QueuedConnection);
    refresh();
}

void OnlineStatusChip::refresh() {
    const OnlineStatus before = status_;
    status_ = onlineStatusOf(controller_);
    setVisible(status_ != OnlineStatus::hidden);
    if (status_ == OnlineStatus::offline) {
        label_->setText(QStringLiteral("Offline"));
        setToolTip(QStringLiteral("Offline mode is on: VLX makes no network calls, so metadata look-ups and "
                                  "downloads are unavailable. Turn it off in Settings → General."));
    } else if (status_ == OnlineStatus::lookupsOff) {
        label_->setText(QStringLiteral("Lookups off"));
        setToolTip(QStringLiteral("Online, but TheTVDB lookups are off, so episode names and show search will find "
                                  "nothing. Turn them on in Settings → General."));
    } else if (status_ == OnlineStatus::noService) {
        label_->setText(QStringLiteral("Lookups off"));
        setToolTip(
            QStringLiteral("Online, but no metadata service is configured, so nothing is looked up: names come "
                           "from the files and folders, and Fix match sets a match by its TheTVDB id."));
    }
    if (status_ != before) {
        // The walkthroughs read what the pill says from the log.
        qInfo().noquote() << (status_ == OnlineStatus::hidden
                                  ? QStringLiteral("OnlineStatusChip: hidden")
                                  : QStringLiteral("OnlineStatusChip: \"%1\": %2").arg(label_->text(), toolTip()));
    }
    restyle();
}

void OnlineStatusChip::restyle() {
    const AppPalette palette = paletteOf(this);
    const ResponsiveScale scale = responsiveScaleOf(this);
    const QColor amber = amberOf(palette);
    QColor border = amber;
    border.setAlphaF(0.4);
    setFill(palette.statusPillBackgroundColor());
    setBorder(border, 1);
    setRadius(scale.scaleByBlendFloor60(4));
    label_->setFont(fontOfSize(scale.scaleByBlend(11), QFont::DemiBold));
    setTextColour(label_, amber);
    const int iconSize = static_cast<int>(std::lround(scale.scaleByBlend(12)));
    const QString icon = status_ == OnlineStatus::offline ? QStringLiteral("offline") : QStringLiteral("globe");
    icon_->setPixmap(tintedPixmap(shellIcon(icon), amber, iconSize, devicePixelRatioF()));
}

}  // namespace vlx
