#pragma once

#include "app/subtitles/sync/audio_sync_result.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace vlx {

class ProgressRing;

// What the dialog knows of its audio analysis.
struct AlignAnalysisState {
    bool analyzing = false;
    std::optional<double> progress;  // 0..1 once the run reports some
    SharedAudioSyncResult result;
    std::optional<QString> error;
    bool detailHidden = false;
};

// "Audio analysis (debug)" at the bottom of the manual alignment: runs the
// audio sync on the dialog's files and shows its suggestion, note and log,
// with "Save debug report" and "Copy debug log". Shows what it is given and
// says what was pressed; the dialog runs the work.
class AudioAnalysisPanel : public QWidget {
    Q_OBJECT
public:
    explicit AudioAnalysisPanel(QWidget* parent = nullptr);

    void showState(const AlignAnalysisState& state, bool dialogBusy);

Q_SIGNALS:
    void analyzeRequested();
    void detailToggled();
    void saveReportRequested();
    void copyLogRequested();

private:
    QToolButton* toggle_;
    QPushButton* analyze_;
    ProgressRing* ring_;
    QLabel* progressText_;
    QLabel* error_;
    QWidget* detail_;
    QLabel* suggestion_;
    QLabel* note_;
    QPlainTextEdit* log_;
};

}  // namespace vlx
