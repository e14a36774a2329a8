// Watch folders: adding, replacing, switching, stamping handled files and the
// restore that keeps each folder on the pipeline it ran.
#include "app/core/json.h"
#include "app/db/tables/watchfolder_configs.h"
#include "app/db/tables/table_helpers.h"
#include "tests/db/feature_db_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using namespace vlx;
using vlx::test::valueOf;

class WatchfolderTable : public vlx::test::FeatureDb {
protected:
    WatchfolderConfig added(const QString& path, std::optional<qint64> templateId = {}) {
        WatchfolderConfig folder;
        folder.sourcePath = path;
        folder.quietPeriodSeconds = kDefaultQuietPeriodSeconds;
        folder.pipelineTemplateId = templateId;
        EXPECT_TRUE(saveWatchfolderConfig(*session, folder).has_value());
        return folder;
    }
    const QDateTime now{QDate(2025, 4, 4), QTime(4, 4, 4)};
};

TEST_F(WatchfolderTable, AFolderOfItsPathAloneTakesTheDefaults) {
    WatchfolderConfigsCompanion companion;
    companion.sourcePath = QStringLiteral("/downloads");
    const auto row =
        valueOf(watchfolderConfigById(*session, valueOf(insertCompanion<WatchfolderConfigs>(*session, companion))));
    ASSERT_TRUE(row.has_value());
    EXPECT_TRUE(row->enabled);
    EXPECT_FALSE(row->autoRenameOnMatch);
    EXPECT_FALSE(row->pipelineTemplateId || row->quietPeriodSeconds || row->processedCount || row->lastTriggeredAt);
}

TEST_F(WatchfolderTable, AddingAWatchedPathAgainReplacesItsRow) {
    WatchfolderConfig first = added(QStringLiteral("/downloads"), 4);
    ASSERT_EQ(valueOf(recordWatchfolderFile(*session, first.id, now)).kind, SaveOutcome::Kind::Updated);
    const WatchfolderConfig second = added(QStringLiteral("/downloads"));
    const auto rows = valueOf(allWatchfolderConfigs(*session));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, second.id);
    EXPECT_NE(second.id, first.id);
    EXPECT_FALSE(rows[0].pipelineTemplateId.has_value());
    EXPECT_FALSE(rows[0].processedCount.has_value());
    first.enabled = false;
    EXPECT_EQ(valueOf(saveWatchfolderConfig(*session, first)).kind, SaveOutcome::Kind::Missing);
}

TEST_F(WatchfolderTable, HandledFilesCountUpAndSwitchingTouchesOnlyEnabled) {
    const WatchfolderConfig folder = added(QStringLiteral("/in"), -2);
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(recordWatchfolderFile(*session, folder.id, now.addSecs(i)).has_value());
    ASSERT_EQ(valueOf(setWatchfolderEnabled(*session, folder.id, false)).kind, SaveOutcome::Kind::Updated);
    const auto row = valueOf(watchfolderConfigById(*session, folder.id));
    EXPECT_EQ(row->processedCount, 3);
    EXPECT_EQ(row->lastTriggeredAt, now.addSecs(3));
    EXPECT_FALSE(row->enabled);
    EXPECT_EQ(row->pipelineTemplateId, -2);
    EXPECT_TRUE(valueOf(enabledWatchfolderConfigs(*session)).empty());
    EXPECT_EQ(valueOf(recordWatchfolderFile(*session, folder.id + 1, now)).kind, SaveOutcome::Kind::Missing);
    EXPECT_EQ(valueOf(deleteWatchfolderConfig(*session, folder.id)), 1);
}

struct TemplateCase {
    const char* name;
    std::optional<qint64> exported;
    std::optional<qint64> restored;
};

class WatchfolderTemplates : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(WatchfolderTemplates, PointAtWhatTheRestoreKept) {
    RestoredIds restored;
    restored.pipelineTemplates = {{12, 12}, {7, 31}};
    restored.renameProfiles = {{5, 9}};
    EXPECT_EQ(restoredPipelineTemplateId(GetParam().exported, restored), GetParam().restored);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, WatchfolderTemplates,
    ::testing::Values(TemplateCase{"None", std::nullopt, std::nullopt}, TemplateCase{"KeptTemplate", 12, 12},
                      TemplateCase{"TemplateGivenANewId", 7, 31}, TemplateCase{"TemplateNotRestored", 8, std::nullopt},
                      TemplateCase{"BuiltIn", -3, -3}, TemplateCase{"RenameProfileTemplate", -1005, -1009},
                      TemplateCase{"RenameProfileNotRestored", -1006, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WatchfolderTable, ExportThenRestoreBringsTheFoldersBack) {
    WatchfolderConfig folder = added(QStringLiteral("/in"), 12);
    folder.destinationRootPath = QStringLiteral("/library");
    folder.autoRenameOnMatch = true;
    ASSERT_TRUE(saveWatchfolderConfig(*session, folder).has_value());
    ASSERT_TRUE(recordWatchfolderFile(*session, folder.id, now).has_value());
    added(QStringLiteral("/other"), 40);
    Json list = Json::array();
    for (const auto& row : valueOf(allWatchfolderConfigs(*session))) list.push_back(watchfolderConfigExportJson(row));
    EXPECT_FALSE(list[0].contains("id"));
    list.push_back({{"sourcePath", "/broken-time"}, {"lastTriggeredAt", "yesterday"}, {"pipelineTemplateId", -3.0}});

    auto target = openFreshLibrary(QStringLiteral("target.sqlite"));
    ASSERT_NE(target, nullptr);
    DbSession restoreSession(*target);
    RestoredIds restored;
    restored.pipelineTemplates = {{12, 12}};
    ASSERT_EQ(valueOf(restoreWatchfolderConfigs(restoreSession, list, 5, restored)), 3);
    const auto rows = valueOf(allWatchfolderConfigs(restoreSession));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].sourcePath, QStringLiteral("/in"));
    EXPECT_EQ(rows[0].destinationRootPath, QStringLiteral("/library"));
    EXPECT_TRUE(rows[0].autoRenameOnMatch);
    EXPECT_EQ(rows[0].processedCount, 1);
    EXPECT_EQ(rows[0].lastTriggeredAt, now);
    EXPECT_EQ(rows[0].quietPeriodSeconds, kDefaultQuietPeriodSeconds);
    EXPECT_EQ(rows[0].pipelineTemplateId, 12);
    EXPECT_FALSE(rows[1].pipelineTemplateId.has_value());
    EXPECT_FALSE(rows[2].lastTriggeredAt.has_value());
    EXPECT_EQ(rows[2].pipelineTemplateId, -3);
}

}  // namespace
