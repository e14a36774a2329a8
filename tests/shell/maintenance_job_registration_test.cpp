/*
 * Checks which maintenance jobs end up in the scheduler, in what order and with what defaults. The
 * first case has the areas offer their jobs to a registry one by one, hands the registry to the
 * scheduler, and then runs some of them to see which are held back. The second goes through the
 * start-up function with a few bodies filled in and checks that jobs without one are left out. The
 * bodies just write down their id, so the list of ids tells what really ran.
 */
#include "app/shell/maintenance_job_registration.h"
#include "app/backups/library/scheduled_backup.h"
#include "app/catalog/library_maintenance_jobs.h"
#include "app/core/background_work_gate.h"
#include "app/core/maintenance_jobs.h"
#include "app/core/settings_store.h"
#include "app/media/media_maintenance_jobs.h"
#include "app/subtitles/subtitle_maintenance_jobs.h"
#include "app/trash/rename_maintenance_jobs.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

namespace {

using namespace std::chrono_literals;
using vlx::MaintenanceJob;

class MaintenanceJobCatalogue : public ::testing::Test {
protected:
    // Declared before the settings, whose path is built from it; the folder therefore also
    // outlives the store.
    QTemporaryDir dir;
    vlx::SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    vlx::BackgroundWorkGate gate;
    vlx::test::ManualClock clock;
    vlx::BackgroundMaintenanceScheduler scheduler{settings, gate, clock};
    std::mutex ranMutex;
    QStringList ran;

