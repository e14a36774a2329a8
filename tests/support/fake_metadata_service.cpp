#include "tests/support/fake_metadata_service.h"

#include "app/core/json.h"

#include <QChar>
#include <QString>

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace vlx::test {

// A made-up series shaped like the catalogue's: two seasons of ten episodes,
// first aired in the year asked for (2010 when none was). Outside the
// anonymous namespace, as the service's State keeps them.
struct MadeUpSeries {
    std::string name;
    long long year = 2010;
};

namespace {

using Json = FakeMetadataService::Json;
using namespace std::chrono_literals;

// Series carry "_translations" for the fake's own use; it is not sent.
const char* const kCatalogue = R"json({
  "series": {
    "81189": {"id": 81189, "name": "Harbour Lights", "primary_name": "Harbour Lights", "slug": "harbour-lights",
      "originalLanguage": "eng", "nameTranslations": ["eng", "fra"],
      "overview": "A lighthouse keeper's family guards the harbour and its secrets.", "firstAired": "2004-09-12",
      "image": "https://artworks.example/harbour-lights-2004.jpg", "genres": [{"name": "Drama"}, "Mystery"],
      "status": {"name": "Ended"}, "originalNetwork": {"name": "Coastline One"},
      "seasons": [{"number": 0, "type": {"id": 1}}, {"number": 1, "type": {"id": 1}},
                  {"number": 2, "type": {"id": 1}}, {"number": 1, "type": {"id": 2}}],
      "remoteIds": [{"sourceName": "IMDB", "id": "tt0412345"}, {"sourceName": "TheMovieDB.com", "id": "1411"}],
      "_translations": {"fra": {"name": "Les Feux du Port", "overview": "Une famille de gardiens de phare."}}},
    "81190": {"id": 81190, "name": "Harbour Lights", "primary_name": "Harbour Lights", "slug": "harbour-lights-2019",
      "originalLanguage": "eng", "nameTranslations": ["eng"], "overview": "A new keeper arrives at the old light.",
      "firstAired": "2019-03-03", "genres": ["Drama"], "status": "Continuing", "networks": [{"name": "HBO"}],
      "seasons": [{"number": 1, "type": {"id": 1}}], "remoteIds": [{"sourceName": "IMDB", "id": "TT9000001"}]},
    "72001": {"id": 72001, "name": "Les Éclats du Café", "primary_name": "Les Éclats du Café",
      "slug": "les-eclats-du-cafe", "originalLanguage": "fra", "nameTranslations": ["fra", "eng"],
      "overview": "Chroniques d'un café de quartier.", "firstAired": "1998-02-02",
      "seasons": [{"number": 1, "type": {"id": 1}}],
      "aliases": [{"language": "eng", "name": "Café Fragments"}],
      "_translations": {"eng": {"name": "Café Fragments", "overview": "Stories from a corner café."}}},
    "90210": {"id": 90210, "name": "青い港", "primary_name": "青い港", "slug": "aoi-minato",
      "originalLanguage": "jpn", "nameTranslations": ["jpn"], "overview": "港町の物語。", "firstAired": "2012-04-06",
      "seasons": [{"number": 1, "type": {"id": 1}}],
      "aliases": [{"language": "eng", "name": "Blue Harbour"}]}
  },
  "seasons": {
    "81189:0": [{"id": 9000, "number": 1, "name": "Behind the Light", "aired": "2005-01-01"}],
    "81189:1": [{"id": 9001, "number": 1, "name": "The Keeper", "aired": "2004-09-12", "runtime": 48},
                {"id": 9002, "number": "2", "name": "Fog Bell", "aired": "2004-09-19", "runtime": "45"},
                {"id": 9003, "number": 3, "firstAired": "2004-09-26", "runtime": 0}],
    "81189:2": [{"id": 9011, "number": 1, "name": "Return Tide", "aired": "2005-10-01", "runtime": 50},
                {"id": 9012, "number": 2, "name": "Salt & Stone", "aired": "2005-10-08"}],
    "81190:1": [{"id": 9101, "number": 1, "name": "Pilot", "aired": "2019-03-03", "runtime": 42},
                {"id": 9102, "number": 2, "name": "Undertow", "aired": "2019-03-10", "runtime": 42}],
    "72001:1": [{"id": 9201, "number": 1, "name": "Le Premier Matin", "aired": "1998-02-02", "runtime": 26}],
    "90210:1": [{"id": 9301, "number": 1, "name": "港の朝", "aired": "2012-04-06", "runtime": 24}]
  },
  "films": {
    "5001": {"id": 5001, "name": "Northern Signal", "year": 1979, "runtime": "112",
      "overview": "A radio operator hears a voice from the ice.", "genres": ["Science Fiction"],
      "image_url": "https://artworks.example/northern-signal-1979.jpg",
      "remoteIds": [{"sourceName": "TheMovieDB.com", "id": 6001}, {"sourceName": "IMDB", "id": "tt0079001"}],
      "releases": [{"date": "1979-05-25"}]},
    "5002": {"id": 5002, "name": "Northern Signal", "year": 2011, "runtime": 98.0,
      "overview": "The voice returns.", "genres": [{"name": "Thriller"}], "releases": [{"releaseDate": "2011-10-14"}]},
    "5003": {"id": 5003, "name": "L'Été Dernier", "primary_name": "L'Été Dernier", "originalLanguage": "fra",
      "year": 1998, "runtime_minutes": 91, "overview": "Un dernier été à la mer.",
      "_translations": {"eng": {"name": "Last Summer", "overview": "One last summer by the sea."}}}
  }
})json";

