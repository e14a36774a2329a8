#pragma once

// The rule that keeps two shows, or two films of one year, from going by one
// name: they would share a folder when files are organised or renamed.

#include "app/db/db_error.h"
#include "app/db/tables/identify_attempts_title_overrides.h"

#include <QSet>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

class DbSession;

// The names the library's shows and films go by, read for one check.
struct LibraryNameIndex {
    struct Show {
        QString name;
        std::optional<qint64> tvdbId;
        std::optional<qint64> tmdbId;
        QSet<QString> folders;  // the show folders its episodes lie in
    };
    struct Film {
        QString title;
        QString year;  // trimmed, "" when the film has none
        std::optional<qint64> tvdbId;
        std::optional<qint64> tmdbId;
    };
    std::vector<Show> shows;                         // one per name and id pair
    std::vector<std::pair<qint64, QString>> series;  // TheTVDB id -> cached series name, for series in the library
    std::vector<Film> films;                         // one per title, year and id pair

    // The year of the first film with the TheTVDB id or the TMDB id that has
    // a year; "" when there is none.
    QString filmYear(std::optional<qint64> tvdbId, std::optional<qint64> tmdbId) const;
};

DbResult<LibraryNameIndex> loadLibraryNameIndex(DbSession& session);

// The name of another library item that a name with comparison key `key`
// would clash with, or none. `chosenRows` are the stored chosen names; `year`
// (films) falls back to the library's year of the item. An empty key never
// clashes.
std::optional<QString> findNameClash(const LibraryNameIndex& library, const QString& kind, const QString& key,
                                     const std::vector<TitleOverrideRow>& chosenRows, std::optional<qint64> tmdbId,
                                     std::optional<qint64> tvdbId, const std::optional<QString>& year);

// The sentence that refuses `name` because another item goes by `clashName`;
// the other's spelling is quoted too when it differs from `name`.
QString nameClashMessage(const QString& kind, const QString& name, const QString& clashName);

}  // namespace vlx
