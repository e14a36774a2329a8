#pragma once

#include "app/base/result.h"
#include "app/db/tables/watchfolder_configs.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

// A folder typed for a watch folder as it is kept: control characters and
// invisible marks removed, nothing else changed (spaces are part of names).
QString keptWatchfolderPath(const QString& typed);
// Whether a folder can be watched or receive files; it refuses one not
// absolute, no such folder, or a folder no configured folder may be.
// Blocking (looks at the disk).
[[nodiscard]] Result<void> checkWatchfolderPath(const QString& path);

// The pipelines a watch folder may route to: (id, shown name) of the
// templates, as the screen has them.
using PipelineChoices = std::vector<std::pair<qint64, QString>>;
// The entries of a card's pipeline box: "None — auto-rename only" (empty
// value), every template, and the retired built-in the row names, if any.
PipelineChoices watchfolderPipelineEntries(const PipelineChoices& pipelines, std::optional<qint64> routed);
// What the box shows: the routed id when it is an entry, else none.
std::optional<qint64> shownWatchfolderPipeline(const PipelineChoices& pipelines, std::optional<qint64> routed);
// "Auto-rename", "Preset: <id>", "Last: 3/7 9:05", "<n> files".
QStringList watchfolderTags(const WatchfolderConfig& folder);
// The lines of "Remove watchfolder?".
QString watchfolderRemovalText(const WatchfolderConfig& folder, const PipelineChoices& pipelines);

}  // namespace vlx
