// Merging shows on a real encrypted library: which rows change (by the ids of
// the ticked shows, never by their names), the kept show's match, the chosen
// names left behind, the Track Record entry that undoes it, and a failure
// that leaves everything as it was.
#include "app/browse/tvshows/show_merge.h"
#include "app/db/row_writes.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/track_record_audit_log.h"
#include "tests/browse/show_rows.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

using test::EpisodeValues;

// Every row of a table as texts ("NULL" for a null), in id order.
using TableDump = std::vector<QStringList>;

// Each test gets its own temporary folder and a new library in it, so row ids and table contents
// never carry over from one test to the next.
class ShowMergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    }
    // GoogleTest calls this before the members are destroyed, so the library is closed while its
    // folder still exists; the QTemporaryDir removes the folder afterwards.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // Tests rely on the ids coming back in the order of the rows, as sources[0] and sources[3] are
    // used later. The size is checked with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    std::vector<qint64> addEpisodes(const std::vector<EpisodeValues>& rows) {
        std::vector<qint64> ids = test::addEpisodeRows(*database, rows);
        EXPECT_EQ(ids.size(), rows.size());
        return ids;
    }

    void addChosenName(const QString& kind, std::optional<qint64> tvdb, std::optional<qint64> tmdb,
                       const QString& name) {
        ASSERT_TRUE(test::addChosenNameRow(*database, kind, tvdb, tmdb, name, now));
    }

    // Runs the merge with the fixed time and returns its error unchanged, so that the failure case
    // can read the message.
    DbResult<ShowMergeResult> merge(const ShowMergeRequest& request) {
        return database->run([&](DbSession& session) { return mergeShows(session, request, now); });
    }

    // The table name is joined into the text because SQL cannot bind a name as a parameter, so
    // pass literals only, and only tables with an id column. Writing nulls out as NULL keeps them
    // apart from empty strings, and the fixed row order lets two dumps be compared directly.
    TableDump dump(const char* table) {
        TableDump rows;
        auto done = database->run([&](DbSession& session) {
            return session.query(QByteArray("SELECT * FROM ") + table + " ORDER BY id", {}, [&](const ResultRow& row) {
                QStringList values;
                for (int i = 0; i < row.columnCount(); ++i) values << (row.isNull(i) ? u"NULL"_s : row.text(i));
                rows.push_back(values);
                return true;
            });
        });
        EXPECT_TRUE(done.has_value());
        return rows;
    }

    // A failed read is reported and gives an empty list. Ordering by id makes back() the row added
    // last, which the tests use to find the merged episode.
    std::vector<LibraryEpisode> episodes() {
        auto rows = database->run([](DbSession& session) {
            return session.select<LibraryEpisodes>("SELECT * FROM library_episodes ORDER BY id");
        });
        EXPECT_TRUE(rows.has_value());
        return rows.value_or(std::vector<LibraryEpisode>{});
    }

    std::vector<AuditLogEntry> auditEntries() {
        auto rows = database->run([](DbSession& session) {
            return session.select<AuditLogEntries>("SELECT * FROM audit_log_entries ORDER BY id");
        });
        EXPECT_TRUE(rows.has_value());
        return rows.value_or(std::vector<AuditLogEntry>{});
    }

    std::vector<TrackRecordEntry> trackRecord() {
        auto rows = database->run([](DbSession& session) {
            return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries ORDER BY id");
        });
        EXPECT_TRUE(rows.has_value());
        return rows.value_or(std::vector<TrackRecordEntry>{});
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    // A fixed moment, so that the time stored in the Track Record entry can be compared exactly.
    QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(6, 30));
};

