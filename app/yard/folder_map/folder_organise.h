#pragma once

#include "app/db/db_error.h"
#include "app/yard/organise/organise_selection.h"

#include <QList>
#include <QString>

namespace vlx {

class LibraryDatabase;

// The library files lying directly in one folder of the folder map, as
// Organise takes them: one kind at a time, so the kind most of them are
// (episodes on a tie); empty when the folder holds no episode or film rows.
// Blocking.
DbResult<QList<OrganiseSelectionItem>> organiseSelectionInFolder(LibraryDatabase& database, const QString& folder);

}  // namespace vlx
