#pragma once

#include <QString>

#include "app/base/result.h"

namespace vlx {

// Makes sure the media-playback library (libmpv) can start in this process:
// creates and initialises one player core and releases it again. A failure is
// a plain sentence; start-up shows it and ends, rather than carrying on with a
// program whose player cannot work.
Result<void> initializeMediaPlayback();

}  // namespace vlx