// Parsed on the first call and then shared. Initialisation of a function-local static is
// thread-safe, so handlers that run at once can all call this, and the const result keeps them
// from altering each other's data.
const Json& catalogue() {
    static const Json parsed = Json::parse(kCatalogue);
    return parsed;
}

std::string envelope(const std::string& code, const std::string& detail) {
    return Json{{"ok", false}, {"error", code}, {"detail", detail}}.dump();
}

// Goes through QString so that letters beyond ASCII are lowered too: "Été" becomes "été". Both
// sides of a comparison must pass through here, or the match fails.
QString lowerText(const std::string& text) {
    return QString::fromStdString(text).toLower();
}

// Works on whole code points, so a character stored as a surrogate pair is judged once and
// correctly. "青い" and "24" pass; "?!" and an empty text do not.
bool hasLetterOrDigit(const std::string& text) {
    const QList<uint> codePoints = QString::fromStdString(text).toUcs4();
    return std::any_of(codePoints.begin(), codePoints.end(),
                       [](uint c) { return QChar::isLetterOrNumber(static_cast<char32_t>(c)); });
}

// Reads an integer parameter, and serves for years and season numbers as well as ids. A number
// sent as text ("81189") or as a fraction counts as absent, and so does a lookup in a value that
// is not an object.
std::optional<long long> idParam(const Json& params, const char* key) {
    const auto it = params.find(key);
    if (it == params.end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<long long>();
    return std::nullopt;
}

// An absent or non-text language falls back to "eng" instead of failing the request.
std::string languageParam(const Json& params) {
    const auto it = params.find("language");
    return it != params.end() && it->is_string() ? it->get<std::string>() : std::string("eng");
}

// A catalogue record as the service sends it, localized when it can be.
Json localized(Json record, const std::string& language) {
    if (!record.contains("_translations")) return record;
    // The translations are copied out before the erase destroys them. `record` is itself a copy,
    // so the catalogue keeps its own. For 81189, "fra" adds the localized name "Les Feux du Port",
    // while "eng" has no entry there and adds no localized fields.
    const Json translations = record["_translations"];
    record.erase("_translations");
    if (translations.contains(language)) {
        record["localized_name"] = translations[language]["name"];
        record["localized_overview"] = translations[language]["overview"];
    }
    return record;
}

// Builds a map from language to name: the original language first, then the translations, which
// would replace an entry for the same language. Series 81189 gives "eng" and "fra"; film 5001,
// without a language of its own, gives just "eng".
Json translationsOf(const Json& record) {
    Json names = Json::object();
    const auto primaryLanguage = record.value("originalLanguage", std::string("eng"));
    names[primaryLanguage] = record.value("primary_name", record.value("name", std::string()));
    if (const auto translations = record.find("_translations"); translations != record.end()) {
        for (const auto& [language, entry] : translations->items()) names[language] = entry["name"];
    }
    return names;
}

// Expects `query` already lowered by lowerText(). It looks for the text anywhere in the name or a
// translated name, so "feux" finds 81189. Aliases are not looked at: "blue harbour" does not find
// 90210.
bool matches(const Json& record, const QString& query) {
    if (lowerText(record.value("name", std::string())).contains(query)) return true;
    // Kept in a named variable because items() refers to the object it is called on; a temporary
    // would be gone before the loop ran.
    const Json names = translationsOf(record);
    for (const auto& [language, name] : names.items()) {
        if (name.is_string() && lowerText(name.get<std::string>()).contains(query)) return true;
    }
    return false;
}

// Turns a catalogue record into the smaller shape of a search result, with other field names than
// the full record has: "originalLanguage" becomes "primary_language" and "image" becomes
// "image_url".
Json searchHit(const Json& record, bool film) {
    Json hit;
    // One series hit carries its id as text, as the service sometimes does.
    const long long id = record["id"].get<long long>();
    hit["tvdb_id"] = id == 81190 ? Json(std::to_string(id)) : Json(id);
    hit["name"] = record["name"];
    hit["primary_name"] = record.value("primary_name", record["name"].get<std::string>());
    hit["primary_language"] = record.value("originalLanguage", std::string("eng"));
    hit["translations"] = translationsOf(record);
    hit["overview"] = record.value("overview", std::string());
    if (record.contains("image")) hit["image_url"] = record["image"];
    if (record.contains("image_url")) hit["image_url"] = record["image_url"];
    if (record.contains("slug")) hit["slug"] = record["slug"];
    if (film) {
        hit["year"] = record["year"];
    } else {
        // A series gives its year as text, cut from the date ("2004-09-12" gives "2004"), whereas
        // a film gives a number. A series without a date gets empty text in both fields.
        const std::string aired = record.value("firstAired", std::string());
        hit["first_air_date"] = aired;
        hit["year"] = aired.substr(0, 4);
    }
    return hit;
}

// The series id of a made-up hit, from its name, so asking again gives the same one.
long long madeUpId(const std::string& name) {
    // Gives ids from 1,000,000 to 1,000,999,999, clear of the catalogue's, which stay below
    // 100,000. std::hash promises equal results only within one run of the program, so a test
    // should take the id from the hit and not write it down. Names that differ in case are hashed
    // as different names.
    return 1'000'000 + static_cast<long long>(std::hash<std::string>{}(name) % 1'000'000'000);
}

// A search hit for a name the catalogue does not hold: its id is derived from
// the name (above the catalogue's ids), so asking again gives the same record.
// It carries a year only when one was asked for.
Json madeUpHit(const std::string& name, std::optional<long long> year, bool film) {
    const long long id = madeUpId(name);
    Json hit{{"tvdb_id", id},
             {"name", name},
             {"primary_name", name},
             {"primary_language", "eng"},
             {"translations", {{"eng", name}}},
             {"overview", ""}};
    // Without a year the hit has neither "year" nor "first_air_date". With 2015, a film gets the
    // number 2015 and a series the texts "2015-01-01" and "2015", the same types that searchHit()
    // uses.
    if (!year) return hit;
    if (film) {
        hit["year"] = *year;
    } else {
        hit["first_air_date"] = std::to_string(*year) + "-01-01";
        hit["year"] = std::to_string(*year);
    }
    return hit;
}

constexpr int kMadeUpSeasons = 2;
// Also the step between seasons in the episode ids built by madeUpSeason(), so a change here moves
// those ids.
constexpr int kMadeUpEpisodes = 10;

// Has the shape of a catalogue record, "_translations" included, so localized() can treat both
// alike: asked for "eng", it adds the localized name and overview and drops the private field.
Json madeUpSeriesRecord(long long id, const MadeUpSeries& series) {
    Json seasons = Json::array();
    for (int season = 1; season <= kMadeUpSeasons; ++season)
        seasons.push_back({{"number", season}, {"type", {{"id", 1}}}});
    return Json{{"id", id},
                {"name", series.name},
                {"primary_name", series.name},
                {"originalLanguage", "eng"},
                {"nameTranslations", Json::array({"eng"})},
                {"overview", "A made-up series."},
                {"firstAired", std::to_string(series.year) + "-01-01"},
                {"seasons", seasons},
                {"_translations", {{"eng", {{"name", series.name}, {"overview", "A made-up series."}}}}}};
}

// Season 1 airs through the first year, season 2 through the next, one episode a month.
std::optional<Json> madeUpSeason(long long id, const MadeUpSeries& series, long long season) {
    // Season 0 and seasons above 2 do not exist for an invented series; the caller reports them as
    // not found.
    if (season < 1 || season > kMadeUpSeasons) return std::nullopt;
    Json episodes = Json::array();
    for (int number = 1; number <= kMadeUpEpisodes; ++number) {
        // The zero padding keeps the date in year-month-day form: for a series of 2010, season 2,
        // episode 3 airs on "2011-03-01".
        const QString aired = QStringLiteral("%1-%2-01")
                                  .arg(series.year + season - 1, 4, 10, QLatin1Char('0'))
                                  .arg(number, 2, 10, QLatin1Char('0'));
        // Season 1 takes the offsets 11 to 20 and season 2 takes 21 to 30, so the ids do not
        // overlap. The offsets stay below 100, which keeps series with neighbouring ids apart as
        // well.
        episodes.push_back({{"id", id * 100 + season * kMadeUpEpisodes + number},
                            {"number", number},
                            {"name", "Chapter " + std::to_string(number)},
                            {"aired", aired.toStdString()},
                            {"runtime", 45}});
    }
    return episodes;
}

}  // namespace

struct FakeMetadataService::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    // Guards the fields that follow, except the atomics. The server calls handlers from several
    // threads while the test changes settings. It is not recursive, so a method that locks it,
    // such as takeQueued() or madeUp(), must not be called with the lock held.
    mutable std::mutex mutex;
    std::condition_variable stopWake;
    bool stopping = false;
    // Each entry pairs an action with the reply for one request; an empty action fits any request.
    std::deque<std::pair<std::string, Reply>> queued;
    std::map<QString, Reply> refusedSearches;  // by the lower-cased query
    std::chrono::milliseconds latency{0};
    std::chrono::milliseconds latencySpread{0};
    double rateLimitedShare = 0;
    // Atomic because answer() reads these two switches without taking the mutex.
    std::atomic_bool unknownNamesAnswered{false};
    std::atomic_bool unknownSeriesAnswered{false};
    // Made-up series that a search has named, by id (under `mutex`).
    std::map<long long, MadeUpSeries> madeUpSeries;
    // Starts from a fixed seed, so the sequence of draws repeats from run to run. Drawing changes
    // the generator, so it happens under the mutex.
    std::mt19937 random{1};
    std::optional<std::string> requiredToken;
    std::vector<Request> log;

    // Sleeps for the span but returns as soon as stop() sets `stopping`, or at once if it is
    // already set. The predicate keeps a spurious wake-up from shortening the delay, and the mutex
    // is released during the wait, so other requests go on.
    void wait(std::chrono::milliseconds span) {
        std::unique_lock lock(mutex);
        stopWake.wait_for(lock, span, [&] { return stopping; });
    }

    // Removes and returns the oldest entry that fits. With ("get_season", A) and ("", B) queued, a
    // "search_series" request takes B and leaves A for a later "get_season".
    std::optional<Reply> takeQueued(const std::string& action) {
        std::lock_guard lock(mutex);
        for (auto it = queued.begin(); it != queued.end(); ++it) {
            if (it->first.empty() || it->first == action) {
                // Moved out before erase() destroys the entry.
                Reply reply = std::move(it->second);
                queued.erase(it);
                return reply;
            }
        }
        return std::nullopt;
    }

    // Unlike a queued reply, a refusal stays in force and is given again for each matching search.
    // The whole text must match apart from case: refusing "harbour" does not refuse "harbour
    // lights".
    std::optional<Reply> refusedSearch(const Request& seen) const {
        if (seen.action != "search_series" && seen.action != "search_movie") return std::nullopt;
        const Json query = seen.params.value("query", Json());
        if (!query.is_string()) return std::nullopt;
        std::lock_guard lock(mutex);
        const auto it = refusedSearches.find(lowerText(query.get<std::string>()));
        if (it == refusedSearches.end()) return std::nullopt;
        return it->second;
    }

    Reply answer(const std::string& action, const Json& params);
    // Returns a copy, so the caller can go on using the series after the lock is released.
    std::optional<MadeUpSeries> madeUp(long long id) const {
        std::lock_guard lock(mutex);
        const auto it = madeUpSeries.find(id);
        return it == madeUpSeries.end() ? std::nullopt : std::optional<MadeUpSeries>(it->second);
    }
    // A season of the catalogue, else of a made-up series, else none.
    std::optional<Json> seasonEpisodes(long long id, long long number) const {
        // Seasons are keyed "<series id>:<season number>", for example "81189:1".
        const Json& seasons = catalogue()["seasons"];
        if (const auto it = seasons.find(std::to_string(id) + ":" + std::to_string(number)); it != seasons.end())
            return *it;
        if (const auto series = madeUp(id)) return madeUpSeason(id, *series, number);
        return std::nullopt;
    }
    // Under the lock: the latency of one answer and whether it is rate limited.
    std::pair<std::chrono::milliseconds, bool> drawLatencyAndLimit() {
        std::chrono::milliseconds delay = latency;
        // With a latency of 100 ms and a spread of 30, the delay lies between 70 and 130. With a
        // latency of 10 the draw can reach -20, which is raised to 0.
        if (latencySpread.count() > 0) {
            std::uniform_int_distribution<long long> spread(-latencySpread.count(), latencySpread.count());
            delay = std::max(0ms, delay + std::chrono::milliseconds(spread(random)));
        }
        // The draw lies in [0, 1), so a share of 0.25 limits about one request in four. A share of
        // 0 draws nothing. Latency and limiting use the same generator, so switching the spread on
        // changes which requests are limited under the same seed.
        const bool limited =
            rateLimitedShare > 0 && std::uniform_real_distribution<double>(0, 1)(random) < rateLimitedShare;
        return {delay, limited};
    }
    void handle(const httplib::Request& request, httplib::Response& response);
};

