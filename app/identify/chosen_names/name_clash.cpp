/*
 * Decides whether a name wanted for one show or film is already in use by another item of the
 * library. Three queries fill a LibraryNameIndex, and the search then works on that snapshot
 * without going back to the database. Names are compared through titleComparisonKey, so the caller
 * has to pass a key made the same way. Entries that share an id with the item are passed over as
 * the item itself. Library names are searched before the stored chosen names, and the first hit is
 * returned in its own spelling.
 */
#include "app/identify/chosen_names/name_clash.h"

#include "app/catalog/names/folder_clues.h"
#include "app/catalog/names/title_normalization.h"
#include "app/db/db_session.h"
#include "app/db/result_row.h"
#include "app/identify/chosen_names/chosen_name_journal.h"

#include <map>
#include <tuple>

namespace vlx {
namespace {

std::optional<qint64> idColumn(const ResultRow& row, int column) {
    if (row.isNull(column)) return std::nullopt;
    return positiveId(row.integer(column));
}

// One shared id is enough, even when the other differs: TheTVDB 5 with TMDB 7 is the same item as
// TheTVDB 5 with TMDB 9. The positiveId test comes first because two absent optionals compare
// equal, which would make all unmatched items one item.
bool sameItem(std::optional<qint64> tvdbId, std::optional<qint64> tmdbId, std::optional<qint64> otherTvdb,
              std::optional<qint64> otherTmdb) {
    return (positiveId(tvdbId) && otherTvdb == tvdbId) || (positiveId(tmdbId) && otherTmdb == tmdbId);
}

bool holdsEither(std::optional<qint64> recordTvdb, std::optional<qint64> recordTmdb, std::optional<qint64> tvdbId,
                 std::optional<qint64> tmdbId) {
    return sameItem(tvdbId, tmdbId, recordTvdb, recordTmdb);
}

bool sharesFolder(const QSet<QString>& folders, const QSet<QString>& own) {
    for (const QString& folder : folders)
        if (own.contains(folder)) return true;
    return false;
}

DbResult<void> readShows(DbSession& session, LibraryNameIndex& index) {
    using Key = std::tuple<QString, std::optional<qint64>, std::optional<qint64>>;
    // Holds positions in index.shows, not pointers, because push_back may move the elements.
    std::map<Key, std::size_t> positions;
    // SQLite's rtrim takes a set of characters. Given the path's own characters without the
    // separators, it strips the file name and stops at the last separator: "/tv/Dark/S01/e1.mkv"
    // gives "/tv/Dark/S01/". char(92) is the backslash. With DISTINCT, the many episodes of one
    // directory come back as one row.
    return session.query(
        "SELECT DISTINCT show_name AS n, series_tvdb_id AS tvdb, series_tmdb_id AS tmdb, "
        "rtrim(file_path, replace(replace(file_path, '/', ''), char(92), '')) AS dir FROM library_episodes "
        "WHERE show_name IS NOT NULL AND show_name != ''",
        {}, [&](const ResultRow& row) {
            Key key{row.text(0), idColumn(row, 1), idColumn(row, 2)};
            auto [it, fresh] = positions.emplace(key, index.shows.size());
            if (fresh) index.shows.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), {}});
            const QString dir = row.text(3);
            // The directory still ends in its separator, so the x stands in for a file name and
            // gives showRootFolder a path shaped like an episode's.
            if (!dir.isEmpty()) index.shows[it->second].folders.insert(showRootFolder(dir + u'x'));
            return true;
        });
}

DbResult<void> readSeries(DbSession& session, LibraryNameIndex& index) {
    return session.query(
        "SELECT cs.tvdb_id AS id, cs.name AS n FROM cached_series cs "
        "WHERE EXISTS (SELECT 1 FROM library_episodes e WHERE e.series_tvdb_id = cs.tvdb_id)",
        {}, [&](const ResultRow& row) {
            index.series.emplace_back(row.integer(0), row.text(1));
            return true;
        });
}

DbResult<void> readFilms(DbSession& session, LibraryNameIndex& index) {
    return session.query(
        "SELECT title AS n, year AS y, tvdb_id AS tvdb, tmdb_id AS tmdb FROM library_movies "
        "WHERE title IS NOT NULL AND title != '' GROUP BY title, year, tvdb_id, tmdb_id",
        {}, [&](const ResultRow& row) {
            index.films.push_back(
                {row.text(0), row.isNull(1) ? QString() : row.text(1).trimmed(), idColumn(row, 2), idColumn(row, 3)});
            return true;
        });
}

