#include "app/subtitles/files/subtitle_cues.h"
#include "app/subtitles/files/text_scan.h"

#include <algorithm>

// The readers scan the text once, position by position, and give the cues a
// search with the format's documented ECMAScript pattern would give. A
// backtracking regular expression over a whole subtitle file recurses per
// character and overflows the stack on large files.

namespace vlx {

namespace {

using namespace subtitle_scan;
using namespace Qt::StringLiterals;

// "HH:MM:SS" then `separator` then "mmm" at `at`, as milliseconds.
std::optional<double> clockTimeAt(const QString& text, qsizetype at, char16_t separator) {
    if (!digitsAt(text, at, 2) || !charAt(text, at + 2, u':') || !digitsAt(text, at + 3, 2) ||
        !charAt(text, at + 5, u':') || !digitsAt(text, at + 6, 2) || !charAt(text, at + 8, separator) ||
        !digitsAt(text, at + 9, 3)) {
        return std::nullopt;
    }
    return numberIn(text, at, at + 2) * 3600 + numberIn(text, at + 3, at + 5) * 60 + numberIn(text, at + 6, at + 8) +
           numberIn(text, at + 9, at + 12) / 1000;
}
constexpr qsizetype kClockTimeLength = 12;

bool isHorizontalBlank(QChar c) {
    return c != u'\n' && isBlank(c);
}

// Every "<...>" tag (at least one character inside) taken out.
QString withoutTags(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    qsizetype from = 0;
    qsizetype at = text.indexOf(u'<');
    while (at >= 0) {
        const qsizetype close = text.indexOf(u'>', at + 1);
        if (close < 0) break;
        if (close == at + 1) {
            at = text.indexOf(u'<', at + 1);
            continue;
        }
        kept.append(QStringView(text).mid(from, at - from));
        from = close + 1;
        at = text.indexOf(u'<', from);
    }
    kept.append(QStringView(text).mid(from));
    return kept;
}

// The SRT timing line "HH:MM:SS,mmm --> HH:MM:SS,mmm" from `at` up to its LF;
// the start, the end and the position after the LF.
struct SrtTiming {
    double start = 0;
    double end = 0;
    qsizetype next = 0;
};
std::optional<SrtTiming> srtTimingLineAt(const QString& text, qsizetype at) {
    const auto start = clockTimeAt(text, at, u',');
    if (!start) return std::nullopt;
    qsizetype i = at + kClockTimeLength;
    while (i < text.size() && isHorizontalBlank(text[i])) ++i;
    if (QStringView(text).mid(i, 3) != u"-->") return std::nullopt;
    i += 3;
    while (i < text.size() && isHorizontalBlank(text[i])) ++i;
    const auto end = clockTimeAt(text, i, u',');
    if (!end) return std::nullopt;
    i += kClockTimeLength;
    while (i < text.size() && isHorizontalBlank(text[i])) ++i;
    if (!charAt(text, i, u'\n')) return std::nullopt;
    return SrtTiming{*start, *end, i + 1};
}

// Whether the line ending at the LF `lineFeed` ends with digits and blanks,
// the digits at or after `from`.
bool endsWithIndex(const QString& text, qsizetype from, qsizetype lineFeed) {
    qsizetype i = lineFeed - 1;
    while (i >= from && isHorizontalBlank(text[i])) --i;
    return i >= from && isAsciiDigit(text[i]);
}

// The end of a cue's text that starts at `from`: whole lines are taken until
// one is empty (or the text ends); a lone CR or line separator inside a line
// ends it there.
qsizetype srtTextEnd(const QString& text, qsizetype from) {
    qsizetype at = from;
    while (at < text.size() && !isLineEnd(text[at])) {
        qsizetype lineEnd = at;
        while (lineEnd < text.size() && !isLineEnd(text[lineEnd])) ++lineEnd;
        if (lineEnd == text.size() || text[lineEnd] != u'\n') return lineEnd;
        at = lineEnd + 1;
    }
    return at;
}

// "H...:MM:SS.cc" at `at`, in seconds, and the position after it.
std::optional<std::pair<double, qsizetype>> assTimeAt(const QString& text, qsizetype at) {
    const qsizetype hoursEnd = digitRunEnd(text, at);
    if (hoursEnd == at || !charAt(text, hoursEnd, u':') || !digitsAt(text, hoursEnd + 1, 2) ||
        !charAt(text, hoursEnd + 3, u':') || !digitsAt(text, hoursEnd + 4, 2) || !charAt(text, hoursEnd + 6, u'.') ||
        !digitsAt(text, hoursEnd + 7, 2)) {
        return std::nullopt;
    }
    const double seconds = numberIn(text, at, hoursEnd) * 3600 + numberIn(text, hoursEnd + 1, hoursEnd + 3) * 60 +
                           numberIn(text, hoursEnd + 4, hoursEnd + 6) +
                           numberIn(text, hoursEnd + 7, hoursEnd + 9) / 100;
    return std::pair{seconds, hoursEnd + 9};
}

// The dialogue text with override blocks removed and hard breaks as spaces.
QString assPlainText(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype open = text.indexOf(u'{'); open >= 0; open = text.indexOf(u'{', from)) {
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0) break;
        kept.append(QStringView(text).mid(from, open - from));
        from = close + 1;
    }
    kept.append(QStringView(text).mid(from));
    kept.replace(u"\\N"_s, u" "_s);
    return trimBlanks(kept);
}

