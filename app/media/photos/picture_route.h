#pragma once

#include "app/library/home_media/picture_routes.h"

#include <QString>

namespace vlx {

// The viewer's index after paging by `delta` through `count` pictures,
// wrapping at both ends.
int pagedIndex(int index, int delta, int count);

}  // namespace vlx
