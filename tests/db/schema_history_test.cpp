// Reading the recorded schema history from the settings store.
#include "app/db/schema_history.h"
#include "app/core/settings_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

// A stored value of nullopt means the key is never written, while an empty QString is written and
// read back; both must give an empty history.
struct HistoryCase {
    const char* name;
    std::optional<QString> stored;
    std::vector<SchemaHistoryEntry> expected;
};
class SchemaHistory : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(SchemaHistory, KeepsOnlyWholeNumberMembersInTheirOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    if (GetParam().stored) {
        ASSERT_TRUE(settings.setString(QString::fromLatin1(kSchemaHistoryKey), *GetParam().stored));
    }
    auto history = readSchemaHistory(settings);
    ASSERT_TRUE(history.has_value()) << history.error().toStdString();
    // The vector comparison is sensitive to order, so in_order expects 3.4.0 before 3.1.0, as in
    // the stored text. A reader built on QJsonObject, which sorts its keys, would fail here.
    EXPECT_EQ(*history, GetParam().expected);
}

// In three_kinds only 52 survives: "53" is a string and 54.5 is not whole, and each is skipped
// without spoiling the rest. The text [54] is valid JSON but no object, so it counts as an empty
// history and not as an error.
INSTANTIATE_TEST_SUITE_P(Settings, SchemaHistory,
                         ::testing::Values(HistoryCase{"three_kinds",
                                                       QStringLiteral(R"({"3.2.0": 52, "3.3.0": "53", "3.4.0": 54.5})"),
                                                       {{QStringLiteral("3.2.0"), 52}}},
                                           HistoryCase{"in_order",
                                                       QStringLiteral(R"({"3.4.0": 54, "3.1.0": 50})"),
                                                       {{QStringLiteral("3.4.0"), 54}, {QStringLiteral("3.1.0"), 50}}},
                                           HistoryCase{"missing", std::nullopt, {}},
                                           HistoryCase{"empty", QString(), {}},
                                           HistoryCase{"not_an_object", QStringLiteral("[54]"), {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The unquoted key makes the text invalid JSON. Unlike a wrong but valid shape, this must reach
// the caller as an error with this exact message.
TEST(SchemaHistoryReading, TextThatIsNotJsonIsAnError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    ASSERT_TRUE(settings.setString(QString::fromLatin1(kSchemaHistoryKey), QStringLiteral("{3.4.0: 54")));
    auto history = readSchemaHistory(settings);
    ASSERT_FALSE(history.has_value());
    EXPECT_EQ(history.error(), QStringLiteral("The recorded schema history is not readable JSON."));
}

}  // namespace
