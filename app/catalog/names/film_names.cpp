#include "app/catalog/names/film_names.h"

#include "app/catalog/names/episode_marker_forms.h"
#include "app/catalog/names/folder_clues.h"
#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/parsed_context.h"
#include "app/catalog/names/path_text.h"
#include "app/catalog/names/title_cleaners.h"
#include "app/core/ascii_digits.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <vector>

namespace vlx {

namespace {

// What a text offers the junk patterns' guards: each pattern is tried only on a text that holds
// what every match of it holds. The words are looked for among the ASCII letters lowered; none
// holds an "s" or a "k", which, ignoring case, the patterns also read in "ſ" and the Kelvin sign.
struct JunkText {
    QStringView text;
    QString lower;
    bool digit = false;
    bool bracket = false;
};

struct JunkPattern {
    QRegularExpression pattern;
    bool (*mayMatch)(const JunkText&);
};

const std::vector<JunkPattern>& filmJunkPatterns() {
    static const std::vector<JunkPattern> patterns{
        {compilePattern(u"\\s*[\\(\\[][^\\)\\]]*\\b\\d{3,4}[pki]\\b[^\\)\\]]*[\\)\\]]?", MatchCase::Insensitive),
         [](const JunkText& t) { return t.digit && t.bracket; }},
        {compilePattern(u"\\s*[\\(\\[][^\\)\\]]*\\b(?:x|h)[.]?26\\d\\b[^\\)\\]]*[\\)\\]]?", MatchCase::Insensitive),
         [](const JunkText& t) { return t.digit && t.bracket; }},
        {compilePattern(u"\\b\\d{3,4}[pki]\\b", MatchCase::Insensitive), [](const JunkText& t) { return t.digit; }},
        {compilePattern(u"\\b[48]k\\b", MatchCase::Insensitive), [](const JunkText& t) { return t.digit; }},
        {compilePattern(u"\\b(?:x|h)[.]?26\\d\\b|\\bhevc\\b|\\bav1\\b|\\bvp9\\b", MatchCase::Insensitive),
         [](const JunkText& t) { return mentionsAny(t.lower, {u"26", u"hevc", u"av1", u"vp9"}); }},
        {compilePattern(u"\\b(?:bluray|blu-ray|web-?dl|web-?rip|hdtv|dvdrip|bdrip|remux)\\b", MatchCase::Insensitive),
         [](const JunkText& t) { return mentionsAny(t.lower, {u"blu", u"web", u"hdtv", u"dvdrip", u"bdrip", u"remux"}); }},
        {compilePattern(u"\\b(?:\\d\\.\\d(?:ch)?|aac|ac3|dts|truehd|atmos)\\b", MatchCase::Insensitive),
         [](const JunkText& t) { return t.digit || mentionsAny(t.lower, {u"aac", u"dt", u"truehd", u"atmo"}); }},
        {compilePattern(u"\\b(?:hdr(?:10)?|dv|dovi)\\b", MatchCase::Insensitive),
         [](const JunkText& t) { return mentionsAny(t.lower, {u"hdr", u"dv", u"dovi"}); }},
        {compilePattern(u"\\b(?:proper|repack|internal|subbed|dubbed|extended|uncut|remastered|rerip)\\b",
                        MatchCase::Insensitive),
         [](const JunkText& t) {
             return mentionsAny(t.lower,
                                {u"proper", u"repac", u"internal", u"ubbed", u"extended", u"uncut", u"rema", u"rerip"});
         }},
        {compilePattern(u"\\b(?:director.?s?.?cut|theatrical.?cut|final.?cut|special.?edition|imax.?edition|criterion|"
                        u"anniversary.?edition|collector.?s?.?edition|ultimate.?cut|limited.?edition|diamond.?edition|"
                        u"unrated.?cut|edition.?collector)\\b",
                        MatchCase::Insensitive),
         [](const JunkText& t) { return mentionsAny(t.lower, {u"cut", u"edition", u"criterion"}); }},
        // Formats, rips and the language tags that only ever stand in a release's details.
        {compilePattern(
             u"\\b(?:xvid|divx|dvdivx|dvdr|dvd[59]|dvdscr|screener|hdrip|brrip|hdtvrip|pdtv|sdtv|tvrip|satrip|"
             u"vostfr|truefrench|subfrench|bdripmux|brmux|bdmux|dvdmux|nfofix|readnfo|dirfix|\\d{1,2}cd)\\b",
             MatchCase::Insensitive),
         [](const JunkText& t) {
             return mentionsAny(t.lower, {u"xvid", u"divx", u"dvd", u"creener", u"rip", u"dtv", u"vo", u"french", u"mux",
                                          u"nfo", u"dirfix", u"cd"});
         }},
        // A picture size ("1444x866") is never part of a title.
        {compilePattern(u"\\b[1-9]\\d{2,3}x[1-9]\\d{2,3}\\b", MatchCase::Insensitive),
         [](const JunkText& t) { return t.digit && t.lower.contains(u'x'); }},
        // Scene notes shouted in capitals; as words of a title they are written otherwise.
        {compilePattern(u"\\b(?:CONVERT|STV|SE|READ[.]NFO)\\b"),
         [](const JunkText& t) { return mentionsAny(t.text, {u"CONVERT", u"STV", u"SE", u"READ"}); }},
    };
    return patterns;
}

JunkText junkTextOf(const QString& text) {
    return {text, asciiLowered(text), containsAsciiDigit(text), text.contains(u'(') || text.contains(u'[')};
}

// Whether a junk match with only blank text before it marks where the title ends.
enum class LeadingJunk { Counts, Passed };

// Where the earliest match of the junk patterns begins; the text's length when there is none.
qsizetype earliestJunk(const QString& text, LeadingJunk leading) {
    const JunkText junk = junkTextOf(text);
    qsizetype cut = text.size();
    for (const JunkPattern& j : filmJunkPatterns()) {
        if (!j.mayMatch(junk)) continue;
        QRegularExpressionMatch m = j.pattern.match(text);
        // No junk match is empty, so each next one begins further on.
        while (leading == LeadingJunk::Passed && m.hasMatch() &&
               QStringView(text).left(m.capturedStart()).trimmed().isEmpty()) {
            m = j.pattern.match(text, m.capturedEnd());
        }
        if (m.hasMatch()) cut = std::min(cut, m.capturedStart());
    }
    return cut;
}

}  // namespace

qsizetype junkStartIndex(const QString& text) {
    return earliestJunk(text, LeadingJunk::Counts);
}

const QRegularExpression& filmEditionPattern() {
    // Words of an edition may be joined by dots or underscores as well as spaces
    // ("The.Final.Cut", "Special_Edition").
    static const QRegularExpression re = compilePattern(
        u"\\b(director'?s?.?cut|theatrical(?:[\\s._]*(?:cut|edition))?|final[\\s._]*cut|special[\\s._]*edition|"
        u"imax(?:[\\s._]*edition)?|criterion|anniversary(?:[\\s._]*edition)?|collector'?s?(?:[\\s._]*edition)?|"
        u"ultimate(?:[\\s._]*cut|edition)?|limited[\\s._]*edition|diamond[\\s._]*edition|unrated(?:[\\s._]*cut)?|"
        u"extended[\\s._]*(?:cut|edition)|edition[\\s._]*collector)\\b",
        MatchCase::Insensitive);
    return re;
}

qsizetype junkCutIndex(const QString& text) {
    // A name that begins with a junk word is not cut down to nothing.
    return earliestJunk(text, LeadingJunk::Passed);
}

namespace {

// Where the year of a film name stands, or -1. A name that begins with a year-like number (a
// film titled with a year) keeps that number in its title; a year later than next year is a
// sequel number, not a release year, and the search moves on past it.
qsizetype filmYearIndex(const QString& name, int currentYear) {
    qsizetype at = indexOfYear(name);
    if (at >= 0 && QStringView(name).left(at).trimmed().isEmpty()) at = indexOfYear(name, at + 4);
    const int latest = currentYear + 1;
    while (at >= 0 && QStringView(name).mid(at, 4).toInt() > latest) at = indexOfYear(name, at + 4);
    return at;
}

// The text without the white space and opening brackets at its end.
QString withoutOpeningTail(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && (isPatternWhiteSpace(text[end - 1]) || text[end - 1] == u'(' || text[end - 1] == u'[' ||
                       text[end - 1] == u'{')) {
        --end;
    }
    return text.left(end);
}

// The title without the release's tags at its end: languages and dubs ("FRENCH", "German DL",
// "MULTI VFF", "ENG sub FR", "Fr-Eng", "Dual"), editions and cuts ("Director Cut", "Unrated",
// "Edition Collector"), "3D", "PAL", "DVD". A title that would be left empty or a lone article
// ("The Final Cut") keeps its words.
QString withoutTrailingTags(const QString& title) {
    static const QRegularExpression tagAtEnd = compilePattern(
        u"(?:^|(?<=[\\s._\\-]))(?:"
        u"(?:true|sub)?french|german|italian|spanish|english|dutch|flemish|russian|japanese|korean|chinese|"
        u"swedish|danish|norwegian|finnish|nordic|polish|portuguese|czech|hungarian|greek|turkish|hindi|"
        u"(?:eng|en|fr|fre|fra|de|ger|it|ita|es|spa|nl)"
        u"(?:[\\s._\\-]+sub(?:s|bed)?(?:[\\s._\\-]+(?:eng|en|fr|fre|de|ger|it|ita|es|spa|nl))?"
        u"|(?:-(?:eng|en|fr|fre|fra|de|ger|it|ita|es|spa|nl))+)|"
        u"multi|dual(?:[\\s._\\-]+audio)?|dl|vo|vost(?:fr)?|vf[f2qi]?|subbed|dubbed|"
        u"director'?s?[\\s._\\-]*cut|theatrical(?:[\\s._\\-]*(?:cut|edition))?|final[\\s._\\-]*cut|"
        u"unrated(?:[\\s._\\-]*cut)?|stv|uncut|remastered|extended(?:[\\s._\\-]*(?:cut|edition))?|"
        u"(?:special|limited|collector'?s?|ultimate|anniversary|diamond|imax|criterion)(?:[\\s._\\-]*edition)?|"
        u"edition[\\s._\\-]*collector|"
        u"3d|h?sbs|pal|ntsc|secam|dvd|bd|web)[\\s._\\-]*+$",
        MatchCase::Insensitive);
    // Tags that are words of a title unless shouted: "SE" for a special edition, "CONVERT".
    static const QRegularExpression shoutedTagAtEnd =
        compilePattern(u"(?:^|(?<=[\\s._\\-]))(?:SE|CONVERT)[\\s._\\-]*+$");
    static const QRegularExpression loneArticle = compilePattern(u"^(?:the|a|an)?$", MatchCase::Insensitive);
    // A release carries a handful of tags; a name made of nothing else is no title to save.
    constexpr int kMostTags = 8;
    QString text = title;
    int stripped = 0;
    // The longest tag ("collector's edition", "eng sub fr") is short: only the title's end is
    // searched.
    constexpr qsizetype kLongestTag = 48;
    const auto tagAt = [&](const QString& t) {
        const qsizetype from = std::max<qsizetype>(0, t.size() - kLongestTag);
        QRegularExpressionMatch m = tagAtEnd.match(t, from);
        if (m.hasMatch()) return m;
        // Most titles end otherwise: the pattern runs only on one that ends in such a word.
        qsizetype end = t.size();
        while (end > 0 &&
               (isPatternWhiteSpace(t[end - 1]) || t[end - 1] == u'.' || t[end - 1] == u'_' || t[end - 1] == u'-')) {
            --end;
        }
        const QStringView last = QStringView(t).left(end);
        if (!last.endsWith(u"SE") && !last.endsWith(u"CONVERT")) return m;
        return shoutedTagAtEnd.match(t, from);
    };
    for (QRegularExpressionMatch m = tagAt(text); m.hasMatch() && stripped++ < kMostTags; m = tagAt(text)) {
        const QString shorter = text.left(m.capturedStart());
        if (loneArticle.match(cleanTitleText(shorter)).hasMatch()) break;
        text = shorter;
    }
    return text;
}

// The name without a date or a zero-padded running number that a collection put in front of
// the title ("09.03.08.Some.Film.1991", "03 Some Film 1991"), when a year follows: a title of
// its own that begins with a number ("12 Angry Men 1957") has no padding zero.
QString withoutLeadingNumbering(const QString& name, int currentYear) {
    static const QRegularExpression numbering = compilePattern(
        u"^(?:\\d{2}[.\\-_ ]\\d{2}[.\\-_ ](?:\\d{4}|\\d{2})|(?:19|20)\\d{2}[.\\-_ ]\\d{2}[.\\-_ ]\\d{2}|0[1-9])"
        u"[.\\-_ ]+(?=\\p{L})");
    if (name.isEmpty() || !isAsciiDigit(name[0])) return name;
    const QRegularExpressionMatch m = numbering.match(name);
    if (!m.hasMatch()) return name;
    const QString rest = name.mid(m.capturedEnd());
    return filmYearIndex(rest, currentYear) >= 0 ? rest : name;
}

// The film reading of a prepared name (no extension, no site tag, "_" read as a space).
ParsedContext filmFromName(const QString& preparedName, int currentYear) {
    static const QRegularExpression joiners = compilePattern(u"[._]+");
    const QString name = withoutLeadingNumbering(preparedName, currentYear);

    std::optional<QString> edition;
    // Every edition holds one of these words; most film names hold none and skip the pattern.
    // None holds an "s" or a "k": ignoring case, the pattern also reads "ſ" and the Kelvin sign
    // as those, which the lowered name would not show.
    if (mentionsAny(asciiLowered(name), {u"cut", u"edition", u"theatrical", u"imax", u"criterion", u"anniver",
                                         u"collector", u"ultimate", u"unrated"})) {
        const QRegularExpressionMatch m = filmEditionPattern().match(name);
        if (m.hasMatch()) edition = m.captured(1).replace(joiners, QStringLiteral(" ")).trimmed();
    }

    std::optional<QString> year;
    QString titleText;
    if (const qsizetype at = filmYearIndex(name, currentYear); at >= 0) {
        year = name.mid(at, 4);
        titleText = withoutOpeningTail(name.left(at)).trimmed();
    } else {
        titleText = name.left(junkCutIndex(name));
    }
    const QString title = withArticleFirst(cleanTitleText(withoutTrailingTags(titleText)));

    ParsedContext result;
    result.kind = MediaKind::Movie;
    result.showName = title;
    result.candidateTitle = title;
    result.year = year;
    result.film.edition = edition;
    return result;
}

// The year of the local calendar. Every film name is read against it, and asking for the local
// date reads the time-zone file each time, so each thread keeps the year with the span of time
// it covers.
int currentLocalYear() {
    struct KnownYear {
        int year = 0;
        qint64 startsAt = 0;
        qint64 endsAt = 0;
    };
    thread_local KnownYear known;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (known.year == 0 || now < known.startsAt || now >= known.endsAt) {
        const int year = QDate::currentDate().year();
        known = {year, QDateTime(QDate(year, 1, 1), QTime(0, 0)).toMSecsSinceEpoch(),
                 QDateTime(QDate(year + 1, 1, 1), QTime(0, 0)).toMSecsSinceEpoch()};
    }
    return known.year;
}

// Names that say nothing of the film: a disc's "VIDEO_TS" folder name, a camera's or a
// recorder's running stamp ("161219_06"), a short code of letters and digits ("abcd1234efgh").
// Every file name is asked, so the shapes are told by hand before any pattern runs.
bool saysNothingOfTheFilm(const QString& name) {
    static const QRegularExpression runningStamp = compilePattern(u"^\\d{4,8}[_\\-]\\d{1,4}$");
    constexpr QLatin1StringView kDiscFolder("video_ts");
    if (name.startsWith(kDiscFolder, Qt::CaseInsensitive)) {
        return name.size() == kDiscFolder.size() || !name[kDiscFolder.size()].isLetterOrNumber();
    }
    if (name.isEmpty()) return false;
    // The stamp's first part is four to eight digits and a dash or an underscore.
    const qsizetype leadingDigits = std::find_if_not(name.begin(), name.end(), isAsciiDigit) - name.begin();
    const bool stampLike = leadingDigits >= 4 && leadingDigits <= 8 && leadingDigits < name.size() &&
                           (name[leadingDigits] == u'_' || name[leadingDigits] == u'-');
    if (stampLike && runningStamp.match(name).hasMatch()) return true;
    constexpr qsizetype kShortest = 10;
    constexpr qsizetype kLongest = 15;
    constexpr int kEachAtLeast = 3;
    if (name.size() < kShortest || name.size() > kLongest) return false;
    int digits = 0;
    int letters = 0;
    for (const QChar c : name) {
        if (isAsciiDigit(c)) {
            ++digits;
        } else if (c >= u'a' && c <= u'z') {
            ++letters;
        } else {
            return false;
        }
    }
    return digits >= kEachAtLeast && letters >= kEachAtLeast;
}

// A scene release often names its file only by the group and a short code ("dmd-aw.avi",
// "grp-mt1080p.mkv", "i-smwhr.avi", "arw-repack-greenberg.dvdrip.xvid.avi") and puts the film's
// name on the folder. The file name is then all lower case, made of short dash-joined words
// (release words may follow after dots) and holds no year. Some releases go further and name
// the file by a hash ("3f9a8c21b7e4d05a.mkv").
bool isAbbreviatedReleaseName(const QString& name) {
    static const QRegularExpression abbreviated = compilePattern(u"^[a-z0-9]{1,12}(?:-[a-z0-9]{1,16}){1,3}$");
    static const QRegularExpression hexHash = compilePattern(u"^(?=[a-f]*\\d)(?=\\d*[a-f])[0-9a-f]{12,64}$");
    static const QRegularExpression mixedHash =
        compilePattern(u"^(?=(?:[a-z]*\\d){4})(?=(?:\\d*[a-z]){4})[a-z0-9]{16,64}$", MatchCase::Insensitive);
    if (saysNothingOfTheFilm(name)) return true;
    // Release names are mostly written with spaces or capitals and dots: no code, and no need
    // to try the patterns.
    const bool capitals = std::any_of(name.begin(), name.end(), [](QChar c) { return c.isUpper(); });
    const bool separated = name.contains(u'.') || name.contains(u'-') || name.contains(u'_');
    if (name.contains(u' ') || (capitals && separated) || firstYearIn(name)) return false;
    if (hexHash.match(name).hasMatch() || mixedHash.match(name).hasMatch()) return true;
    QStringList pieces = name.split(u'.');
    while (pieces.size() > 1 && (isReleaseWord(pieces.back()) || isResolutionWord(pieces.back()))) {
        pieces.removeLast();
    }
    return pieces.size() == 1 && abbreviated.match(pieces.front()).hasMatch();
}

// The first folder above the file that is not a disc, part or season folder.
std::optional<QString> titleFolderName(const QString& path) {
    QStringList folders = pathSegments(path);
    if (folders.isEmpty()) return std::nullopt;
    folders.removeLast();
    for (qsizetype i = folders.size() - 1; i >= 0; --i) {
        const QString folder = folders[i].trimmed();
        if (!isStructureFolderName(folder)) return folder;
    }
    return std::nullopt;
}

bool hasUpperCase(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isUpper(); });
}

