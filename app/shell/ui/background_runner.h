#pragma once

#include "app/core/guarded_continuation.h"

namespace vlx {

class AppProviders;

// The core's background threads, in the form the screens and their models
// take them.
BackgroundRunner backgroundRunner(AppProviders& providers);

}  // namespace vlx
