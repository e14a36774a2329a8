/*
 * Holds the time arithmetic, parsing and SRT output behind a subtitle cue editor. Cues keep their
 * own times in seconds; the alignment offset is added by shownTime when cues are saved or matched
 * to the player position, and taken off again when commitCueTime stores a typed time. Formatting,
 * segment matching and the exchange with the clean-up code share the rounding in cueMilliseconds.
 * The functions keep no state: the caller owns the cue list and the offset.
 */
#include "app/subtitles/files/review/edit_align_cues.h"

#include "app/core/json.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vlx {
namespace {

constexpr qint64 kConfidenceReachMs = 750;

std::optional<double> timePart(const QString& part) {
    QString text = part.trimmed();
    text.replace(u',', u'.');
    if (text.isEmpty()) return 0.0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

// Only the last part of a time may carry a fraction: "1.5:30" is refused, "1:30.5" is not.
bool isWhole(const QString& part) { return !part.contains(u'.') && !part.contains(u','); }

QString srtTime(double seconds) {
    // SRT wants a comma before the milliseconds and always an hour field: 3723.5 seconds becomes
    // "01:02:03,500".
    const qint64 ms = cueMilliseconds(std::max(seconds, 0.0));
    return QStringLiteral("%1:%2:%3,%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// The cue's text without its surrounding white space and without empty
// lines inside it.
QString srtCueText(const QString& text) {
    QStringList lines;
    for (const QString& line : text.trimmed().split(u'\n')) {
        if (!line.trimmed().isEmpty()) lines.append(line);
    }
    return lines.join(u'\n');
}

}  // namespace

QString formatCueTime(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) seconds = 0;
    // Rounding comes before the split into fields and before the choice of form, so that a carry
    // reaches the minutes: 59.9996 gives 60000 ms and shows as "01:00.000", not as sixty seconds.
    const qint64 ms = cueMilliseconds(seconds);
    const qint64 minutes = ms / 60000 % 60;
    const qint64 secs = ms / 1000 % 60;
    const qint64 millis = ms % 1000;
    if (ms < 3600000) {
        return QStringLiteral("%1:%2.%3")
            .arg(ms / 60000, 2, 10, QLatin1Char('0'))
            .arg(secs, 2, 10, QLatin1Char('0'))
            .arg(millis, 3, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3600000)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'))
        .arg(millis, 3, 10, QLatin1Char('0'));
}

std::optional<double> parseCueTime(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'-')) return std::nullopt;
    const QStringList parts = trimmed.split(u':');
    if (parts.size() > 3) return std::nullopt;
    std::vector<double> values;
    for (const QString& part : parts) {
        const std::optional<double> value = timePart(part);
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    // A lone number is plain seconds without an upper limit, so "83.45" and "1:23.450" give the
    // same time.
    if (parts.size() == 1) return values[0];
    const double seconds = values.back();
    if (seconds >= 60) return std::nullopt;
    const qsizetype minutesAt = parts.size() - 2;
    if (!isWhole(parts[minutesAt])) return std::nullopt;
    const double minutes = values[minutesAt];
    // With two parts the minutes may pass 59: "90:00" is 5400 seconds. Once an hour part is
    // present they must stay below 60.
    if (parts.size() == 2) return minutes * 60 + seconds;
    if (minutes >= 60 || !isWhole(parts[0])) return std::nullopt;
    return values[0] * 3600 + minutes * 60 + seconds;
}

std::optional<double> parseAlignmentOffsetText(const QString& text) {
    QString cleaned = text.trimmed();
    cleaned.replace(u',', u'.');
    // Lets a value typed with its unit, such as "1.5s", read as 1.5.
    cleaned.remove(u's');
    bool ok = false;
    const double value = cleaned.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString formatOffset(double offset) { return QString::number(offset, 'f', 2); }

double clampOffset(double offset) { return std::clamp(offset, -kAlignmentOffsetLimit, kAlignmentOffsetLimit); }

double shownTime(double own, double offset) { return std::max(0.0, own + offset); }

qint64 cueMilliseconds(double seconds) { return std::llround(seconds * 1000.0); }

QString editorCuesToSrt(const std::vector<EditorCue>& cues, double offset) {
    struct Shown {
        double start;
        double end;
        QString text;
    };
    std::vector<Shown> shown;
    shown.reserve(cues.size());
    for (const EditorCue& cue : cues) shown.push_back({shownTime(cue.start, offset), shownTime(cue.end, offset), cue.text});
    // A negative offset can press several cues onto 0: with -5, cues starting at 2 and 4 both
    // start at 0. The stable sort then keeps them in list order.
    std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.start < b.start; });
    QString srt;
    int number = 1;
    for (const Shown& cue : shown) {
        srt += QString::number(number++) + u'\n' + srtTime(cue.start) + QStringLiteral(" --> ") + srtTime(cue.end) +
               u'\n' + srtCueText(cue.text) + QStringLiteral("\n\n");
    }
    while (!srt.isEmpty() && srt.back().isSpace()) srt.chop(1);
    return srt;
}

int activeCueAt(const std::vector<EditorCue>& cues, double offset, qint64 positionMicroseconds) {
    // The integer division drops the part below a millisecond: 1234567 becomes 1234 ms, then 1.234
    // seconds.
    const double position = static_cast<double>(positionMicroseconds / 1000) / 1000.0;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        // The start is included and the end is not, so where one cue ends as the next begins, only
        // the next one matches. A cue without length never matches.
        if (shownTime(cues[i].start, offset) <= position && position < shownTime(cues[i].end, offset)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<std::optional<double>> confidenceNearCueStart(const QString& segmentsJson,
                                                          const std::vector<EditorCue>& cues) {
    // Starts with no confidence for each cue, so the early returns below still give one entry per
    // cue.
    std::vector<std::optional<double>> result(cues.size());
    struct Segment {
        qint64 startMs;
        std::optional<double> confidence;
    };
    std::vector<Segment> segments;
    // With exceptions switched off, malformed JSON comes back as a discarded value, which the next
    // line turns into "no confidences".
    const Json array = Json::parse(segmentsJson.toStdString(), nullptr, false);
    if (array.is_discarded() || !array.is_array()) return result;
    for (const Json& entry : array) {
        // A start written as a real number (1500.0) is not a start in whole milliseconds.
        if (!entry.is_object() || !entry.contains("start_ms") || !entry["start_ms"].is_number_integer()) continue;
        const auto confidence = entry.find("confidence");
        segments.push_back({entry["start_ms"].get<qint64>(), confidence != entry.end() && confidence->is_number()
                                                                 ? std::optional(confidence->get<double>())
                                                                 : std::nullopt});
    }
    if (segments.empty()) return result;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        // A binary search over the entries as written: with starts in
        // ascending order it ends on the nearest, the first met on a tie.
        const qint64 target = cueMilliseconds(cues[i].start);
        // With starts 1000, 2000 and 4000 and a target of 2600, the first entry sets the distance
        // to 1600, the middle one lowers it to 600, and 4000 is farther away at 1400. The entry at
        // 2000 wins and is within reach.
        std::size_t best = 0;
        qint64 bestDistance = std::llabs(segments.front().startMs - target);
        std::ptrdiff_t low = 0;
        std::ptrdiff_t high = static_cast<std::ptrdiff_t>(segments.size()) - 1;
        while (low <= high) {
            const std::ptrdiff_t middle = (low + high) / 2;
            const Segment& candidate = segments[static_cast<std::size_t>(middle)];
            const qint64 distance = std::llabs(candidate.startMs - target);
            if (distance < bestDistance) {
                best = static_cast<std::size_t>(middle);
                bestDistance = distance;
            }
            if (candidate.startMs < target) {
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
        // When the nearest segment has no confidence of its own, the cue gets none; a farther
        // segment is not tried.
        if (bestDistance <= kConfidenceReachMs) result[i] = segments[best].confidence;
    }
    return result;
}

bool runsIntoNextCue(const std::vector<EditorCue>& cues, std::size_t index) {
    // An end equal to the next start is no overlap, and the last cue has nothing to run into.
    return index + 1 < cues.size() && cues[index].end > cues[index + 1].start;
}

bool commitCueTime(EditorCue& cue, CueTimeField field, const QString& typed, double offset) {
    const std::optional<double> parsed = parseCueTime(typed);
    if (!parsed) {
        cue.error = QStringLiteral("'%1' is not a time. Try 1:23.450, 83.45, or 0:00:07.").arg(typed);
        return false;
    }
    // The user types a shown time, so the offset comes off before storing: 10 typed under an
    // offset of 2 is stored as 8 and shows as 10 again.
    const double own = std::max(0.0, *parsed - offset);
    const double start = field == CueTimeField::in ? own : cue.start;
    const double end = field == CueTimeField::out ? own : cue.end;
    // The new value is checked against the cue's other, unchanged time before anything is stored.
    // Equal times pass.
    if (start > end) {
        cue.error = QStringLiteral("A cue cannot end before it starts.");
        return false;
    }
    cue.start = start;
    cue.end = end;
    cue.error.reset();
    return true;
}

// The index must lie within the list; it is not checked here. Own times are used throughout, so
// the alignment offset plays no part.
void fitCueToReadingSpeed(std::vector<EditorCue>& cues, std::size_t index) {
    EditorCue& cue = cues[index];
    const std::optional<qint64> nextStart =
        index + 1 < cues.size() ? std::optional<qint64>(cueMilliseconds(cues[index + 1].start)) : std::nullopt;
    cue.end = static_cast<double>(cueEndForText(nextStart, cueMilliseconds(cue.end),
                                                     cueMilliseconds(cue.start), cue.text)) /
              1000.0;
    cue.error.reset();
}

void fitAllToReadingSpeed(std::vector<EditorCue>& cues) {
    // Fitting changes only ends, while each fit reads the next cue's start, so an earlier fit does
    // not alter the limit for a later one.
    for (std::size_t i = 0; i < cues.size(); ++i) fitCueToReadingSpeed(cues, i);
}

std::vector<CleanableCue> cleaningInput(const std::vector<EditorCue>& cues) {
    std::vector<CleanableCue> input;
    input.reserve(cues.size());
    for (const EditorCue& cue : cues) {
        // The row key and the error message do not travel through the cleaning.
        input.push_back({cueMilliseconds(cue.start), cueMilliseconds(cue.end), cue.text, cue.confidence});
    }
    return input;
}

// Each cue returned is a new row without an error. The counter is left one past the last key given
// out, ready for the next new row.
std::vector<EditorCue> cuesFromCleaning(const std::vector<CleanableCue>& cleaned, int& nextRowKey) {
    std::vector<EditorCue> cues;
    cues.reserve(cleaned.size());
    for (const CleanableCue& cue : cleaned) {
        cues.push_back({static_cast<double>(cue.startMs) / 1000.0, static_cast<double>(cue.endMs) / 1000.0, cue.text,
                        std::nullopt, cue.confidence, nextRowKey++});
    }
    return cues;
}

bool editorMaySave(const QString& content, const std::vector<EditorCue>& cuesAtOpening) {
    // The cues at opening are what counts, not the current ones: a user who deletes every cue of a
    // subtitle that did load may still save.
    return !cuesAtOpening.empty() || content.trimmed().isEmpty();
}

}  // namespace vlx
