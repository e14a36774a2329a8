#include "app/safety/ui/updates/ready_update_prompt.h"

#include "app/safety/updates/update_service.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QLabel>

namespace vlx::updates {

ReadyUpdatePrompt::ReadyUpdatePrompt(UpdateService& service, QWidget* window) : QObject(window), window_(window) {
    connect(&service, &UpdateService::stateChanged, this, &ReadyUpdatePrompt::follow);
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
