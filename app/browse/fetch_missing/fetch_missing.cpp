/*
 * Counts what the library still lacks, words it for a dialog, starts the chosen work and sums up
 * the answers in a notice. countMissingLibraryData is the part that reads the database; the texts
 * and items are built from its counts. startFetchMissing sorts each answer into one of three
 * lists, and fetchMissingNotice works from those lists alone. The counts given to
 * startFetchMissing shape its wording and are not passed on to the services.
 */
#include "app/browse/fetch_missing/fetch_missing.h"

#include "app/catalog/names/film_identity.h"
#include "app/core/count_text.h"
#include "app/db/db_session.h"
#include "app/identify/metadata/series_metadata_cache.h"
#include "app/identify/present_library_files.h"

namespace vlx {

namespace {

// White space at both ends, as far as SQLite's trim can be told which.
constexpr char kBlank[] = "char(32, 9, 10, 11, 12, 13, 160)";

// A failed query passes its error on, while a NULL or non-integer result counts as 0.
DbResult<qint64> countOf(DbSession& session, const QByteArray& sql) {
    auto value = session.queryValue(sql);
    if (!value) return tl::make_unexpected(value.error());
    return *value && std::holds_alternative<qint64>(**value) ? std::get<qint64>(**value) : 0;
}

// The operator is pasted into the SQL, so pass fixed text only. "NOT IN" selects films without a
// recorded attempt, "IN" those with one; attempts for films are keyed by file path.
QByteArray filmsNotIdentified(const char* inOrNotIn) {
    return QByteArrayLiteral(
               "SELECT COUNT(*) FROM library_movies WHERE tvdb_id IS NULL AND title IS NOT NULL "
               "AND trim(title, ") +
           kBlank + ") != '' AND file_path " + inOrNotIn +
           " (SELECT item_key FROM identify_attempts WHERE kind = 'movie')";
}

// Counts names, not episodes: ten unidentified episodes of one show add 1. Attempts for shows are
// keyed by the show name as stored, so the comparison uses the untrimmed name.
QByteArray showNamesNotIdentified(const char* inOrNotIn) {
    return QByteArrayLiteral(
               "SELECT COUNT(DISTINCT show_name) FROM library_episodes WHERE series_tvdb_id IS NULL "
               "AND show_name IS NOT NULL AND trim(show_name, ") +
           kBlank + ") != '' AND show_name " + inOrNotIn +
           " (SELECT item_key FROM identify_attempts WHERE kind = 'show')";
}

QString plural(const QString& word, qint64 count) {
    return count == 1 ? word : word + QLatin1Char('s');
}

}  // namespace

DbResult<FetchMissingCounts> countMissingLibraryData(DbSession& session) {
    FetchMissingCounts counts;
    // Each query is paired with the field it fills, so a further count of this sort needs just one
    // more entry.
    const std::pair<qint64*, QByteArray> queries[] = {
        {&counts.missingDescriptions,
         QByteArrayLiteral("SELECT COUNT(*) FROM library_movies WHERE (overview IS NULL OR overview = '' "
                           "OR runtime_minutes IS NULL) AND is_missing = 0 AND ") +
             kFilmIdentifiedSql},
        {&counts.moviesToIdentify, filmsNotIdentified("NOT IN")},
        {&counts.showsToIdentify, showNamesNotIdentified("NOT IN")},
    };
    // The first failing query ends the whole count, so the caller gets either complete counts or
    // an error.
    for (const auto& [field, sql] : queries) {
        auto value = countOf(session, sql);
        if (!value) return tl::make_unexpected(value.error());
        *field = *value;
    }
    // The same candidates seen from the other side: of 10 unidentified films with 4 recorded
    // attempts, "NOT IN" above gives 6 and "IN" here gives 4.
    auto filmMisses = countOf(session, filmsNotIdentified("IN"));
    if (!filmMisses) return tl::make_unexpected(filmMisses.error());
    auto showMisses = countOf(session, showNamesNotIdentified("IN"));
    if (!showMisses) return tl::make_unexpected(showMisses.error());
    counts.earlierMisses = *filmMisses + *showMisses;

    // The same test as the poster backfill of the identification run.
    auto series = selectCachedSeries(session);
    if (!series) return tl::make_unexpected(series.error());
    for (const CachedSeriesTableData& row : *series) {
        // Rows with id 0 are skipped, and a poster address that is NULL, empty or just spaces
        // counts as none.
        if (row.tvdbId != 0 && row.posterUrl.value_or(QString()).trimmed().isEmpty()) ++counts.seriesWithoutPoster;
    }

    auto unread = countPresentLibraryFiles(session, true);
    if (!unread) return tl::make_unexpected(unread.error());
    counts.unreadFiles = unread->episodes + unread->films;
    return counts;
}

bool nothingIsMissing(const FetchMissingCounts& counts) {
    return counts.missingDescriptions + counts.moviesToIdentify + counts.showsToIdentify + counts.seriesWithoutPoster +
               counts.unreadFiles ==
           0;
}

std::vector<FetchMissingItem> fetchMissingItems(const FetchMissingCounts& counts) {
    // The identify item folds three counts into one, since one identification run serves them all:
    // 3 films, 2 shows and 4 posters show as 9.
    return {{FetchMissingKind::descriptions, counts.missingDescriptions},
            {FetchMissingKind::identify, counts.moviesToIdentify + counts.showsToIdentify + counts.seriesWithoutPoster},
            {FetchMissingKind::fileData, counts.unreadFiles}};
}

QString fetchMissingKindName(FetchMissingKind kind) {
    switch (kind) {
        case FetchMissingKind::descriptions:
            return QStringLiteral("descriptions");
        case FetchMissingKind::identify:
            return QStringLiteral("identify");
        case FetchMissingKind::fileData:
            // Leaves the switch for the return below, which keeps a return on every path of the
            // function.
            break;
    }
    return QStringLiteral("fileData");
}

QString fetchMissingKey(FetchMissingKind kind) {
    return QStringLiteral("fetch-missing-") + fetchMissingKindName(kind);
}

QString fetchMissingItemText(const FetchMissingItem& item, bool online) {
    QString label;
    switch (item.kind) {
        case FetchMissingKind::descriptions:
            label = QStringLiteral("Film descriptions and running times");
            break;
        case FetchMissingKind::identify:
            label = QStringLiteral("Films and shows to look up, and missing posters");
            break;
        case FetchMissingKind::fileData:
            label = QStringLiteral("File details (codec, bitrate, tracks)");
            break;
    }
    QString text = label + QStringLiteral(": ") + groupDigits(item.count);
    // The hint is left out for a count of 0, where going online would change nothing, and for file
    // details, which are read without it.
    if (item.kind != FetchMissingKind::fileData && !online && item.count >= 1)
        text += QStringLiteral(" (needs online mode)");
    return text;
}

bool fetchMissingItemChangeable(const FetchMissingItem& item, bool online) {
    // Offline with 5 items each, descriptions and look-ups stay locked while file details can
    // still be ticked.
    return item.count != 0 && (online || item.kind == FetchMissingKind::fileData);
}

bool fetchMissingItemStartsTicked(const FetchMissingItem& item, bool online) {
    return item.count >= 1 && (online || item.kind == FetchMissingKind::fileData);
}

QString fetchMissingIntroText(const FetchMissingCounts& counts) {
    if (nothingIsMissing(counts)) {
        return QStringLiteral(
            "Nothing is missing: every matched film has a description, every file has been read, and nothing is "
            "waiting to be matched.");
    }
    return QStringLiteral(
        "What the library still lacks. Ticked items start now and show under Processing; the rest wait for their "
        "schedule.");
}

QString fetchMissingRetryText(qint64 earlierMisses) {
    return QStringLiteral("Also look up the ") + groupDigits(earlierMisses) +
           QStringLiteral(" that were looked up before and matched nothing");
}

QString fetchMissingLookUpText(const FetchMissingCounts& counts, bool retryEarlierMisses) {
    // Posters are not part of this sum. With no new films or shows and 5 earlier misses, the text
    // speaks of 5 look-ups when retrying and of posters otherwise.
    const qint64 waiting =
        counts.moviesToIdentify + counts.showsToIdentify + (retryEarlierMisses ? counts.earlierMisses : 0);
    if (waiting == 0) return QStringLiteral("fetching missing posters");
    return QStringLiteral("looking up ") + groupDigits(waiting) + QLatin1Char(' ') +
           plural(QStringLiteral("film"), waiting) + QStringLiteral(" and ") + plural(QStringLiteral("show"), waiting);
}

FetchMissingOutcome startFetchMissing(const FetchMissingChoice& choice, const FetchMissingCounts& counts,
                                      const FetchMissingWork& work) {
    FetchMissingOutcome outcome;
    // Files one service's answer under the matching list. startedText says how much was begun and
    // is used just for a fresh start; the other answers need only the name of the work.
    const auto note = [&outcome](WorkStart start, const QString& startedText, const QString& workName) {
        switch (start) {
            case WorkStart::started:
                outcome.started << startedText;
                return;
            case WorkStart::alreadyRunning:
                outcome.alreadyRunning << workName;
                return;
            case WorkStart::notInThisBuild:
                outcome.notStarted << workName + QStringLiteral(" is not part of this build, so it was not started.");
                return;
            case WorkStart::needsOnlineMode:
                break;
        }
        outcome.notStarted << workName + QStringLiteral(" needs online mode, so it was not started.");
    };
    // Work that only looks things up is not started when no look-up can run:
    // it would start, fail every look-up and say nothing.
    const std::optional<QString> unavailable =
        work.lookUpsUnavailable ? work.lookUpsUnavailable() : std::optional<QString>();
    // Besides answering, this records the reason. It must therefore stay behind the test of the
    // user's choice in the conditions below, or work nobody ticked would be reported as not
    // started.
    const auto lookUpsCannotRun = [&](const QString& workName) {
        if (!unavailable) return false;
        outcome.notStarted << workName + QStringLiteral(" needs online look-ups, which cannot run: ") + *unavailable;
        return true;
    };
    // Retrying earlier misses is enough to start the run, even with identify unticked. An empty
    // function is answered as not in this build instead of being called, which would throw.
    if ((choice.identify || choice.retryEarlierMisses) && !lookUpsCannotRun(QStringLiteral("Matching"))) {
        note(work.identifyLibrary ? work.identifyLibrary(choice.retryEarlierMisses) : WorkStart::notInThisBuild,
             fetchMissingLookUpText(counts, choice.retryEarlierMisses), QStringLiteral("Matching"));
    }
    if (choice.descriptions && !lookUpsCannotRun(QStringLiteral("Fetching descriptions"))) {
        note(work.descriptionBackfill ? work.descriptionBackfill() : WorkStart::notInThisBuild,
             groupDigits(counts.missingDescriptions) + QStringLiteral(" descriptions"),
             QStringLiteral("Fetching descriptions"));
    }
    // No look-up test here: reading file details goes ahead even when look-ups cannot run.
    if (choice.fileData) {
        note(work.fileDataReading ? work.fileDataReading() : WorkStart::notInThisBuild,
             groupDigits(counts.unreadFiles) + QStringLiteral(" file details"), QStringLiteral("Reading file details"));
    }
    return outcome;
}

std::optional<LibraryNoticeText> fetchMissingNotice(const FetchMissingOutcome& outcome) {
    if (outcome.started.isEmpty() && outcome.alreadyRunning.isEmpty() && outcome.notStarted.isEmpty())
        return std::nullopt;
    const QString running = outcome.alreadyRunning.join(QStringLiteral(" and "));
    // Any piece of work that could not start turns the notice into a warning, even when other work
    // did start.
    const bool allWent = outcome.notStarted.isEmpty();
    LibraryNoticeText notice;
    // The title follows the best news: started work first, then work already running, then
    // nothing. If matching starts while descriptions are already running, the title names the
    // matching and the body mentions the descriptions.
    if (!outcome.started.isEmpty()) {
        notice.level = allWent ? LibraryNoticeLevel::success : LibraryNoticeLevel::warning;
        notice.title = QStringLiteral("Started: ") + outcome.started.join(QStringLiteral(", "));
    } else if (!outcome.alreadyRunning.isEmpty()) {
        notice.level = allWent ? LibraryNoticeLevel::info : LibraryNoticeLevel::warning;
        notice.title = running + QStringLiteral(" is already running");
    } else {
        notice.level = LibraryNoticeLevel::warning;
        notice.title = QStringLiteral("Nothing was started");
    }
    QStringList text;
    if (!outcome.alreadyRunning.isEmpty())
        text << running + QStringLiteral(" was already running, so it was not started again.");
    text << outcome.notStarted;
    // Left out when nothing is under way, as there would be no progress to look at.
    if (!outcome.started.isEmpty() || !outcome.alreadyRunning.isEmpty())
        text << QStringLiteral("Progress is under Processing.");
    notice.body = text.join(QLatin1Char(' '));
    notice.duration = std::chrono::milliseconds(8000);
    return notice;
}

}  // namespace vlx
