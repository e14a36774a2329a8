// Reading the audit log back: the filtered query, the export, the wipe and
// the recent entries of the diagnostics, on a real database behind its worker.
#include "app/db/audit_log.h"
#include "tests/db/audit_log_fixture.h"

#include <nlohmann/json.hpp>

#include <QDateTime>

namespace {

using namespace vlx;
using json = nlohmann::ordered_json;

// The date carries no zone and so is local time, like the stamps expected in the export.
QDateTime at(int month, int day, int hour, int minute, int second, int ms = 0) {
    return QDateTime(QDate(2024, month, day), QTime(hour, minute, second, ms));
}

// An argument left out means no restriction on that side.
AuditLogFilter filterOf(std::optional<QString> operation, std::optional<QDateTime> from = std::nullopt,
                        std::optional<QDateTime> to = std::nullopt) {
    return {std::move(operation), std::move(from), std::move(to)};
}

struct Seed {
    QDateTime timestamp;
    QString operation;
    std::optional<QString> targetPath = {};
    std::optional<QString> details = {};
};

// Adds the audit log under test and two helpers: seed() writes entries with chosen times past the
// log's own clock, and queriedIds() reduces a query to ids, which show both the selection and its
// order.
class AuditLogReading : public test::AuditLogDatabase {
protected:
    void SetUp() override {
        AuditLogDatabase::SetUp();
        // Only possible after the base SetUp, which creates the database this refers to.
        audit = std::make_unique<AuditLog>(*database, clock);
    }

    // Stores the entries in list order (ids rising) and yields their ids.
    std::vector<qint64> seed(const std::vector<Seed>& seeds) {
        auto stored = database->run([&seeds](DbSession& session) {
            // One transaction for the whole list: an entry that fails returns its error from the
            // callback, and the caller then gets an empty list along with a failed expectation.
            return session.transaction([&]() -> DbResult<std::vector<qint64>> {
                std::vector<qint64> ids;
                for (const Seed& seed : seeds) {
                    AuditLogEntry entry;
                    entry.timestamp = seed.timestamp;
                    entry.operation = seed.operation;
                    entry.targetPath = seed.targetPath;
                    entry.details = seed.details;
                    auto saved = saveAuditLogEntry(session, entry);
                    if (!saved) return tl::make_unexpected(saved.error());
                    ids.push_back(saved->id);
                }
                return ids;
            });
        });
        EXPECT_TRUE(stored.has_value());
        return stored ? *stored : std::vector<qint64>{};
    }

    std::vector<qint64> queriedIds(int limit, const AuditLogFilter& filter) {
        auto found = audit->queryAuditLog(limit, filter).result();
        EXPECT_TRUE(found.has_value());
        std::vector<qint64> ids;
        if (found)
            for (const AuditLogEntry& entry : *found) ids.push_back(entry.id);
        return ids;
    }

