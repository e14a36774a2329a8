#pragma once

#include <QPushButton>
#include <QString>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace vlx {

// What the nudge buttons move: the manual alignment's offset. `propose`
// hands it a new offset, which the controller may ignore (locked, or the
// same as now).
class AlignmentOffsetControl {
public:
    virtual ~AlignmentOffsetControl() = default;
    virtual double offset() const = 0;
    virtual void propose(double offset) = 0;
};

// A small text button that moves the offset by its step (nudgedAlignmentOffset).
class AlignmentNudgeButton : public QPushButton {
    Q_OBJECT
public:
    AlignmentNudgeButton(const QString& label, double step, AlignmentOffsetControl& control, QWidget* parent = nullptr);
    double step() const { return step_; }

private:
    double step_;
    AlignmentOffsetControl& control_;
};

// "-1 s", "-0.1 s", "Reset", "+0.1 s", "+1 s" into `row`; Reset calls `reset`.
void addAlignmentNudgeRow(QHBoxLayout* row, AlignmentOffsetControl& control, std::function<void()> reset,
                          QWidget* parent);

// Opens the manual alignment through `open` when both files exist; else a
// dialog titled "Cannot open manual alignment" says which one is missing
// (the subtitle first) and nothing opens.
std::optional<int> openManualAlignment(QWidget* parent, const QString& subtitlePath, const QString& videoPath,
                                       const std::function<std::optional<int>()>& open);

}  // namespace vlx
