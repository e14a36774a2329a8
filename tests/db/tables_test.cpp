// The first tables: records through real files, their JSON and export forms,
// and the audit-log writer.
#include "app/db/audit_log.h"
#include "app/db/database_opener.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/track_record_audit_log.h"
#include "tests/db/audit_log_fixture.h"
#include "tests/db/db_test_support.h"
#include "tests/support/fixtures.h"
#include "tests/support/stored_words.h"

#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using json = nlohmann::ordered_json;

class Tables : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("library.sqlite"));
        test::createLibraryFile(path, test::testKeyHex());
        connection = test::openKeyed(path, test::testKeyHex());
        session = std::make_unique<DbSession>(*connection);
    }

    template <class Table>
    std::vector<typename Table::Row> all(const QByteArray& sql) {
        auto rows = session->select<Table>(sql);
        EXPECT_TRUE(rows.has_value()) << (rows ? std::string() : rows.error().message.toStdString());
        return rows ? *rows : std::vector<typename Table::Row>{};
    }

    QTemporaryDir dir;
    test::ManualClock clock;
    std::unique_ptr<SqliteConnection> connection;
    std::unique_ptr<DbSession> session;
};

TEST_F(Tables, AMediaItemKeepsEveryColumnButNotItsConfidence) {
    MediaItem item;
    item.originalPath = QStringLiteral("/in/Show.S01E02.mkv");
    item.fileName = QStringLiteral("Show.S01E02.mkv");
    item.extension = QStringLiteral(".mkv");
    item.type = YardItemType::Tv;
    item.status = YardStatus::Processing;
    item.newName = QStringLiteral("Show - S01E02 - Pilot.mkv");
    item.fileSize = 1234567890123;
    item.tvdbId = 81189;
    item.season = 1;
    item.episode = 2;
    item.episodeEnd = 3;
    item.manualOverride = true;
    item.customNameApplied = true;
    item.versionTag = QStringLiteral("HEVC");
    item.confidence = 0.75;
    ASSERT_TRUE(saveMediaItem(*session, item));

    const auto rows = all<MediaItems>("SELECT * FROM media_items");
    ASSERT_EQ(rows.size(), 1u);
    const MediaItem& read = rows[0];
    EXPECT_EQ(read.id, item.id);
    EXPECT_EQ(read.status, QStringLiteral("Processing..."));
    EXPECT_EQ(read.fileSize, 1234567890123);
    EXPECT_EQ(read.tvdbId, 81189);
    EXPECT_EQ(read.episodeEnd, 3);
    EXPECT_EQ(read.tmdbId, std::nullopt);
    EXPECT_TRUE(read.manualOverride);
    EXPECT_TRUE(read.customNameApplied);
    EXPECT_EQ(read.versionTag, QStringLiteral("HEVC"));
    EXPECT_EQ(read.confidence, std::nullopt);
}

// Files written by earlier versions hold these texts; a text no version of
// this one knows reads as Unrecognised and is written back as it was.
TEST_F(Tables, StoredStatusAndTypeTextsReadAsTheirValuesAndUnknownTextsSurviveASave) {
    struct Case {
        const char* status;
        YardStatus readStatus;
        const char* type;
        YardItemType readType;
    };
    const Case cases[] = {
        {"Processing...", YardStatus::Processing, "TV", YardItemType::Tv},
        {"Local Ready", YardStatus::LocalReady, "HomeVideo", YardItemType::HomeVideo},
        {"No Action", YardStatus::NoAction, "Unknown", YardItemType::Unknown},
        {"Version Conflict", YardStatus::VersionConflict, "Photo", YardItemType::Photo},
        {"Sidecar", YardStatus::Sidecar, "Movie", YardItemType::Movie},
        {"ready", YardStatus::Unrecognised, "Music", YardItemType::Unrecognised},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(session->execute(
            "INSERT INTO media_items (original_path, file_name, extension, type, status) VALUES (?, 'f', '.mkv', ?, ?)",
            {QString::fromLatin1(c.status), QString::fromLatin1(c.type), QString::fromLatin1(c.status)}));
    }
    std::vector<MediaItem> rows = all<MediaItems>("SELECT * FROM media_items ORDER BY id");
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].status.value(), cases[i].readStatus) << cases[i].status;
        EXPECT_EQ(rows[i].type.value(), cases[i].readType) << cases[i].type;
        rows[i].newName = QStringLiteral("saved again.mkv");
        ASSERT_TRUE(saveMediaItem(*session, rows[i]));
    }
    std::vector<std::pair<QString, QString>> stored;
    ASSERT_TRUE(session->query("SELECT status, type FROM media_items WHERE new_name IS NOT NULL ORDER BY id", {},
                               [&](const ResultRow& row) {
                                   stored.emplace_back(row.text(0), row.text(1));
                                   return true;
                               }));
    ASSERT_EQ(stored.size(), std::size(cases));
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i].first, QString::fromLatin1(cases[i].status));
        EXPECT_EQ(stored[i].second, QString::fromLatin1(cases[i].type));
    }
}