// Picks the result for one action from the catalogue and the invented series. A missing or wrongly
// typed parameter gives status 400, a record that does not exist 404. It is called without the
// mutex and takes it only where invented series are read or stored.
FakeMetadataService::Reply FakeMetadataService::State::answer(const std::string& action, const Json& params) {
    const Json& data = catalogue();
    // Puts the fields next to "ok" at the top level of the reply, not in a nested object.
    const auto ok = [](Json fields) {
        Json reply{{"ok", true}};
        for (auto& [key, value] : fields.items()) reply[key] = value;
        return Reply{200, reply.dump()};
    };
    const Reply notFound{404, envelope("not_found", "No such record.")};
    const Reply missing{400, envelope("missing_fields", "A required parameter is missing.")};

    if (action == "get_series" || action == "get_movie") {
        const auto id = idParam(params, "tvdb_id");
        if (!id) return missing;
        const Json& table = data[action == "get_series" ? "series" : "films"];
        const auto it = table.find(std::to_string(*id));
        // Invented series are looked up only after the catalogue has no match. Invented films are
        // not stored, so "get_movie" with the id of such a hit gives 404.
        if (it == table.end() && action == "get_series") {
            if (const auto series = madeUp(*id))
                return ok(Json{{"series", localized(madeUpSeriesRecord(*id, *series), languageParam(params))}});
        }
        if (it == table.end()) return notFound;
        return ok(Json{{action == "get_series" ? "series" : "movie", localized(*it, languageParam(params))}});
    }
    if (action == "search_series" || action == "search_movie") {
        // The letter check below has to come before the search: trimmed blank text would be empty,
        // and an empty text is contained in every name.
        const auto query = params.find("query");
        if (query == params.end() || !query->is_string()) return missing;
        if (!hasLetterOrDigit(query->get<std::string>()))
            return Reply{400, envelope("query_has_no_letters", "The search text has no letters.")};
        const bool film = action == "search_movie";
        const auto year = idParam(params, "year");
        const QString wanted = lowerText(query->get<std::string>()).trimmed();
        Json results = Json::array();
        for (const auto& [key, record] : data[film ? "films" : "series"].items()) {
            if (!matches(record, wanted)) continue;
            // The year filters films only: "northern signal" with 2011 gives just 5002, while
            // "harbour lights" with 2019 still gives both series.
            if (film && year && record["year"].get<long long>() != *year) continue;
            results.push_back(searchHit(record, film));
        }
        // A name is invented only when nothing is left after the filter, so a film the catalogue
        // does hold gets an invented hit when asked for with another year, such as "Northern
        // Signal" with 1985. The name is the query as sent, neither lowered nor trimmed.
        if (results.empty() && unknownNamesAnswered) {
            const std::string name = query->get<std::string>();
            results.push_back(madeUpHit(name, year, film));
            // Storing the series lets later "get_series" and season requests find it by the id in
            // the hit. This needs both switches, as it sits inside the branch for unknown names.
            if (!film && unknownSeriesAnswered) {
                std::lock_guard lock(mutex);
                // try_emplace keeps an existing entry, so the first search settles the year: after
                // a search with 2015, one with 2018 shows 2018 in its hit, but the episodes still
                // air from 2015.
                madeUpSeries.try_emplace(madeUpId(name), MadeUpSeries{name, year.value_or(2010)});
            }
        }
        return ok(Json{{"results", results}, {"tried_languages", Json::array({"eng", "fra", "ENG", "x1"})}});
    }
    if (action == "get_season") {
        const auto id = idParam(params, "tvdb_id");
        const auto season = idParam(params, "season");
        if (!id || !season) return missing;
        const auto episodes = seasonEpisodes(*id, *season);
        if (!episodes) return notFound;
        return ok(Json{{"episodes", *episodes}});
    }
    if (action == "get_seasons_batch") {
        const auto requests = params.find("requests");
        // Twenty entries are accepted and twenty-one are refused. An empty list is valid and gives
        // empty results.
        if (requests == params.end() || !requests->is_array() || requests->size() > 20) return missing;
        Json results = Json::array();
        for (const Json& entry : *requests) {
            const auto id = idParam(entry, "tvdb_id");
            const auto season = idParam(entry, "season");
            // One malformed entry fails the whole batch, and the results gathered so far are
            // dropped.
            if (!id || !season) return missing;
            Json result{{"tvdb_id", *id}, {"season", *season}};
            // A season that does not exist is marked in its own entry and the reply stays 200,
            // whereas "get_season" answers 404 for it. Results follow the order of the requests,
            // and a repeated entry is answered again.
            if (const auto episodes = seasonEpisodes(*id, *season))
                result["episodes"] = *episodes;
            else
                result["error"] = "not_found";
            results.push_back(result);
        }
        return ok(Json{{"results", results}});
    }
    return Reply{400, envelope("unknown_action", "The action is not known.")};
}