// A group named after its folder: its rows carry other spellings or no name
// at all. A show that is not ticked but whose rows carry the group's name
// stays as it is.
TEST_F(ShowMergeTest, AFolderNamedShowMergesEveryRowOfItsGroup) {
    const auto kept = addEpisodes({{u"/tv/Breaking Bad/S01/e1.mkv"_s, u"Breaking Bad"_s, 81189, 1396, u"Matched"_s,
                                    u"auto"_s, 90, std::nullopt}});
    // None of these rows carries the name BB Rips, so an update that searched for the ticked name
    // would change nothing here.
    const auto folder = addEpisodes({{u"/tv/BB Rips/e2.mkv"_s, u"breaking.bad"_s},
                                     {u"/tv/BB Rips/e3.mkv"_s, std::nullopt},
                                     {u"/tv/BB Rips/e4.mkv"_s, u""_s}});
    // The opposite trap: this row has exactly the ticked show's name, but its id is not in the
    // request.
    const auto bystander = addEpisodes({{u"/tv/Elsewhere/e5.mkv"_s, u"BB Rips"_s}});

    auto result = merge({{{u"Breaking Bad"_s, kept}, {u"BB Rips"_s, folder}}, u"Breaking Bad"_s});
    ASSERT_TRUE(result.has_value()) << result.error().message.toStdString();
    // Only rows that changed are counted, so the kept show's own episode is not among them.
    EXPECT_EQ(result->episodes, 3);

    for (const LibraryEpisode& row : episodes()) {
        if (row.id == bystander.front()) {
            EXPECT_EQ(row.showName, u"BB Rips"_s);
            EXPECT_EQ(row.matchStatus, u"Unknown"_s);
            continue;
        }
        EXPECT_EQ(row.showName, u"Breaking Bad"_s) << row.filePath.toStdString();
        EXPECT_EQ(row.seriesTvdbId, 81189);
        EXPECT_EQ(row.seriesTmdbId, 1396);
        EXPECT_EQ(row.matchStatus, u"Matched"_s);
    }
}

TEST_F(ShowMergeTest, MoreEpisodesThanOneStatementMayBindAreAllMerged) {
    const auto kept = addEpisodes({{u"/tv/Long/e0.mkv"_s, u"Long Show"_s}});
    std::vector<EpisodeValues> many;
    for (int i = 1; i <= 1200; ++i) many.push_back({u"/tv/Long Run/e%1.mkv"_s.arg(i), u"Long Run"_s});
    const auto sources = addEpisodes(many);

    auto result = merge({{{u"Long Show"_s, kept}, {u"Long Run"_s, sources}}, u"Long Show"_s});
    ASSERT_TRUE(result.has_value()) << result.error().message.toStdString();
    EXPECT_EQ(result->episodes, 1200);
    for (const LibraryEpisode& row : episodes()) EXPECT_EQ(row.showName, u"Long Show"_s) << row.id;
    // All 1200 rows had the same earlier values, so the record holds a single group. Its ids must
    // match the full list in order, even though the rows could not all be bound in one statement.
    const auto groups = nlohmann::json::parse(trackRecord().at(0).details.value_or(QString()).toStdString())["groups"];
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]["ids"].get<std::vector<qint64>>(), sources);
}

// The kept show's identity is its most frequent matched pair; an unmatched
// row's ids do not count. Without a matched row only the name changes.
TEST_F(ShowMergeTest, TheKeptShowsMatchGoesToTheMergedEpisodes) {
    // The pair 10 and 20 occurs on two matched rows and 11 without a TMDB id on one. The pair 99
    // and 99 occurs three times and would win if unmatched rows were counted.
    const auto kept = addEpisodes({
        {u"/tv/K/e1.mkv"_s, u"Kept"_s, 10, 20, u"Matched"_s, u"auto"_s, 80},
        {u"/tv/K/e2.mkv"_s, u"Kept"_s, 11, std::nullopt, u"Matched"_s, u"auto"_s, 80},
        {u"/tv/K/e3.mkv"_s, u"Kept"_s, 10, 20, u"Matched"_s, u"auto"_s, 80},
        {u"/tv/K/e4.mkv"_s, u"Kept"_s, 99, 99, u"Unmatched"_s},
        {u"/tv/K/e5.mkv"_s, u"Kept"_s, 99, 99, u"Unmatched"_s},
        {u"/tv/K/e6.mkv"_s, u"Kept"_s, 99, 99, u"Unmatched"_s},
    });
    const auto source = addEpisodes({{u"/tv/S/e7.mkv"_s, u"Source"_s, 30, 40, u"Matched"_s, u"auto"_s, 55, u"odd"_s}});
    ASSERT_TRUE(merge({{{u"Kept"_s, kept}, {u"Source"_s, source}}, u"Kept"_s}).has_value());
    const LibraryEpisode merged = episodes().back();
    EXPECT_EQ(merged.seriesTvdbId, 10);
    EXPECT_EQ(merged.seriesTmdbId, 20);
    EXPECT_EQ(merged.matchStatus, u"Matched"_s);
    // The merge counts as the user's own decision: the source becomes user and the confidence 100,
    // whatever the kept rows had, and the old note is cleared because it described the earlier
    // match.
    EXPECT_EQ(merged.matchSource, u"user"_s);
    EXPECT_EQ(merged.matchConfidence, 100);
    EXPECT_EQ(merged.matchNotes, std::nullopt);

    // Plain has no matched row and therefore no identity to hand on. The other episode keeps its
    // ids 30 and 40, its source and its note, and takes only the name.
    const auto plain = addEpisodes({{u"/tv/P/e8.mkv"_s, u"Plain"_s, std::nullopt, std::nullopt, u"Unmatched"_s}});
    const auto other = addEpisodes({{u"/tv/O/e9.mkv"_s, u"Other"_s, 30, 40, u"Matched"_s, u"auto"_s, 55, u"odd"_s}});
    ASSERT_TRUE(merge({{{u"Plain"_s, plain}, {u"Other"_s, other}}, u"Plain"_s}).has_value());
    const LibraryEpisode renamed = episodes().back();
    EXPECT_EQ(renamed.showName, u"Plain"_s);
    EXPECT_EQ(renamed.seriesTvdbId, 30);
    EXPECT_EQ(renamed.matchSource, u"auto"_s);
    EXPECT_EQ(renamed.matchNotes, u"odd"_s);
}

