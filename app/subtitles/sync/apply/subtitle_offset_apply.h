#pragma once

#include "app/core/clock.h"
#include "app/base/result.h"
#include "app/subtitles/files/subtitle_shift.h"
#include "app/subtitles/sync/audio_sync_result.h"

#include <QString>

#include <functional>
#include <optional>

namespace vlx {

class AuditLog;
class LibraryDatabase;

enum class SubtitleOffsetOutcome {
    applied,            // shifted, backed up, recorded and replaced
    belowThreshold,     // under half a second either way; nothing touched
    unsupportedFormat,  // not srt, ass, ssa or vtt; nothing touched
    nothingToShift,     // no timed line changed; nothing touched
};

// Where an offset came from; recorded with the change.
enum class SubtitleOffsetSource { automatic, manual, segment, manualGroup };
QString subtitleOffsetSourceLabel(SubtitleOffsetSource source);  // "automatic", …, "manual-group"

// One offset to write into one subtitle: what the audio search measured, or
// what the user typed (confidence 1, no counts).
struct SubtitleOffsetRequest {
    QString videoPath;
    QString subtitlePath;
    double offsetSeconds = 0;  // added to every cue time; positive shows the subtitles later
    // Written instead of the offset when set: a speed factor or parts with
    // offsets of their own, as the audio search measured them.
    std::optional<TimingCorrection> correction;
    double confidence = 0;
    int matchedPairs = 0;
    int totalCues = 0;
    SubtitleOffsetSource source = SubtitleOffsetSource::automatic;
    std::optional<double> windowStart;  // only cues starting in [start, end) move; end ignored without start
    std::optional<double> windowEnd;
    std::optional<QString> batchId;  // shared by the changes of one run
};

// Drops the kept sync verdict of a subtitle and its video once the subtitle
// was rewritten, so the next analysis starts fresh.
using ForgetSyncVerdict = std::function<Result<void>(const QString& subtitlePath, const QString& videoPath)>;

bool isShiftableSubtitleExtension(const QString& extension);

// The text an apply of `request` writes in place of `text` (no threshold:
// the apply judges that first).
ShiftedSubtitleText subtitleTextAfterOffset(const QString& text, const QString& extension,
                                            const SubtitleOffsetRequest& request);

// Shifts the subtitle's cue times by the request's offset (or retimes them by
// its correction). The new text, in the encoding the file was read in,
// replaces the file through rewriteSubtitleKeepingBackup: its exact old bytes
// are kept as the first free ".bak"/".<n>.bak" beside it, and the
// "subtitle_offset" Track Record entry that undoes the change is saved with
// the rewrite, so a reader or a crash sees the old or the new text, never a
// part, and an entry and a backup only with the new one. The audit entry and
// the forgotten verdict follow; their failures are logged only.
// The Track Record entry is stamped with `clock`'s time.
// Blocking; call it through SubtitleOffsetLane so no file is shifted twice at
// once.
Result<SubtitleOffsetOutcome> applySubtitleOffset(LibraryDatabase& database, AuditLog& audit,
                                                  const ForgetSyncVerdict& forget,
                                                  const SubtitleOffsetRequest& request,
                                                  const Clock& clock = SystemClock::instance());

}  // namespace vlx
