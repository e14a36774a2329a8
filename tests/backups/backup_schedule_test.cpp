/*
 * Checks when automatic backups run, how failures are spaced out and reported, and what is kept in
 * the settings. The rule for being due is tested directly; the fixture runs whole ticks with a
 * hand-moved clock and callbacks that stand in for making a backup, pruning and reaching the
 * folder. Ticks in one test share a settings store, so the failures, last run and record written
 * by one tick steer the next. Tests therefore depend on the order in which they advance the clock
 * and change the fixture's fields.
 */
#include "app/backups/library/backup_activity_slot.h"
#include "app/backups/library/scheduled_backup.h"
#include "app/core/settings_store.h"
#include "tests/support/fixtures.h"

#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using ProblemJson = nlohmann::json;

TEST(BackupDueRule, FollowsTheSwitchTheFolderAndTheIntervalSinceTheLastRun) {
    const QDateTime now(QDate(2026, 3, 14), QTime(12, 0));
    struct Case {
        const char* what;
        bool enabled;
        QString folder;
        std::optional<QDateTime> lastRun;
        BackupDue due;
    };
    const QString folder = QStringLiteral("/srv/backups");
    // With an interval of 24 hours, a run 10 minutes short of it is not yet due and one 5 minutes
    // beyond it is. A last run in the future counts as due; otherwise a clock that had been set
    // back would hold backups up until it caught up.
    const Case cases[] = {
        {"switched off", false, folder, std::nullopt, BackupDue::Off},
        {"no folder", true, QString(), std::nullopt, BackupDue::NoFolder},
        {"never ran", true, folder, std::nullopt, BackupDue::Due},
        {"last run in the future", true, folder, now.addSecs(3600), BackupDue::Due},
        {"23 h 50 min ago", true, folder, now.addSecs(-(23 * 3600 + 50 * 60)), BackupDue::NotYet},
        {"24 h 5 min ago", true, folder, now.addSecs(-(24 * 3600 + 5 * 60)), BackupDue::Due},
    };
    for (const Case& c : cases) EXPECT_EQ(backupDueState(c.enabled, c.folder, 24, c.lastRun, now), c.due) << c.what;
}

// Each test gets a new fixture, with its own settings file, clock and lists of calls.
class ScheduledBackupTick : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Stored with spaces around it, while the tests expect messages and paths with a bare
        // /srv/backups, so each of them also depends on the folder being trimmed.
        settings.setString(QLatin1String(kBackupFolderKey), QStringLiteral("  /srv/backups "));
        saveBackupSchedule(settings, 24);
    }

    // The callbacks read the fixture's fields when they are called, so a test steers the next tick
    // by setting backupError, madeName, removedByPrune or reachable beforehand.
    ScheduledBackupRunner runner() {
        return ScheduledBackupRunner{
            settings,
            clock,
            [this](const QString& folder) -> Result<QString> {
                // Noted before the error is returned, so attempts counts failed tries too; an
                // empty list means that no backup was even started.
                attempts << folder;
                if (backupError) return tl::make_unexpected(*backupError);
                return folder + u'/' + madeName;
            },
            [this](const QString&, const QString& made) {
                pruned << made;
                // Reads the record in the middle of the tick, to show what was already saved by
                // the time pruning began.
                recordWhenPruned = readScheduledBackupRecord(settings);
                return removedByPrune;
            },
            [this](const QString&) -> Result<void> {
                if (!reachable) return tl::make_unexpected(QStringLiteral("away"));
                return {};
            },
        };
    }

    // Parses with exceptions turned off, so text that is not JSON gives a discarded value and does
    // not throw.
    ProblemJson lastProblem() const {
        return ProblemJson::parse(
            settings.getString(QLatin1String(kBackupScheduleLastProblemKey)).value_or(QString()).toStdString(), nullptr,
            false);
    }

    // What a tick gave: nothing when it failed.
    std::optional<bool> tick() {
        // Keeps three outcomes apart: true for a backup made, false for nothing done, and no value
        // for a failure. An empty optional does not equal false, so expecting false also rules out
        // an error.
        auto ran = runScheduledBackupTick(runner());
        if (!ran) return std::nullopt;
        return *ran;
    }

    // Must stay ahead of settings: members are initialised in the order of declaration, and the
    // store's path comes from this directory.
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    test::ManualClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 0))};
    QStringList attempts;
    QStringList pruned;
    QString madeName = QStringLiteral("vlx_backup_new");
    QStringList removedByPrune;
    std::vector<RecordedBackup> recordWhenPruned;
    std::optional<QString> backupError;
    bool reachable = true;
};

