/*
 * Sorts media files into episodes and films and hands each name to the matching parser. A kind
 * given by the caller wins; otherwise guessMediaKind tries folder and name clues in a fixed order,
 * where the first hit decides. The helpers at the end tidy a raw file name before patterns are
 * matched against it.
 */
#include "app/library/identify/media_name_parser.h"

#include "app/library/identify/film_names.h"
#include "app/library/identify/folder_clues.h"
#include "app/library/identify/identify_regex.h"
#include "app/library/identify/path_text.h"
#include "app/library/identify/tv_episode_names.h"

namespace vlx {

ParsedContext parseMediaName(const QString& fileName, const QString& path, const std::optional<QString>& type) {
    // Any given type other than exactly "TV" is parsed as a film.
    const QString kind = type ? *type : guessMediaKind(fileName, path);
    return parseAs(kind == QStringLiteral("TV") ? MediaKind::TV : MediaKind::Movie, fileName, path);
}

ParsedContext parseAs(MediaKind kind, const QString& fileName, const QString& path) {
    if (kind == MediaKind::TV) return parseTvName(fileName, path);
    return parseMovieTitle(fileName);
}

QString guessMediaKind(const QString& fileName, const QString& path) {
    static const QRegularExpression seMarker = compilePattern(u"\\bs\\d{1,2}[. -]?e\\d{1,2}\\b");
    static const QRegularExpression crossed = compilePattern(u"\\b\\d{1,2}x\\d{1,2}\\b");
    static const QRegularExpression seasonWord = compilePattern(u"\\bseason\\s*\\d+\\b");
    static const QRegularExpression dashEpisode = compilePattern(u"[\\s\\-]e\\d{1,3}\\b");
    static const QRegularExpression episodeWord = compilePattern(u"\\bepisode\\s*\\d{1,4}\\b");
    static const QRegularExpression epWord = compilePattern(u"\\bep\\s*\\d{1,4}\\b");
    static const QRegularExpression leadingDigits = compilePattern(u"^(\\d{3,4})[. _+\\-]");
    static const QRegularExpression yearDigits = compilePattern(u"^(19|20)\\d{2}$");
    const QString tv = QStringLiteral("TV");
    const QString movie = QStringLiteral("Movie");

    // An underscore counts as a word character in a regex, so "show_s01e02" would have no word
    // boundary before the "s"; as a space it does. Lower-casing lets the patterns and folder tests
    // use small letters only.
    const QString name = fileName.toLower().replace(u'.', u' ').replace(u'_', u' ');
    const QString folders = path.toLower().replace(u'\\', u'/');
    const auto inFolders = [&](const char16_t* text) { return folders.contains(QStringView(text)); };

    if (inFolders(u"/tv shows") || inFolders(u"tv series") || inFolders(u"/series") || inFolders(u"/season")) {
        return tv;
    }
    if (seasonFromFolders(path)) return tv;
    // Tested before the film folders, so "Show.S01E02.mkv" under "/movies" is still an episode.
    if (seMarker.match(name).hasMatch() || crossed.match(name).hasMatch()) return tv;
    // From here on the clues are weaker, such as "season 2" or "ep 5" in a name, and a film folder
    // overrules them.
    if (inFolders(u"/movies") || inFolders(u"/films")) return movie;
    if (seasonWord.match(name).hasMatch() || dashEpisode.match(name).hasMatch()) return tv;
    // The closing slash demands the whole folder name, so "/shows-old/" does not count.
    if (inFolders(u"/tv/") || inFolders(u"/shows/") || inFolders(u"/anime/")) return tv;
    if (episodeWord.match(name).hasMatch() || epWord.match(name).hasMatch()) return tv;
    const QRegularExpressionMatch lead = leadingDigits.match(name);
    if (!lead.hasMatch()) return movie;
    // Leading digits that look like a year mean a film: "1917.mkv" is a film, while "101 -
    // Pilot.mkv" is read as an episode number.
    return yearDigits.match(lead.captured(1)).hasMatch() ? movie : tv;
}

MediaKind pickParserForPath(const QString& fileName, const QString& path) {
    return guessMediaKind(fileName, path) == QStringLiteral("TV") ? MediaKind::TV : MediaKind::Movie;
}

QString stripSiteTag(const QString& name) {
    static const QRegularExpression siteTag =
        compilePattern(u"^[\\s.\\-]*(?:[\\[(][^\\]).]*\\.[A-Za-z]{2,6}[\\])]|www\\.[\\w-]+(?:\\.[\\w-]+)+)[\\s.\\-]*",
                       MatchCase::Insensitive);
    const QRegularExpressionMatch m = siteTag.match(name);
    if (!m.hasMatch()) return name;
    const QString rest = name.mid(m.capturedEnd());
    // A name that is nothing but a tag is kept whole, so the result is not left blank.
    return rest.trimmed().isEmpty() ? name : rest;
}

QString preparedBaseName(const QString& fileName) {
    // Underscores become spaces so that word boundaries work: "Film_2010_x.mkv" gives "Film 2010
    // x", where the year stands alone.
    return stripSiteTag(withoutExtension(lastPathSegment(fileName))).replace(u'_', u' ');
}

}  // namespace vlx
