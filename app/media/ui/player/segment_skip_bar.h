#pragma once

#include "app/db/tables/media_item_segments.h"

#include <QWidget>

#include <functional>
#include <vector>

class QPushButton;

namespace vlx {

// The detected segments of a file along the timeline (a thin track with one
// shaded bar per segment, confident ones stronger) and, while the playhead is
// inside a confident one, a Skip button that seeks to its end. Empty and
// taking no room without segments or while the length is unknown.
class SegmentSkipBar : public QWidget {
    Q_OBJECT

public:
    explicit SegmentSkipBar(std::function<void(qint64 positionMs)> onSkip, QWidget* parent = nullptr);

    void setSegments(std::vector<MediaItemSegment> segments);
    void setTimeline(qint64 durationMs, qint64 positionMs);

    QPushButton* skipButton() const { return skip_; }
    const std::vector<MediaItemSegment>& segments() const { return segments_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    QRect trackRect() const;
    QRectF barRect(const MediaItemSegment& segment) const;

    std::function<void(qint64)> onSkip_;
    std::vector<MediaItemSegment> segments_;
    qint64 durationMs_ = 0;
    qint64 positionMs_ = 0;
    QPushButton* skip_;
    qint64 skipTarget_ = 0;
};

}  // namespace vlx
