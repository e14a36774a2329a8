/*
 * Checks that the first screen carries a notice bar when a marker value is given and has none for
 * nullopt. Closing the bar removes the notice but leaves the wrapped label in place.
 */
#include "app/ui_kit/database_carried_forward_notice.h"
#include "app/ui_kit/notices.h"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(DatabaseCarriedForwardNotice, ShowsUntilDismissedWhenAMarkerWasRead) {
    // An empty string still counts as a marker: what decides is whether the optional holds a
    // value, not its text.
    vlx::DatabaseCarriedForwardNotice notice(QString(), new QLabel(QStringLiteral("first screen")));
    notice.show();
    ASSERT_TRUE(notice.isNoticeShown());
    auto* bar = notice.findChild<vlx::NoticeBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->title(), QStringLiteral("Your library database was carried forward from a previous install"));
    ASSERT_NE(bar->closeButton(), nullptr);
    bar->closeButton()->click();
    EXPECT_FALSE(notice.isNoticeShown());
    EXPECT_NE(notice.findChild<QLabel*>(), nullptr);
}

TEST(DatabaseCarriedForwardNotice, OnlyTheScreenWithoutAMarker) {
    vlx::DatabaseCarriedForwardNotice notice(std::nullopt, new QLabel(QStringLiteral("first screen")));
    notice.show();
    EXPECT_FALSE(notice.isNoticeShown());
    EXPECT_EQ(notice.findChild<vlx::NoticeBar*>(), nullptr);
}

}  // namespace
