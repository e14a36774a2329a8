#pragma once

#include "app/base/result.h"
#include "app/db/tables/media_items.h"
#include "app/yard/enrichment/enrichment_parts.h"

#include <QString>

#include <functional>
#include <optional>

namespace vlx {

class LibraryDatabase;

// What the lookup and rename steps ask of the Switching Yard for one file.
struct PipelineEnrichmentRequest {
    QString path;
    QString presetId;
    std::optional<YardItemType> forcedType;  // Tv or Movie: the file is analysed as that type
};
// Why the enrichment gave no item. `chosenNamesUnreadable`: the user's names
// for shows and films could not be read, so a name proposed now would be the
// service's.
struct PipelineEnrichmentError {
    enum class Kind { chosenNamesUnreadable, failed };
    Kind kind = Kind::failed;
    QString message;
};
// Brings the file's Yard item up to date and gives it back; the failure when
// the analysis could not finish. Blocking.
using PipelineEnrichment = std::function<Result<MediaItem, PipelineEnrichmentError>(const PipelineEnrichmentRequest&)>;

// The enrichment on the Switching Yard's own analysis. An item that already
// has a match of the wanted type is reused and named under the step's preset
// in memory (not saved). Any other is analysed afresh (with look-ups) and
// saved, a forced type marking it as the user's choice; a match found then is
// named as a reused one is. A photo or a phone or camera recording is never
// looked up: it is named by when it was taken and saved.
PipelineEnrichment makePipelineEnrichment(EnrichmentParts parts);

// The newest item of the path, or none. Blocking.
DbResult<std::optional<MediaItem>> latestPipelineItem(LibraryDatabase& database, const QString& path);

}  // namespace vlx
