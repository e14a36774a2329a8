#pragma once

#include "app/core/guarded_continuation.h"
#include "app/subtitles/speech/model_on_demand.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace vlx {

// "AI model not downloaded" at the top of the Subtitle Manager: shown while no
// speech model is installed and online mode is off, so generation could not
// fetch one. "Enable online mode" turns it on and reads the readiness again;
// the banner goes once online mode reads on. Readiness is read off the UI
// thread when the banner is made and after each press.
class ModelMissingBanner final : public QWidget {
    Q_OBJECT
public:
    ModelMissingBanner(BackgroundRunner runner, std::function<GenerationReadiness()> readiness,
                       std::function<void()> enableOnlineMode, QWidget* parent = nullptr);

    // The readiness was read at least once.
    bool loaded() const { return loaded_; }

Q_SIGNALS:
    // Online mode was turned on here and the readiness read again.
    void readinessChanged();

private:
    void reload(bool afterChange);

    BackgroundCalls calls_;
    std::function<GenerationReadiness()> readiness_;
    std::function<void()> enableOnlineMode_;
    bool loaded_ = false;
};

}  // namespace vlx
