/*
 * Turns update states into short notices over the window. ReadyUpdatePrompt listens to the service
 * and puts up a notice with a restart button when a version becomes ready; showSkipNotice() is a
 * single call that reads the skipped version and the settings and may show one notice. Each
 * remembers the version it told of, the first in memory for this run, the second in the settings.
 */
#include "app/safety/ui/updates/ready_update_prompt.h"

#include "app/core/settings_store.h"
#include "app/safety/updates/update_service.h"
#include "app/safety/updates/update_texts.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx::updates {

ReadyUpdatePrompt::ReadyUpdatePrompt(UpdateService& service, QWidget* window)
    : QObject(window), service_(service), window_(window) {
    connect(&service, &UpdateService::stateChanged, this, &ReadyUpdatePrompt::follow);
}

void ReadyUpdatePrompt::follow(const UpdateState& state) {
    if (state.status != UpdateStatus::readyToInstall) return;
    // A ready update without a version becomes an empty string. That still differs from the unset
    // lastPrompted_, so it is prompted for once, under the title without a number.
    const QString version = state.version.value_or(QString());
    if (lastPrompted_ == version) return;
    lastPrompted_ = version;
    if (!window_ || !window_->isVisible()) return;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(toneLabel(QStringLiteral("Restart to apply it now, or do it later from Settings → About."), 12,
                                TextTone::Secondary));
    QPushButton* restart = secondaryButton(QStringLiteral("Restart now"), content);
    column->addWidget(restart, 0, Qt::AlignLeft);
    NoticeSpec spec;
    spec.title = version.isEmpty() ? QStringLiteral("Update ready to install")
                                   : u"Update " + version + u" ready to install";
    spec.content = content;
    spec.longContent = true;
    spec.closable = true;
    // The bar may be gone before the click, after 30 seconds or when the user closes it, so it is
    // held in a QPointer.
    QPointer<NoticeBar> bar = NoticeHost::of(window_)->show(spec, std::chrono::seconds(30));
    // The button is the context object, so the connection ends with the notice's content.
    connect(restart, &QPushButton::clicked, restart, [this, bar] {
        service_.installUpdate();
        closeNoticeBar(bar);
    });
}

void showSkipNotice(const UpdateService& service, SettingsStore& settings, QWidget* context) {
    const QString acknowledgedKey = QStringLiteral("update_skip_notice_acknowledged_version");
    const auto skipped =
        decideSkipNotice(settings.getString(acknowledgedKey), service.runningVersion(), service.readSkippedVersion());
    // A hidden window returns before the version is written as acknowledged, so a later call can
    // still tell of it.
    if (!skipped || context == nullptr || !context->isVisible()) return;
    settings.setString(acknowledgedKey, *skipped);
    NoticeSpec spec;
    spec.title = u"Version " + *skipped + u" was skipped";
    spec.content = toneLabel(QStringLiteral("You can still install it any time from Settings → About."), 12,
                             TextTone::Secondary);
    spec.longContent = true;
    spec.closable = true;
    NoticeHost::of(context)->show(spec, std::chrono::seconds(10));
}

}  // namespace vlx::updates
