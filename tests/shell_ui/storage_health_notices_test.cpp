#include "app/shell/ui/storage_health_notices.h"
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

}  // namespace
