/*
 * Reads a run's settings into one snapshot, so that a setting changed midway does not split the
 * run, and turns a finished run's notice into the JSON details of a notification.
 */
#include "app/yard/batch/rename_run_hooks.h"

#include "app/core/notification_hook.h"

namespace vlx {

RenameRunSettings readRenameRunSettings(const SettingsStore& settings) {
    RenameRunSettings read;
    read.naming = currentNamingSettings(settings);
    read.renameSubtitlesWithVideo = naming_settings::renameSubtitlesWithVideo(settings);
    read.autoEmbedAfterRename = naming_settings::autoEmbedAfterRename(settings);
    read.autoWriteNfoAfterRename = naming_settings::autoWriteNfoAfterRename(settings);
    read.autoRescanServersAfterRename = naming_settings::autoRescanServersAfterRename(settings);
    return read;
}

void raiseRenameRunNotice(const RenameRunNotice& notice) {
    nlohmann::ordered_json details;
    // Any other event takes the second shape. `toStdString` gives UTF-8, the encoding the JSON
    // library expects of its strings.
    if (notice.event == QLatin1String("renameError")) {
        details = {{"failed", notice.failed}, {"total", notice.total}, {"firstError", notice.firstError.toStdString()}};
    } else {
        details = {{"renamed", notice.renamed}, {"failed", notice.failed}, {"total", notice.total}};
    }
    raiseNotification(notice.event, details);
}

}  // namespace vlx
