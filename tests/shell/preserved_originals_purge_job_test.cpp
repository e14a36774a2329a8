/*
 * Runs the scheduled purge of preserved originals from end to end: an expired copy is put on disk
 * and in the database, the job is registered as at start-up and run by id, and then the file, the
 * row and the notification are checked. The service, the settings and the scheduler share one
 * manual clock, so what counts as expired does not depend on the real time. A second run shows
 * that the job stays quiet when it has nothing to delete.
 */
#include "app/core/background_work_gate.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/shell/maintenance_job_registration.h"
#include "app/trash/originals/preserved_originals_service.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"
#include "tests/support/recorded_notifications.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PreservedOriginalsPurgeJob, TheScheduledCleanUpRemovesExpiredCopiesThroughTheServiceAndSaysSo) {
    QTemporaryDir dir;
    vlx::test::ManualClock clock;
    vlx::SettingsStore settings{dir.filePath(QStringLiteral("settings.json")), &clock};
    vlx::BackgroundWorkGate gate;
    vlx::BackgroundMaintenanceScheduler scheduler{settings, gate, clock};
    auto database = vlx::test::openTestDatabase(dir.filePath(QStringLiteral("data")));
    vlx::PreservedOriginals originals(*database, settings, clock);
    settings.setBool(QStringLiteral("trash_enabled"), false);
    QDir().mkpath(dir.filePath(QStringLiteral("_originals")));
    const QString copy = dir.filePath(QStringLiteral("_originals/Film.mkv"));
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty file is enough, as only its existence is checked. It is closed first because an
    // open handle can block deletion on Windows.
    file.close();
    vlx::PreservedOriginal row;
    row.sourceFeature = QStringLiteral("transcoder");
    row.originalPath = dir.filePath(QStringLiteral("Film.mkv"));
    row.preservedPath = copy;
    row.createdAt = clock.now().addDays(-10);
    // Kept ten days ago with retention over since yesterday, both by the manual clock, so the copy
    // is one day past its limit.
    row.retentionUntil = clock.now().addDays(-1);
    ASSERT_TRUE(vlx::registerPreservedOriginal(*database, row).has_value());

    const vlx::test::RecordedNotifications notifications;
    // No library bodies are given. The last argument hands out the service on request, and that is
    // what brings the purge job into the scheduler.
    vlx::registerMaintenanceJobs(
        scheduler, settings, [] { return true; }, {}, [&]() -> vlx::PreservedOriginals& { return originals; });
    ASSERT_TRUE(scheduler.jobIds().contains(QStringLiteral("preserved_originals_purge")));
    scheduler.runMaintenanceJob(QStringLiteral("preserved_originals_purge"));

    EXPECT_FALSE(QFile::exists(copy));
    // The row has to go with the file, or the list would still name a copy that no longer exists.
    EXPECT_TRUE(database->run([](vlx::DbSession& session) { return vlx::allPreservedOriginals(session); })->empty());
    const auto told = notifications.events();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().first, QStringLiteral("backgroundJobFinished"));
    // The payload is compared as text, so the order of its keys and the singular "1 original" are
    // part of the check.
    EXPECT_EQ(told.front().second.dump(),
              R"({"title":"Preserved originals cleaned up","summary":"1 original past the retention set in )"
              R"(Settings → Storage & Backups deleted, because the trash is turned off."})");

    // A run with nothing expired tells nothing.
    scheduler.runMaintenanceJob(QStringLiteral("preserved_originals_purge"));
    EXPECT_EQ(notifications.events().size(), 1u);
}

}  // namespace
