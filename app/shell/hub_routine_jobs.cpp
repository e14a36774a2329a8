#include "app/shell/hub_routine_jobs.h"

#include "app/browse/missing/library_backfills.h"
#include "app/catalog/integrity/application_integrity_passes.h"
#include "app/catalog/integrity/integrity_schedule.h"
#include "app/catalog/maintenance/automatic_purges.h"
#include "app/core/core_provider.h"
#include "app/core/error_journal.h"
#include "app/core/notification_hook.h"
#include "app/db/db_provider.h"
#include "app/home_media/library_provider.h"
#include "app/shell/app_providers.h"
#include "app/subtitles/files/subtitle_cleanup_runs.h"
#include "app/trash/originals/library_cleanup_service.h"
#include "app/views/views_provider.h"

#include <QDebug>

#include <stdexcept>

namespace vlx {
namespace {

void logFailure(const QString& source, const QString& error) {
    qWarning().noquote() << source + QStringLiteral(": ") + error;
    recordError(error, source);
}

// The steps go on to the end whether or not the hub is still shown; only the
// notices depend on it. A scan that cannot list a folder ends the run here, as
// the job's failure.
void runHubAutoCleanup(AppProviders& providers, CoreProvider& core, const HubWarning& warn) {
    LibraryDatabase& database = providers.db().database();
    LibraryCleanupService originals(
        database, core.settings(),
        [](const nlohmann::ordered_json& details) {
            raiseNotification(QStringLiteral("backgroundJobFinished"), details);
        },
        core.clock());
    SubtitleAutoCleanup cleanup(
        database, core.settings(), [&originals] { return originals.autoCleanupExpiredOriginals(); }, core.clock());
    const auto ran = cleanup.runAutoCleanup([&warn](AutoCleanupStep step, int count) {
        if (!warn) return;
        const SubtitleCleanupMessage notice = autoCleanupNotice(step, count);
        warn(notice.title, notice.text);
    });
    if (!ran) throw std::runtime_error(ran.error().toStdString());
}

}  // namespace

std::vector<HubRoutineJob> hubRoutineJobs(AppProviders& providers, HubWarning warn) {
    if (!providers.db().databaseHandle()) return {};
    CoreProvider& core = providers.core();
    LibraryProvider& library = providers.library();
    ViewsProvider& views = providers.views();
    // The integrity passes report to the processing center, which is made on
    // this thread only.
    library.integrityPasses();
    return {
        {QStringLiteral("Scheduled purge"),
         [&library](std::stop_token) {
             if (const auto purged = maybeRunScheduledPurge(library.libraryMaintenance()); !purged)
                 logFailure(QStringLiteral("maybeRunScheduledPurge"), purged.error().message);
         }},
        {QStringLiteral("Stats snapshot"), [&views](std::stop_token) { views.takeDailyStatsSnapshot(); }},
        {QStringLiteral("Integrity scan"),
         [&library, &core](std::stop_token stop) {
             const auto scanned =
                 maybeRunScheduledIntegrityScan(library.integrityPasses().scan(), core.settings(), core.clock(), stop);
             if (!scanned && !stop.stop_requested())
                 logFailure(QStringLiteral("maybeRunScheduledIntegrityScan"), scanned.error());
         }},
        {QStringLiteral("Duplicate-path cleanup"),
         [&library](std::stop_token) { library.libraryBackfills().dedupeDuplicatePaths(); }},
        {QStringLiteral("Episode title backfill"),
         [&library](std::stop_token stop) { library.backfillEpisodeTitlesOncePerDay(stop); }},
        {QStringLiteral("File date backfill"),
         [&library](std::stop_token stop) { library.libraryBackfills().backfillFileDates(false, stop); }},
        {QStringLiteral("File hash backfill"),
         [&library](std::stop_token stop) { library.libraryBackfills().maybeBackfillFileHashes(stop); }},
        {QString(), [&library](std::stop_token) { maybeAutoSmartPurge(library.libraryMaintenance()); }},
        {QString(), [&providers, &core, warn](std::stop_token) { runHubAutoCleanup(providers, core, warn); }},
    };
}

}  // namespace vlx
