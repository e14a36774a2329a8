#include "app/rename/batch/rename_run_hooks.h"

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

}  // namespace vlx
