/*
 * Takes a generated library through export, backup bytes and restore, and checks which rows come
 * back, which are left out and what the caller is told. The tests start from two databases in a
 * temporary folder: source holds the generated rows, target is left as it was opened. A document
 * is built or altered as JSON, packed into backup bytes, opened by decodeBackupBytes and handed to
 * restoreLibraryExport, so the checks of both stages take part. Results are compared in two ways:
 * meaningOf makes exports comparable although a restore renumbers rows, while everyRowOf compares
 * raw rows where nothing may change. The later tests replace whole lists with hand-written entries
 * and read the restore summary and the log as well.
 */
#include "app/backups/library/backup_payload.h"
#include "app/backups/library/library_export_writer.h"
#include "app/backups/library/library_restore.h"
#include "app/db/library_database.h"
#include "app/db/tables/pipeline_step.h"
#include "app/db/tables/pipeline_templates_triggers.h"
#include "tests/backups/payload_of_document.h"
#include "tests/backups/generated_library.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

namespace vlx {
namespace {

using Json = nlohmann::ordered_json;

// Sealing and opening must be given the same key; std::nullopt in its place stands for a backup
// without encryption.
const QString kRestoreKey = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
// A fixed time instead of the clock, so that exports and restores in a run are stamped alike.
const QDateTime kAt(QDate(2026, 3, 14), QTime(9, 5));

// The lists that must hold at least one row before a round trip is compared, because two empty
// lists are equal and would prove nothing. A list added to the backup belongs here, and its table
// in everyRowOf.
const char* const kLists[] = {
    "libraryRoots",    "indexedSeries",     "libraryEpisodes",   "libraryMovies",      "serverConnections",
    "ignoredFiles",    "statsSnapshots",    "watchEvents",       "trackRecordEntries", "renameProfiles",
    "watchfolderConfigs", "playlists",      "indexedFiles",      "fileTags",           "auditLogEntries",
    "storageTiers",    "fileTierAssignments", "libraryMediaItems", "pipelineTemplates", "transcodeProfiles",
    "homeMoveSnapshots", "titleOverrides",
};

// Two libraries are kept side by side so that a backup can also be restored where its rows never
// existed. The helpers that take a database are static and work on either one.
class LibraryBackupRestore : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        source = test::openTestDatabase(dir.filePath(QStringLiteral("source")));
        target = test::openTestDatabase(dir.filePath(QStringLiteral("target")));
        // Only the source is filled. Generated rows found in the target after a restore can
        // therefore have come only from the backup.
        auto filled = source->run([](DbSession& session) { return test::fillGeneratedLibrary(session, 30); });
        ASSERT_TRUE(filled) << filled.error().message.toStdString();
    }
    void TearDown() override {
        (void)closeLibraryDatabase(source);
        (void)closeLibraryDatabase(target);
    }

    // The document restored into the target as a backup file of it would be.
    Result<RestoreSummary> restoredFrom(const Json& document) {
        // Encoding and decoding again, rather than passing the JSON straight on, puts a hand-made
        // document through the decoder as well. Both steps get std::nullopt, so no key is
        // involved.
        auto opened = decodeBackupBytes(vlx::test::encodeBackupPayload(document, std::nullopt)->bytes, std::nullopt);
        // The decoder's error is an object with a message, while this result carries the sentence
        // alone, so only the message is passed on.
        if (!opened) return tl::make_unexpected(opened.error().message);
        return restoreLibraryExport(*target, *opened, kAt);
    }

    static Json exportOf(LibraryDatabase& database) {
        std::string text;
        // The export arrives in pieces, and a single piece need not be valid JSON, so they are
        // joined before anything is parsed.
        auto written = database.run([&](DbSession& session) {
            return buildLibraryExport(session, kAt, [&](std::string_view piece) { text.append(piece); });
        });
        // A function that returns a value cannot use the ASSERT macros. After a failed export the
        // test goes on to the parse, which throws if the text is incomplete.
        EXPECT_TRUE(written) << written.error().message.toStdString();
        return Json::parse(text);
    }

