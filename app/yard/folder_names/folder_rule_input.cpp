/*
 * Reads the library's film, episode, cached-show, root and server rows, and condenses them into
 * one set of facts per title folder. readFolderFactsRows does all the database work;
 * buildFolderRuleInput then works on the rows alone. Films are handled before shows, and the two
 * passes share a set of claimed folders, so a folder yields facts for one kind only. Within a
 * folder the files act as votes: when they disagree about the title, the folder is left out.
 * Several values come from the first row that has one, so the row order matters.
 */
#include "app/yard/folder_names/folder_rule_input.h"

#include "app/catalog/names/folder_clues.h"
#include "app/catalog/names/title_cleaners.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/db/db_session.h"
#include "app/db/optional_columns.h"
#include "app/db/result_row.h"
#include "app/db/tables/server_connections.h"
#include "app/naming/routines/folder_name_suggestions.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace vlx {

namespace {

// A film's folder is the direct parent of its file, whereas episodes are grouped by
// showRootFolder.
QString folderKeyOfFile(const QString& filePath) {
    return canonicalLibraryPath(QFileInfo(filePath).path());
}

// Groups in order of first appearance.
template <class Row>
struct Grouped {
    // QHash iterates in no fixed order, so the keys are also listed here to keep the output in row
    // order.
    QStringList order;
    // Points into the caller's rows, which must neither move nor go away while the groups are in
    // use.
    QHash<QString, std::vector<const Row*>> rows;

