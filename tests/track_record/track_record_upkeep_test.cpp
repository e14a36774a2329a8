/*
 * Checks the upkeep of the stored track record: parsing and saving the automatic clearing
 * settings, working out the cutoff time, counting the entries before a cutoff, importing an older
 * JSON list and logging clears. The settings tests need just a settings file in a temporary
 * folder. The others share a fixture that opens a database in its own temporary folder, and
 * GoogleTest builds that fixture anew for each test, so rows do not carry over between tests.
 * Import results are read back through the store and sorted by id, which turns insertion order
 * into something the tests can compare.
 */
#include "app/track_record/track_record_upkeep.h"

#include "app/core/clock.h"
#include "app/core/file_io.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "app/track_record/track_record_store.h"
#include "tests/catalog/test_database.h"
#include "tests/file_changes/track_record_test_support.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using vlx::TrackRecordEntry;

TEST(TrackRecordAutoClear, DaysBoxFallsBackToNinetyUnlessItHoldsAWholeNumberAboveZero) {
    // A fraction is rejected, not cut down, so "1.5" gives 90 and not 1, while spaces around a
    // number are ignored, so " 30 " gives 30.
    const std::pair<const char*, int> cases[] = {
        {"", 90}, {"0", 90}, {"-3", 90}, {"abc", 90}, {"1.5", 90}, {"12", 12}, {" 30 ", 30}, {"1", 1},
    };
    for (const auto& [text, days] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(vlx::trackRecordAutoClearDaysFromText(QString::fromUtf8(text)), days);
    }
}

TEST(TrackRecordAutoClear, ClearsOnlyWhenSwitchedOnWithAPositiveNumberOfDays) {
    QTemporaryDir dir;
    vlx::SettingsStore settings(dir.filePath(u"settings.json"_s));
    const QDateTime now(QDate(2026, 3, 14), QTime(9, 0));
    struct Case {
        // An empty optional means the key is absent from the store; in clearsAfterDays it means no
        // cutoff is expected.
        std::optional<bool> enabled;
        std::optional<int> days;
        std::optional<int> clearsAfterDays;
    };
    const Case cases[] = {
        {std::nullopt, 30, std::nullopt}, {false, 30, std::nullopt}, {true, std::nullopt, std::nullopt},
        {true, 0, std::nullopt},          {true, -5, std::nullopt},  {true, 30, 30},
    };
    for (const Case& c : cases) {
        // The cases share one store, so both keys go first. Otherwise the third case, which leaves
        // the days unset, would still read the 30 written by the second.
        settings.remove(vlx::kTrackRecordAutoClearEnabledKey);
        settings.remove(vlx::kTrackRecordAutoClearDaysKey);
        if (c.enabled) settings.setBool(vlx::kTrackRecordAutoClearEnabledKey, *c.enabled);
        if (c.days) settings.setInt(vlx::kTrackRecordAutoClearDaysKey, *c.days);
        const auto cutoff = vlx::trackRecordAutoClearCutoff(settings, now);
        ASSERT_EQ(cutoff.has_value(), c.clearsAfterDays.has_value());
        if (cutoff) {
            // The cutoff lies a number of elapsed seconds back: 30 days are 2,592,000 seconds.
            // Since now is local time, addDays could differ by an hour where a clock change falls
            // inside the span.
            EXPECT_EQ(*cutoff, now.addSecs(-*c.clearsAfterDays * 86400));
        }
    }

    settings.remove(vlx::kTrackRecordAutoClearEnabledKey);
    settings.remove(vlx::kTrackRecordAutoClearDaysKey);
    // A missing day count reads back as 90 here, yet the third case above got no cutoff from it:
    // the default fills in the setting but does not start a clearing.
    const auto absent = vlx::readTrackRecordAutoClearSettings(settings);
    EXPECT_FALSE(absent.enabled);
    EXPECT_EQ(absent.days, 90);
    vlx::saveTrackRecordAutoClearSettings(settings, {true, 14});
    const auto saved = vlx::readTrackRecordAutoClearSettings(settings);
    EXPECT_TRUE(saved.enabled);
    EXPECT_EQ(saved.days, 14);
}

// Members are built in declaration order and destroyed in reverse. The database therefore has to
// stay below dataDir, so that its folder exists before it opens and outlives this handle.
class TrackRecordUpkeepTest : public ::testing::Test {
protected:
    QTemporaryDir dataDir;
    QTemporaryDir documents;
    std::shared_ptr<vlx::LibraryDatabase> database = vlx::test::openTestDatabase(dataDir.path());
    const QString legacy = documents.filePath(u"track_record.json"_s);
    const QDateTime at = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);

    // A failed load is recorded as a test failure and then yields an empty list, so the caller's
    // own checks still run.
    std::vector<TrackRecordEntry> stored() {
        auto loaded = vlx::loadTrackRecordEntries(*database);
        EXPECT_TRUE(loaded);
        auto rows = loaded ? *loaded : std::vector<TrackRecordEntry>{};
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        return rows;
    }

    // A failed ASSERT leaves just this helper, not the test that called it, and it compiles here
    // because the return type is void.
    void writeLegacy(const nlohmann::ordered_json& list) {
        ASSERT_TRUE(vlx::writeFileAtomically(legacy, QByteArray::fromStdString(list.dump())));
    }
};

