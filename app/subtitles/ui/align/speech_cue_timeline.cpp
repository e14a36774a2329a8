/*
 * Draws speech onsets, subtitle cues, drift bands and the playhead over one time axis, and reports
 * a click on a drift band. Playhead, duration and bands are pushed in through setters, while
 * onsets, cues and the offset are read from the controller at each paint, its changed signal
 * asking for the repaint. Painting and clicking both build their axis from the current width and
 * axisLength(), so a click is matched against the positions that were drawn.
 */
#include "app/subtitles/ui/align/speech_cue_timeline.h"

#include "app/subtitles/sync/align/speech_cue_timeline_rules.h"
#include "app/subtitles/sync/align/subtitle_manual_align_controller.h"
#include "app/ui_kit/ui_scope.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vlx {
namespace {

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// Shortens the text with an ellipsis so that 8 pixels stay free on either side in a narrow strip.
void drawCentredNote(QPainter& painter, const QRect& area, const QString& text) {
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, area.width() - 16);
    painter.drawText(area, Qt::AlignCenter, shown);
}

void strokeAt(QPainter& painter, double x, double top, double bottom, const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(x, top), QPointF(x, bottom));
}

}  // namespace

SpeechCueTimeline::SpeechCueTimeline(SubtitleManualAlignController& controller, QWidget* parent)
    : QWidget(parent), controller_(&controller) {
    setObjectName(QStringLiteral("speech-cue-timeline"));
    setFixedHeight(90);
    setMinimumWidth(120);
    connect(&controller, &SubtitleManualAlignController::changed, this, qOverload<>(&QWidget::update));
}

void SpeechCueTimeline::setPlayhead(double seconds) {
    // Repeated reports of the same position, as from a paused player, cost no repaint.
    if (seconds == playhead_) return;
    playhead_ = seconds;
    update();
}

void SpeechCueTimeline::setDuration(double seconds) {
    if (seconds == duration_) return;
    duration_ = seconds;
    update();
}

void SpeechCueTimeline::setDriftSegments(std::vector<DriftSegment> segments) {
    segments_ = std::move(segments);
    update();
}

// The one source of the axis length. Without a controller only the duration is left to go by.
double SpeechCueTimeline::axisLength() const {
    if (!controller_) return timelineLength(duration_, {}, {});
    return timelineLength(duration_, controller_->speechOnsets(), controller_->cueStarts());
}

