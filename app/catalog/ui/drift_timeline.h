#pragma once

#include <QColor>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vlx {

// A stretch of a subtitle track that is off by its own offset, as the
// timeline paints it (the sync run's own record is DriftSegment).
struct TimelineDriftSegment {
    double startSeconds = 0;
    double endSeconds = 0;
    double offsetSeconds = 0;

    friend bool operator==(const TimelineDriftSegment&, const TimelineDriftSegment&) = default;
};

// What the alignment editor knows about the speech and the cues of a track.
struct DriftSyncData {
    std::vector<double> speechOnsets;                   // seconds
    std::vector<double> cueStarts;                      // seconds
    std::vector<std::pair<double, double>> matchedPairs;  // (speech onset, cue start)
    double offsetSeconds = 0;
    bool detectingSpeech = false;
};

// The length of the time axis when none is given: a tenth more than the last
// speech onset or cue start, whichever is later; 60 s when there is neither.
double timelineSpan(const DriftSyncData& data);

// The left edge holds the lane labels; the plot runs up to a small right margin.
inline constexpr double kDriftLabelWidth = 50;
inline constexpr double kDriftRightMargin = 8;
inline constexpr int kDriftTimelineHeight = 90;
// Segments that are off by less than this are not worth a shift of their own.
inline constexpr double kDriftTappableOffset = 0.5;

// The segment a click at `x` on a timeline `width` wide hits: the first, in
// list order, that is off by at least half a second and holds the clicked
// time (its end excluded). None when the plot has no width or the span is 0.
std::optional<TimelineDriftSegment> driftSegmentAt(double x, double width, double spanSeconds,
                                           const std::vector<TimelineDriftSegment>& segments);

// The colours of the app palette that the timeline is drawn in.
struct DriftTimelineColours {
    QColor success, warning, successFaint, successFainter, orangeFaint, orange;
    QColor strongBorder, textSecondary, textPrimary, border, surface, accent;
};

// Everything the timeline's painter draws from.
struct DriftTimelinePicture {
    DriftSyncData sync;
    double spanSeconds = 0;
    double playheadSeconds = 0;
    std::vector<TimelineDriftSegment> segments;
    QSizeF size;
    DriftTimelineColours colours;
};

// The strip under the alignment editor's player: speech, cues and time along
// the video, with the drift segments; clicking a segment hands it to the
// editor. The drawing itself is the alignment editor's painter.
class DriftTimeline : public QWidget {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter&, const DriftTimelinePicture&)>;
    using SegmentTap = std::function<void(const TimelineDriftSegment&)>;

    DriftTimeline(Painter painter, SegmentTap onSegmentTap, QWidget* parent = nullptr);

    // The editor hands in its state before every drawing; a span of 0 or
    // less means the span follows the data.
    void setInputs(DriftSyncData sync, double spanSeconds, double playheadSeconds, std::vector<TimelineDriftSegment> segments);
    double span() const;
    DriftTimelinePicture picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Painter painter_;
    SegmentTap onSegmentTap_;
    DriftSyncData sync_;
    double spanSeconds_ = 0;
    double playheadSeconds_ = 0;
    std::vector<TimelineDriftSegment> segments_;
};

}  // namespace vlx
