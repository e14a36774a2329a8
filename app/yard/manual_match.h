#pragma once

#include "app/core/json_fields.h"
#include "app/yard/enrichment/enrichment_parts.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vlx {

// The Switching Yard items whose match the user is applying by hand. An item
// is claimed for one apply at a time, so a second choice made while the first
// is still being looked up cannot interleave its writes with it. Thread-safe.
class ManualMatchClaims {
public:
    // Claims all of `ids`, or none when one of them is claimed already.
    bool tryClaim(const QList<qint64>& ids);
    void release(const QList<qint64>& ids);
    bool isClaimed(qint64 id) const;

private:
    mutable std::mutex mutex_;
    QSet<qint64> claimed_;
};

// What applying a match by hand works with. The enrichment parts give the
// database, the settings, the metadata client (for the show's name in the
// metadata language) and the duplicate checks.
struct ManualMatchParts {
    EnrichmentParts enrichment;
    std::shared_ptr<ManualMatchClaims> claims;
    // Starts a batch look-up of the "Pending" items without waiting for it.
    std::function<void()> startBatchEnrichment;
};

// A show or film the user picked for one item, and maybe for files related
// to it.
struct ManualMatchRequest {
    qint64 itemId = 0;
    Json candidate;  // "id", "name" or "title", a date, maybe "_tvdbOnly"
    StoredYardItemType type = YardItemType::Movie;  // Tv or Movie
    std::optional<int> season;
    std::optional<int> episode;
    QList<qint64> relatedIds;  // the files that take the same show; empty: this file only
};

enum class ManualMatchOutcome {
    Applied,
    ItemGone,
    // A match for one of the items is still being applied; nothing was written.
    AlreadyApplying,
    // A step failed; the items it left "Processing..." are back in "Pending".
    Failed,
};

// Settles the item as the user chose: it shows "Processing..." with
// "Fetching details..." (related files "Queued...") while the pick, the
// user's season and episode (else the file name's) and the localized show
// name are written. A file the pick can name is settled with that name; any
// other loses its placeholder and is looked up again, related files first
// and one at a time, an exact duplicate among them being left as one. A
// failure puts every touched item still "Processing..." back in the queue.
// Blocking: call it off the UI thread.
ManualMatchOutcome applyManualMatch(const ManualMatchParts& parts, const ManualMatchRequest& request);

// The user's answer to "TV or film?" for an item the analysis could not
// tell; any other type does nothing. The item is then looked up again.
// Blocking.
ManualMatchOutcome setChosenType(const ManualMatchParts& parts, qint64 itemId, YardItemType type);

// Puts the given items still "Processing..." back to "Pending", dropping a
// placeholder name, and starts a batch look-up when one was put back.
// Yields how many were put back. Blocking.
int recoverStrandedItems(const ManualMatchParts& parts, const QSet<qint64>& ids);

// The candidate "Apply show to related files…" applies: the item's current
// id (the film database's, else TheTVDB's) with its show name; none without
// an id.
std::optional<Json> currentShowCandidateOf(const MediaItem& item);

}  // namespace vlx