    // The document with what a restore renumbers replaced by what it names:
    // row ids dropped, items and links by path and address, assignments by
    // tier name, watch folders by template name. Built-in rename profiles come
    // back with the next seeding, not from a backup.
    static Json meaningOf(Json document) {
        document.erase("exportedAt");
        // List name, then row id, then the text that stands for the row. With a film of id 7,
        // named["libraryMovies"][7] is the dumped path, quotes included; both sides of a
        // comparison are dumped alike, so the quotes do no harm. It has to be filled before the
        // ids are erased below.
        std::map<std::string, std::map<qint64, std::string>> named;
        const auto remember = [&](const char* list, const char* member) {
            for (const Json& entry : document[list]) named[list][entry["id"].get<qint64>()] = entry[member].dump();
        };
        remember("libraryEpisodes", "filePath");
        remember("libraryMovies", "filePath");
        remember("libraryMediaItems", "filePath");
        remember("serverConnections", "url");
        remember("storageTiers", "name");
        remember("pipelineTemplates", "id");
        // A template's name lies one level down, inside "template", where remember cannot reach,
        // so this loop writes the names over the ids stored just before.
        for (Json& entry : document["pipelineTemplates"]) named["pipelineTemplates"][entry["id"].get<qint64>()] =
                                                                 entry["template"]["name"].dump();
        // Keeps two cases apart: "none" for a link that is not set, and "unknown" for an id that
        // no row of the list has. A link lost in a restore thus differs from the name it had
        // before, instead of passing as equal.
        const auto nameOf = [&](const char* list, const Json& id) {
            if (!id.is_number_integer()) return std::string("none");
            const auto& names = named[list];
            const auto found = names.find(id.get<qint64>());
            return found == names.end() ? std::string("unknown") : found->second;
        };
        // Must come after the remember calls, which read these ids.
        for (const char* list : {"libraryRoots", "libraryEpisodes", "libraryMovies", "serverConnections",
                                 "trackRecordEntries", "auditLogEntries", "renameProfiles", "storageTiers",
                                 "libraryMediaItems", "transcodeProfiles", "pipelineTemplates"}) {
            for (Json& entry : document[list]) entry.erase("id");
        }
        for (Json& entry : document["pipelineTemplates"]) entry["template"].erase("exportedAt");
        // The kept profiles are copied in their old order, so the comparison still notices when a
        // restore changes the order.
        Json profiles = Json::array();
        for (Json& entry : document["renameProfiles"]) {
            if (!entry["isBuiltIn"].get<bool>()) profiles.push_back(entry);
        }
        document["renameProfiles"] = profiles;
        for (Json& entry : document["fileTierAssignments"]) entry["tierId"] = nameOf("storageTiers", entry["tierId"]);
        for (Json& entry : document["watchfolderConfigs"]) {
            entry["pipelineTemplateId"] = nameOf("pipelineTemplates", entry["pipelineTemplateId"]);
        }
        for (Json& entry : document["playlists"]) {
            // The items are a text that itself holds JSON, so the ids in it can only be replaced
            // after a second parse. An item of type "movie" with id 7 ends up with the path of
            // film 7 as its id. The parsed list is stored in place of the text, which also makes a
            // failed comparison readable.
            Json items = Json::parse(entry["itemsJson"].get<std::string>());
            const std::map<std::string, const char*> lists{
                {"episode", "libraryEpisodes"}, {"movie", "libraryMovies"}, {"media", "libraryMediaItems"}};
            // at() throws for a type outside the three above, so a new kind of playlist item fails
            // here instead of being compared by an id that a restore may change.
            for (Json& item : items) item["id"] = nameOf(lists.at(item["type"].get<std::string>()), item["id"]);
            entry["itemsJson"] = items;
            Json links = Json::parse(entry["serverLinksJson"].get<std::string>());
            for (Json& link : links) link["connId"] = nameOf("serverConnections", link["connId"]);
            entry["serverLinksJson"] = links;
        }
        return document;
    }

