#pragma once

#include "app/core/guarded_continuation.h"
#include "app/subtitles/generation/generation_defaults.h"
#include "app/subtitles/generation/generation_offer.h"
#include "app/subtitles/speech/speech_models_overview.h"
#include "app/subtitles/ui/speech/speech_page_services.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace vlx {

class AppComboBox;

// The settings page of the on-device subtitle engine: where transcription
// runs, the engine's warnings with their way out, the defaults new subtitle
// jobs start with, and the programs content analysis runs.
class LumaquillPage : public QWidget {
    Q_OBJECT
public:
    explicit LumaquillPage(SpeechPageServices services, QWidget* parent = nullptr);

private:
    void refresh();
    void showEngine();
    // "No speech model is downloaded yet…" and the way to the AI Models page.
    void addNoModelNotice();
    QWidget* defaultsCard();
    // Writes one default, `change` applied to the defaults shown. When the
    // store refuses it the shown defaults stay, the store is given their value
    // back (so the refused one is not written later either) and the controls
    // show them again.
    void writeDefault(const std::function<void(GenerationDefaults&)>& change,
                      const std::function<bool(SettingsStore&, const GenerationDefaults&)>& write);
    void showDefaults();

    SpeechPageServices services_;
    BackgroundCalls calls_;
    std::optional<SpeechModelsOverview> overview_;
    GenerationDefaults shown_;  // what the defaults' controls show
    GenerationOffer offer_;
    AppComboBox* language_ = nullptr;
    AppComboBox* pace_ = nullptr;
    QCheckBox* hold_ = nullptr;
    AppComboBox* runMode_ = nullptr;
    QCheckBox* translate_ = nullptr;  // none when no model translates
    QVBoxLayout* engine_ = nullptr;
    QVBoxLayout* defaultModel_ = nullptr;
};

}  // namespace vlx