// Runs once per request on a server thread, possibly several at a time. The mutex is held only for
// short steps and not across the wait, so a slow answer does not hold up the others.
void FakeMetadataService::State::handle(const httplib::Request& request, httplib::Response& response) {
    Request seen;
    seen.arrivedAt = std::chrono::steady_clock::now();
    seen.authorization = request.get_header_value("Authorization");
    seen.body = request.body;
    // With exceptions turned off, a body that is not JSON gives a discarded value that is not an
    // object. The action then stays empty, which leads to the 400 reply below unless an earlier
    // branch applies.
    const Json body = Json::parse(request.body, nullptr, false);
    if (body.is_object() && body.contains("action") && body["action"].is_string()) {
        seen.action = body["action"].get<std::string>();
        seen.params = body.value("params", Json::object());
    }
    std::optional<std::string> token;
    std::chrono::milliseconds delay;
    bool limited = false;
    {
        // Drawing and logging under one lock make the log follow the order of the draws. The entry
        // is written before the wait, so requests() shows a request whose answer is still pending.
        std::lock_guard lock(mutex);
        std::tie(delay, limited) = drawLatencyAndLimit();
        seen.latency = delay;
        seen.rateLimited = limited;
        log.push_back(seen);
        token = requiredToken;
    }
    Reply reply;
    // The order of these checks decides what a test sees. A limited request leaves the queue
    // untouched, so the queued reply waits for the next one. Queued replies and refused searches
    // come before the token check and therefore go out whatever token was sent.
    if (limited) {
        reply = Reply{429, envelope("rate_limited", "Too many requests; try again shortly.")};
    } else if (const auto queuedReply = takeQueued(seen.action)) {
        reply = *queuedReply;
    } else if (const auto refused = refusedSearch(seen)) {
        reply = *refused;
    } else if (token && seen.authorization != "Bearer " + *token) {
        reply = Reply{401, envelope("unauthorized", "The token was not accepted.")};
    } else if (seen.action.empty()) {
        reply = Reply{400, envelope("missing_fields", "The body must be an object with an action.")};
    } else {
        reply = answer(seen.action, seen.params);
    }
    // The reply's own delay is added to the drawn latency: 50 ms and 200 ms make 250.
    wait(delay + reply.delay);
    response.status = reply.status;
    if (!reply.location.empty()) response.set_header("Location", reply.location);
    response.set_content(reply.body, reply.contentType.c_str());
}