    // Every row of every table a restore writes, ids and all, and the ids
    // handed out so far: what "nothing changed" means.
    static std::string everyRowOf(LibraryDatabase& database) {
        std::string rows;
        auto read = database.run([&](DbSession& session) -> DbResult<void> {
            // sqlite_sequence holds the highest id handed out per AUTOINCREMENT table. A restore
            // that inserted rows and then deleted them would leave the other tables equal but
            // raise a number there.
            for (const char* table :
                 {"library_roots", "indexed_series", "library_episodes", "library_movies", "server_connections",
                  "ignored_files", "stats_snapshots", "watch_events", "track_record_entries", "rename_profiles",
                  "watchfolder_configs", "playlists", "indexed_files", "file_tags", "audit_log_entries",
                  "storage_tiers", "file_tier_assignments", "library_media_items", "pipeline_templates",
                  "transcode_profiles", "home_move_snapshots", "title_overrides", "sqlite_sequence"}) {
                // A table name cannot be bound as a parameter, so it is joined into the statement;
                // the names come only from the list above. Ordering by rowid makes two reads of
                // unchanged tables give the same text.
                auto done = session.query("SELECT * FROM " + QByteArray(table) + " ORDER BY rowid", {},
                                          [&](const ResultRow& row) {
                                              rows += table;
                                              for (int i = 0; i < row.columnCount(); ++i) {
                                                  // NULL is written out as a word so that a column
                                                  // changing between NULL and an empty text is
                                                  // noticed.
                                                  rows += '|' + (row.isNull(i) ? std::string("NULL") : row.text(i).toStdString());
                                              }
                                              rows += '\n';
                                              return true;
                                          });
                if (!done) return done;
            }
            return {};
        });
        EXPECT_TRUE(read) << read.error().message.toStdString();
        return rows;
    }

    // Opens the bytes and, when they open, restores them into `database`;
    // the sentence of the first refusal.
    static QString refusalOf(LibraryDatabase& database, const QByteArray& bytes, const std::optional<QString>& key) {
        // Damage to the bytes is refused here, and content that cannot be restored by the call
        // after it. An empty result means that both stages accepted the backup.
        auto document = decodeBackupBytes(bytes, key);
        if (!document) return document.error().message;
        auto restored = restoreLibraryExport(database, *document, kAt);
        return restored ? QString() : restored.error();
    }

    // Declared before the databases and so destroyed after them: the folder is removed only once
    // both pointers are gone.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> source;
    std::shared_ptr<LibraryDatabase> target;
};

TEST_F(LibraryBackupRestore, AnEncryptedBackupRestoresEveryTableInMeaning) {
    // Taken before anything is changed, since the source itself is altered and restored over
    // further down.
    const Json before = meaningOf(exportOf(*source));
    for (const char* list : kLists) EXPECT_FALSE(before[list].empty()) << list << " has no row to compare";

    const auto payload = buildLibraryBackupPayload(*source, kAt, kRestoreKey);
    ASSERT_TRUE(payload) << payload.error().toStdString();
    auto document = decodeBackupBytes(payload->bytes, kRestoreKey);
    ASSERT_TRUE(document) << document.error().message.toStdString();

    // Into a fresh library, and into the same one after it changed.
    auto restored = restoreLibraryExport(*target, *document, kAt);
    ASSERT_TRUE(restored) << restored.error().toStdString();
    EXPECT_EQ(meaningOf(exportOf(*target)).dump(2), before.dump(2));

    // Moves the library away from the backup in both directions: episodes numbered below 10 are
    // missing and one folder is extra. The second restore has to bring back the former and remove
    // the latter to match again.
    auto changed = source->run([](DbSession& session) -> DbResult<void> {
        if (auto done = session.execute("DELETE FROM library_episodes WHERE episode < 10"); !done) return done;
        return session.execute("INSERT INTO library_roots (path, type) VALUES ('/media/Other', 'TV')");
    });
    ASSERT_TRUE(changed);
    ASSERT_TRUE(restoreLibraryExport(*source, *document, kAt));
    EXPECT_EQ(meaningOf(exportOf(*source)).dump(2), before.dump(2));
    // The connection whose type and address came back keeps its signed-in token.
    auto token = source->run([](DbSession& session) {
        return session.queryValue("SELECT token_key FROM server_connections WHERE name = 'Loft'");
    });
    // Two layers are checked, that the query worked and that it gave a value; only then may the
    // token be read through both.
    ASSERT_TRUE(token && *token);
    EXPECT_EQ(std::get<QString>(**token), QStringLiteral("tok_2"));
}

