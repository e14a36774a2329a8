// What a transcode step does with the original it replaced, read from the
// step's configuration, and the destinations its editor offers, read from a
// real encrypted library.
#include "app/trash/originals/original_handling.h"
#include "app/core/json.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/pipeline_step.h"
#include "app/trash/trash_settings.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Fields not named here stay at the struct's defaults, and the comparison below covers them too.
OriginalHandlingChoice keepLocal() {
    return {.kind = OriginalHandling::keepLocal};
}
// keepFolders defaults to true because a configuration that does not mention it must parse that
// way. The one tier case that passes false is the one holding a JSON false.
OriginalHandlingChoice tier(qint64 id, bool keepFolders = true) {
    return {.kind = OriginalHandling::moveToTier, .tierId = id, .keepFolders = keepFolders};
}

// An empty expected value means the step asks for a move whose destination cannot be used. That is
// a different answer from keepLocal, which is a valid choice to leave the original in place.
struct ChoiceCase {
    const char* name;
    Json config;
    std::optional<OriginalHandlingChoice> expected;
};

TEST(OriginalHandling, EachStepConfigurationGivesItsChoice) {
    const Json move = {{"originalAfter", "move"}};
    // Works on a copy, so move itself keeps no destination and can serve as the last case.
    auto with = [&](Json extra) {
        Json config = move;
        config.update(extra);
        return config;
    };
    // The rows mark where a value is converted and where it is refused. A fractional id loses its
    // fraction, so 3.9 gives tier 3, but true, null and the text "7" are not taken as ids, and
    // neither is 1e30, which no qint64 can hold. A folder is trimmed first and judged afterwards,
    // so three spaces end up as no folder at all. keepFolders turns off for a JSON false, while
    // the text "false" leaves it on.
    const std::vector<ChoiceCase> cases = {
        {"empty configuration keeps", Json::object(), keepLocal()},
        {"spawned version keeps", {{"outputMode", "spawnVersion"}}, keepLocal()},
        {"keep", {{"originalAfter", "keep"}}, keepLocal()},
        {"an unlisted word never deletes", {{"originalAfter", "delete"}}, keepLocal()},
        {"empty text reads as absent", {{"originalAfter", ""}, {"outputMode", "replace"}}, keepLocal()},
        {"trash", {{"originalAfter", "trash"}}, OriginalHandlingChoice{.kind = OriginalHandling::trash}},
        {"tier by integer", with({{"moveTo", "tier"}, {"moveTierId", 3}}), tier(3)},
        {"tier 3.0", with({{"moveTo", "tier"}, {"moveTierId", 3.0}}), tier(3)},
        {"tier 3.9 is cut, not rounded", with({{"moveTo", "tier"}, {"moveTierId", 3.9}}), tier(3)},
        {"tier without id", with({{"moveTo", "tier"}}), std::nullopt},
        {"tier id null", with({{"moveTo", "tier"}, {"moveTierId", nullptr}}), std::nullopt},
        {"tier id boolean", with({{"moveTo", "tier"}, {"moveTierId", true}}), std::nullopt},
        {"tier id too large", with({{"moveTo", "tier"}, {"moveTierId", 1e30}}), std::nullopt},
        {"tier id not finite", with({{"moveTo", "tier"}, {"moveTierId", std::numeric_limits<double>::infinity()}}),
         std::nullopt},
        {"keepFolders false", with({{"moveTo", "tier"}, {"moveTierId", 3}, {"keepFolders", false}}), tier(3, false)},
        {"keepFolders other than false keeps", with({{"moveTo", "tier"}, {"moveTierId", 3}, {"keepFolders", "false"}}),
         tier(3)},
        {"source", with({{"moveTo", "source"}, {"moveSourceId", 7}}),
         OriginalHandlingChoice{.kind = OriginalHandling::moveToSource, .sourceId = 7}},
        {"source id as text", with({{"moveTo", "source"}, {"moveSourceId", "7"}}), std::nullopt},
        {"folder trimmed", with({{"moveTo", "folder"}, {"moveFolder", "  /mnt/old  "}, {"keepFolders", false}}),
         OriginalHandlingChoice{
             .kind = OriginalHandling::moveToCustomPath, .customPath = u"/mnt/old"_s, .keepFolders = false}},
        {"folder of spaces", with({{"moveTo", "folder"}, {"moveFolder", "   "}}), std::nullopt},
        {"relative folder", with({{"moveTo", "folder"}, {"moveFolder", "old/films"}}), std::nullopt},
        {"unknown destination", with({{"moveTo", "cloud"}}), std::nullopt},
        {"no destination", move, std::nullopt},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional equals nothing but another empty one, so falling back to keepLocal for
        // a broken destination would fail here.
        EXPECT_EQ(parseOriginalHandling(c.config), c.expected);
    }
}

TEST(OriginalHandling, AfterTranscodeReadsTheStoredWordOrTheOutputMode) {
    EXPECT_EQ(transcodeOriginalAfter({{"originalAfter", "move"}}), u"move"_s);
    // The same word makes parseOriginalHandling keep the original; here the caller learns that the
    // stored word is not a known one.
    EXPECT_EQ(transcodeOriginalAfter({{"originalAfter", "delete"}}), std::nullopt);
    EXPECT_EQ(transcodeOriginalAfter({{"outputMode", "spawnVersion"}}), u"version"_s);
    // Empty text counts as absent, so the output mode decides, just as in the line above.
    EXPECT_EQ(transcodeOriginalAfter({{"originalAfter", ""}, {"outputMode", "spawnVersion"}}), u"version"_s);
    EXPECT_EQ(transcodeOriginalAfter({{"outputMode", "replace"}}), u"keep"_s);
}

TEST(OriginalHandling, TheEditorGetsEveryTierAndSourceAndTheTrashSettings) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"appdata"_s)));
    auto database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    ASSERT_TRUE(database->run([](DbSession& session) -> DbResult<void> {
        // Fast goes in before Archive, against alphabetical order, so the indexed checks below
        // also pin the order of the tiers. Each mount path is built from the name: Archive gives
        // /mnt/Archive.
        for (const auto& name : {u"Fast"_s, u"Archive"_s}) {
            if (auto tier = addStorageTier(session, name, u"/mnt/"_s + name, u"hdd"_s); !tier)
                return tl::make_unexpected(tier.error());
        }
        if (auto source = addStorageSource(session, u"NAS"_s, u"smb"_s, u"/mnt/nas"_s, {}); !source)
            return tl::make_unexpected(source.error());
        return {};
    }));
    // Both settings are written before the load, which reads them from this same store.
    ASSERT_TRUE(setTrashEnabled(settings, false));
    ASSERT_TRUE(setTrashRetentionDays(settings, 45));

    const auto targets = loadTranscodeStepTargets(*database, settings);

    ASSERT_TRUE(targets.has_value());
    // Has to stop the test on a mismatch, because the lines below index into the list.
    ASSERT_EQ(targets->tiers.size(), 2u);
    EXPECT_EQ(targets->tiers[0].name, u"Fast"_s);
    EXPECT_EQ(targets->tiers[1].mountPath, u"/mnt/Archive"_s);
    ASSERT_EQ(targets->sources.size(), 1u);
    EXPECT_EQ(targets->sources[0].name, u"NAS"_s);
    EXPECT_FALSE(targets->trashEnabled);
    EXPECT_EQ(targets->trashRetentionDays, 45);
    (void)closeLibraryDatabase(database);
}

}  // namespace
}  // namespace vlx