    void add(const QString& key, const Row& row) {
        auto& group = rows[key];
        // A group is empty only when the lookup above has just created it, so each key enters the
        // order once.
        if (group.empty()) order.append(key);
        group.push_back(&row);
    }
};

// A show's name and first-aired year as the cached series row gives them, as opposed to the name
// stored with an episode.
struct CanonicalShow {
    QString name;
    std::optional<int> year;
};

// Drops bracketed years and the listed country codes, so "Ghosts (US)" becomes "Ghosts " with its
// trailing space. The codes match in capitals only, and a year without brackets stays.
QString withoutYearOrCountry(const QString& name) {
    static const QRegularExpression tag(QStringLiteral(R"(\((?:\d{4}|US|UK|AU|CA|NZ|IE)\))"));
    return QString(name).remove(tag);
}

void addFilmFolders(const FolderFactsRows& rows, FolderRuleInput& input, QSet<QString>& taken) {
    Grouped<FolderFactsFilm> groups;
    for (const FolderFactsFilm& film : rows.films) groups.add(folderKeyOfFile(film.filePath), film);
    for (const QString& folder : groups.order) {
        const auto& group = groups.rows[folder];
        QSet<QString> titles;
        QSet<int> years;
        for (const FolderFactsFilm* film : group) {
            const QString title = suggestionTitleKey(film->title);
            if (!title.isEmpty()) titles.insert(title);
            if (const std::optional<int> year = suggestionYear(film->year)) years.insert(*year);
        }
        // Films without a usable title or year cast no vote. Two files titled alike, one from 1979
        // and one without a year, pass with 1979; years 1979 and 1980 drop the folder. A dropped
        // folder is not claimed, so the show pass may still use it.
        if (titles.size() != 1 || years.size() >= 2) continue;
        taken.insert(folder);
        const std::optional<int> year = years.isEmpty() ? std::nullopt : std::optional<int>(*years.begin());
        const FolderFactsFilm& first = *group.front();
        // The ids are compared as optionals, so a film without an id differs from one that has it,
        // and such a mixed folder gets no identity.
        const bool oneTmdbId = std::all_of(group.begin(), group.end(),
                                           [&](const FolderFactsFilm* film) { return film->tmdbId == first.tmdbId; });
        if (first.tmdbId && oneTmdbId)
            input.identities.insert(folder, {QStringLiteral("tmdb-movie:") + QString::number(*first.tmdbId), year});
        FolderTitleFacts facts;
        facts.folderPath = folder;
        facts.kind = QStringLiteral("Movie");
        // The first title the folder's files give.
        for (const FolderFactsFilm* film : group) {
            facts.title = suggestionTrimmedName(film->title);
            if (facts.title) break;
        }
        facts.tmdbId = first.tmdbId;
        facts.trusted = first.tmdbId.has_value();
        facts.year = year;
        input.titleFolders.push_back(std::move(facts));
    }
}

void addShowFolders(const FolderFactsRows& rows, FolderRuleInput& input, QSet<QString>& taken) {
    QHash<qint64, CanonicalShow> byTvdb;
    QHash<qint64, CanonicalShow> byTmdb;
    QHash<qint64, qint64> tmdbOfTvdb;
    for (const FolderFactsCachedShow& show : rows.cachedShows) {
        // A nameless cached row is passed over entirely, so it does not link its TVDB id to a TMDB
        // id either. When two rows share an id, the later one replaces the earlier.
        if (!show.name) continue;
        const QString aired = show.firstAired.value_or(QString());
        bool parsed = false;
        const int year = aired.left(4).toInt(&parsed);
        // The length test is needed because left(4) returns a shorter text whole: "201" would
        // parse as the year 201. A text starting "2011-" gives 2011, and one that does not start
        // with a number gives no year.
        const CanonicalShow canonical{*show.name,
                                      aired.size() >= 4 && parsed ? std::optional<int>(year) : std::nullopt};
        byTvdb.insert(show.tvdbId, canonical);
        if (show.tmdbId) {
            byTmdb.insert(*show.tmdbId, canonical);
            tmdbOfTvdb.insert(show.tvdbId, *show.tmdbId);
        }
    }
    // One episode row with what the cached shows add to it; `row` points into the caller's rows.
    struct Episode {
        const FolderFactsEpisode* row;
        std::optional<qint64> tmdbId;
        std::optional<CanonicalShow> canonical;
    };
    QStringList order;
    QHash<QString, std::vector<Episode>> groups;
    for (const FolderFactsEpisode& row : rows.episodes) {
        // Episodes without a show name stop here, which is what allows showName to be dereferenced
        // unchecked further down.
        if (row.showName.value_or(QString()).trimmed().isEmpty()) continue;
        Episode episode{&row, row.seriesTmdbId, std::nullopt};
        if (!episode.tmdbId && row.seriesTvdbId && tmdbOfTvdb.contains(*row.seriesTvdbId))
            episode.tmdbId = tmdbOfTvdb.value(*row.seriesTvdbId);
        // A TVDB id takes precedence: if the episode has one that is not cached, the TMDB id is
        // not tried for the cached show.
        if (row.seriesTvdbId) {
            if (byTvdb.contains(*row.seriesTvdbId)) episode.canonical = byTvdb.value(*row.seriesTvdbId);
        } else if (episode.tmdbId && byTmdb.contains(*episode.tmdbId)) {
            episode.canonical = byTmdb.value(*episode.tmdbId);
        }
        const QString folder = canonicalLibraryPath(showRootFolder(row.filePath));
        auto& group = groups[folder];
        if (group.empty()) order.append(folder);
        group.push_back(episode);
    }
    for (const QString& folder : order) {
        const std::vector<Episode>& group = groups[folder];
        QStringList identifiers;
        QSet<QString> nameKeys;
        for (const Episode& episode : group) {
            QString id;
            if (episode.row->seriesTvdbId)
                id = QStringLiteral("tvdb:") + QString::number(*episode.row->seriesTvdbId);
            else if (episode.tmdbId)
                id = QStringLiteral("tmdb:") + QString::number(*episode.tmdbId);
            if (!id.isEmpty() && !identifiers.contains(id)) identifiers.append(id);
            nameKeys.insert(alnumKey(*episode.row->showName));
        }
        // One shared id outweighs differing show names, and episodes without an id do not count
        // against it. Only when no episode has an id must the names agree, compared by alnumKey.
        if (identifiers.size() >= 2 || (identifiers.isEmpty() && nameKeys.size() >= 2)) continue;
        // Each show folder comes up once in this loop, so a folder found here was claimed by a
        // film.
        if (taken.contains(folder)) continue;
        taken.insert(folder);
        if (identifiers.size() == 1) {
            std::optional<int> year;
            for (const Episode& episode : group) {
                if (episode.canonical && episode.canonical->year) {
                    year = episode.canonical->year;
                    break;
                }
            }
            input.identities.insert(folder, {identifiers.front(), year});
        }
        // The most common stored show name; the first met wins a tie.
        std::vector<NameCount> counts;
        std::optional<QString> canonicalName;
        for (const Episode& episode : group) {
            const QString& name = *episode.row->showName;
            const auto counted =
                std::find_if(counts.begin(), counts.end(), [&](const NameCount& entry) { return entry.name == name; });
            if (counted == counts.end()) {
                counts.push_back({name, 1});
            } else {
                ++counted->count;
            }
            if (!canonicalName && episode.canonical) canonicalName = episode.canonical->name.trimmed();
        }
        // A group exists only once an episode has been added to it, so counts has at least one
        // entry.
        const NameCount* mostCommon = &counts.front();
        for (const NameCount& entry : counts) mostCommon = &largerCountOf(*mostCommon, entry);
        const QString common = mostCommon->name;
        // An id alone is enough when no cached name is known. With one, it must also match the
        // common stored name once tags are removed: cached "Ghosts (2021)" and stored "Ghosts
        // (US)" agree, so the folder is trusted.
        bool trusted = !identifiers.isEmpty();
        if (trusted && canonicalName && !canonicalName->isEmpty())
            trusted = alnumKey(withoutYearOrCountry(*canonicalName)) == alnumKey(withoutYearOrCountry(common));
        FolderTitleFacts facts;
        facts.folderPath = folder;
        facts.kind = QStringLiteral("TV");
        // A trusted folder takes the cached name with its year or country tag intact; the tags
        // were removed for the comparison only.
        facts.title = trusted && canonicalName && !canonicalName->isEmpty() ? *canonicalName : common;
        facts.trusted = trusted;
        for (const Episode& episode : group) {
            // The two ids are looked for separately, each from the first episode that has it, and
            // the TMDB id may be one filled in from the cached shows.
            if (!facts.tmdbId && episode.tmdbId) facts.tmdbId = episode.tmdbId;
            if (!facts.tvdbId && episode.row->seriesTvdbId) facts.tvdbId = episode.row->seriesTvdbId;
        }
        input.titleFolders.push_back(std::move(facts));
    }
}

}  // namespace

