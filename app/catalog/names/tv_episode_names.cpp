// The TV reading of a file name: the token reading first, completed from the folders; when it
// finds no episode, a fallback of ordered patterns on the whole name.
#include "app/catalog/names/tv_episode_names.h"

#include "app/catalog/names/episode_marker_forms.h"
#include "app/catalog/names/film_names.h"
#include "app/catalog/names/folder_clues.h"
#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/path_text.h"
#include "app/catalog/names/title_cleaners.h"

namespace vlx {

namespace {

// The words of a season's bonus material; the show's name stops before them.
const QRegularExpression& extrasPattern() {
    static const QRegularExpression re = compilePattern(
        u"(?<![\\p{L}\\d])(?:extras?|bonus|featurettes?|gag[\\s.]reels?|bloopers?|outtakes?|deleted[\\s.]scenes?|"
        u"behind[\\s.]the[\\s.]scenes)(?![\\p{L}\\d])",
        MatchCase::Insensitive);
    return re;
}

// Whether the name may hold an extras word: each holds one of these stems. None holds an "s" or
// a "k", which, ignoring case, the pattern also reads in "ſ" and the Kelvin sign.
bool mayNameExtras(const QString& name) {
    return mentionsAny(asciiLowered(name),
                       {u"extra", u"bonu", u"featurette", u"gag", u"blooper", u"outta", u"deleted", u"behind"});
}

// Words that call a file a whole season or series rather than an episode ("Complete",
// "Complete Series", "Box Set"); neither the show's name nor an episode title.
QString withoutPackWords(const QString& text) {
    static const QRegularExpression packWords = compilePattern(
        u"(?<![\\p{L}\\d])(?:the[\\s.]+)?(?:complete|integrale|intégrale)(?:[\\s.]+(?:series|seasons?|collection))?"
        u"(?![\\p{L}\\d])|(?<![\\p{L}\\d])box[\\s.]?set(?![\\p{L}\\d])",
        MatchCase::Insensitive);
    return QString(text).remove(packWords);
}

// Fills what the token reading could not know from the name alone: an episode end written as
// a later "E<n>", the show name and the season of the folders.
void completeFromFolders(ParsedContext& result, const QString& fileName, const QString& name, const QString& path,
                         bool tvFolderHint) {
    static const QRegularExpression leadingNumber = compilePattern(u"^(\\d{1,2})(?!\\d)");

    ParsedEpisode& tv = result.tv;
    if (!tv.episodeEnd) tv.episodeEnd = lastEpisodeMarker(name, tv.season, tv.episode);
    const QString show = result.showName.trimmed();
    if (show.isEmpty() || isGenericShowName(show)) {
        const QString fromFolders = showNameFromFolders(path);
        if (!fromFolders.isEmpty()) {
            result.showName = fromFolders;
            tv.showNameFromPath = true;
        }
    }
    if (!tvFolderHint) return;
    const std::optional<int> folderSeason = seasonWordInPath(path);
    if (tv.seasonInferred && folderSeason) tv.season = *folderSeason;
    if (tv.bareNumericSE && folderSeason) {
        const QRegularExpressionMatch lead = leadingNumber.match(withoutExtension(lastPathSegment(fileName)).trimmed());
        if (lead.hasMatch() && lead.captured(1).toInt() > 0) {
            const int episode = lead.captured(1).toInt();
            tv.season = *folderSeason;
            tv.episode = episode;
            tv.episodeEnd = std::nullopt;
            tv.allEpisodes = {episode};
            tv.seasonInferred = false;
        }
    }
}

// Where the episode marker stands in the name and what it says; a daily show's air date
// marks where the show name ends and the episode title begins, but gives no numbers.
struct MarkerReading {
    qsizetype start = 0;
    qsizetype end = 0;
    std::optional<int> season;
    std::optional<int> episode;
    std::optional<int> episodeEnd;
    bool seasonInferred = false;
};

// One or two digits are an episode of season 1; three digits season and two-digit episode;
// four digits two and two.
MarkerReading numberReading(const QRegularExpressionMatch& m) {
    const QString digits = m.captured(1);
    MarkerReading r{m.capturedStart(), m.capturedEnd(), 1, digits.toInt(), std::nullopt, true};
    if (digits.size() >= 3) {
        const qsizetype cut = digits.size() - 2;
        r.season = digits.left(cut).toInt();
        r.episode = digits.mid(cut).toInt();
    }
    return r;
}

std::optional<MarkerReading> fallbackMarker(const QString& name, const QString& path, bool tvFolderHint) {
    static const QRegularExpression seMarker = compilePattern(
        u"\\bs(\\d{1,2}|(?:19|20)\\d{2})[. \\-]*[eExX](\\d{1,3})(?:[. \\-]*[eExX](\\d{1,3}))?([a-d])?\\b",
        MatchCase::Insensitive);
    static const QRegularExpression crossed =
        compilePattern(u"\\b(\\d{1,2})x(\\d{1,2})(?:-\\d{1,2}x(\\d{1,2}))?\\b", MatchCase::Insensitive);
    // A four-digit year at the start of a name is never read as a season and episode.
    static const QList<QRegularExpression> numberPatterns{
        compilePattern(u"\\s[-–—]?\\s*[eE](\\d{1,3})\\b", MatchCase::Insensitive),
        compilePattern(u"^(?:-| )\\s*e(\\d{1,3})\\b", MatchCase::Insensitive),
        compilePattern(u"^(?!(?:19|20)\\d{2}[\\s.+\\-])(\\d{3,4})[\\s.+\\-]", MatchCase::Insensitive),
        compilePattern(u"^(?!(?:19|20)\\d{2}[A-Za-z])(\\d{3,4})(?=[A-Za-z])"),
    };
    static const QRegularExpression numberDashNumber = compilePattern(u"\\b(\\d+)(?=-(\\d{1,3})\\b)");
    static const QRegularExpression seasonOnly =
        compilePattern(u"(?<![\\p{L}\\d])s(\\d{1,2}|(?:19|20)\\d{2})(?![\\p{L}\\d])", MatchCase::Insensitive);

    for (const QRegularExpression* re : {&seMarker, &crossed}) {
        const QRegularExpressionMatch m = re->match(name);
        if (!m.hasMatch()) continue;
        std::optional<int> end;
        if (m.capturedLength(3) > 0) end = m.captured(3).toInt();
        return MarkerReading{
            m.capturedStart(), m.capturedEnd(), m.captured(1).toInt(), m.captured(2).toInt(), end, false};
    }
    if (const QRegularExpressionMatch date = airDatePattern().match(name); date.hasMatch()) {
        return MarkerReading{date.capturedStart(), date.capturedEnd(), std::nullopt, std::nullopt, std::nullopt, false};
    }
    for (const QRegularExpression& re : numberPatterns) {
        const QRegularExpressionMatch m = re.match(name);
        if (m.hasMatch()) return numberReading(m);
    }
    // A season pack or a season's extras ("Show S02 Complete", "Show S01 Extras", "Show S00
    // Pilot"): a season and no episode.
    if (const QRegularExpressionMatch m = seasonOnly.match(name); m.hasMatch()) {
        return MarkerReading{m.capturedStart(), m.capturedEnd(), m.captured(1).toInt(),
                             std::nullopt,      std::nullopt,    false};
    }
    if (const QRegularExpressionMatch m = extrasPattern().match(name); m.hasMatch() && m.capturedStart() > 0) {
        return MarkerReading{m.capturedStart(), m.capturedStart(), std::nullopt, std::nullopt, std::nullopt, false};
    }
    if (!tvFolderHint) return std::nullopt;
    const std::optional<int> folderSeason = seasonWordInPath(path);
    if (!folderSeason) return std::nullopt;
    // "<season>-<episode>" with the folder's season number, as in "Show - 2-07" under "Season 2".
    const QString seasonText = QString::number(*folderSeason);
    for (auto it = numberDashNumber.globalMatch(name); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) != seasonText) continue;
        return MarkerReading{m.capturedStart(1),    m.capturedEnd(2), *folderSeason,
                             m.captured(2).toInt(), std::nullopt,     false};
    }
    return std::nullopt;
}

