/*
 * Answers what a file name is (a video, a camera recording, a download in progress) and reduces
 * names to keys and numbers that can be compared. The shared patterns are function-local statics,
 * compiled on first use and handed out by const reference. Both keys are made by cutting a name
 * down to lower-case words, one from what follows the episode marker, the other from the show. The
 * candidate functions rank search hits by the score bestTitleMatch gives.
 */
#include "app/catalog/names/name_keys.h"

#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/naming_text.h"
#include "app/catalog/names/title_similarity.h"
#include "app/core/file_name_split.h"

#include <nlohmann/json.hpp>

namespace vlx {

const QStringList& videoExtensions() {
    static const QStringList extensions{
        QStringLiteral(".mp4"), QStringLiteral(".mkv"),  QStringLiteral(".avi"),  QStringLiteral(".mov"),
        QStringLiteral(".wmv"), QStringLiteral(".flv"),  QStringLiteral(".webm"), QStringLiteral(".m4v"),
        QStringLiteral(".ts"),  QStringLiteral(".m2ts"), QStringLiteral(".vob"),  QStringLiteral(".divx"),
        QStringLiteral(".ogv"), QStringLiteral(".3gp"),  QStringLiteral(".3g2"),  QStringLiteral(".asf"),
        QStringLiteral(".rm"),  QStringLiteral(".rmvb"),
    };
    return extensions;
}

bool isVideoFile(const QString& path) {
    // Without a separator both searches give -1, and mid(0) keeps the whole text; otherwise a dot
    // in a folder's name stays out of the extension.
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString extension = dottedExtensionOf(path.mid(separator + 1)).toLower();
    if (extension.isEmpty() || !videoExtensions().contains(extension)) return false;
    // Asked for every file beside a video a batch renames: the expression
    // runs only for a name that can be a download in progress.
    if (!path.contains(QLatin1String(".tmp."), Qt::CaseInsensitive)) return true;
    return !partialDownloadPattern().match(path).hasMatch();
}

const QRegularExpression& partialDownloadPattern() {
    static const QRegularExpression re =
        compilePattern(u"\\.(mkv|mp4|m4v)\\.tmp\\.(mkv|mp4|m4v)$", MatchCase::Insensitive);
    return re;
}

// The word boundaries of the second form keep a frame size such as 1920x1080 from reading as an
// episode: only one or two digits may stand before the x.
const QRegularExpression& cameraEpisodeMarkerPattern() {
    static const QRegularExpression re = compilePattern(u"[Ss]\\d{1,3}[ ._-]?[Ee]\\d{1,4}|\\b\\d{1,2}x\\d{2,3}\\b");
    return re;
}

// Anchored at the start and open at the end. A word prefix counts only with a digit after it, at
// most one separator between, so "IMG_1234" matches and "Video Diary" does not. Plain digits need
// a run of nine, or eight and six around a separator.
const QRegularExpression& cameraNamePattern() {
    static const QRegularExpression re = compilePattern(
        u"^(?:(?:pxl|img|vid|mvimg|dsc[nf]?|gopr|gh\\d\\d|dji|mov|mvi|dcim|screen[ _-]?recording|whatsapp[ _]video|"
        u"signal|snapchat|trim|video)[ _-]?\\d|\\d{8}[ _-]?\\d{6}|\\d{9,}|[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-)",
        MatchCase::Insensitive);
    return re;
}

const QRegularExpression& nameYearPattern() {
    static const QRegularExpression re = compilePattern(u"(?<![0-9])(19[0-9]{2}|20[0-9]{2})(?![0-9])");
    return re;
}

std::optional<int> yearInText(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    std::optional<int> last;
    // Each match overwrites the one before, so the last year wins: "Blade Runner 2049 (2017)"
    // gives 2017.
    for (auto it = nameYearPattern().globalMatch(*text); it.hasNext();) last = it.next().captured(1).toInt();
    return last;
}

const QRegularExpression& seasonEpisodePattern() {
    static const QRegularExpression re = compilePattern(u"[Ss](\\d{1,3})[ ._-]?[Ee](\\d{1,4})");
    return re;
}

// Reads only the start of the text: "105 Title" gives season 1 and episode 05. The lookahead
// refuses a fourth digit, so "1055" gives nothing, and so does a leading 0.
const QRegularExpression& threeDigitEpisodePattern() {
    static const QRegularExpression re = compilePattern(u"^([1-9])(\\d\\d)(?!\\d)");
    return re;
}

QString trailingTitleKey(const QString& fileName) {
    static const QRegularExpression extension = compilePattern(u"\\.[^.]+$");
    static const QRegularExpression marker = compilePattern(u"[Ss]\\d{1,2}[Ee]\\d{1,3}(?:[Ee]\\d{1,3})*");
    static const QRegularExpression year = compilePattern(u"\\b(19|20)\\d{2}\\b");
    static const QRegularExpression separators = compilePattern(u"[\\._\\-\\s]+");
    static const QRegularExpression releaseWords = compilePattern(
        u"\\b(?:\\d{3,4}[pki]|[48]k|hevc|x26[45]|h\\.?26[45]|web-?dl|web-?rip|bluray|blu-ray|hdtv|dvdrip|bdrip|remux|"
        u"aac|ac3|dts|truehd|atmos|hdr(?:10)?|dovi|dv|repack|proper|extended|uncut|remastered|rerip|amzn|disney|nf|"
        u"hulu|rarbg|yify|yts|psa|tigole|edge\\d*)\\b");
    static const QRegularExpression whiteRun = compilePattern(u"\\s+");

    const QString base = QString(fileName).remove(extension);
    qsizetype start = 0;
    // The year is tried only when there is no marker; with neither, start stays 0 and the whole
    // name makes the key. "Show.S01E02.The.Pilot.1080p.HEVC.mkv" is cut to ".The.Pilot.1080p.HEVC"
    // and ends as "the pilot".
    if (const QRegularExpressionMatch m = marker.match(base); m.hasMatch()) {
        start = m.capturedEnd();
    } else if (const QRegularExpressionMatch y = year.match(base); y.hasMatch()) {
        start = y.capturedEnd();
    }
    QString key = base.mid(start).toLower();
    // Separators become spaces before the release words are looked for, because an underscore
    // counts as a word character: in "pilot_1080p" there is no word boundary before the 1.
    key.replace(separators, QStringLiteral(" "));
    key.replace(releaseWords, QStringLiteral(" "));
    key.replace(whiteRun, QStringLiteral(" "));
    return key.trimmed();
}

QString itemShowKey(const QString& kind, const QString& fileName, const QString& originalPath,
                    const QString& proposedName) {
    // Letters and digits of every script make the key: a name in Cyrillic, Japanese or Greek
    // keeps its own key instead of sharing the empty one with every other such show.
    static const QRegularExpression nonAlnumRun = compilePattern(u"[^\\p{L}\\p{N}]+");
    static const QRegularExpression extension = compilePattern(u"\\.[a-z0-9]{2,4}$");
    static const QRegularExpression marker = compilePattern(u"s\\d{1,2}\\s*e\\d{1,3}");
    static const QRegularExpression year = compilePattern(u"\\b(19|20)\\d{2}\\b");
    static const QRegularExpression releaseWords = compilePattern(
        u"\\b(2160p|1080p|720p|480p|4k|uhd|hdr|x264|x265|hevc|h264|h265|bluray|webrip|web-dl|webdl|dvdrip|remux|hdtv|"
        u"aac|dts|ddp?5\\.1)\\b");

    if (kind == QStringLiteral("TV")) {
        const QString show = parseMediaName(fileName, originalPath).showName.trimmed().toLower();
        if (!show.isEmpty()) return QString(show).replace(nonAlnumRun, QStringLiteral(" ")).trimmed();
    }
    QString key = (proposedName.isEmpty() ? fileName : proposedName).toLower();
    key.remove(extension);
    key.replace(marker, QStringLiteral(" "));
    key.replace(year, QStringLiteral(" "));
    key.replace(releaseWords, QStringLiteral(" "));
    // Punctuation goes last because "web-dl" and "ddp5.1" are matched with theirs still in place.
    // "Heat.1995.1080p.BluRay.mkv" ends as "heat".
    key.replace(nonAlnumRun, QStringLiteral(" "));
    return key.trimmed();
}

QString tidySuggestedName(const QString& suggestedName) {
    static const QRegularExpression whiteRuns = compilePattern(u"\\s{2,}");
    if (suggestedName.contains(u'/') || suggestedName.contains(u'\\')) return suggestedName;
    // Removing a forbidden character can leave two spaces, as in "A : B", and sanitizeFileName
    // joins them only while drop characters are set. Joining them here only shortens the name, so
    // its byte limit still holds.
    return sanitizeFileName(suggestedName).replace(whiteRuns, QStringLiteral(" "));
}

int bestCandidateScore(const QString& name, const std::vector<SearchHitRecord>& candidates) {
    int best = 0;
    for (const SearchHitRecord& hit : candidates) best = std::max(best, bestTitleMatch(name, hit.names).score);
    return best;
}

std::optional<QString> bestCandidateTitle(const QString& name, const std::vector<SearchHitRecord>& candidates) {
    constexpr int kAcceptAbove = 79;
    std::optional<TitleMatch> best;
    for (const SearchHitRecord& hit : candidates) {
        const TitleMatch match = bestTitleMatch(name, hit.names);
        if (match.name.isEmpty()) continue;
        // Only a higher score replaces the best, so the earlier hit wins a tie.
        if (!best || match.score > best->score) best = match;
    }
    // Scores are whole numbers: 80 is accepted and 79 is not.
    if (!best || best->score <= kAcceptAbove) return std::nullopt;
    return best->name;
}

// Two digits are a minimum: season 1 with episode 105 gives "S01E105".
QString formatSeasonEpisode(std::optional<int> season, std::optional<int> episode) {
    return QStringLiteral("S%1E%2")
        .arg(season.value_or(0), 2, 10, QLatin1Char('0'))
        .arg(episode.value_or(0), 2, 10, QLatin1Char('0'));
}

}  // namespace vlx
