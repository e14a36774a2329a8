// The token reading of TV episode names: the name is split into words, each word is given a
// class (plain word, episode marker, year, release word, bare number, ...) and the reading is
// assembled from the classes.
#include "app/catalog/names/episode_marker_forms.h"
#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/naming_text.h"
#include "app/catalog/names/title_cleaners.h"
#include "app/catalog/names/tv_episode_names.h"
#include "app/core/ascii_digits.h"

#include <algorithm>
#include <vector>

namespace vlx {

namespace {

enum class Cls { W, SE, S, E, N, P, Q, Y, T, D };

struct Entry {
    Entry(Cls c, QString t, int s = 0, QList<int> eps = {}, std::optional<QString> letter = std::nullopt, int p = 0)
        : cls(c), text(std::move(t)), season(s), episodes(std::move(eps)), partLetter(std::move(letter)), part(p) {}

    Cls cls;
    QString text;
    int season;
    QList<int> episodes;
    std::optional<QString> partLetter;
    int part;
    // A release word's kind (class T); none for a release group's name.
    ReleaseWordKind release = ReleaseWordKind::None;

    bool isMarker() const { return cls == Cls::SE || cls == Cls::S || cls == Cls::E || cls == Cls::N; }
};

// Season.episode written with a dot ("01.05", "1.05"). A month and day after a year
// ("2023.01.15") is a date and never reads as season 1, episode 15.
const QRegularExpression& dottedEpisodePattern() {
    static const QRegularExpression re =
        compilePattern(u"(?<!\\d)(?<!(?:19|20)\\d\\d[.\\-])(\\d{1,2})\\.(\\d{2})(?!\\.?\\d)");
    return re;
}

// The numbers after each "e" or "E" that a digit follows, read left to right with at most
// `longest` digits each ("S01E02E03" gives 2, 3); a letter right before the "e" may rule it out.
// Written out rather than as a pattern: every marker piece and every episode name is read so.
template <typename Excluded>
QList<int> numbersAfterE(QStringView text, qsizetype longest, Excluded excludedBefore) {
    QList<int> numbers;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if ((text[i] != u'e' && text[i] != u'E') || !isAsciiDigit(text[i + 1])) continue;
        if (i > 0 && excludedBefore(text[i - 1])) continue;
        int number = 0;
        qsizetype end = i + 1;
        for (; end < text.size() && end - i - 1 < longest && isAsciiDigit(text[end]); ++end) {
            number = number * 10 + (text[end].unicode() - u'0');
        }
        numbers << number;
        i = end - 1;
    }
    return numbers;
}

QList<int> episodeNumbers(const QString& piece) {
    return numbersAfterE(piece, 4, [](QChar) { return false; });
}

std::optional<QString> lowerLetter(const QRegularExpressionMatch& m, int group) {
    if (m.captured(group).isEmpty()) return std::nullopt;
    return m.captured(group).toLower();
}

// The name split at every run of dots, dashes, underscores and white space (ECMAScript's \\s),
// without empty pieces. Written out rather than as a pattern: every name is split.
QStringList namePieces(const QString& name) {
    const auto separator = [](QChar c) { return c == u'.' || c == u'-' || c == u'_' || isPatternWhiteSpace(c); };
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !separator(name[i])) continue;
        if (i > start) {
            const QString piece = name.mid(start, i - start).trimmed();
            if (!piece.isEmpty()) pieces << piece;
        }
        start = i + 1;
    }
    return pieces;
}

qsizetype markerPieceIndex(const QString& name, const QStringList& pieces) {
    static const QRegularExpression inName =
        compilePattern(u"\\bs(?:\\d{1,2}|(?:19|20)\\d{2})[. \\-]*e\\d{1,4}\\b", MatchCase::Insensitive);
    static const QRegularExpression piece = compilePattern(
        u"^s(?:\\d{1,2}|(?:19|20)\\d{2})([. \\-]*e\\d{1,4})?|^e\\d{1,4}|^\\d{1,2}x\\d{1,3}", MatchCase::Insensitive);
    if (!inName.match(name).hasMatch()) return -1;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // A marker piece opens with its "s" or its "e" and a digit, or with one or two digits
        // and an "x".
        const QString& p = pieces[i];
        const QChar first = p.front();
        const auto crossAt = [&](qsizetype at) { return at < p.size() && (p[at] == u'x' || p[at] == u'X'); };
        bool opening = false;
        if (first == u's' || first == u'S' || first == u'e' || first == u'E') {
            opening = p.size() > 1 && isAsciiDigit(p[1]);
        } else if (isAsciiDigit(first)) {
            opening = crossAt(1) || (p.size() > 2 && isAsciiDigit(p[1]) && crossAt(2));
        }
        if (opening && piece.match(p).hasMatch()) return i;
    }
    return -1;
}

