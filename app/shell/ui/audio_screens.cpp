/*
 * Connects the audio balance services to the home page, its navigation badge and a settings
 * section. The two widgets are returned without a parent, so the caller takes ownership.
 */
#include "app/shell/ui/audio_screens.h"

#include "app/core/core_provider.h"
#include "app/db/db_provider.h"
#include "app/media/audio/audio_balance_lists.h"
#include "app/media/transcode/queue/transcode_queue_service.h"
#include "app/media/transcode/transcode_provider.h"
#include "app/media/ui/audio/audio_quality_page.h"
#include "app/media/ui/audio/audio_quality_settings_section.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/background_runner.h"

namespace vlx {

QWidget* makeAudioQualityPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    // The callbacks hold the providers by reference, so these must outlive the page. The result of
    // adoptPersisted() is dropped, so a failure there is not reported from here.
    return new AudioQualityPage({
        .database = providers.db().databaseHandle(),
        .batch = &providers.transcode().audioBalance(),
        .runInBackground = backgroundRunner(providers),
        .takeUpQueuedFixes = [&providers] { (void)providers.transcode().transcodeQueue().adoptPersisted(); },
    });
}

void followFlaggedAudioCount(ShellContext& shell, QWidget* entry, std::function<void(int count)> show) {
    auto* flagged = new AudioBalanceReportList(shell.providers().db().databaseHandle(),
                                               AudioBalanceReportList::Kind::flagged, entry);
    // With entry as the context object, the connection ends when entry is destroyed, and show is
    // not called after that.
    QObject::connect(flagged, &AudioBalanceReportList::changed, entry, [flagged, show] { show(flagged->count()); });
    // The badge starts at zero and keeps it until the list first emits changed().
    show(0);
}

QWidget* makeAudioQualitySettingsSection(AppProviders& providers) {
    return new AudioQualitySettingsSection(providers.transcode().audioBalanceSettings());
}

}  // namespace vlx