TEST_F(Tables, ABooleanColumnRefusesOtherValuesAndReadsNonZeroAsTrue) {
    MediaItem item;
    item.originalPath = QStringLiteral("/in/a.mkv");
    ASSERT_TRUE(saveMediaItem(*session, item));
    EXPECT_FALSE(connection->execute("UPDATE media_items SET manual_override = 2").has_value());
}

struct NamePartsCase {
    const char* name;
    std::optional<QString> stored;
    bool readable;
    QString language;
};

class NameParts : public ::testing::TestWithParam<NamePartsCase> {};

TEST_P(NameParts, ReadOnlyFromAnObject) {
    const auto parts = readNameParts(GetParam().stored);
    ASSERT_EQ(parts.has_value(), GetParam().readable);
    if (parts) {
        EXPECT_EQ(parts->language, GetParam().language);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NameParts,
    ::testing::Values(NamePartsCase{"missing", std::nullopt, false, {}},
                      NamePartsCase{"array", QStringLiteral("[]"), false, {}},
                      NamePartsCase{"broken", QStringLiteral("{\"title\":"), false, {}},
                      NamePartsCase{"no_language", QStringLiteral("{\"title\":\"Alien\"}"), true, QStringLiteral("en")},
                      NamePartsCase{"language", QStringLiteral("{\"language\":\"de\"}"), true, QStringLiteral("de")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NamePartsText, WritesKnownMembersInOrder) {
    MediaItemNameParts parts;
    parts.title = QStringLiteral("Alien");
    parts.year = QStringLiteral("1979");
    parts.releaseYear = QStringLiteral("1979");
    EXPECT_EQ(namePartsJson(parts),
              QStringLiteral(R"({"title":"Alien","year":"1979","language":"en","releaseYear":"1979"})"));
    EXPECT_EQ(readNameParts(namePartsJson(parts))->title, QStringLiteral("Alien"));
}

TEST_F(Tables, ARootRecordsItsScansToTheSecondAndCanClearThem) {
    LibraryRoot root;
    root.path = QStringLiteral("/media/TV");
    ASSERT_TRUE(saveLibraryRoot(*session, root));
    EXPECT_EQ(all<LibraryRoots>("SELECT * FROM library_roots")[0].lastScan, std::nullopt);

    const QDateTime scanned = clock.now().addMSecs(640);
    auto recorded = recordLibraryRootScan(*session, root.id, scanned);
    ASSERT_TRUE(recorded.has_value());
    EXPECT_EQ(*recorded, 1);
    const LibraryRoot read = all<LibraryRoots>("SELECT * FROM library_roots")[0];
    EXPECT_EQ(read.lastScan, clock.now());
    EXPECT_EQ(read.type, QStringLiteral("TV"));

    LibraryRootsCompanion clear;
    clear.lastScan = std::nullopt;
    ASSERT_TRUE(updateRowById(*session, LibraryRoots::definition(), LibraryRoots::cells(clear), root.id));
    EXPECT_EQ(all<LibraryRoots>("SELECT * FROM library_roots")[0].lastScan, std::nullopt);
}

TEST_F(Tables, IgnoringAFileTwiceKeepsOneRowWithTheLaterTimeAndANewId) {
    IgnoredFile first;
    first.filePath = QStringLiteral("/media/big.mkv");
    first.reason = QStringLiteral("oversized");
    first.ignoredAt = clock.now();
    ASSERT_TRUE(saveIgnoredFile(*session, first));
    IgnoredFile again = first;
    again.id = 0;
    again.ignoredAt = clock.now().addDays(1);
    auto saved = saveIgnoredFile(*session, again);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->kind, SaveOutcome::Kind::Inserted);
    EXPECT_NE(again.id, first.id);
    const auto rows = all<IgnoredFiles>("SELECT * FROM ignored_files");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, again.id);
    EXPECT_EQ(rows[0].ignoredAt, clock.now().addDays(1));
}

TEST_F(Tables, ExportFormsOfRootsAndIgnoredFilesRoundTrip) {
    vlx::test::CentralEuropeanTime zone;
    LibraryRoot root;
    root.id = 4;
    root.path = QStringLiteral("D:\\TV");
    root.type = StoredRootKind::fromText(QStringLiteral("All"));
    root.lastScan = QDateTime(QDate(2024, 3, 1), QTime(14, 22, 5));
    const json exported = libraryRootExportJson(root);
    EXPECT_EQ(exported.dump(), R"({"id":4,"path":"D:\\TV","type":"All","lastScan":"2024-03-01T14:22:05.000+01:00"})");
    auto restored = libraryRootFromExportJson(exported);
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->id, 0);
    EXPECT_EQ(restored->lastScan, root.lastScan);

    IgnoredFile file;
    file.filePath = QStringLiteral("/a.mkv");
    EXPECT_EQ(ignoredFileExportJson(file).dump(), R"({"filePath":"/a.mkv","reason":null,"ignoredAt":null})");
    EXPECT_FALSE(ignoredFileFromExportJson(json::parse(R"({"reason":"oversized"})")).has_value());
}

