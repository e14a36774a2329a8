#pragma once

#include "app/subtitles/files/cue_cleanup.h"

class QWidget;

namespace vlx {

// "Fix these?": what the cleaning would change, the lines it would remove,
// and "Leave it" or "Fix them". True only for "Fix them".
bool askToFixCommonProblems(QWidget* parent, const CueCleanupReport& report);

}  // namespace vlx
