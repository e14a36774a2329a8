#pragma once

#include "app/core/guarded_continuation.h"
#include "app/subtitles/speech/model_on_demand.h"

#include <QPushButton>

#include <functional>

namespace vlx {

// The Subtitle Manager's "Generate with AI": enabled only while the machine
// can generate (the check runs off the UI thread each time the button is
// shown); a click opens the batch dialog through `open`.
class GenerateWithAiButton final : public QPushButton {
    Q_OBJECT
public:
    GenerateWithAiButton(BackgroundRunner runner, std::function<GenerationReadiness()> readiness,
                         std::function<void(QWidget*)> open, QWidget* parent = nullptr);

    // Checks again, off the UI thread, whether the machine can generate.
    void recheck();

protected:
    void showEvent(QShowEvent* event) override;

private:
    BackgroundCalls calls_;
    std::function<GenerationReadiness()> readiness_;
};

}  // namespace vlx
