#pragma once

#include <QString>

#include "app/base/result.h"

#include <functional>
#include <memory>
#include <stop_token>

namespace vlx {

class Clock;
class LibraryDatabase;
class SettingsStore;

// Settings of the episode-title backfill: when it last started (epoch
// milliseconds), and the fingerprints of the files whose names gave no title
// with the time that list was started ({"at": ms, "fp": [...]}).
inline constexpr auto kLastTitleBackfillKey = "cvn_last_title_backfill_ms";
inline constexpr auto kTitleParseFailuresKey = "cvn_title_parse_failures_v1";

struct EpisodeTitleBackfillServices {
    LibraryDatabase& database;
    SettingsStore& settings;
    const Clock& clock;
    // Fills the series cache of one series; true when it did
    // (SeriesMetadataCache::seedSeries).
    std::function<bool(qint64 tvdbId)> seedSeries;
    // Called when titles were written; may be empty.
    std::function<void()> refreshStatsCache;
    // Marks the library busy for as long as the hold it gives is kept
    // (LibraryScanner::holdBusy); may be empty.
    std::function<std::shared_ptr<void>()> holdLibraryBusy = {};
};

// Fills the empty `episode_title` of library episodes, at most once a day:
// from the series cache when the row's series, season and episode are known
// (series not cached yet are fetched first while online mode is on), else
// from the title its file name gives. Files whose names gave no title are
// remembered for 30 days and not parsed again meanwhile. All titles are
// written in one transaction. Yields the number of rows that got a title;
// a database failure ends the run with its message. Blocking: call it from a
// worker thread.
Result<int> backfillEpisodeTitles(const EpisodeTitleBackfillServices& services,
                                                 std::stop_token stop = {});

// The 32-bit FNV-1a hash of the UTF-16 code units of "<id>\0<path>\0<name>".
quint32 episodeFileFingerprint(qint64 id, const QString& filePath, const QString& fileName);

}  // namespace vlx
