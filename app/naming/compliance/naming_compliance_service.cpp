/*
 * Compares the file names of the episode and film rows with the names the settings give them, then
 * publishes the outcome to the cache file, the shared state and the settings. Calls that overlap
 * share one running check through inFlight_. Everything that stores a result does so under
 * publishMutex_, and a result whose work began before the latest invalidate() is not stored;
 * generation_ is how the two are told apart. Loading from the cache follows the same rule.
 */
#include "app/naming/compliance/naming_compliance_service.h"

#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/optional_columns.h"
#include "app/db/queries/bulk_reads.h"
#include "app/db/result_row.h"
#include "app/naming/chosen_names.h"
#include "app/naming/compliance/compliance_state.h"
#include "app/naming/media_file_name.h"

#include <QDebug>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <limits>
#include <stdexcept>
#include <vector>

namespace vlx {

namespace {

const QString kLogTag = QStringLiteral("NamingCompliance");
constexpr int kRowsBetweenYields = 128;
constexpr int kRowsPerRead = 2000;

// One episode or film row as the check needs it; `name` is the show name or
// the film title, and only films carry a year.
struct CheckedRow {
    qint64 id = 0;
    QString filePath;
    QString fileName;
    QString extension;
    std::optional<QString> name;
    std::optional<qint64> tmdbId;
    std::optional<qint64> tvdbId;
    std::optional<int> season;
    std::optional<int> episode;
    std::optional<QString> episodeTitle;
    std::optional<QString> year;
};

// Keeps a NULL column apart from a stored 0, so a missing season is not taken for season 0.
std::optional<int> optionalInt(const ResultRow& row, int column) {
    return row.isNull(column) ? std::nullopt : std::optional<int>(static_cast<int>(row.integer(column)));
}

// The rows of one table after `afterId` in id order, at most kRowsPerRead: a
// check holds one page of rows at a time, however large the library.
DbResult<std::vector<CheckedRow>> readEpisodePage(DbSession& session, qint64 afterId) {
    std::vector<CheckedRow> rows;
    rows.reserve(kRowsPerRead);
    // Pages go on from the last id instead of an offset, so rows added or removed between two
    // reads do not shift the rest: after a page that ends at id 2040 the next one asks for ids
    // above 2040.
    auto read = session.query(
        "SELECT id, file_path, file_name, extension, show_name, series_tmdb_id, series_tvdb_id, season, episode, "
        "episode_title FROM library_episodes WHERE id > ? ORDER BY id LIMIT ?",
        {afterId, qint64{kRowsPerRead}}, [&](const ResultRow& row) {
            // Filled by position, so the column order of the query and the field order of
            // CheckedRow must change together. The last, empty value is the year.
            rows.push_back(CheckedRow{row.integer(0), row.text(1), row.text(2), row.text(3), optionalText(row, 4),
                                      optionalInteger(row, 5), optionalInteger(row, 6), optionalInt(row, 7),
                                      optionalInt(row, 8), optionalText(row, 9), std::nullopt});
            return true;
        });
    if (!read) return tl::make_unexpected(read.error());
    return rows;
}

DbResult<std::vector<CheckedRow>> readFilmPage(DbSession& session, qint64 afterId) {
    std::vector<CheckedRow> rows;
    rows.reserve(kRowsPerRead);
    auto read = session.query(
        "SELECT id, file_path, file_name, extension, title, tmdb_id, tvdb_id, year FROM library_movies "
        "WHERE id > ? ORDER BY id LIMIT ?",
        {afterId, qint64{kRowsPerRead}}, [&](const ResultRow& row) {
            // The three empty values are season, episode and episode title; the year comes last,
            // from column 7.
            rows.push_back(CheckedRow{row.integer(0), row.text(1), row.text(2), row.text(3), optionalText(row, 4),
                                      optionalInteger(row, 5), optionalInteger(row, 6), std::nullopt, std::nullopt,
                                      std::nullopt, optionalText(row, 7)});
            return true;
        });
    if (!read) return tl::make_unexpected(read.error());
    return rows;
}

// Hands every row of a table to `check`, page by page; throws when a page
// cannot be read.
template <class Check>
void forEachRow(LibraryDatabase& database, DbResult<std::vector<CheckedRow>> (*readPage)(DbSession&, qint64),
                const Check& check) {
    // Starts at the lowest value so that zero and negative ids are read as well.
    qint64 afterId = std::numeric_limits<qint64>::min();
    for (;;) {
        auto page = database.run([&](DbSession& session) {
            return withSmallPageCache(session, [&](DbSession& bounded) { return readPage(bounded, afterId); });
        });
        // An unreadable page ends the whole check, so a partial count never comes back as a
        // result.
        if (!page) throw std::runtime_error(page.error().message.toStdString());
        for (const CheckedRow& row : *page) check(row);
        // A page that is not full is the last one. A table of exactly 4000 rows takes three reads,
        // the third empty. Past this line the page is full, so back() has a row to give.
        if (page->size() < static_cast<size_t>(kRowsPerRead)) return;
        afterId = page->back().id;
    }
}

// Counts every row, skipped ones too, and lets other work run before each
// 128th.
class YieldCounter {
public:
    void next() {
        if (++position_ % kRowsBetweenYields == 0) QThread::yieldCurrentThread();
    }

private:
    qint64 position_ = 0;
};

// Names a row (its chosen name in place of the stored one) and counts it as
// compliant or adds its deviation. An episode row carries no year, a film row
// no season, episode or episode title.
void checkRow(const CheckedRow& row, const std::optional<QString>& chosenName, const NamingSettingsSnapshot& settings,
              const QString& mediaType, ComplianceResult& result) {
    SettingsNameInput input;
    // The argument of value_or is evaluated even when there is a chosen name, so `row.name` must
    // be set; callers skip rows without one.
    input.title = chosenName.value_or(*row.name);
    input.season = row.season;
    input.episode = row.episode;
    input.episodeTitle = row.episodeTitle;
    input.year = row.year;
    input.extension = row.extension;
    const QString expected = buildNameFromSettings(input, settings);
    ++result.totalFiles;
    // Compared by key, not letter by letter: "Some.Film.2001.mkv" passes when "Some Film 2001.mp4"
    // is expected. A deviation still records both names in full.
    if (complianceNameKey(row.fileName) == complianceNameKey(expected)) {
        ++result.compliantFiles;
        return;
    }
    result.deviations.push_back(NamingDeviation{row.filePath, row.fileName, expected, false, mediaType, row.id});
}

}  // namespace

ComplianceResult checkNamingCompliance(LibraryDatabase& database, const NamingSettingsSnapshot& settings) {
    // If the chosen names cannot be read the check goes on with the stored names.
    const std::optional<ChosenNames> chosen = readChosenNames(database, kLogTag);
    ComplianceResult result;
    // One counter serves both tables, so the count runs on from the last episode to the first
    // film.
    YieldCounter counter;
    forEachRow(database, &readEpisodePage, [&](const CheckedRow& row) {
        counter.next();
        // A row without a name is left out of totalFiles too, since no expected name can be built
        // for it.
        if (!row.name) return;
        // A show is looked up by TheTVDB id first, a film below by TMDB id first. Both ids have
        // the same type, so swapping them would compile unnoticed.
        checkRow(row, chosen ? chosen->showName(row.tvdbId, row.tmdbId) : std::nullopt, settings,
                 QStringLiteral("episode"), result);
    });
    forEachRow(database, &readFilmPage, [&](const CheckedRow& row) {
        counter.next();
        if (!row.name) return;
        checkRow(row, chosen ? chosen->filmName(row.tmdbId, row.tvdbId) : std::nullopt, settings,
                 QStringLiteral("movie"), result);
    });
    // Taken from the list, so the compliant and deviating counts add up to the total.
    result.deviatingFiles = static_cast<int>(result.deviations.size());
    result.checkedAt = QDateTime::currentDateTime();
    qInfo().noquote() << QStringLiteral("NamingComplianceService: %1/%2 compliant, %3 deviations")
                             .arg(result.compliantFiles)
                             .arg(result.totalFiles)
                             .arg(result.deviatingFiles);
    return result;
}

// The settings are copied into the work, which may outlast the caller's reference.
QFuture<ComplianceResult> runComplianceCheck(const std::shared_ptr<LibraryDatabase>& database,
                                             const NamingSettingsSnapshot& settings) {
    return runOnDatabaseWorker([settings](LibraryDatabase& own) { return checkNamingCompliance(own, settings); },
                               database);
}

NamingComplianceService::NamingComplianceService(NamingComplianceParts parts)
    : parts_(std::move(parts)), cache_(parts_.appDataFolder) {}

// The first caller runs the check on its own thread; those that arrive before it ends wait for its
// result, or get its exception, instead of starting another.
std::shared_ptr<const ComplianceResult> NamingComplianceService::checkAndPublish() {
    using Shared = std::shared_ptr<const ComplianceResult>;
    std::unique_lock flight(flightMutex_);
    if (inFlight_) {
        // The future is copied under the lock, since the running call resets inFlight_. Waiting
        // happens with the lock released: the running call needs it in `land` before it can
        // return.
        const std::shared_future<Shared> running = *inFlight_;
        flight.unlock();
        return running.get();
    }
    std::promise<Shared> promise;
    inFlight_ = promise.get_future().share();
    flight.unlock();
    const auto land = [&] {
        std::lock_guard lock(flightMutex_);
        inFlight_.reset();
    };
    try {
        Shared result = runAndPublish();
        // The result is set before the flight is cleared, so a caller that comes in between gets
        // the finished result at once.
        promise.set_value(result);
        land();
        return result;
    } catch (...) {
        // Waiting callers get the same exception as this one. Clearing the flight afterwards lets
        // the next call try again instead of meeting the old failure.
        promise.set_exception(std::current_exception());
        land();
        throw;
    }
}

quint64 NamingComplianceService::currentGeneration() {
    std::lock_guard lock(publishMutex_);
    return generation_;
}

// The comparison and `publish` share one hold of the lock, so an invalidate() falls either before
// both, and nothing is stored, or after both, and clears what was stored.
void NamingComplianceService::publishUnlessInvalidatedSince(quint64 startedIn, const std::function<void()>& publish) {
    std::lock_guard lock(publishMutex_);
    if (generation_ == startedIn) publish();
}

std::shared_ptr<const ComplianceResult> NamingComplianceService::runAndPublish() {
    // Taken before the settings are read. Read the other way round, an invalidate() between the
    // two would go unnoticed and a result for the old settings would be kept.
    const quint64 startedIn = currentGeneration();
    const std::shared_ptr<LibraryDatabase> database = parts_.database ? parts_.database() : nullptr;
    if (!database) throw std::runtime_error("The library database is not open.");
    QFuture<ComplianceResult> check = runComplianceCheck(database, currentNamingSettings(*parts_.settings));
    // Every caller, the cache and the screens share the one result a large
    // library's check makes.
    const auto result = std::make_shared<const ComplianceResult>(check.takeResult());
    // Locked only once the check is over, so invalidate() does not have to wait for a long check.
    // If the check started in generation 4 and one invalidate() made it 5, the callers still get
    // the result but nothing is stored.
    std::lock_guard lock(publishMutex_);
    if (generation_ != startedIn) {
        qInfo().noquote() << QStringLiteral(
            "NamingComplianceService: the naming settings changed during the check; its result is not kept");
        return result;
    }
    cache_.write(*result);
    parts_.state->set(result);
    parts_.settings->setInt(QStringLiteral("cvn_last_compliance_scan_ms"), QDateTime::currentMSecsSinceEpoch());
    return result;
}

std::shared_ptr<const ComplianceResult> NamingComplianceService::dropRenamedFromCompliance(
    const QStringList& oldPaths) {
    // Held from reading the file to setting the state, so no check or invalidate() can store
    // something in between that this would overwrite.
    std::lock_guard lock(publishMutex_);
    std::optional<ComplianceResult> cached = cache_.read();
    // Works from the cache file, not from the state, which may hold only an overview without the
    // list.
    std::shared_ptr<const ComplianceResult> before =
        cached ? std::make_shared<const ComplianceResult>(std::move(*cached)) : nullptr;
    std::shared_ptr<const ComplianceResult> after =
        dropComplianceIssuesForPaths(before, QSet<QString>(oldPaths.begin(), oldPaths.end()));
    // The same pointer means nothing was dropped and the file is already right. Without a cached
    // result both are null and so equal, which keeps the dereference from being reached.
    if (after != before) cache_.write(*after);
    parts_.state->set(after);
    return after;
}

QFuture<void> NamingComplianceService::loadCachedComplianceIfEmpty() {
    if (parts_.state->value()) return QtFuture::makeReadyFuture();
    // The generation is captured when the load is requested, not when the worker starts, so an
    // invalidate() at any point after that stops the old file from being published. The work uses
    // `this`, so the service must outlive the returned future.
    return QtConcurrent::run([this, startedIn = currentGeneration()] {
        std::optional<ComplianceResult> cached = cache_.read();
        if (!cached) return;
        // The state is tested again by setIfEmpty, because a check may have published a newer
        // result while the file was being read.
        publishUnlessInvalidatedSince(
            startedIn, [&] { parts_.state->setIfEmpty(std::make_shared<const ComplianceResult>(std::move(*cached))); });
    });
}

QFuture<void> NamingComplianceService::loadCachedOverviewIfEmpty() {
    // overview() also answers from a full result, so the file is not read when either form is
    // held.
    if (parts_.state->overview()) return QtFuture::makeReadyFuture();
    return QtConcurrent::run([this, startedIn = currentGeneration()] {
        std::optional<ComplianceOverview> cached = cache_.readOverview();
        if (!cached) return;
        publishUnlessInvalidatedSince(startedIn, [&] { parts_.state->setOverviewIfEmpty(std::move(*cached)); });
    });
}

// Raising the generation, deleting the file and emptying the state form one step under the lock. A
// check that is running is not stopped, but finds the new generation and stores nothing. Setting
// null drops a stand-alone overview as well and tells the screens.
void NamingComplianceService::invalidate() {
    std::lock_guard lock(publishMutex_);
    ++generation_;
    cache_.invalidate();
    parts_.state->set(nullptr);
}

}  // namespace vlx
