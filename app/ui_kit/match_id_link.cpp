#include "app/ui_kit/match_id_link.h"

#include "app/core/match_link_guard.h"
#include "app/core/online_mode.h"
#include "app/ui_kit/notices.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace vlx {

void openMatchIdLink(QWidget* view, const MatchIdChip& chip, const SettingsStore& settings,
                     const std::function<bool(const QUrl&)>& openUrl) {
    const QPointer<QWidget> guard(view);
    const auto decision = decideMatchLink(chip.link, readUseOnlineMode(settings));
    if (decision == MatchLinkDecision::OnlineModeOff) {
        if (guard && guard->isVisible()) {
            auto* text = new QLabel(QStringLiteral("Turn on online mode to open %1 pages. The copy button beside "
                                                   "the id still works.")
                                        .arg(chip.providerName));
            text->setTextFormat(Qt::PlainText);
            text->setWordWrap(true);
            NoticeHost::of(guard)->show(
                NoticeSpec{QStringLiteral("Online mode is off"), text, NoticeSeverity::Info, true, true});
        }
        return;
    }
    bool opened = false;
    if (decision == MatchLinkDecision::Open) {
        opened = openUrl ? openUrl(chip.link) : QDesktopServices::openUrl(chip.link);
    }
    if (!opened && guard && guard->isVisible()) {
        TextNoticeOptions options;
        if (decision == MatchLinkDecision::Open) options.error = QStringLiteral("The browser did not open the page.");
        options.next = QStringLiteral("Copy the id and look it up on %1 instead.").arg(chip.providerName);
        showTextNotice(guard, QStringLiteral("Could not open %1").arg(chip.providerName), options);
    }
}

}  // namespace vlx
