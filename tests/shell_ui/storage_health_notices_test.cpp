#include "app/shell/ui/storage_health_notices.h"
#include "app/automation/notifications/in_app_notice_center.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

TEST(StorageHealthNotices, FoldersBackTakeAwayTheCantBeReachedInAppNoticesOnly) {
    const StorageNoticeSink sink = storageNotices();
    InAppNoticeCenter& centre = InAppNoticeCenter::instance();
    centre.removeNoticesWhere([](const InAppNotice&) { return true; });
    const InAppNotice unreachable{centre.nextNoticeId(), NotificationEvent::storageUnreachable,
                                  QStringLiteral("Can't reach /mnt/usb/Films"), std::nullopt, true};
    const InAppNotice scan{centre.nextNoticeId(), NotificationEvent::libraryScanComplete,
                           QStringLiteral("Library scan complete"), std::nullopt, false};
    centre.addNotice(unreachable);
    centre.addNotice(scan);

    sink.dismissUnreachable();
    EXPECT_EQ(centre.visibleNotices(), std::vector<InAppNotice>{scan});
    centre.removeNoticesWhere([](const InAppNotice&) { return true; });
}

}  // namespace
