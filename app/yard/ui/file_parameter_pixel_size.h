#pragma once

#include "app/yard/analysis/file_parameter_naming.h"

namespace vlx {

// The picture decoders' size reader for naming photos. The reader blocks its
// worker thread while a pool of its own decodes the header, so it never waits
// on the pool it runs in.
PixelSizeReader picturePixelSizeReader();

}  // namespace vlx
