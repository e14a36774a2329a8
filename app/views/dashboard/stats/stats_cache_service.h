#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <chrono>
#include <optional>

namespace vlx {

class Clock;

// The statistics summary's cache, "stats_cache.json" in the application-data
// folder: a compact JSON object with its writing time in "_cachedAt" (whole
// milliseconds since the epoch). Blocking file work: call it off the UI
// thread. Nothing here fails outward; errors go to the log.
class StatsCacheService {
public:
    StatsCacheService(QString appDataFolder, const Clock& clock);

    QString statsCacheFile() const;

    // Adds "_cachedAt" (now) to `document` and replaces the file with it. The
    // text goes to a temporary file of its own first, which then takes the
    // file's place, so a reader meets the old or the new document whole, and
    // two writers never share a temporary file. Gives whether it was written.
    bool writeStatsCache(nlohmann::ordered_json document) const;
    // The stored object; nothing when the file is missing, empty, unreadable,
    // not JSON or not an object.
    std::optional<nlohmann::ordered_json> readStatsCache() const;
    void invalidateStatsCache() const;

private:
    QString folder_;
    const Clock& clock_;
};

// A cached statistics summary younger than this is shown as it is.
inline constexpr std::chrono::minutes kStatsSummaryFreshFor{30};

// Whether a cached document was written less than 30 minutes ago: it needs a
// whole-number "_cachedAt". A time in the future counts as fresh until 30
// minutes after it.
bool isStatsCacheFresh(const nlohmann::ordered_json& document, const Clock& clock);

}  // namespace vlx
