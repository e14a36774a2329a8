/*
 * Saves, loads and deletes track record entries in a database opened in a temporary folder, then
 * checks how the JSON text of a match journal entry is read. Saving writes the row's id back into
 * the entry, and that id links the later steps: a second save, a delete by id and the final check
 * all go by it. The store tests end by reading the whole table back in id order, so their row
 * indexes follow the order of insertion, not the times in the entries. The reading test uses
 * neither the fixture nor the database.
 */
#include "app/track_record/track_record_store.h"

#include "app/db/library_database.h"
#include "tests/catalog/test_database.h"
#include "tests/file_changes/track_record_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;
using vlx::TrackRecordEntry;

TrackRecordEntry entryAt(const QDateTime& changedAt, const QString& name) {
    return vlx::test::trackRecordMove(name, changedAt);
}

class TrackRecordStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dataDir;
    // Must stay declared after dataDir: members are initialised in order, so the folder exists
    // before the database is opened in it, and the database pointer is released before the folder
    // is removed.
    std::shared_ptr<vlx::LibraryDatabase> database = vlx::test::openTestDatabase(dataDir.path());
    const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(10, 0, 5), Qt::UTC);

    // Takes a copy, so the new id reaches the caller only as the return value. A test that saves
    // the same entry twice calls saveTrackRecordEntry itself to keep the id in its own entry.
    qint64 save(TrackRecordEntry entry) {
        auto saved = vlx::saveTrackRecordEntry(*database, entry);
        EXPECT_TRUE(saved) << (saved ? "" : saved.error().message.toStdString());
        return entry.id;
    }

    // A failed load is reported and gives an empty list, so the caller's size check stops the test
    // before it indexes a row.
    std::vector<TrackRecordEntry> all() {
        auto loaded = vlx::loadTrackRecordEntries(*database);
        EXPECT_TRUE(loaded);
        auto rows = loaded ? *loaded : std::vector<TrackRecordEntry>{};
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        return rows;
    }
};

TEST_F(TrackRecordStoreTest, SavesInsertsThenUpdatesAndLoadsEveryRowWithItsNulls) {
    TrackRecordEntry entry = entryAt(now, u"a.mkv"_s);
    entry.details = u"{}"_s;
    entry.batchId = u"run-1"_s;
    ASSERT_TRUE(vlx::saveTrackRecordEntry(*database, entry));
    const qint64 id = entry.id;
    ASSERT_GT(id, 0);

    // Undoing saves the same entry again: the row is updated, not doubled.
    entry.revertedAt = now.addSecs(60);
    ASSERT_TRUE(vlx::saveTrackRecordEntry(*database, entry));
    EXPECT_EQ(entry.id, id);
    // Thirty seconds older than the first entry but inserted later, so it comes second in id
    // order.
    const qint64 bare = save(entryAt(now.addSecs(-30), u"b.mkv"_s));

    const auto rows = all();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, id);
    EXPECT_EQ(rows[0].sourcePath, u"/m/in/a.mkv"_s);
    EXPECT_EQ(rows[0].changedAt, now);
    EXPECT_EQ(rows[0].revertedAt, now.addSecs(60));
    EXPECT_EQ(rows[0].details, u"{}"_s);
    EXPECT_EQ(rows[0].batchId, u"run-1"_s);
    EXPECT_EQ(rows[1].id, bare);
    // Fields never set must come back as absent, not as empty text or a default time.
    EXPECT_FALSE(rows[1].revertedAt.has_value());
    EXPECT_FALSE(rows[1].details.has_value());
    EXPECT_FALSE(rows[1].batchId.has_value());
}

TEST_F(TrackRecordStoreTest, SavingAnEntryRemovedMeanwhileChangesNothing) {
    TrackRecordEntry entry = entryAt(now, u"a.mkv"_s);
    ASSERT_TRUE(vlx::saveTrackRecordEntry(*database, entry));
    const qint64 kept = save(entryAt(now, u"b.mkv"_s));
    ASSERT_TRUE(vlx::deleteTrackRecordEntries(*database, {entry.id}));

    const qint64 id = entry.id;
    entry.revertedAt = now;
    // The entry still carries the id of its deleted row. Saving it succeeds, yet must neither
    // insert the row again nor mark the other row as undone.
    ASSERT_TRUE(vlx::saveTrackRecordEntry(*database, entry));
    EXPECT_EQ(entry.id, id);
    const auto rows = all();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, kept);
    EXPECT_FALSE(rows[0].revertedAt.has_value());
}

