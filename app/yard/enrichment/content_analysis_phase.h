#pragma once

#include "app/db/tables/media_items.h"
#include "app/yard/enrichment/enrichment_parts.h"

#include <QSet>
#include <QString>

#include "app/base/result.h"

#include <atomic>
#include <optional>

namespace vlx {

// What the user's instructions text asks of a content-analysis result.
struct ContentAnalysisRules {
    double minimumConfidence = 0.4;
    bool subtitleOnly = false;
};

// Read case-insensitively: "confidence >= 0.5" sets the minimum, and "min
// confidence 0.3" (or "minimum confidence") wins over it; "subtitle only",
// "only subtitle", or "prefer subtitle" together with "only" ask for results
// of the subtitle analyzer alone.
ContentAnalysisRules parseContentAnalysisRules(const QString& instructions);

// A result names an episode, with a confidence above 0 and at least the
// minimum, and comes from the subtitles when only those are wanted.
bool acceptContentAnalysisResult(const ContentAnalysisResult& result, const ContentAnalysisRules& rules);

// Lays an accepted result over the item and saves it, unless the result names
// no episode. The result wins only where the file name did not state the
// episode firmly (season or episode missing, or the season inferred); then
// season and episode change and the item waits in "Review" with a name built
// from its first candidate: a result read from the content is a guess, which
// the user confirms before anything renames the file. Otherwise the item
// keeps its values and its trail says why. Blocking.
Result<void> applyContentAnalysisMatch(const EnrichmentParts& parts, MediaItem& item,
                                                      const ContentAnalysisResult& result);

// One item: analyses its content when it has a TheTVDB id, look-ups are on
// and the season's episode list is known, and applies an accepted result.
// Failures are logged and leave the item as it was. Blocking.
void runContentAnalysisStep(const EnrichmentParts& parts, MediaItem& item, const ContentAnalysisSettings& settings,
                            const ContentAnalysisRules& rules);

// On demand from an item's screen: analyses the content of the item `id` as
// the enrichment does, with the settings of the moment, and yields the result
// the user's instructions accept. Nothing when the item is gone, has no
// identifier or episode list, or nothing acceptable was found; an error when
// the item cannot be read or an analyzer failed. Writes nothing. Blocking.
Result<std::optional<ContentAnalysisResult>> analyzeItemContent(const EnrichmentParts& parts, qint64 id);

// The phase after the passes: the "TV" items in "Review" or "Pending" that
// the run took and that have an identifier, one after another, their seasons
// fetched in one batch first. Does nothing unless it is switched on with an
// analyzer. Blocking; stops between items when `stop` is set.
Result<void> runContentAnalysisPhase(const EnrichmentParts& parts, const QSet<qint64>& taken,
                                                    const std::atomic_bool& stop);

}  // namespace vlx