// Works in two passes over the shows, because the item's own folders and name keys must be
// complete before any other entry is judged. For TheTVDB 42 named "Dark", an entry "Dark" without
// ids is skipped, while an entry "Dark" with TheTVDB 99 is the clash. Cached series names come
// last, since they may differ from the names the episodes carry.
std::optional<QString> showClash(const LibraryNameIndex& library, const QString& key, std::optional<qint64> tmdbId,
                                 std::optional<qint64> tvdbId) {
    QSet<QString> ownFolders;
    QSet<QString> ownKeys;
    for (const auto& show : library.shows) {
        if (!sameItem(tvdbId, tmdbId, show.tvdbId, show.tmdbId)) continue;
        ownFolders.unite(show.folders);
        ownKeys.insert(titleComparisonKey(show.name));
    }
    for (const auto& show : library.shows) {
        if (sameItem(tvdbId, tmdbId, show.tvdbId, show.tmdbId)) continue;
        const QString showKey = titleComparisonKey(show.name);
        // Files of this show that are not matched yet are not another show.
        if (!show.tvdbId && !show.tmdbId && (sharesFolder(show.folders, ownFolders) || ownKeys.contains(showKey)))
            continue;
        if (!show.name.isEmpty() && showKey == key) return show.name;
    }
    for (const auto& [id, name] : library.series) {
        if (positiveId(tvdbId) && id == *tvdbId) continue;
        if (!name.isEmpty() && titleComparisonKey(name) == key) return name;
    }
    return std::nullopt;
}

// Tells whether the item of a stored choice still has files in the library; a choice left over
// from a removed item blocks no name.
bool inLibrary(const LibraryNameIndex& library, bool show, const TitleOverrideRow& row) {
    if (show) {
        for (const auto& record : library.shows)
            if (holdsEither(record.tvdbId, record.tmdbId, row.tvdbId, row.tmdbId)) return true;
        return false;
    }
    for (const auto& record : library.films)
        if (holdsEither(record.tvdbId, record.tmdbId, row.tvdbId, row.tmdbId)) return true;
    return false;
}

}  // namespace

QString LibraryNameIndex::filmYear(std::optional<qint64> tvdbId, std::optional<qint64> tmdbId) const {
    for (const Film& film : films) {
        // Each id is tested for presence first, as an absent id would otherwise match every film
        // that lacks it.
        const bool ids = (tvdbId && film.tvdbId == tvdbId) || (tmdbId && film.tmdbId == tmdbId);
        if (ids && !film.year.isEmpty()) return film.year;
    }
    return {};
}

DbResult<LibraryNameIndex> loadLibraryNameIndex(DbSession& session) {
    LibraryNameIndex index;
    // The three readers share one signature, and the first failure ends the load, so a half-filled
    // index is not returned.
    for (auto read : {&readShows, &readSeries, &readFilms}) {
        if (auto done = read(session, index); !done) return tl::make_unexpected(done.error());
    }
    return index;
}

std::optional<QString> findNameClash(const LibraryNameIndex& library, const QString& kind, const QString& key,
                                     const std::vector<TitleOverrideRow>& chosenRows, std::optional<qint64> tmdbId,
                                     std::optional<qint64> tvdbId, const std::optional<QString>& year) {
    if (key.isEmpty()) return std::nullopt;
    const bool show = kind == u"show";
    QString filmYear;
    if (show) {
        if (auto clash = showClash(library, key, tmdbId, tvdbId)) return clash;
    } else {
        // A year that is given wins even when it is blank; only an absent one is looked up in the
        // library.
        filmYear = year ? year->trimmed() : library.filmYear(positiveId(tvdbId), positiveId(tmdbId));
        for (const auto& film : library.films) {
            if (sameItem(tvdbId, tmdbId, film.tvdbId, film.tmdbId)) continue;
            // Years are compared as text, so two films without a year count as being of the same
            // year. "Heat" of 1995 and "Heat" of 1986 do not clash.
            if (!film.title.isEmpty() && film.year == filmYear && titleComparisonKey(film.title) == key)
                return film.title;
        }
    }
    for (const TitleOverrideRow& row : chosenRows) {
        if (row.kind != kind || row.name.trimmed().isEmpty()) continue;
        if (sameItem(tvdbId, tmdbId, positiveId(row.tvdbId), positiveId(row.tmdbId))) continue;
        if (titleComparisonKey(row.name) != key || !inLibrary(library, show, row)) continue;
        // The choice's row holds no year, so it is taken from the library film with the same ids;
        // shows clash whatever their year.
        if (show || library.filmYear(positiveId(row.tvdbId), positiveId(row.tmdbId)) == filmYear) return row.name;
    }
    return std::nullopt;
}

QString nameClashMessage(const QString& kind, const QString& name, const QString& clashName) {
    const bool show = kind == u"show";
    QString text = show ? QStringLiteral("Another show in your library already goes by \"")
                        : QStringLiteral("Another film from the same year already goes by \"");
    text += name + u'"';
    // The comparison is exact, so a difference in case alone shows both spellings: "dark"
    // ("Dark").
    if (clashName != name) text += QStringLiteral(" (\"") + clashName + QStringLiteral("\")");
    text += show ? QStringLiteral(
                       ". Two shows with one name would share a folder when files are organised or "
                       "renamed. Choose a different name.")
                 : QStringLiteral(
                       ". Two films with one name and year would share a folder when files are organised "
                       "or renamed. Choose a different name.");
    return text;
}

}  // namespace vlx
