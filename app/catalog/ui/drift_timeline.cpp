/*
 * Turns speech, cue and drift times into a picture for a painter passed in from outside, and turns
 * clicks back into drift segments. New inputs are stored and a repaint is requested; each paint
 * then builds a fresh picture from them. Painting and hit testing both take their time axis from
 * span(), so they agree on its length.
 */
#include "app/catalog/ui/drift_timeline.h"

#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/ui_scope.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vlx {
namespace {

// Takes the last element for the latest time, so the list has to be in ascending order.
double lastOf(const std::vector<double>& times) {
    return times.empty() ? 0.0 : times.back();
}

}  // namespace

// With the last onset at 95 s and the last cue at 100 s, the span is 110 s.
double timelineSpan(const DriftSyncData& data) {
    const double last = std::max(lastOf(data.speechOnsets), lastOf(data.cueStarts));
    return last > 0 ? last * 1.1 : 60.0;
}

std::optional<TimelineDriftSegment> driftSegmentAt(double x, double width, double spanSeconds,
                                           const std::vector<TimelineDriftSegment>& segments) {
    const double plotWidth = width - kDriftRightMargin - kDriftLabelWidth;
    if (plotWidth <= 0 || spanSeconds <= 0) return std::nullopt;
    // At a width of 458 the plot is 400 wide, so with a span of 100 s a click at x = 250 means
    // (250 - 50) / 400 * 100 = 50 s. Nothing is clamped: a click on the lane labels gives a
    // negative time.
    const double t = (x - kDriftLabelWidth) / plotWidth * spanSeconds;
    for (const TimelineDriftSegment& segment : segments) {
        if (std::abs(segment.offsetSeconds) >= kDriftTappableOffset && segment.startSeconds <= t &&
            t < segment.endSeconds)
            return segment;
    }
    return std::nullopt;
}

DriftTimeline::DriftTimeline(Painter painter, SegmentTap onSegmentTap, QWidget* parent)
    : QWidget(parent), painter_(std::move(painter)), onSegmentTap_(std::move(onSegmentTap)) {
    setFixedHeight(kDriftTimelineHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DriftTimeline::setInputs(DriftSyncData sync, double spanSeconds, double playheadSeconds,
                              std::vector<TimelineDriftSegment> segments) {
    sync_ = std::move(sync);
    spanSeconds_ = spanSeconds;
    playheadSeconds_ = playheadSeconds;
    segments_ = std::move(segments);
    update();
}

double DriftTimeline::span() const {
    return spanSeconds_ > 0 ? spanSeconds_ : timelineSpan(sync_);
}

DriftTimelinePicture DriftTimeline::picture() const {
    const AppPalette palette = paletteOf(this);
    // The palette has no orange role; this is the orange of the status tones.
    const QColor orange(0xF9, 0x73, 0x16);
    // Filled by position, so the order has to follow the fields of DriftTimelineColours; as all of
    // them are QColor, a swapped pair would still compile.
    DriftTimelineColours colours{palette.successColor(),
                                 palette.warningTextColor(),
                                 withOpacity(palette.successColor(), 0.15),
                                 withOpacity(palette.successColor(), 0.08),
                                 withOpacity(orange, 0.18),
                                 orange,
                                 palette.strongBorderColor(),
                                 palette.textSecondaryColor(),
                                 palette.textPrimaryColor(),
                                 palette.borderColor(),
                                 palette.surfaceColor(),
                                 palette.accentColor()};
    return {sync_, span(), playheadSeconds_, segments_, QSizeF(width(), kDriftTimelineHeight), colours};
}

void DriftTimeline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter_(painter, picture());
}

void DriftTimeline::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Only x counts, so the height of the click does not matter. The hit is a copy, so the handler
    // may call setInputs() and replace segments_ while it still uses the segment.
    if (auto hit = driftSegmentAt(event->position().x(), width(), span(), segments_)) onSegmentTap_(*hit);
}

}  // namespace vlx
