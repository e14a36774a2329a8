/*
 * Moves a button between two looks: a disabled checking look and an answered look. The constructor
 * starts in the checking look, and each show event begins a fresh check through `recheck()`. That
 * hands the readiness function to the background runner, and `showAnswer()` then sets text, icon,
 * tooltip and enabled state from the result. A click only forwards the button to the `open`
 * callback.
 */
#include "app/subtitles/ui/generation/generate_with_ai_button.h"

#include "app/ui_kit/feature_views.h"

#include <QPixmap>

namespace vlx {

namespace {

constexpr int ringDiameter = 14;

}  // namespace

// The order of the tests decides which problem is named: when the tools are missing, that text is
// returned whatever `canGenerate()` says, so the model is only mentioned once the tools are there.
QString generateWithAiToolTip(const GenerationReadiness& ready) {
    if (!ready.toolsReady) {
        return QStringLiteral(
            "FFmpeg is required for subtitle generation. Install it from the Dashboard → Next steps, then come back.");
    }
    if (!ready.canGenerate()) {
        return QStringLiteral(
            "Subtitle generation needs a speech-recognition model. Download one in Settings → AI Models, or turn on "
            "online mode so it can be fetched when you start.");
    }
    return QStringLiteral(
        "Generate subtitles offline using on-device AI (Lumaquill). Generated subtitles wait in the Review queue, "
        "where you can correct the words and timing before approving them.");
}

GenerateWithAiButton::GenerateWithAiButton(BackgroundRunner runner, std::function<GenerationReadiness()> readiness,
                                           std::function<void(QWidget*)> open, QWidget* parent)
    : PrimaryButton(QStringLiteral("Generate with AI"), parent),
      calls_(this, std::move(runner)),
      readiness_(std::move(readiness)),
      ring_(new ProgressRing(ringDiameter, 2.0, this)) {
    setObjectName(QStringLiteral("subtitle-manager-generate"));
    ring_->setObjectName(QStringLiteral("subtitle-manager-generate-ring"));
    // The ring is a child lying over the button, so without this a press on it would land on the
    // ring instead of the button.
    ring_->setAttribute(Qt::WA_TransparentForMouseEvents);
    showChecking();
    connect(this, &QPushButton::clicked, this, [this, open = std::move(open)] { open(this); });
}

void GenerateWithAiButton::showEvent(QShowEvent* event) {
    PrimaryButton::showEvent(event);
    recheck();
}

void GenerateWithAiButton::resizeEvent(QResizeEvent* event) {
    // Centres the ring vertically for the current height: a button 34 high gives y = (34 - 14) / 2
    // = 10.
    PrimaryButton::resizeEvent(event);
    // The ring sits where the icon goes; a blank icon keeps the text clear of it.
    ring_->move(8, (height() - ringDiameter) / 2);
}

void GenerateWithAiButton::recheck() {
    showChecking();
    // The worker gets its own copy of the readiness function and never reads a member of the
    // widget.
    calls_.run<GenerationReadiness>([readiness = readiness_](std::stop_token) { return readiness(); },
                                    [this](const GenerationReadiness& ready) { showAnswer(ready); });
}

void GenerateWithAiButton::showChecking() {
    setEnabled(false);
    setText(QStringLiteral("Checking…"));
    setToolTip(QStringLiteral("Checking prerequisites (FFmpeg)…"));
    QPixmap blank(ringDiameter, ringDiameter);
    blank.fill(Qt::transparent);
    setIcon(QIcon(blank));
    ring_->show();
}

void GenerateWithAiButton::showAnswer(const GenerationReadiness& ready) {
    ring_->hide();
    setText(QStringLiteral("Generate with AI"));
    setIcon(appIcon(QStringLiteral("subtitles")));
    setToolTip(generateWithAiToolTip(ready));
    setEnabled(ready.canGenerate());
}

}  // namespace vlx
