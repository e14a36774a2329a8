#pragma once

#include "app/subtitles/sync/audio_sync_result.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace vlx {

class SubtitleManualAlignController;

// The 90 px strip under the manual alignment's player: where speech starts
// in the video, where the cues sit with the offset being tried, the cue
// starts that meet speech, the drift bands of the last analysis and the
// playhead, on one time axis. A tap on a band that needs correction says
// `driftBandTapped`. Draws only; every rule is speech_cue_timeline_rules.
class SpeechCueTimeline : public QWidget {
    Q_OBJECT
public:
    explicit SpeechCueTimeline(SubtitleManualAlignController& controller, QWidget* parent = nullptr);

    void setPlayhead(double seconds);
    // The video's duration; 0 while it is not known.
    void setDuration(double seconds);
    void setDriftSegments(std::vector<DriftSegment> segments);
    double axisLength() const;

Q_SIGNALS:
    void driftBandTapped(const vlx::DriftSegment& segment);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<SubtitleManualAlignController> controller_;
    double playhead_ = 0;
    double duration_ = 0;
    std::vector<DriftSegment> segments_;
};

}  // namespace vlx
