/*
 * Draws a file's segments as bars on a thin track and offers a button that jumps to the end of the
 * one being played. New segments, or a new length and position, are stored first; refresh() then
 * works out from them whether the bar shows, whether the button is offered and where it leads.
 * Painting and tooltips both take their geometry from barRect(), so the area that answers the
 * mouse follows what is drawn.
 */
#include "app/media/ui/player/segment_skip_bar.h"

#include "app/media/player/player_status_texts.h"
#include "app/media/player/segment_texts.h"
#include "app/media/ui/player/player_icons.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {
namespace {

constexpr int kTrackHeight = 4;

}  // namespace

SegmentSkipBar::SegmentSkipBar(std::function<void(qint64)> onSkip, QWidget* parent)
    : QWidget(parent), onSkip_(std::move(onSkip)), skip_(new QPushButton(this)) {
    setObjectName(QStringLiteral("segmentSkipBar"));
    skip_->setObjectName(QStringLiteral("segmentSkipButton"));
    skip_->setIcon(playerIcon(PlayerGlyph::skipForward, palette().color(QPalette::ButtonText)));
    auto* column = new QVBoxLayout(this);
    // The bottom margin of 6 px keeps the button clear of the track, whose top trackRect() puts 5
    // px above the bottom edge.
    column->setContentsMargins(8, 2, 8, kTrackHeight + 2);
    column->addWidget(skip_, 0, Qt::AlignRight);
    connect(skip_, &QPushButton::clicked, this, [this] {
        if (onSkip_) onSkip_(skipTarget_);
    });
    refresh();
}

void SegmentSkipBar::setSegments(std::vector<MediaItemSegment> segments) {
    segments_ = std::move(segments);
    qInfo().noquote() << QStringLiteral("SegmentSkipBar: %1 segments on the timeline").arg(segments_.size());
    refresh();
}

void SegmentSkipBar::setTimeline(qint64 durationMs, qint64 positionMs) {
    // Repeated values stop here, which spares a repaint when neither number has moved.
    if (durationMs == durationMs_ && positionMs == positionMs_) return;
    durationMs_ = durationMs;
    positionMs_ = positionMs;
    refresh();
}

void SegmentSkipBar::refresh() {
    const bool shown = !segments_.empty() && durationMs_ >= 1;
    setVisible(shown);
    const std::optional<MediaItemSegment> active = shown ? activeSkipSegment(segments_, positionMs_) : std::nullopt;
    const bool offered = active.has_value();
    // Compares with the button's old state, so it must come before the lines that change it; an
    // offer is then logged when it appears or its end moves, not at every position step.
    if (offered && (!skip_->isVisibleTo(this) || skipTarget_ != active->endMs)) {
        qInfo().noquote() << QStringLiteral("SegmentSkipBar: \"%1\" offered up to %2 ms")
                                 .arg(skipSegmentLabel(active->kind))
                                 .arg(active->endMs);
    }
    skip_->setVisible(offered);
    if (active) {
        skip_->setText(skipSegmentLabel(active->kind));
        skipTarget_ = active->endMs;
    }
    update();
}

QRect SegmentSkipBar::trackRect() const {
    return QRect(8, height() - kTrackHeight - 1, width() - 16, kTrackHeight);
}

QRectF SegmentSkipBar::barRect(const MediaItemSegment& segment) const {
    const QRect track = trackRect();
    // The floor of 1 avoids a division by zero while the length is unknown. With a length of
    // 100000 ms, a segment from 90000 to 110000 gives left 0.9 and span 0.2; right is cut to 1.0,
    // so the bar fills the last tenth of the track.
    const double duration = static_cast<double>(std::max<qint64>(durationMs_, 1));
    const double left = std::clamp(static_cast<double>(segment.startMs) / duration, 0.0, 1.0);
    const double span = std::clamp(static_cast<double>(segment.endMs - segment.startMs) / duration, 0.0, 1.0);
    const double right = std::min(1.0, left + span);
    return QRectF(track.left() + left * track.width(), track.top(), (right - left) * track.width(), track.height());
}

void SegmentSkipBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const AppPalette palette = paletteOf(this);
    QColor line = palette.borderColor();
    line.setAlphaF(0.4);
    painter.fillRect(trackRect(), line);
    for (const MediaItemSegment& segment : segments_) {
        QColor colour =
            QColor::fromRgb(segmentKindColor(segment, palette.isDark(), palette.accentColor().rgb() & 0xFFFFFF));
        colour.setAlphaF(segment.confidence >= 0.6 ? 0.7 : 0.35);
        painter.fillRect(barRect(segment), colour);
    }
}

bool SegmentSkipBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const MediaItemSegment& segment : segments_) {
            // Four more pixels above and below make the thin bar easier to hit. Where segments
            // overlap, the first in the list gives the text.
            if (barRect(segment).adjusted(0, -4, 0, 4).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), segmentTooltipText(segment), this);
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

}  // namespace vlx
