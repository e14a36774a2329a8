/*
 * Runs vlx::TrackRecord against a test database, a settings file and an older JSON file, all in
 * temporary directories. Tests seed rows straight through the store functions, start the service,
 * and wait on the Qt event loop until its signal, callback or list shows the result. Age limits
 * are checked with entries dated relative to a single moment taken when the fixture is built.
 * Settings and the older file have to be in place before the service starts, because its start-up
 * work reads them.
 */
#include "app/track_record/track_record_service.h"

#include "app/core/clock.h"
#include "app/core/file_io.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/file_changes/rename_records.h"
#include "app/track_record/track_record_store.h"
#include "app/track_record/track_record_upkeep.h"
#include "tests/catalog/test_database.h"
#include "tests/file_changes/track_record_test_support.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;
using vlx::TrackRecordEntry;

class TrackRecordServiceTest : public ::testing::Test {
protected:
    QTemporaryDir dataDir;
    QTemporaryDir documents;
    // Members initialise in declaration order, so dataDir has to stand above database and
    // settings, and documents above legacy. Destruction runs in reverse, which lets go of this
    // handle on the database before its directory is removed.
    std::shared_ptr<vlx::LibraryDatabase> database = vlx::test::openTestDatabase(dataDir.path());
    vlx::SettingsStore settings{dataDir.filePath(u"settings.json"_s)};
    vlx::SystemClock clock;
    const QString legacy = documents.filePath(u"track_record.json"_s);
    const QDateTime now = QDateTime::currentDateTime();

    // Takes the entry by value because the store call fills in the id of the new row, which is
    // then returned for tests that need to name that row later.
    qint64 save(TrackRecordEntry entry) {
        EXPECT_TRUE(vlx::saveTrackRecordEntry(*database, entry));
        return entry.id;
    }

    // The signal is connected only after construction, so this depends on importFinished arriving
    // later, while qWaitFor runs the event loop. If it does not come within 5 seconds the
    // expectation fails and importOk receives false. EXPECT is used because ASSERT cannot return
    // from a function that has a result.
    std::unique_ptr<vlx::TrackRecord> start(bool* importOk = nullptr) {
        auto record = std::make_unique<vlx::TrackRecord>(database, settings, clock, legacy);
        std::optional<bool> finished;
        QObject::connect(record.get(), &vlx::TrackRecord::importFinished, [&finished](bool ok) { finished = ok; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished.has_value(); }, 5000));
        if (importOk) *importOk = finished.value_or(false);
        return record;
    }

    // Keeps the order of entries(), so comparing against a list also checks order unless the
    // caller sorts first.
    static QStringList names(const vlx::TrackRecord& record) {
        QStringList list;
        for (const auto& entry : record.entries()) list << entry.originalFileName;
        return list;
    }
};

TEST_F(TrackRecordServiceTest, StartBringsInTheOlderFileThenClearsOldEntries) {
    save(vlx::test::trackRecordMove(u"ancient.mkv"_s, now.addDays(-40)));
    save(vlx::test::trackRecordMove(u"recent.mkv"_s, now.addDays(-2)));
    const auto old = vlx::toJsonMap(vlx::test::trackRecordMove(u"from-file-old.mkv"_s, now.addDays(-50)));
    const auto fresh = vlx::toJsonMap(vlx::test::trackRecordMove(u"from-file.mkv"_s, now.addDays(-1)));
    ASSERT_TRUE(vlx::writeFileAtomically(
        legacy, QByteArray::fromStdString(nlohmann::ordered_json::array({old, fresh}).dump())));
    // With a 30 day limit, the entries aged 40 and 50 days go and those aged 1 and 2 days stay.
    // The 50 day one comes from the file, so clearing must also cover what was just imported.
    vlx::saveTrackRecordAutoClearSettings(settings, {true, 30});

    bool ok = false;
    const auto record = start(&ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(QFile::exists(legacy));
    QStringList shown = names(*record);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{u"from-file.mkv"_s, u"recent.mkv"_s}));
}

