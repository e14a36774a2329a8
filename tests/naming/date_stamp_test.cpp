/*
 * Formats one fixed time in the different stamp styles and checks the whole file name that
 * results, with its optional label and cleaned extension. A second test covers the lookup of a
 * style by its stored name.
 */
#include "app/naming/date_stamp.h"

#include <gtest/gtest.h>

namespace {

using vlx::DateStampStyle;

struct StampCase {
    // Becomes the gtest case name through the lambda below, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    bool withTime;
    const char* extension;
    DateStampStyle style;
    std::optional<QString> label;
    const char* expected;
};

class DateStamp : public ::testing::TestWithParam<StampCase> {};

TEST_P(DateStamp, BuildsTheName) {
    // Single-digit parts show a missing leading zero at once.
    const QDateTime time(QDate(2024, 3, 5), QTime(7, 8, 9));
    const auto& c = GetParam();
    EXPECT_EQ(vlx::formatDateStamp(time, c.withTime, QString::fromLatin1(c.extension), c.style, c.label),
              QString::fromLatin1(c.expected));
}

// The label is lowercased and its run of spaces becomes one hyphen; a label of punctuation alone
// leaves no trailing underscore. Extensions lose their dot, are lowercased and cut to ten
// characters, and fall back to dat when nothing usable is left.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateStamp,
    ::testing::Values(
        StampCase{"iso_time", true, "JPG", DateStampStyle::Iso, std::nullopt, "2024-03-05_07-08-09.jpg"},
        StampCase{"compact_date", false, ".jpg", DateStampStyle::Compact, std::nullopt, "20240305.jpg"},
        StampCase{"dotted_time", true, "png", DateStampStyle::Dotted, std::nullopt, "2024.03.05_07.08.09.png"},
        StampCase{"date_only_ignores_time", true, "jpg", DateStampStyle::DateOnly,
                  QStringLiteral("Summer  Trip!"), "2024-03-05_summer-trip.jpg"},
        StampCase{"empty_label", false, "jpg", DateStampStyle::Iso, QStringLiteral("!!!"), "2024-03-05.jpg"},
        StampCase{"long_extension", false, ".abcdefghijklmno", DateStampStyle::Iso, std::nullopt,
                  "2024-03-05.abcdefghij"},
        StampCase{"no_extension", false, ".%%", DateStampStyle::Iso, std::nullopt, "2024-03-05.dat"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DateStampPieces, StyleNames) {
    EXPECT_EQ(vlx::dateStampStyleFromName(QStringLiteral("dateOnly")), DateStampStyle::DateOnly);
    EXPECT_FALSE(vlx::dateStampStyleFromName(QStringLiteral("ISO")));
}

}  // namespace
