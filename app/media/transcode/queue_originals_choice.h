#pragma once

#include "app/base/result.h"
#include "app/db/tables/storage_tiers_sources.h"
#include "app/media/transcode/queue/transcode_job.h"
#include "app/trash/originals/original_handling.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// An option of the queue dialog's "Original file:" block, in the order shown.
// The trash is not offered there.
struct OriginalsOption {
    QString label;
    OriginalHandling handling;
};
const std::vector<OriginalsOption>& queueOriginalsOptions();

// What the block holds while the dialog is open. Every field keeps its value
// when the user switches to another handling and back.
struct QueueOriginalsState {
    OriginalHandling handling = OriginalHandling::keepLocal;
    std::optional<qint64> tierId;
    std::optional<qint64> sourceId;
    QString customFolder;
    bool keepFolderStructure = true;
};

// The choice handed to the queue. Only the target of the chosen handling is
// set, an empty folder is none, and a new version always keeps its original
// where it is: the original is not replaced, so nothing of it may be moved
// or deleted, nor a PIN asked for.
OriginalHandlingChoice originalsChoiceFor(const QueueOriginalsState& state, TranscodeOutputMode mode);

// Whether the typed or picked folder can take originals; it refuses one that
// is not an absolute path, or a folder no configured folder may be
// (`checkConfiguredFolder`). An empty folder passes: the queue reports the
// missing target.
[[nodiscard]] Result<void> checkCustomOriginalsFolder(const QString& folder);

// "<name> (<mount_path>)" and "<name> (<source_type>)".
QString storageTierItemLabel(const StorageTier& tier);
QString remoteSourceItemLabel(const StorageSourceConfig& source);

// The storage tiers and remote sources the block lists.
struct OriginalsDestinations {
    std::vector<StorageTier> tiers;
    std::vector<StorageSourceConfig> sources;
};

}  // namespace vlx
