// An optional number or date held in the value's own bytes: none, the values
// beside the one set aside for none, and equality read as std::optional's do.
#include "app/db/queries/compact_optional.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace vlx;

// The least number is the one set aside to mean none.
constexpr qint64 kLeast = std::numeric_limits<qint64>::min();
constexpr qint64 kMost = std::numeric_limits<qint64>::max();

// Giving the least number as a value must not turn it into none, so it is moved up by one: kLeast
// reads back as kLeast + 1. Every other number is kept as it is.
TEST(CompactOptional, NumbersReadBackAsGivenSaveTheLeastWhichIsHeldAsTheNextOneUp) {
    struct Case {
        std::optional<qint64> given;
        std::optional<qint64> read;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt},
        {kLeast, kLeast + 1},
        {kLeast + 1, kLeast + 1},
        {kLeast + 2, kLeast + 2},
        {-1, -1},
        {0, 0},
        {kMost, kMost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given ? QString::number(*c.given).toStdString() : "none");
        const CompactOptional<qint64> fromOptional(c.given);
        EXPECT_EQ(static_cast<std::optional<qint64>>(fromOptional), c.read);
        EXPECT_EQ(fromOptional.has_value(), c.read.has_value());
        // 7 is not among the cases, so a fallback can't be mistaken for a held value.
        EXPECT_EQ(fromOptional.value_or(7), c.read.value_or(7));
        if (c.given) {
            // Building from a bare number takes another constructor than the optional above and
            // has to make the same shift.
            EXPECT_EQ(CompactOptional<qint64>(*c.given).value(), *c.read);
        } else {
            EXPECT_THROW(fromOptional.value(), std::bad_optional_access);
        }
    }
    // Starts from a held value, so that reset() has something to clear.
    CompactOptional<qint64> reset(kMost);
    reset.reset();
    EXPECT_FALSE(reset);
}

TEST(CompactOptional, EqualityIsStdOptionalsWithNoneApartFromEveryValue) {
    // kLeast itself is left out: held as kLeast + 1, it would equal that value here, while
    // std::optional keeps the two apart.
    const std::vector<std::optional<qint64>> values = {std::nullopt, kLeast + 1, -1, 0, 5, kMost};
    for (const auto& a : values) {
        for (const auto& b : values) {
            EXPECT_EQ(CompactOptional<qint64>(a) == CompactOptional<qint64>(b), a == b);
            EXPECT_EQ(CompactOptional<qint64>(a) == b, a == b);
        }
        EXPECT_EQ(CompactOptional<qint64>(a) == std::nullopt, !a.has_value());
    }
}

TEST(CompactOptional, ANullDateGivenAsAValueStaysAValueThatReadsAsTheNullOne) {
    // This many seconds don't fit the millisecond count behind a QDateTime, so Qt returns a null
    // date.
    const QDateTime tooFarOut = QDateTime::fromSecsSinceEpoch(kMost);
    ASSERT_TRUE(tooFarOut.isNull());
    const CompactOptional<QDateTime> held(tooFarOut);
    EXPECT_TRUE(held.has_value());
    EXPECT_FALSE(held->isValid());
    EXPECT_EQ(held->toString(QStringLiteral("yyyy-MM-dd")), tooFarOut.toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(held->toLocalTime().date(), tooFarOut.toLocalTime().date());
    // Held this way, the null date sorts before even a very early valid one. Dividing by 1000
    // keeps that date within range when its seconds become milliseconds.
    EXPECT_LT(*held, QDateTime::fromSecsSinceEpoch(kLeast / 1000));
    EXPECT_FALSE(held == CompactOptional<QDateTime>());
    // All null dates given as values are equal to each other, however they came about, yet differ
    // from none.
    EXPECT_TRUE(held == CompactOptional<QDateTime>(QDateTime()));

    const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0);
    const CompactOptional<QDateTime> dated(epoch);
    EXPECT_EQ(*dated, epoch);
    EXPECT_TRUE(dated == std::optional<QDateTime>(epoch));
    EXPECT_FALSE(dated == held);
    EXPECT_FALSE(CompactOptional<QDateTime>(std::optional<QDateTime>()).has_value());
    EXPECT_EQ(static_cast<std::optional<QDateTime>>(CompactOptional<QDateTime>()), std::nullopt);
}

}  // namespace
