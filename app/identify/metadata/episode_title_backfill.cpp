/*
 * Gives titles to library episodes that have none, first from cached series data and then from
 * their file names. A run reads the untitled rows, seeds series that have no cached episodes, and
 * only then loads the cached titles, so that freshly seeded names are found. Titles are collected
 * in memory and written together. The list of names that gave no title is stored last, after the
 * write has succeeded, so a database error leaves the earlier list as it was.
 */
#include "app/identify/metadata/episode_title_backfill.h"

#include "app/catalog/names/media_name_parser.h"
#include "app/core/clock.h"
#include "app/core/once_per_day.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/core/untrusted_json.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/series_episode_caches.h"

#include <QDebug>

#include <map>
#include <set>
#include <vector>

namespace vlx {
namespace {

using UnorderedJson = nlohmann::json;

// A file whose name gave no title is parsed again once its record is this old.
constexpr qint64 kFailureMemoryMs = 2'592'000'000;

// An episode row without a title; series, season and episode stay empty where their column is
// null.
struct UntitledEpisode {
    qint64 id = 0;
    QString filePath;
    QString fileName;
    std::optional<qint64> series;
    std::optional<qint64> season;
    std::optional<qint64> episode;

    bool placed() const { return series && season && episode; }
    // Reads all three optionals unchecked, so call it only when `placed()` is true. The format
    // must stay equal to the one `cachedTitles` builds, for instance "100:1:3", or no cached title
    // is found.
    QString key() const { return QStringLiteral("%1:%2:%3").arg(*series).arg(*season).arg(*episode); }
};

// The fingerprints of files whose names gave no title, and when the list was
// started; nothing when there is no list younger than 30 days.
struct ParseFailures {
    // Held as qint64 although a fingerprint has 32 bits, so values above the signed 32-bit range
    // stay positive in the set and in the JSON.
    std::set<qint64> fingerprints;
    std::optional<qint64> startedMs;
};

// A missing, malformed or outdated record gives an empty list, which only means that the names are
// parsed again.
ParseFailures readParseFailures(const SettingsStore& settings, qint64 nowMs) {
    const auto stored = settings.getString(QString::fromLatin1(kTitleParseFailuresKey));
    if (!stored) return {};
    const UnorderedJson record = parseUntrustedJson(stored->toUtf8());
    if (!record.is_object()) return {};
    const auto at = record.find("at");
    const auto list = record.find("fp");
    if (at == record.end() || !at->is_number_integer() || list == record.end() || !list->is_array()) return {};
    ParseFailures failures;
    for (const UnorderedJson& value : *list) {
        // One entry of another kind discards the whole list, not just that entry.
        if (!value.is_number_integer()) return {};
        failures.fingerprints.insert(value.get<qint64>());
    }
    // The limit of 2,592,000,000 ms is 30 days of 86,400,000 ms. The list ages as a whole from its
    // start; at exactly 30 days it still counts, one millisecond later it does not.
    if (nowMs - at->get<qint64>() > kFailureMemoryMs) return {};
    failures.startedMs = at->get<qint64>();
    return failures;
}

void storeParseFailures(SettingsStore& settings, const ParseFailures& previous, const std::set<qint64>& fingerprints,
                        qint64 nowMs) {
    // A list that goes on keeps its first start time. Using the current time on each run would
    // renew the 30 days again and again, and the remembered names would not be parsed again.
    const qint64 started = previous.fingerprints.empty() ? nowMs : previous.startedMs.value_or(nowMs);
    const UnorderedJson record{{"at", started}, {"fp", fingerprints}};
    settings.setString(QString::fromLatin1(kTitleParseFailuresKey), QString::fromStdString(record.dump()));
}

DbResult<std::vector<UntitledEpisode>> untitledEpisodes(DbSession& session) {
    std::vector<UntitledEpisode> rows;
    // Keeps null apart from 0, so an episode in season 0 still counts as placed.
    const auto optionalInteger = [](const ResultRow& row, int column) {
        return row.isNull(column) ? std::nullopt : std::optional<qint64>(row.integer(column));
    };
    auto read = session.query(
        "SELECT id, file_path, file_name, series_tvdb_id, season, episode FROM library_episodes "
        "WHERE episode_title IS NULL OR episode_title = '' ORDER BY id",
        {}, [&](const ResultRow& row) {
            rows.push_back(UntitledEpisode{row.integer(0), row.text(1), row.text(2), optionalInteger(row, 3),
                                           optionalInteger(row, 4), optionalInteger(row, 5)});
            return true;
        });
    if (!read) return tl::make_unexpected(read.error());
    return rows;
}

// "<series>:<season>:<episode>" to the cached episode's name, from the newest
// row of each episode.
DbResult<std::map<QString, QString>> cachedTitles(DbSession& session, const std::set<qint64>& series) {
    std::map<QString, QString> titles;
    for (const qint64 tvdbId : series) {
        auto episodes = cachedEpisodesOfSeries(session, tvdbId);
        if (!episodes) return tl::make_unexpected(episodes.error());
        // The pointers refer to elements of `episodes`, which must stay unchanged while this map
        // is in use.
        std::map<std::pair<qint64, qint64>, const CachedEpisode*> newest;
        for (const CachedEpisode& episode : *episodes) {
            // A new key starts with a null pointer, and the reference lets the next line replace
            // it in place. Rows with ids 5 and 9 for the same episode leave 9, whatever order they
            // come in.
            const CachedEpisode*& kept = newest[{episode.season, episode.episode}];
            if (!kept || episode.id > kept->id) kept = &episode;
        }
        for (const auto& [number, episode] : newest) {
            const QString name = episode->name.value_or(QString()).trimmed();
            // When the newest row has a blank name the episode gets no entry, even if an older row
            // had one; its file name is tried instead.
            if (!name.isEmpty())
                titles[QStringLiteral("%1:%2:%3").arg(tvdbId).arg(number.first).arg(number.second)] = name;
        }
    }
    return titles;
}

DbResult<bool> hasCachedEpisodes(LibraryDatabase& database, qint64 tvdbId) {
    auto found = database.run([tvdbId](DbSession& session) {
        return session.queryValue("SELECT 1 FROM cached_episodes WHERE series_tvdb_id = ? LIMIT 1", {tvdbId});
    });
    if (!found) return tl::make_unexpected(found.error());
    return found->has_value();
}

}  // namespace

quint32 episodeFileFingerprint(qint64 id, const QString& filePath, const QString& fileName) {
    // The zero characters keep the parts apart: without them id 1 with path "2/a" would hash like
    // id 12 with path "/a". A renamed or moved file gets a new fingerprint and so is parsed again.
    const QString text = QString::number(id) + QChar(0) + filePath + QChar(0) + fileName;
    quint32 hash = 2166136261u;
    for (const QChar unit : text) {
        // Whole 16-bit units are mixed in, not bytes, and the product wraps modulo 2^32. Stored
        // lists hold these values, so another way of hashing would make the remembered files
        // unknown.
        hash ^= unit.unicode();
        hash *= 16777619u;
    }
    return hash;
}

Result<int> backfillEpisodeTitles(const EpisodeTitleBackfillServices& services, std::stop_token stop) {
    if (!runOncePerDay(services.settings, QString::fromLatin1(kLastTitleBackfillKey), services.clock)) return 0;
    // Let go on every way out, a failure's too.
    const std::shared_ptr<void> busy = services.holdLibraryBusy ? services.holdLibraryBusy() : nullptr;
    LibraryDatabase& database = services.database;

    const auto rows = database.run([](DbSession& session) { return untitledEpisodes(session); });
    if (!rows) return tl::unexpected(rows.error().message);
    std::set<qint64> series;
    for (const UntitledEpisode& row : *rows) {
        // A set, so a series with many untitled episodes is checked and seeded once.
        if (row.placed()) series.insert(*row.series);
    }

    int seeded = 0;
    if (readUseOnlineMode(services.settings)) {
        for (const qint64 tvdbId : series) {
            if (stop.stop_requested()) return tl::unexpected(QStringLiteral("stopped"));
            const auto cached = hasCachedEpisodes(database, tvdbId);
            if (!cached) return tl::unexpected(cached.error().message);
            // A seeding that yields false does not end the run; the episodes of that series fall
            // back to their file names.
            if (!*cached && services.seedSeries(tvdbId)) ++seeded;
        }
    }

    const auto titles = database.run([&series](DbSession& session) { return cachedTitles(session, series); });
    if (!titles) return tl::unexpected(titles.error().message);

    // One time serves both the age check and the start of a new list.
    const qint64 nowMs = services.clock.now().toMSecsSinceEpoch();
    const ParseFailures previous = readParseFailures(services.settings, nowMs);
    std::set<qint64> failures;
    std::vector<std::pair<qint64, QString>> found;
    for (const UntitledEpisode& row : *rows) {
        if (row.placed()) {
            // A placed row without a cached title goes on to the file name below, like a row that
            // is not placed.
            if (const auto title = titles->find(row.key()); title != titles->end()) {
                found.emplace_back(row.id, title->second);
                continue;
            }
        }
        const qint64 fingerprint = episodeFileFingerprint(row.id, row.filePath, row.fileName);
        if (previous.fingerprints.contains(fingerprint)) {
            // Carried over by hand because the stored list is replaced by this set. Fingerprints
            // of files that are gone or have a title by now drop out that way.
            failures.insert(fingerprint);
            continue;
        }
        const ParsedContext parsed = parseMediaName(row.fileName, row.filePath);
        const QString title = parsed.candidateTitle.trimmed();
        if (title.isEmpty())
            failures.insert(fingerprint);
        else
            found.emplace_back(row.id, title);
    }

    const auto written = database.run([&found](DbSession& session) -> DbResult<void> {
        return session.transaction([&]() -> DbResult<void> {
            for (const auto& [id, title] : found) {
                LibraryEpisodesCompanion change;
                change.episodeTitle = title;
                auto updated =
                    updateRowById(session, LibraryEpisodes::definition(), LibraryEpisodes::cells(change), id);
                // Returning the error from inside the transaction keeps the titles of this run
                // from being written in part.
                if (!updated) return tl::make_unexpected(updated.error());
            }
            return {};
        });
    });
    if (!written) return tl::unexpected(written.error().message);
    storeParseFailures(services.settings, previous, failures, nowMs);

    const int updated = static_cast<int>(found.size());
    qInfo().noquote() << QStringLiteral("backfillEpisodeTitles: updated %1 items (seeded %2 series from TVDB)")
                             .arg(updated)
                             .arg(seeded);
    if (updated > 0 && services.refreshStatsCache) services.refreshStatsCache();
    return updated;
}

}  // namespace vlx
