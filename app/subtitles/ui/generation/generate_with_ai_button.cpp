#include "app/subtitles/ui/generation/generate_with_ai_button.h"

namespace vlx {

GenerateWithAiButton::GenerateWithAiButton(BackgroundRunner runner, std::function<GenerationReadiness()> readiness,
                                           std::function<void(QWidget*)> open, QWidget* parent)
    : QPushButton(QStringLiteral("Generate with AI"), parent), calls_(this, std::move(runner)),
      readiness_(std::move(readiness)) {
    setObjectName(QStringLiteral("subtitle-manager-generate"));
    setEnabled(false);
    connect(this, &QPushButton::clicked, this, [this, open = std::move(open)] { open(this); });
}

void GenerateWithAiButton::showEvent(QShowEvent* event) {
    QPushButton::showEvent(event);
    recheck();
}

void GenerateWithAiButton::recheck() {
    calls_.run<GenerationReadiness>([readiness = readiness_](std::stop_token) { return readiness(); },
                                    [this](const GenerationReadiness& ready) { setEnabled(ready.canGenerate()); });
}

}  // namespace vlx
