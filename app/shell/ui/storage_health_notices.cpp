#include "app/shell/ui/storage_health_notices.h"

#include "app/automation/notifications/in_app_notice_center.h"
#include "app/catalog/ui/storage/storage_health_banner.h"
#include "app/shell/ui/settings_shell.h"

namespace vlx {

StorageNoticeSink storageNotices() {
    StorageNoticeSink sink;
    sink.dismissUnreachable = [] { InAppNoticeCenter::instance().removeNoticesWhere(isUnreachableFolderNotice); };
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
