#include "app/subtitles/ui/subtitle_onboarding.h"

#include "app/core/settings_store.h"
#include "app/ui_kit/basic_controls.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

const QString kOnboardingSeen = QStringLiteral("subtitle_onboarding_seen");

}  // namespace

std::optional<bool> askSubtitleOnboarding(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("subtitle-onboarding"));
    dialog.setWindowTitle(QStringLiteral("How VLX gets you a subtitle"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(toneLabel(dialog.windowTitle(), 16, TextTone::Primary, 600, &dialog));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    std::optional<bool> answer;
    QPushButton* notNow = secondaryButton(QStringLiteral("Not now"), &dialog);
    QObject::connect(notNow, &QPushButton::clicked, &dialog, [&] {
        answer = false;
        dialog.accept();
    });
    auto* generate = new PrimaryButton(QStringLiteral("Generate from the audio"), &dialog);
    QObject::connect(generate, &QPushButton::clicked, &dialog, [&] {
        answer = true;
        dialog.accept();
    });
    buttons->addWidget(notNow);
    buttons->addWidget(generate);
    layout->addLayout(buttons);
    dialog.exec();
    return answer;
}

bool subtitleOnboardingGate(QWidget* context, SettingsStore* settings,
                            const std::function<std::optional<bool>(QWidget*)>& ask) {
    if (settings && settings->getBool(kOnboardingSeen).value_or(false)) return true;
    if (!context || !context->isVisible()) return false;
    const std::optional<bool> answer = ask(context);
    if (!answer) return false;
    if (settings) (void)settings->setBool(kOnboardingSeen, true);
    return *answer;
}

}  // namespace vlx
