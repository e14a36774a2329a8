#include "app/safety/ui/updates/ready_update_prompt.h"

#include "app/core/settings_store.h"
#include "app/safety/updates/update_service.h"
#include "app/safety/updates/update_texts.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QLabel>

namespace vlx::updates {

ReadyUpdatePrompt::ReadyUpdatePrompt(UpdateService& service, SettingsStore& settings, QWidget* window)
    : QObject(window), window_(window) {
    connect(&service, &UpdateService::stateChanged, this, &ReadyUpdatePrompt::follow);
    const QString acknowledgedKey = QStringLiteral("update_skip_notice_acknowledged_version");
    const auto skipped = decideSkipNotice(settings.getString(acknowledgedKey), service.runningVersion(),
                                          service.readSkippedVersion());
    if (!skipped) return;
    // Acknowledged first, so it shows at most once even if the program closes at once.
    settings.setString(acknowledgedKey, *skipped);
    if (!window_) return;
    NoticeSpec spec;
    spec.title = u"Version " + *skipped + u" was skipped";
    spec.content = toneLabel(QStringLiteral("You can still install it any time from Settings → About."), 12,
                             TextTone::Secondary);
    spec.longContent = true;
    spec.closable = true;
    NoticeHost::of(window_)->show(spec, std::chrono::seconds(10));
}

void ReadyUpdatePrompt::follow(const UpdateState& state) {
    if (state.status != UpdateStatus::readyToInstall) return;
    const QString version = state.version.value_or(QString());
    if (lastPrompted_ == version) return;
    lastPrompted_ = version;
    if (!window_ || !window_->isVisible()) return;
    NoticeSpec spec;
    spec.title = version.isEmpty() ? QStringLiteral("Update ready to install")
                                   : u"Update " + version + u" ready to install";
    spec.content = toneLabel(QStringLiteral("It is downloaded and its signature checked. See Settings → About to "
                                            "install it."),
                             12, TextTone::Secondary);
    spec.longContent = true;
    spec.closable = true;
    NoticeHost::of(window_)->show(spec, std::chrono::seconds(30));
}

}  // namespace vlx::updates
