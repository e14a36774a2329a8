/*
 * Finds the episodes that the cached series lists name but the library holds no file for.
 * findMissingEpisodes groups the present rows by series id or show name, ties name groups to a
 * series through the library's tables or an online search, refreshes the cached series when
 * online, and then compares. Groups and Steps carry the state from phase to phase, and matching
 * must come first because it adds to the groups by series that the later phases walk. A failed
 * search or refresh is logged and the check goes on; a stop request seen before the comparison, or
 * a database error outside the refresh, ends it.
 */
#include "app/identify/metadata/missing_episode_service.h"

#include "app/catalog/names/folder_clues.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/multi_episode_files.h"
#include "app/catalog/names/title_similarity.h"
#include "app/catalog/scan/file_indexer.h"
#include "app/core/clock.h"
#include "app/core/online_mode.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"
#include "app/db/queries/library_group_writes.h"
#include "app/identify/metadata/cached_episode_checks.h"
#include "app/identify/metadata/series_metadata_cache.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <future>
#include <map>
#include <set>
#include <source_location>

namespace vlx {

// MissingEpisodeService::Groups holds these, so they cannot be file-local;
// their names keep them apart from other sources' groups instead.
struct MissingEpisodeCheckRow {
    qint64 id = 0;
    QString filePath;
};

// A group of library rows in the order its key was first met.
struct MissingEpisodeCheckGroup {
    // The show name of the row that opened the group; rows added later do not change it.
    QString name;
    std::vector<MissingEpisodeCheckRow> rows;
};

// The map alone would walk the groups sorted by key, so the order of first meeting is kept beside
// it. Each key stands in both containers exactly once, which holds as long as groups are added
// through at().
template <class Key>
struct MissingEpisodeCheckGroups {
    std::vector<Key> order;
    std::map<Key, MissingEpisodeCheckGroup> groups;