ParsedContext parseFallback(QString name, const QString& path, bool tvFolderHint) {
    static const QRegularExpression partPattern =
        compilePattern(u"\\b(?:pt|part|cd)[ .]?(\\d)\\b", MatchCase::Insensitive);
    static const QRegularExpression moreEpisodes =
        compilePattern(u"^(?:[. \\-]*[eE]\\d{1,3})+", MatchCase::Insensitive);
    static const QRegularExpression episodeNumber = compilePattern(u"[eE](\\d{1,3})");
    static const QRegularExpression pictureSize = compilePattern(u"\\b[1-9]\\d{2,3}x[1-9]\\d{2,3}\\b");

    std::optional<int> part;
    const QRegularExpressionMatch partMatch = partPattern.match(name);
    if (partMatch.hasMatch()) {
        part = partMatch.captured(1).toInt();
        name.remove(partMatch.capturedStart(), partMatch.capturedLength());
    }

    const std::optional<MarkerReading> marker = fallbackMarker(name, path, tvFolderHint);
    QString show;
    QString titleText;
    std::optional<int> season;
    std::optional<int> episode;
    std::optional<int> episodeEnd;
    bool seasonInferred = false;
    if (marker) {
        season = marker->season;
        episode = marker->episode;
        episodeEnd = marker->episodeEnd;
        seasonInferred = marker->seasonInferred;
        if (marker->start > 0) {
            show = withoutPackWords(name.left(marker->start));
            if (show.size() > 6) show = withoutYears(show);
            show = withArticleFirst(withCountryBracketed(cleanTitleText(show)));
        }
        qsizetype markerEnd = marker->end;
        const QRegularExpressionMatch more = moreEpisodes.match(name.mid(markerEnd));
        if (episode && more.hasMatch()) {
            int last = 0;
            for (auto it = episodeNumber.globalMatch(more.captured(0)); it.hasNext();)
                last = it.next().captured(1).toInt();
            if (last > *episode) episodeEnd = last;
            markerEnd += more.capturedEnd();
        }
        if (episode && !episodeEnd) {
            if (const std::optional<EpisodeRange> range = episodeRangeAfter(name, *season, *episode)) {
                episodeEnd = range->episodes.back();
                markerEnd = std::max(markerEnd, range->end);
            }
        }
        titleText = withoutPackWords(name.mid(markerEnd));
        titleText.truncate(junkStartIndex(titleText));
        if (!episodeEnd) episodeEnd = lastEpisodeMarker(name, season, episode);
    } else if (const QRegularExpressionMatch size = pictureSize.match(name);
               size.hasMatch() && size.capturedStart() > 0) {
        // "Show 1444x866 Episode Name": a picture size between the show and the episode's title
        // belongs to neither.
        show = withArticleFirst(withCountryBracketed(cleanTitleText(name.left(size.capturedStart()))));
        titleText = name.mid(size.capturedEnd());
    }

    bool fromPath = false;
    if (show.trimmed().isEmpty()) {
        const QString fromFolders = showNameFromFolders(path);
        fromPath = !fromFolders.isEmpty();
        show = fromPath ? fromFolders : QString();
    }
    if (!season) {
        season = seasonFromFolders(path);
        if (season) seasonInferred = true;
    }

    ParsedContext result;
    result.kind = MediaKind::TV;
    result.showName = show;
    result.candidateTitle = cleanEpisodeTitle(titleText);
    result.year = firstYearIn(name);
    result.tv.reading = EpisodeReading::Patterns;
    result.tv.showNameFromPath = fromPath;
    result.tv.season = season;
    result.tv.episode = episode;
    result.tv.episodeEnd = episodeEnd;
    result.tv.part = part;
    result.tv.seasonInferred = seasonInferred;
    return result;
}

}  // namespace

