#pragma once

#include "app/base/result.h"
#include "app/catalog/scan/stream_facts.h"
#include "app/media/transcode/surgery/track_surgery_plan.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// "mp4", "m4v" or "mov" in any letter case: containers that hold neither
// attachments nor picture subtitles.
bool isMp4FamilyExtension(const QString& extension);

// The ffmpeg arguments of a stream-copy remux that carries out the plan: all
// video (cover art left out of Matroska outputs), the kept audio then the kept
// subtitles in plan order, attachments where the container holds them, and an
// explicit default and forced flag on every kept track. The output is last.
QStringList trackSurgeryArgs(const QString& inputPath, const QString& outputPath, const TrackSurgeryPlan& plan);

// Whether the remuxed file has the source's video, exactly the kept audio and
// subtitles and the source's running time (within 1 %, at least 1 s); it
// refuses with what is wrong as one clause ("has 1 audio track where 2 were
// to be kept, and runs 0:40 where the original runs 1:00").
[[nodiscard]] Result<void> checkSurgeryResult(const StreamSummary& result, const TrackSurgeryPlan& plan,
                                              const StreamSummary& source);

// Whole seconds as "m:ss", from one hour on as "h:mm:ss".
QString runningTimeText(double seconds);

}  // namespace vlx
