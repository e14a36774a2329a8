/*
 * Cleans the cues of a generated transcript in a fixed chain of passes and words a summary of what
 * they did; a separate calculation gives a cue an end that suits its reading speed.
 * cleanGeneratedCues first drops cues judged one at a time, then sorts by start, because the
 * repeat and spacing passes compare neighbours. The passes share one report of counts and sample
 * texts. Cue texts are compared through normalisedCueText, so letter case and punctuation do not
 * matter there.
 */
#include "app/subtitles/files/cue_cleanup.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace vlx {
namespace {

// Both repeat gaps run from the end of one cue to the start of the next, limit included. Two equal
// cues 2500 ms apart are left alone, since a pair needs 2000 ms or less; three such cues in a row
// are a stuck run.
constexpr qint64 kStuckRunGapMs = 3000;
constexpr qint64 kDuplicateGapMs = 2000;
constexpr qint64 kCueGapMs = 80;
constexpr qint64 kFlickerGapMs = 200;
constexpr double kSilentShare = 0.9;
constexpr int kTooLongFlattened = 85;

void addSample(CueCleanupReport& report, const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || report.samples.size() >= kCleanupSampleLimit) return;
    report.samples.append(trimmed);
}

QString withoutMarkup(const QString& text) {
    static const QRegularExpression tags(QStringLiteral(R"(<[^>]*>|\{[^}]*\})"));
    return QString(text).remove(tags);
}

// Only descriptions of sounds: "*music*", "[door slams].", "(Gasp)",
// "♪ ... ♪" and lone notes, with nothing but spaces, dashes and plain
// punctuation around them.
bool isOnlySoundDescription(const QString& text) {
    // A pair of notes is tried before a lone one, so lyrics between two notes go with them. After
    // a single opening note the words remain, and the cue is kept.
    static const QRegularExpression descriptions(
        QStringLiteral(R"(\*[^*]*\*|\[[^\]]*\]|\([^)]*\)|[♪♫♬♩][^♪♫♬♩]*[♪♫♬♩]|[♪♫♬♩])"));
    const QString plain = withoutMarkup(text);
    QString rest = plain;
    rest.remove(descriptions);
    if (rest.size() == plain.size()) return false;
    static const QString kAround = QStringLiteral("-.,;:!?");
    return std::all_of(rest.cbegin(), rest.cend(), [](QChar c) { return c.isSpace() || kAround.contains(c); });
}

// Adds up the milliseconds of the cue that lie in silence. The stretches must come in start order,
// as one that ends before `reached` adds nothing. A cue at 1000-2000 with silences 900-1500 and
// 1400-1950 gives 500 + 450 = 950.
qint64 silentOverlap(const CleanableCue& cue, const std::vector<SilenceSpan>& silences) {
    qint64 covered = 0;
    qint64 reached = cue.startMs;  // stretches that overlap each other are counted once
    for (const SilenceSpan& stretch : silences) {
        const qint64 from = std::max({stretch.startMs, cue.startMs, reached});
        const qint64 to = std::min(stretch.endMs, cue.endMs);
        if (to > from) {
            covered += to - from;
            reached = to;
        }
    }
    return covered;
}

// Only a whole cue matches: "Thank you!" does, "Thank you, doctor" does not. Entries must be
// written in the form normalisedCueText yields, or they can never match.
bool isInventedLine(const QString& normalised) {
    static const QSet<QString> lines = {
        QStringLiteral("thank you for watching"), QStringLiteral("thanks for watching"),
        QStringLiteral("thank you for watching this video"), QStringLiteral("please subscribe"),
        QStringLiteral("like and subscribe"), QStringLiteral("subscribe to my channel"),
        QStringLiteral("thank you"), QStringLiteral("thanks for listening"),
        QStringLiteral("see you next time"), QStringLiteral("see you in the next video"),
        QStringLiteral("the end"),
    };
    return lines.contains(normalised);
}

