#pragma once

// The disposal a user chose for an original set aside while a file of the
// program's took its name (a conversion's, a smaller picture, a tagged
// copy): written into the replacement's own Track Record entry in the
// transaction that records the swap, so that a kill between that record and
// the disposal's own step leaves the choice where the next start finds it.

#include "app/db/db_error.h"

#include <QString>

#include <optional>

namespace vlx {

class DbSession;
class LibraryDatabase;

// What becomes of the set-aside original once the swap is recorded.
enum class AsideDisposal {
    trash,          // into the trash, the entry pointed at it ("trashPath")
    deleteForGood,  // removed; the entry then says "keptIn" "deleted"
};

// The entry's details with the disposal still to be done ("disposeAside":
// the set-aside file, the original's path and the choice). Details that
// are not a JSON object are given back as they are.
QString detailsAwaitingDisposal(const QString& details, const QString& aside, const QString& original,
                                AsideDisposal disposal);

// The disposal is done (or the swap's caller gave up on it): the entry no
// longer asks for it. A failure is logged; the next start then finds the
// set-aside file gone, or tries the disposal once more.
void markDisposalDone(LibraryDatabase& database, std::optional<qint64> entryId);

// At start-up, after the journal's steps are settled: every active entry
// still awaiting a disposal has it carried out while its set-aside file is
// there (the trash move or the delete journalled, as the live disposal's),
// and no longer asks for it. How many were carried out. Blocking.
int carryOutAwaitedDisposals(LibraryDatabase& database);

}  // namespace vlx