    std::unique_ptr<AuditLog> audit;
};

// The seeds place entries exactly on the bounds and one second beside them, so a bound that is off
// by one second changes the expected list.
TEST_F(AuditLogReading, FiltersKeepEntriesByOperationAndInclusiveBoundsNewestFirst) {
    const auto ids = seed({
        {at(4, 30, 23, 59, 59), QStringLiteral("rename")},       // 0
        {at(5, 1, 0, 0, 0), QStringLiteral("rename")},           // 1
        {at(5, 1, 12, 0, 0), QStringLiteral("library_delete")},  // 2
        {at(5, 2, 0, 0, 0), QStringLiteral("rename")},           // 3
        {at(5, 2, 0, 0, 1), QStringLiteral("pin_change")},       // 4
        {at(5, 3, 10, 0, 0), QStringLiteral("rename")},          // 5
        {at(5, 3, 10, 0, 0), QStringLiteral("rename")},          // 6: same second, later id
        {at(4, 1, 8, 0, 0), QStringLiteral("rename")},           // 7: stored last, oldest time
    });
    ASSERT_EQ(ids.size(), 8u);
    // Turns positions in the seed list into stored ids, so the cases don't depend on the ids the
    // database gives out.
    const auto pick = [&](std::initializer_list<int> indexes) {
        std::vector<qint64> picked;
        for (int index : indexes) picked.push_back(ids[static_cast<std::size_t>(index)]);
        return picked;
    };
    struct Case {
        const char* what;
        int limit;
        AuditLogFilter filter;
        std::vector<qint64> expected;
    };
    // Entries are stored in whole seconds, which decides the two cases with milliseconds. A from
    // bound of 00:00:00.500 drops entry 1 at 00:00:00, while a to bound of 12:00:00.999 still
    // admits entry 2 at 12:00:00. Entries 5 and 6 share a second, so the later id comes first;
    // entry 7 has the highest id but the oldest time and comes last.
    const Case cases[] = {
        {"no filter: by time, ties by id", 10, filterOf({}), pick({6, 5, 4, 3, 2, 1, 0, 7})},
        {"one operation", 10, filterOf(QStringLiteral("rename")), pick({6, 5, 3, 1, 0, 7})},
        {"operation names match exactly", 10, filterOf(QStringLiteral("Rename")), {}},
        {"the limit counts kept entries", 2, filterOf(QStringLiteral("rename")), pick({6, 5})},
        {"both bounds admit their own second", 10, filterOf({}, at(5, 1, 0, 0, 0), at(5, 2, 0, 0, 0)), pick({3, 2, 1})},
        {"a from bound inside a second starts at the next", 10, filterOf({}, at(5, 1, 0, 0, 0, 500)),
         pick({6, 5, 4, 3, 2})},
        {"a to bound inside a second keeps it", 10, filterOf({}, {}, at(5, 1, 12, 0, 0, 999)), pick({2, 1, 0, 7})},
        {"operation and bounds together", 10, filterOf(QStringLiteral("rename"), at(5, 1, 0, 0, 0), at(5, 3, 10, 0, 0)),
         pick({6, 5, 3, 1})},
        {"a limit of 0", 0, filterOf({}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(queriedIds(c.limit, c.filter), c.expected);
    }
}

// The filter has to apply before the limit. Taking the newest 200 rows first would spend 20 of
// them on "purge" and leave only 180 renames.
TEST_F(AuditLogReading, AFilterReachesPastTheNewestRowsOfOtherOperations) {
    std::vector<Seed> seeds;
    for (int i = 0; i < 230; ++i) seeds.push_back({at(5, 1, 0, 0, 0).addSecs(i), QStringLiteral("rename")});
    for (int i = 0; i < 20; ++i) seeds.push_back({at(6, 1, 0, 0, 0).addSecs(i), QStringLiteral("purge")});
    const auto ids = seed(seeds);
    ASSERT_EQ(ids.size(), 250u);

    const auto found = audit->queryAuditLog(200, filterOf(QStringLiteral("rename"))).result();
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 200u);
    EXPECT_EQ(found->front().id, ids[229]);
    // The newest 200 of the 230 renames run from index 229 down to index 30.
    EXPECT_EQ(found->back().id, ids[30]);
    for (const AuditLogEntry& entry : *found) EXPECT_EQ(entry.operation, QStringLiteral("rename"));
}

TEST_F(AuditLogReading, ExportHoldsEveryEntryOldestFirstInCompactJson) {
    // Stored against time order, so id 2 with the earlier date has to come out first.
    seed({
        {at(5, 2, 9, 30, 0), QStringLiteral("pin_change"), std::nullopt, std::nullopt},
        {at(5, 1, 14, 5, 7), QStringLiteral("library_delete"), QStringLiteral("/m/Über Show/S01E01.mkv"),
         QStringLiteral(R"({"rows":3})")},
    });
    const auto exported = audit->exportAuditLogJson().result();
    ASSERT_TRUE(exported.has_value());
    // Details that are JSON themselves stay a string with escaped quotes, absent values become
    // null, and the umlaut is written as UTF-8 and not as an escape.
    EXPECT_EQ(QString::fromUtf8(*exported),
              QStringLiteral(R"([{"id":2,"timestamp":"2024-05-01T14:05:07.000","operation":"library_delete",)"
                             R"("targetPath":"/m/Über Show/S01E01.mkv","details":"{\"rows\":3}","sessionId":null},)"
                             R"({"id":1,"timestamp":"2024-05-02T09:30:00.000","operation":"pin_change",)"
                             R"("targetPath":null,"details":null,"sessionId":null}])"));
    // The bytes start with the JSON itself, without a UTF-8 byte order mark.
    EXPECT_FALSE(exported->startsWith("\xEF\xBB\xBF"));
}

TEST_F(AuditLogReading, AWipeLeavesOnlyItsOwnEntryCountingWhatWentAndIdsKeepRising) {
    struct Case {
        const char* what;
        int entries;
    };
    for (const Case& c : {Case{"37 entries", 37}, Case{"an empty log", 0}}) {
        SCOPED_TRACE(c.what);
        // Clears the wipe entry left by the round before; with it the "empty" log would hold one
        // entry and the count would be 1.
        ASSERT_TRUE(database
                        ->run([](DbSession& session) {
                            return session.execute("DELETE FROM audit_log_entries", {},
                                                   {{QStringLiteral("audit_log_entries")}});
                        })
                        .has_value());
        std::vector<Seed> seeds;
        for (int i = 0; i < c.entries; ++i) seeds.push_back({at(5, 1, 0, 0, 0).addSecs(i), QStringLiteral("rename")});
        const auto ids = seed(seeds);
        test::LogCapture log;

        const auto wiped = audit->wipeAuditLog().result();
        ASSERT_TRUE(wiped.has_value());
        EXPECT_EQ(*wiped, c.entries);
        const auto rows = entries();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].operation, QStringLiteral("audit_wipe"));
        EXPECT_EQ(rows[0].details, QStringLiteral(R"({"entriesRemoved":%1})").arg(c.entries));
        // The stored time has lost its milliseconds, so they are taken off the clock's time too.
        // The clock moves only by hand, so both calls to now() agree.
        EXPECT_EQ(rows[0].timestamp, clock.now().addMSecs(-clock.now().time().msec()));
        // The empty round has no last id to compare with. In the other, the new id must pass 37
        // seeded ones although their rows are gone; a plain SQLite rowid would start again at 1 in
        // an emptied table.
        if (!ids.empty()) {
            EXPECT_GT(rows[0].id, ids.back());
        }
        EXPECT_TRUE(log.contains(QStringLiteral("AuditLog: all entries wiped")));
    }
}

