/*
 * Shows a warning with a button for as long as a readiness check finds neither an installed model
 * nor online mode. The constructor starts the first check, and a click switches online mode on and
 * starts another. Results arrive through calls_, and a check started after a change also emits
 * readinessChanged.
 */
#include "app/subtitles/ui/manager/model_missing_banner.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

ModelMissingBanner::ModelMissingBanner(BackgroundRunner runner, std::function<GenerationReadiness()> readiness,
                                       std::function<void()> enableOnlineMode, QWidget* parent)
    : QWidget(parent), calls_(this, std::move(runner)), readiness_(std::move(readiness)),
      enableOnlineMode_(std::move(enableOnlineMode)) {
    setObjectName(QStringLiteral("model-missing-banner"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* lines = new QVBoxLayout(content);
    lines->setContentsMargins(0, 0, 0, 0);
    QLabel* body = plainLabel(QStringLiteral(
        "Subtitle generation needs a speech-recognition model, and downloading one requires online mode. Enable "
        "online mode, or download a model from Settings → AI Models — until then, Generate with AI stays "
        "disabled."));
    body->setWordWrap(true);
    lines->addWidget(body);
    QPushButton* enable = secondaryButton(QStringLiteral("Enable online mode"), content);
    enable->setObjectName(QStringLiteral("enable-online-mode"));
    lines->addWidget(enable, 0, Qt::AlignLeft);
    column->addWidget(new NoticeBar(
        NoticeSpec{QStringLiteral("AI model not downloaded"), content, NoticeSeverity::Warning, true, false}, {},
        this));
    connect(enable, &QPushButton::clicked, this, [this] {
        // Must come before the reload, so that the new check sees the changed mode.
        enableOnlineMode_();
        reload(true);
    });
    // Hidden until the first answer, so the warning does not flash up when generation is ready.
    QWidget::setVisible(false);
    reload(false);
}

void ModelMissingBanner::reload(bool afterChange) {
    // The job works on its own copy of the readiness function and does not touch the banner's
    // members.
    calls_.run<GenerationReadiness>([readiness = readiness_](std::stop_token) { return readiness(); },
                                    [this, afterChange](const GenerationReadiness& ready) {
                                        loaded_ = true;
                                        // Either condition alone hides the banner. The signal
                                        // comes last, so listeners find the visibility and loaded_
                                        // already updated.
                                        QWidget::setVisible(!ready.modelInstalled && !ready.online);
                                        if (afterChange) Q_EMIT readinessChanged();
                                    });
}

}  // namespace vlx