TEST_F(TrackRecordUpkeepTest, ImportsTheOlderFileAsNewRowsInFileOrderThenDeletesIt) {
    TrackRecordEntry existing = vlx::test::trackRecordMove(u"kept.mkv"_s, at);
    ASSERT_TRUE(vlx::saveTrackRecordEntry(*database, existing));
    auto first = vlx::toJsonMap(vlx::test::trackRecordMove(u"one.mkv"_s, at));
    first["id"] = existing.id;  // an id in the file never overwrites a row
    auto second = vlx::toJsonMap(vlx::test::trackRecordMove(u"two.mkv"_s, at.addSecs(1)));
    second["revertedAt"] = "2026-03-02T08:00:00.000Z";
    writeLegacy(nlohmann::ordered_json::array({first, second}));

    // The row saved beforehand has the lowest id, so the sorted rows read kept, one, two. An
    // import that honoured the id in the file would have replaced kept.mkv and left two rows.
    const auto imported = vlx::importLegacyTrackRecord(*database, legacy);
    ASSERT_TRUE(imported) << imported.error().toStdString();
    EXPECT_EQ(*imported, 2);
    EXPECT_FALSE(QFile::exists(legacy));
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].originalFileName, u"kept.mkv"_s);
    EXPECT_EQ(rows[1].originalFileName, u"one.mkv"_s);
    EXPECT_EQ(rows[2].originalFileName, u"two.mkv"_s);
    EXPECT_EQ(rows[2].revertedAt, QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC));

    // With the file gone, a repeated import succeeds with 0 rows. An empty path does the same, and
    // value_or(-1) keeps an error from passing as that 0.
    const auto again = vlx::importLegacyTrackRecord(*database, legacy);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, 0);
    EXPECT_EQ(stored().size(), 3u);
    EXPECT_EQ(vlx::importLegacyTrackRecord(*database, QString()).value_or(-1), 0);
}

TEST_F(TrackRecordUpkeepTest, AFileWithAnythingWrongStaysAndStoresNothing) {
    auto good = vlx::toJsonMap(vlx::test::trackRecordMove(u"one.mkv"_s, at));
    auto noTime = good;
    noTime.erase("changedAt");
    auto badTime = good;
    badTime["changedAt"] = "yesterday";
    // The three lists with a bad element put a valid entry first. An import that stored rows as it
    // read them would leave one.mkv behind and fail the check for an empty table.
    const std::pair<const char*, QByteArray> cases[] = {
        {"not a list", R"({"entries":[]})"},
        {"not JSON", "[{"},
        {"missing time", QByteArray::fromStdString(nlohmann::ordered_json::array({good, noTime}).dump())},
        {"unreadable time", QByteArray::fromStdString(nlohmann::ordered_json::array({good, badTime}).dump())},
        {"element not an object", QByteArray::fromStdString(nlohmann::ordered_json::array({good, 7}).dump())},
    };
    for (const auto& [what, content] : cases) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(vlx::writeFileAtomically(legacy, content));
        const auto imported = vlx::importLegacyTrackRecord(*database, legacy);
        EXPECT_FALSE(imported);
        EXPECT_EQ(vlx::readWholeFile(legacy).value_or(QByteArray()), content);
        EXPECT_TRUE(stored().empty());
    }
}

TEST_F(TrackRecordUpkeepTest, CountsWhatAClearingWouldRemoveAndHowMuchOfItIsActive) {
    // Ninety days before 1 March 2026 is 1 December 2025, 10:00 UTC.
    const QDateTime cutoff = at.addDays(-90);
    TrackRecordEntry undone = vlx::test::trackRecordMove(u"undone.mkv"_s, cutoff.addDays(-2));
    undone.revertedAt = at;
    for (TrackRecordEntry entry :
         {vlx::test::trackRecordMove(u"old.mkv"_s, cutoff.addSecs(-1)), undone,
          vlx::test::trackRecordMove(u"at.mkv"_s, cutoff), vlx::test::trackRecordMove(u"new.mkv"_s, at)}) {
        ASSERT_TRUE(vlx::saveTrackRecordEntry(*database, entry));
    }
    const auto count = vlx::countTrackRecordEntriesBefore(*database, cutoff);
    ASSERT_TRUE(count);
    // Counted are old.mkv, one second before the cutoff, and undone.mkv; at.mkv lies exactly on it
    // and stays out. The undone entry counts by its change time although it was reverted after the
    // cutoff, and it is the one that is not active.
    EXPECT_EQ(count->entries, 2);
    EXPECT_EQ(count->active, 1);
}

TEST_F(TrackRecordUpkeepTest, RecordsEachClearInTheAuditLog) {
    vlx::SystemClock clock;
    vlx::AuditLog audit(*database, clock);
    vlx::auditTrackRecordClear(audit, 3, u"selection"_s);
    vlx::auditTrackRecordClear(audit, 12, u"auto"_s);
    std::vector<vlx::AuditLogEntry> rows;
    // The rows are polled for up to five seconds, so the test does not depend on their being
    // written before the audit call returns. A failed read keeps the earlier rows and is tried
    // again.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto read = database->run(
                [](vlx::DbSession& s) { return vlx::selectWhere<vlx::AuditLogEntries>(s, "ORDER BY id"); });
            if (read) rows = *read;
            return rows.size() == 2;
        },
        5000));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].operation, u"track_record_clear"_s);
        EXPECT_FALSE(rows[i].targetPath.has_value());
        ASSERT_TRUE(rows[i].details.has_value());
        const auto details = nlohmann::json::parse(rows[i].details->toStdString());
        EXPECT_EQ(details["rows"], i == 0 ? 3 : 12);
        EXPECT_EQ(details["mode"], i == 0 ? "selection" : "auto");
    }
}

}  // namespace