// The result holds its own strings and no pointers into the rows, so the rows may be discarded
// afterwards.
FolderRuleInput buildFolderRuleInput(const FolderFactsRows& rows) {
    FolderRuleInput input;
    QSet<QString> taken;
    addFilmFolders(rows, input, taken);
    addShowFolders(rows, input, taken);
    for (const FolderTitleFacts& facts : input.titleFolders) {
        const QString parent = canonicalLibraryPath(QFileInfo(facts.folderPath).path());
        if (!input.parentFolders.contains(parent)) input.parentFolders.append(parent);
    }
    input.rootPaths = rows.rootPaths;
    input.hasPlexServer = rows.hasPlexServer;
    return input;
}

DbResult<FolderFactsRows> readFolderFactsRows(DbSession& session) {
    FolderFactsRows rows;
    // Ordering by id makes every "first row wins" choice repeatable from one check to the next.
    // The column order of the query must match the field order of the struct filled below, since
    // both are positional; the same goes for the two queries that follow.
    auto episodes =
        session.query("SELECT file_path, show_name, series_tmdb_id, series_tvdb_id FROM library_episodes ORDER BY id",
                      {}, [&](const ResultRow& row) {
                          rows.episodes.push_back(
                              {row.text(0), optionalText(row, 1), optionalInteger(row, 2), optionalInteger(row, 3)});
                          return true;
                      });
    // The first read that fails ends the whole call with its error, so a caller never gets a
    // partly filled set of rows.
    if (!episodes) return tl::make_unexpected(episodes.error());
    auto shows = session.query(
        "SELECT tvdb_id, tmdb_id, name, first_aired FROM cached_series ORDER BY id", {}, [&](const ResultRow& row) {
            rows.cachedShows.push_back(
                {row.integer(0), optionalInteger(row, 1), optionalText(row, 2), optionalText(row, 3)});
            return true;
        });
    if (!shows) return tl::make_unexpected(shows.error());
    auto films = session.query(
        "SELECT file_path, title, tmdb_id, year FROM library_movies ORDER BY id", {}, [&](const ResultRow& row) {
            rows.films.push_back({row.text(0), optionalText(row, 1), optionalInteger(row, 2), optionalText(row, 3)});
            return true;
        });
    if (!films) return tl::make_unexpected(films.error());
    auto roots = loadLibraryRoots(session);
    if (!roots) return tl::make_unexpected(roots.error());
    for (const LibraryRoot& root : *roots) rows.rootPaths.append(root.path);
    auto servers = allServerConnections(session);
    if (!servers) return tl::make_unexpected(servers.error());
    for (const ServerConnectionRow& server : *servers) {
        if (server.serverType == QLatin1String("plex")) rows.hasPlexServer = true;
    }
    return rows;
}

}  // namespace vlx
