#include "app/automation/ui/processing_chip.h"

#include "app/automation/processing/processing_jobs_state.h"
#include "app/core/background_work_gate.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>

namespace vlx {
namespace {

QPixmap chipIcon(ProcessingChipState::Icon icon, const QColor& colour, qreal ratio) {
    switch (icon) {
        case ProcessingChipState::Icon::sync:
            return tintedPixmap(appIcon(QStringLiteral("sync")), colour, 16, ratio);
        case ProcessingChipState::Icon::paused:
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

// The flyout's layer over the whole window: a press outside the panel, or
// Escape, closes it.
class ProcessingFlyout : public QWidget {
public:
    explicit ProcessingFlyout(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("ProcessingFlyout"));
        setGeometry(window->rect());
        window->installEventFilter(this);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        const QWidget* panel = findChild<ProcessingPanel*>();
        if (panel && panel->geometry().contains(event->position().toPoint())) return;
        deleteLater();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            deleteLater();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        return false;
    }
};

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
    badge_->setVisible(state_.badge > 0);
    badge_->setText(QString::number(state_.badge));
    badge_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 0 5px; "
                                         "font-size: 9px; font-weight: 700; }")
                              .arg(cssColor(palette.accentColor()), cssColor(palette.backgroundColor())));
    // Room for the badge at the right end.
    setStyleSheet(state_.badge > 0 ? QStringLiteral("QToolButton { padding-right: 22px; }") : QString());
}

void ProcessingChip::openPanel() {
    if (panel_) return;
    auto* flyout = new ProcessingFlyout(window());
    panel_ = new ProcessingPanel(sources_, flyout);
    panel_->adjustSize();
    // Anchored at the chip's bottom-right corner.
    const QPoint corner = mapTo(window(), QPoint(width(), height()));
    panel_->move(std::max(0, corner.x() - panel_->width()), corner.y() + 4);
    flyout->show();
    flyout->raise();
    panel_->setFocus(Qt::PopupFocusReason);
}

}  // namespace vlx
