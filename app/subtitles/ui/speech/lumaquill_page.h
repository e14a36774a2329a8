#pragma once

#include "app/core/guarded_continuation.h"
#include "app/subtitles/speech/speech_models_overview.h"
#include "app/subtitles/ui/speech/speech_page_services.h"

#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace vlx {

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

    SpeechPageServices services_;
    BackgroundCalls calls_;
    std::optional<SpeechModelsOverview> overview_;
    QVBoxLayout* engine_ = nullptr;
    QVBoxLayout* defaultModel_ = nullptr;
};

}  // namespace vlx
