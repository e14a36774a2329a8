/*
 * Pairs the items of a media server with the files of the local library and reports what matches,
 * what differs and what exists on one side alone. The library is indexed by path and by file name,
 * and each distinct server item is tried against it from the strictest match to the loosest.
 * Paired library paths are recorded as claimed, and the paths left unclaimed at the end become the
 * local-only rows, so pairing has to finish first. For a whole server, the server's data is read
 * before the comparison, and a read that fails or is stopped yields an error and no partial
 * result.
 */
#include "app/match_audit/reconciliation.h"

#include "app/catalog/names/title_cleaners.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"
#include "app/match_audit/server_path_translator.h"
#include "app/servers/media_server_connection.h"

#include <QHash>
#include <QSet>

#include <future>

namespace vlx::match_audit {
namespace {

using servers::ServerMediaItem;

std::optional<int> reconciliationNumber(const std::optional<qint64>& value) {
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
}

// An empty text counts as missing, so that it serves neither as a key nor as a path.
bool reconciliationHasText(const std::optional<QString>& text) { return text && !text->isEmpty(); }

// Accepts both separators, because server and library may use different ones. Without a separator
// the index is -1 and the whole text is returned.
QString reconciliationFileName(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

// The title a server gives an episode's show, else the item's own.
QString reconciledShowTitle(const ServerMediaItem& item) {
    return reconciliationHasText(item.showName) ? *item.showName : item.title;
}

// One of the two numbers is enough, so an item with a season and no episode also uses its show's
// ids.
bool isReconciledEpisode(const ServerMediaItem& item) { return item.season || item.episode; }

// The ids of the show an episode belongs to (an episode's own ids are not its
// show's; the library keeps the show's); a film's or show's own.
std::optional<qint64> showLevelTmdbId(const ServerMediaItem& item) {
    return isReconciledEpisode(item) ? item.showTmdbId : item.tmdbId;
}
std::optional<qint64> showLevelTvdbId(const ServerMediaItem& item) {
    return isReconciledEpisode(item) ? item.showTvdbId : item.tvdbId;
}

QString reconciliationQuoted(const QString& title) { return u'"' + title + u'"'; }

// 5 gives "05" and 12 gives "12"; a longer number such as 123 is not cut.
QString reconciliationTwoDigits(int number) { return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')); }

// The caller decides asFilm from the library row it paired, not from the item. A film takes the
// item's own title and ids, while anything else takes those at show level.
void fillReconciledServerSide(ReconciliationRow& row, const ServerMediaItem& item, const QString& serverName, bool asFilm) {
    row.serverPath = item.filePath;
    row.serverGuid = item.serverGuid;
    row.serverType = item.serverType;
    row.serverName = serverName;
    if (asFilm) {
        row.serverTitle = item.title;
        row.serverTmdbId = item.tmdbId;
        row.serverTvdbId = item.tvdbId;
        return;
    }
    row.serverTitle = reconciledShowTitle(item);
    row.serverSeason = item.season;
    row.serverEpisode = item.episode;
    row.serverTmdbId = showLevelTmdbId(item);
    row.serverTvdbId = showLevelTvdbId(item);
}

void fillReconciledLocalSide(ReconciliationRow& row, const LibraryEpisode& episode) {
    row.localPath = episode.filePath;
    row.localTitle = episode.showName;
    row.localSeason = reconciliationNumber(episode.season);
    row.localEpisode = reconciliationNumber(episode.episode);
    row.localTmdbId = episode.seriesTmdbId;
    row.localTvdbId = episode.seriesTvdbId;
}

void fillReconciledLocalSide(ReconciliationRow& row, const LibraryMovie& film) {
    row.localPath = film.filePath;
    row.localTitle = film.title;
    row.localTmdbId = film.tmdbId;
    row.localTvdbId = film.tvdbId;
}

QString reconciliationTmdbText(qint64 server, qint64 local) {
    return u"TMDB ID mismatch: Server " + QString::number(server) + u" vs Local " + QString::number(local);
}

QString reconciliationTitleText(const QString& server, const QString& local) {
    return u"Title mismatch: Server " + reconciliationQuoted(server) + u" vs Local " + reconciliationQuoted(local);
}

// Where the library's rows are, for one run: exact paths as stored, file
// names folded to lower case, and every path in table order.
class ReconciliationLocalIndex {
public:
    // Keeps pointers to the library's rows, so the library must outlive the index and its lists
    // must not change. Episodes go in before films, which sets the order of the local-only rows.
    explicit ReconciliationLocalIndex(const ReconciliationLibrary& library) {
        for (const LibraryEpisode& episode : library.episodes) {
            // If two rows have the same path, the later one answers here, while the list by name
            // holds both.
            episodeAt_.insert(episode.filePath, &episode);
            episodesNamed_[reconciliationFileName(episode.filePath).toLower()].push_back(&episode);
            addPath(episode.filePath);
        }
        for (const LibraryMovie& film : library.films) {
            filmAt_.insert(film.filePath, &film);
            filmsNamed_[reconciliationFileName(film.filePath).toLower()].push_back(&film);
            addPath(film.filePath);
        }
    }

    // Gives null when no episode has the path, as filmAt does for films; callers test for it.
    const LibraryEpisode* episodeAt(const QString& path) const { return episodeAt_.value(path); }
    const LibraryMovie* filmAt(const QString& path) const { return filmAt_.value(path); }
    // The rows with the file name; those with its exact letter case when any
    // has it, so two files that differ only in case are not taken for one.
    template <class Row>
    static std::vector<const Row*> named(const QHash<QString, std::vector<const Row*>>& rows, const QString& name) {
        // With "Pilot.mkv" and "pilot.mkv" both in the library, asking for "pilot.mkv" returns
        // that one alone; asking for "PILOT.mkv" returns both.
        std::vector<const Row*> all = rows.value(name.toLower());
        std::vector<const Row*> exact;
        for (const Row* row : all)
            if (reconciliationFileName(row->filePath) == name) exact.push_back(row);
        return exact.empty() ? all : exact;
    }
    std::vector<const LibraryEpisode*> episodesNamed(const QString& name) const { return named(episodesNamed_, name); }
    std::vector<const LibraryMovie*> filmsNamed(const QString& name) const { return named(filmsNamed_, name); }
    const QStringList& paths() const { return paths_; }

private:
    void addPath(const QString& path) {
        // A path can be in the episode table and the film table; listing it once keeps it from
        // giving two local-only rows.
        if (seen_.contains(path)) return;
        seen_.insert(path);
        paths_.push_back(path);
    }

    QHash<QString, const LibraryEpisode*> episodeAt_;
    QHash<QString, const LibraryMovie*> filmAt_;
    QHash<QString, std::vector<const LibraryEpisode*>> episodesNamed_;
    QHash<QString, std::vector<const LibraryMovie*>> filmsNamed_;
    QSet<QString> seen_;
    QStringList paths_;
};

// The server's items once each: by item key, else by path.
std::vector<const ServerMediaItem*> distinctServerItems(const std::vector<ServerMediaItem>& items) {
    // Points into the caller's items, which must stay in place while the list is used. The first
    // of several equal items is kept, in the order the server listed them.
    std::vector<const ServerMediaItem*> distinct;
    QSet<QString> keys;
    for (const ServerMediaItem& item : items) {
        QString key;
        // The prefixes keep an item key from being taken for a path with the same text.
        if (reconciliationHasText(item.serverGuid)) key = u"guid:" + *item.serverGuid;
        else if (reconciliationHasText(item.filePath)) key = u"path:" + *item.filePath;
        // An item with neither key nor path cannot be recognised as a repeat, so it is kept. It
        // still counts towards progress, although it has no path to pair.
        if (!key.isEmpty()) {
            if (keys.contains(key)) continue;
            keys.insert(key);
        }
        distinct.push_back(&item);
    }
    return distinct;
}

// Holds the state of one run: it writes rows and counts straight into the caller's result and
// remembers which library files were taken. The server name, the index and the result are
// references and must outlive it.
class ReconciliationPairing {
public:
    ReconciliationPairing(const QString& serverName, const QString& prefix, const ReconciliationLocalIndex& index, ReconciliationResult& result)
        : serverName_(serverName), translator_(prefix, index.paths()), index_(index), result_(result) {}

    // The item must have a path. The tries go from exact path through translated path to file
    // name, and the first that succeeds ends the search; an item that none of them places becomes
    // a server-only row.
    void pair(const ServerMediaItem& item) {
        const QString& path = *item.filePath;
        if (const LibraryEpisode* episode = index_.episodeAt(path)) return pairedByPath(item, *episode);
        if (const LibraryMovie* film = index_.filmAt(path)) return pairedByPath(item, *film);
        // Comes before the file name because it uses the whole path, and a name such as "01.mkv"
        // can occur in many folders.
        if (const auto local = translator_.localPathOf(path)) return translated(item, *local);
        const QString name = reconciliationFileName(path);
        if (const auto episodes = index_.episodesNamed(name); !episodes.empty()) {
            // The pairing is refused when the chosen row already belongs to another item; the item
            // then ends as server-only. Films are tried when no episode has the name.
            if (pairedByName(item, pickEpisodeByFileName(episodes, item))) return;
        } else if (const auto films = index_.filmsNamed(name); !films.empty()) {
            if (pairedByName(item, *films.front())) return;
        }
        ReconciliationRow row;
        fillReconciledServerSide(row, item, serverName_, false);
        row.kind = ReconciliationKind::serverOnly;
        row.note = QStringLiteral("File exists on server but not in local library");
        add(std::move(row));
    }

    const QSet<QString>& claimed() const { return claimed_; }

private:
    static std::optional<QString> mismatchOf(const ServerMediaItem& item, const LibraryEpisode& episode) {
        return episodeMismatchText(item, episode);
    }
    static std::optional<QString> mismatchOf(const ServerMediaItem& item, const LibraryMovie& film) {
        return movieMismatchText(item, film);
    }
    // These overloads let the shared templates learn the row's table from its pointer type at
    // compile time.
    static constexpr bool isFilm(const LibraryMovie*) { return true; }
    static constexpr bool isFilm(const LibraryEpisode*) { return false; }

    template <class Row>
    ReconciliationRow rowOf(const ServerMediaItem& item, const Row& local) const {
        ReconciliationRow row;
        fillReconciledLocalSide(row, local);
        fillReconciledServerSide(row, item, serverName_, isFilm(&local));
        return row;
    }

    template <class Row>
    void pairedByPath(const ServerMediaItem& item, const Row& local) {
        // Claimed before the comparison, because a file whose details differ is still on the
        // server and must not be listed as local-only too.
        claimed_.insert(local.filePath);
        const std::optional<QString> mismatch = mismatchOf(item, local);
        // A full match is counted without a row, so the list holds the items that have something
        // to say.
        if (!mismatch) {
            ++result_.matchedCount;
            return;
        }
        ReconciliationRow row = rowOf(item, local);
        row.kind = ReconciliationKind::mismatch;
        row.note = *mismatch;
        add(std::move(row));
    }

    // The row is filled from both sides, but titles, ids and numbers are not compared: the pair
    // counts as resolved by its path.
    void translated(const ServerMediaItem& item, const QString& localPath) {
        claimed_.insert(localPath);
        ReconciliationRow row;
        if (const LibraryEpisode* episode = index_.episodeAt(localPath)) {
            row = rowOf(item, *episode);
        } else {
            // The translated path has to be one the index holds, since the film is dereferenced
            // when no episode has that path.
            row = rowOf(item, *index_.filmAt(localPath));
            // Filling the server side as a film leaves these two out, so they are added for an
            // item the server treats as an episode.
            row.serverSeason = item.season;
            row.serverEpisode = item.episode;
        }
        row.kind = ReconciliationKind::matchedByName;
        row.note = QStringLiteral("Matched via path prefix translation");
        add(std::move(row));
    }

    template <class Row>
    bool pairedByName(const ServerMediaItem& item, const Row& local) {
        // Keeps one library file from answering for two server items of the same name: of two
        // items called "01.mkv", the second to reach the same row is refused.
        if (claimed_.contains(local.filePath)) return false;
        claimed_.insert(local.filePath);
        ReconciliationRow row = rowOf(item, local);
        if (const std::optional<QString> mismatch = mismatchOf(item, local)) {
            row.kind = ReconciliationKind::mismatch;
            row.note = u"Matched by filename. " + *mismatch;
        } else {
            row.kind = ReconciliationKind::matchedByName;
            row.note = QStringLiteral("Matched by filename — paths differ");
        }
        add(std::move(row));
        return true;
    }

    // Raises the counter that fits the row's kind as it stores the row, so counts and rows agree.
    // Full matches do not pass through here.
    void add(ReconciliationRow row) {
        switch (row.kind) {
        case ReconciliationKind::mismatch: ++result_.mismatchCount; break;
        case ReconciliationKind::matchedByName: ++result_.resolvedCount; break;
        case ReconciliationKind::serverOnly: ++result_.serverOnlyCount; break;
        case ReconciliationKind::localOnly: ++result_.localOnlyCount; break;
        }
        result_.rows.push_back(std::move(row));
    }

    const QString& serverName_;
    const ServerPathTranslator translator_;
    const ReconciliationLocalIndex& index_;
    ReconciliationResult& result_;
    // Library paths that some server item has taken; reconcileItems reads them to find what is
    // left over.
    QSet<QString> claimed_;
};

// Every item of the server's libraries; a show library's shows are read
// with their episodes.
servers::ServerRead<std::vector<ServerMediaItem>> readReconciledServerItems(const servers::MediaServerConnection& connection,
                                                                  const std::vector<servers::ServerLibrary>& libraries,
                                                                  const std::stop_token& stop) {
    // An error ends the read as a whole, because a partial list would make files that are on the
    // server look local-only. A stop request instead returns what was read so far without an
    // error, so the caller must test the token itself.
    std::vector<ServerMediaItem> items;
    for (const servers::ServerLibrary& library : libraries) {
        if (stop.stop_requested()) break;
        auto listed = connection.getLibraryItems(library.key);
        if (!listed) return tl::make_unexpected(listed.error());
        for (ServerMediaItem& item : *listed) {
            // Only a show has episodes to read; anything else is taken as it is.
            if (library.type != servers::ServerLibraryType::show || reconciliationHasText(item.filePath) ||
                item.type != u"TV") {
                items.push_back(std::move(item));
                continue;
            }
            // A show without a key cannot be asked for its episodes and is left out; it has no
            // path of its own to pair either.
            if (!reconciliationHasText(item.serverGuid) || stop.stop_requested()) continue;
            auto episodes = connection.getShowEpisodes(*item.serverGuid, std::nullopt);
            if (!episodes) return tl::make_unexpected(episodes.error());
            // The show itself is not added, only its episodes.
            for (ServerMediaItem& episode : *episodes) items.push_back(std::move(episode));
        }
    }
    return items;
}

}  // namespace

Result<ReconciliationLibrary> readReconciliationLibrary(LibraryDatabase& database) {
    auto episodes = database.run([](DbSession& session) { return allLibraryEpisodes(session); });
    // A failure of either read is returned, since a library without its episodes or films would
    // make the server's files look unknown.
    if (!episodes) return tl::make_unexpected(episodes.error().message);
    auto films = database.run([](DbSession& session) { return allLibraryMovies(session); });
    if (!films) return tl::make_unexpected(films.error().message);
    return ReconciliationLibrary{std::move(*episodes), std::move(*films)};
}

// Needs at least one candidate and scores each one: 10 for the season, 10 for the episode, 5 for
// each show id, and 8 for an equal title or 3 for a partial one. Season and episode together give
// 20, more than the 18 that both ids and an equal title reach, so the right numbers win.
const LibraryEpisode& pickEpisodeByFileName(const std::vector<const LibraryEpisode*>& candidates,
                                            const ServerMediaItem& item) {
    if (candidates.size() == 1) return *candidates.front();
    const QString serverTitle = alnumKey(reconciledShowTitle(item));
    const LibraryEpisode* best = candidates.front();
    // Below the lowest score, so even a candidate with 0 points is taken. On a tie the earlier
    // candidate stays, because only a higher score replaces it.
    int bestScore = -1;
    for (const LibraryEpisode* candidate : candidates) {
        int score = 0;
        if (candidate->season && item.season && *candidate->season == *item.season) score += 10;
        if (candidate->episode && item.episode && *candidate->episode == *item.episode) score += 10;
        // The candidate's id is tested first, because two missing ids would compare as equal and
        // earn points.
        if (candidate->seriesTmdbId && candidate->seriesTmdbId == showLevelTmdbId(item)) score += 5;
        if (candidate->seriesTvdbId && candidate->seriesTvdbId == showLevelTvdbId(item)) score += 5;
        if (candidate->showName && !reconciledShowTitle(item).isEmpty()) {
            const QString local = alnumKey(*candidate->showName);
            if (local == serverTitle) score += 8;
            else if (local.contains(serverTitle) || serverTitle.contains(local)) score += 3;
        }
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return *best;
}

// One key containing the other is enough, so a longer form of a title agrees with its shorter
// form. An empty key agrees with everything, since every text contains the empty one.
bool reconciliationTitlesAgree(const QString& a, const QString& b) {
    const QString left = alnumKey(a);
    const QString right = alnumKey(b);
    return left == right || left.contains(right) || right.contains(left);
}

// Reports the first difference, the id before the title. A value missing on either side is not a
// difference, and equal ids do not end the check: the titles are still compared.
std::optional<QString> movieMismatchText(const ServerMediaItem& item, const LibraryMovie& film) {
    if (item.tmdbId && film.tmdbId && *item.tmdbId != *film.tmdbId) return reconciliationTmdbText(*item.tmdbId, *film.tmdbId);
    if (film.title && !item.title.isEmpty() && !reconciliationTitlesAgree(item.title, *film.title))
        return reconciliationTitleText(item.title, *film.title);
    return std::nullopt;
}

std::optional<QString> episodeMismatchText(const ServerMediaItem& item, const LibraryEpisode& episode) {
    // All four numbers are needed. S01E05 against S01E06 gives "S/E mismatch: Server S01E05 vs
    // Local S01E06", and the ids and title are then not looked at.
    if (item.season && item.episode && episode.season && episode.episode &&
        (*item.season != *episode.season || *item.episode != *episode.episode)) {
        return u"S/E mismatch: Server S" + reconciliationTwoDigits(*item.season) + u'E' + reconciliationTwoDigits(*item.episode) + u" vs Local S" +
               reconciliationTwoDigits(static_cast<int>(*episode.season)) + u'E' + reconciliationTwoDigits(static_cast<int>(*episode.episode));
    }
    const std::optional<qint64> showTmdb = showLevelTmdbId(item);
    if (showTmdb && episode.seriesTmdbId && *showTmdb != *episode.seriesTmdbId)
        return reconciliationTmdbText(*showTmdb, *episode.seriesTmdbId);
    const QString serverTitle = reconciledShowTitle(item);
    if (episode.showName && !serverTitle.isEmpty() && !reconciliationTitlesAgree(serverTitle, *episode.showName))
        return reconciliationTitleText(serverTitle, *episode.showName);
    return std::nullopt;
}

// Works purely on the data passed in and asks neither the server nor the database for anything.
// The rows for server items come first in item order, followed by the local-only rows in library
// order.
ReconciliationResult reconcileItems(const QString& serverName, const QString& serverType,
                                    const std::vector<ServerMediaItem>& items, const ReconciliationLibrary& library,
                                    const QString& mediaPathPrefix,
                                    const std::function<void(int done, int total)>& progress) {
    ReconciliationResult result;
    result.serverName = serverName;
    result.serverType = serverType;
    const ReconciliationLocalIndex index(library);
    // Writes into the result through a reference, so the result must stay in place until the
    // pairing is finished.
    ReconciliationPairing pairing(serverName, mediaPathPrefix, index, result);
    const std::vector<const ServerMediaItem*> distinct = distinctServerItems(items);
    const int total = static_cast<int>(distinct.size());
    int done = 0;
    for (const ServerMediaItem* item : distinct) {
        if (reconciliationHasText(item->filePath)) pairing.pair(*item);
        // Called for items without a path as well, so the count reaches the total: three items
        // report 1, 2 and 3 of 3.
        if (progress) progress(++done, total);
    }
    for (const QString& path : index.paths()) {
        // Claims are complete at this point; testing this inside the loop above would report files
        // that a later item still pairs.
        if (pairing.claimed().contains(path)) continue;
        ReconciliationRow row;
        const LibraryMovie* film = index.filmAt(path);
        if (const LibraryEpisode* episode = index.episodeAt(path)) {
            fillReconciledLocalSide(row, *episode);
            // For a path in both tables the episode's values come first and the film fills the
            // gaps.
            if (film) {
                if (!row.localTitle) row.localTitle = film->title;
                if (!row.localTmdbId) row.localTmdbId = film->tmdbId;
                if (!row.localTvdbId) row.localTvdbId = film->tvdbId;
            }
        } else {
            // Each indexed path came from an episode or a film, so with no episode there is a film
            // to dereference.
            fillReconciledLocalSide(row, *film);
        }
        row.kind = ReconciliationKind::localOnly;
        row.note = QStringLiteral("File is in local library but not found on server");
        // These rows are added without the pairing's own helper, so the counter has to be raised
        // here along with the row.
        ++result.localOnlyCount;
        result.rows.push_back(std::move(row));
    }
    return result;
}

Result<ReconciliationResult> ServerReconciliation::reconcileServer(const servers::MediaServerConnection& connection,
                                                                   const QString& mediaPathPrefix,
                                                                   const Progress& progress,
                                                                   const QString& serverName,
                                                                   std::stop_token stop) const {
    // The status callback is optional, so each message goes through this test.
    const auto say = [&progress](const QString& text) {
        if (progress.status) progress.status(text);
    };
    say(u"Connecting to " + serverName + u"...");
    // Who the server is and what it does now are asked beside the library list.
    auto info = std::async(std::launch::async, [&connection] { return connection.getServerInfo(); });
    auto activities = std::async(std::launch::async, [&connection] { return connection.getActivities(); });
    auto libraries = connection.getLibraries();
    ReconciliationResult opening;
    // Both answers are awaited before the library list is tested, so no call is still using the
    // connection when an error is returned.
    opening.serverInfo = info.get();
    opening.activities = activities.get();
    if (!libraries) return tl::make_unexpected(libraries.error().message());

    say(QStringLiteral("Fetching server library contents..."));
    auto items = readReconciledServerItems(connection, *libraries, stop);
    if (!items) return tl::make_unexpected(items.error().message());
    // Has to come before the comparison: a stopped read returns a shortened list without an error,
    // and the unread files would appear as local-only.
    if (stop.stop_requested()) return tl::make_unexpected(QStringLiteral("Stopped."));

    say(QStringLiteral("Loading local library..."));
    say(u"Comparing " + QString::number(items->size()) + u" server items (disk-first)...");
    ReconciliationResult result =
        reconcileItems(serverName, connection.serverType(), *items, library_, mediaPathPrefix, progress.items);
    say(QStringLiteral("Identifying local-only items..."));
    // The comparison builds a result of its own, so the answers gathered at the start are moved
    // into it afterwards.
    result.serverInfo = std::move(opening.serverInfo);
    result.activities = std::move(opening.activities);
    say(QStringLiteral("Reconciliation complete."));
    return result;
}

}  // namespace vlx::match_audit
