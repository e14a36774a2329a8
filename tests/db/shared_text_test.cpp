// The texts a dashboard record shares with other records: they read as a
// QString or a std::optional<QString> would, a copy shares the one copy of
// the text, and the text outlives every holder but the last.
#include "app/db/queries/shared_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace vlx;

TEST(SharedTextTest, ACopyReadsTheSameTextFromOneCopyThatLastsWhileAnyHolderDoes) {
    std::vector<SharedText> holders;
    {
        SharedText first(QStringLiteral("hevc"));
        holders.assign(3, first);
        first.clear();
        EXPECT_TRUE(first.isEmpty());
        EXPECT_TRUE(first.text().isNull());
    }
    const QChar* copy = holders.front()->constData();
    for (const SharedText& held : holders) EXPECT_EQ(held->constData(), copy);
    holders.erase(holders.begin(), holders.begin() + 2);
    EXPECT_EQ(holders.front().text(), QStringLiteral("hevc"));

    OptionalSharedText optional = holders.front();
    holders.clear();
    ASSERT_TRUE(optional.has_value());
    EXPECT_EQ(*optional, QStringLiteral("hevc"));
    EXPECT_EQ(optional->constData(), copy);
}

TEST(SharedTextTest, ATextComparesAndConvertsAsAQString) {
    const SharedText text(QStringLiteral("Matched"));
    EXPECT_TRUE(text == QStringLiteral("Matched"));
    EXPECT_TRUE(QStringLiteral("Matched") == text);
    EXPECT_TRUE(text == QLatin1String("Matched"));
    EXPECT_FALSE(text == QLatin1String("matched"));
    EXPECT_TRUE(text == SharedText(QStringLiteral("Matched")));
    EXPECT_FALSE(text == SharedText());
    const QString& read = text;
    EXPECT_EQ(read.size(), 7);
    EXPECT_TRUE(SharedText() == QString());
}

TEST(SharedTextTest, AnOptionalTextReadsAsAStdOptional) {
    struct Case {
        const char* name;
        std::optional<QString> value;
    };
    const std::vector<Case> cases = {
        {"none", std::nullopt},
        {"empty text", QString()},
        {"a text", QStringLiteral("1080p")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OptionalSharedText held = c.value;
        EXPECT_EQ(held.has_value(), c.value.has_value());
        EXPECT_EQ(static_cast<bool>(held), c.value.has_value());
        EXPECT_EQ(held.value_or(QStringLiteral("other")), c.value.value_or(QStringLiteral("other")));
        EXPECT_EQ(static_cast<std::optional<QString>>(held), c.value);
        EXPECT_TRUE(held == c.value);
        EXPECT_EQ(held == std::nullopt, !c.value.has_value());
        EXPECT_EQ(held == QStringLiteral("1080p"), c.value == QStringLiteral("1080p"));
        EXPECT_EQ(held == OptionalSharedText(QStringLiteral("1080p")), c.value == QStringLiteral("1080p"));
        if (c.value) {
            EXPECT_EQ(held.value(), *c.value);
        } else {
            EXPECT_THROW((void)held.value(), std::bad_optional_access);
        }
        OptionalSharedText reset = held;
        reset.reset();
        EXPECT_FALSE(reset.has_value());
        EXPECT_EQ(held.has_value(), c.value.has_value());
    }
}

}  // namespace