    // Makes a job body that records its id and returns no value. It keeps the bare pointer, so the
    // id must outlive the job, as a string literal does, and it writes to the fixture's list under
    // the lock.
    MaintenanceJob::Body body(const char* id) {
        return [this, id](std::stop_token) {
            std::lock_guard lock(ranMutex);
            ran << QString::fromLatin1(id);
            return std::optional<qint64>();
        };
    }
};

// The ids name the keys each job keeps in the settings; they and the defaults
// stay as they are wherever the jobs are described. The jobs register in the
// job table's order, which the Maintenance page lists them in, whatever order
// the areas offer them.
struct JobDefaults {
    const char* id;
    std::chrono::minutes interval;
    bool needsOnline;
    bool skipsRunSlot;
};

// The order of the rows is checked as well as their values. The audio_balance_backfill job stands
// seventh here, though the media area offers it after all fourteen library jobs.
const JobDefaults kJobs[] = {
    {"server_audit", 24h, true, false},
    {"library_rescan", 1h, false, false},
    {"move_detection", 24h, false, false},
    {"duplicate_scan", 6h, false, false},
    {"file_identity_backfill", 24h, false, false},
    {"codec_backfill", 24h, false, false},
    {"audio_balance_backfill", 6h, false, false},
    {"movie_overview_backfill", 6h, true, false},
    {"subtitle_sweep", 6h, false, false},
    {"local_artwork_sweep", 6h, false, false},
    {"missing_episode_scan", 12h, true, false},
    {"trash_cleanup", 24h, false, false},
    {"preserved_originals_purge", 24h, false, false},
    {"art_cache_purge", 24h, false, false},
    {"integrity_sweep", 24h, false, false},
    {"match_confidence_backfill", 12h, false, true},
    {"file_hash_backfill", 24h, false, false},
    {"file_date_backfill", 24h, false, false},
    {"scheduled_backups", 15min, false, false},
};

TEST_F(MaintenanceJobCatalogue, EveryAreaOffersItsJobsWithTheirDefaults) {
    // This predicate answers whether first-run setup is done; here it says no, which is what holds
    // jobs back further down.
    vlx::MaintenanceJobRegistry registry([] { return false; });
    // The bodies are matched to the struct's members by position, so a new member in the middle
    // shifts those after it.
    vlx::LibraryJobBodies library{body("server_audit"),
                                  body("library_rescan"),
                                  body("move_detection"),
                                  body("duplicate_scan"),
                                  body("file_identity_backfill"),
                                  body("codec_backfill"),
                                  body("movie_overview_backfill"),
                                  body("local_artwork_sweep"),
                                  body("missing_episode_scan"),
                                  body("art_cache_purge"),
                                  body("integrity_sweep"),
                                  body("match_confidence_backfill"),
                                  body("file_hash_backfill"),
                                  body("file_date_backfill")};
    vlx::offerLibraryMaintenanceJobs(registry, library);
    vlx::offerMediaMaintenanceJobs(registry);
    vlx::offerSubtitleMaintenanceJobs(registry, body("subtitle_sweep"));
    vlx::offerRenameMaintenanceJobs(registry, settings, {body("trash_cleanup"), body("preserved_originals_purge")});
    vlx::offerBackupMaintenanceJobs(registry, body("scheduled_backups"));
    // Registering comes after the last offer, so that the registry holds the jobs of every area
    // when it passes them on.
    registry.registerWith(scheduler);

    QStringList ids;
    for (const JobDefaults& expected : kJobs) {
        const QString id = QString::fromLatin1(expected.id);
        ids << id;
        const auto job = scheduler.job(id);
        // Stops the case for an unknown id, because the checks below read through the optional.
        ASSERT_TRUE(job.has_value()) << expected.id;
        EXPECT_EQ(job->defaultInterval, expected.interval) << expected.id;
        EXPECT_EQ(job->needsOnline, expected.needsOnline) << expected.id;
        EXPECT_EQ(job->skipsRunSlot, expected.skipsRunSlot) << expected.id;
    }
    // Comparing the whole list also catches a job that is registered but missing from the table,
    // which the loop alone would pass over.
    EXPECT_EQ(scheduler.jobIds(), ids);

    // Before first-run setup the sweeps and backfills that wait for it do
    // nothing; with the trash off, neither does the trash clean-up.
    settings.setBool(QStringLiteral("trash_enabled"), false);
    // Seven jobs are asked for and one leaves its id: the purge of preserved originals waits
    // neither for setup nor for the trash to be on, while the scheduled backups are held back too.
    for (const char* id : {"movie_overview_backfill", "local_artwork_sweep", "missing_episode_scan", "subtitle_sweep",
                           "trash_cleanup", "preserved_originals_purge", "scheduled_backups"}) {
        scheduler.runMaintenanceJob(QString::fromLatin1(id));
    }
    EXPECT_EQ(ran, QStringList{QStringLiteral("preserved_originals_purge")});
}

TEST_F(MaintenanceJobCatalogue, StartUpRegistersTheJobsThisBuildCanDo) {
    vlx::test::LogCapture log;
    // Five bodies are set and the rest stay empty. An empty body keeps its job out of the
    // scheduler, so move_detection, for one, is not in the list below.
    vlx::LibraryJobBodies library;
    library.libraryRescan = body("library_rescan");
    library.movieOverviewBackfill = body("movie_overview_backfill");
    library.localArtworkSweep = body("local_artwork_sweep");
    library.missingEpisodeScan = body("missing_episode_scan");
    library.artCachePurge = body("art_cache_purge");
    vlx::registerMaintenanceJobs(
        scheduler, settings, [] { return true; }, library);
    // Six ids come from five bodies, since audio_balance_backfill needs none from here. The purge
    // of preserved originals is absent because no service for it is passed.
    EXPECT_EQ(scheduler.jobIds(),
              (QStringList{QStringLiteral("library_rescan"), QStringLiteral("audio_balance_backfill"),
                           QStringLiteral("movie_overview_backfill"), QStringLiteral("local_artwork_sweep"),
                           QStringLiteral("missing_episode_scan"), QStringLiteral("art_cache_purge")}));
    EXPECT_TRUE(
        log.contains(QStringLiteral("BackgroundMaintenanceScheduler: subtitle_sweep is not part of this build")));
}

}  // namespace