FakeMetadataService::FakeMetadataService() : state_(std::make_unique<State>()) {
    // The handler captures `this`, so the object has to stay at its address for as long as the
    // server can call it.
    state_->server.Post("/webhook/vlx-metadata", [this](const httplib::Request& request, httplib::Response& response) {
        state_->handle(request, response);
    });
}

// The thread has to be joined before State goes away: it uses the server held there, and
// destroying a joinable std::thread ends the program.
FakeMetadataService::~FakeMetadataService() {
    stop();
}

bool FakeMetadataService::start() {
    // Takes whichever port is free, so servers in parallel tests do not collide. The port is known
    // here, before listening begins.
    state_->port = state_->server.bind_to_any_port("127.0.0.1");
    if (state_->port <= 0) return false;
    // listen_after_bind() blocks until the server is stopped, so it gets a thread of its own.
    state_->thread = std::thread([this] { state_->server.listen_after_bind(); });
    // Waits up to 500 times 10 ms, about five seconds, for the server to report that it is
    // running, so that the caller can send requests as soon as this returns true.
    for (int i = 0; i < 500 && !state_->server.is_running(); ++i) std::this_thread::sleep_for(10ms);
    return state_->server.is_running();
}

void FakeMetadataService::stop() {
    {
        // The flag is set under the mutex so that a wait() which has just checked it cannot miss
        // the notification. Waking the waiting handlers before the join keeps a long latency from
        // holding up the shutdown. A second call, such as the destructor's, finds no thread left
        // to join.
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->stopWake.notify_all();
    state_->server.stop();
    if (state_->thread.joinable()) state_->thread.join();
}

QString FakeMetadataService::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(state_->port);
}