namespace {

bool readTvFolderHint(const QString& parent) {
    // A folder named only by the word ("Season 2", "season02", "Series", "Seasons 1-3"); a
    // folder or file whose name merely begins with it ("Seasons of Love (2018)") says nothing.
    static const QRegularExpression seasonFolder = compilePattern(
        u"^(?:seasons?|series)(?:[\\s._-]*(?:(?:19|20)\\d{2}|\\d{1,3})(?:\\s*[-–—]\\s*\\d{1,3})?)?(?:\\s*[\\[(].*)?$",
        MatchCase::Insensitive);
    const QString folders = asciiLowered(parent).replace(u'\\', u'/');
    if (mentionsAny(folders, {u"/tv shows", u"tv series"})) return true;
    if (!mentionsAny(folders, {u"season", u"series"})) return false;
    const QStringList segments = pathSegments(folders);
    return std::any_of(segments.begin(), segments.end(), [](const QString& s) {
        const QString segment = s.trimmed();
        return (segment.startsWith(u"season") || segment.startsWith(u"series")) &&
               seasonFolder.match(segment).hasMatch();
    });
}

}  // namespace

bool hasTvFolderHint(const QString& path) {
    // Only the folders count, and a scan meets a folder's files one after the
    // other: each thread keeps the answer for its last folder.
    thread_local QString lastParent;
    thread_local bool lastAnswer = false;
    const QStringView parent = parentPathView(path);
    if (parent.isNull() || lastParent.isNull() || parent != lastParent) {
        lastParent = parent.toString();
        lastAnswer = readTvFolderHint(lastParent);
    }
    return lastAnswer;
}