TEST_F(ShowMergeTest, ChosenNamesOfTheSeriesLeftBehindAreDroppedAndAudited) {
    const auto kept = addEpisodes({{u"/tv/K/e1.mkv"_s, u"Kept"_s, 10, 20, u"Matched"_s, u"auto"_s, 80}});
    // One source show is known only by a TheTVDB id and the other only by a TMDB id, so chosen
    // names have to be found by either.
    const auto sources = addEpisodes({{u"/tv/S/e2.mkv"_s, u"Source"_s, 30, std::nullopt, u"Matched"_s},
                                      {u"/tv/T/e3.mkv"_s, u"Third"_s, std::nullopt, 40, u"Matched"_s}});
    addChosenName(u"show"_s, 30, std::nullopt, u"Source Pick"_s);
    addChosenName(u"show"_s, std::nullopt, 40, u"Third Pick"_s);
    addChosenName(u"show"_s, 10, std::nullopt, u"Kept Pick"_s);
    // Shares the number 30 with the source show but is of another kind, so it must survive.
    addChosenName(u"movie"_s, 30, std::nullopt, u"A Film"_s);

    auto result = merge({{{u"Kept"_s, kept}, {u"Source"_s, {sources[0]}}, {u"Third"_s, {sources[1]}}}, u"Kept"_s});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->chosenNamesRemoved, (QStringList{u"Source Pick"_s, u"Third Pick"_s}));
    QStringList left;
    for (const QStringList& row : dump("title_overrides")) left << row.at(4);
    EXPECT_EQ(left, (QStringList{u"Kept Pick"_s, u"A Film"_s}));

    QStringList operations;
    for (const AuditLogEntry& entry : auditEntries()) operations << entry.operation;
    // Each dropped name gets its own audit entry, and these are written ahead of the one for the
    // merge.
    EXPECT_EQ(operations, (QStringList{u"title_override_dropped"_s, u"title_override_dropped"_s, u"merge_shows"_s}));
    EXPECT_EQ(
        auditEntries().at(0).details,
        uR"({"kind":"show","tvdbId":30,"tmdbId":null,"name":"Source Pick","why":"the show was merged into Kept"})"_s);
    EXPECT_EQ(
        auditEntries().at(2).details,
        uR"({"from":["Source","Third"],"into":"Kept","episodes":2,"chosenNamesRemoved":["Source Pick","Third Pick"]})"_s);
}