// A release group's name after the release words: two to ten capitals or digits.
bool isGroupName(QStringView piece) {
    return piece.size() >= 2 && piece.size() <= 10 && std::all_of(piece.begin(), piece.end(), [](QChar c) {
               return (c >= u'A' && c <= u'Z') || isAsciiDigit(c);
           });
}

// Whether an "s" in any case stands right before a digit, as a season marker needs.
bool seasonNumberIn(QStringView piece) {
    for (qsizetype i = 0; i + 1 < piece.size(); ++i) {
        if (caselessAscii(piece[i]) == u's' && isAsciiDigit(piece[i + 1])) return true;
    }
    return false;
}

// Gives each piece its class; a word run together with a marker ("showS01E02") gives two.
std::vector<Entry> classify(const QStringList& pieces, qsizetype markerPos) {
    static const QRegularExpression se =
        compilePattern(u"^S(\\d{1,2}|(?:19|20)\\d{2})E(\\d{1,4})((?:E\\d{1,4})*)([a-d])?$", MatchCase::Insensitive);
    static const QRegularExpression multiE = compilePattern(u"^E(\\d{1,4})((?:E\\d{1,4})+)$", MatchCase::Insensitive);
    static const QRegularExpression seasonOnly =
        compilePattern(u"^S(\\d{1,2}|(?:19|20)\\d{2})$", MatchCase::Insensitive);
    // Four digits for the absolute numbers of long-running shows ("Episode 1015").
    static const QRegularExpression singleE = compilePattern(u"^E(\\d{1,4})([a-d])?$", MatchCase::Insensitive);
    static const QRegularExpression crossed = compilePattern(u"^(\\d{1,2})x(\\d{2,3})$", MatchCase::Insensitive);
    static const QRegularExpression partWord = compilePattern(u"^(?:pt|part|cd)(\\d)$", MatchCase::Insensitive);
    static const QRegularExpression gluedMarker =
        compilePattern(u"^([a-z].*?)s(\\d{1,2})e(\\d{1,3})([a-d])?$", MatchCase::Insensitive);

    // Every name passes through here, so each pattern is only tried on a piece that can match
    // it: the markers need a digit and their letter in front, a release word is short, and so on.
    std::vector<Entry> entries;
    entries.reserve(size_t(pieces.size()));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& p = pieces[i];
        const bool hasDigit = containsAsciiDigit(p);
        const bool allDigits = hasDigit && isAsciiDigits(p);
        const QChar first = p.front().toLower();
        const QChar last = p.back().toLower();
        const bool marker = hasDigit && (first == u's' || first == u'e');
        const bool isYear = allDigits && isYearWord(p);
        // Made only when a pattern is tried: an empty match object costs an allocation as well.
        std::optional<QRegularExpressionMatch> found;
        const auto matches = [&](bool possible, const QRegularExpression& re) {
            if (!possible) return false;
            found = re.match(p);
            return found->hasMatch();
        };
        const bool afterRelease = !entries.empty() && (entries.back().cls == Cls::Q || entries.back().cls == Cls::T);
        if (markerPos > 0 && i < markerPos && allDigits && p.size() <= 4 && (i == 0 || !isYear)) {
            entries.push_back(Entry(Cls::W, p));
        } else if (matches(marker, se)) {
            entries.push_back(Entry(Cls::SE, p, found->captured(1).toInt(), episodeNumbers(p), lowerLetter(*found, 4)));
        } else if (matches(marker && first == u'e', multiE)) {
            entries.push_back(Entry(Cls::E, p, 0, episodeNumbers(p)));
        } else if (matches(marker && first == u's', seasonOnly)) {
            entries.push_back(Entry(Cls::S, p, found->captured(1).toInt()));
        } else if (matches(marker && first == u'e', singleE)) {
            entries.push_back(Entry(Cls::E, p, 0, {found->captured(1).toInt()}, lowerLetter(*found, 2)));
        } else if (matches(isAsciiDigit(first) && p.contains(u'x', Qt::CaseInsensitive), crossed)) {
            entries.push_back(Entry(Cls::N, p, found->captured(1).toInt(), {found->captured(2).toInt()}));
        } else if (matches(hasDigit && (first == u'p' || first == u'c'), partWord)) {
            entries.push_back(Entry(Cls::P, p, 0, {}, std::nullopt, found->captured(1).toInt()));
        } else if (hasDigit && (last == u'p' || last == u'k' || last == u'i') && isResolutionWord(p)) {
            entries.push_back(Entry(Cls::Q, p));
        } else if (isYear) {
            entries.push_back(Entry(Cls::Y, p));
        } else if (const ReleaseWordKind release = allDigits ? ReleaseWordKind::None : releaseWordKind(p);
                   release != ReleaseWordKind::None) {
            entries.push_back(Entry(Cls::T, p));
            entries.back().release = release;
        } else if (afterRelease && isGroupName(p)) {
            entries.push_back(Entry(Cls::T, p));
        } else if (allDigits && p.size() >= 3 && p.size() <= 4) {
            entries.push_back(Entry(Cls::D, p));
        } else if (matches(hasDigit && first.isLetter() && seasonNumberIn(p), gluedMarker)) {
            entries.push_back(Entry(Cls::W, found->captured(1)));
            entries.push_back(
                Entry(Cls::SE, p, found->captured(2).toInt(), {found->captured(3).toInt()}, lowerLetter(*found, 4)));
        } else {
            entries.push_back(Entry(Cls::W, p));
        }
    }
    return entries;
}

