/*
 * Adapts the general file actions to films and prepares what the Movies page offers for one film
 * or a selection. A film row is turned into an action target, a naming target or a list of values
 * to copy, while the bulk actions are built from the selection's size and the page's abilities.
 * The films for Fix match are picked by file path and put in title order. The results hold their
 * own copies, so they outlive the rows they were built from.
 */
#include "app/browse/movies/file_actions_for_movies.h"

#include <algorithm>

#include "app/browse/movies/movie_facts.h"
#include "app/catalog/names/name_keys.h"
#include "app/catalog/names/path_text.h"

#include <QRegularExpression>

namespace vlx {

namespace {

MovieBulkActionSpec bulkAction(MovieBulkAction action, QString label, QString tooltip, std::optional<QString> reason) {
    MovieBulkActionSpec spec;
    spec.action = action;
    spec.label = std::move(label);
    // The tooltip has to be put together before the next line moves the reason away.
    spec.tooltip = labelWithReason(tooltip, reason);
    spec.disabledReason = std::move(reason);
    return spec;
}

}  // namespace

FileActionTarget movieFileActionTarget(const LibraryMovie& movie, const QString& displayTitle) {
    FileActionTarget target;
    target.path = movie.filePath;
    target.rowId = movie.id;
    target.isEpisode = false;
    target.displayName = displayTitle;
    target.fileName = movie.fileName;
    target.fileMissing = movie.isMissing;
    target.subtitlePath = movie.subtitlePath;
    target.tracksJson = movie.tracksJson;
    return target;
}

bool canNameMovie(const LibraryMovie& movie) {
    // Both parts are needed: an id without the status "Matched", compared with regard to case, is
    // not enough, nor is the status without an id.
    return movie.matchStatus == QLatin1String("Matched") && (movie.tmdbId.has_value() || movie.tvdbId.has_value());
}

std::optional<MovieNamingTarget> movieNamingTarget(const LibraryMovie& movie) {
    if (!canNameMovie(movie)) return std::nullopt;
    MovieNamingTarget target;
    const QString title = movie.title.value_or(QString()).trimmed();
    // An absent title and one made only of spaces are treated alike; both fall back to the file
    // name.
    target.name = title.isEmpty() ? withoutExtension(movie.fileName) : title;
    target.tvdbId = movie.tvdbId;
    target.tmdbId = movie.tmdbId;
    target.path = movie.filePath;
    // A blank year leaves the field unset, so the receiver never gets an empty text as a year.
    if (const QString year = movie.year.value_or(QString()).trimmed(); !year.isEmpty()) target.year = year;
    return target;
}

std::vector<MovieCopyValue> movieCopyValues(const LibraryMovie& movie, const QString& displayTitle) {
    std::vector<MovieCopyValue> values = {
        {QStringLiteral("Title"), displayTitle, QStringLiteral("title")},
        {QStringLiteral("Filename"), movie.fileName, QStringLiteral("filename")},
        {QStringLiteral("Full path"), movie.filePath, QStringLiteral("full path")},
    };
    // An id of 0 is treated as no id. For 603 the menu shows "TMDB ID (603)", the copied text is
    // "603" and the notice names just "TMDB ID".
    if (movie.tmdbId && *movie.tmdbId != 0) {
        const QString id = QString::number(*movie.tmdbId);
        values.push_back({QStringLiteral("TMDB ID (%1)").arg(id), id, QStringLiteral("TMDB ID")});
    }
    return values;
}

// All five actions are returned whatever the abilities are; a lacking one only gets a reason. The
// count affects nothing but the Fix match tooltip.
std::vector<MovieBulkActionSpec> moviesBulkActions(int selectedCount, const MovieBulkAbilities& abilities) {
    const QString notBuilt = notInThisBuildReason();
    const auto unlessAble = [&notBuilt](bool able) { return able ? std::nullopt : std::optional<QString>(notBuilt); };
    std::vector<MovieBulkActionSpec> specs;
    specs.push_back(bulkAction(MovieBulkAction::sendToSwitchingYard, QStringLiteral("Send to Switching Yard"),
                               QStringLiteral("Look these up and rebuild their names in one pass"),
                               unlessAble(abilities.sendToSwitchingYard)));
    // This marks the spec pushed just before, so it must stay directly after that push; the same
    // goes for takesHiddenFilms below.
    specs.back().primary = true;
    specs.push_back(bulkAction(MovieBulkAction::addToPlaylist, QStringLiteral("Add to playlist"),
                               QStringLiteral("Add selected movies to a playlist"),
                               unlessAble(abilities.addToPlaylist)));
    specs.push_back(
        bulkAction(MovieBulkAction::organise, QStringLiteral("Organize…"),
                   QStringLiteral("Move the selected films into folders by a layout you pick. Names stay as they are."),
                   unlessAble(abilities.organise)));
    const QString fixTooltip =
        selectedCount == 1
            ? QStringLiteral("Match this movie to a different title, or say it is not a movie.")
            : QStringLiteral(
                  "Go through the %1 selected movies one at a time. For each, fix the match, skip it, or stop.")
                  .arg(selectedCount);
    specs.push_back(bulkAction(MovieBulkAction::fixMatch, QStringLiteral("Fix match…"), fixTooltip,
                               unlessAble(abilities.fixMatch)));
    specs.back().takesHiddenFilms = true;
    specs.push_back(bulkAction(
        MovieBulkAction::removeOrDelete, QStringLiteral("Remove or delete…"),
        QStringLiteral("Remove the selected movies from the library, keeping their files, or delete the files."),
        unlessAble(abilities.remove)));
    return specs;
}

std::vector<LibraryMovie> filmsToFixInTitleOrder(const std::vector<MovieListEntry>& entries,
                                                 const QSet<QString>& selection) {
    // Sorting pointers avoids moving whole film rows about. They point into `entries`, which isn't
    // changed while they are in use.
    std::vector<const MovieListEntry*> chosen;
    for (const MovieListEntry& entry : entries) {
        // The selection is matched by file path, so a selected path that has no entry is passed
        // over silently.
        if (selection.contains(entry.movie.filePath)) chosen.push_back(&entry);
    }
    // The stable sort keeps films with equal titles in the order of `entries`, so the walk through
    // them is the same for the same input.
    std::stable_sort(chosen.begin(), chosen.end(), [](const MovieListEntry* a, const MovieListEntry* b) {
        return movieTitleOrder(a->displayTitle, b->displayTitle);
    });
    std::vector<LibraryMovie> films;
    films.reserve(chosen.size());
    for (const MovieListEntry* entry : chosen) films.push_back(entry->movie);
    return films;
}

}  // namespace vlx
