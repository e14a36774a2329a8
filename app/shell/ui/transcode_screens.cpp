#include "app/shell/ui/transcode_screens.h"

#include "app/db/library_database.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/db/tables/transcode_queue_items.h"
#include "app/media/transcode/gpu_capability_service.h"
#include "app/media/transcode/transcode_provider.h"
#include "app/media/ui/transcode/shrink_convert_screen.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"

namespace vlx {

namespace {

std::vector<TranscodeProfile> customProfilesOf(LibraryDatabase& database) {
    const auto rows = database.run([](DbSession& session) { return allTranscodeProfiles(session); });
    std::vector<TranscodeProfile> profiles;
    if (!rows) return profiles;
    for (const TranscodeProfileRow& row : *rows) {
        if (!row.isBuiltIn) profiles.push_back(profileFromRow(row));
    }
    return profiles;
}

}  // namespace

QWidget* makeShrinkConvertPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    TranscodeProvider& transcode = providers.transcode();
    LibraryDatabase& database = providers.db().database();
    ShrinkConvertServices services;
    services.analysis = &transcode.analysis();
    services.gpuReport = [&transcode] { return transcode.gpuCapabilities().getGpuCapabilities(); };
    services.customProfiles = [&database] { return customProfilesOf(database); };
    services.queueTranscode = [&database](const QueueTranscodeRequest& request) {
        return queueTranscodeJob(database, request);
    };
    services.queuedJobs = [&database] {
        const auto jobs = database.run([](DbSession& session) { return allTranscodeQueueItems(session); });
        return jobs ? *jobs : std::vector<TranscodeQueueItem>{};
    };
    services.settings = &providers.core().settings();
    services.selectedTab = &transcode.shrinkConvertTabIndex();
    services.firstShown = [&shell] { shell.showCoachTipFor(QStringLiteral("transcodeOpened")); };
    return new ShrinkConvertScreen(std::move(services));
}

}  // namespace vlx
