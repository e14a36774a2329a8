/*
 * Builds the library and cache rows that missing-episode tests compare, and runs the service over
 * them. SetUp wires the service to the seeder, to a clock the test moves and to a journal of error
 * reports. A test writes rows with the helpers, calls check() and compares the result through
 * episodeKeys. The seeder and the journal each guard their state with a mutex, so calls from
 * worker threads can be recorded while the test reads it.
 */
#pragma once

#include "app/db/tables/indexed_series.h"
#include "app/db/tables/series_episode_caches.h"
#include "app/identify/metadata/missing_episode_service.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/scan_fixture.h"
#include "tests/identify/metadata_fixture.h"

#include <condition_variable>

namespace vlx::test {

// Stands in for the series cache's refresh: records the series it is asked
// for and runs the test's action for each (writing what a refresh writes, or
// failing). It can hold its callers until a number of them are inside at once.
class RecordingSeeder {
public:
    // The mutex is released before the action runs, so several callers can be inside together and
    // an action may itself read events().
    bool seed(qint64 seriesTvdbId) {
        {
            std::unique_lock lock(mutex_);
            events_.push_back(QStringLiteral("start %1").arg(seriesTvdbId));
            ++inside_;
            mostAtOnce_ = std::max(mostAtOnce_, inside_);
            changed_.notify_all();
            // With holdFirst(2) the first caller finds inside_ at 1 and waits; the second makes it
            // 2 and passes at once. The wait releases the mutex, which is what lets the second
            // caller in.
            if (holdUntil_ > 0 &&
                !changed_.wait_for(lock, std::chrono::seconds(10), [&] { return inside_ >= holdUntil_; }))
                heldTooLong_ = true;
            // Ends the hold for everyone: a waiter's test becomes inside_ >= 0, which holds even
            // if the others have left before it wakes. Left at 2, a slow waiter could see inside_
            // back at 1 and wait out its 10 s.
            holdUntil_ = 0;
            changed_.notify_all();
        }
        // Records the end in a destructor, so inside_ drops and the end event is written once the
        // action has returned, and also when it throws.
        struct Leave {
            RecordingSeeder& seeder;
            qint64 id;
            ~Leave() {
                std::lock_guard lock(seeder.mutex_);
                --seeder.inside_;
                seeder.events_.push_back(QStringLiteral("end %1").arg(id));
            }
        } leave{*this, seriesTvdbId};
        return action ? action(seriesTvdbId) : false;
    }

    // The first callers wait (at most 10 s) until this many are inside at once.
    void holdFirst(int together) {
        std::lock_guard lock(mutex_);
        holdUntil_ = together;
    }
    QStringList events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Ids in the order the calls started, repeats included. It takes no lock of its own, since
    // events() does and one thread cannot lock this mutex twice.
    QList<qint64> seeded() const {
        QList<qint64> ids;
        for (const QString& event : events()) {
            if (event.startsWith(u"start ")) ids << event.mid(6).toLongLong();
        }
        return ids;
    }
    int mostAtOnce() const {
        std::lock_guard lock(mutex_);
        return mostAtOnce_;
    }
    bool heldTooLong() const {
        std::lock_guard lock(mutex_);
        return heldTooLong_;
    }

    // Read without the mutex, so set it before other threads can call seed(). When it is empty,
    // seed() answers false.
    std::function<bool(qint64)> action;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    QStringList events_;
    int inside_ = 0;
    int mostAtOnce_ = 0;
    int holdUntil_ = 0;
    bool heldTooLong_ = false;
};

// A real encrypted library database with seeded rows, the hosted metadata
// client against its local stand-in, and the missing-episode service over both.
class MissingEpisodesTest : public ScanTest {
protected:
    struct CachedEpisodeRow {
        int season = 0;
        int episode = 0;
        QString name;
        std::optional<QString> firstAired;
    };

    void SetUp() override {
        ScanTest::SetUp();
        service = std::make_unique<MissingEpisodeService>(MissingEpisodeService::Collaborators{
            *database, *stack.proxy, stack.settings, [this](qint64 id) { return seeder.seed(id); }, stack.clock,
            [this](const ErrorReport& report) {
                std::lock_guard lock(journalMutex);
                journal.push_back(report);
            }});
    }

    qint64 addEpisode(const QString& fileName, std::optional<QString> show, std::optional<int> season,
                      std::optional<int> episode, std::optional<qint64> seriesId = std::nullopt,
                      const QString& status = QStringLiteral("Unknown"), bool missing = false,
                      const QString& folder = QStringLiteral("/media/tv")) {
        LibraryEpisode row;
        row.filePath = folder + u'/' + fileName;
        row.fileName = fileName;
        row.extension = QStringLiteral("mkv");
        row.showName = std::move(show);
        row.season = season;
        row.episode = episode;
        row.seriesTvdbId = seriesId;
        row.matchStatus = status;
        row.isMissing = missing;
        EXPECT_TRUE(saveLibraryEpisode(*database, row));
        return row.id;
    }

    void cacheSeries(qint64 tvdbId, const QString& name, std::optional<QDateTime> refreshed) {
        CachedSeriesTableData series;
        series.tvdbId = tvdbId;
        series.name = name;
        series.lastRefreshed = std::move(refreshed);
        ASSERT_TRUE(saveCachedSeries(*database, series));
    }

    void cacheEpisodes(qint64 tvdbId, const std::vector<CachedEpisodeRow>& rows) {
        for (const CachedEpisodeRow& row : rows) {
            exec(
                "INSERT INTO cached_episodes (series_tvdb_id, season, episode, name, first_aired) VALUES (?, ?, ?, ?, "
                "?)",
                {tvdbId, qint64{row.season}, qint64{row.episode}, row.name,
                 row.firstAired ? SqlValue(*row.firstAired) : SqlValue()});
        }
    }

    void indexSeries(const QString& name, const QString& folder, std::optional<qint64> tvdbId) {
        IndexedSeriesTableData series;
        // Gives each series of a test its own id: 9001, 9002 and so on.
        series.tmdbId = 9000 + ++indexed;
        series.name = name;
        series.folderPath = folder;
        series.year = QStringLiteral("2004");
        series.tvdbId = tvdbId;
        ASSERT_TRUE(saveIndexedSeries(*database, series));
    }

    QDateTime now() const { return stack.clock.now(); }

    // A failed check fails the test with its error text and yields an empty report, so the caller
    // can go on.
    MissingEpisodeReport check() {
        auto report = service->findMissingEpisodes();
        EXPECT_TRUE(report) << (report ? std::string() : report.error().toStdString());
        return report ? *report : MissingEpisodeReport{};
    }

    std::vector<ErrorReport> journalEntries() {
        std::lock_guard lock(journalMutex);
        return journal;
    }

    MetadataStack stack;
    RecordingSeeder seeder;
    // Declared after stack and seeder, so it is destroyed before them; it refers to both.
    std::unique_ptr<MissingEpisodeService> service;
    int indexed = 0;
    std::mutex journalMutex;
    std::vector<ErrorReport> journal;
};

// "S<season>E<episode>" of each missing episode, with "+" when it is upcoming.
inline QStringList episodeKeys(const std::vector<MissingEpisode>& missing) {
    // Numbers are not padded: season 1, episode 2 gives S1E2, and an upcoming season 2, episode 1
    // gives S2E1+.
    QStringList keys;
    for (const MissingEpisode& episode : missing)
        keys << QStringLiteral("S%1E%2%3")
                    .arg(episode.season)
                    .arg(episode.episode)
                    .arg(QLatin1String(episode.upcoming ? "+" : ""));
    return keys;
}

}  // namespace vlx::test