// A merged cue is as certain as its weaker part; a missing value does not hide a known one.
std::optional<double> lowerConfidence(std::optional<double> a, std::optional<double> b) {
    if (a && b) return std::min(*a, *b);
    return a ? a : b;
}

// Reduces three or more equal cues in a row to the first, which keeps its own end. Must run before
// mergeDuplicates, which would join close repeats and stretch the first cue over the whole run.
std::vector<CleanableCue> collapseStuckRuns(std::vector<CleanableCue> cues, CueCleanupReport& report) {
    if (cues.size() < 3) return cues;
    std::vector<CleanableCue> kept;
    std::size_t i = 0;
    while (i < cues.size()) {
        const QString text = normalisedCueText(cues[i].text);
        std::size_t end = i + 1;
        while (end < cues.size() && normalisedCueText(cues[end].text) == text &&
               cues[end].startMs - cues[end - 1].endMs <= kStuckRunGapMs) {
            ++end;
        }
        kept.push_back(cues[i]);
        // For a pair only the first cue is kept here; the second gets its own turn, and
        // mergeDuplicates decides.
        if (end - i >= 3) {
            for (std::size_t j = i + 1; j < end; ++j) addSample(report, cues[j].text);
            report.stuckRepeatsRemoved += static_cast<int>(end - i - 1);
            i = end;
        } else {
            ++i;
        }
    }
    return kept;
}

std::vector<CleanableCue> mergeDuplicates(const std::vector<CleanableCue>& cues, CueCleanupReport& report) {
    if (cues.size() < 2) return cues;
    std::vector<CleanableCue> kept;
    for (const CleanableCue& cue : cues) {
        if (!kept.empty()) {
            // The gap is measured from the end of the already merged cue, so a chain of repeats
            // grows into one. Overlapping cues give a negative gap and merge too.
            CleanableCue& previous = kept.back();
            const QString text = normalisedCueText(cue.text);
            if (!text.isEmpty() && text == normalisedCueText(previous.text) &&
                cue.startMs - previous.endMs <= kDuplicateGapMs) {
                previous.endMs = std::max(previous.endMs, cue.endMs);
                previous.confidence = lowerConfidence(previous.confidence, cue.confidence);
                ++report.duplicatesMerged;
                continue;
            }
        }
        kept.push_back(cue);
    }
    return kept;
}

void separateNeighbours(std::vector<CleanableCue>& cues, CueCleanupReport& report) {
    if (cues.size() < 2) return;
    for (std::size_t i = 0; i + 1 < cues.size(); ++i) {
        CleanableCue& cue = cues[i];
        const qint64 nextStart = cues[i + 1].startMs;
        if (cue.endMs > nextStart) {
            qint64 end = nextStart - kCueGapMs;
            // For a cue at 1000-3000 and a next start of 2900 the end becomes 2820. If the gap
            // would leave no duration, the cue runs right up to the next start; when both start
            // together the end stays and nothing is counted.
            if (end <= cue.startMs) end = cue.startMs < nextStart ? nextStart : cue.endMs;
            if (end != cue.endMs) {
                cue.endMs = end;
                ++report.overlapsPulledApart;
            }
            continue;
        }
        const qint64 gap = nextStart - cue.endMs;
        // Gaps between 80 and 200 ms, both excluded, shrink to 80 by a later end: a gap of 150 ms
        // adds 70 ms to the cue.
        if (gap > kCueGapMs && gap < kFlickerGapMs) {
            cue.endMs = nextStart - kCueGapMs;
            ++report.flickerGapsClosed;
        }
    }
}

