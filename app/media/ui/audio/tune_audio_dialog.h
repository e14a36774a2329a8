#pragma once

#include "app/core/guarded_continuation.h"
#include "app/media/audio/audio_balance_report.h"
#include "app/media/audio/audio_preview_renderer.h"
#include "app/media/audio/speech_boost.h"

#include <QDialog>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace vlx {

class SegmentedChoice;
class ElidedLabel;
class ProgressRing;
class VlxPlayerSurface;

// Lets the user hear one flagged file and shape its Speech Boost recipe: the
// file plays at the top, its measurement is stated under the player, four
// controls set the recipe, and 30 s previews of the same stretch render with
// the recipe and without it so that the user can switch between them. It
// writes nothing: "Apply to a copy" closes it with the recipe, which the
// caller queues. Renders run on `runner`; closing stops them and deletes the
// previews.
class TuneAudioDialog : public QDialog {
    Q_OBJECT

public:
    TuneAudioDialog(QString path, std::optional<AudioBalanceReportDocument> report, BackgroundRunner runner,
                    QWidget* parent = nullptr, std::shared_ptr<AudioPreviewRenderer> renderer = nullptr);
    ~TuneAudioDialog() override;

    const SpeechBoostSettings& recipe() const { return recipe_; }
    qint64 windowStart() const { return windowStart_; }
    bool rendering() const { return rendering_; }
    const std::optional<AudioPreview>& tunedClip() const { return tuned_; }
    QString fileToPlay() const;

    void setWindowStart(qint64 seconds);
    void setRecipe(const SpeechBoostSettings& recipe);
    void renderPreview(bool tuned);

    void done(int result) override;

private:
    void build();
    void refresh();
    void replacePlayer();
    bool tunedIsStale() const;

    QString path_;
    std::optional<AudioBalanceReportDocument> report_;
    std::shared_ptr<AudioPreviewRenderer> renderer_;
    BackgroundCalls calls_;
    SpeechBoostSettings recipe_;
    qint64 windowStart_ = 0;
    std::optional<qint64> lengthSeconds_;
    std::optional<AudioPreview> tuned_;
    std::optional<AudioPreview> plain_;
    QString tunedKey_;
    bool playingTuned_ = true;
    bool rendering_ = false;
    QString renderingMessage_;
    std::optional<AudioPreviewFailure> error_;
    QString windowNote_;
    QString playing_;

    ElidedLabel* title_ = nullptr;
    QVBoxLayout* playerSlot_ = nullptr;
    VlxPlayerSurface* player_ = nullptr;
    QPushButton* original_ = nullptr;
    QPushButton* tunedButton_ = nullptr;
    QLabel* status_ = nullptr;
    QSlider* dialogue_ = nullptr;
    QLabel* dialogueValue_ = nullptr;
    QSlider* rest_ = nullptr;
    QLabel* restValue_ = nullptr;
    SegmentedChoice* evenOut_ = nullptr;
    QComboBox* loudness_ = nullptr;
    QLabel* range_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
    QPushButton* noisy_ = nullptr;
    QWidget* renderingRow_ = nullptr;
    QLabel* renderingText_ = nullptr;
    QWidget* errorBar_ = nullptr;
    QLabel* errorText_ = nullptr;
    QPushButton* copyDetails_ = nullptr;
    QPushButton* preview_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* apply_ = nullptr;
};

}  // namespace vlx