TEST_F(LibraryBackupRestore, ARefusedBackupChangesNothing) {
    const auto payload = buildLibraryBackupPayload(*source, kAt, std::nullopt);
    ASSERT_TRUE(payload);
    const auto sealed = buildLibraryBackupPayload(*source, kAt, kRestoreKey);
    ASSERT_TRUE(sealed);
    Json document = exportOf(*source);
    // Each variant starts from a fresh copy, so the faults do not add up. It is encoded anew, so
    // the container is intact and the fault lies in the document alone.
    const auto variant = [&](const std::function<void(Json&)>& change) {
        Json copy = document;
        change(copy);
        return vlx::test::encodeBackupPayload(copy, std::nullopt)->bytes;
    };
    // The bytes are a copy, so the sealed payload keeps its own. Flipping one bit with XOR changes
    // the byte whatever its value was.
    QByteArray flipped = sealed->bytes;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x20);
    // The innermost empty array and 200 wraps make 201 levels, and the episode list and the
    // document around them bring it to 203. Json::array is spelled out because a braced list with
    // a single element can be taken as a plain copy, which would add no level.
    const QByteArray deep = variant([](Json& json) {
        Json nested = Json::array();
        for (int i = 0; i < 200; ++i) nested = Json::array({nested});
        json["libraryEpisodes"].push_back(nested);
    });
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<QString> key;
    };
    // Some faults sit well inside a list, such as episode 25, with sound entries ahead of them
    // that must not stay behind either. The generated library must be large enough for these
    // indexes: indexing past the end of a JSON array fills it up with nulls, and the case would no
    // longer hold just the fault it names.
    const Case cases[] = {
        {"a damaged container", flipped, kRestoreKey},
        {"a truncated backup", payload->bytes.left(payload->bytes.size() * 2 / 3), std::nullopt},
        {"a newer version", variant([](Json& json) { json["version"] = 6; }), std::nullopt},
        {"nesting past the limit", deep, std::nullopt},
        {"a decimal where a size is whole",
         variant([](Json& json) { json["libraryEpisodes"][20]["fileSize"] = 12.5; }), std::nullopt},
        {"an episode's path given as a list",
         variant([](Json& json) { json["libraryEpisodes"][25]["filePath"] = Json::array({"/media/a.mkv"}); }),
         std::nullopt},
        {"an episode given as a list", variant([](Json& json) { json["libraryEpisodes"][10] = Json::array(); }),
         std::nullopt},
        {"a film's size given as a text", variant([](Json& json) { json["libraryMovies"][1]["fileSize"] = "large"; }),
         std::nullopt},
        {"playlists that are not a list", variant([](Json& json) { json["playlists"] = 5; }), std::nullopt},
        {"a track record entry without its time",
         variant([](Json& json) { json["trackRecordEntries"][0].erase("changedAt"); }), std::nullopt},
    };
    // The target gets rows of its own, because in an empty library a restore that wiped the tables
    // before refusing would go unnoticed.
    auto other = target->run([](DbSession& session) { return test::fillGeneratedLibrary(session, 4); });
    ASSERT_TRUE(other);
    // Read once and used for all cases, so a change left by one case keeps failing in those after
    // it.
    const std::string untouched = everyRowOf(*target);
    for (const Case& c : cases) {
        EXPECT_FALSE(refusalOf(*target, c.bytes, c.key).isEmpty()) << c.name;
        EXPECT_EQ(everyRowOf(*target), untouched) << c.name;
    }
}

