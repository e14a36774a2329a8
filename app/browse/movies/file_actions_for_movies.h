#pragma once

#include "app/browse/movies/file_actions.h"
#include "app/browse/movies/movies_filter.h"
#include "app/catalog/names/name_keys.h"
#include "app/db/tables/library_movies.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The file-action target of a film; `displayTitle` is the name the page
// shows for it (the title override, else the title, else the file name).
FileActionTarget movieFileActionTarget(const LibraryMovie& movie, const QString& displayTitle);

// What the name chooser needs to name a film after its match.
struct MovieNamingTarget {
    QString kind = QStringLiteral("movie");
    QString name;
    std::optional<qint64> tvdbId;
    std::optional<qint64> tmdbId;
    QString path;
    std::optional<QString> year;

    bool operator==(const MovieNamingTarget&) const = default;
};

// A film can be named once it is matched and carries at least one id.
bool canNameMovie(const LibraryMovie& movie);
// The film's naming target, or none when it cannot be named. The name is the
// trimmed title, else the file name without its extension.
std::optional<MovieNamingTarget> movieNamingTarget(const LibraryMovie& movie);

// One value of a film's "Copy" menu: the entry, the text it copies and the
// word the "Copied …" notice names.
struct MovieCopyValue {
    QString menuLabel;
    QString value;
    QString noticeLabel;

    bool operator==(const MovieCopyValue&) const = default;
};
// "Title", "Filename", "Full path" and, when the film has a TMDB id,
// "TMDB ID (<id>)".
std::vector<MovieCopyValue> movieCopyValues(const LibraryMovie& movie, const QString& displayTitle);

// The bulk actions of the Movies page's selection bar, in their order.
enum class MovieBulkAction { sendToSwitchingYard, addToPlaylist, organise, fixMatch, removeOrDelete };

struct MovieBulkActionSpec {
    MovieBulkAction action = MovieBulkAction::sendToSwitchingYard;
    QString label;
    QString tooltip;  // with " — " and the reason when disabled
    std::optional<QString> disabledReason;
    bool primary = false;
    // Whether the action takes every selected film, also those the filters
    // hide, rather than only the visible selected ones.
    bool takesHiddenFilms = false;

    bool enabled() const { return !disabledReason.has_value(); }
};

// What of the bulk actions the page can carry out.
struct MovieBulkAbilities {
    bool sendToSwitchingYard = false;
    bool addToPlaylist = false;
    bool remove = false;  // from the library, keeping the files
    bool organise = false;
    bool fixMatch = false;
};

// The five bulk actions for a selection of `selectedCount` films. Sending to
// the Switching Yard, adding to a playlist and removing the films from the
// library run when the page can carry them out; the others belong to parts of
// the application not in this build yet.
std::vector<MovieBulkActionSpec> moviesBulkActions(int selectedCount, const MovieBulkAbilities& abilities);

// The selected films, those the filters hide included, in the order Fix
// match walks them: by display title in lower case, compared character by
// character.
std::vector<LibraryMovie> filmsToFixInTitleOrder(const std::vector<MovieListEntry>& entries,
                                                 const QSet<QString>& selection);

}  // namespace vlx
