#pragma once

#include <QSet>
#include <QString>

#include "app/base/result.h"

namespace vlx {

class LibraryDatabase;

// Puts every item still in "Processing..." when a run ends into "Review",
// its placeholder name cleared and a retry sentence appended to its error
// log, and logs each. A failure is logged; nothing escapes. Blocking.
void sweepLeakedItems(LibraryDatabase& database);

// Whether a "Pending" item remains that is not one the run left "Pending":
// one that arrived while the run worked, or that was put back meanwhile.
Result<bool> hasPendingItemsBeyond(LibraryDatabase& database, const QSet<qint64>& leftPending);

}  // namespace vlx
