/*
 * Destroys the provider graph while a library scan or a file details run is held at a paused gate,
 * and checks that the teardown itself ends the work. Both tests store what the work needs, bind
 * the database, pause the gate and wait until the work reports itself running before they reset
 * the providers. The gate, the child processes and the clock belong to the fixture, so they
 * outlive the graph that uses them.
 */
#include "app/catalog/scan/file_enrichment.h"
#include "app/catalog/scan/library_scan_state.h"
#include "app/catalog/scan/library_scanner.h"
#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/shell/app_providers.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

#include <QTest>

#include <future>

namespace {

class ProvidersScanTest : public vlx::test::ShellFixture {
protected:
    vlx::BackgroundWorkGate gate;
    vlx::ChildProcesses children;
    vlx::test::ManualClock clock;
};

TEST_F(ProvidersScanTest, ClosingTheServicesStopsAScanThatStillRunsBeforeTheyGo) {
    QTemporaryDir media;
    vlx::test::writeFile(media.path(), QStringLiteral("Shows/Harbour Lights/Season 01/Harbour Lights S01E01.mkv"));
    vlx::LibraryRoot root;
    root.path = media.filePath(QStringLiteral("Shows"));
    root.type = vlx::StoredRootKind::fromText(QStringLiteral("TV"));
    ASSERT_TRUE(vlx::saveLibraryRoot(*database, root).has_value());
    auto providers = std::make_unique<vlx::AppProviders>(
        vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
    providers->db().bindDatabase(database);
    // The scan waits at the paused gate until it is stopped.
    gate.setPaused(true);
    vlx::LibraryScanner& scanner = providers->library().libraryScanner();
    auto scanning = std::async(std::launch::async, [&scanner, root] { return scanner.scanLibraryRoot(root); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return vlx::libraryScanState().isScanning(root.id); }, 10000));

    providers.reset();
    // Read while the gate is still paused. Once it opens, the scan could end by itself and hide a
    // teardown that did not stop it.
    const bool endedWithTheServices = !vlx::libraryScanState().isScanning(root.id);
    // The gate opens before anything is asserted, because the future from std::async waits for its
    // task when destroyed. An early return with the gate paused could hang the test.
    gate.setPaused(false);
    ASSERT_EQ(scanning.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(endedWithTheServices);
    const vlx::RootScanResult result = scanning.get();
    EXPECT_EQ(result.status, vlx::RootScanStatus::stopped);
    EXPECT_EQ(result.title, QStringLiteral("Stopped"));
    auto rows = database->run(
        [](vlx::DbSession& session) { return session.queryValue("SELECT COUNT(*) FROM library_episodes"); });
    ASSERT_TRUE(rows && *rows);
    // No row means that the scan stopped before it stored the one episode in the folder.
    EXPECT_EQ(std::get<qint64>(**rows), 0);
}

TEST_F(ProvidersScanTest, ClosingTheServicesStopsAFileDetailsRunThatStillRuns) {
    QTemporaryDir media;
    const QString file =
        vlx::test::writeFile(media.path(), QStringLiteral("Shows/Harbour Lights/Season 01/Harbour Lights S01E01.mkv"));
    vlx::LibraryEpisode episode;
    episode.filePath = file;
    episode.fileName = QStringLiteral("Harbour Lights S01E01.mkv");
    episode.extension = QStringLiteral("mkv");
    ASSERT_TRUE(vlx::saveLibraryEpisode(*database, episode).has_value());
    auto providers = std::make_unique<vlx::AppProviders>(
        vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
    providers->db().bindDatabase(database);
    // The run waits at the paused gate until it is stopped.
    gate.setPaused(true);
    vlx::FileEnrichment& enrichment = providers->library().fileEnrichment();
    providers->core().runInBackground([&enrichment](std::stop_token) { enrichment.enrichFileData(true); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return enrichment.state().running; }, 10000));

    // The teardown runs on a thread of its own so that a time limit can be put on it; called
    // directly, a teardown that hangs would hang the test too.
    auto closing = std::async(std::launch::async, [&providers] { providers.reset(); });
    const bool closedWhilePaused = closing.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    gate.setPaused(false);
    // The closing thread still uses the local pointer, so it must be done before the test returns.
    closing.wait();
    EXPECT_TRUE(closedWhilePaused);
}

}  // namespace
