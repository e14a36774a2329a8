#include "app/core/formatters.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace std::chrono_literals;
using vlx::formatAgoCompact;
using vlx::formatRelativeTime;

const QString kDash = QString(QChar(0x2014));

using vlx::test::str;

constexpr qint64 kTiB = qint64(1) << 40;

// ---- byte sizes -----------------------------------------------------------

struct ByteCase {
    qint64 bytes;
    const char* size;   // formatByteSize
    const char* count;  // formatByteCount
};

class ByteFormatting : public ::testing::TestWithParam<ByteCase> {};

TEST_P(ByteFormatting, SizeAndCount) {
    EXPECT_EQ(vlx::formatByteSize(GetParam().bytes), str(GetParam().size));
    EXPECT_EQ(vlx::formatByteCount(GetParam().bytes), str(GetParam().count));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ByteFormatting,
    ::testing::Values(ByteCase{-5, "-5 B", "-5 B"}, ByteCase{0, "0 B", "0 B"}, ByteCase{1023, "1023 B", "1023 B"},
                      ByteCase{1024, "1.0 KB", "1 KB"}, ByteCase{1536, "1.5 KB", "2 KB"},
                      // 1.25 and 2.5 are exact binary ties: they round away from zero.
                      ByteCase{1280, "1.3 KB", "1 KB"}, ByteCase{2560, "2.5 KB", "3 KB"},
                      ByteCase{1048575, "1024.0 KB", "1024 KB"}, ByteCase{1048576, "1.0 MB", "1.0 MB"},
                      ByteCase{1073741824, "1.00 GB", "1.00 GB"},
                      // 1.125 GiB is an exact tie at two decimals.
                      ByteCase{1207959552, "1.13 GB", "1.13 GB"}, ByteCase{5 * kTiB, "5120.00 GB", "5120.00 GB"}));

struct WholeByteCase {
    qint64 bytes;
    const char* expected;
};

class WholeByteFormatting : public ::testing::TestWithParam<WholeByteCase> {};

TEST_P(WholeByteFormatting, Formats) {
    EXPECT_EQ(vlx::formatWholeByteSize(GetParam().bytes), str(GetParam().expected));
}

// 2.5 MiB and 1.125 GiB are exact ties: they round away from zero.
INSTANTIATE_TEST_SUITE_P(Table, WholeByteFormatting,
                         ::testing::Values(WholeByteCase{0, "0 KB"}, WholeByteCase{1536, "2 KB"},
                                           WholeByteCase{1048575, "1024 KB"}, WholeByteCase{1048576, "1 MB"},
                                           WholeByteCase{2621440, "3 MB"}, WholeByteCase{640 * 1048576LL, "640 MB"},
                                           WholeByteCase{1610612736, "1.50 GB"},
                                           WholeByteCase{1207959552, "1.13 GB"}));

struct OrDashCase {
    std::optional<double> bytes;
    const char* expected;
};

class BytesOrDash : public ::testing::TestWithParam<OrDashCase> {};

TEST_P(BytesOrDash, Formats) {
    EXPECT_EQ(vlx::formatBytesOrDash(GetParam().bytes), str(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, BytesOrDash,
                         ::testing::Values(OrDashCase{std::nullopt, "—"}, OrDashCase{-1.0, "—"},
                                           OrDashCase{std::numeric_limits<double>::quiet_NaN(), "—"},
                                           OrDashCase{std::numeric_limits<double>::infinity(), "—"},
                                           OrDashCase{512.9, "512 B"}, OrDashCase{1536.0, "1.5 KB"},
                                           OrDashCase{3.25 * 1048576, "3.3 MB"},
                                           OrDashCase{static_cast<double>(5 * kTiB), "5.00 TB"},
                                           OrDashCase{static_cast<double>(kTiB - 1), "1024.00 GB"}));

// ---- relative times -------------------------------------------------------

const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 26, 53));

struct RelativeCase {
    qint64 secondsAgo;  // negative: in the future
    bool future;
    const char* expected;
};

class RelativeTime : public ::testing::TestWithParam<RelativeCase> {};

TEST_P(RelativeTime, Formats) {
    const QDateTime time = kNow.addSecs(-GetParam().secondsAgo);
    EXPECT_EQ(formatRelativeTime(time, kNow, GetParam().future), str(GetParam().expected));
}

constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 3600;

INSTANTIATE_TEST_SUITE_P(
    Table, RelativeTime,
    ::testing::Values(RelativeCase{0, false, "just now"}, RelativeCase{44, false, "just now"},
                      RelativeCase{50, false, "just now"}, RelativeCase{-600, false, "just now"},
                      RelativeCase{61, false, "1 minute ago"}, RelativeCase{2 * kMinute, false, "2 minutes ago"},
                      RelativeCase{59 * kMinute + 59, false, "59 minutes ago"},
                      RelativeCase{kHour, false, "1 hour ago"},
                      RelativeCase{47 * kHour + 59 * kMinute, false, "47 hours ago"},
                      RelativeCase{48 * kHour, false, "2 days ago"}, RelativeCase{-2 * kHour, true, "in 2 hours"},
                      RelativeCase{-30, true, "in under a minute"}, RelativeCase{600, true, "in under a minute"},
                      RelativeCase{-kMinute, true, "in 1 minute"}, RelativeCase{-49 * kHour, true, "in 2 days"}));