// The Track Record entry holds every earlier value, grouped; putting the
// groups back by hand gives the rows exactly as they were, nulls included.
TEST_F(ShowMergeTest, TheTrackRecordEntryHoldsWhatPutsTheRowsBack) {
    const auto kept = addEpisodes({{u"/tv/Kept Show/e1.mkv"_s, u"Kept Show"_s, 10, 20, u"Matched"_s, u"auto"_s, 80}});
    // Four rows with three sets of earlier values: e2 and e5 agree, e3 differs only in its note,
    // and e4 holds nulls. They become three groups, ordered by their first row.
    const auto sources = addEpisodes({
        {u"/tv/Old Name/Season 1/e2.mkv"_s, u"Old Name"_s, 30, std::nullopt, u"Matched"_s, u"auto"_s, 70, u"a"_s},
        {u"/tv/Old Name/Season 1/e3.mkv"_s, u"Old Name"_s, 30, std::nullopt, u"Matched"_s, u"auto"_s, 70, u"b"_s},
        {u"/tv/Old Name/Season 2/e4.mkv"_s, std::nullopt},
        {u"/tv/Old Name/Season 2/e5.mkv"_s, u"Old Name"_s, 30, std::nullopt, u"Matched"_s, u"auto"_s, 70, u"a"_s},
    });
    const TableDump before = dump("library_episodes");

    // The kept show comes second and both names carry stray spaces, so it has to be found by its
    // trimmed name and not by its position.
    auto result = merge({{{u"  Old Name "_s, sources}, {u"Kept Show"_s, kept}}, u" Kept Show"_s});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->episodes, 4);
    const std::vector<TrackRecordEntry> entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    const TrackRecordEntry& entry = entries[0];
    // The episodes lie in two season folders, so the recorded path is the show folder above both.
    EXPECT_EQ(entry.sourcePath, u"/tv/Old Name"_s);
    EXPECT_EQ(entry.targetPath, u"/tv/Old Name"_s);
    EXPECT_EQ(entry.sourceDirectory, u"/tv/Old Name"_s);
    EXPECT_EQ(entry.originalFileName, u"Old Name"_s);
    EXPECT_EQ(entry.newFileName, u"Kept Show"_s);
    EXPECT_EQ(entry.source, u"Corvanta"_s);
    EXPECT_EQ(entry.changeType, u"show_merge"_s);
    EXPECT_EQ(entry.changedAt, now);
    const QString ids = u"%1,%2"_s.arg(sources[0]).arg(sources[3]);
    // The text is compared exactly, including the order of the keys. The last arg calls bind more
    // tightly than the plus signs, so they fill only the final piece, where %1 is the id of e3 and
    // %2 the id of e4; the joined ids of e2 and e5 are inserted as they are.
    EXPECT_EQ(entry.details,
              uR"({"schemaVersion":2,"into":"Kept Show","wrote":{"show_name":"Kept Show","series_tvdb_id":10,)"
              uR"("series_tmdb_id":20,"match_status":"Matched","match_source":"user","match_confidence":100},)"
              uR"("groups":[{"before":{"show_name":"Old Name","series_tvdb_id":30,"series_tmdb_id":null,)"
              uR"("match_status":"Matched","match_source":"auto","match_confidence":70,"match_notes":"a"},)"
              uR"("ids":[)"_s +
                  ids +
                  uR"(]},{"before":{"show_name":"Old Name","series_tvdb_id":30,"series_tmdb_id":null,)"
                  uR"("match_status":"Matched","match_source":"auto","match_confidence":70,"match_notes":"b"},)"
                  uR"("ids":[%1]},{"before":{"show_name":null,"series_tvdb_id":null,"series_tmdb_id":null,)"
                  uR"("match_status":"Unknown","match_source":null,"match_confidence":null,"match_notes":null},)"
                  uR"("ids":[%2]}]})"_s.arg(sources[1])
                      .arg(sources[2]));

    // The ordered kind of JSON object is needed because the values are bound by position in the
    // UPDATE below. A plain nlohmann::json sorts its keys, which would put match_confidence first
    // and send values to the wrong columns.
    const auto record = nlohmann::ordered_json::parse(entry.details.value_or(QString()).toStdString());
    auto undone = database->run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            for (const auto& group : record["groups"]) {
                SqlParams params;
                for (const auto& [column, value] : group["before"].items()) {
                    // A JSON null is bound as an SQL null, so e4 gets back its absent name and not
                    // an empty string.
                    if (value.is_null())
                        params.push_back(SqlValue());
                    else if (value.is_string())
                        params.push_back(QString::fromStdString(value.get<std::string>()));
                    else
                        params.push_back(value.get<qint64>());
                }
                for (qint64 id : group["ids"].get<std::vector<qint64>>()) {
                    // The seven values are shared by the group. Each row works on a copy, because
                    // its id is appended last for the WHERE clause.
                    SqlParams row = params;
                    row.push_back(id);
                    auto put = session.write(
                        "UPDATE library_episodes SET show_name = ?, series_tvdb_id = ?, series_tmdb_id = ?, "
                        "match_status = ?, match_source = ?, match_confidence = ?, match_notes = ? WHERE id = ?",
                        row, {{u"library_episodes"_s, TableChangeKind::Update}});
                    if (!put) return tl::make_unexpected(put.error());
                }
            }
            return {};
        });
    });
    ASSERT_TRUE(undone.has_value());
    // Whole rows are compared, so this also shows that no column outside the record was left
    // changed by the merge.
    EXPECT_EQ(dump("library_episodes"), before);
}

