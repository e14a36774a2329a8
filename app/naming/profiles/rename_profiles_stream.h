#pragma once

#include "app/db/streams/watched_query.h"
#include "app/db/tables/rename_profiles.h"

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace vlx {

class LibraryDatabase;

using RenameProfileRows = std::vector<RenameProfile>;
using RenameProfilesWatch = WatchedQuery<RenameProfileRows>;

// Every row of `rename_profiles` in table order, handed to `sink` once read
// and again after every change of the table (seeding, imports, saves,
// deletes). Until the first delivery the list is still loading; a failed read
// delivers its error. The watch belongs to `owner`.
RenameProfilesWatch* renameProfilesStream(QObject* owner, std::shared_ptr<LibraryDatabase> database,
                                          std::function<void(const DbResult<RenameProfileRows>&)> sink);

}  // namespace vlx
