/*
 * Pins the exact texts built for webhook, ntfy and mail messages, with a fixed send time passed in
 * so that no clock or network is involved.
 */
#include "app/automation/notifications/notification_messages.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

// At one hour ahead of UTC, 09:26:53.007 must come out as 08:26:53.007Z. The 7 milliseconds show
// that the fraction is padded to three digits.
const QDateTime kSentAt(QDate(2026, 3, 14), QTime(9, 26, 53, 7), QTimeZone(3600));

TEST(NotificationMessagesTest, TheTimestampIsUtcWithMillisecondsAndAFinalZ) {
    EXPECT_EQ(notificationTimestamp(kSentAt), QStringLiteral("2026-03-14T08:26:53.007Z"));
}

TEST(NotificationMessagesTest, NtfyLinesShowEveryValueKindAndCutLongOnesWithoutSplittingACharacter) {
    NotificationDetails details = NotificationDetails::object();
    details["flag"] = false;
    details["none"] = nullptr;
    details["list"] = NotificationDetails::array({"a", 1});
    // 199 letters and then a character of two UTF-16 units across the limit.
    details["long"] = std::string(199, 'x') + "\xF0\x9F\x8E\xAC" + "tail";

    // The limit of 200 counts UTF-16 units, and the character after the 199 letters would fill
    // units 200 and 201. Keeping half of it would leave a broken surrogate, so the cut falls back
    // to 199 letters plus the ellipsis.
    EXPECT_EQ(formatNtfyBody(NotificationEvent::renameError, details),
              QStringLiteral("Event: renameError\nflag: false\nnone: null\nlist: [\"a\",1]\nlong: ") +
                  QString(199, u'x') + QStringLiteral("…"));
    EXPECT_EQ(formatNtfyBody(NotificationEvent::renameError, NotificationDetails::object()),
              QStringLiteral("Event: renameError"));
}

TEST(NotificationMessagesTest, DetailsWithoutAJsonFormAreRefusedRatherThanAltered) {
    NotificationDetails details = NotificationDetails::object();
    // The byte FF cannot occur in UTF-8, so the JSON library cannot write this string. Both
    // builders then return no body instead of one with a replaced character.
    details["name"] = std::string("bad \xFF byte");

    EXPECT_FALSE(webhookBody(NotificationEvent::renameError, details, kSentAt));
    EXPECT_FALSE(notificationMailBody(NotificationEvent::renameError, details, kSentAt));
}

TEST(NotificationMessagesTest, TheMailBodyCarriesTheEventTimeAndIndentedDetails) {
    NotificationDetails details = NotificationDetails::object();
    details["count"] = 2;

    EXPECT_EQ(notificationMailBody(NotificationEvent::libraryScanComplete, details, kSentAt),
              QStringLiteral("Event: libraryScanComplete\nTime: 2026-03-14T08:26:53.007Z\n\nDetails:\n{\n"
                             "  \"count\": 2\n}"));
    EXPECT_EQ(notificationMailSubject(NotificationEvent::libraryScanComplete),
              QStringLiteral("VLX Notification: libraryScanComplete"));
}

}  // namespace
