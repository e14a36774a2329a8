#include "app/browse/fetch_missing/fetch_missing_work.h"

#include "app/catalog/scan/file_enrichment.h"
#include "app/core/maintenance_scheduler.h"
#include "app/identify/library_identify.h"

#include <QDebug>

#include <stop_token>

namespace vlx {

FetchMissingWork fetchMissingWorkOf(FetchMissingServices services) {
    FetchMissingWork work;
    LibraryIdentify* identify = &services.identify;
    BackgroundMaintenanceScheduler* scheduler = &services.scheduler;
    FileEnrichment* enrichment = services.enrichment;
    work.identifyLibrary = [identify](bool retryEarlierMisses) {
        // A run that was asked to stop shows idle while it winds down; a new
        // start then follows it.
        if (identify->isRunning() && identify->state().running) return WorkStart::alreadyRunning;
        (void)identify->identifyLibrary(retryEarlierMisses);
        // The run decides at once: with online mode off it does not start.
        return identify->isRunning() ? WorkStart::started : WorkStart::needsOnlineMode;
    };
    work.descriptionBackfill = [scheduler] {
        switch (scheduler->runJobNow(QString::fromLatin1(kMovieOverviewBackfillJobId))) {
            case BackgroundMaintenanceScheduler::JobStart::started:
                return WorkStart::started;
            case BackgroundMaintenanceScheduler::JobStart::alreadyRunning:
                return WorkStart::alreadyRunning;
            case BackgroundMaintenanceScheduler::JobStart::notRegistered:
                break;
        }
        return WorkStart::notInThisBuild;
    };
    if (enrichment == nullptr) return work;
    work.fileDataReading = [enrichment, run = std::move(services.runInBackground)] {
        if (enrichment->state().running) return WorkStart::alreadyRunning;
        enrichFileDataOn(run, *enrichment, true);
        return WorkStart::started;
    };
    return work;
}

}  // namespace vlx
