/*
 * Checks small helpers behind the naming and identification routines by calling them directly:
 * splitting paths into batches, reading file identities from disk, merging changes into a trigger
 * and choosing a folder name from suggestions. Only the file identity test touches the disk,
 * inside a temporary directory it creates itself. The others compare returned values, so the tests
 * share no state and can run in any order.
 */
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/pipeline_trigger_config.h"
#include "app/identify/present_library_files.h"
#include "app/naming/routines/folder_name_suggestions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace vlx;

TEST(IdentityBatches, PathsAreReadInBatchesOfAThousandInTheirOrder) {
    // 2500 paths make two full batches and a last one of 500. The files need not exist, because
    // only the list is split.
    QStringList paths;
    for (int i = 0; i < 2500; ++i) paths << QStringLiteral("/media/file-%1.mkv").arg(i);
    const QList<QStringList> batches = identityBatches(paths);
    ASSERT_EQ(batches.size(), 3);
    EXPECT_EQ(batches[0].size(), 1000);
    EXPECT_EQ(batches[1].size(), 1000);
    EXPECT_EQ(batches[2].size(), 500);
    EXPECT_EQ(batches[0] + batches[1] + batches[2], paths);
    // No paths give no batch at all, not one empty batch, and exactly 1000 paths do not open a
    // second one.
    EXPECT_TRUE(identityBatches({}).isEmpty());
    EXPECT_EQ(identityBatches(paths.mid(0, 1000)).size(), 1);
}

TEST(IdentityBatches, ABatchGivesEachPathsIdentityOrNoneInOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("first.mkv"));
    const QString linked = dir.filePath(QStringLiteral("linked.mkv"));
    const QString second = dir.filePath(QStringLiteral("second.mkv"));
    for (const QString& path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // A hard link is a second name for the same file, so both names must report one identity and a
    // link count of 2. The first file has to exist by now.
    ASSERT_EQ(::link(QFile::encodeName(first).constData(), QFile::encodeName(linked).constData()), 0);

    const auto identities = identityBatch({first, dir.filePath(QStringLiteral("gone.mkv")), linked, second});
    ASSERT_EQ(identities.size(), 4);
    // Checked before the entries are dereferenced. The missing file keeps its place as an empty
    // entry, so a caller can match results to paths by index.
    ASSERT_TRUE(identities[0] && identities[2] && identities[3]);
    EXPECT_FALSE(identities[1].has_value());
    EXPECT_EQ(identities[0]->identity, identities[2]->identity);
    EXPECT_EQ(identities[0]->linkCount, 2);
    EXPECT_NE(identities[0]->identity, identities[3]->identity);
}

TEST(PipelineTriggerCopy, GivenFieldsReplaceTheOldOnesAndTheRestIsCopied) {
    PipelineTrigger trigger;
    trigger.id = 4;
    trigger.templateId = 9;
    trigger.kind = PipelineTriggerKind::DriveAttached;
    trigger.enabled = false;
    trigger.serial = QStringLiteral("ABC123");
    trigger.label = QStringLiteral("Camera");
    trigger.partition = 2;
    trigger.folder = QStringLiteral("DCIM");
    trigger.createdAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4));
    trigger.lastFiredAt = QDateTime(QDate(2026, 2, 3), QTime(4, 5));
    trigger.lastResult = QStringLiteral("Ran 3 files");
    EXPECT_EQ(copyPipelineTrigger(trigger, {}), trigger);

    PipelineTriggerChanges changes;
    changes.cadence = ScheduleCadence::IntervalHours;
    changes.intervalHours = 6;
    changes.dailyAtMinutes = 90;
    // A null string and, below, a partition of 0 still count as given: they replace "DCIM" and 2.
    // Only a field left unset keeps the trigger's old value, as the label-only case shows.
    changes.folder = QString();
    changes.serial = QStringLiteral("XYZ");
    changes.label = QStringLiteral("Phone");
    changes.partition = 0;
    PipelineTrigger expected = trigger;
    expected.cadence = ScheduleCadence::IntervalHours;
    expected.intervalHours = 6;
    expected.dailyAtMinutes = 90;
    expected.folder = QString();
    expected.serial = QStringLiteral("XYZ");
    expected.label = QStringLiteral("Phone");
    expected.partition = 0;
    EXPECT_EQ(copyPipelineTrigger(trigger, changes), expected);

    PipelineTriggerChanges labelOnly;
    labelOnly.label = QStringLiteral("Phone");
    PipelineTrigger relabelled = trigger;
    relabelled.label = QStringLiteral("Phone");
    EXPECT_EQ(copyPipelineTrigger(trigger, labelOnly), relabelled);
}

TEST(FolderNameSuggestions, HintsComeLastAndFilesAreKeyedByTrimmedValues) {
    EXPECT_TRUE(suggestionIsHint(QStringLiteral("tmdb_hint")));
    EXPECT_FALSE(suggestionIsHint(QStringLiteral("format")));

    EXPECT_EQ(suggestionTitleKey(QStringLiteral("  The Thing \t")), QStringLiteral("the thing"));
    EXPECT_EQ(suggestionTitleKey(std::nullopt), QString());
    EXPECT_EQ(suggestionYear(QStringLiteral(" 1982 ")), 1982);
    // The whole trimmed text has to be a number; one trailing letter gives no year instead of
    // 1982.
    EXPECT_EQ(suggestionYear(QStringLiteral("1982a")), std::nullopt);
    EXPECT_EQ(suggestionYear(QString()), std::nullopt);
    EXPECT_EQ(suggestionYear(std::nullopt), std::nullopt);
    EXPECT_EQ(suggestionTrimmedName(QStringLiteral("  Heat ")), QStringLiteral("Heat"));
    EXPECT_EQ(suggestionTrimmedName(QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(suggestionTrimmedName(std::nullopt), std::nullopt);
}

TEST(FolderNameSuggestions, TheMostFrequentNameWinsAndTheEarliestOnATie) {
    const QList<NameCount> counts = {{QStringLiteral("Alien"), 2},
                                     {QStringLiteral("Aliens"), 3},
                                     {QStringLiteral("Alien 3"), 3},
                                     {QStringLiteral("Alien4"), 1}};
    const NameCount* best = &counts.front();
    // The best so far goes in as the first argument, which wins a tie: "Aliens" (3) replaces
    // "Alien" (2), then "Alien 3" (also 3) does not replace "Aliens". The result's address is
    // kept, so it must refer to an entry of the list.
    for (const NameCount& entry : counts) best = &largerCountOf(*best, entry);
    EXPECT_EQ(best->name, QStringLiteral("Aliens"));
    EXPECT_EQ(largerCountOf(counts[1], counts[2]).name, QStringLiteral("Aliens"));
    EXPECT_EQ(largerCountOf(counts[0], counts[1]).name, QStringLiteral("Aliens"));
}

}  // namespace