    // Finds or opens the group; the name is used only when the key is new. The reference stays
    // valid while more groups are added, because a std::map does not move its elements.
    MissingEpisodeCheckGroup& at(const Key& key, const QString& nameIfNew) {
        auto [it, inserted] = groups.try_emplace(key);
        if (inserted) {
            order.push_back(key);
            it->second.name = nameIfNew;
        }
        return it->second;
    }
};

namespace {

QString stopped() {
    return QStringLiteral("The missing-episode check was stopped.");
}

QString failureText(const DbError& error) {
    return error.message;
}

// The place of a journal entry: file and line of the code that made it.
QString placeOf(const std::source_location& where) {
    return QFileInfo(QString::fromUtf8(where.file_name())).fileName() + u':' + QString::number(where.line());
}

// An episode row without a series id, grouped by its show name's key.
struct NamedEpisodeRow {
    MissingEpisodeCheckRow ref;
    QString name;
    // The name without its episode suffix at first; joinYearSpellings may replace it with the key
    // that has the year.
    QString key;
};

// People often name a show's seasons apart only by its year ("Show (2010)" on
// one season, "Show" on the next) while keeping them in one show folder, which
// the TV Shows page lists as one show. Within one show folder the name
// without the year joins the name with it; across folders the two stay
// apart, since a year is what tells a remake from the original.
void joinYearSpellings(std::vector<NamedEpisodeRow>& rows) {
    // Matches a year from 1900 to 2099 in brackets at the end, with the spaces before it.
    static const QRegularExpression trailingYear(QStringLiteral("\\s*\\((?:19|20)\\d{2}\\)$"));
    // A place is the show folder and a key, with a line break between them so that the two cannot
    // run together.
    const auto placeOfRow = [](const NamedEpisodeRow& row, const QString& key) -> QString {
        return showRootFolder(row.ref.filePath) + QChar(u'\n') + key;
    };
    // The spelling with the year names the group: it is the one a look-up can tell apart.
    QHash<QString, std::pair<QString, QString>> withYearAt;  // place -> key and name with the year
    // The first pass notes each place where a year was cut off: "Show (2010)" in a folder is filed
    // under that folder and "Show". A key that is nothing but a year is left out, since no name
    // would remain. If one folder has two years for a name, the later row stands.
    for (const NamedEpisodeRow& row : rows) {
        const QString yearless = QString(row.key).remove(trailingYear);
        if (yearless != row.key && !yearless.isEmpty())
            withYearAt.insert(placeOfRow(row, yearless), {row.key, row.name});
    }
    if (withYearAt.isEmpty()) return;
    // The second pass renames: a row "Show" in that folder finds the entry and takes over the key
    // and name with 2010. The row "Show (2010)" looks under its full key, normally finds nothing
    // and stays as it is.
    for (NamedEpisodeRow& row : rows) {
        const auto found = withYearAt.constFind(placeOfRow(row, row.key));
        if (found == withYearAt.constEnd()) continue;
        row.key = found->first;
        row.name = found->second;
    }
}

// How sure a name test is that a series is the group's: both names non-empty
// without their episode suffix, and equal (100) or alike (the similarity of
// the full names, at least 80).
std::optional<int> nameConfidence(const QString& groupName, const QString& seriesName) {
    const QString group = stripEpisodeSuffix(groupName);
    const QString series = stripEpisodeSuffix(seriesName);
    if (group.isEmpty() || series.isEmpty()) return std::nullopt;
    if (group == series) return 100;
    const int similarity = titleSimilarity(seriesName, groupName);
    return similarity >= 80 ? std::optional<int>(similarity) : std::nullopt;
}

// Tries the strongest sign first: a file inside an indexed series' folder, then the name of an
// indexed series, then the name of a cached one. The first series that passes is taken, not the
// best, so an indexed name at 82 comes before a cached name at 100.
std::optional<SeriesMatch> matchInLibrary(const MissingEpisodeCheckGroup& group,
                                          const std::vector<IndexedSeriesTableData>& indexed,
                                          const std::vector<CachedSeriesTableData>& cached) {
    const auto known = [](const std::optional<qint64>& id) { return id && *id >= 1; };
    for (const IndexedSeriesTableData& series : indexed) {
        // Every path starts with the empty text, so a series without a folder would otherwise
        // claim every group.
        if (!known(series.tvdbId) || series.folderPath.isEmpty()) continue;
        // Both sides are lower-cased, so letter case in the paths does not matter. One row under
        // the folder is enough for the whole group.
        const QString folder = series.folderPath.toLower();
        if (std::any_of(group.rows.begin(), group.rows.end(),
                        [&](const MissingEpisodeCheckRow& row) { return row.filePath.toLower().startsWith(folder); }))
            return SeriesMatch{*series.tvdbId, 100};
    }
    for (const IndexedSeriesTableData& series : indexed) {
        if (!known(series.tvdbId)) continue;
        if (const auto confidence = nameConfidence(group.name, series.name))
            return SeriesMatch{*series.tvdbId, *confidence};
    }
    for (const CachedSeriesTableData& series : cached) {
        if (series.tvdbId < 1) continue;
        if (const auto confidence = nameConfidence(group.name, series.name))
            return SeriesMatch{series.tvdbId, *confidence};
    }
    return std::nullopt;
}

struct SeasonEpisodeKey {
    int season = 0;
    int episode = 0;
    // Compares by season, then by episode; the sorted order of the missing list in
    // findMissingForSeries rests on this.
    auto operator<=>(const SeasonEpisodeKey&) const = default;
};

// The season and episode numbers the series' present files hold, multi-episode files included.
DbResult<std::set<SeasonEpisodeKey>> presentEpisodes(DbSession& session, qint64 seriesTvdbId) {
    std::set<SeasonEpisodeKey> present;
    // Rows marked as missing do not count as present, so their episodes can be reported.
    auto read = session.query(
        "SELECT season, episode, file_name FROM library_episodes WHERE series_tvdb_id = ? AND is_missing = 0",
        {seriesTvdbId}, [&](const ResultRow& row) {
            // A row without a season or episode number cannot be placed. Returning true moves on
            // to the next row.
            if (row.isNull(0) || row.isNull(1)) return true;
            const int season = static_cast<int>(row.integer(0));
            const EpisodeSpan span = episodeSpanOf(row.text(2), row.integer(0), row.integer(1));
            // A file of season 1 that spans episodes 3 to 4 adds both (1, 3) and (1, 4). Both ends
            // of the span must be set here.
            for (qint64 number = *span.first; number <= *span.last; ++number)
                present.insert({season, static_cast<int>(number)});
            return true;
        });
    if (!read) return tl::make_unexpected(read.error());
    return present;
}

}  // namespace

struct MissingEpisodeService::Groups {
    MissingEpisodeCheckGroups<qint64> bySeries;
    MissingEpisodeCheckGroups<QString> byName;
    // Collected by two phases: matchNameGroups adds the groups it could not tie to a series,
    // compareGroups adds one for each series. They move into the report at the end.
    std::vector<SeriesCheckSummary> summaries;
    MissingEpisodeReport report;
};

// Counts the steps of one check for its progress callback.
struct MissingEpisodeService::Steps {
    // Only a reference, so the callback must outlive this object.
    const CheckProgress& report;
    int done = 0;
    int total = 0;