// Deleting and recording the deletion succeed or fail together, so the log can't be emptied
// without a trace.
TEST_F(AuditLogReading, AWipeWhoseOwnEntryCannotBeWrittenDeletesNothing) {
    const auto ids =
        seed({{at(5, 1, 0, 0, 0), QStringLiteral("rename")}, {at(5, 1, 0, 0, 1), QStringLiteral("purge")}});
    // A temporary trigger acts only on the connection that created it, so this works because the
    // wipe uses the same one. ABORT undoes just the refused insert and leaves the transaction
    // open; rows deleted before it come back only if the wipe rolls back.
    ASSERT_TRUE(database
                    ->run([](DbSession& session) {
                        return session.execute(
                            "CREATE TEMP TRIGGER refuse_audit BEFORE INSERT ON audit_log_entries "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
                    })
                    .has_value());
    test::LogCapture log;

    EXPECT_FALSE(audit->wipeAuditLog().result().has_value());
    const auto rows = entries();
    ASSERT_EQ(rows.size(), 2u);
    // The same ids show that the rows were kept, not written anew.
    EXPECT_EQ(rows[0].id, ids[0]);
    EXPECT_EQ(rows[1].id, ids[1]);
    EXPECT_FALSE(log.contains(QStringLiteral("all entries wiped")));
}

TEST_F(AuditLogReading, RecentEntriesComeFromTheGivenOrTheProcessDatabaseNewestFirst) {
    std::vector<Seed> seeds;
    // One entry more than the 500 that are returned, so the oldest, at index 0, has to fall out.
    for (int i = 0; i < 501; ++i) seeds.push_back({at(5, 1, 0, 0, 0).addSecs(i), QStringLiteral("rename")});
    const auto ids = seed(seeds);

    // The null pointer stands for "use the process's database", which the fixture has set to the
    // same one, so both rounds expect the same result.
    for (const auto& given : {database, std::shared_ptr<LibraryDatabase>()}) {
        const auto recent = recentAuditLogJson(given).result();
        ASSERT_TRUE(recent.has_value());
        ASSERT_EQ(recent->size(), 500u);
        EXPECT_EQ((*recent)[0]["id"], ids[500]);
        EXPECT_EQ((*recent)[499]["id"], ids[1]);
        // Index 500 lies 500 s after midnight, which is 00:08:20.
        EXPECT_EQ((*recent)[0]["timestamp"], "2024-05-01T00:08:20.000");
    }

    // With neither a given nor a process database the answer is an empty array, not an error.
    setCurrentDatabase(nullptr);
    const auto none = recentAuditLogJson(nullptr).result();
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->dump(), "[]");
}

}  // namespace
