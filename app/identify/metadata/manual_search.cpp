/*
 * Answers a search by hand in steps: refuse what cannot run, read the text as an id or link, and
 * only then search for it as a name. Each search takes a ticket from a shared counter, and its Run
 * carries that ticket and the first service error down through the look-ups. Network failures
 * leave the look-ups as exceptions and are caught in answerManualSearch, while errors the client
 * merely keeps are fetched by key after each request. The shared message is guarded by a mutex and
 * written through setMessage, which drops the words of overtaken searches.
 */
#include "app/identify/metadata/manual_search.h"

#include "app/catalog/names/search_text_variants.h"
#include "app/catalog/records/detail_records.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/identify/metadata/vlx_proxy.h"

#include <QDebug>

#include <algorithm>

namespace vlx {
namespace {

template <typename T>
using Found = Result<T, NetworkFailure>;

// The film years the client sends to the service; others it searches without.
constexpr int kFirstSearchYear = 1870;
constexpr int kLastSearchYear = 2100;

// A hit as the screens list it; none without an id.
std::optional<MatchCandidate> candidateOf(const SearchHitRecord& hit, bool film, const NamingSettings& naming) {
    // The id must read as a whole number, because lookupByMatchId later compares candidates by it.
    const auto id = hit.anyId.wholeNumber();
    if (!id) return std::nullopt;
    return MatchCandidate{*id,          film, localizedRecordName(hit.names, naming), film ? hit.released : hit.aired.text,
                          hit.pictureUrl, hit.overview};
}

// Keeps the order of the records. The result can be shorter than the input, even empty, since hits
// without a usable id drop out.
std::vector<MatchCandidate> candidatesOf(const std::vector<SearchHitRecord>& records, bool film,
                                         const NamingSettings& naming) {
    std::vector<MatchCandidate> candidates;
    for (const SearchHitRecord& record : records) {
        if (auto candidate = candidateOf(record, film, naming)) candidates.push_back(std::move(*candidate));
    }
    return candidates;
}

// The first spelling variant that finds anything, trying the text itself no more.
template <typename Search>
std::vector<SearchHitRecord> searchVariants(const QString& query, Search search) {
    for (const QString& variant : searchTextVariants(query)) {
        // The callers have already searched for the text itself, so asking again would only repeat
        // an empty answer.
        if (variant == query) continue;
        auto records = search(variant);
        if (!records.empty()) return records;
    }
    return {};
}

// Film and series details are different types; reducing both to their heading lets lookupByMatchId
// treat them alike from there on.
template <typename Record>
std::optional<RecordHeading> headingOf(const std::optional<Record>& record) {
    if (!record) return std::nullopt;
    return record->heading;
}

// The look-ups below leave by throwing the network failure, which
// searchManual turns into its message in one place.
template <typename T>
T orThrow(Found<T> result) {
    if (!result) throw result.error();
    return std::move(*result);
}

}  // namespace

QString searchPauseText(const QString& code) {
    if (code == u"offline") return QStringLiteral("Offline mode is on, so online search is unavailable.");
    if (code == u"circuit_open") {
        return QStringLiteral(
            "Lookups are paused for a moment after repeated failures reaching the metadata service. Try again "
            "shortly.");
    }
    // Only the code is known here, not the reason, so the sentence comes without its bracketed
    // part.
    if (code == u"not_configured") return serviceNotConfiguredText(QString());
    if (const auto known = knownBackendErrorTexts(code)) return known->second;
    // Any other code is named, so a support request can say what the service answered.
    return QStringLiteral("The metadata service could not answer that search (%1). Try again shortly.").arg(code);
}

QString serviceNotConfiguredText(const QString& reason) {
    QString why = reason.trimmed();
    while (why.endsWith(u'.')) why.chop(1);
    // Fits the reason into the middle of a sentence: "The address is not set." loses its full stop
    // above and becomes " (the address is not set)". An empty reason adds nothing, not even the
    // brackets.
    if (!why.isEmpty()) why = QStringLiteral(" (") + why.left(1).toLower() + why.mid(1) + u')';
    return QStringLiteral(
               "No metadata service is configured%1, so VLX cannot search for names or look TheTVDB ids "
               "up.")
        .arg(why);
}

namespace {

// The client's own pause after repeated failures, not a failure of this search.
bool isPausedLookup(const NetworkFailure& failure) { return failure.text.contains(u"circuit_open"); }

QString kindLabel(const QString& kind) {
    return kind == u"movie" ? QStringLiteral("movie") : QStringLiteral("TV show");
}

// A pasted link of the other kind than the search's.
QString wrongKindText(const QString& linked, const QString& wanted) {
    // The second argument fills both places marked %2, so a film link pasted into a series search
    // reads "for a movie, and this is a TV show", then asks for the TV show page.
    return QStringLiteral("That TheTVDB link is for a %1, and this is a %2. Paste the link to the %2 page instead.")
        .arg(kindLabel(linked), kindLabel(wanted));
}

}  // namespace

QString searchFailureText(const NetworkFailure& failure) {
    // Must come before the classification, so that the client's own pause is told as a pause and
    // not as some kind of network error.
    if (isPausedLookup(failure)) {
        return QStringLiteral(
            "Online lookups are paused after repeated failures. They resume automatically in a moment.");
    }
    switch (classifyNetworkError(failure)) {
        case NetworkErrorKind::connection:
            return QStringLiteral("Search failed. Check your connection and try again.");
        case NetworkErrorKind::insecure:
            return QStringLiteral(
                "Search failed: a secure connection to the metadata service could not be confirmed. Contact "
                "support.");
        case NetworkErrorKind::serverError:
            return QStringLiteral("The metadata service is having trouble right now. Try again shortly.");
        // Leaves the switch for the general sentence below, which carries the error's details for
        // a support request.
        case NetworkErrorKind::unexpected:
            break;
    }
    return QStringLiteral(
               "Search failed. Try again; if it keeps happening, copy this message into a support request.\n\n"
               "Details: ") +
           networkErrorText(failure);
}

ManualSearch::ManualSearch(VlxProxy& client, const SettingsStore& settings, ErrorReporter journal, QObject* parent)
    : QObject(parent), client_(client), settings_(settings), journal_(std::move(journal)) {}

// Returns a copy made under the lock, since a searching thread may replace the text at the same
// moment.
std::optional<QString> ManualSearch::message() const {
    std::lock_guard lock(mutex_);
    return message_;
}

void ManualSearch::setMessage(Ticket ticket, std::optional<QString> text) {
    {
        // The ticket is compared under the same lock as the write. If a newer search starts just
        // after the comparison, the old text still gets in, but the newer search then waits for
        // the lock and clears it.
        std::lock_guard lock(mutex_);
        // A search that a newer one has overtaken has nothing more to say.
        if (ticket != latest_.load() || message_ == text) return;
        message_ = std::move(text);
    }
    // Emitted after the lock is released, because a directly connected slot that calls message()
    // would otherwise wait for a mutex its own thread holds.
    Q_EMIT messageChanged();
}

std::vector<MatchCandidate> ManualSearch::searchManual(const QString& query, ManualSearchKind kind,
                                                       std::optional<int> year) {
    return answerManualSearch(query, kind, year).candidates;
}

ManualSearchAnswer ManualSearch::answerOf(const Run& run, std::vector<MatchCandidate> candidates) {
    ManualSearchAnswer answer;
    // An error counts only when it left the list empty. If one spelling failed and another found
    // something, the status stays searched and no service error is attached.
    if (candidates.empty() && run.failure) {
        answer.status = ManualSearchStatus::failed;
        answer.serviceError = run.failure->envelope;
    }
    answer.candidates = std::move(candidates);
    return answer;
}

ManualSearchAnswer ManualSearch::answerWithoutService(Ticket ticket, const QString& query, bool tv,
                                                      const QString& reason) {
    ManualSearchAnswer answer;
    answer.status = ManualSearchStatus::notConfigured;
    const QString wanted = tv ? QStringLiteral("series") : QStringLiteral("movie");
    const std::optional<MatchIdText> parsed = parseMatchIdText(query);
    // A link or id of the wrong kind is reported before the missing service, since it would not
    // help this search even with one. "series-81189" in a film search therefore gives the
    // wrong-kind message and no unlookedId.
    if (parsed && parsed->kind && *parsed->kind != wanted) {
        setMessage(ticket, wrongKindText(*parsed->kind, wanted));
        return answer;
    }
    // A link that names its page by slug has no id to hand on, so unlookedId stays empty for it.
    if (parsed && parsed->id) answer.unlookedId = parsed->id;
    setMessage(ticket, serviceNotConfiguredText(reason));
    return answer;
}

ManualSearchAnswer ManualSearch::answerManualSearch(const QString& query, ManualSearchKind kind,
                                                   std::optional<int> year) {
    // Taking the ticket makes this the newest search and silences all earlier ones. It has to
    // happen before the message is cleared, or setMessage would take the clearing for that of an
    // overtaken search. Even a search refused below, such as one with empty text, clears the old
    // message.
    Run run{++latest_, std::nullopt};
    const Ticket ticket = run.ticket;
    setMessage(ticket, std::nullopt);
    const QString q = query.trimmed();
    const auto ended = [](ManualSearchStatus status) {
        ManualSearchAnswer answer;
        answer.status = status;
        return answer;
    };
    if (q.isEmpty()) return ended(ManualSearchStatus::emptyQuery);
    if (!readUseOnlineMode(settings_)) {
        setMessage(ticket, QStringLiteral("Offline mode is on, so online search is unavailable. Turn it on in "
                                          "Settings → General → Connectivity."));
        return ended(ManualSearchStatus::offline);
    }
    client_.clearTriedLanguages();
    const bool tv = kind == ManualSearchKind::series;
    // Without a service, switching TheTVDB look-ups on would not help.
    if (const auto endpoint = metadataServiceEndpoint(settings_); !endpoint)
        return answerWithoutService(ticket, q, tv, endpoint.error().message);
    // A setting that was never stored counts as switched off.
    if (!settings_.getBool(QString::fromLatin1(kUseTvdbKey)).value_or(false)) {
        setMessage(ticket,
                   QStringLiteral("No metadata source is enabled. Turn on TheTVDB lookups in Settings → General → Connectivity to search."));
        return ended(ManualSearchStatus::lookupsOff);
    }
    try {
        // An engaged but empty result is a final answer, with its message already set. Only a text
        // that is no id or link, or a lookupByMatchId that returns nothing at all, goes on to the
        // name search.
        if (const auto parsed = parseMatchIdText(q)) {
            if (auto found = lookupByMatchId(run, *parsed, tv ? QStringLiteral("series") : QStringLiteral("movie")))
                return answerOf(run, std::move(*found));
        }
        auto found = tv ? searchTvCandidates(run, q) : searchFilmCandidates(run, q, year);
        // Says why the list is empty if a look-up failed. A search that simply found nothing
        // leaves the message clear.
        if (found.empty()) showSearchPauseMessage(run);
        return answerOf(run, std::move(found));
    } catch (const NetworkFailure& failure) {
        qWarning().noquote() << QStringLiteral("searchManual error: ") + failure.text;
        // The reporter is a function object that may be empty, and calling an empty one would
        // throw out of this handler.
        if (journal_) {
            journal_(ErrorReport{QStringLiteral("manual search: ") + failure.text, QStringLiteral("manual search"),
                                 QString(), QString(), QStringLiteral("searchManual")});
        }
        setMessage(ticket, searchFailureText(failure));
        ManualSearchAnswer answer = ended(ManualSearchStatus::failed);
        // The client journalled the failure when it happened; the envelope here is for the screen only.
        if (!isPausedLookup(failure)) answer.serviceError = backendErrorFromNetworkError({}, failure);
        return answer;
    }
}

// Runs one series request and notes its error. An error the client keeps does not show in the
// records, which may just be empty, so it is asked for separately. The key must be built from the
// same text as the request, here in lower case: "The Wire" is asked for as "ss:the wire".
std::vector<SearchHitRecord> ManualSearch::seriesRecords(Run& run, const QString& query) {
    auto records = orThrow(client_.seriesSearchHits(query));
    if (!run.failure) run.failure = client_.searchError(QStringLiteral("ss:") + query.toLower().trimmed());
    return records;
}

std::vector<SearchHitRecord> ManualSearch::filmRecords(Run& run, const QString& query,
                                                      std::optional<int> year) {
    auto records = orThrow(client_.filmSearchHits(query, year));
    // The client keys a failure by the text it sent, with the year it kept.
    QString key = QStringLiteral("sm:") + query.toLower().trimmed();
    // The key has to match the client's exactly or the failure goes unnoticed: "Heat" with 1995
    // gives "sm:heat @1995", while 1850 lies outside the range and gives plain "sm:heat".
    if (year && *year >= kFirstSearchYear && *year <= kLastSearchYear) key += QStringLiteral(" @%1").arg(*year);
    if (!run.failure) run.failure = client_.searchError(key);
    return records;
}

std::vector<MatchCandidate> ManualSearch::searchTvCandidates(Run& run, const QString& query) {
    auto records = seriesRecords(run, query);
    // Other spellings cost further requests, so they are tried only when the text as typed found
    // nothing.
    if (records.empty()) {
        records = searchVariants(query, [&](const QString& v) { return seriesRecords(run, v); });
    }
    return candidatesOf(records, false, client_.naming());
}

// Searches without the year first and then with it, and joins the two lists with the year's hits
// in front. The final filter on the date applies to hits from every source, including the spelling
// variants, which are searched without the year.
std::vector<MatchCandidate> ManualSearch::searchFilmCandidates(Run& run, const QString& query,
                                                               std::optional<int> year) {
    auto records = filmRecords(run, query);
    if (year) {
        const auto yearRecords = filmRecords(run, query, year);
        if (!yearRecords.empty()) {
            QStringList yearIds;
            // Films found by both searches are recognised by their listed id, so the second list
            // adds only those that the year search did not give.
            for (const SearchHitRecord& record : yearRecords) yearIds << record.listedId.text;
            std::vector<SearchHitRecord> merged = yearRecords;
            for (const SearchHitRecord& record : records) {
                if (!yearIds.contains(record.listedId.text)) merged.push_back(record);
            }
            records = std::move(merged);
        }
    }
    if (records.empty()) {
        records = searchVariants(query, [&](const QString& v) { return filmRecords(run, v); });
    }
    auto candidates = candidatesOf(records, true, client_.naming());
    // Keeps the candidates whose date contains the year's digits: with 1995, "1995-12-15" stays
    // and "1986-08-15" goes. A candidate without a date is dropped as well, so the list can end up
    // empty although the service found films.
    if (year) {
        const QString digits = QString::number(*year);
        std::erase_if(candidates, [&](const MatchCandidate& candidate) { return !candidate.date.contains(digits); });
    }
    return candidates;
}

std::optional<std::vector<MatchCandidate>> ManualSearch::lookupByMatchId(Run& run, const MatchIdText& parsed,
                                                                         const QString& wanted) {
    const bool film = wanted == u"movie";
    const QString label = kindLabel(wanted);
    // The kind is known from the text alone, so no request is made. The empty list, unlike
    // nullopt, stops the caller from searching for the link as a name.
    if (parsed.kind && *parsed.kind != wanted) {
        setMessage(run.ticket, wrongKindText(*parsed.kind, wanted));
        return std::vector<MatchCandidate>();
    }
    // A slug cannot be looked up directly, so it is turned into words, "the-wire" into "the wire",
    // and searched for as a name. The hits whose own slug equals the pasted one give the ids to
    // keep.
    if (!parsed.id && parsed.slug) {
        const QString text = QString(*parsed.slug).replace(u'-', u' ').trimmed();
        const auto records = film ? filmRecords(run, text) : seriesRecords(run, text);
        QStringList ids;
        for (const SearchHitRecord& hit : records) {
            // The parsed slug is already in lower case, so only the hit's side needs lowering.
            if (hit.slug.toLower() == *parsed.slug) ids << hit.anyId.text;
        }
        if (ids.isEmpty()) {
            if (!showSearchPauseMessage(run)) {
                setMessage(run.ticket, QStringLiteral("VLX could not find that TheTVDB page by its link. Open the page "
                                                      "and paste the number shown as its ID instead."));
            }
            return std::vector<MatchCandidate>();
        }
        // Builds the candidates through the ordinary name search, then removes those that merely
        // have a similar name.
        auto candidates = film ? searchFilmCandidates(run, text, std::nullopt) : searchTvCandidates(run, text);
        std::erase_if(candidates,
                      [&](const MatchCandidate& candidate) { return !ids.contains(QString::number(candidate.id)); });
        return candidates;
    }
    // parseMatchIdText gives either an id or a slug, so an id is present once the slug branch is
    // passed.
    const qint64 id = parsed.id.value_or(0);
    // Any reply with the id is offered, a series one with oddly typed fields too.
    const std::optional<RecordHeading> found = film ? headingOf(orThrow(client_.filmDetails(id)))
                                                    : headingOf(orThrow(client_.seriesDetails(id)));
    if (found) {
        const RecordHeading& heading = *found;
        QString name;
        // A film's name comes from the title look-up first, then from the localized names of the
        // record, and last from the name as written. A series starts at the second step.
        if (film) {
            if (const auto title = orThrow(client_.movieTitleById(id))) name = title->title;
        }
        if (name.isEmpty()) name = localizedRecordName(heading.names, client_.naming()).trimmed();
        if (name.isEmpty()) name = heading.writtenName;
        return std::vector<MatchCandidate>{{id, film, name, heading.releaseYear, heading.pictureAsWritten, QString()}};
    }
    // A bare number may also be a title, such as "1917", so without a record of that id it is
    // searched for as a name. A text that states its kind, such as "movie-1917", can only mean the
    // id.
    if (!parsed.kind) return std::nullopt;
    if (!showSearchPauseMessage(run))
        setMessage(run.ticket, QStringLiteral("TheTVDB has no %1 with id %2.").arg(label).arg(id));
    return std::vector<MatchCandidate>();
}

// Leaves the message alone when the run has no failure, so the caller can set its own sentence on
// a false result.
bool ManualSearch::showSearchPauseMessage(const Run& run) {
    if (run.failure) setMessage(run.ticket, searchPauseText(run.failure->code));
    return run.failure.has_value();
}

}  // namespace vlx
