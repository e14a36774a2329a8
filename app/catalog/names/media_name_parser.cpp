#include "app/catalog/names/media_name_parser.h"

#include "app/catalog/names/episode_marker_forms.h"
#include "app/catalog/names/film_names.h"
#include "app/catalog/names/folder_clues.h"
#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/path_text.h"
#include "app/catalog/names/title_cleaners.h"
#include "app/catalog/names/tv_episode_names.h"
#include "app/core/ascii_digits.h"

namespace vlx {

namespace {

// Whether a name opens with a bare episode number ("105", "101 - Pilot", "0102.Title", "101
// 102"): three or four digits that are no year and read as a season and an episode above 0,
// followed by nothing, a dash, a dot or underscore, or a second such number. A number followed
// by a space and a word is the start of a title ("101 Puppies", "300 Spartans"), and "300"
// alone is no episode (episode 0).
bool leadingEpisodeNumber(const QString& base) {
    static const QRegularExpression leading = compilePattern(
        u"^(\\d{3,4})(?:$|\\s*[-–—+]|[._](?!(?:19|20)\\d{2}(?!\\d))|\\s+\\d{3,4}(?!\\d))");
    static const QRegularExpression yearDigits = compilePattern(u"^(19|20)\\d{2}$");
    // "01 - Show [BD]": two digits and a dash before words number an episode.
    static const QRegularExpression numberDashWords = compilePattern(u"^\\d{2}\\s*[-–—]\\s+\\p{L}");
    if (numberDashWords.match(base.trimmed()).hasMatch()) return true;
    const QRegularExpressionMatch m = leading.match(base.trimmed());
    if (!m.hasMatch() || yearDigits.match(m.captured(1)).hasMatch()) return false;
    const QString digits = m.captured(1);
    const qsizetype cut = digits.size() - 2;
    return digits.left(cut).toInt() > 0 && digits.mid(cut).toInt() > 0;
}

// Whether a name ends its title with a bare episode number that no film title would carry:
// one with a leading zero ("Show 0307"), one before a broadcast source ("Show.117.hdtv"), or
// three digits closing a dotted release name ("Show.307"). A year is never one.
bool trailingEpisodeNumber(const QString& base) {
    static const QRegularExpression leadingZero = compilePattern(u"\\p{L}[\\s.]+0[1-9]\\d{2}(?:[\\s.]|$)");
    static const QRegularExpression beforeSource = compilePattern(
        u"\\p{L}[\\s.]+(?!(?:19|20)\\d{2}[\\s.])[1-9]\\d{2,3}[\\s.]+(?:hdtv|pdtv|sdtv|dsr|tvrip|dvb|satrip)(?![a-z])",
        MatchCase::Insensitive);
    static const QRegularExpression dottedEnd = compilePattern(u"^[^\\s]*\\.[1-9]\\d{2}$");
    static const QRegularExpression letter = compilePattern(u"\\p{L}");
    if (leadingZero.match(base).hasMatch() || beforeSource.match(base).hasMatch()) return true;
    return dottedEnd.match(base).hasMatch() && !base.endsWith(QStringLiteral("00")) && letter.match(base).hasMatch();
}

}  // namespace

ParsedContext parseMediaName(const QString& fileName, const QString& path, std::optional<MediaKind> kind) {
    return parseAs(kind ? *kind : guessMediaKind(fileName, path), fileName, path);
}

ParsedContext parseAs(MediaKind kind, const QString& fileName, const QString& path) {
    if (kind == MediaKind::TV) return parseTvName(fileName, path);
    return parseFilmName(fileName, path);
}

MediaKind guessMediaKind(const QString& fileName, const QString& path) {
    static const QRegularExpression seMarker =
        compilePattern(u"\\bs(?:\\d{1,2}|(?:19|20)\\d{2})[. -]?e\\d{1,4}(?:[. -]?e\\d{1,4})*[a-d]?\\b");
    static const QRegularExpression crossed = compilePattern(u"\\b\\d{1,2}x\\d{1,3}\\b");
    static const QRegularExpression seasonWord = compilePattern(u"\\bseason\\s*\\d+\\b");
    static const QRegularExpression dashEpisode = compilePattern(u"[\\s\\-]e\\d{1,4}\\b");
    static const QRegularExpression episodeWord = compilePattern(u"\\bepisode\\s*\\d{1,4}\\b");
    static const QRegularExpression epWord = compilePattern(u"\\bep\\s*\\d{1,4}\\b");
    static const QRegularExpression bracketedEpisode = compilePattern(u"\\[(?!(?:19|20)\\d{2}\\])\\d{3,4}\\]");
    static const QRegularExpression seasonOnly = compilePattern(u"\\bs(?:\\d{1,2}|(?:19|20)\\d{2})\\b");
    constexpr MediaKind tv = MediaKind::TV;
    constexpr MediaKind movie = MediaKind::Movie;

    // The folders first: most episodes lie in a season folder, which settles them before the
    // name is prepared.
    if (hasTvFolderHint(path) || seasonFromFolders(path)) return tv;

    // The name is read as written and with its episode markers in their plain forms
    // ("S06xE01" as "S06E01"); the extension is no word of it.
    // The patterns are ASCII: lowering the ASCII letters alone reads the same.
    const auto spaced = [](const QString& text) { return asciiLowered(text).replace(u'.', u' ').replace(u'_', u' '); };
    // A file named only by its release group's code is what its release folder says.
    const std::optional<QString> folder = releaseFolderStandIn(fileName, path);
    const QString base = folder ? stripSiteTags(*folder).replace(u'_', u' ') : preparedBaseName(fileName);
    const QString name = spaced(base);
    const QString canonical = spaced(canonicalEpisodeMarkers(base));
    // Every scanned file is guessed, so a pattern is only tried on a name that holds what it
    // needs: its letter right before a digit, or its word.
    const auto inName = [&](bool possible, const QRegularExpression& re) {
        return possible && (re.match(name).hasMatch() || re.match(canonical).hasMatch());
    };
    const bool sNumber = letterBeforeDigit(name, u's') || letterBeforeDigit(canonical, u's');
    const bool eNumber = letterBeforeDigit(name, u'e') || letterBeforeDigit(canonical, u'e');
    const bool xNumber = letterBeforeDigit(name, u'x');
    const auto word = [&](const char16_t* text) { return mentions(name, text); };
    const QString folders = asciiLowered(path).replace(u'\\', u'/');

    if (inName(sNumber || eNumber, seMarker) || inName(xNumber, crossed)) return tv;
    if (mentionsAny(folders, {u"/movies", u"/films"})) return movie;
    if (inName(word(u"season"), seasonWord) || inName(eNumber, dashEpisode) || inName(sNumber, seasonOnly)) return tv;
    if (mentionsAny(folders, {u"/tv/", u"/shows/", u"/anime/"})) return tv;
    if (inName(word(u"ep"), episodeWord) || inName(word(u"ep"), epWord)) return tv;
    if (!containsAsciiDigit(base)) return movie;
    // "Show [401] Title": a bracketed three- or four-digit number that is no year.
    if (base.contains(u'[') && bracketedEpisode.match(base).hasMatch()) return tv;
    if (airDatePattern().match(base).hasMatch()) return tv;
    return leadingEpisodeNumber(base) || trailingEpisodeNumber(base) ? tv : movie;
}

QString stripSiteTag(const QString& name) {
    static const QRegularExpression siteTag =
        compilePattern(u"^[\\s.\\-]*(?:[\\[(][^\\]).]*\\.[A-Za-z]{2,6}[\\])]|www\\.[\\w-]+(?:\\.[\\w-]+)+)[\\s.\\-]*",
                       MatchCase::Insensitive);
    // Most names begin with their title: the pattern needs a bracket or "www" first.
    const auto lead =
        std::find_if(name.begin(), name.end(), [](QChar c) { return !c.isSpace() && c != u'.' && c != u'-'; });
    if (lead == name.end() || (*lead != u'[' && *lead != u'(' && *lead != u'w' && *lead != u'W')) return name;
    const QRegularExpressionMatch m = siteTag.match(name);
    if (!m.hasMatch()) return name;
    const QString rest = name.mid(m.capturedEnd());
    return rest.trimmed().isEmpty() ? name : rest;
}

QString stripSiteTags(const QString& name) {
    // Elsewhere in a name a site is known by its host: a bracketed name with a common
    // top-level domain ("-[site.org]", "[www.site.com]") or a bare "www." host.
    static const QRegularExpression siteElsewhere = compilePattern(
        u"(?<![\\s.\\-])[\\s.\\-]*+(?:[\\[(](?:www\\.)?[\\w-]+(?:\\.[\\w-]+)*\\."
        u"(?:com|org|net|info|biz|tv|to|me|cc|ws|io|co|eu|ru|fr|de|nl|se|it|es|pl|uk|us|la|su|xyz)[\\])]"
        u"|(?<!\\w)www\\.[\\w-]+(?:\\.[\\w-]+)+)",
        MatchCase::Insensitive);
    const QString leading = stripSiteTag(name);
    const auto wwwAt = [&](qsizetype i) {
        return caselessAscii(leading[i]) == u'w' && caselessAscii(leading[i + 1]) == u'w' &&
               caselessAscii(leading[i + 2]) == u'w' && leading[i + 3] == u'.';
    };
    bool mayHoldHost = leading.contains(u'[') || leading.contains(u'(');
    for (qsizetype i = 0; !mayHoldHost && i + 4 <= leading.size(); ++i) mayHoldHost = wwwAt(i);
    if (!mayHoldHost) return leading;
    const QString rest = QString(leading).remove(siteElsewhere);
    return rest.trimmed().isEmpty() ? leading : rest;
}

QString preparedBaseName(const QString& fileName) {
    // The kind guess and the reading after it prepare the same name; each thread keeps its last.
    thread_local QString lastFileName;
    thread_local QString lastPrepared;
    if (fileName != lastFileName || lastPrepared.isNull()) {
        lastPrepared =
            withoutGroupPrefix(stripSiteTags(withoutExtension(lastPathSegment(fileName)))).replace(u'_', u' ');
        lastFileName = fileName;
    }
    return lastPrepared;
}

}  // namespace vlx