// Later layers cover earlier ones: cue boxes go under the cue ticks, the tints over both rows, and
// the playhead over the tints. The early returns leave just the background, or the background with
// a note.
void SpeechCueTimeline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppPalette palette = paletteOf(this);
    QPainterPath background;
    background.addRoundedRect(rect(), 6, 6);
    painter.fillPath(background, palette.panelSurfaceColor());
    if (!controller_) return;
    const SubtitleManualAlignController& model = *controller_;
    painter.setPen(palette.textSecondaryColor());
    if (model.computingOnsets()) {
        drawCentredNote(painter, rect(), QStringLiteral("Detecting speech onsets… (5-15 s on first open)"));
        return;
    }
    if (model.speechOnsets().empty() && model.cueStarts().empty()) {
        drawCentredNote(painter, rect(), QStringLiteral("No speech / cue data available. Slider still works."));
        return;
    }
    const TimelineAxis axis{static_cast<double>(width()), axisLength()};
    // A strip no wider than its margins has no room to map times onto.
    if (axis.plotWidth() <= 0) return;
    const double offset = model.offsetSeconds();
    const QColor speech = palette.successColor();
    const QColor cue = palette.cautionTintColor();

    QFont labelFont = painter.font();
    labelFont.setPixelSize(10);
    labelFont.setWeight(QFont::DemiBold);
    painter.setFont(labelFont);
    painter.setPen(palette.textSecondaryColor());
    // Each y is the middle of its row: the speech ticks run from 10 to 32, so their label is
    // centred on 21, and the cue ticks from 40 to 62, so theirs is on 51.
    for (const auto& [label, y] : {std::pair{QStringLiteral("Speech"), 21}, std::pair{QStringLiteral("Cues"), 51},
                                   std::pair{QStringLiteral("Time"), 74}}) {
        painter.drawText(QRectF(8, y - 8, 48, 16), Qt::AlignLeft | Qt::AlignVCenter, label);
    }

    // Onsets belong to the audio and stay put; only cues are moved by the offset. An onset at 12.0
    // and a cue at 11.5 share one x when the offset is +0.5.
    for (const double onset : model.speechOnsets()) {
        if (axis.inView(axis.xOf(onset))) strokeAt(painter, axis.xOf(onset), 10, 32, speech, 1.5);
    }
    for (const SubtitleCue& span : model.cues()) {
        if (const auto onPlot = cueSpanOnPlot(axis, span.start + offset, span.end + offset)) {
            painter.fillRect(QRectF(onPlot->left, 44, onPlot->right - onPlot->left, 14), withAlpha(cue, 0.28));
        }
    }
    for (const double start : model.cueStarts()) {
        if (axis.inView(axis.xOf(start + offset))) strokeAt(painter, axis.xOf(start + offset), 40, 62, cue, 1.5);
    }
    // A pass of its own after all ticks, so that the highlight lies over both rows. It marks
    // shifted cue starts that meet an onset, which makes a good offset visible as many bright
    // columns.
    for (const double start : model.cueStarts()) {
        if (!cueStartMeetsSpeech(model.speechOnsets(), start + offset)) continue;
        painter.fillRect(QRectF(axis.xOf(start + offset) - 1.5, 8, 3, 56), withAlpha(speech, 0.15));
    }
    // Bands are placed by their own times, without the slider's offset. One that needs no
    // correction gets a faint speech tint; one that does gets a stronger cue tint and a line along
    // its top.
    for (const DriftSegment& segment : segments_) {
        const auto band = driftBandOnPlot(axis, segment);
        if (!band) continue;
        const QRectF area(band->left, 8, band->right - band->left, 56);
        if (!segment.needsCorrection()) {
            painter.fillRect(area, withAlpha(speech, 0.08));
            continue;
        }
        painter.fillRect(area, withAlpha(cue, 0.18));
        painter.setPen(QPen(cue, 1));
        painter.drawLine(QPointF(band->left, 8), QPointF(band->right, 8));
    }
    const double head = axis.xOf(playhead_);
    // At 0 no playhead is drawn, nor past the end of the axis. The triangle's tip at y 6 meets the
    // top of the line.
    if (playhead_ > 0 && playhead_ <= axis.length && axis.inView(head)) {
        strokeAt(painter, head, 6, 66, palette.accentColor(), 1.25);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.accentColor());
        painter.drawPolygon(QPolygonF({QPointF(head - 4, 2), QPointF(head + 4, 2), QPointF(head, 6)}));
    }
    painter.setPen(QPen(palette.borderColor(), 1));
    painter.drawLine(QPointF(TimelineAxis::kLeft, 68), QPointF(width() - TimelineAxis::kRightMargin, 68));

    QFont gridFont = painter.font();
    gridFont.setPixelSize(9);
    gridFont.setWeight(QFont::Normal);
    painter.setFont(gridFont);
    const double step = timelineGridStep(axis.length);
    // Relies on a step greater than zero, or the loop would not end. With a length of 95 and a
    // step of 30 it draws lines at 0, 30, 60 and 90.
    for (double t = 0; t <= axis.length; t += step) {
        const double x = axis.xOf(t);
        painter.setPen(QPen(palette.borderColor(), 0.6));
        painter.drawLine(QPointF(x, 8), QPointF(x, 68));
        painter.setPen(palette.textMutedColor());
        // The last label stays inside the strip.
        const double left = std::min(x - 30, width() - 60.0);
        // In a strip 600 wide, a line at x 590 would put the label at 560 to 620; it is held at
        // 540, so it ends at 600.
        painter.drawText(QRectF(left, 74, 60, 12), Qt::AlignHCenter | Qt::AlignTop, timelineGridLabel(t));
    }
}

void SpeechCueTimeline::mouseReleaseEvent(QMouseEvent* event) {
    const TimelineAxis axis{static_cast<double>(width()), axisLength()};
    // Only the horizontal position is compared, so a band answers over the full height of the
    // strip, including the time labels.
    if (const auto band = tappedDriftSegment(axis, segments_, event->position().x())) Q_EMIT driftBandTapped(*band);
}

}  // namespace vlx
