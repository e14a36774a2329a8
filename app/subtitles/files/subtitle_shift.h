#pragma once

#include <QString>

#include <QtGlobal>

#include <functional>
#include <optional>
#include <utility>

namespace vlx {

// Only cues that start at or after `start` and before `end` move; without an
// end every cue from `start` on moves.
struct SubtitleShiftWindow {
    double start = 0;
    std::optional<double> end;
};

struct ShiftedSubtitleText {
    QString text;
    int changedLines = 0;
    bool operator==(const ShiftedSubtitleText&) const = default;
};

// Every timing change of a subtitle text goes through here: each timed line
// of an SRT, ASS/SSA or WebVTT text gets `offsetSeconds` (negative moves
// earlier, a time below 0 is written as 0); everything else stays as it was,
// and so does a timed line with a time beyond 10^15 ms (about 277 million
// hours) as it stands or once moved.
// An offset under half a second changes nothing, as does any other
// extension (compared in any case, without the point).
ShiftedSubtitleText shiftSubtitleText(const QString& text, const QString& extension, double offsetSeconds,
                                      const std::optional<SubtitleShiftWindow>& window = std::nullopt);

// A timed line's new start and end in milliseconds from its old ones; none
// leaves the line as it stands.
using SubtitleRetiming = std::function<std::optional<std::pair<qint64, qint64>>(qint64 startMs, qint64 endMs)>;

// Each timed line of an SRT, ASS/SSA or WebVTT text moved where `retime`
// says (a time below 0 is written as 0, a line with a time beyond 10^15 ms
// before or after stays as it stands), for changes that no single offset
// describes; any other extension changes nothing.
ShiftedSubtitleText retimeSubtitleText(const QString& text, const QString& extension, const SubtitleRetiming& retime);

// The per-format shifts, with no threshold: a timing line is written in the
// format's standard form even at offset 0 and then counts as changed when
// that form differs from what stood there.
ShiftedSubtitleText shiftSrtText(const QString& text, const std::optional<SubtitleShiftWindow>& window,
                                 double offsetSeconds);
ShiftedSubtitleText shiftAssText(const QString& text, const std::optional<SubtitleShiftWindow>& window,
                                 double offsetSeconds);
ShiftedSubtitleText shiftVttText(const QString& text, const std::optional<SubtitleShiftWindow>& window,
                                 double offsetSeconds);

}  // namespace vlx
