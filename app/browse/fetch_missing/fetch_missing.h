#pragma once

#include "app/catalog/library_notice_text.h"
#include "app/db/db_error.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

class DbSession;

// "Fetch missing": what the library still lacks, counted at once, and the
// scheduled work that fills it, started now on the user's word.

enum class FetchMissingKind { descriptions, identify, fileData };

struct FetchMissingCounts {
    qint64 missingDescriptions = 0;  // identified present films without a description or running time
    qint64 moviesToIdentify = 0;     // films with a title, not identified, never looked up
    qint64 showsToIdentify = 0;      // show names of unidentified episodes never looked up
    qint64 seriesWithoutPoster = 0;  // cached series without a poster
    qint64 unreadFiles = 0;          // present episodes and films whose file details were never read
    qint64 earlierMisses = 0;        // films and show names looked up before without a match

    bool operator==(const FetchMissingCounts&) const = default;
};

// The counts, one query after another; run it on the database worker.
DbResult<FetchMissingCounts> countMissingLibraryData(DbSession& session);

// Nothing is missing when the first five counts are 0 (earlier misses aside).
bool nothingIsMissing(const FetchMissingCounts& counts);

struct FetchMissingItem {
    FetchMissingKind kind;
    qint64 count = 0;
};

// One item per kind, in the dialog's order.
std::vector<FetchMissingItem> fetchMissingItems(const FetchMissingCounts& counts);
// "descriptions", "identify", "fileData": the end of the item's key.
QString fetchMissingKindName(FetchMissingKind kind);
QString fetchMissingKey(FetchMissingKind kind);  // "fetch-missing-<kind name>"
// The item's tick box: "<label>: <count>" (+ " (needs online mode)").
QString fetchMissingItemText(const FetchMissingItem& item, bool online);
// An item can be ticked when it has something to do and, unless it reads
// files, when the app may go online; such an item starts ticked.
bool fetchMissingItemChangeable(const FetchMissingItem& item, bool online);
bool fetchMissingItemStartsTicked(const FetchMissingItem& item, bool online);
QString fetchMissingIntroText(const FetchMissingCounts& counts);
QString fetchMissingRetryText(qint64 earlierMisses);

// What the user ticked in the dialog.
struct FetchMissingChoice {
    bool descriptions = false;
    bool identify = false;
    bool fileData = false;
    bool retryEarlierMisses = false;

    bool any() const { return descriptions || identify || fileData || retryEarlierMisses; }
    bool operator==(const FetchMissingChoice&) const = default;
};

// "looking up 3 films and shows", or "fetching missing posters" when no
// film or show is waiting.
QString fetchMissingLookUpText(const FetchMissingCounts& counts, bool retryEarlierMisses);

// How a piece of work answered the request to start.
enum class WorkStart { started, alreadyRunning, notInThisBuild, needsOnlineMode };

// The services the flow starts; each says whether it started or found its
// work already running. A function left empty is work this build cannot do.
struct FetchMissingWork {
    std::function<WorkStart(bool retryEarlierMisses)> identifyLibrary;
    std::function<WorkStart()> descriptionBackfill;
    std::function<WorkStart()> fileDataReading;
    // Why hosted look-ups cannot run now; then matching and descriptions are
    // not started and the notice says why. Empty: they can.
    std::function<std::optional<QString>()> lookUpsUnavailable;
};

struct FetchMissingOutcome {
    QStringList started;
    QStringList alreadyRunning;
    QStringList notStarted;  // one sentence per piece of work that could not start, and why

    bool operator==(const FetchMissingOutcome&) const = default;
};

// Starts the chosen work and says what was started and what was running
// already.
FetchMissingOutcome startFetchMissing(const FetchMissingChoice& choice, const FetchMissingCounts& counts,
                                      const FetchMissingWork& work);

// The result notice; none when nothing was asked for.
std::optional<LibraryNoticeText> fetchMissingNotice(const FetchMissingOutcome& outcome);

}  // namespace vlx