TEST_F(ShowMergeTest, AFailureHalfwayLeavesEveryRowAsItWas) {
    const auto kept = addEpisodes({{u"/tv/K/e1.mkv"_s, u"Kept"_s, 10, 20, u"Matched"_s, u"auto"_s, 80}});
    const auto sources = addEpisodes({{u"/tv/S/e2.mkv"_s, u"Source"_s, 30, 31, u"Matched"_s, u"auto"_s, 60}});
    addChosenName(u"show"_s, 30, std::nullopt, u"Source Pick"_s);
    // The trigger makes SQLite reject the Track Record entry, so the merge fails at a write of its
    // own. Whatever it has done to episodes, chosen names and the audit log by then has to be
    // rolled back.
    ASSERT_TRUE(database
                    ->run([](DbSession& session) {
                        return session.execute(
                            "CREATE TRIGGER refuse_record BEFORE INSERT ON track_record_entries "
                            "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
                    })
                    .has_value());
    const TableDump episodesBefore = dump("library_episodes");
    const TableDump namesBefore = dump("title_overrides");

    auto result = merge({{{u"Kept"_s, kept}, {u"Source"_s, sources}}, u"Kept"_s});
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().message.contains(u"disk full"_s)) << result.error().message.toStdString();
    EXPECT_EQ(dump("library_episodes"), episodesBefore);
    EXPECT_EQ(dump("title_overrides"), namesBefore);
    EXPECT_TRUE(dump("audit_log_entries").empty());
}

TEST_F(ShowMergeTest, NothingToMergeWritesNothing) {
    const auto kept = addEpisodes({{u"/tv/K/e1.mkv"_s, u"Kept"_s}});
    const auto same = addEpisodes({{u"/tv/Kept Rips/e2.mkv"_s, u"Kept"_s}});
    // The third request trims both names to Kept, which leaves no source show. The fourth names an
    // id that was never inserted. All four can share the same two rows because none of them
    // changes anything.
    const ShowMergeRequest cases[] = {
        {{{u"Kept"_s, kept}, {u"Kept Rips"_s, same}}, u"Kept"_s},  // the rows already carry the kept name
        {{{u"Kept"_s, kept}, {u"Kept Rips"_s, same}}, u"   "_s},   // no kept name
        {{{u" Kept"_s, kept}, {u"Kept "_s, same}}, u"Kept"_s},     // no other show once trimmed
        {{{u"Kept"_s, kept}, {u"Gone"_s, {987654}}}, u"Kept"_s},   // rows no longer there
    };
    for (const ShowMergeRequest& request : cases) {
        auto result = merge(request);
        ASSERT_TRUE(result.has_value());
        // Having nothing to do is a success with an empty result, not an error.
        EXPECT_EQ(*result, ShowMergeResult{});
    }
    EXPECT_TRUE(trackRecord().empty());
    EXPECT_TRUE(auditEntries().empty());
}

TEST(ChosenNamesRemovedText, NamesTheDroppedNames) {
    EXPECT_EQ(chosenNamesRemovedText({}, u"The merge"_s), QString());
    // The text starts with a space so that it can be appended to a sentence, and is empty when
    // nothing was dropped.
    EXPECT_EQ(chosenNamesRemovedText({u"Lost"_s}, u"The merge"_s),
              u" The merge removed the chosen name Lost, which belonged to the old match. Choose one again with "
              u"Name… if you want it."_s);
    // Without a second argument the action is called Fix match; two names also turn the wording to
    // the plural.
    EXPECT_EQ(chosenNamesRemovedText({u"A"_s, u"B"_s}),
              u" Fix match removed the chosen names A, B, which belonged to the old match. Choose one again with "
              u"Name… if you want it."_s);
}

TEST(MergeNotice, ReadsAsTheCaseSays) {
    // A dropped name raises the level from success to warning and adds a body, here without the
    // leading space. A count of 0 gives an info notice that does not mention the kept name, and
    // 1234 is shown with a thousands separator.
    const std::tuple<int, QStringList, LibraryNoticeLevel, QString, std::optional<QString>> cases[] = {
        {1, {}, LibraryNoticeLevel::success, u"Merged 1 episode into \"Lost\"."_s, std::nullopt},
        {1234, {}, LibraryNoticeLevel::success, u"Merged 1,234 episodes into \"Lost\"."_s, std::nullopt},
        {2,
         {u"Old"_s},
         LibraryNoticeLevel::warning,
         u"Merged 2 episodes into \"Lost\"."_s,
         u"The merge removed the chosen name Old, which belonged to the old match. Choose one again with Name… if "
         u"you want it."_s},
        {0, {}, LibraryNoticeLevel::info, u"Nothing to merge — those episodes already use that name."_s, std::nullopt},
    };
    for (const auto& [count, dropped, level, title, body] : cases) {
        const LibraryNoticeText notice = showMergeNotice(count, u"Lost"_s, dropped);
        EXPECT_EQ(notice.level, level) << count;
        EXPECT_EQ(notice.title, title);
        EXPECT_EQ(notice.body, body);
    }
}

}  // namespace
}  // namespace vlx