    // A count of 0 reports the present state without moving on. An empty callback is skipped, but
    // the steps are still counted.
    void step(int count = 1) {
        done += count;
        if (report) report(done, total);
    }
};

MissingEpisodeService::MissingEpisodeService(Collaborators collaborators) : c_(std::move(collaborators)) {}

Result<MissingEpisodeReport> MissingEpisodeService::findMissingEpisodes(std::stop_token stop,
                                                                                      const CheckProgress& progress) {
    // Read once, so that the whole check runs in one mode and the report's offline flag agrees
    // with it.
    const bool online = readUseOnlineMode(c_.settings);
    Groups groups;
    groups.report.offline = !online;
    std::vector<NamedEpisodeRow> named;

    auto rows = c_.database.run([&](DbSession& session) -> DbResult<void> {
        return session.query(
            "SELECT id, file_path, show_name, series_tvdb_id FROM library_episodes "
            "WHERE is_missing = 0 ORDER BY id",
            {}, [&](const ResultRow& row) {
                MissingEpisodeCheckRow ref{row.integer(0), row.text(1)};
                const QString showName = row.text(2);
                // Null becomes 0, so the test below treats a missing id and an id below 1 alike.
                const qint64 seriesId = row.isNull(3) ? 0 : row.integer(3);
                if (seriesId >= 1) {
                    const QString name =
                        showName.trimmed().isEmpty() ? QStringLiteral("Series %1").arg(seriesId) : showName;
                    groups.bySeries.at(seriesId, name).rows.push_back(ref);
                    return true;
                }
                const QString trimmed = showName.trimmed();
                const QString key = stripEpisodeSuffix(trimmed);
                // A row with no usable name and no series id cannot be looked up, so it appears in
                // no group and no summary.
                if (trimmed.isEmpty() || key.isEmpty()) return true;
                named.push_back({ref, trimmed, key});
                return true;
            });
    });
    if (!rows) return tl::make_unexpected(failureText(rows.error()));
    // Must run before the rows are grouped, because it rewrites the keys they are grouped by.
    joinYearSpellings(named);
    for (const NamedEpisodeRow& row : named) groups.byName.at(row.key, row.name).rows.push_back(row.ref);

    // Online, refreshing the series is the slow part; offline, comparing them is all there is.
    Steps steps{progress, 0, static_cast<int>(groups.byName.order.size() + groups.bySeries.order.size())};
    // Shows the callback the total before any work is done.
    steps.step(0);
    if (auto matched = matchNameGroups(groups, online, stop, steps); !matched)
        return tl::make_unexpected(matched.error());
    // Matching can open new series groups, so the total is set anew. With 5 names and 10 series it
    // starts at 15; if two of the names bring in new series, it becomes 5 done plus 12, so 17.
    steps.total = steps.done + static_cast<int>(groups.bySeries.order.size());
    if (online) seedAll(groups.bySeries.order, stop, steps);
    // seedAll just returns when it is stopped, so the stop becomes an error here, before
    // half-refreshed data is compared.
    if (stop.stop_requested()) return tl::make_unexpected(stopped());
    // Steps are counted either in seedAll or here, not in both; otherwise the count would run past
    // the total.
    if (auto compared = compareGroups(groups, online ? nullptr : &steps); !compared)
        return tl::make_unexpected(compared.error());

    groups.report.summaries = std::move(groups.summaries);
    // Groups whose names differ only in case keep the order in which they were summarized.
    std::stable_sort(groups.report.summaries.begin(), groups.report.summaries.end(),
                     [](const SeriesCheckSummary& a, const SeriesCheckSummary& b) {
                         return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
                     });
    // A member of a local object is not moved on return by itself, hence the explicit move.
    return std::move(groups.report);
}

Result<void> MissingEpisodeService::matchNameGroups(Groups& groups, bool online, std::stop_token stop,
                                                                   Steps& steps) {
    // Without name groups there is no need to read the two series tables.
    if (groups.byName.order.empty()) return {};
    auto known = c_.database.run(
        [](DbSession& session)
            -> DbResult<std::pair<std::vector<IndexedSeriesTableData>, std::vector<CachedSeriesTableData>>> {
            auto indexed = allIndexedSeries(session);
            if (!indexed) return tl::make_unexpected(indexed.error());
            auto cached = selectCachedSeries(session);
            if (!cached) return tl::make_unexpected(cached.error());
            return std::make_pair(std::move(*indexed), std::move(*cached));
        });
    if (!known) return tl::make_unexpected(failureText(known.error()));

    for (const QString& key : groups.byName.order) {
        // Links written for earlier groups stay in the database when the check stops here.
        if (stop.stop_requested()) return tl::make_unexpected(stopped());
        const MissingEpisodeCheckGroup& group = groups.byName.groups.at(key);
        std::optional<SeriesMatch> match = matchInLibrary(group, known->first, known->second);
        std::optional<NetworkFailure> failure;
        if (!match && online) {
            auto searched = searchSeriesId(group.name);
            if (searched) {
                // A search that worked but found nothing good enough leaves the match empty and
                // the failure unset, which gives noSeriesMatch below instead of lookupFailed.
                match = *searched;
            } else {
                failure = searched.error();
                const NetworkErrorKind kind = classifyNetworkError(*failure);
                qWarning().noquote() << QStringLiteral("MissingEpisodeService: search \"%1\" failed: %2")
                                            .arg(group.name, networkErrorText(*failure));
                // The journal callback is optional; the warning above is logged in either case.
                if (c_.journal)
                    c_.journal(ErrorReport{u"missing episodes lookup: " + networkErrorText(*failure),
                                           QStringLiteral("action"),
                                           networkErrorKindName(kind),
                                           {},
                                           placeOf(std::source_location::current())});
            }
        }
        if (match) {
            std::vector<qint64> ids;
            for (const MissingEpisodeCheckRow& row : group.rows) ids.push_back(row.id);
            // presentEpisodes finds files by the series id in their rows, so the link must be
            // written before the comparison. Without it the group's own files would count as
            // missing.
            if (auto linked = linkEpisodesToSeries(ids, *match); !linked)
                return tl::make_unexpected(failureText(linked.error()));
            // Several names can lead to one series. The rows then join the group that is already
            // there, and the summary shows that group's name, not this one's.
            MissingEpisodeCheckGroup& target = groups.bySeries.at(match->seriesTvdbId, group.name);
            target.rows.insert(target.rows.end(), group.rows.begin(), group.rows.end());
            steps.step();
            continue;
        }
        SeriesCheckSummary summary;
        summary.name = group.name;
        summary.status = failure ? SeriesCompareStatus::lookupFailed : SeriesCompareStatus::noSeriesMatch;
        summary.fileCount = static_cast<int>(group.rows.size());
        if (failure) {
            summary.errorKind = classifyNetworkError(*failure);
            summary.errorDetail = networkErrorText(*failure);
        }
        groups.summaries.push_back(std::move(summary));
        steps.step();
    }
    return {};
}

// Refreshes the series in batches. With a batch size of 4, ten ids run as 4, 4 and 2, and each
// batch must finish before the next one starts, which bounds the number of threads. A stop is
// noticed only between batches.
void MissingEpisodeService::seedAll(const std::vector<qint64>& seriesIds, std::stop_token stop, Steps& steps) {
    for (std::size_t start = 0; start < seriesIds.size(); start += kSeedBatch) {
        if (stop.stop_requested()) return;
        const std::size_t end = std::min(seriesIds.size(), start + kSeedBatch);
        std::vector<std::future<void>> batch;
        for (std::size_t i = start; i < end; ++i) {
            const qint64 id = seriesIds[i];
            // The id is captured by value because the task runs beside the loop. The seeding
            // callback and the database are used from several threads at once, so both must allow
            // that.
            batch.push_back(std::async(std::launch::async, [this, id] {
                // An exception would come out of get() below and end the whole check; caught here,
                // it costs only this one series its refresh.
                try {
                    if (auto cached = ensureSeriesCached(id); !cached)
                        qWarning().noquote()
                            << QStringLiteral("MissingEpisodeService: seed %1 failed: %2").arg(id).arg(cached.error());
                } catch (const std::exception& error) {
                    qWarning().noquote() << QStringLiteral("MissingEpisodeService: seed %1 failed: %2")
                                                .arg(id)
                                                .arg(QString::fromUtf8(error.what()));
                }
            }));
        }
        // Waits for the whole batch, so no task outlives this call or the object it points to.
        for (std::future<void>& seeding : batch) seeding.get();
        steps.step(static_cast<int>(end - start));
    }
}

Result<void> MissingEpisodeService::compareGroups(Groups& groups, Steps* steps) {
    for (const qint64 seriesId : groups.bySeries.order) {
        const MissingEpisodeCheckGroup& group = groups.bySeries.groups.at(seriesId);
        // Tells an unknown episode list apart from a complete one: with nothing cached, the
        // comparison would find nothing missing and wrongly say that all are present.
        auto noCachedEpisodes =
            c_.database.run([seriesId](DbSession& session) { return seriesHasNoCachedEpisodes(session, seriesId); });
        if (!noCachedEpisodes) return tl::make_unexpected(failureText(noCachedEpisodes.error()));

        SeriesCheckSummary summary;
        summary.name = group.name;
        summary.seriesTvdbId = seriesId;
        summary.fileCount = static_cast<int>(group.rows.size());
        if (*noCachedEpisodes) {
            summary.status = SeriesCompareStatus::episodeListNotCached;
        } else {
            // No refresh here: online, seedAll has already done it, and offline none may run.
            auto missing = findMissingForSeries(seriesId, false);
            if (!missing) return tl::make_unexpected(missing.error());
            summary.status = missing->empty() ? SeriesCompareStatus::allPresent : SeriesCompareStatus::hasMissing;
            summary.missingCount = static_cast<int>(missing->size());
            if (!missing->empty()) groups.report.missingBySeries[group.name] = std::move(*missing);
        }
        groups.summaries.push_back(std::move(summary));
        if (steps) steps->step();
    }
    return {};
}

// Subtracts the episodes present as files from the cached list of one series. When asked to seed,
// it first refreshes the series if the cached row is out of date, and an error from that ends the
// call.
Result<std::vector<MissingEpisode>> MissingEpisodeService::findMissingForSeries(qint64 seriesTvdbId,
                                                                                               bool seed) {
    if (seed) {
        if (auto cached = ensureSeriesCached(seriesTvdbId); !cached) return tl::make_unexpected(cached.error());
    }
    const QDateTime now = c_.clock.now();
    auto missing = c_.database.run([&](DbSession& session) -> DbResult<std::vector<MissingEpisode>> {
        auto present = presentEpisodes(session, seriesTvdbId);
        if (!present) return tl::make_unexpected(present.error());
        auto episodes = cachedEpisodesOfSeries(session, seriesTvdbId);
        if (!episodes) return tl::make_unexpected(episodes.error());
        auto series = cachedSeriesById(session, seriesTvdbId);
        if (!series) return tl::make_unexpected(series.error());
        const QString seriesName = *series ? (*series)->name : QStringLiteral("Unknown");

        // The cache may hold an episode twice; the row written last stands.
        std::map<SeasonEpisodeKey, const CachedEpisode*> latest;
        // The map points into the list of cached episodes, which must stay unchanged until the
        // result is built. If rows 7 and 12 both describe the same episode, row 12 stands
        // whichever is read first.
        for (const CachedEpisode& episode : *episodes) {
            const SeasonEpisodeKey key{static_cast<int>(episode.season), static_cast<int>(episode.episode)};
            const auto it = latest.find(key);
            if (it == latest.end() || it->second->id < episode.id) latest[key] = &episode;
        }
        std::vector<MissingEpisode> list;
        // The map is walked in key order, so the list comes out sorted by season and episode.
        // Season 0 holds the specials, which are left out.
        for (const auto& [key, episode] : latest) {
            if (key.season == 0 || present->contains(key)) continue;
            // Episodes still to air are listed too and only marked as upcoming.
            list.push_back({seriesTvdbId, seriesName, key.season, key.episode, episode->name, episode->firstAired,
                            airsAfter(episode->firstAired, now)});
        }
        return list;
    });
    if (!missing) return tl::make_unexpected(failureText(missing.error()));
    return std::move(*missing);
}

// Returns the cached series row, refreshed first when it is absent, has no refresh time or is too
// old. Fresh rows cost one read and no network call.
Result<std::optional<CachedSeriesTableData>> MissingEpisodeService::ensureSeriesCached(
    qint64 seriesTvdbId) {
    const auto read = [&] {
        return c_.database.run([seriesTvdbId](DbSession& session) { return cachedSeriesById(session, seriesTvdbId); });
    };
    auto stored = read();
    if (!stored) return tl::make_unexpected(failureText(stored.error()));
    const QDateTime now = c_.clock.now();
    if (*stored && (*stored)->lastRefreshed && (*stored)->lastRefreshed->secsTo(now) < kCachedSeriesFreshSeconds)
        return std::move(*stored);
    c_.seedSeries(seriesTvdbId);
    // Read again to see what the refresh left behind: this can still be the old row, or none, and
    // neither is an error here.
    auto refreshed = read();
    if (!refreshed) return tl::make_unexpected(failureText(refreshed.error()));
    return std::move(*refreshed);
}

Lookup<std::optional<SeriesMatch>> MissingEpisodeService::searchSeriesId(const QString& showName) {
    auto results = c_.proxy.seriesSearchHits(showName);
    if (!results) return tl::make_unexpected(results.error());
    std::optional<SeriesMatch> best;
    for (const SearchHitRecord& hit : *results) {
        // A hit without a usable identifier could not be linked, so it is passed over however well
        // its title fits.
        if (!hit.tvdbId || *hit.tvdbId < 1) continue;
        const int score = bestTitleMatch(showName, hit.names).score;
        // Only a higher score replaces the best, so the earlier of two equal hits stays: with
        // scores 75, 90 and 90 the second hit is taken.
        if (!best || score > best->confidence) best = SeriesMatch{*hit.tvdbId, score};
    }
    // The same lower limit of 80 as in nameConfidence; a weaker hit counts as no match, not as an
    // error.
    if (!best || best->confidence < 80) return std::nullopt;
    return best;
}

DbResult<int> MissingEpisodeService::linkEpisodesToSeries(const std::vector<qint64>& rowIds, const SeriesMatch& match) {
    return c_.database.run([&](DbSession& session) {
        return assignSeriesToEpisodes(session, match.seriesTvdbId, rowIds, match.confidence);
    });
}

// An absent or unreadable date gives false, so such an episode is reported as missing but not as
// upcoming.
bool airsAfter(const std::optional<QString>& firstAired, const QDateTime& now) {
    if (!firstAired) return false;
    const QString text = firstAired->trimmed();
    QDateTime aired;
    // The length test matters because a longer text may also begin with a valid date; such a text
    // goes to the other branch, which keeps its time of day. A bare date counts from the start of
    // that day in local time, so an episode dated today is no longer upcoming.
    if (const QDate date = QDate::fromString(text, Qt::ISODate); date.isValid() && text.size() == 10)
        aired = date.startOfDay();
    else
        aired = QDateTime::fromString(text, Qt::ISODateWithMs);
    return aired.isValid() && aired > now;
}

MaintenanceJob::Body missingEpisodeScanJobBody(std::function<MissingEpisodeService&()> service,
                                               LastMissingEpisodeReport& last, const Clock& clock) {
    // The body keeps references to the report store and the clock, so both must outlive the job.
    // The service is asked for on each run, not when the job is set up.
    return [service = std::move(service), &last, &clock](std::stop_token stop) -> std::optional<qint64> {
        auto report = service().findMissingEpisodes(stop);
        // A failed or stopped check leaves by exception before anything is stored, so the previous
        // report and its time remain.
        if (!report) throw std::runtime_error(report.error().toStdString());
        // The Missing Episodes page shows the report; the run reports no count.
        last.storeCheck(std::move(*report), clock.now());
        return std::nullopt;
    };
}

}  // namespace vlx