TEST_F(TrackRecordStoreTest, RemovesMoreSelectedRowsThanOneStatementMayName) {
    std::vector<TrackRecordEntry> batch;
    for (int i = 0; i < 2100; ++i) batch.push_back(entryAt(now, QString::number(i) + u".mkv"_s));
    ASSERT_TRUE(database->run([&batch](vlx::DbSession& session) {
        return session.transaction([&]() -> vlx::DbResult<void> {
            // By reference, so each id lands in batch, from which the ids to delete are picked
            // below.
            for (auto& entry : batch) {
                if (auto saved = vlx::saveTrackRecordEntry(session, entry); !saved)
                    return tl::make_unexpected(saved.error());
            }
            return {};
        });
    }));
    std::vector<qint64> chosen;
    // Stops one short of the end: indexes 0 to 2098 give 2099 ids, and the last entry must
    // survive.
    for (std::size_t i = 0; i + 1 < batch.size(); ++i) chosen.push_back(batch[i].id);

    const auto removed = vlx::deleteTrackRecordEntries(*database, chosen);
    ASSERT_TRUE(removed) << removed.error().message.toStdString();
    EXPECT_EQ(*removed, 2099);
    const auto rows = all();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, batch.back().id);
}

TEST_F(TrackRecordStoreTest, ClearingBeforeACutoffKeepsTheCutoffItselfAndRemovesOlderUndoneOrNot) {
    const QDateTime cutoff = now.addDays(-90);
    const qint64 atCutoff = save(entryAt(cutoff, u"at.mkv"_s));
    const qint64 newer = save(entryAt(now, u"new.mkv"_s));
    // The cutoff is 2025-12-01 10:00:05, so this entry, at 10:00:04, is just old enough to go.
    save(entryAt(cutoff.addSecs(-1), u"old.mkv"_s));
    TrackRecordEntry undone = entryAt(cutoff.addDays(-3), u"undone.mkv"_s);
    // Undone at now but changed 93 days earlier: the time of the change decides, so a recent undo
    // does not keep the row.
    undone.revertedAt = now;
    save(undone);

    const auto removed = vlx::deleteTrackRecordEntriesBefore(*database, cutoff);
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, 2);
    const auto rows = all();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, atCutoff);
    EXPECT_EQ(rows[1].id, newer);
}

TEST(MatchJournalEntry, ReadsTrustworthyRecordsAndRefusesTheRest) {
    struct Case {
        const char* details;
        bool readable;
        const char* beforeName;  // nullptr: no before
        const char* reason;
    };
    // Versions 0 and 1 are read; version 2 or none is refused, as is a kind such as "episode". At
    // least one usable id is needed: 0, -4, 1.5 and the text "12" do not count. An empty name in
    // before means no before, and a reason that is missing or unknown, like "x", reads as "user".
    const Case cases[] = {
        {R"({"schemaVersion":1,"kind":"show","tvdbId":12,"tmdbId":null,"serviceName":"Show",)"
         R"("before":{"name":"Old","origin":"user"},"after":null,"reason":"rematch"})",
         true, "Old", "rematch"},
        {R"({"schemaVersion":1,"kind":"movie","tmdbId":7,"before":{"name":"","origin":"user"},"reason":"x"})", true,
         nullptr, "user"},
        {R"({"schemaVersion":0,"kind":"movie","tmdbId":7,"before":{"name":"N"}})", true, nullptr, "user"},
        {R"({"schemaVersion":2,"kind":"show","tvdbId":12})", false, nullptr, nullptr},
        {R"({"kind":"show","tvdbId":12})", false, nullptr, nullptr},
        {R"({"schemaVersion":1,"kind":"episode","tvdbId":12})", false, nullptr, nullptr},
        {R"({"schemaVersion":1,"kind":"show","tvdbId":0,"tmdbId":0})", false, nullptr, nullptr},
        {R"({"schemaVersion":1,"kind":"show","tvdbId":"12"})", false, nullptr, nullptr},
        {R"({"schemaVersion":1,"kind":"show","tvdbId":-4,"tmdbId":1.5})", false, nullptr, nullptr},
        {R"([1,2])", false, nullptr, nullptr},
        {R"({"schemaVersion":1,)", false, nullptr, nullptr},
        {"", false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.details);
        const auto read = vlx::readMatchJournalEntry(QString::fromUtf8(c.details));
        // Ends the whole test on a mismatch, so the lines below never open a missing result.
        ASSERT_EQ(read.has_value(), c.readable);
        if (!read) continue;
        EXPECT_EQ(read->before.has_value(), c.beforeName != nullptr);
        if (c.beforeName) {
            EXPECT_EQ(read->before->name, QString::fromUtf8(c.beforeName));
        }
        EXPECT_EQ(read->reason, QString::fromUtf8(c.reason));
    }
    EXPECT_FALSE(vlx::readMatchJournalEntry(std::nullopt).has_value());

    // Reads the first case again for the fields the table has no column for, so that case must
    // stay first. Its explicit nulls for tmdbId and after read as absent.
    const auto first = vlx::readMatchJournalEntry(QString::fromUtf8(cases[0].details));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, u"show"_s);
    EXPECT_EQ(first->tvdbId, 12);
    EXPECT_FALSE(first->tmdbId.has_value());
    EXPECT_EQ(first->serviceName, u"Show"_s);
    EXPECT_FALSE(first->after.has_value());
}

}  // namespace