// The episode table keeps one row per path: a second entry of a path is left
// out, and a playlist item that named it follows the row that came back.
TEST_F(LibraryBackupRestore, ARepeatedPathComesBackOnceAndItsPlaylistItemFollowsTheRowKept) {
    Json document = exportOf(*source);
    // This reference stays valid while "playlists" is looked up below, because that member already
    // exists. Adding a new member to an ordered_json object may move the others.
    Json& episodes = document["libraryEpisodes"];
    // A copy, not a reference: appending to the list may move its elements.
    Json repeat = episodes[0];
    // The id must differ from those of the generated episodes, or the playlist item below would
    // not clearly mean this entry. The episode number 99 shows later which of the two entries was
    // kept.
    repeat["id"] = 990000;
    repeat["episode"] = 99;
    episodes.push_back(repeat);
    Json& playlist = document["playlists"][0];
    Json items = Json::parse(playlist["itemsJson"].get<std::string>());
    // Appended last, so that the test can find it again as the last item after the restore.
    items.push_back({{"type", "episode"}, {"id", 990000}, {"title", nullptr}});
    playlist["itemsJson"] = items.dump();

    auto decoded = decodeBackupBytes(vlx::test::encodeBackupPayload(document, std::nullopt)->bytes, std::nullopt);
    ASSERT_TRUE(decoded) << decoded.error().message.toStdString();
    auto restored = restoreLibraryExport(*target, *decoded, kAt);
    ASSERT_TRUE(restored) << restored.error().toStdString();

    std::vector<std::pair<qint64, qint64>> kept;
    std::string itemsText;
    auto read = target->run([&](DbSession& session) -> DbResult<void> {
        auto rows = session.query("SELECT id, episode FROM library_episodes WHERE file_path = ?",
                                  {QString::fromStdString(repeat["filePath"].get<std::string>())},
                                  [&](const ResultRow& row) {
                                      kept.emplace_back(row.integer(0), row.integer(1));
                                      return true;
                                  });
        if (!rows) return rows;
        return session.query("SELECT items_json FROM playlists WHERE name = ?",
                             {QString::fromStdString(playlist["name"].get<std::string>())}, [&](const ResultRow& row) {
                                 itemsText = row.text(0).toStdString();
                                 // One row is enough here, while the query above reads on to count
                                 // the rows of the path.
                                 return false;
                             });
    });
    ASSERT_TRUE(read) << read.error().message.toStdString();
    ASSERT_EQ(kept.size(), 1u);
    // The first entry's number, not 99, shows that the earlier of the two was kept.
    EXPECT_EQ(kept[0].second, episodes[0]["episode"].get<qint64>());
    const Json restoredItems = Json::parse(itemsText);
    ASSERT_FALSE(restoredItems.empty());
    // The item went in with id 990000, whose entry has no row of its own, and must now carry the
    // id of the kept row.
    EXPECT_EQ(restoredItems.back()["id"].get<qint64>(), kept[0].first);
}

