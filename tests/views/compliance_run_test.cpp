// The naming check as the dashboard starts it: the re-run lock, the record
// of each run in the settings, and a failed check that leaves both alone.
#include "app/views/dashboard/compliance/compliance_run.h"
#include "app/core/settings_store.h"
#include "app/views/dashboard/compliance/rerun_lock.h"
#include "tests/support/fixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace vlx {
namespace {

using namespace std::chrono_literals;

TEST(RerunLock, FollowsTheViewTheTimeAndTheLibrarySize) {
    // All times in the table are relative to a view opened at 9:00 and a run at 9:01, so a plain
    // run falls after the opening and can lock.
    const QDateTime opened(QDate(2026, 3, 14), QTime(9, 0));
    const QDateTime ran = opened.addSecs(60);
    struct Case {
        const char* name;
        std::optional<QDateTime> lastScanAt;
        std::optional<qint64> lastCount;
        qint64 currentCount;
        QDateTime now;
        bool unlocked;
        const char* tooltipEnd;  // checked while locked
    };
    // The lock lasts ten minutes and ends at exactly 600 seconds. After 570 seconds the 30 left
    // are shown as 0m, so minutes are cut and not rounded up; after 120 seconds 8m are left. With
    // no stored size, 11 files are not taken as a change. A stamp five minutes ahead waits 10m and
    // not 15m, as if the run had just ended.
    const Case cases[] = {
        {"never ran", std::nullopt, std::nullopt, 10, ran, true, ""},
        {"ran before this view opened", opened.addSecs(-5), 10, 10, opened.addSecs(30), true, ""},
        {"9:30 later, same size", ran, 10, 10, ran.addSecs(570), false, "in 0m."},
        {"10:00 later", ran, 10, 10, ran.addSecs(600), true, ""},
        {"2 min later, one more episode", ran, 10, 11, ran.addSecs(120), true, ""},
        {"2 min later, no stored size", ran, std::nullopt, 11, ran.addSecs(120), false, "in 8m."},
        {"stamp in the future", ran.addSecs(300), 10, 10, ran, false, "in 10m."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isRerunUnlocked(c.lastScanAt, c.lastCount, c.currentCount, opened, c.now), c.unlocked) << c.name;
        // A locked case has a last scan, since a check that never ran is unlocked, so lastScanAt
        // can be dereferenced here.
        if (!c.unlocked) {
            const QString text = rerunLockText(*c.lastScanAt, c.now);
            EXPECT_TRUE(text.startsWith(QStringLiteral("Last scan "))) << text.toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral("Re-runs unlock when the library changes, the app is relaunched, "
                                                     "or ") +
                                      QString::fromLatin1(c.tooltipEnd)))
                << c.name << ": " << text.toStdString();
        }
    }
}

// Gives each test its own settings file, hand-moved clock and background threads. Members are
// destroyed in reverse order, so the threads go first and the directory last.
class ComplianceRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Created here and not as a plain member because its path needs the temporary directory to
        // be valid first.
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
    }

    // Hands out plain pointers to the fixture's settings and clock, so the result must not be used
    // after the fixture is gone.
    ComplianceRunServices services(std::function<void()> check) {
        return {std::move(check), settings.get(), &clock, threads.runner()};
    }

    // qWaitFor keeps handling events while it waits, so a result queued to this thread can arrive;
    // a plain sleep would hold it back. Returns false if the run is still going after five
    // seconds.
    bool waitIdle(ComplianceRun& run) {
        return QTest::qWaitFor([&] { return !run.running(); }, 5000);
    }

    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    test::ManualClock clock;
    QObject owner;
    // Last: it waits for the checks, which use the members above.
    test::BackgroundThreads threads;
};

