/*
 * Moves the timings inside SRT, ASS/SSA and WebVTT text line by line, leaving what surrounds them
 * untouched. A finder for the format recognises the timing in a line and returns a TimingMatch,
 * which carries both times and a function that writes new ones in their place. retimeLines runs
 * the finder over the text, asks a retiming for the new times and counts the lines that differ
 * afterwards. Fixed offsets reach it through shiftLines, which turns window and offset into such a
 * retiming, while retimeSubtitleText passes on the caller's own.
 */
#include "app/subtitles/files/subtitle_shift.h"

#include "app/subtitles/files/subtitle_cues.h"
#include "app/subtitles/files/text_scan.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>

namespace vlx {

namespace {

using namespace subtitle_scan;
using namespace Qt::StringLiterals;

// The largest time (about 277 million hours) a shift writes: up to here the
// arithmetic stays exact. A time read beyond it is held just past it, so it
// is known as out of range.
constexpr double kLargestMilliseconds = 1e15;

// The cap comes before the cast because an hours field of any length can give a double far past
// what qint64 holds, and converting that is undefined behaviour. A capped value becomes 10^15 + 1,
// which inRange refuses.
qint64 toMilliseconds(double value) {
    return static_cast<qint64>(std::min(value, kLargestMilliseconds + 1));
}

// Checks the upper bound only: a negative time passes here, and retimeLines raises it to 0 when
// writing.
bool inRange(qint64 ms) {
    return ms <= static_cast<qint64>(kLargestMilliseconds);
}

// One timing found in a line: where it stands, the two times in
// milliseconds and the text that replaces it once they are moved.
struct TimingMatch {
    qsizetype from = 0;
    qsizetype to = 0;
    qint64 start = 0;
    qint64 end = 0;
    std::function<QString(qint64, qint64)> rewrite;
};

using TimingFinder = std::optional<TimingMatch> (*)(const QString& line);

// "H:MM:SS" or "HH:MM:SS" then "," or "." and "mmm" at `at`: milliseconds,
// separator and the position after it. Two hour digits are tried first.
struct ClockTime {
    qint64 ms = 0;
    QChar separator;
    qsizetype next = 0;
};
// At position 0, "01:02:03,500" gives 3,600,000 + 120,000 + 3,000 + 500 = 3,723,500 ms, with
// `next` at 12.
std::optional<ClockTime> srtClockAt(const QString& line, qsizetype at) {
    for (const qsizetype hourDigits : {2, 1}) {
        const qsizetype colon = at + hourDigits;
        if (!digitsAt(line, at, hourDigits) || !charAt(line, colon, u':')) continue;
        // Once a colon follows the hour digits, the other hour width cannot fit at this position,
        // so a mismatch further on gives up at once.
        if (!digitsAt(line, colon + 1, 2) || !charAt(line, colon + 3, u':') || !digitsAt(line, colon + 4, 2)) {
            return std::nullopt;
        }
        const qsizetype separator = colon + 6;
        if (!(charAt(line, separator, u',') || charAt(line, separator, u'.')) || !digitsAt(line, separator + 1, 3)) {
            return std::nullopt;
        }
        const double ms = numberIn(line, at, colon) * 3'600'000 + numberIn(line, colon + 1, colon + 3) * 60'000 +
                          numberIn(line, colon + 4, colon + 6) * 1000 + numberIn(line, separator + 1, separator + 4);
        return ClockTime{toMilliseconds(ms), line[separator], separator + 4};
    }
    return std::nullopt;
}

// The position after " --> " (blanks of any length around the arrow), or none.
std::optional<qsizetype> arrowAfter(const QString& line, qsizetype at) {
    const qsizetype arrow = skipBlanks(line, at);
    if (QStringView(line).mid(arrow, 3) != u"-->") return std::nullopt;
    return skipBlanks(line, arrow + 3);
}

std::optional<TimingMatch> findSrtTiming(const QString& line) {
    for (qsizetype at = 0; at < line.size(); ++at) {
        // A time may only start at the first digit of a run; otherwise "123:00:00,000" would be
        // read from its second digit as 23 hours.
        if (!isAsciiDigit(line[at]) || (at > 0 && isAsciiDigit(line[at - 1]))) continue;
        const auto start = srtClockAt(line, at);
        const auto second = start ? arrowAfter(line, start->next) : std::nullopt;
        const auto end = second ? srtClockAt(line, *second) : std::nullopt;
        if (!end) continue;
        // Each side keeps its own separator, so a line that mixes "," and "." keeps that mix,
        // while the blanks around the arrow become one space each.
        const QString startSeparator = start->separator;
        const QString endSeparator = end->separator;
        return TimingMatch{at, end->next, start->ms, end->ms,
                           [startSeparator, endSeparator](qint64 s, qint64 e) -> QString {
                               return formatSrtTime(s, startSeparator) + u" --> "_s + formatSrtTime(e, endSeparator);
                           }};
    }
    return std::nullopt;
}

// "H...:MM:SS.cc" at `at`: milliseconds and the position after it.
std::optional<std::pair<qint64, qsizetype>> assClockAt(const QString& line, qsizetype at) {
    const qsizetype colon = digitRunEnd(line, at);
    if (colon == at || !charAt(line, colon, u':') || !digitsAt(line, colon + 1, 2) || !charAt(line, colon + 3, u':') ||
        !digitsAt(line, colon + 4, 2) || !charAt(line, colon + 6, u'.') || !digitsAt(line, colon + 7, 2)) {
        return std::nullopt;
    }
    // The last field holds hundredths, hence the factor 10: "0:00:12.34" is 12,000 + 340 = 12,340
    // ms.
    const double ms = numberIn(line, at, colon) * 3'600'000 + numberIn(line, colon + 1, colon + 3) * 60'000 +
                      numberIn(line, colon + 4, colon + 6) * 1000 + numberIn(line, colon + 7, colon + 9) * 10;
    return std::pair{toMilliseconds(ms), colon + 9};
}

// Hundredths are cut off, not rounded: 12,349 ms becomes "0:00:12.34". The time must be 0 or more,
// which retimeLines ensures.
QString assTime(qint64 ms) {
    QString text;
    text.reserve(10);
    appendPadded(text, ms / 3'600'000, 1);
    text.append(u':');
    appendPadded(text, ms / 60'000 % 60, 2);
    text.append(u':');
    appendPadded(text, ms / 1000 % 60, 2);
    text.append(u'.');
    appendPadded(text, ms % 1000 / 10, 2);
    return text;
}

// "Dialogue:", blanks, an optional "Marked=", the layer digits and a comma;
// the times follow. The keyword and layer are kept as they stood.
std::optional<TimingMatch> findAssTiming(const QString& line) {
    static const QString keyword = u"Dialogue:"_s;
    for (qsizetype at = line.indexOf(keyword); at >= 0; at = line.indexOf(keyword, at + 1)) {
        qsizetype i = skipBlanks(line, at + keyword.size());
        if (QStringView(line).mid(i, 7) == u"Marked=") i += 7;
        const qsizetype layerEnd = digitRunEnd(line, i);
        if (layerEnd == i || !charAt(line, layerEnd, u',')) continue;
        const auto start = assClockAt(line, layerEnd + 1);
        if (!start || !charAt(line, start->second, u',')) continue;
        const auto end = assClockAt(line, start->second + 1);
        if (!end || !charAt(line, end->second, u',')) continue;
        // The lead runs from the keyword through the comma after the layer, as in "Dialogue: 0,".
        // The match also takes in the comma after the end time, so the rewrite has to put that one
        // back.
        const QString lead = line.mid(at, layerEnd + 1 - at);
        return TimingMatch{at, end->second + 1, start->first, end->first, [lead](qint64 s, qint64 e) -> QString {
                               return lead + assTime(s) + u',' + assTime(e) + u',';
                           }};
    }
    return std::nullopt;
}

// "[H...:]MM:SS.mmm" at `at`, with the hours tried first, then without.
std::optional<std::pair<qint64, qsizetype>> vttClockAt(const QString& line, qsizetype at, bool withHours) {
    double hours = 0;
    qsizetype minutes = at;
    if (withHours) {
        const qsizetype colon = digitRunEnd(line, at);
        if (colon == at || !charAt(line, colon, u':')) return std::nullopt;
        hours = numberIn(line, at, colon);
        minutes = colon + 1;
    }
    if (!digitsAt(line, minutes, 2) || !charAt(line, minutes + 2, u':') || !digitsAt(line, minutes + 3, 2) ||
        !charAt(line, minutes + 5, u'.') || !digitsAt(line, minutes + 6, 3)) {
        return std::nullopt;
    }
    const double ms = hours * 3'600'000 + numberIn(line, minutes, minutes + 2) * 60'000 +
                      numberIn(line, minutes + 3, minutes + 5) * 1000 + numberIn(line, minutes + 6, minutes + 9);
    return std::pair{toMilliseconds(ms), minutes + 9};
}

// Going left to right finds the hours first: "01:02:03.000" matches at its first digit, before the
// "02:03.000" inside it could pass for a time without hours. Either side may have hours or lack
// them, independently of the other. Cue settings after the end time lie outside the match and
// stay.
std::optional<TimingMatch> findVttTiming(const QString& line) {
    const auto rewrite = [](qint64 s, qint64 e) -> QString {
        return formatSrtTime(s, u"."_s) + u" --> "_s + formatSrtTime(e, u"."_s);
    };
    for (qsizetype at = 0; at < line.size(); ++at) {
        if (!isAsciiDigit(line[at])) continue;
        for (const bool startHours : {true, false}) {
            const auto start = vttClockAt(line, at, startHours);
            const auto second = start ? arrowAfter(line, start->second) : std::nullopt;
            if (!second) continue;
            for (const bool endHours : {true, false}) {
                if (const auto end = vttClockAt(line, *second, endHours)) {
                    return TimingMatch{at, end->second, start->first, end->first, rewrite};
                }
            }
        }
    }
    return std::nullopt;
}

// Only the start decides, so a cue moves whole or not at all: with a window from 10 to 20 s, a cue
// from 19.9 to 22 s moves and one starting at 20.0 s stays.
bool insideWindow(qint64 startMs, const std::optional<SubtitleShiftWindow>& window) {
    if (!window) return true;
    const double start = static_cast<double>(startMs) / 1000;
    return start >= window->start && (!window->end || start < *window->end);
}

ShiftedSubtitleText retimeLines(const QString& text, const SubtitleRetiming& retime, TimingFinder find) {
    // Splitting at "\n" alone leaves the "\r" of a CRLF line in the text after the match, so
    // joining restores the line ends as they were.
    QStringList lines = text.split(u'\n');
    int changed = 0;
    for (QString& line : lines) {
        const auto match = find(line);
        // A time out of range, as it stands or once moved, leaves its line
        // as it is: held at the limit, it would be written as another time.
        if (!match || !inRange(match->start) || !inRange(match->end)) continue;
        const std::optional<std::pair<qint64, qint64>> moved = retime(match->start, match->end);
        if (!moved || !inRange(moved->first) || !inRange(moved->second)) continue;
        // Start and end are raised to 0 separately: a cue from 1,000 to 3,000 ms moved by -2,000
        // ms becomes 0 to 1,000 ms, and one that lands wholly below 0 becomes 0 to 0.
        const auto kept = [](qint64 ms) { return std::max<qint64>(0, ms); };
        QString shifted = line.left(match->from) + match->rewrite(kept(moved->first), kept(moved->second)) +
                          QStringView(line).mid(match->to);
        // A move can vanish in the written form: 4 ms added to an ASS time of 12,340 ms still
        // writes "12.34", and such a line is not counted.
        if (shifted == line) continue;
        line = std::move(shifted);
        ++changed;
    }
    return {lines.join(u'\n'), changed};
}

ShiftedSubtitleText shiftLines(const QString& text, const std::optional<SubtitleShiftWindow>& window,
                               double offsetSeconds, TimingFinder find) {
    // Clamping before the cast also keeps the later additions within qint64, as a time and an
    // offset of at most 10^15 each add up to 2 * 10^15. The offset is rounded to whole
    // milliseconds, so 1.2346 s gives 1,235. An infinite or NaN offset counts as 0, and timed
    // lines are then still put into standard form.
    const auto offset = std::isfinite(offsetSeconds)
                            ? static_cast<qint64>(std::round(
                                  std::clamp(offsetSeconds * 1000, -kLargestMilliseconds, kLargestMilliseconds)))
                            : 0;
    return retimeLines(
        text,
        [&](qint64 start, qint64 end) -> std::optional<std::pair<qint64, qint64>> {
            if (!insideWindow(start, window)) return std::nullopt;
            return std::pair{start + offset, end + offset};
        },
        find);
}

// Null stands for an extension without a finder. Callers have to test for it, since retimeLines
// calls the finder unchecked.
TimingFinder timingFinderFor(const QString& extension) {
    const QString lower = extension.toLower();
    if (lower == u"srt") return findSrtTiming;
    if (lower == u"ass" || lower == u"ssa") return findAssTiming;
    if (lower == u"vtt") return findVttTiming;
    return nullptr;
}

}  // namespace

ShiftedSubtitleText shiftSrtText(const QString& text, const std::optional<SubtitleShiftWindow>& window,
                                 double offsetSeconds) {
    return shiftLines(text, window, offsetSeconds, findSrtTiming);
}

ShiftedSubtitleText shiftAssText(const QString& text, const std::optional<SubtitleShiftWindow>& window,
                                 double offsetSeconds) {
    return shiftLines(text, window, offsetSeconds, findAssTiming);
}

ShiftedSubtitleText shiftVttText(const QString& text, const std::optional<SubtitleShiftWindow>& window,
                                 double offsetSeconds) {
    return shiftLines(text, window, offsetSeconds, findVttTiming);
}

ShiftedSubtitleText shiftSubtitleText(const QString& text, const QString& extension, double offsetSeconds,
                                      const std::optional<SubtitleShiftWindow>& window) {
    // NaN needs its own test because comparing it with 0.5 is false, which would let it past the
    // threshold. An offset of exactly 0.5 s, either way, does move the cues.
    if (!std::isfinite(offsetSeconds) || std::abs(offsetSeconds) < 0.5) return {text, 0};
    const TimingFinder find = timingFinderFor(extension);
    if (!find) return {text, 0};
    return shiftLines(text, window, offsetSeconds, find);
}

// `retime` is called for each timed line whose times are in range, from top to bottom. It has to
// hold a callable, as calling an empty std::function throws.
ShiftedSubtitleText retimeSubtitleText(const QString& text, const QString& extension, const SubtitleRetiming& retime) {
    const TimingFinder find = timingFinderFor(extension);
    if (!find) return {text, 0};
    return retimeLines(text, retime, find);
}

}  // namespace vlx
