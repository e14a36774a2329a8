/*
 * Builds both sides of an audit: film and episode rows in the local library, and what each fake
 * server says about its files. SetUp opens the storage first, then starts and fills the servers,
 * saves the connections and rows, and makes the checker last, since it takes the services made
 * before it. A test then changes one side with setPlexFilms or renameLibraryFilm, runs the checker
 * again and compares keysOf the issues with deliberateMismatches, adjusted for that change.
 */
#pragma once

// Saved Plex and Jellyfin servers on fake peers at 127.0.0.1 holding
// deliberate mismatches, a real encrypted library with the local rows, a
// real secure store for the tokens, and the checker over them. Online Mode
// is off, so the audit asks the library only.

#include "app/core/online_mode.h"
#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/server_connections.h"
#include "app/match_audit/match_checker.h"
#include "app/match_audit/server_reachability.h"
#include "app/servers/saved_server_connections.h"
#include "tests/backups/plain_secure_store.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fake_media_browser_server.h"
#include "tests/support/fake_plex_server.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>

namespace vlx::match_audit::test {

using Json = nlohmann::ordered_json;
// (server name, file path, issue kind word)
using IssueKey = std::tuple<QString, QString, QString>;

inline const QString kRoninPath = QStringLiteral("/media/films/Ronin (1998)/Ronin.1998.mkv");
inline const QString kHeatPath = QStringLiteral("/media/films/Heat (1995)/Heat.1995.mkv");
inline const QString kCollateralPath = QStringLiteral("/media/films/Collateral (2004)/Collateral.2004.mkv");
inline const QString kMysteryPath = QStringLiteral("/media/films/Unsorted/zzqx.mkv");
inline const QString kDarkPath = QStringLiteral("/srv/tv/Dark/Season 1/Dark.S01E01.mkv");

inline Json plexFilm(const std::string& key, const std::string& title, const QString& path,
                     std::optional<int> tmdb) {
    Json film{{"ratingKey", key}, {"type", "movie"}, {"title", title},
              {"Media", Json::array({{{"Part", Json::array({{{"file", path.toStdString()}}})}}})}};
    if (tmdb) film["Guid"] = Json::array({{{"id", "tmdb://" + std::to_string(*tmdb)}}});
    return film;
}

inline Json plexShieldEpisode(int number) {
    const std::string file =
        "/media/tv/Agents of SHIELD/Season 01/Agents.of.SHIELD.S01E0" + std::to_string(number) + ".mkv";
    return {{"ratingKey", std::to_string(200 + number)},
            {"type", "episode"},
            {"title", "Part " + std::to_string(number)},
            {"grandparentTitle", "Marvel's Agents of S.H.I.E.L.D."},
            {"parentIndex", 1},
            {"index", number},
            // the episode's own id, and its show's
            {"Guid", Json::array({{{"id", "tvdb://" + std::to_string(9000000 + number)}}})},
            {"grandparentGuid", "tvdb://263365"},
            {"Media", Json::array({{{"Part", Json::array({{{"file", file}}})}}})}};
}

class MatchAuditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(QStringLiteral("appdata")));
        database = vlx::test::openTestDatabase(dir.filePath(QStringLiteral("appdata")));
        secrets = vlx::test::plainSecureStoreIn(dir.filePath(QStringLiteral("support")));
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        writeUseOnlineMode(*settings, false);
        connections = std::make_shared<servers::SavedServerConnections>(database, secrets, clock);

        ASSERT_TRUE(plex.start());
        plex.setContainer("/", {{"machineIdentifier", "plex-machine-1"}});
        // The keys 1 and 2 are the ones setSection fills. A section listed here but not filled
        // makes the audit fail, which one test uses.
        plex.setContainer("/library/sections",
                          {{"Directory", Json::array({{{"key", "1"}, {"type", "movie"}, {"title", "Films"}},
                                                      {{"key", "2"}, {"type", "show"}, {"title", "TV"}}})}});
        // The server calls this file The Score with id 10001, while the library has Ronin with
        // 8195: a wrong match.
        setPlexFilms(plexFilm("102", "The Score", kRoninPath, 10001));
        plex.setSection("2", {{{"ratingKey", "200"}, {"type", "show"}, {"title", "Marvel's Agents of S.H.I.E.L.D."}}},
                        {plexShieldEpisode(1), plexShieldEpisode(2), plexShieldEpisode(3)});

        ASSERT_TRUE(jellyfin.start());
        jellyfin.setDocument("/System/Info", {{"ServerName", "Attic"}, {"Version", "10.9.0"}});
        jellyfin.setDocument("/Library/VirtualFolders",
                             Json::array({{{"Name", "Shows"}, {"ItemId", "lib1"}, {"CollectionType", "tvshows"}}}));
        // j1 has the path of Dark's first episode but names the series Lost, a wrong match. j2
        // names the show its path suggests and gives no issue, although the library has no row for
        // it. j3 has no path, so the audit counts it as skipped.
        jellyfin.setLibraryItems(
            "lib1", {{{"Id", "j1"}, {"Type", "Episode"}, {"Name", "Secrets"}, {"SeriesName", "Lost"},
                      {"ParentIndexNumber", 1}, {"IndexNumber", 1}, {"ProviderIds", {{"Tvdb", "555001"}}},
                      {"Path", kDarkPath.toStdString()}},
                     {{"Id", "j2"}, {"Type", "Episode"}, {"Name", "Lies"}, {"SeriesName", "Dark"},
                      {"ParentIndexNumber", 2}, {"IndexNumber", 1}, {"ProviderIds", {{"Tvdb", "555002"}}},
                      {"Path", "/srv/tv/Dark/Season 2/Dark.S02E01.mkv"}},
                     {{"Id", "j3"}, {"Type", "Movie"}, {"Name", "Film Without A File"}}});

        // The tokens must equal those the fakes are built with, and baseUrl is read after start.
        saveServer("plex", "Den", plex.baseUrl(), "plex-token");
        saveServer("jellyfin", "Attic", jellyfin.baseUrl(), "jelly-token");
        saveFilm(kHeatPath, "Heat", 949);
        saveFilm(kRoninPath, "Ronin", 8195);
        saveFilm(kCollateralPath, "Collateral", 1538);
        for (int n = 1; n <= 3; ++n)
            saveEpisode(QStringLiteral("/media/tv/Agents of SHIELD/Season 01/Agents.of.SHIELD.S01E0%1.mkv").arg(n),
                        "Agents of SHIELD", 263365);
        saveEpisode(kDarkPath, "Dark", 334824);
        checker = newChecker();
    }
    // Runs before the members are destroyed, so the database is closed while its folder still
    // exists.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // A second checker shares the database, settings and reachability with the first but has its
    // own state, which is how a restart is played: it has no results until restoreAuditSnapshot
    // reads them.
    std::unique_ptr<MatchChecker> newChecker() {
        return std::make_unique<MatchChecker>(
            MatchCheckerServices{database, connections, *settings, clock, reachability, {}, {}, {}});
    }

    // The films section: Heat and Collateral as they are, an unidentifiable
    // file, and Ronin as given.
    void setPlexFilms(const Json& ronin) {
        // Replaces the whole section, so the other three films are given again. Neither Collateral
        // nor the mystery film has an id here: the first has a library row and becomes no_match,
        // the second has none and becomes no_match_manual.
        plex.setSection("1", {plexFilm("101", "Heat", kHeatPath, 949), ronin,
                              plexFilm("103", "Collateral", kCollateralPath, std::nullopt),
                              plexFilm("104", "Mystery Film", kMysteryPath, std::nullopt)});
    }

    // The token goes into the secret store and the row keeps its key, cvn_server_Den for Den. A
    // failed ASSERT leaves this helper but not SetUp, which runs on.
    void saveServer(const char* type, const char* name, const QString& url, const char* token) {
        const QString key = QStringLiteral("cvn_server_") + QLatin1String(name);
        ASSERT_TRUE(secrets->writeSecret(key, QLatin1String(token)));
        ServerConnectionRow row;
        row.serverType = QLatin1String(type);
        row.name = QLatin1String(name);
        row.url = url;
        row.tokenKey = key;
        ASSERT_TRUE(writeServerConnectionRow(*database, row));
    }
    void saveFilm(const QString& path, const char* title, qint64 tmdb) {
        LibraryMovie film;
        film.filePath = path;
        film.fileName = path.section(u'/', -1);
        film.extension = QStringLiteral("mkv");
        film.title = QLatin1String(title);
        film.tmdbId = tmdb;
        ASSERT_TRUE(saveLibraryMovie(*database, film));
    }
    void saveEpisode(const QString& path, const char* show, qint64 seriesTvdb) {
        LibraryEpisode episode;
        episode.filePath = path;
        episode.fileName = path.section(u'/', -1);
        episode.extension = QStringLiteral("mkv");
        episode.showName = QLatin1String(show);
        episode.seriesTvdbId = seriesTvdb;
        ASSERT_TRUE(saveLibraryEpisode(*database, episode));
    }

    // Changes a copy of the saved row and saves it again, so its id and other fields stay. A path
    // that no row has changes nothing and raises no failure.
    void renameLibraryFilm(const QString& path, const char* title, qint64 tmdb) {
        auto films = database->run([](DbSession& session) { return allLibraryMovies(session); });
        ASSERT_TRUE(films);
        for (LibraryMovie film : *films) {
            if (film.filePath != path) continue;
            film.title = QLatin1String(title);
            film.tmdbId = tmdb;
            ASSERT_TRUE(saveLibraryMovie(*database, film));
        }
    }

    // A set drops order and repeats, so the number of issues has to be checked separately, through
    // the outcome's issues count.
    static std::set<IssueKey> keysOf(const std::vector<ServerMatchIssue>& issues) {
        std::set<IssueKey> keys;
        for (const ServerMatchIssue& issue : issues) keys.emplace(issue.serverName, issue.filePath, issue.issueType);
        return keys;
    }
    // Follows from the data in SetUp and has to change with it. Tests erase Ronin's entry once the
    // server has it right, or insert one for Heat after the library renames it.
    static std::set<IssueKey> deliberateMismatches() {
        return {{QStringLiteral("Den"), kRoninPath, QStringLiteral("wrong_match")},
                {QStringLiteral("Den"), kCollateralPath, QStringLiteral("no_match")},
                {QStringLiteral("Den"), kMysteryPath, QStringLiteral("no_match_manual")},
                {QStringLiteral("Attic"), kDarkPath, QStringLiteral("wrong_match")}};
    }
    AuditRunOptions fullRun(bool deepVerify = false) {
        AuditRunOptions options;
        // In an incremental run an item that is unchanged on the server and had no issue is
        // skipped, so a change on the library's side would go unseen.
        options.incremental = false;
        options.deepVerify = deepVerify;
        return options;
    }

    // Declared first so that it is destroyed last, after the members that keep files in it.
    QTemporaryDir dir;
    vlx::test::ManualClock clock;
    std::shared_ptr<LibraryDatabase> database;
    std::shared_ptr<VlxSecureStorage> secrets;
    std::unique_ptr<SettingsStore> settings;
    std::shared_ptr<servers::SavedServerConnections> connections;
    // Lives in the fixture, not in a checker, so a test can ask it directly what the audit learned
    // about a server.
    std::shared_ptr<ServerReachability> reachability = std::make_shared<ServerReachability>();
    vlx::test::FakePlexServer plex{"plex-token"};
    vlx::test::FakeMediaBrowserServer jellyfin{vlx::test::FakeMediaBrowserServer::Flavour::jellyfin, "jelly-token"};
    std::unique_ptr<MatchChecker> checker;
};

}  // namespace vlx::match_audit::test
