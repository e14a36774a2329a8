/*
 * Drives SubtitleAutoCleanup over a temporary library and checks which files go, what the listener
 * hears and what the audit log keeps. The switches live in a settings store shared by all runs of
 * a test, so a test stores new values and then runs a newly built cleanup. File ages and the
 * once-a-day limit are measured against a ManualClock, which lets a test move by exact minutes
 * without waiting. The last tests need no library: they compare language chips, confirmations and
 * notices with their full wording.
 */
#include "app/subtitles/files/subtitle_cleanup_runs.h"

#include "app/subtitles/files/retained_language_chips.h"

#include "app/core/settings_store.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/subtitles/files/subtitle_cleanup_settings.h"
#include "tests/catalog/library_database_fixture.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utime.h>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

class SubtitleAutoCleanupTest : public LibraryDatabaseFixture {
protected:
    void SetUp() override {
        // The base comes first, because the statements below use the folder and the database it
        // provides.
        LibraryDatabaseFixture::SetUp();
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        QDir().mkpath(root());
        exec(QByteArray("INSERT INTO library_roots (path, type) VALUES ('") + root().toUtf8() + "', 'Movie')");
    }
    QString root() const { return dir.filePath(QStringLiteral("Library")); }
    // Sets the file's modification time back from the manual clock rather than from the system
    // time, so the age is exact whatever the real date: 24 * 40 hours puts it 40 days, or
    // 3,456,000 s, before clock.now().
    void putAged(const QString& relative, std::chrono::hours age) {
        const QString path = writeFile(root(), relative, "1\n");
        const qint64 at = clock.now().toSecsSinceEpoch() - std::chrono::seconds(age).count();
        struct utimbuf times {
            at, at
        };
        ::utime(QFile::encodeName(path).constData(), &times);
    }
    bool there(const QString& relative) const { return QFileInfo::exists(root() + u'/' + relative); }
    void store(const SubtitleCleanupSettings& values) { saveSubtitleCleanupSettings(*settings, values); }
    // Builds a new runner per call, so nothing carries over between runs except settings, database
    // and disk. The empty third argument stands where another test passes its remover of expired
    // originals; runs made here report no such step.
    SubtitleAutoCleanup autoCleanup() { return SubtitleAutoCleanup(*database, *settings, {}, clock); }

    std::unique_ptr<SettingsStore> settings;
    ManualClock clock;
};

TEST_F(SubtitleAutoCleanupTest, EachStepRunsOnlyWhileItsSwitchIsOn) {
    // One candidate per step: Film.de.srt has its video but the wrong language, Gone.en.srt has a
    // wanted language but no video, and the .bak is 40 days old. No file fits two steps, so the
    // counts below cannot hide an overlap.
    putAged(QStringLiteral("Film/Film.mkv"), std::chrono::hours(1));
    putAged(QStringLiteral("Film/Film.de.srt"), std::chrono::hours(1));
    putAged(QStringLiteral("Film/Gone.en.srt"), std::chrono::hours(1));
    putAged(QStringLiteral("Film/Film.en.srt.bak"), std::chrono::hours(24 * 40));

    std::vector<std::pair<AutoCleanupStep, int>> heard;
    const auto listen = [&](AutoCleanupStep step, int count) { heard.emplace_back(step, count); };
    ASSERT_TRUE(autoCleanup().runAutoCleanup(listen).has_value());
    // With nothing stored, the defaults leave every step off, and a step that did not remove
    // anything does not call the listener.
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(there(QStringLiteral("Film/Film.de.srt")) && there(QStringLiteral("Film/Gone.en.srt")) &&
                there(QStringLiteral("Film/Film.en.srt.bak")));

    // Languages on but nothing retained: still nothing goes.
    store(SubtitleCleanupSettings{}.withAutoLanguages(true));
    ASSERT_TRUE(autoCleanup().runAutoCleanup(listen).has_value());
    EXPECT_TRUE(there(QStringLiteral("Film/Film.de.srt")));

    // The retention window stays at its default, which the 40-day-old backup has to exceed.
    store(SubtitleCleanupSettings{}
              .withCleanBakFiles(true)
              .withCleanOrphans(true)
              .withAutoLanguages(true)
              .withRetainedLanguages({QStringLiteral("en")}));
    ASSERT_TRUE(autoCleanup().runAutoCleanup(listen).has_value());
    // Comparing whole vectors fixes the order as well as the counts: backups, then orphans, then
    // languages, with one call per step.
    EXPECT_EQ(heard, (std::vector<std::pair<AutoCleanupStep, int>>{{AutoCleanupStep::subtitleBackups, 1},
                                                                   {AutoCleanupStep::orphanSubtitles, 1},
                                                                   {AutoCleanupStep::languageMismatches, 1}}));
    EXPECT_FALSE(there(QStringLiteral("Film/Film.de.srt")) || there(QStringLiteral("Film/Gone.en.srt")) ||
                 there(QStringLiteral("Film/Film.en.srt.bak")));
}

