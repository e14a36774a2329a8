#pragma once

#include "app/base/result.h"

#include <QString>

#include <optional>

namespace vlx {

class PathAccessGuard;

// Whether a path that appeared in a watch folder may be taken in; the
// refusal is the log line that says why it is left alone. The file must lie
// inside the watch folder once every link on its way is followed (compared
// folder by folder, so "/w/in" does not hold "/w/in-other/x.mkv"), and a path
// that cannot be resolved is refused.
[[nodiscard]] Result<void> checkWatchfolderArrival(const QString& path, const QString& sourceFolder,
                                                   const PathAccessGuard& guard);

// Whether a watch folder takes the file at all: a video, or a photo (not
// artwork such as poster.jpg) when the folder runs a pipeline.
bool isWatchfolderFileAccepted(const QString& path, bool runsPipeline);

// What a file looked like at one moment: it has settled when two looks a
// quiet period apart see the same size and modification time.
struct SettleMark {
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const SettleMark&) const = default;
};
// None when nothing readable is at the path or it is not a regular file.
std::optional<SettleMark> settleMarkOf(const QString& path);

}  // namespace vlx
