#pragma once

#include "app/core/guarded_continuation.h"
#include "app/subtitles/generation/generation_defaults.h"
#include "app/subtitles/speech/model_catalog.h"
#include "app/subtitles/speech/model_on_demand.h"
#include "app/subtitles/speech/whisper_backend.h"
#include "app/subtitles/ui/speech/speech_page_services.h"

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

// The model recommended for this computer when it is one of the ids, else
// none. Blocks: the dialogs ask it off the UI thread.
using RecommendedModel = std::function<std::optional<QString>(const QStringList& ids, std::stop_token stop)>;

// What the single-file dialog works with.
struct GenerateDialogServices {
    SubtitleGenerationQueue* queue = nullptr;
    SettingsStore* settings = nullptr;
    std::vector<ModelProfile> asrProfiles;
    // The model picker's; its runner also does the dialog's own look-ups.
    SpeechPageServices speech;
    // Whether the machine can generate now. Blocks: run off the UI thread.
    std::function<GenerationReadiness()> readiness;
    RecommendedModel recommendedModel;
    // The speech libraries this install has to transcribe with; blocks.
    std::function<WhisperBackendSet()> engineBackends;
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

// Asks `recommended` on `calls`' runner for one of `profiles`; `then` gets
// the id it names, on the guard's thread.
void askRecommendedModel(const BackgroundCalls& calls, const RecommendedModel& recommended,
                         const std::vector<ModelProfile>& profiles, std::function<void(const QString&)> then);

// The request the dialog hands the queue for its choices.
SubtitleGenRequest generationRequestFor(const GenerationTarget& target, const GenerationChoices& choices);

// Why the machine cannot generate now, as (title, text); none when it can.
// A missing model while offline is named before missing FFmpeg.
std::optional<std::pair<QString, QString>> generationReadinessWarning(const GenerationReadiness& readiness);

// The note over a video that already has subtitles; empty without any.
QString existingSubtitlesTitle(const QStringList& names);
QString existingSubtitlesText(const QStringList& names);

// "Generate subtitles" for one library item: language, translation and
// model, preset from the generation defaults (else the model recommended for
// this computer); "Start generating" queues it and closes, or, when the
// chosen model cannot be stored, stays open and says so. Start waits for
// the readiness check ("Checking…") and stays off while the machine cannot
// generate, with the reason shown. The subtitles already beside the video,
// the readiness and the recommendation are read off the UI thread.
class GenerateSubtitlesDialog final : public QDialog {
    Q_OBJECT
public:
    GenerateSubtitlesDialog(GenerationTarget target, GenerateDialogServices services, QWidget* parent = nullptr);

    QPushButton* startButton() const { return start_; }
    const GenerationChoices& choices() const { return choices_; }

private:
    void showExistingSubtitles(const QStringList& names);
    void showReadiness(const GenerationReadiness& readiness);
    void startGenerating();

    GenerationTarget target_;
    GenerateDialogServices services_;
    BackgroundCalls calls_;
    GenerationChoices choices_;
    class AsrModelPicker* model_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    class QLabel* existingTitle_ = nullptr;
    class QLabel* existingText_ = nullptr;
    class QFrame* readinessWarning_ = nullptr;
    class QLabel* readinessTitle_ = nullptr;
    class QLabel* readinessText_ = nullptr;
};

// Shows the dialog over `view` once the one-time explanation was answered
// with "Generate from the audio".
void openSingleFileGeneration(QWidget* view, const GenerateDialogServices& services, const GenerationTarget& target);

}  // namespace vlx
