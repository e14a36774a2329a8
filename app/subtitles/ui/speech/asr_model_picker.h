#pragma once

#include "app/core/guarded_continuation.h"
#include "app/subtitles/speech/speech_models_overview.h"
#include "app/subtitles/ui/speech/speech_page_services.h"

#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace vlx {

// The "Profile" block of the subtitle-generation dialogs: the drop-down of
// the offered speech models that are installed (with "Add a model…") and the
// hardware-fit warning of the model looked at; the notice of missing speech
// libraries is the dialog's own. The dialog owns the chosen id: it hands it
// in with `setSelected` and hears the user's choice through `chosen`.
class AsrModelPicker : public QWidget {
    Q_OBJECT
public:
    AsrModelPicker(SpeechPageServices services, std::vector<ModelProfile> offered, QWidget* parent = nullptr);

    void setSelected(const std::optional<QString>& profileId);

Q_SIGNALS:
    void chosen(const QString& profileId);

private:
    void readInstalled();
    void rebuild();
    void addModel();
    QWidget* notice(const QString& name, const QString& title, const QString& body);

    SpeechPageServices services_;
    std::vector<ModelProfile> offered_;
    BackgroundCalls calls_;
    std::optional<SpeechModelsOverview> overview_;
    std::optional<QString> selected_;
    QVBoxLayout* column_ = nullptr;
};

}  // namespace vlx
