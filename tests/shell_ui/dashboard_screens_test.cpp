// The dashboard's long runs over the application's services and a real
// library: they run on the provider graph's threads, so closing the services
// stops them and waits for them before the library they read can close.
#include "app/shell/ui/dashboard_screens.h"
#include "app/catalog/maintenance/smart_purge.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/library_movies.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/dashboard/integrity/integrity_run.h"
#include "app/views/dashboard/missing/smart_purge_run.h"
#include "tests/shell_ui/shell_ui_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

class DashboardScreensTest : public test::ShellUiFixture {};

TEST_F(DashboardScreensTest, ClosingTheServicesEndsTheDashboardsRunsBeforeTheLibraryCloses) {
    // A film gone from disk whose removal is due: a purge that ran would delete its row.
    LibraryMovie gone;
    gone.filePath = dir.filePath(QStringLiteral("Films/Gone.mkv"));
    gone.fileName = QStringLiteral("Gone.mkv");
    gone.extension = QStringLiteral("mkv");
    gone.isMissing = true;
    gone.removalDueAt = clock.now().addDays(-1);
    ASSERT_TRUE(saveLibraryMovie(*database, gone).has_value());

    const DashboardServices services = dashboardServices(*shell);
    QObject owner;
    SmartPurgeRun purge(&owner);
    IntegrityRun integrity(&owner);
    integrity.start(clock, settings.get());
    QSignalSpy purgeFailed(&purge, &SmartPurgeRun::failed);
    QSignalSpy integrityFailed(&integrity, &IntegrityRun::failed);
    // Both wait at the paused gate, as long work waits while the user closes.
    gate.setPaused(true);
    ASSERT_TRUE(purge.run(services.smartPurge, services.runInBackground));
    ASSERT_TRUE(integrity.run({services.runIntegrityScan, settings.get(), &clock, {}, services.runInBackground}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.pauseWaiterCount() == 2; }, 10000));
    // The purge waits under the gate's default label, the scan under its own.
    QStringList waiting = gate.waitingJobLabels();
    waiting.sort();
    EXPECT_EQ(waiting, (QStringList{QStringLiteral("Integrity scan"), QStringLiteral("background job")}));

    window.reset();
    shell.reset();
    providers.reset();
    const int stillWaiting = gate.pauseWaiterCount();
    const int stillRunning = gate.runSlotsInUse();
    auto rows = database->run([](DbSession& session) { return allLibraryMovies(session); });
    (void)closeLibraryDatabase(database);
    gate.setPaused(false);

    EXPECT_EQ(stillWaiting, 0) << "the runs ended with the services";
    EXPECT_EQ(stillRunning, 0);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->size(), 1u) << "the purge never ran";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !purge.running() && !integrity.running(); }, 10000));
    EXPECT_EQ(purgeFailed.size(), 1);
    EXPECT_EQ(integrityFailed.size(), 1);
    EXPECT_FALSE(settings->contains(QString::fromLatin1(kLastPurgeKey)));
    EXPECT_FALSE(integrity.lastScanAt().has_value());
}

}  // namespace
}  // namespace vlx
