#pragma once

#include "app/catalog/scan/track_inventory.h"

#include <QString>

#include <optional>
#include <stop_token>

namespace vlx {

class LibraryDatabase;
class MediaProbe;

// The audio and subtitle tracks a file carries, for the tracks panel: the
// inventory the library stored for it (its episode row first, then its film
// row), else the file probed now (not stored). None when neither gives an
// inventory. Blocking: database and probe; run it on a worker.
std::optional<TrackInventory> loadFileTrackInventory(LibraryDatabase& database, MediaProbe& probe, const QString& path,
                                                     std::stop_token stop = {});

}  // namespace vlx
