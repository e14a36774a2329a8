#pragma once

#include "app/subtitles/generation/generation_defaults.h"
#include "app/subtitles/speech/model_catalog.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;

namespace vlx {

class SettingsStore;
class SubtitleGenerationQueue;

// The one library item a subtitle is generated for.
struct GenerationTarget {
    qint64 mediaItemId = 0;
    QString videoPath;
    QString title;
    bool isEpisode = false;
};

// What the single-file dialog works with.
struct GenerateDialogServices {
    SubtitleGenerationQueue* queue = nullptr;
    SettingsStore* settings = nullptr;
    std::vector<ModelProfile> asrProfiles;
    // Runs work off the UI thread.
    std::function<void(std::function<void()>)> runInBackground;
};

// The choices a dialog holds: language (none: detected), translation and model.
struct GenerationChoices {
    std::optional<QString> language;
    bool translate = false;
    std::optional<QString> modelProfileId;
};
// The last-used model (else the default one) when the catalogue knows it,
// the default language and translation.
GenerationChoices choicesFromDefaults(const GenerationDefaults& defaults, const std::vector<ModelProfile>& profiles);

// The request the dialog hands the queue for its choices.
SubtitleGenRequest generationRequestFor(const GenerationTarget& target, const GenerationChoices& choices);

// The note over a video that already has subtitles; empty without any.
QString existingSubtitlesTitle(const QStringList& names);
QString existingSubtitlesText(const QStringList& names);

// "Generate subtitles" for one library item: language, translation and
// model, preset from the generation defaults; "Start generating" queues it
// and closes. The names of the subtitles already beside the video are read
// off the UI thread.
class GenerateSubtitlesDialog final : public QDialog {
    Q_OBJECT
public:
    GenerateSubtitlesDialog(GenerationTarget target, GenerateDialogServices services, QWidget* parent = nullptr);

    QPushButton* startButton() const { return start_; }

private:
    void showExistingSubtitles(const QStringList& names);
    void startGenerating();

    GenerationTarget target_;
    GenerateDialogServices services_;
    GenerationChoices choices_;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    class QLabel* existingTitle_ = nullptr;
    class QLabel* existingText_ = nullptr;
};

// Shows the dialog over `view` once the one-time explanation was answered
// with "Generate from the audio".
void openSingleFileGeneration(QWidget* view, const GenerateDialogServices& services, const GenerationTarget& target);

}  // namespace vlx
