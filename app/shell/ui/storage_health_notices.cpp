/*
 * Connects the storage health code to the shell through callbacks, one that removes
 * unreachable-folder notices from the shared notice center and one that opens settings from the
 * banner, so that code needs no knowledge of either.
 */
#include "app/shell/ui/storage_health_notices.h"

#include "app/automation/notifications/in_app_notice_center.h"
#include "app/catalog/ui/storage/storage_health_banner.h"
#include "app/shell/ui/settings_shell.h"

namespace vlx {

StorageNoticeSink storageNotices() {
    return StorageNoticeSink{
        .dismissUnreachable = [] { InAppNoticeCenter::instance().removeNoticesWhere(isUnreachableFolderNotice); },
    };
}

QWidget* makeStorageHealthBanner(StorageHealthController& controller) {
    return new StorageHealthBanner(controller, StorageBannerActions{
                                                   .manageFolders =
                                                       [](QWidget* parent, const QString& category) {
                                                           // The banner names the category as text; it is
                                                           // converted here so that the settings open on the
                                                           // matching page.
                                                           openSettingsDialog(parent, settingsCategoryFromId(category));
                                                       },
                                                   .confirmEmpty = StorageBannerActions::standardEmptyFolderQuestion(),
                                               });
}

}  // namespace vlx
