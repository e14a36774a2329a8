/*
 * Reads the speech guard's state file in the background and turns the notice it yields into a bar,
 * or hides itself when there is none. Construction starts the first read, and each finished read
 * goes to `present`, which rebuilds the bar from nothing. The retry button resets the guard
 * through the same `calls_`, and what follows the reset starts a new read, so the bar changes only
 * when that read is in.
 */
#include "app/subtitles/ui/manager/speech_guard_banner.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

SpeechGuardBanner::SpeechGuardBanner(QString guardPath, BackgroundRunner runner, QWidget* parent)
    : QWidget(parent), guardPath_(std::move(guardPath)), calls_(this, std::move(runner)) {
    setObjectName(QStringLiteral("speech-guard-banner"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    // Hidden explicitly, so that showing the parent does not reveal an empty strip before the
    // first read is in.
    QWidget::setVisible(false);
    reload();
}

void SpeechGuardBanner::reload() {
    // Only the path: the shown state is the file's, whatever libraries are present.
    calls_.run<std::optional<EngineNotice>>(
        [path = guardPath_](std::stop_token) { return guardNotice(WhisperBackendGuard(path).readState()); },
        [this](const std::optional<EngineNotice>& notice) { present(notice); });
}

void SpeechGuardBanner::present(std::optional<EngineNotice> notice) {
    notice_ = std::move(notice);
    // `takeAt` hands over the layout item but leaves its widget alive, so both are deleted;
    // otherwise the old bar would stay beside the new one.
    while (QLayoutItem* item = column_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (notice_) {
        auto* content = new QWidget;
        auto* lines = new QVBoxLayout(content);
        lines->setContentsMargins(0, 0, 0, 0);
        QLabel* body = plainLabel(notice_->body);
        body->setWordWrap(true);
        lines->addWidget(body);
        if (notice_->offersGpuRetry) {
            QPushButton* retry = secondaryButton(QStringLiteral("Try the GPU again"), content);
            retry->setObjectName(QStringLiteral("speech-guard-retry"));
            connect(retry, &QPushButton::clicked, this, [this, retry] {
                qInfo().noquote() << QStringLiteral("SpeechGuardBanner: \"Try the GPU again\" resets the guard");
                // One press gives one reset: the button stays disabled until `present` replaces it
                // along with the whole bar.
                retry->setEnabled(false);
                calls_.run<bool>(
                    [path = guardPath_](std::stop_token) {
                        WhisperBackendGuard(path).reset();
                        return true;
                    },
                    [this](bool) {
                        reload();
                        Q_EMIT guardReset();
                    });
            });
            lines->addWidget(retry, 0, Qt::AlignLeft);
        }
        column_->addWidget(new NoticeBar(
            NoticeSpec{notice_->title, content, notice_->error ? NoticeSeverity::Error : NoticeSeverity::Warning,
                       true, false},
            {}, this));
    }
    loaded_ = true;
    QWidget::setVisible(notice_.has_value());
}

}  // namespace vlx