void FakeMetadataService::queueReply(Reply reply, const std::string& action) {
    std::lock_guard lock(state_->mutex);
    state_->queued.emplace_back(action, std::move(reply));
}

// Stored under the lowered text, so a second call with the same text in another case replaces the
// first reply.
void FakeMetadataService::refuseSearchesFor(const std::string& query, Reply reply) {
    std::lock_guard lock(state_->mutex);
    state_->refusedSearches[lowerText(query)] = std::move(reply);
}

// Refuses one request even if its token is right; requireToken() instead checks each request that
// gets as far as the token check.
void FakeMetadataService::queueUnauthorized(const std::string& action) {
    queueReply(Reply{401, envelope("unauthorized", "The token was not accepted.")}, action);
}

void FakeMetadataService::queueServiceError(int status, const std::string& code, const std::string& detail,
                                            const std::string& action) {
    queueReply(Reply{status, envelope(code, detail)}, action);
}

// The body stays valid JSON, so its size is the only unusual thing about it. The wrapping adds 24
// bytes: 1000 gives a body of 1024.
void FakeMetadataService::queueOversized(size_t bytes, const std::string& action) {
    std::string body = R"({"ok":true,"padding":")";
    body.append(bytes, 'x');
    body += "\"}";
    queueReply(Reply{200, std::move(body)}, action);
}