// Playlist names are unique: of two entries with one name the later one is
// the playlist that comes back, whole, and the restore goes on.
TEST_F(LibraryBackupRestore, TheLaterOfTwoPlaylistsOfOneNameReplacesTheEarlier) {
    Json document = exportOf(*source);
    qint64 filmId = 0;
    // The film is found by its path because its id is up to the generator. The check after the
    // loop stops the test if the path is missing, as the item would otherwise name film 0.
    for (const Json& film : document["libraryMovies"]) {
        if (film["filePath"] == "/media/Films/C.mkv") filmId = film["id"].get<qint64>();
    }
    ASSERT_NE(filmId, 0);
    Json later = document["playlists"][0];
    later["description"] = "the later one";
    // Dumped to text, since the export holds a playlist's items as a text inside the document.
    later["itemsJson"] = Json::array({Json{{"type", "movie"}, {"id", filmId}, {"title", "C"}}}).dump();
    later["itemCount"] = 1;
    document["playlists"].push_back(later);
    // An entry with a different name after the repeated one shows that the restore did not stop
    // there.
    Json other = later;
    other["name"] = "Morning";
    document["playlists"].push_back(other);
    auto decoded = decodeBackupBytes(vlx::test::encodeBackupPayload(document, std::nullopt)->bytes, std::nullopt);
    ASSERT_TRUE(decoded) << decoded.error().message.toStdString();

    // Into a fresh library, and into the one that already holds the name.
    for (LibraryDatabase* database : {target.get(), source.get()}) {
        auto restored = restoreLibraryExport(*database, *decoded, kAt);
        ASSERT_TRUE(restored) << restored.error().toStdString();
        std::vector<std::tuple<std::string, std::string, std::string>> playlists;
        qint64 restoredFilmId = 0;
        auto read = database->run([&](DbSession& session) -> DbResult<void> {
            auto film = session.queryValue("SELECT id FROM library_movies WHERE file_path = '/media/Films/C.mkv'");
            if (!film) return tl::make_unexpected(film.error());
            if (*film) restoredFilmId = std::get<qint64>(**film);
            return session.query("SELECT name, description, items_json FROM playlists ORDER BY name", {},
                                 [&](const ResultRow& row) {
                                     playlists.emplace_back(row.text(0).toStdString(), row.text(1).toStdString(),
                                                            row.text(2).toStdString());
                                     return true;
                                 });
        });
        ASSERT_TRUE(read) << read.error().message.toStdString();
        // Three entries with two names between them give two rows. Ordering by name puts
        // "Evening", the repeated one, ahead of "Morning".
        ASSERT_EQ(playlists.size(), 2u);
        const auto& [name, description, items] = playlists[0];
        EXPECT_EQ(name, "Evening");
        EXPECT_EQ(description, "the later one");
        const Json restoredItems = Json::parse(items);
        ASSERT_EQ(restoredItems.size(), 1u);
        EXPECT_EQ(restoredItems[0]["type"], "movie");
        // Compared with the id read from this database, since the film may have a different one
        // after the restore.
        EXPECT_EQ(restoredItems[0]["id"].get<qint64>(), restoredFilmId);
        EXPECT_EQ(std::get<0>(playlists[1]), "Morning");
    }
}

TEST_F(LibraryBackupRestore, FoldersFromABackupMeetTheChecksOfTypedOnes) {
    Json document = exportOf(*source);
    document["libraryRoots"] = Json::array();
    // Only "/media/New" is to survive. "/media/A/../../etc" begins like a media folder but
    // resolves to "/etc", and "/media/New/Sub" lies inside a folder that is already listed.
    for (const char* path : {"", "/", "relative/x", "/etc/velmora", "/media/A/../../etc", "/media/New", "/media/New/Sub"}) {
        document["libraryRoots"].push_back({{"path", path}, {"type", "TV"}});
    }
    document["storageTiers"] = Json::array({Json{{"name", "System"}, {"mountPath", "/usr"}, {"tierType", "hdd"}}});
    // The first entry fails by its source; the second has an acceptable source and fails by its
    // destination alone.
    document["watchfolderConfigs"] = Json::array({Json{{"sourcePath", "/proc/self"}}, Json{{"sourcePath", "/media/In"},
                                                                                       {"destinationRootPath", "/boot"}}});
    // Set up ahead of the restore, whose messages are searched below.
    test::LogCapture log;
    const auto restored = restoredFrom(document);
    ASSERT_TRUE(restored) << restored.error().toStdString();
    const Json after = exportOf(*target);
    ASSERT_EQ(after["libraryRoots"].size(), 1u);
    EXPECT_EQ(after["libraryRoots"][0]["path"], "/media/New");
    EXPECT_TRUE(after["storageTiers"].empty());
    EXPECT_TRUE(after["watchfolderConfigs"].empty());
    // Six library folders, one storage tier and two watch folders.
    EXPECT_EQ(restored->leftOut.size(), 9);
    EXPECT_TRUE(log.contains(QStringLiteral("Restore: left out the library folder \"/etc/velmora\"")));
}

