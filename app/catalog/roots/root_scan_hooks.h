#pragma once

#include "app/catalog/scan/library_scanner.h"

namespace vlx {

class RootOperationQueue;
class ScanExclusions;

// What a root scan takes from the roots side: the matcher of the user's scan
// exclusions (built afresh at each scan start), the wait for a removal or kind
// change of its root that was asked for first, and the post-index pass (the
// process hook that start-up installs; nothing runs while none is installed).
// The references must outlive the scanner.
LibraryScanHooks rootScanHooks(ScanExclusions& exclusions, RootOperationQueue& queue);

}  // namespace vlx
