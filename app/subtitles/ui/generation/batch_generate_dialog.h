#pragma once

#include "app/browse/ui/video_picker/library_video_picker.h"
#include "app/subtitles/ui/generation/generate_subtitles_dialog.h"
#include "app/subtitles/ui/speech/speech_page_services.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace vlx {

class AsrModelPicker;

// What the batch dialog works with.
struct BatchGenerateDialogServices {
    SubtitleGenerationQueue* queue = nullptr;
    SettingsStore* settings = nullptr;
    std::vector<ModelProfile> asrProfiles;
    LibraryVideoPickerServices picker;
    SpeechPageServices speech;
    RecommendedModel recommendedModel;
    // The speech libraries this install has to transcribe with (a graphics
    // card one among them lets several files share the card); blocks.
    std::function<WhisperBackendSet()> engineBackends;
};

// The title a picked video's job is shown with: a film's or a home video's label alone, an
// episode's show and label two spaces apart.
QString batchDisplayTitle(const LibraryPickerItem& item);
// One request per picked video, in the order they were picked.
std::vector<SubtitleGenRequest> batchGenerationRequests(const std::vector<LibraryPickerItem>& items,
                                                        const GenerationChoices& choices);

// "Generate AI subtitles": the library's videos to pick from, the audio
// language, translation, one at a time or several at once, and the model,
// preset from the generation defaults. Start queues one request per picked
// video and closes.
class BatchGenerateDialog final : public QDialog {
    Q_OBJECT
public:
    explicit BatchGenerateDialog(BatchGenerateDialogServices services, QWidget* parent = nullptr);

    QPushButton* startButton() const { return start_; }
    LibraryVideoPicker* picker() const { return picker_; }
    QComboBox* filesAtOnceChoice() const { return filesAtOnce_; }
    QRadioButton* oneAtATimeChoice() const { return oneAtATime_; }

private:
    void showSelection();
    void startGenerating();

    BatchGenerateDialogServices services_;
    BackgroundCalls calls_;
    LibraryPickerState pickerState_;
    GenerationChoices choices_;
    bool severalAtOnce_ = true;
    LibraryVideoPicker* picker_ = nullptr;
    AsrModelPicker* model_ = nullptr;
    QRadioButton* oneAtATime_ = nullptr;
    QWidget* filesAtOnceRow_ = nullptr;
    QComboBox* filesAtOnce_ = nullptr;
    QPushButton* start_ = nullptr;
};

// Shows the dialog over `view` once the one-time explanation was answered
// with "Generate from the audio".
void openBatchGeneration(QWidget* view, const BatchGenerateDialogServices& services);

}  // namespace vlx