// Two lines split at the word boundary nearest the middle of the text (the
// earliest of two as near) when both halves fit, else lines filled word by
// word, a word longer than a line on its own; none when that takes more than
// two lines.
std::optional<QString> wrapIntoTwoLines(const QString& flattened) {
    if (flattened.size() <= kLongestSubtitleLine) return flattened;
    const QStringList words = flattened.split(u' ');
    if (words.size() >= 2) {
        const double half = static_cast<double>(flattened.size()) / 2.0;
        qsizetype bestCut = 1;
        double bestDistance = -1;
        // Starts at -1 because the first word has no space before it.
        qsizetype firstLength = -1;
        for (qsizetype cut = 1; cut < words.size(); ++cut) {
            firstLength += words[cut - 1].size() + 1;
            const double distance = std::abs(static_cast<double>(firstLength) - half);
            if (bestDistance < 0 || distance < bestDistance) {
                bestCut = cut;
                bestDistance = distance;
            }
        }
        const QString first = words.mid(0, bestCut).join(u' ');
        const QString second = words.mid(bestCut).join(u' ');
        if (first.size() <= kLongestSubtitleLine && second.size() <= kLongestSubtitleLine) return first + u'\n' + second;
    }
    // Reached when no cut gives two fitting halves. If no word is over 42 characters, this ends in
    // more than two lines; a 50-character word followed by "hello" gives two, the first too wide.
    QStringList lines;
    for (const QString& word : words) {
        if (!lines.isEmpty() && lines.last().size() + 1 + word.size() <= kLongestSubtitleLine) {
            lines.last() += u' ' + word;
        } else {
            lines.append(word);
        }
    }
    if (lines.size() > 2) return std::nullopt;
    return lines.join(u'\n');
}

void rewrapLongLines(std::vector<CleanableCue>& cues, CueCleanupReport& report) {
    for (CleanableCue& cue : cues) {
        const QStringList lines = cue.text.split(u'\n');
        qsizetype longest = 0;
        for (const QString& line : lines) longest = std::max(longest, line.trimmed().size());
        if (longest <= kLongestSubtitleLine && lines.size() < 3) continue;
        const QString flattened = lines.join(u' ').simplified();
        const std::optional<QString> wrapped =
            flattened.size() >= kTooLongFlattened ? std::nullopt : wrapIntoTwoLines(flattened);
        if (!wrapped) {
            // Three short lines that are too long together, such as 3 x 30 characters (92 when
            // joined), stay as they are and are not reported.
            if (longest > kLongestSubtitleLine) ++report.tooLongLeft;
            continue;
        }
        if (*wrapped != cue.text) {
            cue.text = *wrapped;
            ++report.longLinesRewrapped;
        }
    }
}

}  // namespace

// A new kind of change must be added here by hand, or changedSomething stays false when it is the
// only one.
int CueCleanupReport::changedCount() const {
    return emptyRemoved + soundDescriptionsRemoved + silentRemoved + stuckRepeatsRemoved + duplicatesMerged +
           inventedRemoved + overlapsPulledApart + flickerGapsClosed + longLinesRewrapped;
}

QString normalisedCueText(const QString& text) {
    QString result;
    result.reserve(text.size());
    // Works per UTF-16 unit, so characters stored as surrogate pairs, such as emoji, become
    // spaces. "It's" turns into "it s".
    for (const QChar c : text.toLower()) {
        result.append(c.isLetterOrNumber() || c == u'_' || c.isSpace() ? c : QChar(u' '));
    }
    return result.simplified();
}

CleanedCues cleanGeneratedCues(std::vector<CleanableCue> cues, const std::vector<SilenceSpan>& silences) {
    CueCleanupReport report;
    const auto dropWhere = [&](int& count, const auto& drops) {
        std::vector<CleanableCue> kept;
        for (CleanableCue& cue : cues) {
            if (drops(cue)) {
                ++count;
                addSample(report, cue.text);
            } else {
                kept.push_back(std::move(cue));
            }
        }
        cues = std::move(kept);
    };
    // Runs first, as a zero-length cue would pass the silence test with 0 >= 0. Cues holding only
    // notes or punctuation normalise to nothing and are counted here, not as sound descriptions.
    dropWhere(report.emptyRemoved, [](const CleanableCue& cue) {
        return normalisedCueText(cue.text).isEmpty() || cue.startMs >= cue.endMs;
    });
    dropWhere(report.soundDescriptionsRemoved,
              [](const CleanableCue& cue) { return isOnlySoundDescription(cue.text); });
    dropWhere(report.silentRemoved, [&](const CleanableCue& cue) {
        return static_cast<double>(silentOverlap(cue, silences)) >=
               kSilentShare * static_cast<double>(cue.endMs - cue.startMs);
    });
    std::stable_sort(cues.begin(), cues.end(), [](const auto& a, const auto& b) { return a.startMs < b.startMs; });
    cues = collapseStuckRuns(std::move(cues), report);
    cues = mergeDuplicates(cues, report);
    // Repeats are already folded, so five "thank you" cues in a stuck run count as four repeats
    // and one invented line. Dropping it before separateNeighbours keeps it from shortening the
    // cue before it.
    dropWhere(report.inventedRemoved,
              [](const CleanableCue& cue) { return isInventedLine(normalisedCueText(cue.text)); });
    separateNeighbours(cues, report);
    rewrapLongLines(cues, report);
    return {std::move(cues), std::move(report)};
}

