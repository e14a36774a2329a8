/*
 * Checks that readLocalTimeZoneOnce names the system zone file in TZ when the variable is unset,
 * keeps a zone that is already set, and leaves local times unchanged in both cases.
 */
#include "app/core/local_time_zone.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

namespace {

// Puts TZ back as it was when the test began.
class TimeZoneVariable {
public:
    TimeZoneVariable() {
        // Keeps a TZ that is set but empty apart from one that is not set.
        if (qEnvironmentVariableIsSet("TZ")) saved_ = qgetenv("TZ");
    }
    ~TimeZoneVariable() {
        if (saved_) qputenv("TZ", *saved_);
        else qunsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<QByteArray> saved_;
};

TEST(LocalTimeZone, TheSystemZoneFileIsNamedAndAZoneTheUserChoseIsKept) {
    TimeZoneVariable restore;
    const QDateTime winter(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);

    qunsetenv("TZ");
    ::tzset();
    // Taken before the call, as the offset that naming the file must not change.
    const int systemOffset = winter.toLocalTime().offsetFromUtc();
    vlx::readLocalTimeZoneOnce();
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    EXPECT_EQ(winter.toLocalTime().offsetFromUtc(), systemOffset);

    qputenv("TZ", "EST5EDT");
    ::tzset();
    vlx::readLocalTimeZoneOnce();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("EST5EDT"));
    // In mid-January EST5EDT is on standard time, 5 hours behind UTC.
    EXPECT_EQ(winter.toLocalTime().offsetFromUtc(), -5 * 3600);
}

}  // namespace