// Release words that are also everyday words ("Dual Identity", "The Extended Family Dinner")
// are release words only where a release's details stand: written in capitals, next to another
// resolution or release word, or closing the name. Elsewhere they are words of a title, and so
// is a capitalised word that was taken for the release group after one of them.
void keepEverydayWordsOfTitles(std::vector<Entry>& entries) {
    const auto isRelease = [&](qsizetype i) {
        if (i < 0 || i >= qsizetype(entries.size())) return false;
        const Entry& e = entries[size_t(i)];
        return e.cls == Cls::Q || (e.cls == Cls::T && e.release != ReleaseWordKind::Everyday);
    };
    for (qsizetype i = 0; i < qsizetype(entries.size()); ++i) {
        Entry& e = entries[size_t(i)];
        if (e.cls != Cls::T) continue;
        if (e.release == ReleaseWordKind::Everyday) {
            const bool releasePlace = e.text == e.text.toUpper() || i + 1 == qsizetype(entries.size()) ||
                                      isRelease(i - 1) || isRelease(i + 1);
            if (!releasePlace) e.cls = Cls::W;
        } else if (i > 0 && entries[size_t(i) - 1].cls == Cls::W && e.release == ReleaseWordKind::None) {
            e.cls = Cls::W;
        }
    }
}

// Everyday release words standing before the episode marker belong to the show's name ("Dual
// Survival S01E01", "Extended Family 105"): release names put them after it. A word that is
// only ever a release's tag ("Show.VOSTFR.S01E01", "Show.XviD.105") ends the show's name.
void keepReleaseWordsOfShowName(std::vector<Entry>& entries, qsizetype markerFirst) {
    for (qsizetype i = 0; i < std::min(markerFirst, qsizetype(entries.size())); ++i) {
        Entry& e = entries[size_t(i)];
        if (e.cls == Cls::T && e.release == ReleaseWordKind::Everyday) e.cls = Cls::W;
    }
}

qsizetype firstReleaseEntry(const std::vector<Entry>& entries, qsizetype from = 0) {
    for (qsizetype i = std::max<qsizetype>(from, 0); i < qsizetype(entries.size()); ++i) {
        const Cls c = entries[size_t(i)].cls;
        if (c == Cls::Q || c == Cls::T) return i;
    }
    return qsizetype(entries.size());
}

struct Assembly {
    std::optional<int> season;
    QList<int> episodes;
    std::optional<QString> partLetter;
    std::optional<int> part;
    std::optional<QString> year;
    qsizetype qualityStart = 0;
    qsizetype markerFirst = 0;
    qsizetype markerLast = -1;
    bool leadingBare = false;
    bool bare = false;

    void widenMarker(qsizetype from, qsizetype to) {
        markerFirst = std::min(markerFirst, from);
        markerLast = std::max(markerLast, to);
    }
};