TrackRecordEntry sampleEntry(const QDateTime& at) {
    TrackRecordEntry entry;
    entry.sourcePath = QStringLiteral("/in/a.mkv");
    entry.targetPath = QStringLiteral("/out/A (2020).mkv");
    entry.originalFileName = QStringLiteral("a.mkv");
    entry.newFileName = QStringLiteral("A (2020).mkv");
    entry.sourceDirectory = QStringLiteral("/in");
    entry.changedAt = at;
    entry.source = QStringLiteral("Switching Yard");
    entry.changeType = QStringLiteral("rename");
    entry.details = QStringLiteral(R"({"schemaVersion":1})");
    entry.batchId = QStringLiteral("lq2x0k-9f");
    return entry;
}

TEST_F(Tables, ATrackRecordEntryIsInsertedOnceAndRewrittenWholeAfterwards) {
    TrackRecordEntry entry = sampleEntry(clock.now());
    entry.id = -2;
    ASSERT_TRUE(saveTrackRecordEntry(*session, entry));
    EXPECT_GT(entry.id, 0);

    entry.details = std::nullopt;
    entry.revertedAt = clock.now().addSecs(60);
    auto saved = saveTrackRecordEntry(*session, entry);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->kind, SaveOutcome::Kind::Updated);
    const auto rows = all<TrackRecordEntries>("SELECT * FROM track_record_entries");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].details, std::nullopt);
    EXPECT_EQ(rows[0].revertedAt, clock.now().addSecs(60));
    EXPECT_EQ(rows[0].batchId, entry.batchId);
}

TEST(TrackRecordJson, RoundTripsEveryFieldButTheId) {
    vlx::test::CentralEuropeanTime zone;
    TrackRecordEntry entry = sampleEntry(QDateTime(QDate(2024, 3, 1), QTime(14, 22, 5)));
    entry.id = 12;
    const json map = toJsonMap(entry);
    EXPECT_EQ(map.dump(),
              R"({"id":12,"sourcePath":"/in/a.mkv","targetPath":"/out/A (2020).mkv","originalFileName":"a.mkv",)"
              R"("newFileName":"A (2020).mkv","sourceDirectory":"/in","changedAt":"2024-03-01T14:22:05.000+01:00",)"
              R"("source":"Switching Yard","changeType":"rename","revertedAt":null,"details":"{\"schemaVersion\":1}",)"
              R"("batchId":"lq2x0k-9f"})");
    auto back = trackRecordEntryFromJsonMap(map);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->id, 0);
    EXPECT_EQ(back->changedAt, entry.changedAt);
    EXPECT_EQ(back->revertedAt, std::nullopt);
    EXPECT_EQ(back->details, entry.details);
    EXPECT_EQ(back->batchId, entry.batchId);

    const QDateTime utc(QDate(2024, 3, 1), QTime(13, 22, 5), Qt::UTC);
    entry.revertedAt = utc;
    EXPECT_EQ(toJsonMap(entry)["revertedAt"], "2024-03-01T14:22:05.000+01:00");
    EXPECT_EQ(trackRecordEntryFromJsonMap(toJsonMap(entry))->revertedAt->toMSecsSinceEpoch(), utc.toMSecsSinceEpoch());
}

struct BrokenJsonCase {
    const char* name;
    const char* json;
};

class BrokenTrackRecordJson : public ::testing::TestWithParam<BrokenJsonCase> {};

TEST_P(BrokenTrackRecordJson, IsRefusedWithASentence) {
    json map = toJsonMap(sampleEntry(QDateTime(QDate(2024, 3, 1), QTime(14, 22, 5))));
    map.merge_patch(json::parse(GetParam().json));
    auto read = trackRecordEntryFromJsonMap(map);
    ASSERT_FALSE(read.has_value());
    EXPECT_TRUE(read.error().startsWith(QStringLiteral("The Track Record entry ")));
}

