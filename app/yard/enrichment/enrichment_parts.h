#pragma once

#include "app/core/json_fields.h"
#include "app/db/tables/media_items.h"
#include "app/identify/content_analysis/content_analysis_result.h"
#include "app/naming/settings/naming_settings.h"
#include "app/yard/analysis/analysis_progress.h"

#include <QList>
#include <QSet>
#include <QString>

#include "app/base/result.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;
class SettingsStore;
class VlxProxy;

// The content-analysis settings, read once per enrichment run.
ContentAnalysisSettings loadContentAnalysisSettings(const SettingsStore& settings);

// What the content analysis of one episode file asks for.
struct ContentAnalysisRequest {
    QString filePath;
    ContentAnalysisSettings settings;
    std::vector<SeasonEpisodeRecord> episodes;  // the season's episode list, never empty
    int season = 1;
    AnalysisProgress progress;
};

// Where the enrichment shows what it works on. Safe to call from any thread.
struct EnrichmentProgressCalls {
    std::function<void(qint64 id, const QString& fileName, const QString& stage)> beginItem;
    std::function<void(qint64 id)> finishItem;
    std::function<void(const QString& text)> addError;
    std::function<void(bool on)> setRunning;
};

// The services an enrichment run works with. Every callable is called on a
// worker thread and may block; an empty one is left out of the run (an item
// that needs it is then decided without it).
struct EnrichmentParts {
    std::shared_ptr<LibraryDatabase> database;
    const SettingsStore* settings = nullptr;
    VlxProxy* client = nullptr;  // null: no look-ups

    // The Yard's one-run-at-a-time flag; without these the enrichment keeps
    // its own.
    std::function<bool()> tryBeginEnrichment;
    std::function<void()> endEnrichment;
    EnrichmentProgressCalls progress;
    // The title pre-fetch's (done, total) of its show searches; nothing once done.
    std::function<void(std::optional<std::pair<int, int>>)> prefetchProgress;

    // Decides type, status, candidates, match and proposal of one item in
    // memory; `client` is null when look-ups are off.
    std::function<void(LibraryDatabase&, MediaItem&, const NamingSettingsSnapshot&, const AnalysisProgress&, VlxProxy*)>
        analyzeItem;
    // The name a photo, audio or other file gets from its own facts; `kind`
    // is "photo", "audio" or "other". Nothing when it gives none.
    std::function<std::optional<QString>(const QString& path, const QString& kind)> nameFromFile;
    // Marks the item "Duplicate" and saves it when another item holds the
    // same content; yields whether it did.
    std::function<Result<bool>(LibraryDatabase&, MediaItem&)> markExactBinaryDuplicate;
    // Among `onlyIds` when given, else over every TV item.
    std::function<Result<int>(LibraryDatabase&, const std::optional<QSet<qint64>>& onlyIds)> checkSameEpisodeDuplicates;
    // Keeps the name a TV look-up gave the saved item; the manual match puts
    // it back (true) when the user picks the same show for the same episode.
    std::function<void(const MediaItem&)> rememberTvMatch;
    std::function<bool(MediaItem&, qint64 showId, bool tvdbOnly)> reapplyRememberedTvMatch;
    // Takes the watch-folder arrivals that wait for an automatic rename.
    std::function<QList<qint64>()> drainAutoRenameIds;
    std::function<void(const QList<qint64>&)> autoRenameWatchFolderArrivals;
    // Identifies the episode from the file's content; nothing when it cannot.
    std::function<std::optional<ContentAnalysisResult>(const ContentAnalysisRequest&)> analyzeContent;
};

}  // namespace vlx
