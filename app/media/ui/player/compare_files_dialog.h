#pragma once

#include "app/browse/compare/compare_controls.h"
#include "app/browse/compare/player_file.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;

namespace vlx {

class CompareAnalysisPanel;
class CompareAnalysisRun;
class PositionScrub;
class VlxPlayerController;
class VlxPlayerSurface;

// "Compare files": two files side by side, A and B, paused at the start, one
// position for both, and the offset by which B leads A: typed, nudged, found
// by moving one side alone until both show the same frame, captured from the
// frames on screen or reset (which first takes the side moves back). "Analysis" shows the A/B
// media analysis under the players. With delete offered, "Delete A" and
// "Delete B" close it with that choice for the opener, for a side that is a
// Switching Yard item.
class CompareFilesDialog : public QDialog {
    Q_OBJECT

public:
    using Choice = CompareDeleteChoice;
    // How the pair starts: B's offset, and where A goes once both lengths are
    // known (0: the beginning). A clip cut from A at S seconds starts at
    // S × 1000 with the offset −S × 1000, so that both show the same moment.
    struct Start {
        qint64 offsetMs = 0;
        qint64 positionMs = 0;
    };

    CompareFilesDialog(PlayerFile a, PlayerFile b, bool offerDelete = false, QWidget* parent = nullptr);
    CompareFilesDialog(PlayerFile a, PlayerFile b, bool offerDelete, Start start, QWidget* parent = nullptr);
    ~CompareFilesDialog() override;

    Choice choice() const { return choice_; }
    VlxPlayerController* controller() const { return controller_; }
    VlxPlayerSurface* surface() const { return surface_; }

    void done(int result) override;

    // Moves side A (or B) alone and counts it, so that "Reset" can take it back.
    void scrubSideAndCount(bool sideA, qint64 deltaMs);
    // "Set sync point": the side moves count as done; the distance shown is the offset.
    void clearScrubsAndCapture();
    // "Reset": the side moves taken back, then the offset cleared.
    void undoScrubsAndReset();
    qint64 scrubTotal(bool sideA) const { return sideA ? scrubbedA_ : scrubbedB_; }

private:
    class FrameSource;
    QWidget* transportRow();
    QWidget* offsetRow();
    void followController();
    // Once both lengths are known: A to the start position; then, once both
    // pictures are up, says so in the log.
    void followStart();
    void showPosition();
    void applyTypedOffset();

    PlayerFile a_;
    PlayerFile b_;
    VlxPlayerController* controller_;
    VlxPlayerSurface* surface_ = nullptr;
    std::unique_ptr<FrameSource> frames_;
    CompareAnalysisRun* analysis_ = nullptr;
    CompareAnalysisPanel* panel_ = nullptr;
    PositionScrub* scrub_ = nullptr;
    QToolButton* playPause_ = nullptr;
    QLabel* position_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* length_ = nullptr;
    QCheckBox* analysisSwitch_ = nullptr;
    QLineEdit* offsetBox_ = nullptr;
    QLabel* offsetSeconds_ = nullptr;
    qint64 scrubbedA_ = 0;
    qint64 scrubbedB_ = 0;
    bool offerDelete_ = false;
    Start start_;
    bool startApplied_ = false;
    bool bothShown_ = false;
    Choice choice_ = Choice::none;
};

// Opens "Compare files" over `parent` without waiting; `closed` (when given)
// hears how it closed. The dialog goes when it closes.
void openCompareFiles(QWidget* parent, PlayerFile a, PlayerFile b, bool offerDelete,
                      std::function<void(CompareDeleteChoice)> closed);

}  // namespace vlx