TEST(AgoCompact, Formats) {
    EXPECT_EQ(formatAgoCompact(std::nullopt, kNow), QString());
    EXPECT_EQ(formatAgoCompact(kNow.addSecs(3600), kNow), QStringLiteral("just now"));
    EXPECT_EQ(formatAgoCompact(kNow.addSecs(-59), kNow), QStringLiteral("just now"));
    EXPECT_EQ(formatAgoCompact(kNow.addSecs(-60), kNow), QStringLiteral("1 min ago"));
    EXPECT_EQ(formatAgoCompact(kNow.addSecs(-(59 * 60 + 59)), kNow), QStringLiteral("59 min ago"));
    EXPECT_EQ(formatAgoCompact(kNow.addSecs(-(23 * 3600 + 59 * 60)), kNow), QStringLiteral("23 h ago"));
    EXPECT_EQ(formatAgoCompact(kNow.addSecs(-24 * 3600), kNow), QStringLiteral("1 d ago"));
    EXPECT_EQ(formatAgoCompact(kNow.addSecs(-9 * 24 * 3600), kNow), QStringLiteral("9 d ago"));
}

// ---- durations --------------------------------------------------------------

struct DurationCase {
    std::chrono::microseconds duration;
    const char* shortText;  // formatShortDuration
    const char* timeLeft;   // formatTimeLeft
};

class Durations : public ::testing::TestWithParam<DurationCase> {};

TEST_P(Durations, Format) {
    EXPECT_EQ(vlx::formatShortDuration(GetParam().duration), str(GetParam().shortText));
    EXPECT_EQ(vlx::formatTimeLeft(GetParam().duration), str(GetParam().timeLeft));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Durations,
    ::testing::Values(DurationCase{-5s, "under a second", "under a minute left"},
                      DurationCase{500ms, "under a second", "under a minute left"},
                      DurationCase{45s, "45s", "under a minute left"}, DurationCase{59s, "59s", "under a minute left"},
                      DurationCase{60s, "1m 0s", "about 1 min left"}, DurationCase{200s, "3m 20s", "about 3 min left"},
                      DurationCase{1h, "1h 0m", "about 1 h left"}, DurationCase{3900s, "1h 5m", "about 1 h 5 min left"},
                      DurationCase{124min, "2h 4m", "about 2 h left"},
                      DurationCase{125min, "2h 5m", "about 2 h 5 min left"},
                      DurationCase{10h + 30min, "10h 30m", "about 10 h left"},
                      DurationCase{11h + 30min, "11h 30m", "about 11 h left"}));

struct TextCase {
    const char* input;
    const char* expected;
};

class DurationSeconds : public ::testing::TestWithParam<TextCase> {};

TEST_P(DurationSeconds, Formats) {
    EXPECT_EQ(vlx::formatDurationSeconds(str(GetParam().input)), str(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, DurationSeconds,
                         ::testing::Values(TextCase{"3725.4", "1h 2m 5s"}, TextCase{"59.9", "0m 59s"},
                                           TextCase{"3600", "1h 0m 0s"}, TextCase{"1.5e3", "25m 0s"},
                                           TextCase{"-30", "0m 30s"}, TextCase{"", "—"}, TextCase{"N/A", "N/A"},
                                           TextCase{"12s", "12s"}, TextCase{"1e999", "1e999"}, TextCase{"nan", "nan"}));

class FrameRate : public ::testing::TestWithParam<TextCase> {};

TEST_P(FrameRate, Formats) {
    EXPECT_EQ(vlx::formatFrameRate(str(GetParam().input)), str(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, FrameRate,
                         ::testing::Values(TextCase{"24000/1001", "23.976 fps"}, TextCase{"25/1", "25 fps"},
                                           TextCase{"30000/1001", "29.970 fps"}, TextCase{"50/2", "25 fps"},
                                           // 1/8 = 0.125 exactly; 1/16 = 0.0625 is a tie at 3 decimals.
                                           TextCase{"1/16", "0.063 fps"}, TextCase{"0/0", "0/0"}, TextCase{"30", "30"},
                                           TextCase{"1/2/3", "1/2/3"}, TextCase{"25/-1", "25/-1"}, TextCase{"", "—"}));

struct ClockCase {
    int hour;
    int minute;
    const char* expected;
};

class AmPm : public ::testing::TestWithParam<ClockCase> {};

TEST_P(AmPm, Formats) {
    EXPECT_EQ(vlx::formatTimeAmPm(QTime(GetParam().hour, GetParam().minute)), str(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, AmPm,
                         ::testing::Values(ClockCase{0, 5, "12:05 AM"}, ClockCase{11, 59, "11:59 AM"},
                                           ClockCase{12, 30, "12:30 PM"}, ClockCase{13, 7, "1:07 PM"},
                                           ClockCase{23, 0, "11:00 PM"}));

}  // namespace