// Files are often saved in lower case inside a folder that a person named with
// care ("Iron Tide (2015)/iron.tide.2015.mkv"): when the folder reads as the
// same title, its spelling is the one to keep.
ParsedContext withFolderSpelling(ParsedContext film, const QString& path, int currentYear) {
    const QString title = film.showName;
    if (title.isEmpty() || hasUpperCase(title)) return film;
    const std::optional<QString> folder = titleFolderName(path);
    if (!folder) return film;
    const QString folderTitle = filmFromName(stripSiteTags(*folder).replace(u'_', u' '), currentYear).showName;
    if (!hasUpperCase(folderTitle) || folderTitle.compare(title, Qt::CaseInsensitive) != 0) return film;
    film.showName = folderTitle;
    film.candidateTitle = folderTitle;
    return film;
}

}  // namespace

ParsedContext parseMovieTitle(const QString& fileName, int currentYear) {
    return filmFromName(stripGroupTag(preparedBaseName(fileName)), currentYear);
}

ParsedContext parseMovieTitle(const QString& fileName) {
    return parseMovieTitle(fileName, currentLocalYear());
}

std::optional<QString> releaseFolderName(const QString& path) {
    QStringList folders = pathSegments(path);
    if (folders.isEmpty()) return std::nullopt;
    folders.removeLast();
    for (qsizetype i = folders.size() - 1; i >= 0; --i) {
        const QString folder = folders[i].trimmed();
        if (isStructureFolderName(folder)) continue;
        if (firstYearIn(folder) || junkCutIndex(folder) < folder.size()) return folder;
        return std::nullopt;
    }
    return std::nullopt;
}

