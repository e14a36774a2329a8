/*
 * Shows one background job as a title beside its status, with a progress bar and a detail text
 * that come and go with the job's state. The constructor lays out empty widgets and keeps a copy
 * of the job; restyle() then sets text, colours, sizes and visibility together. setJob() and the
 * restyle hook both lead there, so new job data and a new look take the same path.
 */
#include "app/automation/ui/processing_job_row.h"

#include "app/core/clock.h"
#include "app/automation/processing/processing_job_text.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace vlx {

// The clock is kept as a plain pointer, so one passed in has to outlive the row.
ProcessingJobRow::ProcessingJobRow(const ProcessingJob& job, const Clock* clock, QWidget* parent)
    : QWidget(parent),
      job_(job),
      clock_(clock != nullptr ? clock : &SystemClock::instance()),
      title_(new ElidedLabel({}, 2)),
      status_(plainLabel({})),
      progress_(new QProgressBar),
      detail_(new ElidedLabel({}, 4)),
      progressGap_(new QWidget),
      detailGap_(new QWidget) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The layout adds no spacing of its own; the gaps are widgets, so that each can be hidden
    // along with the part below it.
    column->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(title_, 1);
    line->addWidget(status_, 0, Qt::AlignTop);
    column->addLayout(line);
    column->addWidget(progressGap_);
    progress_->setTextVisible(false);
    column->addWidget(progress_);
    column->addWidget(detailGap_);
    column->addWidget(detail_);
    new RestyleHook(this, [this] { restyle(); });
}

void ProcessingJobRow::setJob(const ProcessingJob& job) {
    job_ = job;
    restyle();
}

void ProcessingJobRow::restyle() {
    const AppPalette palette = paletteOf(this);
    const ResponsiveScale scale = responsiveScaleOf(this);
    // The status text is worked out for the moment of this call and stays as it is until restyle()
    // runs again.
    const JobStatusLine statusLine = jobStatusLine(job_, clock_->now());
    const QColor failed = palette.destructiveButtonColor();

    title_->setFullText(job_.title);
    title_->setFont(fontOfSize(scale.scaleByBlend(12), QFont::DemiBold));
    setTextColour(title_, palette.textPrimaryColor());

    status_->setText(statusLine.text);
    status_->setFont(fontOfSize(scale.scaleByBlend(11)));
    setTextColour(status_, statusLine.tone == JobStatusTone::Failed    ? failed
                           : statusLine.tone == JobStatusTone::Running ? palette.textPrimaryColor()
                                                                       : palette.textMutedColor());

    const bool running = job_.state == ProcessingState::Running;
    progressGap_->setFixedHeight(px(scale.scaledSpacing(3)));
    progressGap_->setVisible(running);
    progress_->setVisible(running);
    progress_->setFixedHeight(std::max(1, static_cast<int>(std::ceil(scale.scaledSpacing(4.5)))));
    // A fraction of 0.375 gives 37.5 and shows as 38. The range is set again here because the bar
    // may still have the endless 0 to 0 range from an earlier call.
    if (const std::optional<double> fraction = jobProgressFraction(job_)) {
        progress_->setRange(0, 100);
        progress_->setValue(static_cast<int>(std::lround(*fraction * 100.0)));
    } else {
        progress_->setRange(0, 0);  // runs without an end
    }
    progress_->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; }"
                                            "QProgressBar::chunk { background: %2; border-radius: 2px; }")
                                 .arg(cssColor(palette.surfaceVariantColor()), cssColor(palette.accentColor())));

    // An error takes the place of the step and counts even when its text is empty. A queued job
    // shows no step.
    const bool showError = job_.error.has_value();
    const bool showStep = !showError && !job_.step.isEmpty() && job_.state != ProcessingState::Queued;
    detailGap_->setFixedHeight(px(scale.scaledSpacing(2)));
    detailGap_->setVisible(showError || showStep);
    detail_->setVisible(showError || showStep);
    detail_->setFullText(showError ? *job_.error : job_.step);
    detail_->setFont(fontOfSize(scale.scaleByBlend(11)));
    setTextColour(detail_, showError ? failed : palette.textSecondaryColor());
}

}  // namespace vlx
