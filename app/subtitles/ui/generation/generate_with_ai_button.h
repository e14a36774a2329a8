#pragma once

#include "app/core/guarded_continuation.h"
#include "app/subtitles/speech/model_on_demand.h"
#include "app/ui_kit/basic_controls.h"

#include <functional>

namespace vlx {

class ProgressRing;

// The Subtitle Manager's "Generate with AI": enabled only while the machine
// can generate (the check runs off the UI thread each time the button is
// shown); while the check runs it reads "Checking…" beside a ring, and when
// it cannot generate its tooltip says what is missing. A click opens the
// batch dialog through `open`.
class GenerateWithAiButton final : public PrimaryButton {
    Q_OBJECT
public:
    GenerateWithAiButton(BackgroundRunner runner, std::function<GenerationReadiness()> readiness,
                         std::function<void(QWidget*)> open, QWidget* parent = nullptr);

    // Checks again, off the UI thread, whether the machine can generate.
    void recheck();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showChecking();
    void showAnswer(const GenerationReadiness& ready);

    BackgroundCalls calls_;
    std::function<GenerationReadiness()> readiness_;
    ProgressRing* ring_;
};

// The button's tooltip once the check has answered.
QString generateWithAiToolTip(const GenerationReadiness& ready);

}  // namespace vlx
