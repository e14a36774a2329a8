// The film identifier cache: answers kept in memory and in
// "movie_tmdb_ids.json", their time to live, the deferred write, and files
// that cannot be read as the cache.
#include "app/identify/metadata/movie_tmdb_id_cache.h"
#include "tests/catalog/qt_printing.h"
#include "tests/identify/metadata_fixture.h"

#include <QDir>
#include <QFile>

namespace vlx::test {
namespace {

using namespace std::chrono_literals;
using Json = vlx::Json;

// Each call of makeCache() stands for a new run of the program on the same file. The deferred
// write happens when a test fires the timer by hand, so the state before and after it can be
// checked.
class FilmIdCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The cache owns the timer. The plain pointer belongs to the newest cache and must not be used
    // once that cache is gone.
    std::unique_ptr<MovieTmdbIdCache> makeCache() {
        auto owned = std::make_unique<ManualTimer>();
        timer = owned.get();
        return std::make_unique<MovieTmdbIdCache>(path(), clock, std::move(owned));
    }
    QString path() const { return dir.filePath(QString::fromLatin1(kMovieTmdbIdsFileName)); }
    qint64 nowMs() const { return clock.now().toMSecsSinceEpoch(); }
    // The cast comes first so that the product is computed in 64 bits: 31 days are 2,678,400,000
    // ms, more than a 32-bit int holds.
    qint64 daysAgo(int days) const { return nowMs() - qint64(days) * 24 * 3600 * 1000; }

    void writeDocument(const QByteArray& text) {
        writeFile(dir.path(), QString::fromLatin1(kMovieTmdbIdsFileName), text);
    }
    void writeFilms(const Json& films, const Json& version = 1) {
        writeDocument(QByteArray::fromStdString(
            Json{{"schema", "vlx-movie-tmdb-ids"}, {"version", version}, {"films", films}}.dump()));
    }
    Json storedDocument() const { return Json::parse(readFile(path()).toStdString()); }
    QStringList setAsideFiles() const {
        return QDir(dir.path()).entryList({QString::fromLatin1(kMovieTmdbIdsFileName) + u".unreadable-*"});
    }

