/*
 * Runs the automatic Smart Purge and the scheduled purge against a fixture library whose clock,
 * settings and storage problems the tests set. The table-driven tests clear the stored keys before
 * a case, write the ages they need relative to one reading of the clock, call the purge once and
 * read back settings and rows. The automatic purge goes by the time of its last start, the
 * scheduled one by a switch, a number of days and the last purge time. A Smart Purge run also
 * writes that last purge time, so it can put off the scheduled purge. The remaining tests check
 * log lines and which rows survive.
 */
#include "app/catalog/maintenance/automatic_purges.h"
#include "tests/catalog/library_maintenance_fixture.h"
#include "tests/catalog/qt_printing.h"

namespace vlx::test {
namespace {

using namespace std::chrono_literals;

// Milliseconds, the unit of toMSecsSinceEpoch and of the stored times; a day comes to 86,400,000.
constexpr qint64 kMinute = 60'000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

using AutomaticPurgesTest = LibraryMaintenanceTest;

TEST_F(AutomaticPurgesTest, AutomaticSmartPurgeKeepsItsInterval) {
    struct Case {
        const char* name;
        // Age of the stored start in milliseconds; nullopt leaves the key absent.
        std::optional<qint64> lastStartAgo;
        bool shortInterval;
        bool runs;
    };
    // The limits are inclusive: exactly a day runs, a minute less does not. With the short
    // interval 23 h 59 min is long enough, while 59 min is not.
    const Case cases[] = {
        {"never ran", std::nullopt, false, true},
        {"a minute short of a day", kDay - kMinute, false, false},
        {"a day", kDay, false, true},
        {"short interval after an hour", kDay - kMinute, true, true},
        {"short interval a minute short of an hour", kHour - kMinute, true, false},
    };
    const QString key = QString::fromLatin1(kLastAutoSmartPurgeKey);
    // Stored times are compared with this reading for equality, so nothing in the loop may advance
    // the clock. No case uses an age of 0, so a match cannot come from the setup.
    const qint64 now = clock.now().toMSecsSinceEpoch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one settings store; a purge time left by an earlier run would make the
        // contains check below pass or fail wrongly.
        settings->remove(key);
        settings->remove(QString::fromLatin1(kLastPurgeKey));
        if (c.lastStartAgo) settings->setInt(key, now - *c.lastStartAgo);
        EXPECT_EQ(maybeAutoSmartPurge(services(), c.shortInterval), c.runs);
        // The start is stored before the run; a run writes the purge time.
        EXPECT_EQ(settings->getInt(key) == now, c.runs);
        EXPECT_EQ(settings->contains(QString::fromLatin1(kLastPurgeKey)), c.runs);
    }
}

TEST_F(AutomaticPurgesTest, AutomaticSmartPurgeLogsOnlyWhenItFoundSomething) {
    put(QStringLiteral("Show/here.mkv"));
    putEpisodeRow(QStringLiteral("Show/here.mkv"));
    {
        LogCapture log;
        EXPECT_TRUE(maybeAutoSmartPurge(services()));
        EXPECT_FALSE(log.contains(QStringLiteral("maybeAutoSmartPurge")));
    }
    putEpisodeRow(QStringLiteral("Gone/ep.mkv"));
    // The first call stored its start, so without a full day in between the second would return
    // false and flag nothing.
    clock.advance(std::chrono::milliseconds(kDay));
    LogCapture log;
    EXPECT_TRUE(maybeAutoSmartPurge(services()));
    EXPECT_TRUE(
        log.contains(QStringLiteral("maybeAutoSmartPurge: 0 repointed, 1 flagged missing, 0 pending reconcile")));
}

TEST_F(AutomaticPurgesTest, ScheduledPurgeRunsOnlyWhenOnAndDue) {
    struct Case {
        const char* name;
        std::optional<bool> enabled;
        std::optional<qint64> days;
        std::optional<qint64> lastPurgeAgo;
        bool deletes;
    };
    // Due means at least the set days since the last purge: 7 days set and exactly 7 passed
    // deletes, the default of 30 with one day passed does not. With no purge time stored the purge
    // is due at once, even at 90 days.
    const Case cases[] = {
        {"switch absent", std::nullopt, 7, 100 * kDay, false},
        {"switched off", false, 7, 100 * kDay, false},
        {"default 30 days, manual Smart Purge yesterday", true, std::nullopt, kDay, false},
        {"default 30 days passed", true, std::nullopt, 30 * kDay, true},
        {"7 days passed", true, 7, 7 * kDay, true},
        {"never purged", true, 90, std::nullopt, true},
    };
    const qint64 now = clock.now().toMSecsSinceEpoch();
    put(QStringLiteral("Show/here.mkv"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that does not delete leaves its row behind, so the table is emptied to give the
        // next case a single row.
        exec("DELETE FROM library_episodes");
        // Approved for removal three days ago: the scheduled purge does not wait for the window.
        const qint64 gone = putEpisodeRow(QStringLiteral("Gone/ep.mkv"), {{}, {}, true, clock.now().addDays(12)});
        settings->remove(QString::fromLatin1(kAutoPurgeEnabledKey));
        settings->remove(QString::fromLatin1(kAutoPurgeDaysKey));
        settings->remove(QString::fromLatin1(kLastPurgeKey));
        if (c.enabled) settings->setBool(QString::fromLatin1(kAutoPurgeEnabledKey), *c.enabled);
        if (c.days) settings->setInt(QString::fromLatin1(kAutoPurgeDaysKey), *c.days);
        if (c.lastPurgeAgo) settings->setInt(QString::fromLatin1(kLastPurgeKey), now - *c.lastPurgeAgo);
        // A purge that is switched off or not due still counts as success; only the fate of the
        // row tells whether it ran.
        ASSERT_TRUE(maybeRunScheduledPurge(services()).has_value());
        EXPECT_EQ(!episodeRow(gone).has_value(), c.deletes);
        if (c.deletes) {
            EXPECT_EQ(settings->getInt(QString::fromLatin1(kLastPurgeKey)), now);
        }
    }
}

TEST_F(AutomaticPurgesTest, ScheduledPurgeLeavesUnpluggedDrivesAloneAndSaysSo) {
    put(QStringLiteral("Show/here.mkv"));
    const qint64 here = putEpisodeRow(QStringLiteral("Show/here.mkv"));
    const qint64 onDrive = putEpisodeRow(QStringLiteral("usb/ep.mkv"));
    putMovieRow(QStringLiteral("Gone/film.mkv"));
    // The row under usb has no file either, but the reported problem makes it unchecked instead of
    // gone. Only the film outside that folder is deleted, hence the count of 1.
    storage.setProblems(
        {{at(QStringLiteral("usb")), QStringLiteral("Drive not connected"), QStringLiteral("Connect it.")}});
    LogCapture log;
    auto purged = purgeStaleEntries(services());
    ASSERT_TRUE(purged.has_value()) << purged.error().message.toStdString();
    EXPECT_EQ(*purged, 1);
    EXPECT_TRUE(episodeRow(here).has_value());
    EXPECT_TRUE(episodeRow(onDrive).has_value());
    EXPECT_TRUE(movies().empty());
    EXPECT_TRUE(log.contains(QStringLiteral("purgeStaleEntries: 1 file in ") + at(QStringLiteral("usb")) +
                             QStringLiteral(" was not checked because drive not connected.")));
    EXPECT_FALSE(activity.isHeld());
}

}  // namespace
}  // namespace vlx::test
