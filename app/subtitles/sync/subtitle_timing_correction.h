#pragma once

#include "app/subtitles/sync/audio_sync_result.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// Looks past the single offset for the two faults it cannot fix: a subtitle
// timed for another frame rate (23.976, 24 and 25 fps in either direction),
// and a subtitle whose cues from some point on need another offset than the
// ones before (a cut or an added scene). A correction is returned only when
// it lines up at least 1.3 times and at least 6 more cues, and at least 12 in
// all, than the best single offset does; each part of a split holds at
// least 8 lined-up cues and the two offsets differ by at least 0.5 s.
// Offsets are searched over the same ±60 s grid as the single offset, then
// fine-tuned to the hundredth. Writes its reasoning to `log`.
std::optional<TimingCorrection> searchTimingCorrection(const std::vector<double>& onsets,
                                                       const std::vector<double>& cueStarts, QString& log);

}  // namespace vlx
