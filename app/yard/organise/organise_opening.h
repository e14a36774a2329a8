#pragma once

#include "app/db/tables/library_roots_ignored_files.h"
#include "app/yard/organise/organise_items.h"
#include "app/yard/organise/organise_selection.h"

#include "app/base/result.h"

#include <QList>

#include <vector>

namespace vlx {

class LibraryDatabase;

// What the Organise dialog opens with: the items with the user's chosen names
// and show genres applied, and the library folders they may move into.
struct OrganiseOpening {
    QList<OrganiseItem> items;
    std::vector<LibraryRoot> roots;
};

enum class OrganiseOpeningProblem {
    NoRootForKind,    // no library folder takes files of the selection's kind
    NamesUnreadable,  // the chosen names could not be read: nothing is placed under the service's names
    DatabaseFailed,
};

// Reads the roots, the chosen names and the show genres for a selection of
// one kind. Blocks on the database: run it off the UI thread.
Result<OrganiseOpening, OrganiseOpeningProblem> loadOrganiseOpening(
    LibraryDatabase& database, const QList<OrganiseSelectionItem>& selection);

}  // namespace vlx