TEST_F(LibraryBackupRestore, ExtraArgumentsFromABackupMeetTheCheckOfTypedOnes) {
    Json document = exportOf(*source);
    document["transcodeProfiles"] = Json::array();
    for (const auto& [name, extra] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Kept", "-crf 20 -ac 2"},
             {"Second output", "-c:v libx264 /home/me/.bashrc"},
             {"Reads a file", "-vf movie=/etc/shadow"},
             {"Overwrites", "-y -f null"}}) {
        document["transcodeProfiles"].push_back({{"name", name}, {"extraArgs", extra}});
    }
    test::LogCapture log;
    const auto restored = restoredFrom(document);
    ASSERT_TRUE(restored) << restored.error().toStdString();

    const Json restoredDocument = exportOf(*target);
    // Json values rather than strings, because a profile without extra arguments is exported with
    // null.
    std::map<std::string, Json> extraByName;
    for (const Json& entry : restoredDocument["transcodeProfiles"]) {
        extraByName[entry["name"].get<std::string>()] = entry["extraArgs"];
    }
    // Every profile comes back; only the arguments that fail the check are gone.
    const std::map<std::string, Json> expected{{"Kept", "-crf 20 -ac 2"},
                                               {"Second output", "-c:v libx264"},
                                               {"Reads a file", nullptr},
                                               {"Overwrites", nullptr}};
    // In "Second output" only the stray path goes and the codec choice stays. The other two have
    // nothing left after the check, which gives null and not an empty text.
    EXPECT_EQ(extraByName, expected);
    // Counted per profile: "Overwrites" loses both "-y" and "-f" but adds a single entry.
    EXPECT_EQ(restored->leftOut.size(), 3);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Restore: left out extra FFmpeg arguments of the transcode profile \"Reads a file\": The filter "
        "\"movie\" may not be used in extra arguments.")));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Restore: left out extra FFmpeg arguments of the transcode profile \"Overwrites\": \"-y\" is not an FFmpeg "
        "option that extra arguments may set. \"-f\" is not an FFmpeg option that extra arguments may set (left out "
        "with \"null\").")));
}

TEST_F(LibraryBackupRestore, RenameRulesFromABackupMeetTheCheckOfImportedOnes) {
    Json document = exportOf(*source);
    document["renameProfiles"] = Json::array();
    // The raw strings hold JSON, so the two backslashes in the first rule are one after parsing,
    // and the pattern matches a literal dot. In "Absolute" the first rule is fine and only the
    // second is refused, which shows that one bad rule takes the whole profile with it.
    for (const auto& [name, rules] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Dots to spaces", R"([{"pattern":"\\.","replacement":" "}])"},
             // The rule reader disables a pattern it cannot use, as an import does.
             {"Broken pattern", R"([{"pattern":"(","replacement":"x"}])"},
             {"Absolute", R"([{"pattern":"x","replacement":"y"},{"pattern":"a","destinationTemplate":"/etc/cron.d"}])"},
             {"Leaves the library", R"([{"pattern":"x","replacement":"y","destinationTemplate":"../../etc"}])"}}) {
        document["renameProfiles"].push_back({{"name", name}, {"rulesJson", rules}, {"isBuiltIn", false}});
    }
    test::LogCapture log;
    const auto restored = restoredFrom(document);
    ASSERT_TRUE(restored) << restored.error().toStdString();

    const Json restoredDocument = exportOf(*target);
    std::set<std::string> names;
    for (const Json& entry : restoredDocument["renameProfiles"]) {
        // Built-in profiles are skipped because the target may have its own, which say nothing
        // about the backup.
        if (!entry["isBuiltIn"].get<bool>()) names.insert(entry["name"].get<std::string>());
    }
    EXPECT_EQ(names, (std::set<std::string>{"Dots to spaces", "Broken pattern"}));
    EXPECT_EQ(restored->leftOut.size(), 2);
    EXPECT_TRUE(log.contains(
        QStringLiteral("Restore: left out the rename profile \"Absolute\": [ERROR] \"Absolute\" rule #2")));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Restore: left out the rename profile \"Leaves the library\": [ERROR] \"Leaves the library\" rule #1 "
        "(destinationTemplate)")));
}

