/*
 * Shows the state of background work as a tool button with icon, label and badge, and opens the
 * Processing panel when pressed. Signals from the jobs state and the work gate, like a restyle,
 * lead to refresh(), which reads both sources again and derives the whole look from them. Either
 * source may be null: the chip then counts zero running jobs, or takes the work as not paused.
 */
#include "app/automation/ui/processing_chip.h"

#include "app/automation/processing/processing_jobs_state.h"
#include "app/core/background_work_gate.h"
#include "app/ui_kit/anchored_flyout.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace vlx {
namespace {

// Idle breaks out of the switch to the check mark below, which also serves an icon value without a
// case.
QPixmap chipIcon(ProcessingChipState::Icon icon, const QColor& colour, qreal ratio) {
    switch (icon) {
        case ProcessingChipState::Icon::sync:
            return tintedPixmap(appIcon(QStringLiteral("sync")), colour, 16, ratio);
        case ProcessingChipState::Icon::paused:
            // The two bars span x 6 to 18 and y 5 to 19, so the sign is centred on (12, 12).
            return gridGlyphPixmap(16, ratio, [colour](QPainter& painter) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour);
                painter.drawRoundedRect(QRectF(6, 5, 4, 14), 1, 1);
                painter.drawRoundedRect(QRectF(14, 5, 4, 14), 1, 1);
            });
        case ProcessingChipState::Icon::idle:
            break;
    }
    return glyphPixmap(Glyph::Check, colour, 16, ratio);
}

}  // namespace

ProcessingChip::ProcessingChip(ProcessingPanelSources sources, QWidget* parent)
    : QToolButton(parent), sources_(std::move(sources)), badge_(new QLabel) {
    setObjectName(QStringLiteral("ProcessingChip"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    badge_->setObjectName(QStringLiteral("ProcessingChipBadge"));
    badge_->setAlignment(Qt::AlignCenter);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 2, 0);
    row->addStretch(1);
    row->addWidget(badge_, 0, Qt::AlignVCenter);
    connect(this, &QToolButton::clicked, this, &ProcessingChip::openPanel);
    if (sources_.jobs) connect(sources_.jobs, &ProcessingJobsState::changed, this, &ProcessingChip::refresh);
    if (sources_.gate) {
        // Queued, so refresh() runs from the event loop of the chip's thread and not inside the
        // gate's own call, whichever thread emitted the signal.
        connect(sources_.gate, &BackgroundWorkGate::changed, this, &ProcessingChip::refresh, Qt::QueuedConnection);
    }
    new RestyleHook(this, [this] { refresh(); });
    refresh();
}

void ProcessingChip::refresh() {
    const int running = sources_.jobs ? sources_.jobs->runningJobCount() : 0;
    state_ = processingChipState(running, sources_.gate && sources_.gate->isPaused());
    const AppPalette palette = paletteOf(this);
    setText(state_.label);
    setToolTip(state_.tooltip);
    setFont(fontOfSize(responsiveScaleOf(this).scaleByBlend(11)));
    setIcon(QIcon(chipIcon(state_.icon, palette.textSecondaryColor(), devicePixelRatioF())));
    // At zero the badge is hidden, so the "0" written next is not seen.
    badge_->setVisible(state_.badge > 0);
    badge_->setText(QString::number(state_.badge));
    badge_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 0 5px; "
                                         "font-size: 9px; font-weight: 700; }")
                              .arg(cssColor(palette.accentColor()), cssColor(palette.backgroundColor())));
    // Room for the badge at the right end.
    setStyleSheet(state_.badge > 0 ? QStringLiteral("QToolButton { padding-right: 22px; }") : QString());
}

void ProcessingChip::openPanel() {
    // panel_ is a QPointer and turns null once the panel is destroyed: a press while the panel
    // exists does nothing, a later one builds a new panel.
    if (panel_) return;
    // Anchored at the chip's bottom-right corner.
    auto* flyout = new AnchoredFlyout(this, {.name = QStringLiteral("ProcessingFlyout"), .edge = FlyoutEdge::Right});
    panel_ = new ProcessingPanel(sources_);
    flyout->setContent(panel_);
}

}  // namespace vlx