TEST_F(ScheduledBackupTick, BacksOffLongerAfterEachFailureAndASuccessClearsTheFailures) {
    backupError = QStringLiteral("No space left on device");
    const QString prefix = QStringLiteral(
        "The automatic backup to /srv/backups could not be made. Check that the folder "
        "can be written to and has free space. VLX tries again in ");
    // Each failure is tried again after the wait it names, and no sooner.
    const std::pair<std::chrono::minutes, QString> failures[] = {{0min, QStringLiteral("an hour.")},
                                                                 {61min, QStringLiteral("3 hours.")},
                                                                 {3h + 1min, QStringLiteral("6 hours.")}};
    // Each wait belongs to the failure before it. After the first failure, 59 minutes bring no
    // attempt and 61 do; after the second, 2 h 59 min bring none and 3 h 1 min do.
    for (const auto& [wait, words] : failures) {
        if (wait > 0min) {
            // The failed try of the round before is still listed, so it is cleared before checking
            // that nothing new is tried.
            attempts.clear();
            clock.advance(wait - 2min);
            EXPECT_EQ(tick(), false) << words.toStdString();
            EXPECT_TRUE(attempts.isEmpty()) << words.toStdString();
            clock.advance(2min);
        }
        auto failed = runScheduledBackupTick(runner());
        ASSERT_FALSE(failed);
        // The returned text carries the cause in brackets after the sentence, while the saved
        // problem keeps the two apart as message and detail.
        EXPECT_EQ(failed.error().text, prefix + words + QStringLiteral(" (No space left on device)"));
        EXPECT_EQ(lastProblem()["message"], QString(prefix + words).toStdString());
        EXPECT_EQ(lastProblem()["detail"], "No space left on device");
    }
    EXPECT_EQ(settings.getInt(QLatin1String(kBackupScheduleFailuresKey)), 3);

    // Within six hours of the third failure nothing is tried.
    attempts.clear();
    // One minute short of the six hours; the 2 minutes added below bring it to 6 h 1 min, when a
    // try is allowed again.
    clock.advance(5h + 59min);
    EXPECT_EQ(tick(), false);
    EXPECT_TRUE(attempts.isEmpty());

    backupError.reset();
    clock.advance(2min);
    // The clock moves only when told to, so the saved last run can be compared exactly with this
    // time.
    const QDateTime started = clock.now();
    EXPECT_EQ(tick(), true);
    EXPECT_EQ(readBackupLastRun(settings), started);
    EXPECT_EQ(pruned, QStringList{QStringLiteral("/srv/backups/vlx_backup_new")});
    // Success has to remove these settings, not set them to zero or to empty text.
    for (const char* key : {kBackupScheduleFailuresKey, kBackupScheduleLastFailureKey, kBackupScheduleLastProblemKey}) {
        EXPECT_FALSE(settings.contains(QLatin1String(key))) << key;
    }
    // Not due again until a day after the start of that run.
    clock.advance(23h + 59min);
    EXPECT_EQ(tick(), false);
}

