#pragma once

#include "app/core/guarded_continuation.h"
#include "app/subtitles/speech/add_model_downloads.h"
#include "app/subtitles/speech/speech_models_overview.h"
#include "app/subtitles/ui/speech/speech_page_services.h"

#include <QDialog>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace vlx {

// "Add a model": the offered speech models that can be downloaded and are
// not installed, each with its download, progress and failure advice. Closes
// by itself with the first offered model whose download completes (its id is
// `chosenProfile`); "Close" gives none. Downloads go on after it closed.
class AddModelDialog : public QDialog {
    Q_OBJECT
public:
    AddModelDialog(SpeechPageServices services, std::vector<ModelProfile> offered, QWidget* parent = nullptr);

    const std::optional<QString>& chosenProfile() const { return chosen_; }

private:
    void readInstalled();
    void stateChanged();
    void rebuild();
    QWidget* card(const ModelProfile& profile, const GpuSummary& gpu);
    QWidget* progressBlock(const std::optional<ModelDownloadEvent>& event);
    QWidget* failureBlock(const ModelProfile& profile, const ModelDownloadFailure& failure);
    void startDownload(const ModelProfile& profile);
    bool online() const { return online_.value_or(true); }

    SpeechPageServices services_;
    std::vector<ModelProfile> offered_;
    BackgroundCalls calls_;
    std::optional<SpeechModelsOverview> overview_;
    std::optional<bool> online_;
    std::shared_ptr<const AddModelState> seen_;
    std::optional<QString> chosen_;
    bool closed_ = false;
    QWidget* offline_ = nullptr;
    QVBoxLayout* list_ = nullptr;
};

}  // namespace vlx
