/*
 * Turns what the dialog's original-file block holds into the choice a transcode job carries, and
 * supplies the option list, the item labels and the folder check for that block.
 */
#include "app/media/transcode/queue_originals_choice.h"

#include "app/catalog/scan/path_access_guard.h"

namespace vlx {

const std::vector<OriginalsOption>& queueOriginalsOptions() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<OriginalsOption> options{
        {QStringLiteral("Keep in _originals/ folder"), OriginalHandling::keepLocal},
        {QStringLiteral("Move to storage tier"), OriginalHandling::moveToTier},
        {QStringLiteral("Move to remote storage"), OriginalHandling::moveToSource},
        {QStringLiteral("Move to custom folder"), OriginalHandling::moveToCustomPath},
        {QStringLiteral("Delete original (not recommended)"), OriginalHandling::deleteOriginal},
    };
    return options;
}

OriginalHandlingChoice originalsChoiceFor(const QueueOriginalsState& state, TranscodeOutputMode mode) {
    OriginalHandlingChoice choice;
    // Returns the default choice before the state is read, so a delete or move still selected in
    // the block cannot reach a job that adds a version.
    if (mode == TranscodeOutputMode::spawnVersion) return choice;
    choice.kind = state.handling;
    choice.keepFolders = state.keepFolderStructure;
    // The state can hold several targets at once: with tier 3 and source 7 stored, moveToTier
    // passes on tier 3 and leaves the source unset.
    switch (state.handling) {
    case OriginalHandling::moveToTier:
        choice.tierId = state.tierId;
        break;
    case OriginalHandling::moveToSource:
        choice.sourceId = state.sourceId;
        break;
    case OriginalHandling::moveToCustomPath:
        if (!state.customFolder.isEmpty()) choice.customPath = state.customFolder;
        break;
    // Naming these cases instead of using a default lets compilers warn when a new handling is not
    // covered.
    case OriginalHandling::keepLocal:
    case OriginalHandling::deleteOriginal:
    case OriginalHandling::trash:
        break;
    }
    return choice;
}

Result<void> checkCustomOriginalsFolder(const QString& folder) {
    if (folder.isEmpty()) return {};
    return checkConfiguredFolder(folder);
}

QString storageTierItemLabel(const StorageTier& tier) {
    return QStringLiteral("%1 (%2)").arg(tier.name, tier.mountPath);
}

QString remoteSourceItemLabel(const StorageSourceConfig& source) {
    return QStringLiteral("%1 (%2)").arg(source.name, source.sourceType);
}

}  // namespace vlx
