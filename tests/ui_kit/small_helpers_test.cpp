/*
 * Feeds fixed inputs to small text, byte and timing helpers and compares the exact results. Where
 * chance or time plays a part it is passed in, as a fraction for the jitter and a ManualClock for
 * the pending time, so the outcome can be stated beforehand. Encoding and id cleaning answer with
 * an empty optional when they have nothing valid to give.
 */
#include "app/core/small_helpers.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(SmallHelpers, OperationId) {
    // Both numbers are written in base 36 and joined by a hyphen: 36 is "10", 35 is "z".
    EXPECT_EQ(vlx::operationIdFrom(36, 35), QStringLiteral("10-z"));
    EXPECT_EQ(vlx::operationIdFrom(1700000000000000, 1048575), QStringLiteral("gqll7vatq8-mh33"));
    EXPECT_TRUE(vlx::newOperationId().contains(u'-'));
}

TEST(SmallHelpers, JitterStaysWithinTenPercent) {
    EXPECT_EQ(vlx::jitteredDelay(0, 0.3), 0);
    EXPECT_EQ(vlx::jitteredDelay(-5, 0.3), -5);
    // The fraction runs evenly from 90 to 110 percent. 0.99999 gives 10999.98, which must be
    // rounded, not cut, to reach 11000.
    EXPECT_EQ(vlx::jitteredDelay(10000, 0.0), 9000);
    EXPECT_EQ(vlx::jitteredDelay(10000, 0.5), 10000);
    EXPECT_EQ(vlx::jitteredDelay(10000, 0.99999), 11000);
    for (int i = 0; i < 50; ++i) {
        const qint64 d = vlx::jitteredDelay(10000);
        EXPECT_GE(d, 9000);
        EXPECT_LE(d, 11000);
    }
}

TEST(SmallHelpers, Windows1252) {
    EXPECT_EQ(vlx::encodeWindows1252(QStringLiteral("café")), QByteArray("caf\xE9"));
    EXPECT_EQ(vlx::encodeWindows1252(QStringLiteral("€")), QByteArray("\x80"));
    EXPECT_EQ(vlx::encodeWindows1252(QStringLiteral("“quoted” …")), QByteArray("\x93quoted\x94 \x85"));
    // One character without a Windows-1252 byte voids the whole result; no replacement is put in.
    EXPECT_FALSE(vlx::encodeWindows1252(QStringLiteral("Ā")).has_value());
    EXPECT_FALSE(vlx::encodeWindows1252(QStringLiteral("日本")).has_value());
}

TEST(SmallHelpers, NfoEscaping) {
    EXPECT_EQ(vlx::escapeNfoText(QStringLiteral("A & B <1>")), QStringLiteral("A &amp; B &lt;1&gt;"));
    EXPECT_EQ(vlx::escapeNfoText(QStringLiteral("it's \"x\"")), QStringLiteral("it&apos;s &quot;x&quot;"));
    // XML 1.0 forbids U+0001 and U+FFFE even as escapes, so they are dropped; tab and newline are
    // allowed and stay.
    EXPECT_EQ(vlx::escapeNfoText(QString(QChar(0x01)) + QStringLiteral("a\tb\nc") + QChar(0xFFFE)),
              QStringLiteral("a\tb\nc"));
}

TEST(SmallHelpers, ServiceStatusIdsAndDismissedLists) {
    EXPECT_EQ(vlx::cleanServiceStatusId(QStringLiteral("maint-2026.03 <script>")),
              QStringLiteral("maint-2026.03script"));
    EXPECT_EQ(vlx::cleanServiceStatusId(QString(300, u'a'))->size(), 64);
    EXPECT_FALSE(vlx::cleanServiceStatusId(QStringLiteral("<>!")).has_value());
    // Characters past 256 never count, even allowed ones.
    EXPECT_FALSE(vlx::cleanServiceStatusId(QString(256, u' ') + QStringLiteral("abc")).has_value());

    QStringList ids;
    // 21 ids go into a list capped at 20, so the oldest, "0", falls out. Adding one already there
    // changes neither content nor order.
    for (int i = 0; i < 21; ++i) ids = vlx::appendDismissedId(ids, QString::number(i));
    EXPECT_EQ(ids.size(), 20);
    EXPECT_EQ(ids.first(), QStringLiteral("1"));
    EXPECT_EQ(vlx::appendDismissedId(ids, QStringLiteral("5")), ids);
}

TEST(SmallHelpers, ErrorLineShorteners) {
    EXPECT_EQ(vlx::errorTextAfterFirstSeparator(QStringLiteral("FileSystemException: Cannot delete: busy")),
              QStringLiteral("Cannot delete: busy"));
    EXPECT_EQ(vlx::errorTextAfterFirstSeparator(QStringLiteral("plain")), QStringLiteral("plain"));
    // The literal is split because a hex escape takes in following hex digits, and "a" is one.
    EXPECT_EQ(vlx::withCsvByteOrderMark("a,b\n"), QByteArray("\xEF\xBB\xBF"
                                                             "a,b\n"));
}

TEST(SmallHelpers, PendingSinceClock) {
    vlx::test::ManualClock clock;
    vlx::PendingSinceClock since(clock);
    since.update(0);
    EXPECT_FALSE(since.since().has_value());
    since.update(2);
    const QDateTime first = clock.now();
    EXPECT_EQ(since.since(), first);
    clock.advance(5s);
    // Going from 2 to 3 keeps the first time. A count of 0 clears it, and the next count above 0
    // starts afresh.
    since.update(3);
    EXPECT_EQ(since.since(), first);
    since.update(0);
    EXPECT_FALSE(since.since().has_value());
    clock.advance(5s);
    since.update(1);
    EXPECT_EQ(since.since(), clock.now());
}

}  // namespace