QStringList cleanupSummaryLines(const CueCleanupReport& report) {
    // The pieces join around the number and the noun: a stuck count of 2 reads "2 repeated cues
    // from a stuck run removed".
    struct Line {
        int count;
        const char* before;
        const char* one;
        const char* many;
        const char* after;
    };
    const Line lines[] = {
        {report.emptyRemoved, " empty ", "cue", "cues", " removed"},
        {report.soundDescriptionsRemoved, " sound ", "description", "descriptions",
         " removed (*music*, *Gasp*, [door slams])"},
        {report.silentRemoved, " ", "cue", "cues", " placed where the audio is silent removed"},
        {report.stuckRepeatsRemoved, " repeated ", "cue", "cues", " from a stuck run removed"},
        {report.duplicatesMerged, " duplicate ", "cue", "cues", " merged"},
        {report.inventedRemoved, " invented ", "cue", "cues", " removed"},
        {report.overlapsPulledApart, " overlapping ", "cue", "cues", " pulled apart"},
        {report.flickerGapsClosed, " flicker ", "gap", "gaps", " closed"},
        {report.longLinesRewrapped, " long ", "line", "lines", " rewrapped"},
        {report.tooLongLeft, " ", "cue is", "cues are", " too long to fit and were left for you"},
    };
    QStringList summary;
    for (const Line& line : lines) {
        if (line.count == 0) continue;
        summary.append(QString::number(line.count) + QLatin1String(line.before) +
                       QLatin1String(line.count == 1 ? line.one : line.many) + QLatin1String(line.after));
    }
    return summary;
}

// With the default options a cue at 10000-10500 with 28 characters needs 2000 ms and ends at
// 12000. If the next cue starts at 13000 the end moves to 12920; if it starts at 20000, the
// maximum stops the cue at 16000.
qint64 cueEndForText(std::optional<qint64> nextStartMs, qint64 endMs, qint64 startMs, const QString& text,
                     const CueTimingOptions& options) {
    // A rate of zero or less asks for no reading time: the cue gets the
    // minimum. The reading time is capped before it is rounded, so a tiny
    // rate cannot overflow.
    const double readingMs = options.charactersPerSecond > 0
                                 ? static_cast<double>(text.trimmed().size()) / options.charactersPerSecond * 1000.0
                                 : 0.0;
    const qint64 reading = std::llround(std::min(readingMs, static_cast<double>(options.maximumMs)));
    qint64 duration = std::max({std::max<qint64>(endMs - startMs, 0), options.minimumMs, reading});
    if (options.extendToNextCue && nextStartMs) duration = std::max(duration, *nextStartMs - options.gapMs - startMs);
    // Also shortens a cue that was too long from the start: 8000 ms become 6000.
    duration = std::min(duration, options.maximumMs);
    qint64 end = startMs + duration;
    // The next cue outranks the minimum time: from 10000 with the next at 11000, the end is 10920.
    if (nextStartMs) end = std::min(end, *nextStartMs - options.gapMs);
    // A next cue that starts within the gap, or earlier, would put the end before the start; the
    // cue then gets zero length.
    return std::max(end, startMs);
}

}  // namespace vlx
