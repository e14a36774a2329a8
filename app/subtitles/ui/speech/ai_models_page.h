#pragma once

#include "app/core/guarded_continuation.h"
#include "app/subtitles/speech/model_download_types.h"
#include "app/subtitles/speech/speech_models_overview.h"
#include "app/subtitles/ui/speech/speech_page_services.h"

#include <QWidget>

#include <map>
#include <optional>

class QVBoxLayout;

namespace vlx {

// The settings page "AI Models": the curated speech-recognition models by
// tier, whether each is installed, downloads with their progress, removal and
// the default model. What it shows is read off the UI thread and redrawn
// when a download ends.
class AiModelsPage : public QWidget {
    Q_OBJECT
public:
    explicit AiModelsPage(SpeechPageServices services, QWidget* parent = nullptr);

private:
    void refresh();
    void rebuild();
    QWidget* tierCard(ModelTier tier, const std::vector<const ModelProfile*>& profiles);
    QWidget* modelRow(const ModelProfile& profile);
    QWidget* rowActions(const ModelProfile& profile, bool installed, bool downloading);
    QWidget* comingLater(const std::vector<const ModelProfile*>& profiles);
    void startDownload(const ModelProfile& profile);
    // Asks first; the files go only on "Remove".
    void removeModel(const ModelProfile& profile);
    void removeConfirmed(const ModelProfile& profile);
    void setDefault(const QString& profileId);
    bool online() const;

    SpeechPageServices services_;
    BackgroundCalls calls_;
    std::optional<SpeechModelsOverview> overview_;
    std::map<QString, ModelDownloadEvent> progress_;
    QVBoxLayout* body_ = nullptr;
    QWidget* offline_ = nullptr;
};

}  // namespace vlx
