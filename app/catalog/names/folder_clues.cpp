/*
 * Reads season numbers, show names and release clues out of file and folder names, by pattern or
 * by hand-written scans where a check runs for every episode. The functions keep no state between
 * calls beyond their compiled patterns, which are built on first use and shared from then on. Most
 * of them split a path into segments, test a segment against a list of known words and fall back
 * to the folder above when it is only a season, disc or similar folder. Titles taken from folders
 * pass through a tidying step before they are returned or compared.
 */
#include "app/catalog/names/folder_clues.h"

#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/path_text.h"
#include "app/catalog/names/title_cleaners.h"
#include "app/catalog/names/title_similarity.h"
#include "app/core/ascii_digits.h"

#include <array>
#include <string_view>

namespace vlx {

namespace {

// The word needs a joiner in front of it, so "Show - S2" gives 2 while "Boss2" gives nothing. The
// end anchor makes the number whole: four digits pass only when they start with 19 or 20.
const QRegularExpression& seasonFolderEndPattern() {
    static const QRegularExpression re =
        compilePattern(u"[\\s._-]+(?:seasons?|series|s)[\\s._-]*((?:19|20)\\d{2}|\\d{1,3})$", MatchCase::Insensitive);
    return re;
}

const QRegularExpression& seasonFolderPattern() {
    static const QRegularExpression re =
        compilePattern(u"^(?:seasons?|series|s)[\\s._-]*((?:19|20)\\d{2}|\\d{1,3})$", MatchCase::Insensitive);
    return re;
}

// Narrower than the structure pattern below: disc, part and volume folders are not steps towards a
// show's root, while extras folders are. The number may be absent after "season" or "series" but
// not after a lone "s".
const QRegularExpression& showRootStepPattern() {
    static const QRegularExpression re =
        compilePattern(u"^(season|series)[\\s._-]*\\d{0,3}$|^s\\d{1,3}$|^specials?$|^extras?$", MatchCase::Insensitive);
    return re;
}

// The number is optional, so a bare "Part" or "S" matches too. The tail takes a range such as
// "Part 1-3" or "Season 1 to 3", but the range must end in a digit and nothing may follow it, so
// "Part of Me" does not match.
const QRegularExpression& structureFolderPattern() {
    static const QRegularExpression re = compilePattern(
        u"^(?:seasons?|series|s|specials?|disc|disk|cd|dvd|part|pt|vol(?:ume)?)[\\s._-]*\\d*"
        u"(?:\\s*[-–—to]+\\s*\\d+)?$",
        MatchCase::Insensitive);
    return re;
}

}  // namespace

bool isStructureFolderName(const QString& name) {
    // Every folder above a film or an episode is asked: the pattern runs only on a name that
    // opens with the first letter of one of its words, in any case.
    if (name.isEmpty()) return false;
    const char16_t first = caselessAscii(name.front());
    // These five letters must cover the initials of the words in structureFolderPattern. A word
    // added there with another initial would never reach the pattern unless its letter is added
    // here as well.
    if (first != u's' && first != u'd' && first != u'c' && first != u'p' && first != u'v') return false;
    return structureFolderPattern().match(name).hasMatch();
}

const QRegularExpression& filmsFolderPattern() {
    static const QRegularExpression re = compilePattern(u"^(?:movies?|films?|cinema)$", MatchCase::Insensitive);
    return re;
}

std::optional<int> seasonFromFolders(const QString& path) {
    // The segments from the deepest up, read in place: most end in no digit.
    for (qsizetype end = path.size(); end > 0;) {
        while (end > 0 && isPathSeparator(path[end - 1])) --end;
        qsizetype start = end;
        while (start > 0 && !isPathSeparator(path[start - 1])) --start;
        const QStringView segment = QStringView(path).mid(start, end - start).trimmed();
        // Moving the end here, before either continue or return, is what carries the loop to the
        // next segment up. The separators before it are stripped at the top of the next round.
        end = start;
        // Both patterns end in the season's number.
        if (segment.isEmpty() || !segment.back().isDigit()) continue;
        QRegularExpressionMatch m = seasonFolderEndPattern().match(segment);
        if (!m.hasMatch()) m = seasonFolderPattern().match(segment);
        // The capture holds at most four digits, so the conversion cannot overflow.
        if (m.hasMatch()) return m.captured(1).toInt();
    }
    return std::nullopt;
}

namespace {

// What the patterns allowed around a word: a dot, an underscore, a dash or white space.
bool isWordJoiner(QChar c) {
    return c == u'.' || c == u'_' || c == u'-' || isPatternWhiteSpace(c);
}

}  // namespace

std::optional<int> seasonWordInPath(const QString& path) {
    // The first "season" in any case, dots, dashes, underscores or white space, then a number of
    // one to three digits or a year: a season numbered by its year ("Season 2011") is read
    // whole, never as season 201. Written out rather than as a pattern: the path of every
    // episode in a season folder is read.
    constexpr std::u16string_view kWord = u"season";
    for (qsizetype i = 0; i + qsizetype(kWord.size()) <= path.size(); ++i) {
        if (!caselessAsciiAt(path, i, kWord)) continue;
        qsizetype start = i + qsizetype(kWord.size());
        while (start < path.size() && isWordJoiner(path[start])) ++start;
        qsizetype end = start;
        while (end < path.size() && isAsciiDigit(path[end])) ++end;
        const QStringView digits = QStringView(path).mid(start, end - start);
        const bool year = digits.size() == 4 && (digits.startsWith(u"19") || digits.startsWith(u"20"));
        // A run of digits that is neither a year nor at most three long does not end the search,
        // and neither does a "season" with no number. In "Seasonal/Season 3" the first hit is
        // followed by "al", so the scan goes on and returns 3; "Season 1234" gives none.
        if (year || (!digits.isEmpty() && digits.size() <= 3)) return digits.toInt();
    }
    return std::nullopt;
}

// Works upwards from the folder that holds the file and returns the first name that is still
// non-empty after the tails are cut and the rest is tidied. Skipped folders count towards the
// level limit, so a show folder above four season, disc or part folders is not reached.
QString showNameFromFolders(const QString& path) {
    static const QRegularExpression drive = compilePattern(u"^[a-zA-Z]:$");
    static const QRegularExpression shortSeason = compilePattern(u"^s\\d{1,2}$", MatchCase::Insensitive);
    static const QRegularExpression seasonTail =
        compilePattern(u"[\\s.\\-]+(?:season\\s*\\d{1,2}|s\\d{1,2})\\s*$", MatchCase::Insensitive);
    static const QRegularExpression collectionTail = compilePattern(
        u"[\\s.\\-:]+(?:the\\s+)?(?:(?:golden|complete|ultimate|definitive|platinum)\\s+)?"
        u"(?:collection|box\\s*set|boxset|complete\\s+series|volume\\s*\\d*|vol\\.?\\s*\\d+)\\s*$",
        MatchCase::Insensitive);
    static const QRegularExpression loneArticle = compilePattern(u"^(?:the|a|an)$", MatchCase::Insensitive);
    constexpr qsizetype kLevels = 4;

    QStringList segments;
    for (const QString& s : pathSegments(path)) {
        if (!s.trimmed().isEmpty()) segments << s;
    }
    // The last segment is the file itself, so at least one folder must stand before it.
    if (segments.size() < 2) return {};
    segments.removeLast();

    // With folders a/b/c/d/e above the file, the size is 5 and the lowest index 1, so e, d, c and
    // b are tried and a is not.
    const qsizetype lowest = std::max<qsizetype>(0, segments.size() - kLevels);
    for (qsizetype i = segments.size() - 1; i >= lowest; --i) {
        QString text = QString(segments[i]).replace(u'_', u' ').trimmed();
        // The skipped folders are short; a show's folder is seldom one, so the patterns are
        // tried only where they can hold.
        const bool shortName = text.size() <= 24;
        if ((text.size() == 2 && drive.match(text).hasMatch()) ||
            (shortName && (isStructureFolderName(text) || shortSeason.match(text).hasMatch()))) {
            continue;
        }
        // A season tail ends in a digit, which spares the pattern on other names. "Copper Creek
        // S02" becomes "Copper Creek".
        if (!text.isEmpty() && text.back().isDigit()) text = text.remove(seasonTail).trimmed();
        const QString lower = asciiLowered(text);
        // Each ending that collectionTail accepts contains one of these four words. A new ending
        // without one of them needs its word here, or the pattern is not run for it.
        const bool collection = mentionsAny(lower, {u"collection", u"box", u"complete", u"vol"});
        const QString shorter = collection ? QString(text).remove(collectionTail).trimmed() : text;
        // The cut is kept only when it leaves a real name. "Copper Creek - The Complete Series"
        // becomes "Copper Creek", but "The Collection" would shrink to "The" and therefore stays
        // whole.
        if (shorter.size() != text.size() && !shorter.isEmpty() && !loneArticle.match(shorter).hasMatch()) {
            text = shorter;
        }
        const QString tidy = withArticleFirst(tidyFolderTitle(text));
        if (!tidy.isEmpty()) return tidy;
    }
    return {};
}

QString tidyFolderTitle(const QString& text) {
    static const QRegularExpression bracketYearEnd = compilePattern(u"\\s*\\((19|20)\\d{2}\\)\\s*$");
    static const QRegularExpression bracketGroup = compilePattern(u"[\\[\\(\\{].*?[\\]\\}\\)]");
    static const QRegularExpression edgeDashes = compilePattern(u"^[-]+|[-]+$");

    QString t = text.trimmed();
    if (t.isEmpty()) return {};
    QString yearPart;
    // The year is lifted out first because the bracket removal below would delete it with the
    // other groups. "Copper.Creek.[x265].(2010)" sets " (2010)" aside, is reduced to "Copper
    // Creek" and gets the year back at the end.
    const QRegularExpressionMatch year = t.endsWith(u')') ? bracketYearEnd.match(t) : QRegularExpressionMatch();
    if (year.hasMatch()) {
        yearPart = QStringLiteral(" (") + year.captured(0).trimmed().mid(1, 4) + QStringLiteral(")");
        t.truncate(year.capturedStart());
    }
    t.replace(u'.', u' ');
    if (t.contains(u'[') || t.contains(u'(') || t.contains(u'{')) t = t.remove(bracketGroup);
    t = t.trimmed();
    if (t.startsWith(u'-') || t.endsWith(u'-')) t = t.remove(edgeDashes).trimmed();
    return QString(collapsedWhiteSpace(t) + yearPart).trimmed();
}

bool isGenericShowName(const QString& name) {
    // At most four digits, the word in any case and at most four digits, with dots, dashes,
    // underscores or white space around the word. Written out rather than as a pattern: the
    // show name of every episode is asked.
    static constexpr std::array<std::u16string_view, 20> kWords{
        u"episode", u"episodes", u"ep",      u"part",    u"pt",     u"chapter", u"video",
        u"videos",  u"clip",     u"clips",   u"untitled", u"unknown", u"sample", u"movie",
        u"movies",  u"season",   u"disc",    u"disk",    u"title",  u"new folder"};
    const QString text = name.trimmed();
    qsizetype start = 0;
    while (start < text.size() && start < 4 && isAsciiDigit(text[start])) ++start;
    while (start < text.size() && isWordJoiner(text[start])) ++start;
    // Accepts the end of the text straight after the word, or joiners and then at most four
    // digits. Anything else, such as a second word, makes the name a real one.
    const auto closesName = [&](qsizetype from) {
        while (from < text.size() && isWordJoiner(text[from])) ++from;
        return text.size() - from <= 4 && std::all_of(text.begin() + from, text.end(), isAsciiDigit);
    };
    // A word that fits at the start may still fail on what follows, so the others are tried too:
    // "Episodes 3" fails as "episode" because of the "s" and passes as "episodes".
    return std::any_of(kWords.begin(), kWords.end(),
                       [&](std::u16string_view word) { return caselessAsciiAt(text, start, word) && closesName(start + qsizetype(word.size())); });
}

std::optional<FolderShowSeason> parseFolderShowSeason(const QString& folderPath) {
    static const QRegularExpression shortSeason = compilePattern(u"\\b[sS](\\d{1,2})\\b");
    static const QRegularExpression seasonWord = compilePattern(u"\\bseason\\s*(\\d{1,2})\\b", MatchCase::Insensitive);
    static const QRegularExpression marker = compilePattern(u"\\bs(\\d{1,2})[. -]?e(\\d{1,2})", MatchCase::Insensitive);

    // An underscore counts as a word character, so without this change "Show_S02" would have no
    // word boundary before the "S".
    const QString name = lastPathSegment(folderPath).replace(u'_', u' ');
    QRegularExpressionMatch m;
    // The first pattern with a match wins, even if a later one would match further left. "Show
    // S02E05" fails the first, since no word boundary follows "02", and is read by the marker
    // pattern.
    for (const QRegularExpression* re : {&shortSeason, &seasonWord, &marker}) {
        m = re->match(name);
        if (m.hasMatch()) break;
    }
    if (!m.hasMatch() || m.capturedStart() == 0) return std::nullopt;
    QString show = name.left(m.capturedStart());
    // A prefix of six characters or fewer skips the year removal, because the year may be the
    // whole name: in "1923 S01" the prefix is "1923 ", five characters long.
    if (show.size() > 6) show = withoutYears(show);
    show = cleanTitleText(show);
    if (show.isEmpty()) return std::nullopt;
    return FolderShowSeason{show, m.captured(1).toInt()};
}

bool folderMatchesTitles(const QString& folderPath, const QStringList& titles, const std::optional<QString>& title) {
    static const QRegularExpression seasonName = compilePattern(u"^(season|series)\\s*\\d*$");
    if (titles.isEmpty() && !title) return false;
    QString name = lastPathSegment(folderPath);
    // A season folder says nothing about the show, so its parent is compared instead. Only one
    // level is climbed.
    if (seasonName.match(name.toLower()).hasMatch()) name = lastPathSegment(parentPath(folderPath));
    const QString cleaned = cleanTitleText(name);
    if (cleaned.isEmpty()) return false;
    for (const QString& t : titles) {
        // A score of 60 or more counts as the same name, and one matching title is enough. Empty
        // titles are passed over.
        if (!t.isEmpty() && titleSimilarity(t, cleaned) > 59) return true;
    }
    return title && !title->isEmpty() && titleSimilarity(*title, cleaned) > 59;
}

// "Copper Creek/Season 2/Extras/a.mkv" climbs from Extras to Season 2 to Copper Creek and stops
// there, as that name is no step. At the top of the path, where the parent is empty or the folder
// itself, the climb ends on the current folder.
QString showRootFolder(const QString& filePath) {
    QString folder = parentPath(filePath);
    for (int step = 0; step < 3; ++step) {
        if (!showRootStepPattern().match(lastPathSegment(folder).trimmed()).hasMatch()) break;
        const QString parent = parentPath(folder);
        if (parent == folder || parent.isEmpty()) break;
        folder = parent;
    }
    return folder;
}

bool looksLikeReleaseName(const QString& fileName, const QString& path) {
    static const QRegularExpression separators = compilePattern(u"[._\\-]+");
    static const QRegularExpression episode = compilePattern(
        u"s\\d{1,2}[ ._-]*e\\d{1,3}|\\b\\d{1,2}x\\d{1,3}\\b|\\bepisode[ ._-]*\\d+", MatchCase::Insensitive);
    static const QRegularExpression releaseWord = compilePattern(
        u"\\b(4|8)k\\b|\\b(360|480|540|576|720|1080|1440|2160)p\\b|blu[ ._-]?ray|b[rd]rip|web[ ._-]?rip|"
        u"web[ ._-]?dl|hdtv|dvd[ ._-]?rip|remux|x26[45]|h\\.?26[45]|hevc|xvid|divx|\\bac3\\b|\\bdts\\b|\\bddp?\\b|"
        u"hdr10|dolby|proper|repack|\\bremastered\\b|\\bextended\\b|\\bunrated\\b",
        MatchCase::Insensitive);

    const QString base = withoutExtension(fileName);
    const QString spaced = QString(base).replace(separators, QStringLiteral(" "));
    // Both forms are needed: in "Show_1x02" the underscore hides the word boundary before the "1",
    // which appears once the separators are spaces.
    if (episode.match(base).hasMatch() || episode.match(spaced).hasMatch()) return true;
    if (releaseWord.match(spaced).hasMatch()) return true;
    const QStringList dotted = base.split(u'.');
    const auto filled =
        std::count_if(dotted.begin(), dotted.end(), [](const QString& p) { return !p.trimmed().isEmpty(); });
    // Two non-blank parts around a dot are taken as dotted release naming: "Copper.Creek" passes,
    // "holiday" does not.
    if (filled >= 2) return true;
    for (const QString& segment : pathSegments(parentPath(path))) {
        if (isStructureFolderName(segment)) return true;
    }
    return false;
}

// The patterns are case-sensitive and rely on the lower-casing done here. A frame size such as
// "1920x1080" is not read as an episode, since at most two digits may stand on each side of the
// "x".
bool hasEpisodeClue(const QString& fileName, const QString& path) {
    static const QRegularExpression marker = compilePattern(u"\\bs\\d{1,2}[ ._-]?e\\d{1,3}[a-d]?\\b");
    static const QRegularExpression crossed = compilePattern(u"\\b\\d{1,2}x\\d{1,2}\\b");
    static const QRegularExpression seasonFolder = compilePattern(u"season\\s*\\d+");
    const QString name = fileName.toLower().replace(u'.', u' ').replace(u'_', u' ');
    const QString folders = path.toLower().replace(u'\\', u'/');
    return marker.match(name).hasMatch() || crossed.match(name).hasMatch() || seasonFolder.match(folders).hasMatch();
}

}  // namespace vlx
