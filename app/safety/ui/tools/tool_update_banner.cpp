/*
 * Shows the notice held by the tool update checks as a coloured strip and starts the update from
 * it. Every notice passes through showNotice(), which sets text, controls and colours from the
 * notice and busy_. A click on "Update now" sets busy_ and hands the checks a callback; when that
 * runs, the notice is dismissed and a closable message tells the result.
 */
#include "app/safety/ui/tools/tool_update_banner.h"

#include "app/safety/tools/tool_update_checks.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace vlx::tools {

ToolUpdateBanner::ToolUpdateBanner(ToolUpdateChecks& checks, QWidget* parent)
    : PaintedPanel(parent),
      checks_(checks),
      text_(plainLabel(QString())),
      ring_(new ProgressRing(14, 2)),
      update_(secondaryButton(QStringLiteral("Update now"))),
      dismiss_(dismissButton([this] { checks_.dismiss(); })) {
    setObjectName(QStringLiteral("tool-update-banner"));
    text_->setObjectName(QStringLiteral("tool-update-text"));
    update_->setObjectName(QStringLiteral("tool-update-now"));
    text_->setWordWrap(true);
    setRadius(6);
    dismiss_->setToolTip(QStringLiteral("Dismiss for this session"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->addWidget(text_, 1);
    row->addWidget(ring_);
    row->addWidget(update_);
    row->addWidget(dismiss_, 0, Qt::AlignTop);
    connect(update_, &QPushButton::clicked, this, &ToolUpdateBanner::updateNow);
    connect(&checks_, &ToolUpdateChecks::noticeChanged, this, &ToolUpdateBanner::showNotice);
    new RestyleHook(this, [this] { restyle(); });
    // The signal tells only of changes, so a notice raised before the banner existed has to be
    // read once here.
    showNotice(checks_.notice());
}

void ToolUpdateBanner::showNotice(const ToolUpdateNotice& notice) {
    warning_ = !notice.pending.isEmpty();
    text_->setText(toolUpdateNoticeText(notice));
    update_->setVisible(warning_);
    // With one component pending and an update running, the ring shows and both buttons are
    // disabled. With nothing pending, ring and update button are hidden whatever busy_ says.
    ring_->setVisible(warning_ && busy_);
    update_->setEnabled(!busy_);
    update_->setText(busy_ ? QStringLiteral("Updating…") : QStringLiteral("Update now"));
    dismiss_->setEnabled(!busy_);
    restyle();
    // Shown with its parent; never as a window of its own before it is placed.
    if (notice.empty()) {
        hide();
    } else if (parentWidget() != nullptr) {
        show();
    }
}

void ToolUpdateBanner::updateNow() {
    if (busy_) return;
    busy_ = true;
    // The notice itself is the same, so it is drawn again by hand to bring the busy state on
    // screen.
    showNotice(checks_.notice());
    // The update can outlast the banner; the QPointer turns null when the widget is destroyed,
    // where a plain pointer would dangle.
    checks_.updateNow([banner = QPointer<ToolUpdateBanner>(this)](const QStringList& installed) {
        if (!banner) return;
        // Cleared before dismiss(), so that a showNotice() set off by it already draws idle
        // controls.
        banner->busy_ = false;
        banner->checks_.dismiss();
        if (!installed.isEmpty()) {
            showClosableNotice(banner, QStringLiteral("Updated"),
                               QStringLiteral("The updated components take effect the next time you start the app."),
                               NoticeSeverity::Success);
        } else {
            showClosableNotice(banner, QStringLiteral("Update not completed"),
                               QStringLiteral("The update could not be downloaded. It will be offered again the next "
                                              "time you start the app."),
                               NoticeSeverity::Warning);
        }
    });
}

void ToolUpdateBanner::restyle() {
    const AppPalette palette = paletteOf(this);
    setFill(warning_ ? palette.warningBackgroundColor() : palette.infoBackgroundColor());
    setTextColour(text_, warning_ ? palette.warningTextColor() : palette.infoTextColor());
}

}  // namespace vlx::tools
