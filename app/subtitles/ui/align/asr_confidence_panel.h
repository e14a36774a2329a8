#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;
class QVBoxLayout;

namespace vlx {

class SubtitleManualAlignController;
struct GeneratedSegment;

// How sure the recognition was of a generated subtitle's lines: the average
// confidence, the threshold below which a line is flagged ("Flag below:"),
// "Low confidence only", and the segments with their times, confidence and
// text. Reads and sets only the controller's threshold and filter.
class AsrConfidencePanel : public QWidget {
    Q_OBJECT
public:
    explicit AsrConfidencePanel(SubtitleManualAlignController& controller, QWidget* parent = nullptr);

    // Shows the controller as it is now.
    void showState();

private:
    QWidget* segmentRow(const GeneratedSegment& segment, double threshold);

    QPointer<SubtitleManualAlignController> controller_;
    QLabel* average_;
    QLabel* legendOkDot_;
    QLabel* legendOk_;
    QLabel* legendFlagDot_;
    QLabel* legendFlag_;
    QSlider* threshold_;
    QLabel* thresholdText_;
    QToolButton* filter_;
    QLabel* emptyLine_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
};

}  // namespace vlx