// An unreachable folder is reported as an error and saved as the last problem, yet the failure
// counter is never created, so the longer waits do not start.
TEST_F(ScheduledBackupTick, AFolderAwayOrMissingOrABusySlotMakesNoBackupAndCountsNoFailure) {
    reachable = false;
    auto away = runScheduledBackupTick(runner());
    ASSERT_FALSE(away);
    const QString message = QStringLiteral(
        "The backup folder /srv/backups can't be reached. Reconnect the drive or "
        "choose another folder. VLX tries again every 15 minutes.");
    EXPECT_EQ(away.error().text, message);
    EXPECT_EQ(lastProblem()["message"], message.toStdString());
    EXPECT_FALSE(lastProblem().contains("detail"));

    reachable = true;
    {
        // The claim lives until the end of this block, so it is held during the tick inside and
        // not during the later one.
        auto restore = claimBackupActivity(BackupActivity::Restore);
        ASSERT_TRUE(restore);
        EXPECT_EQ(tick(), false);
    }
    EXPECT_TRUE(attempts.isEmpty());
    EXPECT_FALSE(settings.contains(QLatin1String(kBackupScheduleFailuresKey)));

    // A folder of nothing but spaces counts as none chosen: the tick gives false and no error, but
    // still saves a problem to show.
    settings.setString(QLatin1String(kBackupFolderKey), QStringLiteral("   "));
    EXPECT_EQ(tick(), false);
    EXPECT_EQ(lastProblem()["message"], "Automatic backups are on, but no backup folder is chosen. Choose one above.");
    EXPECT_TRUE(attempts.isEmpty());
}

// "folder made at", one line per recorded backup, oldest first.
QStringList recordLines(const std::vector<RecordedBackup>& record) {
    // Text lines let a whole record be compared, and printed on failure, as one list. The ISO
    // format leaves out milliseconds, so times are compared to the second.
    QStringList lines;
    for (const RecordedBackup& backup : record) lines << backup.folder + u' ' + backup.madeAt.toString(Qt::ISODate);
    return lines;
}

TEST_F(ScheduledBackupTick, NotesEachBackupItMadeBeforeThePruneAndForgetsTheOnesPruned) {
    const QDateTime first = clock.now();
    madeName = QStringLiteral("vlx_backup_a");
    EXPECT_EQ(tick(), true);
    const QStringList afterFirst{u"/srv/backups/vlx_backup_a "_s + first.toString(Qt::ISODate)};
    // The prune callback already finds the new backup in the record, so it is noted before
    // pruning, not after the tick.
    EXPECT_EQ(recordLines(recordWhenPruned), afterFirst);
    EXPECT_EQ(recordLines(readScheduledBackupRecord(settings)), afterFirst);

    // 25 hours is past the 24-hour interval, so the second tick is due.
    clock.advance(25h);
    const QDateTime second = clock.now();
    madeName = QStringLiteral("vlx_backup_b");
    // Set only now, so the first prune reported nothing removed. During the second prune the
    // record holds both backups, and afterwards only vlx_backup_b, because the path returned here
    // is dropped from it.
    removedByPrune = {QStringLiteral("/srv/backups/vlx_backup_a")};
    EXPECT_EQ(tick(), true);
    const QString secondLine = u"/srv/backups/vlx_backup_b "_s + second.toString(Qt::ISODate);
    EXPECT_EQ(recordLines(recordWhenPruned), afterFirst + QStringList{secondLine});
    EXPECT_EQ(recordLines(readScheduledBackupRecord(settings)), QStringList{secondLine});
}

TEST(BackupScheduleSettings, TurningOffKeepsTheIntervalAndDefaultsHoldForMissingValues) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    EXPECT_FALSE(hasBackupScheduleSetting(settings));
    EXPECT_EQ(readBackupIntervalHours(settings), kDefaultBackupIntervalHours);
    saveBackupSchedule(settings, 48);
    // No interval means switched off. The 48 saved before must survive, and the setting still
    // counts as present, which keeps a schedule turned off distinct from one never set.
    saveBackupSchedule(settings, std::nullopt);
    EXPECT_TRUE(hasBackupScheduleSetting(settings));
    EXPECT_FALSE(readBackupScheduleEnabled(settings));
    EXPECT_EQ(readBackupIntervalHours(settings), 48);
    // An interval of 0 and a last run that is not a date are treated as missing: the first gives
    // the default interval, the second no last run.
    settings.setInt(QLatin1String(kBackupScheduleIntervalKey), 0);
    settings.setString(QLatin1String(kBackupScheduleLastRunKey), QStringLiteral("yesterday"));
    EXPECT_EQ(readBackupIntervalHours(settings), kDefaultBackupIntervalHours);
    EXPECT_EQ(readBackupLastRun(settings), std::nullopt);
}

}  // namespace
}  // namespace vlx