Assembly assemble(const std::vector<Entry>& entries) {
    Assembly a;
    const auto count = qsizetype(entries.size());
    a.qualityStart = count;
    a.markerFirst = count;
    for (qsizetype i = 0; i < count; ++i) {
        const Entry& e = entries[size_t(i)];
        if (e.isMarker()) {
            if (e.cls != Cls::E && !a.season) a.season = e.season;
            a.episodes += e.episodes;
            if ((e.cls == Cls::SE || e.cls == Cls::E) && !a.partLetter) a.partLetter = e.partLetter;
            a.widenMarker(i, i);
        } else if (e.cls == Cls::P) {
            if (!a.part) a.part = e.part;
        } else if (e.cls == Cls::Y) {
            if (!a.year) a.year = e.text;
        } else if (e.cls == Cls::Q || e.cls == Cls::T) {
            a.qualityStart = std::min(a.qualityStart, i);
        }
    }
    return a;
}

// A three- or four-digit number read as season and episode (105, 1012), with a second one
// for a double episode (101 102).
bool readBareNumbers(const std::vector<Entry>& entries, Assembly& a) {
    const auto split = [](const QString& digits) {
        const int cut = digits.size() == 3 ? 1 : 2;
        return std::pair{digits.left(cut).toInt(), digits.mid(cut).toInt()};
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].cls != Cls::D) continue;
        const auto [season, episode] = split(entries[i].text);
        if (season <= 0 || episode <= 0) continue;
        a.season = season;
        a.episodes << episode;
        size_t last = i;
        if (i + 1 < entries.size() && entries[i + 1].cls == Cls::D) {
            const auto [nextSeason, nextEpisode] = split(entries[i + 1].text);
            if (nextSeason == season && nextEpisode > episode) {
                a.episodes << nextEpisode;
                last = i + 1;
            }
        }
        a.bare = true;
        a.leadingBare = i == 0;
        a.widenMarker(qsizetype(i), qsizetype(last));
        return true;
    }
    return false;
}

bool readDottedNumbers(const QString& name, bool tvFolderHint, const std::vector<Entry>& entries, Assembly& a) {
    const QRegularExpressionMatch m = dottedEpisodePattern().match(name);
    if (!m.hasMatch()) return false;
    const int season = m.captured(1).toInt();
    const int episode = m.captured(2).toInt();
    if (season <= 0 || episode <= 0 || (m.captured(1).size() != 2 && !tvFolderHint)) return false;
    a.season = season;
    a.episodes << episode;
    a.bare = true;
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        if (entries[i].text == m.captured(1) && entries[i + 1].text == m.captured(2)) {
            a.widenMarker(qsizetype(i), qsizetype(i) + 1);
            break;
        }
    }
    return true;
}

// A leading number is the episode in a season folder ("05 - Title", whose words are the
// episode's title); elsewhere only when two digits and a dash stand before words
// ("01 - Show [BD]", whose words are the show's).
bool readLeadingNumber(const QString& name, bool tvFolderHint, const std::vector<Entry>& entries, Assembly& a) {
    static const QRegularExpression shortNumber = compilePattern(u"^\\d{1,2}$");
    static const QRegularExpression numberDashWords = compilePattern(u"^\\s*\\d{2}\\s*[-–—]\\s+\\p{L}");
    if (entries.empty() || entries.front().cls != Cls::W) return false;
    if (!tvFolderHint && !numberDashWords.match(name).hasMatch()) return false;
    const QString& first = entries.front().text;
    if (!shortNumber.match(first).hasMatch() || first.toInt() <= 0) return false;
    a.episodes << first.toInt();
    a.bare = true;
    a.leadingBare = tvFolderHint;
    a.markerFirst = 0;
    a.markerLast = 0;
    return true;
}

