#pragma once

#include "app/subtitles/sync/apply/subtitle_offset_lane.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vlx {

// One subtitle of a group shift or an apply-all run.
struct OffsetRunItem {
    QString title;         // the library item's title, for the log
    QString subtitlePath;  // the file the run was started for
    // The offset to write when the item's turn comes (apply-all looks the
    // verdict up again then); none skips it as changed since.
    std::function<std::optional<SubtitleOffsetRequest>()> current;
    // Called on the lane's thread when this item's subtitle was shifted.
    std::function<void()> applied;
};

enum class OffsetRunKind {
    groupShift,  // one typed offset for every item, no batch id
    applyAll,    // each item's measured offset, one batch id for a run of two or more
};

struct OffsetRunTally {
    int applied = 0;
    int belowThreshold = 0;
    int unsupportedFormat = 0;
    int nothingToShift = 0;
    int stale = 0;  // the verdict was gone or the subtitle was shifted since the run began
    int failed = 0;
    QStringList errorLines;  // "<subtitle file name>: <error>", in run order
    bool operator==(const OffsetRunTally&) const = default;
};

// Called as each item's turn comes: `done` items of `total` are through and
// `fileName` is next.
using OffsetRunProgress = std::function<void(int done, int total, const QString& fileName)>;

// Queues the items in order on the lane, all based on the lane's state now,
// so an item that another run (or a row's fix) shifts first is counted stale
// instead of shifted twice. A failing item is logged and counted, and the
// others still run. Ends with the tally once the last item settled. Call it
// on the lane's thread.
QFuture<OffsetRunTally> runOffsetsInTurn(SubtitleOffsetLane& lane, OffsetRunKind kind, std::vector<OffsetRunItem> items,
                                         OffsetRunProgress progress = {});

}  // namespace vlx
