#pragma once

namespace vlx {

// Installs the sidecar name grammar's `relatedSubtitleTarget` as the way a
// subtitle related to a renamed video takes its new name in the Switching
// Yard's cascade rename.
void installRelatedSubtitleNaming();

}  // namespace vlx