    QTemporaryDir dir;
    ManualClock clock;
    ManualTimer* timer = nullptr;
};

TEST_F(FilmIdCacheTest, ABurstOfAnswersIsWrittenOnceThreeSecondsAfterTheLast) {
    auto cache = makeCache();
    cache->rememberMovieTmdbId(5001, 6001);
    clock.advance(1s);
    cache->rememberMovieTmdbId(5002, std::nullopt);
    // An identifier of 0 is stored as null, the same as no identifier.
    cache->rememberMovieTmdbId(5003, 0);
    // A film id of 0 is ignored, which is why four calls start the timer three times.
    cache->rememberMovieTmdbId(0, 7000);
    EXPECT_EQ(timer->starts(), 3);
    EXPECT_EQ(timer->delay(), std::chrono::microseconds(3s));
    EXPECT_FALSE(QFile::exists(path()));

    timer->fire();
    const Json document = storedDocument();
    std::vector<std::string> keys;
    for (const auto& [key, value] : document.items()) keys.push_back(key);
    // The order of the members is part of the check. It is not alphabetical, so it also relies on
    // Json keeping members in the order they were written.
    EXPECT_EQ(keys, (std::vector<std::string>{"schema", "version", "exportedAt", "films"}));
    EXPECT_EQ(document["schema"], "vlx-movie-tmdb-ids");
    EXPECT_EQ(document["version"], 1);
    EXPECT_EQ(document["exportedAt"], clock.now().toUTC().toString(Qt::ISODateWithMs).toStdString());
    EXPECT_TRUE(QString::fromStdString(document["exportedAt"].get<std::string>()).endsWith(u'Z'));
    // The first answer came a second before the others and keeps its own time, although all three
    // were written together.
    EXPECT_EQ(document["films"].dump(), Json({{"5001", {{"tmdb", 6001}, {"at", nowMs() - 1000}}},
                                              {"5002", {{"tmdb", nullptr}, {"at", nowMs()}}},
                                              {"5003", {{"tmdb", nullptr}, {"at", nowMs()}}}})
                                            .dump());

    // Nothing new, nothing written.
    QFile::remove(path());
    timer->fire();
    EXPECT_FALSE(QFile::exists(path()));

    // A new run reads the answers back.
    const auto expected = cache->loadTmdbIdMap();
    // The old cache is destroyed before the document is put back, so nothing it does at its end
    // can alter what the new one reads.
    cache.reset();
    writeDocument(QByteArray::fromStdString(document.dump()));
    EXPECT_EQ(makeCache()->loadTmdbIdMap(), expected);
}

TEST_F(FilmIdCacheTest, AnAnswerIsTrustedForThirtyDaysOrSevenWithoutAnIdentifier) {
    // Each pair lies on both sides of a limit: 29 and 31 days for an identifier, 6 and 8 days
    // without one. Film 4 has no "tmdb" member, which counts the same as null.
    writeFilms({{"1", {{"tmdb", 11}, {"at", daysAgo(29)}}},
                {"2", {{"tmdb", 12}, {"at", daysAgo(31)}}},
                {"3", {{"tmdb", nullptr}, {"at", daysAgo(6)}}},
                {"4", {{"at", daysAgo(8)}}}});
    auto cache = makeCache();
    // The first value says whether there is an answer to trust. True without an identifier means
    // that the film is known to have none, while the default value means that the service has to
    // be asked.
    EXPECT_EQ(cache->lookupMovieTmdbId(1), (TmdbIdLookup{true, 11}));
    EXPECT_EQ(cache->lookupMovieTmdbId(2), TmdbIdLookup{});
    EXPECT_EQ(cache->lookupMovieTmdbId(3), (TmdbIdLookup{true, std::nullopt}));
    EXPECT_EQ(cache->lookupMovieTmdbId(4), TmdbIdLookup{});
    EXPECT_EQ(cache->lookupMovieTmdbId(5), TmdbIdLookup{});
    // Expired answers stay until they are replaced.
    EXPECT_EQ(cache->loadTmdbIdMap().size(), 4u);
    // The new answer replaces the expired one and is dated now, so it is trusted again.
    cache->rememberMovieTmdbId(2, 22);
    EXPECT_EQ(cache->lookupMovieTmdbId(2), (TmdbIdLookup{true, 22}));
}

TEST_F(FilmIdCacheTest, MembersThatAreNotAnswersAreSkipped) {
    const qint64 at = daysAgo(1);
    // A film key must be a positive number and "at" a number. A null or absent "tmdb" means no
    // identifier, but 0, a negative number or a string makes the whole member void. The document
    // carries version 0, which is accepted, while the next test shows version 2 refused.
    writeFilms({{"abc", {{"tmdb", 1}, {"at", at}}},
                {"0", {{"tmdb", 1}, {"at", at}}},
                {"10", {{"tmdb", 0}, {"at", at}}},
                {"11", {{"tmdb", -5}, {"at", at}}},
                {"12", {{"tmdb", "13"}, {"at", at}}},
                {"13", {{"tmdb", 13}, {"at", "123"}}},
                {"14", {{"tmdb", 14}}},
                {"15", "not an object"},
                {"16", {{"tmdb", 16}, {"at", at}}},
                {"17", {{"at", at}}}},
               0);
    LogCapture log;
    const auto entries = makeCache()->loadTmdbIdMap();
    std::vector<qint64> films;
    for (const auto& [film, entry] : entries) films.push_back(film);
    EXPECT_EQ(films, (std::vector<qint64>{16, 17}));
    EXPECT_EQ(entries.at(16).tmdbId, 16);
    EXPECT_EQ(entries.at(16).recordedAt.toMSecsSinceEpoch(), at);
    EXPECT_TRUE(QFile::exists(path()));
    EXPECT_TRUE(setAsideFiles().isEmpty());
    // Skipping single members does not make the file unreadable, so nothing is logged.
    EXPECT_FALSE(log.contains(QStringLiteral("MovieTmdbIdCache:")));
}

// A file this cache cannot read gives what could be read of it, stays where
// it is and is replaced by the next write; nothing is set aside.
TEST_F(FilmIdCacheTest, AFileThatCannotBeReadIsReplacedByTheNextWrite) {
    struct Case {
        const char* name;
        QByteArray text;
        size_t entries;
    };
    const auto films = [](const Json& members, const Json& version = 1, const char* schema = "vlx-movie-tmdb-ids") {
        return QByteArray::fromStdString(Json{{"schema", schema}, {"version", version}, {"films", members}}.dump());
    };
    const Json good{{"1", {{"tmdb", 11}, {"at", daysAgo(1)}}}};
    // The bad time stands between two good films. One entry is expected, so reading keeps what
    // came before the bad member and stops there, leaving out film 3.
    Json outOfRange = good;
    outOfRange["2"] = {{"tmdb", 12}, {"at", 9'000'000'000'000'000}};
    outOfRange["3"] = {{"tmdb", 13}, {"at", daysAgo(1)}};
    // In the last case the padding is spaces, which are valid after a JSON document, so only the
    // size can be the reason for refusing it.
    const Case cases[] = {
        {"not JSON", "{\"schema\": ", 0},
        {"newer version", films(good, 2), 0},
        {"another document", films(good, 1, "vlx-something-else"), 0},
        {"films not an object", films(Json::array()), 0},
        {"a time no date holds", films(outOfRange), 1},
        {"too large", films(good) + QByteArray(MovieTmdbIdCache::kMaxFileBytes, ' '), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeDocument(c.text);
        LogCapture log;
        auto cache = makeCache();
        EXPECT_EQ(cache->loadTmdbIdMap().size(), c.entries);
        EXPECT_TRUE(log.contains(QStringLiteral("MovieTmdbIdCache: unreadable: ")));
        EXPECT_TRUE(setAsideFiles().isEmpty());
        // Loading leaves the file as it was, byte for byte; it changes only with the write that
        // follows a new answer.
        EXPECT_EQ(readFile(path()), c.text);

        cache->rememberMovieTmdbId(9, 99);
        timer->fire();
        const Json written = storedDocument();
        EXPECT_EQ(written["version"], 1);
        EXPECT_EQ(written["films"]["9"]["tmdb"], 99);
        QFile::remove(path());
    }
}

TEST_F(FilmIdCacheTest, AtMostTwentyThousandAnswersAreReadAndKeptTheNewest) {
    auto cache = makeCache();
    cache->rememberMovieTmdbId(1, 100001);
    // The millisecond makes film 1 clearly the oldest. Films 2 to 20001 follow, 20001 answers in
    // all, so exactly one has to go.
    clock.advance(1ms);
    for (qint64 film = 2; film <= MovieTmdbIdCache::kMaxEntries + 1; ++film) cache->rememberMovieTmdbId(film, film + 100000);
    timer->fire();
    const auto written = nlohmann::json::parse(readFile(path()).toStdString())["films"];
    EXPECT_EQ(written.size(), static_cast<size_t>(MovieTmdbIdCache::kMaxEntries));
    EXPECT_FALSE(written.contains("1"));
    EXPECT_TRUE(written.contains("2"));
    EXPECT_TRUE(written.contains("20001"));
    // The limit holds in memory too, not just in the written file.
    EXPECT_EQ(cache->loadTmdbIdMap().size(), static_cast<size_t>(MovieTmdbIdCache::kMaxEntries));

    // A longer file is read up to the limit.
    nlohmann::json members = nlohmann::json::object();
    for (int film = 30001; film <= 30000 + MovieTmdbIdCache::kMaxEntries + 1; ++film)
        members[std::to_string(film)] = {{"tmdb", film}, {"at", daysAgo(1)}};
    cache.reset();
    writeDocument(QByteArray::fromStdString(
        nlohmann::json{{"schema", "vlx-movie-tmdb-ids"}, {"version", 1}, {"films", members}}.dump()));
    const auto read = makeCache()->loadTmdbIdMap();
    EXPECT_EQ(read.size(), static_cast<size_t>(MovieTmdbIdCache::kMaxEntries));
    EXPECT_FALSE(read.contains(30000 + MovieTmdbIdCache::kMaxEntries + 1));
}

TEST_F(FilmIdCacheTest, AFailedWriteIsLoggedAndKeepsTheAnswersInMemory) {
    // The folder of the file is a plain file: nothing can be written there.
    writeFile(dir.path(), QStringLiteral("blocked"), "x");
    // This cache has a path of its own, so it is built here with its own timer and not by
    // makeCache().
    auto owned = std::make_unique<ManualTimer>();
    ManualTimer* blockedTimer = owned.get();
    MovieTmdbIdCache cache(dir.filePath(QStringLiteral("blocked/movie_tmdb_ids.json")), clock, std::move(owned));
    cache.rememberMovieTmdbId(5001, 6001);
    LogCapture log;
    blockedTimer->fire();
    EXPECT_TRUE(log.contains(QStringLiteral("MovieTmdbIdCache: write failed: ")));
    // The answer outlives the failed write and is still served from memory.
    EXPECT_EQ(cache.lookupMovieTmdbId(5001), (TmdbIdLookup{true, 6001}));
}

}  // namespace
}  // namespace vlx::test
