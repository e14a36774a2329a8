#include "app/shell/ui/storage_health_notices.h"

#include "app/automation/notifications/in_app_notice_center.h"
#include "app/catalog/ui/storage/storage_health_banner.h"
#include "app/shell/ui/settings_shell.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

#include <memory>

namespace vlx {

StorageNoticeSink storageNoticesIn(QWidget* window) {
    // The warnings shown and not yet gone, so that a "back" notice can take them down.
    auto warnings = std::make_shared<QList<QPointer<NoticeBar>>>();
    QPointer<QWidget> context(window);
    StorageNoticeSink sink;
    sink.send = [context, warnings](const StorageNoticePayload& payload) {
        if (!context) return;
        const StorageNoticeText text = storageNoticeText(payload);
        NoticeSpec spec;
        spec.title = text.title;
        if (text.body) {
            QLabel* body = plainLabel(*text.body);
            body->setWordWrap(true);
            spec.content = body;
            spec.longContent = true;
        }
        spec.severity = text.warning ? NoticeSeverity::Warning : NoticeSeverity::Success;
        spec.closable = true;
        const auto duration = text.warning ? std::chrono::hours(24) : NoticeHost::kDefaultDuration;
        NoticeBar* bar =
            NoticeHost::of(context)->show(spec, std::chrono::duration_cast<std::chrono::milliseconds>(duration));
        bar->setObjectName(text.warning ? QStringLiteral("storage-unreachable-notice")
                                        : QStringLiteral("storage-back-notice"));
        if (text.warning) warnings->append(bar);
    };
    sink.dismissUnreachable = [warnings] {
        for (const QPointer<NoticeBar>& bar : std::as_const(*warnings)) closeNoticeBar(bar);
        warnings->clear();
        InAppNoticeCenter::instance().removeNoticesWhere(isUnreachableFolderNotice);
    };
    return sink;
}

QWidget* makeStorageHealthBanner(StorageHealthController& controller) {
    StorageBannerActions actions;
    actions.manageFolders = [](QWidget* parent, const QString& category) {
        openSettingsDialog(parent, settingsCategoryFromId(category));
    };
    actions.confirmEmpty = StorageBannerActions::standardEmptyFolderQuestion();
    return new StorageHealthBanner(controller, actions);
}

}  // namespace vlx
