/*
 * Runs the trash clean-up maintenance job by its id against a library root in a temporary folder,
 * then checks the disk, the log and the stored run history. The root is saved in a test database
 * first, because the job is handed that database and not a path. Two dated trash folders under the
 * root, one old and one of today, show which side of the limit is purged.
 */
#include "app/core/background_work_gate.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/table_helpers.h"
#include "app/shell/maintenance_job_registration.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(TrashCleanupJob, TheScheduledCleanUpPurgesExpiredTrashOfEveryRoot) {
    QTemporaryDir dir;
    vlx::test::ManualClock clock;
    vlx::SettingsStore settings{dir.filePath(QStringLiteral("settings.json")), &clock};
    vlx::BackgroundWorkGate gate;
    vlx::BackgroundMaintenanceScheduler scheduler{settings, gate, clock};
    auto database = vlx::test::openTestDatabase(dir.filePath(QStringLiteral("data")));
    const QString root = dir.filePath(QStringLiteral("TV"));
    ASSERT_TRUE(database->run([&](vlx::DbSession& session) {
        vlx::LibraryRootsCompanion row;
        row.path = root;
        row.type = vlx::StoredRootKind::fromText(QStringLiteral("TV"));
        return vlx::insertCompanion<vlx::LibraryRoots>(session, row);
    }));
    // Both folders are written during the test, so the age can come only from the date in the
    // folder's name, not from file times. These dates follow the system's calendar and not the
    // manual clock given to the scheduler.
    const QString expired = root + QStringLiteral("/.vlx-trash/") +
                            QDate::currentDate().addDays(-40).toString(QStringLiteral("yyyy-MM-dd"));
    const QString recent =
        root + QStringLiteral("/.vlx-trash/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    vlx::test::writeFile(expired, QStringLiteral("old.mkv"), "old");
    vlx::test::writeFile(recent, QStringLiteral("new.mkv"), "new");

    vlx::test::LogCapture log;
    // The capture must exist before this call, so that a line logged at registration is seen as
    // well as one logged by the run.
    vlx::registerMaintenanceJobs(
        scheduler, settings, [] { return true; }, {}, {}, [&]() -> vlx::LibraryDatabase& { return *database; });
    ASSERT_TRUE(scheduler.jobIds().contains(QStringLiteral("trash_cleanup")));
    scheduler.runMaintenanceJob(QStringLiteral("trash_cleanup"));

    EXPECT_FALSE(log.contains(QStringLiteral("trash_cleanup is not part of this build")));
    EXPECT_FALSE(QFileInfo::exists(expired));
    EXPECT_EQ(vlx::test::readFile(recent + QStringLiteral("/new.mkv")), "new");
    const auto runs = vlx::readMaintenanceRuns(settings, QStringLiteral("trash_cleanup"));
    // An empty history has to stop the test here, as back() on an empty container is undefined.
    ASSERT_FALSE(runs.empty());
    EXPECT_TRUE(runs.back().ok);
    EXPECT_FALSE(runs.back().count.has_value()) << "the Maintenance page shows no count for this job";
}

}  // namespace
