#pragma once

#include "app/media/transcode/hdr/hdr_simulation_service.h"

#include <QDialog>

#include <functional>

namespace vlx {

// What the user chose in the HDR analysis dialog.
enum class HdrAnalysisChoice { close, preview, copy };

// The HDR analysis of one file: its kind, the explanation, what to do about
// it, the known facts and the device lines. "Generate SDR preview" and
// "Make an SDR copy" are offered for kinds that can be tone-mapped (the copy
// disabled with the reason unless `copyOffered`).
class HdrAnalysisDialog : public QDialog {
    Q_OBJECT
public:
    HdrAnalysisDialog(const HdrAnalysis& analysis, bool copyOffered, QWidget* parent = nullptr);

    HdrAnalysisChoice choice() const { return choice_; }

private:
    void choose(HdrAnalysisChoice choice);

    HdrAnalysisChoice choice_ = HdrAnalysisChoice::close;
};

// "SDR preview ready": what the clip is and what to do next. "Show file"
// keeps the dialog open; "Make an SDR copy" (disabled with the reason unless
// `copyOffered`) closes it with the copy chosen.
class SdrPreviewReadyDialog : public QDialog {
    Q_OBJECT
public:
    enum class Choice { close, compare, copy };

    SdrPreviewReadyDialog(const SdrPreviewClip& clip, std::function<void()> showFile, bool copyOffered,
                          QWidget* parent = nullptr);

    Choice choice() const { return choice_; }

private:
    void choose(Choice choice);

    Choice choice_ = Choice::close;
};

// Asks before a conversion that loses the file's HDR ("HDR cannot be kept on
// this computer"): true only for "Convert anyway".
bool confirmHdrLoss(QWidget* parent, const QString& warning);

// The small window shown while a file's HDR is read.
QDialog* analysingHdrDialog(QWidget* parent);

}  // namespace vlx