TEST_F(TrackRecordServiceTest, ABrokenOlderFileStaysAndNothingIsClearedAtThatStart) {
    save(vlx::test::trackRecordMove(u"ancient.mkv"_s, now.addDays(-40)));
    ASSERT_TRUE(vlx::writeFileAtomically(legacy, "[{\"sourcePath\":\"x\"}]"));
    vlx::saveTrackRecordAutoClearSettings(settings, {true, 30});

    // Starts as true so that the false seen below must have been written by start().
    bool ok = true;
    const auto record = start(&ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(QFile::exists(legacy));
    // At 40 days this entry is past the 30 day limit, so its presence shows that the failed import
    // held back the clearing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return names(*record) == QStringList{u"ancient.mkv"_s}; }, 5000));
}

TEST_F(TrackRecordServiceTest, FollowsTheTableWithFewReadsForABurstOfWrites) {
    const auto record = start();
    int reads = 0;
    QObject::connect(record.get(), &vlx::TrackRecord::entriesChanged, [&reads] { ++reads; });
    // Let the first scheduled read pass, so the burst below starts from rest.
    QTest::qWait(500);
    reads = 0;
    QElapsedTimer burst;
    burst.start();
    for (int i = 0; i < 50; ++i) save(vlx::test::trackRecordMove(QString::number(i) + u".mkv"_s, now));
    // Taken before the waits below, so the allowance grows only with the time spent writing. A
    // burst of 900 ms allows 2 + 900 / 400 = 4 reads for 50 writes.
    const qint64 burstMs = burst.elapsed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return record->entries().size() == 50; }, 5000));
    QTest::qWait(500);
    EXPECT_EQ(record->entries().size(), 50u);
    // One read as the burst begins, then at most one per 400 ms while it lasts,
    // and one more for what came in during the last read: never one per write.
    EXPECT_LE(reads, 2 + burstMs / 400);
}

TEST_F(TrackRecordServiceTest, RemovingSelectedEntriesAndClearingRefreshTheList) {
    const qint64 a = save(vlx::test::trackRecordMove(u"a.mkv"_s, now.addDays(-10)));
    save(vlx::test::trackRecordMove(u"b.mkv"_s, now.addDays(-20)));
    const qint64 c = save(vlx::test::trackRecordMove(u"c.mkv"_s, now));
    const auto record = start();

    std::optional<vlx::DbResult<int>> removed;
    // No row has the id 9999, so three ids are passed but two removals are reported.
    record->deleteEntries({a, c, 9999}, [&removed](vlx::DbResult<int> result) { removed = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return removed.has_value(); }, 5000));
    // The first star opens the optional and tests whether the database call succeeded; the second,
    // below, reads the count.
    ASSERT_TRUE(*removed);
    EXPECT_EQ(**removed, 2);
    EXPECT_EQ(names(*record), QStringList{u"b.mkv"_s});

    // Clearing now works with the switch off and leaves it off.
    save(vlx::test::trackRecordMove(u"d.mkv"_s, now));
    std::optional<vlx::DbResult<int>> cleared;
    // With a limit of 15 days, b.mkv at 20 days goes and d.mkv, dated now, stays, giving a count
    // of 1.
    record->clearOlderThan(15, [&cleared](vlx::DbResult<int> result) { cleared = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return cleared.has_value(); }, 5000));
    ASSERT_TRUE(*cleared);
    EXPECT_EQ(**cleared, 1);
    EXPECT_EQ(names(*record), QStringList{u"d.mkv"_s});
    EXPECT_FALSE(vlx::readTrackRecordAutoClearSettings(settings).enabled);
}

TEST_F(TrackRecordServiceTest, ARunsWrittenBatchShowsWholeAndNothingChangesTheListAfterDispose) {
    save(vlx::test::trackRecordMove(u"a.mkv"_s, now));
    const auto record = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return record->entries().size() == 1; }, 5000));

    std::vector<TrackRecordEntry> batch{vlx::test::trackRecordMove(u"b.mkv"_s, now),
                                        vlx::test::trackRecordMove(u"c.mkv"_s, now)};
    // Both rows are written in one transaction, directly on the database, so the service has to
    // notice the change by itself.
    ASSERT_TRUE(database->run([&](vlx::DbSession& session) {
        return session.transaction([&] { return vlx::writeTrackRecordBatchIn(session, batch); });
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return record->entries().size() == 3; }, 5000));
    EXPECT_EQ(names(*record), (QStringList{u"a.mkv"_s, u"b.mkv"_s, u"c.mkv"_s}));

    // The object stays alive after this call, so its last list can still be read and compared.
    record->dispose();
    save(vlx::test::trackRecordMove(u"later.mkv"_s, now));
    QTest::qWait(600);  // past the reload spacing: a read would have come by now
    EXPECT_EQ(names(*record), (QStringList{u"a.mkv"_s, u"b.mkv"_s, u"c.mkv"_s}));
}

}  // namespace
