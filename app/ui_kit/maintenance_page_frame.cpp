/*
 * Lays out a settings page with a title and status line above a scrolling column of explanation
 * and job list. restyle() has two duties: it applies fonts, colours and spacing, and it reads the
 * job status afresh. Both the scheduler's revisionChanged signal and the RestyleHook lead to it,
 * so either one also refreshes the status text.
 */
#include "app/ui_kit/maintenance_page_frame.h"

#include "app/core/maintenance_status.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/view_helpers.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vlx {

// The frame keeps references to the scheduler and the settings, so both must outlive it. The
// labels start without a parent and get one when they join a layout.
MaintenancePageFrame::MaintenancePageFrame(BackgroundMaintenanceScheduler& scheduler, const SettingsStore& settings,
                                           QWidget* jobList, QWidget* parent)
    : QWidget(parent),
      scheduler_(scheduler),
      settings_(settings),
      title_(plainLabel(QStringLiteral("Maintenance"))),
      status_(plainLabel({})),
      intro_(plainLabel(QStringLiteral(
          "The jobs VLX runs on its own: what each is for, what it last did and when, and when it runs next. Run now "
          "starts one straight away, and the Processing panel shows it while it runs. A job whose last run failed is "
          "listed first, with what went wrong."))),
      gap_(new QWidget),
      content_(new QWidget) {
    auto* column = new QVBoxLayout(this);
    column->addWidget(title_);
    column->addWidget(status_);
    intro_->setWordWrap(true);
    auto* contentColumn = new QVBoxLayout(content_);
    contentColumn->setSpacing(0);
    contentColumn->addWidget(intro_);
    contentColumn->addWidget(gap_);
    if (jobList != nullptr) contentColumn->addWidget(jobList);
    contentColumn->addStretch();
    column->addWidget(new ScrollPane(content_), 1);
    // Passing this as the context ends the connection when the frame is destroyed.
    connect(&scheduler_, &BackgroundMaintenanceScheduler::revisionChanged, this, [this] { restyle(); });
    new RestyleHook(this, [this] { restyle(); });
}

void MaintenancePageFrame::restyle() {
    const AppPalette palette = paletteOf(this);
    const ResponsiveScale scale = responsiveScaleOf(this);
    title_->setFont(fontOfSize(scale.scaleByBlend(20), QFont::DemiBold));
    const QStringList jobs = scheduler_.jobIds();
    // Without jobs there is nothing to report, so the line is hidden.
    status_->setVisible(!jobs.isEmpty());
    const MaintenanceStatus status = readMaintenanceStatus(settings_, jobs);
    // One such job is enough for bold red text; the paler red is for the dark palette.
    const bool attention = status.jobsNeedingAttention > 0;
    status_->setText(status.text);
    status_->setFont(fontOfSize(scale.scaleByBlend(12), attention ? QFont::DemiBold : QFont::Normal));
    setTextColour(status_, attention ? QColor(palette.isDark() ? 0xFCA5A5 : 0x991B1B) : palette.textMutedColor());
    intro_->setFont(fontOfSize(scale.scaleByBlend(12)));
    setTextColour(intro_, palette.textSecondaryColor());
    // The gap is a widget rather than layout spacing, so each restyle can simply set its height
    // again.
    gap_->setFixedHeight(px(scale.scaledSpacing(14)));
    content_->layout()->setContentsMargins(scaledInsets(scale, 24, 12));
}

}  // namespace vlx
