#include "app/rename/naming/chosen_name_clash.h"

#include "app/db/db_session.h"
#include "app/db/result_row.h"
#include "app/library/identify/show_folders.h"
#include "app/library/identify/title_normalization.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace vlx {

using namespace Qt::StringLiterals;

namespace {

std::optional<qint64> usableId(std::optional<qint64> id) {
    return id && *id > 0 ? id : std::nullopt;
}

std::optional<qint64> optionalInteger(const ResultRow& row, int column) {
    return row.isNull(column) ? std::nullopt : std::optional<qint64>(row.integer(column));
}

// The item of `tvdbId`/`tmdbId` is the one with these ids: either id given on
// both sides and equal.
bool sameItem(std::optional<qint64> tvdbId, std::optional<qint64> tmdbId, std::optional<qint64> otherTvdb,
              std::optional<qint64> otherTmdb) {
    return (tvdbId && otherTvdb == tvdbId) || (tmdbId && otherTmdb == tmdbId);
}

struct ShowRecord {
    QString name;
    std::optional<qint64> tvdbId;
    std::optional<qint64> tmdbId;
    QSet<QString> folders;
};

struct FilmRecord {
    QString title;
    QString year;
    std::optional<qint64> tvdbId;
    std::optional<qint64> tmdbId;
};

// What the library calls its shows and films, for one clash check.
struct LibraryNameIndex {
    std::vector<ShowRecord> shows;
    std::vector<std::pair<qint64, QString>> seriesNames;  // TheTVDB id, cached series name
    std::vector<FilmRecord> films;

    QString filmYear(std::optional<qint64> tvdbId, std::optional<qint64> tmdbId) const {
        for (const FilmRecord& film : films) {
            if (!film.year.isEmpty() && sameItem(tvdbId, tmdbId, film.tvdbId, film.tmdbId)) return film.year;
        }
        return {};
    }
};

DbResult<LibraryNameIndex> readLibraryNameIndex(DbSession& session) {
    LibraryNameIndex index;
    QHash<QString, std::size_t> showAt;
    auto shows = session.query(
        "SELECT DISTINCT show_name, series_tvdb_id, series_tmdb_id, "
        "rtrim(file_path, replace(replace(file_path, '/', ''), char(92), '')) FROM library_episodes "
        "WHERE show_name IS NOT NULL AND show_name != ''",
        {}, [&](const ResultRow& row) {
            ShowRecord record{row.text(0), optionalInteger(row, 1), optionalInteger(row, 2), {}};
            const QString key = record.name + u'\n' + QString::number(record.tvdbId.value_or(-1)) + u'\n' +
                                QString::number(record.tmdbId.value_or(-1));
            if (!showAt.contains(key)) {
                showAt.insert(key, index.shows.size());
                index.shows.push_back(record);
            }
            const QString folder = row.text(3);
            if (!folder.isEmpty()) index.shows[showAt.value(key)].folders.insert(showFolderOfPath(folder + u'x'));
            return true;
        });
    if (!shows) return tl::make_unexpected(shows.error());
    auto series = session.query(
        "SELECT cs.tvdb_id, cs.name FROM cached_series cs "
        "WHERE EXISTS (SELECT 1 FROM library_episodes e WHERE e.series_tvdb_id = cs.tvdb_id)",
        {}, [&](const ResultRow& row) {
            index.seriesNames.emplace_back(row.integer(0), row.text(1));
            return true;
        });
    if (!series) return tl::make_unexpected(series.error());
    auto films = session.query(
        "SELECT title, year, tvdb_id, tmdb_id FROM library_movies WHERE title IS NOT NULL AND title != '' "
        "GROUP BY title, year, tvdb_id, tmdb_id",
        {}, [&](const ResultRow& row) {
            index.films.push_back(
                {row.text(0), row.text(1).trimmed(), optionalInteger(row, 2), optionalInteger(row, 3)});
            return true;
        });
    if (!films) return tl::make_unexpected(films.error());
    return index;
}

std::optional<QString> showClash(const LibraryNameIndex& index, const QString& key, std::optional<qint64> tvdbId,
                                 std::optional<qint64> tmdbId) {
    QSet<QString> ownFolders;
    QSet<QString> ownKeys;
    for (const ShowRecord& show : index.shows) {
        if (!sameItem(tvdbId, tmdbId, show.tvdbId, show.tmdbId)) continue;
        ownFolders.unite(show.folders);
        ownKeys.insert(titleComparisonKey(show.name));
    }
    for (const ShowRecord& show : index.shows) {
        if (sameItem(tvdbId, tmdbId, show.tvdbId, show.tmdbId)) continue;
        // Files of this show not matched yet are not another show.
        const bool unmatched = !show.tvdbId && !show.tmdbId;
        if (unmatched && (show.folders.intersects(ownFolders) || ownKeys.contains(titleComparisonKey(show.name)))) {
            continue;
        }
        if (!show.name.isEmpty() && titleComparisonKey(show.name) == key) return show.name;
    }
    for (const auto& [seriesId, name] : index.seriesNames) {
        if (tvdbId && seriesId == *tvdbId) continue;
        if (!name.isEmpty() && titleComparisonKey(name) == key) return name;
    }
    return std::nullopt;
}

}  // namespace