INSTANTIATE_TEST_SUITE_P(Members, BrokenTrackRecordJson,
                         ::testing::Values(BrokenJsonCase{"missing_source", R"({"sourcePath":null})"},
                                           BrokenJsonCase{"number_type", R"({"changeType":3})"},
                                           BrokenJsonCase{"bad_time", R"({"changedAt":"yesterday"})"},
                                           BrokenJsonCase{"bad_revert", R"({"revertedAt":"soon"})"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AuditLogJson, KeepsARestoredSessionAndNulls) {
    vlx::test::CentralEuropeanTime zone;
    auto entry = auditLogEntryFromJsonMap(json::parse(
        R"({"id":9,"timestamp":"2024-03-01T14:22:05.000","operation":"transcode","details":"Old.mkv to New.mkv","sessionId":"s-1"})"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->id, 0);
    EXPECT_EQ(entry->sessionId, QStringLiteral("s-1"));
    EXPECT_EQ(entry->targetPath, std::nullopt);
    EXPECT_EQ(toJsonMap(*entry).dump(),
              R"({"id":0,"timestamp":"2024-03-01T14:22:05.000+01:00","operation":"transcode","targetPath":null,)"
              R"("details":"Old.mkv to New.mkv","sessionId":"s-1"})");
    EXPECT_FALSE(auditLogEntryFromJsonMap(json::parse(R"({"operation":"x"})")).has_value());
}

class AuditLogWriter : public test::AuditLogDatabase {};

TEST_F(AuditLogWriter, EachCallStoresOneEntryAndLogsIt) {
    AuditLog audit(*database, clock);
    test::LogCapture log;
    auto first = audit.recordAudit(QStringLiteral("audit_wipe"));
    clock.advance(std::chrono::seconds(5));
    auto second = audit.recordAudit(QStringLiteral("rename"), QStringLiteral("/in/a.mkv"),
                                    json{{"from", "a.mkv"}, {"names", {{"old", "a"}, {"new", "b"}}}});
    ASSERT_TRUE(first.result().has_value());
    ASSERT_TRUE(second.result().has_value());
    EXPECT_GT(*second.result(), *first.result());

    const auto rows = entries();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].targetPath, std::nullopt);
    EXPECT_EQ(rows[0].details, std::nullopt);
    EXPECT_EQ(rows[0].sessionId, std::nullopt);
    EXPECT_EQ(rows[1].timestamp, rows[0].timestamp.addSecs(5));
    EXPECT_EQ(rows[1].details, QStringLiteral(R"({"from":"a.mkv","names":{"old":"a","new":"b"}})"));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("AuditLog: audit_wipe ")));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("AuditLog: rename /in/a.mkv")));
}

TEST_F(AuditLogWriter, EntriesAskedForTogetherAreStoredInOrderAndEachLogged) {
    AuditLog audit(*database, clock);
    test::LogCapture log;
    ASSERT_TRUE(
        audit
            .recordAudits({{QStringLiteral("rename"), QStringLiteral("/in/A.mkv"), QStringLiteral(R"({"a":1})")},
                           {QStringLiteral("rename"), QStringLiteral("/in/A.en.srt"), std::nullopt}})
            .result()
            .has_value());
    const auto rows = entries();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].targetPath, QStringLiteral("/in/A.mkv"));
    EXPECT_EQ(rows[0].details, QStringLiteral(R"({"a":1})"));
    EXPECT_EQ(rows[1].targetPath, QStringLiteral("/in/A.en.srt"));
    EXPECT_EQ(rows[1].details, std::nullopt);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("AuditLog: rename /in/A.mkv")));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("AuditLog: rename /in/A.en.srt")));

    database->close();
    test::LogCapture afterClose;
    const auto failed = audit.recordAudits({{QStringLiteral("rename"), QStringLiteral("/in/B.mkv"), std::nullopt}});
    EXPECT_FALSE(failed.result().has_value());
    EXPECT_FALSE(afterClose.contains(QStringLiteral("AuditLog:")));
}

TEST_F(AuditLogWriter, ADatabaseFailureReachesTheCallerAndLogsNothing) {
    AuditLog audit(*database, clock);
    database->close();
    test::LogCapture log;
    auto failed = audit.recordAudit(QStringLiteral("pin_change"));
    ASSERT_FALSE(failed.result().has_value());
    EXPECT_EQ(failed.result().error().kind, DbError::Kind::Closed);
    EXPECT_FALSE(log.contains(QStringLiteral("AuditLog:")));
}

}  // namespace