TEST_F(SubtitleAutoCleanupTest, RemovedExpiredOriginalsAreAuditedAndTold) {
    // Reads the rows in the order they were written. If the query fails, the test is marked as
    // failed and an empty list is returned, so the missing value is never dereferenced.
    const auto autoCleanupAudits = [&] {
        auto rows = database->run([](DbSession& s) {
            return selectWhere<AuditLogEntries>(s, "WHERE operation = 'auto_cleanup' ORDER BY id");
        });
        EXPECT_TRUE(rows.has_value());
        return rows ? *rows : std::vector<AuditLogEntry>{};
    };
    // Zero has to come first: both rounds share one database, and the check for an empty audit log
    // would fail once the round with 2 has written its row.
    for (const int removed : {0, 2}) {
        SCOPED_TRACE(removed);
        std::vector<std::pair<AutoCleanupStep, int>> heard;
        // The remover just returns a number and touches no file, so this checks what the cleanup
        // does with the count: 0 is passed over in silence, 2 is told and audited.
        SubtitleAutoCleanup cleanup(
            *database, *settings, [removed]() -> Result<int> { return removed; }, clock);
        ASSERT_TRUE(cleanup.runAutoCleanup([&](AutoCleanupStep step, int count) { heard.emplace_back(step, count); })
                        .has_value());
        const std::vector<AuditLogEntry> audits = autoCleanupAudits();
        if (removed == 0) {
            EXPECT_TRUE(heard.empty());
            EXPECT_TRUE(audits.empty());
            continue;
        }
        EXPECT_EQ(heard, (std::vector<std::pair<AutoCleanupStep, int>>{{AutoCleanupStep::expiredOriginals, 2}}));
        // Exactly one row, which also shows that the round with 0 left none. It is an ASSERT
        // because audits[0] is read next.
        ASSERT_EQ(audits.size(), 1u);
        EXPECT_EQ(audits[0].details, std::optional(QStringLiteral("{\"count\":2,\"reason\":\"retention_policy\"}")));
    }
    // A count of 1 takes the singular, 3 below the plural.
    const SubtitleCleanupMessage one = autoCleanupNotice(AutoCleanupStep::expiredOriginals, 1);
    EXPECT_EQ(one.title, QStringLiteral("Auto-cleanup removed 1 expired original"));
    EXPECT_EQ(one.text, QStringLiteral("Files exceeded retention policy age limit."));
    EXPECT_EQ(autoCleanupNotice(AutoCleanupStep::expiredOriginals, 3).title,
              QStringLiteral("Auto-cleanup removed 3 expired originals"));
}

TEST_F(SubtitleAutoCleanupTest, TheBackupStepRunsAtMostOnceInADay) {
    store(SubtitleCleanupSettings{}.withCleanBakFiles(true).withBakRetentionDays(1));
    // The library holds no backup yet, but this run still writes the stamp: a run that removes 0
    // files uses up the day as well.
    EXPECT_EQ(autoCleanup().autoCleanSubtitleBackups().value(), 0);
    const auto stamp = settings->getString(QStringLiteral("subtitle_cleanup_last_auto_run"));
    ASSERT_TRUE(stamp.has_value());
    EXPECT_EQ(*stamp, clock.now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));

    // At 48 hours this backup is already past the one-day window, so if it survives the next run,
    // the daily limit alone is the reason.
    putAged(QStringLiteral("A/a.srt.bak"), std::chrono::hours(48));
    clock.advance(std::chrono::hours(23) + std::chrono::minutes(59));
    EXPECT_EQ(autoCleanup().autoCleanSubtitleBackups().value(), 0);
    EXPECT_TRUE(there(QStringLiteral("A/a.srt.bak")));
    // 23 h 59 min plus 1 min makes exactly 24 h since the stamp, and the step runs: the limit
    // includes its boundary.
    clock.advance(std::chrono::minutes(1));
    EXPECT_EQ(autoCleanup().autoCleanSubtitleBackups().value(), 1);
    EXPECT_FALSE(there(QStringLiteral("A/a.srt.bak")));

    // An unreadable stamp lets the step run.
    putAged(QStringLiteral("A/b.srt.bak"), std::chrono::hours(48));
    // The clock has not moved since the run that removed a.srt.bak, so a readable stamp from that
    // run would still hold the step back.
    settings->setString(QStringLiteral("subtitle_cleanup_last_auto_run"), QStringLiteral("yesterday-ish"));
    EXPECT_EQ(autoCleanup().autoCleanSubtitleBackups().value(), 1);
}