// An absolute episode number right after the title or a season, with nothing but bracket groups
// and release words behind it, as anime releases write it ("Show 14 (DVD)", "Show S2 - 07
// [720p]"). A date's numbers ("Show 2024 03 01") and a film's sequel number before its year
// ("Film 2 (1995)") are no episode.
bool readTrailingNumber(const QString& name, const std::vector<Entry>& entries, Assembly& a) {
    static const QRegularExpression shortNumber = compilePattern(u"^\\d{1,2}$");
    static const QRegularExpression letter = compilePattern(u"\\p{L}");
    static const QRegularExpression year = compilePattern(u"(?<!\\d)(?:19|20)\\d{2}(?!\\d)");
    if (airDatePattern().match(name).hasMatch()) return false;
    qsizetype i = qsizetype(entries.size()) - 1;
    const auto trailing = [&](const Entry& e) {
        return e.cls == Cls::Q || e.cls == Cls::T || e.text.startsWith(u'[') || e.text.startsWith(u'(');
    };
    for (; i > 0 && trailing(entries[size_t(i)]); --i) {
        if (year.match(entries[size_t(i)].text).hasMatch()) return false;
    }
    if (i < 1) return false;
    const Entry& number = entries[size_t(i)];
    const Entry& before = entries[size_t(i) - 1];
    if (number.cls != Cls::W || !shortNumber.match(number.text).hasMatch() || number.text.toInt() <= 0) return false;
    const bool afterTitle = (before.cls == Cls::W && letter.match(before.text).hasMatch()) || before.cls == Cls::S;
    if (!afterTitle) return false;
    a.episodes << number.text.toInt();
    a.bare = true;
    a.widenMarker(i, i);
    return true;
}

// A miniseries numbers its episodes as parts ("Show - Part 2"): without any other episode
// marker, the first part is the episode. A "cd" number splits one file's content and is never
// an episode.
bool readPartAsEpisode(const std::vector<Entry>& entries, Assembly& a) {
    const auto part = std::find_if(entries.begin(), entries.end(), [](const Entry& e) {
        return e.cls == Cls::P && !e.text.startsWith(u"cd", Qt::CaseInsensitive);
    });
    if (part == entries.end() || part->part <= 0) return false;
    const auto index = qsizetype(part - entries.begin());
    a.episodes << part->part;
    a.part.reset();
    a.widenMarker(index, index);
    return true;
}

QString showNameFrom(const QStringList& words) {
    const QString cleaned = cleanTitleText(words.join(u' '));
    QString name = cleaned;
    if (name.size() > 6) {
        name = withoutYears(name).trimmed();
        if (name.isEmpty()) name = cleaned;
    }
    const bool hasUpper = std::any_of(name.begin(), name.end(), [](QChar c) { return c.isUpper(); });
    if (!name.isEmpty() && !hasUpper) name = titleCase(name);
    return withArticleFirst(withCountryBracketed(name));
}

}  // namespace

std::optional<ParsedContext> parseEpisodePatterns(const QString& name, bool tvFolderHint) {
    const QStringList pieces = namePieces(name);
    if (pieces.isEmpty()) return std::nullopt;

    std::vector<Entry> entries = classify(pieces, markerPieceIndex(name, pieces));
    keepEverydayWordsOfTitles(entries);
    Assembly a = assemble(entries);

    if (a.episodes.size() == 1 && a.season && a.markerLast >= 0) {
        if (const std::optional<EpisodeRange> range = episodeRangeAfter(name, *a.season, a.episodes.front())) {
            a.episodes += range->episodes;
            a.markerLast += range->episodes.size();
        }
    }
    if (a.episodes.isEmpty() && !readBareNumbers(entries, a) && !readDottedNumbers(name, tvFolderHint, entries, a) &&
        !readLeadingNumber(name, tvFolderHint, entries, a) && !readPartAsEpisode(entries, a) &&
        !readTrailingNumber(name, entries, a)) {
        return std::nullopt;
    }
    keepReleaseWordsOfShowName(entries, a.markerFirst);
    a.qualityStart = firstReleaseEntry(entries);
    // A name that opens with an episode but no season ("Episode 4 - Title") lies in a season
    // folder: the words after the marker are the episode's title, the show is the folder's.
    if (a.markerFirst == 0 && entries.front().cls == Cls::E) a.leadingBare = true;

    const bool seasonInferred = !a.season;
    const int season = a.season.value_or(1);
    const int episode = a.episodes.front();
    std::optional<int> episodeEnd;
    if (a.episodes.size() >= 2 && a.episodes.back() > episode) episodeEnd = a.episodes.back();

    QStringList showWords;
    QStringList titleWords;
    const qsizetype showEnd = std::min(a.markerFirst, a.qualityStart);
    const qsizetype titleEnd = firstReleaseEntry(entries, a.markerLast + 1);
    for (qsizetype i = 0; i < qsizetype(entries.size()); ++i) {
        const Entry& e = entries[size_t(i)];
        if (e.cls != Cls::W) continue;
        if (i < showEnd) showWords << e.text;
        if (i > a.markerLast && i < titleEnd) titleWords << e.text;
    }
    if (showWords.isEmpty() && !a.leadingBare) {
        for (qsizetype i = 0; i < a.qualityStart; ++i) {
            const bool marker = i >= a.markerFirst && i <= a.markerLast;
            if (entries[size_t(i)].cls == Cls::W && !marker) showWords << entries[size_t(i)].text;
        }
    }

    std::optional<SeasonEpisode> altSE;
    if (a.bare || seasonInferred) {
        const QRegularExpressionMatch dotted = dottedEpisodePattern().match(name);
        if (dotted.hasMatch()) {
            const SeasonEpisode alt{dotted.captured(1).toInt(), dotted.captured(2).toInt()};
            if (alt.s >= 1 && alt.e >= 1 && (alt.s != season || alt.e != episode)) altSE = alt;
        }
    }

    const bool onlyWebWords =
        !titleWords.isEmpty() && std::all_of(titleWords.begin(), titleWords.end(), [](const QString& w) {
            const QString l = w.toLower();
            return l == u"web" || l == u"dl" || l == u"rip";
        });
    const QString candidateTitle = onlyWebWords ? QString() : cleanEpisodeTitle(titleWords.join(u' '));

    ParsedContext result;
    result.kind = MediaKind::TV;
    result.showName = showNameFrom(showWords);
    result.candidateTitle = candidateTitle;
    result.year = a.year ? a.year : firstYearIn(name);
    result.tv.reading = EpisodeReading::Tokens;
    result.tv.season = season;
    result.tv.episode = episode;
    result.tv.episodeEnd = episodeEnd;
    result.tv.allEpisodes = a.episodes;
    result.tv.part = a.part;
    result.tv.partLetter = a.partLetter;
    result.tv.seasonInferred = seasonInferred;
    result.tv.bareNumericSE = a.bare;
    result.tv.altSE = altSE;
    return result;
}

