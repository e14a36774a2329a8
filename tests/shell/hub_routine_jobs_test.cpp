// The routine maintenance of a hub opening over the real services: a real
// library, the settings store and a clock the test moves. Each job decides by
// its own settings whether it is due; the table gives the settings, the time
// since the opening before, and what must have happened.
#include "app/shell/hub_routine_jobs.h"

#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/db/db_session.h"
#include "app/db/tables/library_episodes.h"
#include "app/shell/app_providers.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

#include <chrono>

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

constexpr qint64 kDayMs = 86'400'000;

class HubRoutineJobsTest : public vlx::test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // An episode whose file is gone, under a folder that is there.
        vlx::LibraryEpisode gone;
        gone.filePath = dir.filePath(u"TV/gone.s01e01.mkv"_s);
        gone.fileName = u"gone.s01e01.mkv"_s;
        gone.extension = u".mkv"_s;
        gone.showName = u"Gone"_s;
        gone.season = 1;
        gone.episode = 1;
        QDir().mkpath(dir.filePath(u"TV"_s));
        vlx::test::writeFile(dir.filePath(u"TV"_s), u"kept.s01e02.mkv"_s, "x");
        ASSERT_TRUE(vlx::saveLibraryEpisode(*database, gone).has_value());
    }

    void open(vlx::AppProviders& providers) {
        for (const vlx::HubRoutineJob& job : vlx::hubRoutineJobs(providers)) job.work({});
    }

    qint64 count(const QByteArray& sql) {
        const auto value = database->run([&](vlx::DbSession& session) { return session.queryValue(sql); });
        return value && *value ? std::get<qint64>(**value) : -1;
    }
    qint64 stamp(const char* key) { return settings->getInt(QString::fromLatin1(key)).value_or(0); }
    qint64 nowMs() const { return clock.now().toMSecsSinceEpoch(); }

    vlx::BackgroundWorkGate gate;
    vlx::ChildProcesses children;
    vlx::test::ManualClock clock;
};

TEST_F(HubRoutineJobsTest, EachJobRunsOnlyWhenItsOwnRuleSaysItIsDue) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, QVariant>> stored;  // before the first opening
        std::chrono::milliseconds sinceFirst;                  // then the second opening
        qint64 snapshots;                                      // rows after the second opening
        bool integrityScannedSecondTime;
        // By the scheduled purge, or by an integrity scan, which drops the
        // rows of files it finds gone.
        bool goneRowDeleted;
    };
    const Case cases[] = {
        {"defaults, twice within a day", {}, 1h, 1, false, false},
        {"defaults, a day apart", {}, 25h, 2, false, false},
        {"snapshots off", {{"cvn_auto_snapshot_enabled", false}}, 25h, 0, false, false},
        {"purge days set but the purge off", {{"cvn_auto_purge_days", 1}}, 25h, 2, false, false},
        {"purge on", {{"cvn_auto_purge_enabled", true}, {"cvn_auto_purge_days", 30}}, 1h, 1, false, true},
        {"weekly scans after seven days", {{"cvn_integrity_scan_schedule", u"weekly"_s}}, 7 * 24h, 2, true, true},
        {"weekly waits six days", {{"cvn_integrity_scan_schedule", u"weekly"_s}}, 6 * 24h, 2, false, true},
        {"monthly waits eight days", {{"cvn_integrity_scan_schedule", u"monthly"_s}}, 8 * 24h, 2, false, true},
        {"any other schedule is monthly", {{"cvn_integrity_scan_schedule", u"often"_s}}, 30 * 24h, 2, true, true},
        {"manual never scans", {{"cvn_integrity_scan_schedule", u"manual"_s}}, 400 * 24h, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        ASSERT_TRUE(dir.remove());
        ASSERT_TRUE(dir.isValid());
        SetUp();
        for (const auto& [key, value] : c.stored) {
            if (value.typeId() == QMetaType::Bool) {
                settings->setBool(QString::fromLatin1(key), value.toBool());
            } else if (value.typeId() == QMetaType::Int) {
                settings->setInt(QString::fromLatin1(key), value.toInt());
            } else {
                settings->setString(QString::fromLatin1(key), value.toString());
            }
        }
        vlx::AppProviders providers(
            vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
        providers.db().bindDatabase(database);

        open(providers);
        const qint64 firstOpening = nowMs();
        EXPECT_EQ(stamp("cvn_last_hash_backfill_ms"), firstOpening);
        EXPECT_EQ(stamp("cvn_last_date_backfill_ms"), firstOpening);
        EXPECT_EQ(stamp("cvn_last_path_dedupe_ms"), firstOpening);
        EXPECT_EQ(stamp("cvn_last_auto_smart_purge_ms"), firstOpening);
        const qint64 scannedFirst = stamp("cvn_last_integrity_scan_ms");

        clock.advance(c.sinceFirst);
        open(providers);
        const bool dayPassed = nowMs() - firstOpening >= kDayMs;
        EXPECT_EQ(stamp("cvn_last_hash_backfill_ms"), dayPassed ? nowMs() : firstOpening);
        EXPECT_EQ(stamp("cvn_last_path_dedupe_ms"), dayPassed ? nowMs() : firstOpening);
        EXPECT_EQ(stamp("cvn_last_auto_smart_purge_ms"), dayPassed ? nowMs() : firstOpening);
        EXPECT_EQ(count("SELECT COUNT(*) FROM stats_snapshots"), c.snapshots);
        EXPECT_EQ(stamp("cvn_last_integrity_scan_ms") == nowMs() && scannedFirst != nowMs(),
                  c.integrityScannedSecondTime);
        EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes") == 0, c.goneRowDeleted);
    }
}

}  // namespace