namespace {

ParsedContext readTvName(const QString& fileName, const QString& path) {
    const QString name = canonicalEpisodeMarkers(preparedBaseName(fileName));
    const bool hint = hasTvFolderHint(path);
    std::optional<ParsedContext> result = parseEpisodePatterns(name, hint);
    if (result) {
        completeFromFolders(*result, fileName, name, path, hint);
    } else {
        result = parseFallback(name, path, hint);
    }
    if (mayNameExtras(name) && extrasPattern().match(name).hasMatch()) result->tv.extra = true;
    return *result;
}

}  // namespace

ParsedContext parseTvName(const QString& fileName, const QString& path) {
    ParsedContext result = readTvName(fileName, path);
    // A file named only by its release group's code holds its episode in the release folder's
    // name ("Show.S01E02.720p-GRP/grp-show102.mkv"); so does one named by a stamp, whose digits
    // read at best as a bare number ("Show.S03E07.WEB-GRP/20161219_0635.mkv").
    if (!result.tv.episode || result.tv.bareNumericSE) {
        if (const std::optional<QString> folder = releaseFolderStandIn(fileName, path)) {
            // The folder's name is read whole, as a file name with the file's own extension.
            const QString extension = lastPathSegment(fileName).mid(withoutExtension(lastPathSegment(fileName)).size());
            ParsedContext fromFolder = readTvName(*folder + extension, path);
            if (fromFolder.tv.episode) return fromFolder;
        }
    } else if (startsWithDashedCode(withoutExtension(lastPathSegment(fileName)))) {
        // "GRP-Show.S01E02…" in the release folder "Show.S01E02…-GRP": the folder's show.
        if (const std::optional<QString> folder = releaseFolderName(path)) {
            const QString extension = lastPathSegment(fileName).mid(withoutExtension(lastPathSegment(fileName)).size());
            const ParsedContext fromFolder = readTvName(*folder + extension, path);
            if (fromFolder.tv.episode == result.tv.episode &&
                isFolderTitleWithGroupCode(result.showName, fromFolder.showName)) {
                result.showName = fromFolder.showName;
            }
        }
    }
    return result;
}

}  // namespace vlx