// The 28 fixed chips take their names from the shared language-name table
// through their three-letter codes.
TEST(SubtitleCleanupTexts, TheFixedLanguageChipsAreNamedInTheirOrder) {
    QStringList labels;
    // The empty argument adds no further languages, so just the fixed chips come back. Joining
    // them into one string checks names, codes, order and number at once.
    for (const RetainedLanguageChip& chip : retainedLanguageChips({})) labels << chip.label;
    EXPECT_EQ(labels.join(u", "),
              QStringLiteral("English (en), Spanish (es), French (fr), German (de), Italian (it), Portuguese (pt), "
                             "Dutch (nl), Swedish (sv), Norwegian (no), Danish (da), Finnish (fi), Polish (pl), "
                             "Czech (cs), Hungarian (hu), Romanian (ro), Greek (el), Turkish (tr), Russian (ru), "
                             "Ukrainian (uk), Arabic (ar), Hebrew (he), Hindi (hi), Thai (th), Vietnamese (vi), "
                             "Indonesian (id), Japanese (ja), Korean (ko), Chinese (zh)"));
}

TEST(SubtitleCleanupTexts, CountsChooseTheirWordsAndLongListsAreCut) {
    std::vector<OrphanSubtitleCandidate> orphans;
    // Twenty files of 512 bytes are 10,240 bytes, shown as 10.0 KB in the text below.
    for (int i = 0; i < 20; ++i) orphans.push_back({QStringLiteral("/m/Show/o%1.srt").arg(i), std::nullopt, 512, {}});
    const SubtitleCleanupConfirmation many = orphanConfirmation(orphans, 30);
    EXPECT_EQ(many.title, QStringLiteral("Move orphan subtitles to the trash?"));
    EXPECT_TRUE(
        many.text.startsWith(QStringLiteral("No video was found for these 20 subtitle files (10.0 KB): none "
                                            "beside them, and none beside a Subs folder they are in.")))
        << many.text.toStdString();
    // Fifteen files are listed and the sixteenth line counts the rest: 20 - 15 = 5.
    ASSERT_EQ(many.fileLines.size(), 16);
    EXPECT_EQ(many.fileLines.front(), QStringLiteral("o0.srt   /m/Show"));
    EXPECT_EQ(many.fileLines.back(), QStringLiteral("…and 5 more."));
    EXPECT_EQ(many.confirmLabel, QStringLiteral("Move to trash"));
    // With one file the pronouns change too, not just the noun, and a size below 1 KB stays in
    // bytes.
    const SubtitleCleanupConfirmation one = orphanConfirmation({orphans.front()}, 30);
    EXPECT_TRUE(
        one.text.startsWith(QStringLiteral("No video was found for this subtitle file (512 B): none beside "
                                           "it, and none beside a Subs folder it is in.")))
        << one.text.toStdString();

    // The two numbers choose their words separately: three files in the plural, one day in the
    // singular.
    EXPECT_EQ(noEligibleBackupsMessage(3, 1).text,
              QStringLiteral("Found 3 subtitle backup files, but none are older than 1 day. Lower the retention window "
                             "if you want to clean these up."));
    EXPECT_EQ(backupRunDoneMessage(1, 1).text, QStringLiteral("Removed 1 of 1 eligible backup file."));
    // The languages are shown just as passed in, aliases included, and 2048 bytes read as 2.0 KB.
    const SubtitleCleanupConfirmation languages =
        languageMismatchConfirmation({{QStringLiteral("/m/a.fr.srt"), QStringLiteral("fr"), 2048, {}}},
                                     {QStringLiteral("en"), QStringLiteral("eng")}, 30);
    EXPECT_EQ(languages.text, QStringLiteral("1 subtitle file (2.0 KB) is in a language that is not on your list (en, "
                                             "eng). Files whose name does not clearly say a language are left alone."));
    // Orphans are said to be moved to the trash and backups to be cleaned up, so the verb depends
    // on the step, not just on the count.
    EXPECT_EQ(autoCleanupNotice(AutoCleanupStep::orphanSubtitles, 1).title,
              QStringLiteral("Moved 1 orphan subtitle to the trash"));
    EXPECT_EQ(autoCleanupNotice(AutoCleanupStep::subtitleBackups, 2).title,
              QStringLiteral("Cleaned up 2 subtitle backups"));
}

}  // namespace
}  // namespace vlx::test
