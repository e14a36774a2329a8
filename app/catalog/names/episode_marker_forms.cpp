#include "app/catalog/names/episode_marker_forms.h"

#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/title_cleaners.h"
#include "app/core/ascii_digits.h"
#include "app/core/two_digits.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>

namespace vlx {

namespace {

// i to xx; none (0) for anything else.
int romanValue(const QString& text) {
    static const QStringList numerals{
        QStringLiteral("i"),   QStringLiteral("ii"),   QStringLiteral("iii"),  QStringLiteral("iv"),
        QStringLiteral("v"),   QStringLiteral("vi"),   QStringLiteral("vii"),  QStringLiteral("viii"),
        QStringLiteral("ix"),  QStringLiteral("x"),    QStringLiteral("xi"),   QStringLiteral("xii"),
        QStringLiteral("xiii"), QStringLiteral("xiv"), QStringLiteral("xv"),   QStringLiteral("xvi"),
        QStringLiteral("xvii"), QStringLiteral("xviii"), QStringLiteral("xix"), QStringLiteral("xx"),
    };
    return int(numerals.indexOf(text.toLower())) + 1;
}

// A number written in digits or, in upper case, in roman numerals ("Part III", "Livre V"); a
// lower-case "i" or "v" is a word, not a numeral. 0 when it is neither.
int writtenNumber(const QString& text) {
    bool digits = false;
    const int value = text.toInt(&digits);
    if (digits) return value;
    return text == text.toUpper() ? romanValue(text) : 0;
}

// Whether an "x" stands between two digits ("1x03", "2009x02"), or alone before two digits
// after a dash or space ("-x02-"), as the crossed forms need; a codec ("x264") is neither.
bool crossedNumber(const QString& lowerText, bool alone) {
    for (qsizetype i = 1; i + 1 < lowerText.size(); ++i) {
        if (lowerText[i] != u'x' || !isAsciiDigit(lowerText[i + 1])) continue;
        if (!alone && isAsciiDigit(lowerText[i - 1])) return true;
        const bool afterSeparator = lowerText[i - 1] == u' ' || lowerText[i - 1] == u'-';
        if (alone && afterSeparator && i + 2 < lowerText.size() && isAsciiDigit(lowerText[i + 2]) &&
            (i + 3 == lowerText.size() || !isAsciiDigit(lowerText[i + 3]))) {
            return true;
        }
    }
    return false;
}

QString replaceEach(const QString& text, const QRegularExpression& re,
                    const std::function<QString(const QRegularExpressionMatch&)>& replacement) {
    QString out;
    qsizetype last = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += replacement(m);
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

}  // namespace

bool isYearSeason(int season) {
    return season >= 1900 && season <= 2099;
}

const QRegularExpression& airDatePattern() {
    static const QRegularExpression re = compilePattern(
        u"(?<![0-9])(?:19|20)\\d{2}[. \\-](?:0[1-9]|1[0-2])[. \\-](?:0[1-9]|[12]\\d|3[01])(?![0-9])");
    return re;
}

QString stripGroupTag(const QString& name) {
    static const QRegularExpression groupTag = compilePattern(u"^\\s*\\[[^\\]]*\\]\\s*(?=.*\\p{L})");
    if (!name.trimmed().startsWith(u'[')) return name;
    const QRegularExpressionMatch m = groupTag.match(name);
    return m.hasMatch() ? name.mid(m.capturedEnd()) : name;
}

bool startsWithDashedCode(QStringView name) {
    constexpr qsizetype kLongestCode = 12;
    const qsizetype dash = name.indexOf(u'-');
    if (dash < 2 || dash > kLongestCode) return false;
    const QStringView code = name.left(dash);
    return std::all_of(code.begin(), code.end(),
                       [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || isAsciiDigit(c); });
}

QString withoutGroupPrefix(const QString& name) {
    // "grp-the.quiet.valley.2010.1080p.bluray.x264": a short code, a dash, then a lower-case
    // dotted name with a year or an episode marker and at least one release word after it.
    static const QRegularExpression prefix = compilePattern(u"^([A-Za-z0-9]{2,12})-([a-z0-9][a-z0-9'&]*)\\.");
    static const QRegularExpression marker = compilePattern(u"^s\\d{1,4}e\\d{1,4}");
    // Words that follow a dash inside a title ("spider-man", "x-ray", "sci-fi"): such a name
    // keeps its first word.
    static constexpr std::array<std::u16string_view, 30> kTitlePartners{
        u"man", u"men",  u"woman", u"women", u"boy",  u"boys",  u"girl",  u"girls", u"day",  u"night",
        u"up",  u"in",   u"out",   u"on",    u"off",  u"over",  u"back",  u"ray",   u"rex",  u"fi",
        u"hop", u"star", u"time",  u"wing",  u"zone", u"files", u"force", u"bot",   u"bots", u"lo"};
    if (name.size() < 8 || !startsWithDashedCode(name) || name.contains(u' ')) return name;
    const QRegularExpressionMatch m = prefix.match(name);
    if (!m.hasMatch()) return name;
    const QStringView afterCode = QStringView(name).mid(m.capturedStart(2));
    if (std::any_of(afterCode.begin(), afterCode.end(), [](QChar c) { return c.isUpper(); })) return name;
    const QStringView second = m.capturedView(2);
    const auto partner = [&](std::u16string_view word) { return second == QStringView(word); };
    if (std::any_of(kTitlePartners.begin(), kTitlePartners.end(), partner)) return name;
    const QString rest = name.mid(m.capturedStart(2));
    const QStringList pieces = rest.split(u'.');
    bool anchor = false;
    for (const QString& piece : pieces) {
        if (!anchor) {
            anchor = isYearWord(piece) || marker.match(piece).hasMatch();
        } else if (isReleaseWord(piece) || isResolutionWord(piece)) {
            return rest;
        }
    }
    return name;
}

namespace {

// Season and episode written with an "x" or run together with an "S": S06xE01, S2009E02,
// 2009x02, 1x03v2, 5x44x45x46, 1x03 - x04 - x15, S01E01+E02, S01Extras.
QString crossedForms(QString text) {
    static const QRegularExpression seasonCross = compilePattern(
        u"(?<![a-z0-9])s((?:19|20)\\d{2}|\\d{1,3})(?:[\\s.\\-]*x[\\s.\\-]*e?|e)(\\d{1,3})(?:v\\d)?(?![0-9a-z])",
        MatchCase::Insensitive);
    // "1x03x04", "1x03-04-15" is a range (episodeRangeAfter); "1x03 - x04 - x15" names each
    // further episode with its own "x".
    static const QRegularExpression crossedRun =
        compilePattern(u"(?<![0-9a-z])(\\d{1,2})x(\\d{2,3})((?:\\s{0,3}[-–—]?\\s{0,3}x\\d{2,3})+)(?![0-9a-z])",
                       MatchCase::Insensitive);
    // A daily or long-running show numbers its seasons by year: "2009x02" is season 2009. The
    // years stop at 2039 so that a resolution ("2048x858") is never read as one.
    static const QRegularExpression yearCross =
        compilePattern(u"(?<![0-9a-z])(19[5-9]\\d|20[0-3]\\d)x(\\d{1,3})(?:v\\d)?(?![0-9a-z])", MatchCase::Insensitive);
    // An extra numbered without its season ("Show -x02-Gag Reel"); two digits only, so that a
    // codec ("x264") is never one.
    static const QRegularExpression bareCross =
        compilePattern(u"(?<=[\\s\\-])x(\\d{2})(?=[\\s\\-]|$)", MatchCase::Insensitive);
    static const QRegularExpression joinedEpisodes =
        compilePattern(u"(?<![a-z])(e\\d{1,3})\\s{0,3}\\+\\s{0,3}(?=e\\d)", MatchCase::Insensitive);
    static const QRegularExpression crossedVersion =
        compilePattern(u"(?<![0-9a-z])(\\d{1,2}x\\d{2,3})v\\d(?![0-9a-z])", MatchCase::Insensitive);
    static const QRegularExpression episodeVersion =
        compilePattern(u"(?<![a-z])(e\\d{1,4})v\\d(?![0-9a-z])", MatchCase::Insensitive);
    static const QRegularExpression gluedExtras = compilePattern(
        u"(?<![a-z0-9])(s\\d{1,2})(?=(?:extras?|bonus|specials?|featurettes?)(?![\\p{L}\\d]))", MatchCase::Insensitive);
    static const QRegularExpression episodeNumber = compilePattern(u"\\d+");

    // Every form here holds a number; most names pass this way, so none that cannot match is tried.
    if (!containsAsciiDigit(text)) return text;
    const QString lower = asciiLowered(text);
    const bool crossed = crossedNumber(lower, false);
    if (letterBeforeDigit(lower, u's')) {
        text = replaceEach(text, seasonCross, [](const QRegularExpressionMatch& m) -> QString {
            const int season = m.captured(1).toInt();
            if (season > 99 && !isYearSeason(season)) return m.captured(0);
            return u'S' + twoDigits(season) + u'E' + twoDigits(m.captured(2).toInt());
        });
        // The words the pattern looks for after the season, by stems without an "s" (which,
        // ignoring case, it also reads in "ſ"); the markers rewritten above are no such words.
        if (mentionsAny(lower, {u"extra", u"bonu", u"pecial", u"featurette"})) {
            text.replace(gluedExtras, QStringLiteral("\\1 "));
        }
    }
    if (crossed) {
        text = replaceEach(text, yearCross, [](const QRegularExpressionMatch& m) -> QString {
            return u'S' + m.captured(1) + u'E' + twoDigits(m.captured(2).toInt());
        });
        text.replace(crossedVersion, QStringLiteral("\\1"));
        text = replaceEach(text, crossedRun, [](const QRegularExpressionMatch& m) -> QString {
            QString marker = u'S' + twoDigits(m.captured(1).toInt()) + u'E' + twoDigits(m.captured(2).toInt());
            for (auto it = episodeNumber.globalMatch(m.captured(3)); it.hasNext();) {
                marker += u'E' + twoDigits(it.next().captured(0).toInt());
            }
            return marker;
        });
    }
    if (crossedNumber(lower, true)) text.replace(bareCross, QStringLiteral("E\\1"));
    if (text.contains(u'+')) text.replace(joinedEpisodes, QStringLiteral("\\1"));
    if (letterBeforeDigit(lower, u'v')) text.replace(episodeVersion, QStringLiteral("\\1"));
    return text;
}

// Seasons, episodes and parts written as words: Season 2, Seasons 1 & 2, Season 2of5,
// 2nd Season, Episode 366v2, 14 of 21, Part III of IV.
QString wordForms(QString text) {
    // A range or a count after the number ("Seasons 1 & 2", "Season 1-3", "Season 2of5")
    // belongs to the season words; the pack is read as its first season.
    static const QRegularExpression seasonWord = compilePattern(
        u"(?<![\\p{L}\\d])(?:seasons?|saison|series|staffel|temporada|stagione|livre)[\\s.\\-]*"
        u"((?:19|20)\\d{2}|\\d{1,3}|[ivx]{1,5})"
        u"(?:\\s{0,3}(?:&|and|to|,)\\s{0,3}\\d{1,3}|(-\\d{1,2})(?![\\p{L}\\d\\-])|\\s{0,3}of\\s{0,3}\\d{1,3})?"
        u"(?![\\p{L}\\d])",
        MatchCase::Insensitive);
    static const QRegularExpression ordinalSeason = compilePattern(
        u"(?<![\\p{L}\\d])(\\d{1,2})(?:st|nd|rd|th)[\\s.\\-]*season(?![\\p{L}\\d])", MatchCase::Insensitive);
    static const QRegularExpression episodeWord =
        compilePattern(u"(?<![\\p{L}\\d])(?:episode|épisode|episodio|ep)[\\s.\\-]*(\\d{1,4})(?:v\\d)?(?![\\p{L}\\d])",
                       MatchCase::Insensitive);
    static const QRegularExpression partWord = compilePattern(
        u"(?<![\\p{L}\\d])(?:part|pt)[\\s.\\-]*(\\d|[ivx]{1,4})(?:\\s{0,3}of\\s{0,3}(?:\\d|[ivx]{1,4}))?"
        u"(?![\\p{L}\\d])",
        MatchCase::Insensitive);
    // A documentary's counter ("Show 14 of 21 Title", "3of6") numbers its episodes.
    static const QRegularExpression counter = compilePattern(
        u"(?<![\\p{L}\\d])(\\d{1,2})\\s{0,3}of\\s{0,3}(\\d{1,2})(?![\\p{L}\\d])", MatchCase::Insensitive);

    const QString lower = asciiLowered(text);
    // Each pattern is tried only on a name that holds its word: every name passes this way.
    const bool seasonWords =
        mentionsAny(lower, {u"season", u"saison", u"series", u"staffel", u"temporada", u"stagione", u"livre"});
    if (seasonWords && mentions(lower, u"season")) {
        text = replaceEach(text, ordinalSeason, [](const QRegularExpressionMatch& m) -> QString {
            const int season = m.captured(1).toInt();
            return season > 0 ? u'S' + twoDigits(season) : m.captured(0);
        });
    }
    if (seasonWords)
        text = replaceEach(text, seasonWord, [](const QRegularExpressionMatch& m) -> QString {
            const int season = writtenNumber(m.captured(1));
            if ((season <= 0 || season > 99) && !isYearSeason(season)) return m.captured(0);
            // "Season 2-07" is an episode after its season, not a range of seasons.
            const QString dashed = m.captured(2);
            const bool range = dashed.isEmpty() || (dashed[1] != u'0' && dashed.mid(1).toInt() > season);
            return u'S' + twoDigits(season) + (range ? QString() : dashed);
        });
    const bool digits = containsAsciiDigit(text);
    if (digits && mentionsAny(lower, {u"ep", u"pisod"})) {
        text = replaceEach(text, episodeWord, [](const QRegularExpressionMatch& m) -> QString {
            return u'E' + twoDigits(m.captured(1).toInt());
        });
    }
    if (mentionsAny(lower, {u"pt", u"part"})) {
        text = replaceEach(text, partWord, [](const QRegularExpressionMatch& m) -> QString {
            const int part = writtenNumber(m.captured(1));
            return part > 0 && part <= 9 ? QStringLiteral("part") + QString::number(part) : m.captured(0);
        });
    }
    if (!digits || !mentions(lower, u"of")) return text;
    return replaceEach(text, counter, [](const QRegularExpressionMatch& m) -> QString {
        const int episode = m.captured(1).toInt();
        return episode > 0 && episode <= m.captured(2).toInt() ? u'E' + twoDigits(episode) : m.captured(0);
    });
}

}  // namespace

namespace {

QString rewriteEpisodeMarkers(const QString& name) {
    static const QRegularExpression absoluteNumber =
        compilePattern(u"\\s[-–—]\\s*(\\d{1,4})(?:v\\d)?(?=\\s*$|\\s*[\\[(]|\\s+[-–—]\\s)", MatchCase::Insensitive);
    static const QRegularExpression bracketedNumber = compilePattern(u"[\\[(](\\d{3,4})[\\])]");
    static const QRegularExpression yearDigits = compilePattern(u"^(?:19|20)\\d{2}$");

    // The same number without its dash ("[Group] Show II 06 (720p)", "[Group] Show 726
    // [VOSTFR]"): right after a word and before the release's brackets or the end.
    static const QRegularExpression bareAbsoluteNumber =
        compilePattern(u"(?<=[\\p{L}\\)\\]!?])\\s+(\\d{2,4})(?:v\\d)?(?=\\s*[\\[(]|\\s*$)", MatchCase::Insensitive);

    static const QRegularExpression dashedNumber =
        compilePattern(u"\\s[-–—]\\s+(\\d{2})(?:v\\d)?(?=\\s*$|\\s*[\\[(]|\\s+[-–—]\\s)", MatchCase::Insensitive);

    QString text = stripGroupTag(name);
    // A fansub release ("[Group] Show - 12 [1080p]") numbers its episodes from the first one.
    if (text.size() != name.size()) {
        const auto absolute = [](const QRegularExpressionMatch& m) -> QString {
            return QStringLiteral(" E") + twoDigits(m.captured(1).toInt()) + u' ';
        };
        if (absoluteNumber.match(text).hasMatch()) {
            text = replaceEach(text, absoluteNumber, absolute);
        } else {
            text = replaceEach(text, bareAbsoluteNumber, [&](const QRegularExpressionMatch& m) -> QString {
                return yearDigits.match(m.captured(1)).hasMatch() ? m.captured(0) : absolute(m);
            });
        }
    } else if (text.contains(u" - ") || text.contains(u'–') || text.contains(u'—')) {
        // Without a group tag, "Show - 06 - Title" and "Show - 06" still number an episode: two
        // digits set apart by dashes (three are a season and an episode, four a year).
        text = replaceEach(text, dashedNumber, [](const QRegularExpressionMatch& m) -> QString {
            return QStringLiteral(" E") + twoDigits(m.captured(1).toInt()) + u' ';
        });
    }
    text = wordForms(crossedForms(text));
    if (!text.contains(u'[') && !text.contains(u'(')) return text;
    return replaceEach(text, bracketedNumber, [](const QRegularExpressionMatch& m) -> QString {
        return yearDigits.match(m.captured(1)).hasMatch() ? m.captured(0) : u' ' + m.captured(1) + u' ';
    });
}

}  // namespace

QString canonicalEpisodeMarkers(const QString& name) {
    // Guessing a file's kind and then reading it as an episode rewrite the same name twice in a
    // row; the last answer of each thread is kept for that.
    thread_local QString lastName;
    thread_local QString lastAnswer;
    if (name != lastName) {
        lastAnswer = rewriteEpisodeMarkers(name);
        lastName = name;
    }
    return lastAnswer;
}

}  // namespace vlx