TEST_F(LibraryBackupRestore, TemplatesFromABackupMeetTheRulesOfImportedOnes) {
    Json document = exportOf(*source);
    // Wraps the steps the way an export does: the row id outside, the template document with its
    // schema and version inside. The steps are taken by value and moved in.
    const auto templateEntry = [](int id, const char* name, Json steps) {
        return Json{
            {"id", id},
            {"template",
             {{"schema", "vlx-pipeline-template"}, {"version", 7}, {"name", name}, {"steps", std::move(steps)}}}};
    };
    // One template per outcome: the first has a step that trashes originals, the second a step of
    // no known kind, and the third two steps that send files to folders named in the document.
    document["pipelineTemplates"] =
        Json::array({templateEntry(21, "Shrink and trash",
                                   Json::array({Json{{"kind", "transcode"}, {"settings", {{"originalAfter", "trash"}}}},
                                                Json{{"kind", "move_to_library"}, {"settings", Json::object()}}})),
                     templateEntry(22, "Unknown step",
                                   Json::array({Json{{"kind", "wipe_folder"}, {"settings", Json::object()}}})),
                     templateEntry(23, "Shrink and send away",
                                   Json::array({Json{{"kind", "transcode"},
                                                     {"settings",
                                                      {{"originalAfter", "move"},
                                                       {"moveTo", "folder"},
                                                       {"moveFolder", "/mnt/elsewhere"}}}},
                                                Json{{"kind", "move_to_library"},
                                                     {"settings", {{"destinationDir", "/srv/drop"}}}}}))});
    // The generated watch folders may link to the templates just replaced, so they are taken out
    // to keep this test to the templates.
    document["watchfolderConfigs"] = Json::array();
    test::LogCapture log;
    const auto restored = restoredFrom(document);
    ASSERT_TRUE(restored) << restored.error().toStdString();

    auto rows = target->run([](DbSession& session) {
        return session.select<PipelineTemplates>("SELECT * FROM pipeline_templates ORDER BY id");
    });
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u) << "a template with a step of no known kind came back";
    EXPECT_EQ(rows->front().name, QStringLiteral("Shrink and trash"));
    // Flattened to one text per step, in the order of templates and then of steps, so that a
    // single comparison covers kind, order and switch.
    QStringList steps;
    for (const PipelineTemplate& row : *rows) {
        for (const PipelineStep& step : decodePipelineSteps(row.stepsJson))
            steps << step.kind + (step.enabled ? u" on" : u" off");
    }
    // A backup can come from anywhere: the steps that would trash originals or
    // send files to a folder the backup names wait for the user's own edit.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("transcode off"), QStringLiteral("move_to_library on"),
                                  QStringLiteral("transcode off"), QStringLiteral("move_to_library off")}));
    // Steps are numbered from 1 within their template. The first template's "move_to_library" is
    // missing here because its empty settings name no folder, so it stays on; the same kind of
    // step in the third template is listed for its "destinationDir".
    EXPECT_EQ(restored->switchedOff,
              (QStringList{
                  QStringLiteral("Pipeline \"Shrink and trash\", step 1 (Transcode): it came in switched off: it "
                                 "would move each original to the VLX trash. Check it in Pipelines before switching "
                                 "it on."),
                  QStringLiteral("Pipeline \"Shrink and send away\", step 1 (Transcode): it came in switched off: it "
                                 "would move each original to \"/mnt/elsewhere\", a folder the document names. Check "
                                 "it in Pipelines before switching it on."),
                  QStringLiteral("Pipeline \"Shrink and send away\", step 2 (Move to library): it came in switched "
                                 "off: it would move the files to \"/srv/drop\", a folder the document names. Check it "
                                 "in Pipelines before switching it on.")}));
    EXPECT_TRUE(log.contains(QStringLiteral("Restore: a pipeline in the backup could not be read")));
}

}  // namespace
}  // namespace vlx