bool isFolderTitleWithGroupCode(const QString& fileTitle, const QString& folderTitle) {
    // The group's code is one short word, joined by a dash or, once the dots are spaces, a space.
    constexpr qsizetype kLongestCode = 12;
    if (folderTitle.isEmpty() || fileTitle.size() <= folderTitle.size() + 1) return false;
    const qsizetype cut = fileTitle.size() - folderTitle.size();
    if (cut - 1 > kLongestCode || !fileTitle.endsWith(folderTitle, Qt::CaseInsensitive)) return false;
    const QChar joint = fileTitle[cut - 1];
    const QStringView code = QStringView(fileTitle).left(cut - 1);
    return (joint == u'-' || joint == u' ') &&
           std::all_of(code.begin(), code.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

std::optional<QString> releaseFolderStandIn(const QString& fileName, const QString& path) {
    if (!isAbbreviatedReleaseName(withoutExtension(lastPathSegment(fileName)))) return std::nullopt;
    return releaseFolderName(path);
}

ParsedContext parseFilmName(const QString& fileName, const QString& path) {
    const int currentYear = currentLocalYear();
    if (const std::optional<QString> folder = releaseFolderStandIn(fileName, path)) {
        return filmFromName(stripSiteTags(*folder).replace(u'_', u' '), currentYear);
    }
    ParsedContext film = parseMovieTitle(fileName, currentYear);
    if (startsWithDashedCode(withoutExtension(lastPathSegment(fileName)))) {
        if (const std::optional<QString> folder = releaseFolderName(path)) {
            ParsedContext fromFolder = filmFromName(stripSiteTags(*folder).replace(u'_', u' '), currentYear);
            if (isFolderTitleWithGroupCode(film.showName, fromFolder.showName)) return fromFolder;
        }
    }
    return withFolderSpelling(film, path, currentYear);
}

}  // namespace vlx