std::optional<EpisodeRange> episodeRangeAfter(const QString& name, int season, int episode) {
    static const QRegularExpression range = compilePattern(
        u"(?<![a-z0-9])(?:s(\\d{1,2}|(?:19|20)\\d{2})[. ]?e(\\d{1,3})|(\\d{1,2})x(\\d{1,3}))"
        u"((?:-\\d{2,3}(?![0-9a-z]))+)"
        u"(-(?:19|20)\\d{2}(?![0-9a-z]))?",
        MatchCase::Insensitive);
    static const QRegularExpression digitRun = compilePattern(u"\\d+");
    constexpr int kMaxSpan = 10;

    // Every range holds a dash before a digit; most names hold none.
    const auto dashDigit = [&](qsizetype i) { return name[i] == u'-' && isAsciiDigit(name[i + 1]); };
    bool dashed = false;
    for (qsizetype i = 0; i + 1 < name.size() && !dashed; ++i) dashed = dashDigit(i);
    if (!dashed) return std::nullopt;
    for (auto it = range.globalMatch(name); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int s = (m.capturedLength(1) > 0 ? m.captured(1) : m.captured(3)).toInt();
        const int e = (m.capturedLength(2) > 0 ? m.captured(2) : m.captured(4)).toInt();
        if (s != season || e != episode || m.capturedLength(6) > 0) continue;
        EpisodeRange result{m.capturedEnd(), {}};
        int previous = episode;
        // A lone number far past the episode ("S01E01-12") is more likely part of the title than
        // a range; once the first step is short, a longer list ("1x03-04-15") names its episodes.
        for (auto d = digitRun.globalMatch(m.captured(5)); d.hasNext();) {
            const int n = d.next().captured(0).toInt();
            if (n <= previous || (result.episodes.isEmpty() && n - episode + 1 > kMaxSpan)) return std::nullopt;
            result.episodes << n;
            previous = n;
        }
        return result;
    }
    return std::nullopt;
}

std::optional<int> lastEpisodeMarker(const QString& name, std::optional<int> season, std::optional<int> episode) {
    if (!season || !episode) return std::nullopt;
    // An "e" right after a letter is inside a word: a letter as the patterns read it ignoring
    // case, the long s and the Kelvin sign included.
    const QList<int> numbers = numbersAfterE(name, 3, [](QChar c) {
        const char16_t letter = caselessAscii(c);
        return letter >= u'a' && letter <= u'z';
    });
    if (numbers.size() >= 2 && numbers.back() > *episode) return numbers.back();
    return std::nullopt;
}

}  // namespace vlx