// Applies to requests that arrive afterwards; one already waiting keeps the delay it drew.
void FakeMetadataService::setLatency(std::chrono::milliseconds latency) {
    std::lock_guard lock(state_->mutex);
    state_->latency = latency;
}

void FakeMetadataService::setLatencyJitter(std::chrono::milliseconds spread) {
    std::lock_guard lock(state_->mutex);
    state_->latencySpread = spread;
}

void FakeMetadataService::setRateLimitedShare(double share) {
    std::lock_guard lock(state_->mutex);
    state_->rateLimitedShare = share;
}

// Restarts the sequence of draws. Which request gets which draw still depends on the order of
// arrival when several are sent at once.
void FakeMetadataService::seedRandom(unsigned seed) {
    std::lock_guard lock(state_->mutex);
    state_->random.seed(seed);
}

void FakeMetadataService::answerUnknownNames(bool on) {
    state_->unknownNamesAnswered = on;
}

// Has an effect only while answerUnknownNames() is on as well. Series stored earlier can still be
// fetched after it is switched off.
void FakeMetadataService::answerUnknownSeries(bool on) {
    state_->unknownSeriesAnswered = on;
}

// Without a value the check is dropped and any Authorization header, or none, will do.
void FakeMetadataService::requireToken(std::optional<std::string> token) {
    std::lock_guard lock(state_->mutex);
    state_->requiredToken = std::move(token);
}

// Returns a copy, so the caller can walk through it while handlers go on adding entries.
std::vector<FakeMetadataService::Request> FakeMetadataService::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->log;
}

// Counts what arrived, including requests that were limited or refused. An empty action counts
// those whose body held no readable action.
size_t FakeMetadataService::requestCount(const std::string& action) const {
    std::lock_guard lock(state_->mutex);
    return static_cast<size_t>(
        std::count_if(state_->log.begin(), state_->log.end(), [&](const Request& r) { return r.action == action; }));
}

}  // namespace vlx::test
