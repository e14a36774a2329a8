#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/storage_tiers_sources.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// What a finished transcode does with the file it replaced.
enum class OriginalHandling { keepLocal, deleteOriginal, trash, moveToTier, moveToSource, moveToCustomPath };

// The choice of one transcode step. Only the fields of its kind are set: a
// tier id for moveToTier, a source id for moveToSource, a folder for
// moveToCustomPath. `keepFolders` places a moved original under the
// destination inside the last two folder names of where it was.
struct OriginalHandlingChoice {
    OriginalHandling kind = OriginalHandling::keepLocal;
    std::optional<qint64> tierId{};
    std::optional<qint64> sourceId{};
    std::optional<QString> customPath{};
    bool keepFolders = true;

    friend bool operator==(const OriginalHandlingChoice&, const OriginalHandlingChoice&) = default;
};

// The choice a step's configuration makes. Nothing when it asks for a move
// and names no usable place (an id that is not a number, a blank or relative
// folder, an unknown "moveTo"). An unknown "originalAfter" keeps the original: a typo
// never deletes anything.
std::optional<OriginalHandlingChoice> parseOriginalHandling(const nlohmann::ordered_json& stepConfig);

// What the transcode step's editor offers: the storage tiers and remote
// storages to move originals to, and whether the trash is on and how long it
// keeps files.
struct TranscodeStepTargets {
    std::vector<StorageTier> tiers;
    std::vector<StorageSourceConfig> sources;
    bool trashEnabled = true;
    int trashRetentionDays = 30;
};

// Reads the tiers and sources (every row, in id order) and the trash
// settings. Blocking: call it on a worker.
DbResult<TranscodeStepTargets> loadTranscodeStepTargets(LibraryDatabase& database, const SettingsStore& settings);

}  // namespace vlx