const QString kDialogue = u"Dialogue:"_s;

}  // namespace

std::vector<SubtitleCue> parseSrtCues(const QString& source) {
    QString text = source;
    text.replace(u"\r\n"_s, u"\n"_s);
    std::vector<SubtitleCue> cues;
    qsizetype from = 0;
    qsizetype lineFeed = text.indexOf(u'\n', from);
    while (lineFeed >= 0) {
        std::optional<SrtTiming> timing;
        if (endsWithIndex(text, from, lineFeed)) timing = srtTimingLineAt(text, lineFeed + 1);
        if (!timing) {
            lineFeed = text.indexOf(u'\n', lineFeed + 1);
            continue;
        }
        const qsizetype textEnd = srtTextEnd(text, timing->next);
        if (const QString body = trimBlanks(QStringView(text).mid(timing->next, textEnd - timing->next));
            !body.isEmpty()) {
            cues.push_back({timing->start, timing->end, trimBlanks(withoutTags(body))});
        }
        from = textEnd;
        lineFeed = text.indexOf(u'\n', from);
    }
    return cues;
}

std::vector<SubtitleCue> parseAssCues(const QString& text) {
    // Commas bound every field; their positions are looked up rather than
    // searched again for each "Dialogue:" that turns out not to be a cue.
    std::vector<qsizetype> commas;
    for (qsizetype i = text.indexOf(u','); i >= 0; i = text.indexOf(u',', i + 1)) commas.push_back(i);
    const auto commaAfter = [&](qsizetype at) -> qsizetype {
        const auto found = std::lower_bound(commas.begin(), commas.end(), at);
        return found == commas.end() ? -1 : *found;
    };
    std::vector<SubtitleCue> cues;
    for (qsizetype at = text.indexOf(kDialogue); at >= 0; at = text.indexOf(kDialogue, at)) {
        const qsizetype next = at + 1;
        qsizetype comma = commaAfter(at + kDialogue.size());
        if (comma < 0) break;
        const auto start = assTimeAt(text, comma + 1);
        const auto end = start && charAt(text, start->second, u',') ? assTimeAt(text, start->second + 1) : std::nullopt;
        if (!end || !charAt(text, end->second, u',')) {
            at = next;
            continue;
        }
        comma = end->second;
        for (int field = 0; field < 6 && comma >= 0; ++field) comma = commaAfter(comma + 1);
        if (comma < 0) break;
        qsizetype lineEnd = comma + 1;
        while (lineEnd < text.size() && !isLineEnd(text[lineEnd])) ++lineEnd;
        if (const QString body = trimBlanks(QStringView(text).mid(comma + 1, lineEnd - comma - 1)); !body.isEmpty()) {
            cues.push_back({start->first, end->first, assPlainText(body)});
        }
        at = lineEnd;
    }
    return cues;
}

std::vector<SubtitleCue> readCuesForExtension(const QString& text, const QString& extension) {
    const QString lower = extension.toLower();
    if (lower == u"srt") return parseSrtCues(text);
    if (lower == u"ass" || lower == u"ssa") return parseAssCues(text);
    return {};
}

std::vector<double> cueStartTimes(const QString& text, const QString& extension) {
    std::vector<double> starts;
    if (extension == u"srt") {
        for (qsizetype at = text.indexOf(u':'); at >= 0; at = text.indexOf(u':', at + 1)) {
            const qsizetype from = at - 2;
            const auto start = clockTimeAt(text, from, u',');
            if (!start) continue;
            const qsizetype arrow = skipBlanks(text, from + kClockTimeLength);
            if (QStringView(text).mid(arrow, 3) != u"-->") continue;
            starts.push_back(*start);
            at = arrow + 2;
        }
    } else if (extension == u"ass" || extension == u"ssa") {
        for (qsizetype at = text.indexOf(kDialogue); at >= 0; at = text.indexOf(kDialogue, at)) {
            qsizetype lineEnd = at + kDialogue.size();
            while (lineEnd < text.size() && !isLineEnd(text[lineEnd])) ++lineEnd;
            qsizetype resume = lineEnd;
            for (qsizetype i = at + kDialogue.size(); i < lineEnd; ++i) {
                if (!isAsciiDigit(text[i])) continue;
                const auto time = assTimeAt(text, i);
                if (time && time->second < lineEnd && text[time->second] == u',') {
                    starts.push_back(time->first);
                    resume = time->second + 1;
                    break;
                }
                i = digitRunEnd(text, i);
            }
            at = resume;
        }
    }
    return starts;
}

QString formatSrtTime(qint64 milliseconds, const QString& separator) {
    const qint64 ms = std::max<qint64>(0, milliseconds);
    QString text;
    text.reserve(12 + separator.size());
    appendPadded(text, ms / 3'600'000, 2);
    text.append(u':');
    appendPadded(text, ms / 60'000 % 60, 2);
    text.append(u':');
    appendPadded(text, ms / 1000 % 60, 2);
    text.append(separator);
    appendPadded(text, ms % 1000, 3);
    return text;
}

}  // namespace vlx
