#pragma once

#include "app/library/home_media/picture_routes.h"

#include <QString>

namespace vlx {

// The viewer's index after paging by `delta` through `count` pictures,
// wrapping at both ends.
int pagedIndex(int index, int delta, int count);

// The failure text of a picture that could not be shown, by whether its file
// is still there.
QString pictureFailureText(bool fileExists);

}  // namespace vlx
