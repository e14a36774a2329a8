#pragma once

#include "app/subtitles/files/cue_cleanup.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// One cue of the Edit & align editor: its own times in seconds (without the
// alignment offset), its text, the last validation message, the generator's
// confidence and a key that stays with the cue while the list changes.
struct EditorCue {
    double start = 0;
    double end = 0;
    QString text;
    std::optional<QString> error;
    std::optional<double> confidence;
    int rowKey = 0;
};

inline constexpr double kAlignmentOffsetLimit = 30.0;
inline constexpr double kLowConfidence = 0.75;

// "01:23.450" under an hour, "1:02:05.500" from one hour on; a value that is
// not finite or not above 0 shows as 0.
QString formatCueTime(double seconds);
// A typed time: "1:23.450", "83.45", "0:00:07", "83,45", "90:00"; none for
// anything else (a negative, seconds or minutes out of range, four parts).
std::optional<double> parseCueTime(const QString& text);
// What the offset field holds: "," read as ".", every "s" removed; none when
// that is not a number.
std::optional<double> parseAlignmentOffsetText(const QString& text);
QString formatOffset(double offset);
double clampOffset(double offset);

// A time as shown and saved: the own time moved by the offset, never below 0.
double shownTime(double own, double offset);
// Whole milliseconds, rounded.
qint64 cueMilliseconds(double seconds);

// The SRT text a save stores: the shown times, sorted by shown start and
// numbered from 1, LF line ends, no trailing white space. A cue text never
// holds an empty line, which would end the cue early for every reader.
QString editorCuesToSrt(const std::vector<EditorCue>& cues, double offset);

// The first cue in list order whose shown times hold the position (player
// microseconds, cut to whole milliseconds); -1 for none.
int activeCueAt(const std::vector<EditorCue>& cues, double offset, qint64 positionMicroseconds);

// Each cue's confidence: that of the segment (a JSON list of {"start_ms",
// "confidence"}, ascending) whose start is nearest the cue's start, when at
// most 750 ms away.
std::vector<std::optional<double>> confidenceNearCueStart(const QString& segmentsJson,
                                                          const std::vector<EditorCue>& cues);

// Whether the cue's end runs past the next cue's start.
bool runsIntoNextCue(const std::vector<EditorCue>& cues, std::size_t index);

enum class CueTimeField { in, out };
// Commits a typed in or out time to the cue: stores it (less the offset, not
// below 0) and clears the error when the cue still starts no later than it
// ends; otherwise sets the cue's error and keeps its times. True when stored.
bool commitCueTime(EditorCue& cue, CueTimeField field, const QString& typed, double offset);

// Gives the cue the on-screen time its text needs, never into the next cue.
void fitCueToReadingSpeed(std::vector<EditorCue>& cues, std::size_t index);
// The same for every cue in list order.
void fitAllToReadingSpeed(std::vector<EditorCue>& cues);

// The cleaning input of Fix common problems (own times in whole ms), and the
// cues it gives back (new row keys from `nextRowKey`).
std::vector<CleanableCue> cleaningInput(const std::vector<EditorCue>& cues);
std::vector<EditorCue> cuesFromCleaning(const std::vector<CleanableCue>& cleaned, int& nextRowKey);

// Whether saving is offered: a content that held text but gave no cues would
// otherwise be saved, and approved, as an empty subtitle.
bool editorMaySave(const QString& content, const std::vector<EditorCue>& cuesAtOpening);

}  // namespace vlx