std::optional<TitleOverrideRow> lookupChosenName(const std::vector<TitleOverrideRow>& rows, const QString& kind,
                                                 std::optional<qint64> tvdbId, std::optional<qint64> tmdbId) {
    tvdbId = usableId(tvdbId);
    tmdbId = usableId(tmdbId);
    const auto ofKind = [&](const TitleOverrideRow& row) { return row.kind == kind; };
    if (tvdbId) {
        const auto byTvdb = std::find_if(rows.begin(), rows.end(), [&](const TitleOverrideRow& row) {
            return ofKind(row) && usableId(row.tvdbId) == tvdbId;
        });
        if (byTvdb != rows.end()) return *byTvdb;
    }
    if (!tmdbId) return std::nullopt;
    const auto byTmdb = std::find_if(rows.begin(), rows.end(), [&](const TitleOverrideRow& row) {
        return ofKind(row) && usableId(row.tmdbId) == tmdbId;
    });
    if (byTmdb == rows.end()) return std::nullopt;
    // A choice made for another TheTVDB item that shares the TMDB id does not apply.
    if (tvdbId && usableId(byTmdb->tvdbId) && usableId(byTmdb->tvdbId) != tvdbId) return std::nullopt;
    return *byTmdb;
}

DbResult<std::optional<QString>> checkNameClash(DbSession& session, const ChosenNameRequest& request,
                                                const QString& name) {
    const QString key = titleComparisonKey(name);
    if (key.isEmpty()) return std::optional<QString>();
    const std::optional<qint64> tvdbId = usableId(request.tvdbId);
    const std::optional<qint64> tmdbId = usableId(request.tmdbId);
    auto index = readLibraryNameIndex(session);
    if (!index) return tl::make_unexpected(index.error());
    auto chosen = allTitleOverrides(session);
    if (!chosen) return tl::make_unexpected(chosen.error());

    const bool show = request.kind == u"show";
    const QString year = request.year ? request.year->trimmed() : index->filmYear(tvdbId, tmdbId);
    if (show) {
        if (auto clash = showClash(*index, key, tvdbId, tmdbId)) return clash;
    } else {
        for (const FilmRecord& film : index->films) {
            if (sameItem(tvdbId, tmdbId, film.tvdbId, film.tmdbId)) continue;
            if (!film.title.isEmpty() && titleComparisonKey(film.title) == key && film.year == year) {
                return std::optional<QString>(film.title);
            }
        }
    }
    for (const TitleOverrideRow& row : *chosen) {
        if (row.kind != request.kind || row.name.trimmed().isEmpty() || titleComparisonKey(row.name) != key) continue;
        const std::optional<qint64> rowTvdb = usableId(row.tvdbId);
        const std::optional<qint64> rowTmdb = usableId(row.tmdbId);
        if (sameItem(tvdbId, tmdbId, rowTvdb, rowTmdb)) continue;
        // A chosen name counts only while the library holds its item.
        if (show) {
            const bool inLibrary = std::any_of(index->shows.begin(), index->shows.end(), [&](const ShowRecord& s) {
                return sameItem(rowTvdb, rowTmdb, s.tvdbId, s.tmdbId);
            });
            if (inLibrary) return std::optional<QString>(row.name);
            continue;
        }
        const bool inLibrary = std::any_of(index->films.begin(), index->films.end(), [&](const FilmRecord& f) {
            return sameItem(rowTvdb, rowTmdb, f.tvdbId, f.tmdbId);
        });
        if (inLibrary && index->filmYear(rowTvdb, rowTmdb) == year) return std::optional<QString>(row.name);
    }
    return std::optional<QString>();
}

QString nameClashMessage(const QString& kind, const QString& name, const QString& clashName) {
    const QString other = clashName == name ? QString() : u" (\""_s + clashName + u"\")"_s;
    if (kind == u"show") {
        return u"Another show in your library already goes by \""_s + name + u"\""_s + other +
               u". Two shows with one name would share a folder when files are organised or renamed. Choose a "
               u"different name."_s;
    }
    return u"Another film from the same year already goes by \""_s + name + u"\""_s + other +
           u". Two films with one name and year would share a folder when files are organised or renamed. Choose a "
           u"different name."_s;
}

}  // namespace vlx
