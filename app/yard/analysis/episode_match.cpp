/*
 * Turns a looked-up episode, or failing that the parsed file name, into an item's numbers, title,
 * proposed name, folder and status, and scores how well names and paths fit a series. The two
 * apply functions change the item in memory and save nothing. Both settle the numbers first and
 * build the name and folder from them last, and both leave numbers alone that the user set by
 * hand. The scoring functions work on their arguments only, so they can be called in any order.
 */
#include "app/yard/analysis/episode_match.h"

#include "app/catalog/names/identify_regex.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/title_similarity.h"
#include "app/naming/folder_layouts.h"
#include "app/naming/media_file_name.h"
#include "app/naming/proposed_names.h"

#include <algorithm>

namespace vlx {

namespace {

ParsedContext tvParse(const MediaItem& item) {
    return parseMediaName(item.fileName, item.originalPath, MediaKind::TV);
}

QStringList nameParts(const QString& name) {
    // Splits at a slash or bar with any spaces around it: "The Storm / The Calm" gives two parts.
    // Blank parts are dropped, so "Pilot /" gives one.
    static const QRegularExpression separator = compilePattern(u"\\s*/\\s*|\\s*\\|\\s*");
    QStringList parts;
    for (const QString& part : name.split(separator)) {
        if (const QString trimmed = part.trimmed(); !trimmed.isEmpty()) parts << trimmed;
    }
    return parts;
}

bool hasPartSeparator(const QString& name) {
    return name.contains(u'/') || name.contains(u'|');
}

// A season and episode the user set by hand stay as they are: a re-read of the
// file name would otherwise name the file after numbers the user corrected.
bool keepsManualNumbers(const MediaItem& item) {
    return item.manualOverride && item.season && item.episode;
}

bool containsWord(const QString& text, const QString& word) {
    // The word must not touch a letter or digit of any script: "art" is not found in "party" but
    // is in "art_2". Letter case counts, and both callers pass text in lower case, so a keyword
    // has to be in lower case to match. Escaping makes signs in the word match literally.
    return QRegularExpression(QStringLiteral("(?<![\\p{L}\\p{N}])") + QRegularExpression::escape(word) +
                              QStringLiteral("(?![\\p{L}\\p{N}])"))
        .match(text)
        .hasMatch();
}

}  // namespace

QString episodeFileName(const MediaItem& item, const QString& show, const EpisodeName& name,
                        const NamingSettingsSnapshot& settings) {
    return buildNameFromSettings(SettingsNameInput{show, name.season, name.episode, name.episodeEnd, name.title,
                                                   std::nullopt, item.extension, item.part},
                                 settings);
}

// The numbers are settled in stages: the looked-up ones, then a range end from the file name,
// then, unless `keepLookedUpNumbers` is set, the file name's own season and episode. An empty
// `fileTitle` means the title is parsed from the file name.
void applyEpisodeMatch(MediaItem& item, const SeriesRef& series, const EpisodeFacts& episode, YardStatus status,
                       const NamingSettingsSnapshot& settings, const QString& fileTitle, bool keepLookedUpNumbers) {
    const std::optional<int> es = episode.season;
    const std::optional<int> ee = episode.episode;
    // A file that covers several episodes keeps its range. An item for 3 to 4 that was matched on
    // episode 4 would otherwise start at 4, and the next step would then drop its end.
    const bool validRange = item.episodeEnd && item.episode && *item.episode < *item.episodeEnd;
    if (!validRange && es && ee && !keepsManualNumbers(item)) {
        item.season = es;
        item.episode = ee;
    }
    // An end at or before the start, such as 5 to 5, is no range. It is cleared first so that the
    // file name can supply a proper one.
    if (item.episodeEnd && item.episode && *item.episode >= *item.episodeEnd) item.episodeEnd.reset();
    if (!item.episodeEnd && !item.fileName.isEmpty()) {
        const std::optional<int> end = tvParse(item).tv.episodeEnd;
        if (end && *end > item.episode.value_or(0)) item.episodeEnd = end;
    }

    QString title = fileTitle;
    if (title.isEmpty() && !item.fileName.isEmpty()) title = tvParse(item).candidateTitle.trimmed();
    const QString picked = pickNamePart(title, episode.name.trimmed());
    // A title that itself holds an episode marker is dropped, and the name below is then built
    // without a title.
    item.episodeTitle = hasEpisodeMarker(picked, series.name) ? std::nullopt : std::optional<QString>(picked);
    item.overview = episode.overview;

    // The item's numbers come first, then the looked-up ones, then 1. Both are therefore set when
    // they are read just below, while the item's own fields may stay empty.
    EpisodeName name{item.season ? item.season : es.value_or(1), item.episode ? item.episode : ee.value_or(1),
                     item.episodeEnd, item.episodeTitle};
    const bool firstEpisode = *name.season == 1 && *name.episode == 1;
    // The file name's numbers win for a first episode or a single one: looked up as season 1
    // episode 1 but named season 2 episode 5, it becomes 2 and 5. A range starting elsewhere keeps
    // its numbers.
    if (!keepLookedUpNumbers && !keepsManualNumbers(item) && !item.fileName.isEmpty() &&
        (firstEpisode || !name.episodeEnd)) {
        // A season the file name does not carry (an episode-only name) is a
        // guess; the looked-up season stands over it.
        const ParsedContext own = tvParse(item);
        const bool seasonGuessed = own.tv.seasonInferred;
        if (own.tv.season && own.tv.episode && !seasonGuessed) {
            // The item and the name are changed together, so the stored numbers are those the
            // proposed name shows.
            item.season = name.season = own.tv.season;
            item.episode = name.episode = own.tv.episode;
            item.episodeEnd = name.episodeEnd = own.tv.episodeEnd;
        }
    }

    item.newName = episodeFileName(item, series.name, name, settings);
    item.destinationPath = layoutFolderName(series.name, settings.format, settings.organiseKey, name.season);
    // An item the user has corrected needs no second look, so "Review" becomes "Ready" for it; any
    // other status is kept as passed in.
    item.status = status == YardStatus::Review && item.manualOverride ? YardStatus::Ready : status;
}

void applyTvFallbackName(MediaItem& item, const ParsedContext& parse, const NamingSettingsSnapshot& settings,
                         QStringList& log, const std::optional<SeriesRef>& show) {
    // Takes all three values as parsed, empty ones too, so an older season or range end does not
    // linger beside a new episode.
    if (!keepsManualNumbers(item)) {
        item.season = parse.tv.season;
        item.episode = parse.tv.episode;
        item.episodeEnd = parse.tv.episodeEnd;
    }
    // Only a missing episode stops here; a missing season does not. An earlier proposal is
    // cleared, so that no outdated name is left on the item.
    if (!item.episode) {
        item.newName.reset();
        item.destinationPath.reset();
        item.status = YardStatus::Review;
        log << QStringLiteral("Fallback: no S/E could be parsed from the filename — needs Find Episode.");
        return;
    }
    // An episode whose title is not known gets none: a made-up "Episode 3"
    // would end up in the file's name.
    const QString title = parse.candidateTitle.trimmed();
    QString showName = parse.showName.trimmed();
    // A given show replaces the parsed name even if its own name is blank; the result is then
    // "Show", not the name from the file.
    if (show) showName = show->name.trimmed();
    if (showName.isEmpty()) showName = QStringLiteral("Show");
    // The title goes into the item with its name, as a looked-up one does, so
    // the name built again at rename time is the one the list showed.
    item.episodeTitle =
        title.isEmpty() || hasEpisodeMarker(title, showName) ? std::nullopt : std::optional<QString>(title);
    const std::optional<QString> known = title.isEmpty() ? std::nullopt : std::optional<QString>(title);
    item.newName = episodeFileName(item, showName, {item.season, item.episode, item.episodeEnd, known}, settings);
    item.destinationPath = layoutFolderName(showName, settings.format, settings.organiseKey, item.season);
    item.status = YardStatus::Review;
    log << QStringLiteral("Fallback applied (Using %1 Show Name). Needs Review — S/E guessed from filename.")
               .arg(show ? QStringLiteral("API") : QStringLiteral("File"));
}

QString pickNamePart(const QString& fileTitle, const QString& name) {
    if (fileTitle.isEmpty() || !hasPartSeparator(name)) return name;
    const QStringList parts = nameParts(name);
    if (parts.size() < 2) return name;
    int bestScore = -1;
    QString best;
    for (const QString& part : parts) {
        const int score = titleSimilarity(fileTitle, part);
        if (score > bestScore) {
            // Only a higher score replaces the best, so of two equal parts the first one stays.
            bestScore = score;
            best = part;
        }
    }
    // Below 40 no part is a clear match and the full name is used: best scores of 72 and 39 give
    // the part and the whole name.
    return bestScore >= 40 ? best : name;
}

// Yields 0 for a name without a separator, so it says nothing about how well a plain name fits.
// Unlike pickNamePart it also scores a name with just one part left.
int multiPartSimilarity(const QString& title, const QString& name) {
    if (title.isEmpty() || !hasPartSeparator(name)) return 0;
    int best = 0;
    for (const QString& part : nameParts(name)) best = std::max(best, titleSimilarity(title, part));
    return best;
}

// The year counts once, however many years are hinted, and each keyword found adds 50. With a hint
// of 2005, a series from 2005 gets 60, one from 2006 gets 20, and two keywords on top of 60 make
// 160.
int pathHintScore(const PathHints& hints, const SeriesPathFacts& facts) {
    const std::optional<int> year = yearOfDate(facts.firstAired);
    int score = 0;
    if (!hints.years.isEmpty() && year) {
        if (hints.years.contains(*year)) {
            score = 60;
        } else if (std::any_of(hints.years.begin(), hints.years.end(),
                               [&](int hinted) { return std::abs(hinted - *year) == 1; })) {
            score = 20;
        }
    }
    QString text;
    // The space in front keeps neighbouring names apart, so that the last word of one and the
    // first of the next do not merge.
    for (const QString& studio : facts.studioNames) text += u' ' + studio.toLower();
    text += u' ' + facts.name.toLower();
    for (const QString& keyword : hints.keywords) {
        if (containsWord(text, keyword)) score += 50;
    }
    return score;
}

PathHints wordPathHints(const QString& path) {
    PathHints hints = pathHints(path);
    // Dots and underscores become spaces so that a keyword of two words is also found in a folder
    // that joins them with a dot. Keywords found only inside a longer word are removed; the years
    // stay as they are.
    const QString text = QString(path).replace(u'\\', u'/').replace(u'.', u' ').replace(u'_', u' ').toLower();
    hints.keywords.removeIf([&](const QString& keyword) { return !containsWord(text, keyword); });
    return hints;
}

std::optional<int> yearOfDate(const QString& text) {
    static const QRegularExpression separator = compilePattern(u"[-/.]");
    static const QRegularExpression yearPattern = compilePattern(u"(19|20)\\d{2}");
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const int first = text.section(separator, 0, 0).trimmed().toInt(&ok);
    // "2005-03-14" is settled here. In "14/03/2005" the first part is 14, outside the range, so
    // the pattern below finds 2005 instead.
    if (ok && first >= 1900 && first <= 2100) return first;
    const QRegularExpressionMatch match = yearPattern.match(text);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(0).toInt();
}

bool fitsFolderHint(const QString& fileName, const QString& path, const FolderShowSeason& hint) {
    const ParsedContext parse = parseMediaName(fileName, path, MediaKind::TV);
    const QString show = parse.showName.trimmed();
    if (show.isEmpty()) return false;
    // A score of 60 is the lowest that passes. A file name without a season then fits any hinted
    // season, but one with season 2 does not fit a hint of season 1.
    if (titleSimilarity(show, hint.showName.trimmed()) <= 59) return false;
    const std::optional<int> season = parse.tv.season;
    return !season || *season == hint.season;
}

std::optional<qint64> userChosenId(const MediaItem& item) {
    if (!item.manualOverride || !item.tvdbId || !item.candidatesJson) return std::nullopt;
    // The manual flag is not enough, since setItemEpisode sets it for a picked episode as well.
    // This is a plain text search, so it finds the mark only in JSON written without a space after
    // the colon.
    if (!item.candidatesJson->contains(QStringLiteral("\"_userMatch\":true"))) return std::nullopt;
    return item.tvdbId;
}

}  // namespace vlx
