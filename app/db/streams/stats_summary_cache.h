#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace vlx {

class Clock;

// A cached statistics summary younger than this is shown as it is.
inline constexpr std::chrono::minutes kStatsSummaryFreshFor{30};

// Where the dashboard's statistics summary comes from: the cached document
// (a JSON object with its time in "_cachedAt", epoch milliseconds), a way to
// compute it now, and a rebuild of the cache that runs in the background and
// calls its callback once it succeeded.
struct StatsSummarySource {
    std::function<std::optional<QString>()> cachedDocument;
    std::function<QString()> computeNow;
    std::function<void(std::function<void()> rebuilt)> rebuildInBackground;
};

// The summary document to show: the cached one at once, also when it is
// stale, in which case a rebuild starts and `invalidate` is called when it has
// finished (so that the provider reads the new cache); computed now when
// nothing usable is cached. Blocks while it computes: call it off the UI thread.
QString loadStatsSummary(const StatsSummarySource& source, const Clock& clock, const std::function<void()>& invalidate);

}  // namespace vlx
