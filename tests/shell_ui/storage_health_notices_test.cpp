#include "app/shell/ui/storage_health_notices.h"
#include "app/automation/notifications/in_app_notice_center.h"
#include "app/ui_kit/notices.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

TEST(StorageHealthNotices, AWarningStaysUntilTheFolderIsBack) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    NoticeHost* host = NoticeHost::of(&window);
    const StorageNoticeSink sink = storageNoticesIn(&window);

    sink.send({false, {QStringLiteral("/mnt/usb/Films")}, {QStringLiteral("Drive not connected")}});
    ASSERT_EQ(host->bars().size(), 1);
    EXPECT_EQ(host->bars().first()->title(), QStringLiteral("Can't reach /mnt/usb/Films"));
    EXPECT_EQ(host->bars().first()->severity(), NoticeSeverity::Warning);

    sink.dismissUnreachable();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->bars().isEmpty(); }, 5000));
    sink.send({true, {QStringLiteral("/mnt/usb/Films")}, {}});
    ASSERT_EQ(host->bars().size(), 1);
    EXPECT_EQ(host->bars().first()->title(), QStringLiteral("/mnt/usb/Films is back"));
    EXPECT_EQ(host->bars().first()->severity(), NoticeSeverity::Success);
}

TEST(StorageHealthNotices, FoldersBackTakeAwayTheCantBeReachedInAppNoticesOnly) {
    QWidget window;
    const StorageNoticeSink sink = storageNoticesIn(&window);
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