TEST_F(ComplianceRunTest, ARunIsRecordedAndLocksReRunsUntilTenMinutesPassOrTheLibraryChanges) {
    ComplianceRun run(&owner);
    run.start(clock, settings.get());
    run.setLibraryFileCount(120);
    // Puts the run after the time given to start. A run from before the view opened would not
    // lock.
    clock.advance(5s);
    // Atomic because the check raises it on a background thread while the test reads it here.
    std::atomic<int> checks = 0;
    const auto check = services([&] {
        ++checks;
        // Time passes inside the check, so the stamp tested below can only match if it is taken at
        // the end of the run and not at its start.
        clock.advance(2s);
    });

    ASSERT_TRUE(run.run(check));
    EXPECT_TRUE(run.running());
    ASSERT_TRUE(waitIdle(run));

    ASSERT_TRUE(run.lastScanAt().has_value());
    EXPECT_EQ(*run.lastScanAt(), clock.now());
    EXPECT_EQ(run.lastFileCount(), 120);
    EXPECT_EQ(settings->getInt(QString::fromLatin1(kLastComplianceScanMsKey)), clock.now().toMSecsSinceEpoch());
    EXPECT_EQ(settings->getInt(QString::fromLatin1(kLastComplianceScanFileCountKey)), 120);

    // 9:30 after the run is still locked, and run refuses without calling the check, which is why
    // checks stays at 1 below. 30 more seconds make exactly ten minutes and open it.
    clock.advance(9min + 30s);
    EXPECT_FALSE(run.mayRun(clock.now()));
    EXPECT_FALSE(run.run(check));
    clock.advance(30s);
    EXPECT_TRUE(run.mayRun(clock.now()));
    EXPECT_EQ(checks.load(), 1);

    ASSERT_TRUE(run.run(check));
    ASSERT_TRUE(waitIdle(run));
    clock.advance(2min);
    EXPECT_FALSE(run.mayRun(clock.now()));
    // The clock does not move here: going from 120 to 121 files alone opens the lock, two minutes
    // after the second run.
    run.setLibraryFileCount(121);
    EXPECT_TRUE(run.mayRun(clock.now()));
}

TEST_F(ComplianceRunTest, AFailedCheckReportsItsErrorAndKeepsTheLastRun) {
    // Written before start, which reads the stored run, so there is an earlier run that the
    // failure could overwrite.
    settings->setInt(QString::fromLatin1(kLastComplianceScanMsKey), 1000);
    ComplianceRun run(&owner);
    run.start(clock, settings.get());
    QSignalSpy failed(&run, &ComplianceRun::failed);

    ASSERT_TRUE(run.run(services([] { throw std::runtime_error("the library cannot be read"); })));
    ASSERT_TRUE(waitIdle(run));

    ASSERT_EQ(failed.count(), 1);
    // The first argument of the first signal: the text of the exception that the check threw.
    EXPECT_EQ(failed.front().front().toString(), QStringLiteral("the library cannot be read"));
    EXPECT_EQ(run.lastScanAt(), QDateTime::fromMSecsSinceEpoch(1000));
    EXPECT_EQ(settings->getInt(QString::fromLatin1(kLastComplianceScanMsKey)), 1000);
    // The count was never stored in this test, so its absence shows that a failed run writes
    // neither key.
    EXPECT_FALSE(settings->contains(QString::fromLatin1(kLastComplianceScanFileCountKey)));
}

TEST_F(ComplianceRunTest, AStoredRunShowsItsTimeButANewViewMayRunAtOnce) {
    // One minute old and with the same file count, this run would lock if it belonged to this
    // view. Only its being older than the view lets mayRun return true.
    const QDateTime stored = clock.now().addSecs(-60);
    settings->setInt(QString::fromLatin1(kLastComplianceScanMsKey), stored.toMSecsSinceEpoch());
    settings->setInt(QString::fromLatin1(kLastComplianceScanFileCountKey), 7);
    ComplianceRun run(&owner);
    run.start(clock, settings.get());
    run.setLibraryFileCount(7);

    EXPECT_EQ(run.lastScanAt(), stored);
    EXPECT_EQ(run.lastFileCount(), 7);
    EXPECT_TRUE(run.mayRun(clock.now()));
}

}  // namespace
}  // namespace vlx
