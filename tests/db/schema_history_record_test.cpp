// Recording, per application version, the schema version it writes.
#include "app/db/ladder/schema_history_record.h"

#include "app/core/file_io.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/schema_history.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using namespace vlx::test;

class SchemaHistoryRecording : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Adds a test failure when the history cannot be read and returns an empty list, so the
    // comparison that follows can still run.
    std::vector<SchemaHistoryEntry> history() {
        auto read = readSchemaHistory(settings);
        EXPECT_TRUE(read.has_value());
        return read ? *read : std::vector<SchemaHistoryEntry>{};
    }
    void store(const QString& text) { ASSERT_TRUE(settings.setString(QString::fromLatin1(kSchemaHistoryKey), text)); }

    QTemporaryDir dir;
    // The settings path is built from `dir`, so `dir` must be declared first.
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    ManualClock clock;
};

TEST_F(SchemaHistoryRecording, AKnownVersionKeepsItsPlaceAndANewOneGoesLast) {
    store(QStringLiteral(R"({"3.1.0": 50, "3.2.0": 52})"));
    recordSchemaHistory(settings, QStringLiteral("3.1.0"), clock);
    recordSchemaHistory(settings, QStringLiteral("3.3.0"), clock);
    // Recording the same version again must not add a second entry.
    recordSchemaHistory(settings, QStringLiteral("3.3.0"), clock);
    // 3.1.0 keeps the first place but its 50 gives way to the current version; 3.2.0 is not
    // recorded and keeps its 52.
    EXPECT_EQ(history(),
              (std::vector<SchemaHistoryEntry>{
                  {QStringLiteral("3.1.0"), kSchemaVersion},
                  {QStringLiteral("3.2.0"), 52},
                  {QStringLiteral("3.3.0"), kSchemaVersion}}));
}

TEST_F(SchemaHistoryRecording, TheFortyFirstVersionPushesTheOldestOut) {
    // The loop includes the limit, so it records one version too many: 3.0.0 to 3.40.0 is 41, and
    // 3.0.0 drops out. The last name expected below also fixes the limit at 40.
    for (int minor = 0; minor <= kSchemaHistoryLimit; ++minor) {
        recordSchemaHistory(settings, QStringLiteral("3.%1.0").arg(minor), clock);
    }
    const auto recorded = history();
    ASSERT_EQ(recorded.size(), static_cast<std::size_t>(kSchemaHistoryLimit));
    EXPECT_EQ(recorded.front().appVersion, QStringLiteral("3.1.0"));
    EXPECT_EQ(recorded.back().appVersion, QStringLiteral("3.40.0"));
}

TEST_F(SchemaHistoryRecording, AnUnreadableHistoryIsKeptAsideAndRecordingStartsAgain) {
    // Not valid JSON: the key has no quotes and the closing brace is missing.
    const QString broken = QStringLiteral("{3.4.0: 54");
    store(broken);
    // Must exist before the recording starts, as the message is logged during that call.
    LogCapture log;
    recordSchemaHistory(settings, QStringLiteral("3.5.0"), clock);
    EXPECT_EQ(history(), (std::vector<SchemaHistoryEntry>{{QStringLiteral("3.5.0"), kSchemaVersion}}));
    // The stamp comes from the same clock that the recording was given, which the test does not
    // move in between, so both build the same key.
    const QString asideKey = QStringLiteral("vlx_schema_history.unreadable-") + setAsideStamp(clock.now());
    EXPECT_EQ(settings.getString(asideKey), broken);
    EXPECT_TRUE(log.contains(QStringLiteral("[SchemaHistory] The recorded schema history is not readable JSON.")));
}

}  // namespace
