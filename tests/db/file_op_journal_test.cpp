/*
 * Exercises the file operation journal through a database session, with files created in the
 * fixture's directory where a test needs a source identity. A step is written as an intent, may be
 * given its copy's identity while open, and is then closed as done or aborted; the tests read the
 * table back between these calls. Session and connection are used on the same data: the journal
 * functions run on the session, while raw SQL on the connection sets up rows and checks settings.
 */
#include "app/db/file_op_journal.h"

#include "app/platform/file_ops/file_identity.h"
#include "tests/db/feature_db_fixture.h"

#include <QFile>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

class FileOpJournalTest : public FeatureDb {
protected:
    // Only the source varies, so every step a test builds shares one target, batch and item id 7.
    // The journal must therefore accept many open steps with the same target.
    FileOpIntent intentFor(const QString& source) {
        return FileOpIntent{QString(kFileOpRename),
                            source,
                            dir.filePath(QStringLiteral("new.mkv")),
                            QStringLiteral("Switching Yard"),
                            QStringLiteral("batch-1"),
                            7,
                            std::nullopt};
    }
    // A failed lookup gives an empty string, which equals no phase name the tests compare with, so
    // the expectation fails instead of an empty value being dereferenced.
    QString phaseOf(qint64 id) {
        auto value = session->queryValue("SELECT phase FROM file_op_journal WHERE id = ?", {id});
        return value && *value ? std::get<QString>(**value) : QString();
    }
};

TEST_F(FileOpJournalTest, AnIntentKeepsTheSourcesIdentityAndStaysOpenUntilClosed) {
    const QString source = dir.filePath(QStringLiteral("old.mkv"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // NORMAL reads back as 1 and FULL as 2, so a journal write that raised the level and left it
    // there would show up in the later check.
    exec(*connection, "PRAGMA synchronous=NORMAL");
    const qint64 id = valueOf(journalFileOpIntent(*session, intentFor(source)));

    const auto open = valueOf(openFileOps(*session));
    ASSERT_EQ(open.size(), 1u);
    const auto identity = fileIdentity(source);
    ASSERT_TRUE(identity.has_value());
    // SQLite integers are signed 64-bit, so the identity is cast the same way before comparing. An
    // empty optional on the left compares unequal, so a missing identity fails here without a
    // crash.
    EXPECT_EQ(open[0].sourceDevice, static_cast<qint64>(identity->device));
    EXPECT_EQ(open[0].sourceInode, static_cast<qint64>(identity->inode));
    EXPECT_EQ(open[0].itemId, 7);
    // The connection's usual sync level comes back after the synced commit.
    EXPECT_EQ(queryInt(*connection, "PRAGMA synchronous"), 1);

    ASSERT_TRUE(markFileOpsDone(*session, {id}));
    EXPECT_EQ(phaseOf(id), QStringLiteral("done"));
    // A closed step is never reopened or closed the other way.
    ASSERT_TRUE(markFileOpsAborted(*session, {id}));
    // Aborting a done step reports success yet changes nothing, so a true result does not mean
    // that a row was closed by that call.
    EXPECT_EQ(phaseOf(id), QStringLiteral("done"));
    EXPECT_TRUE(valueOf(openFileOps(*session)).empty());
}

// Steps written together are all open, in list order, each with its own
// source's identity; a source not there is written without one (recovery
// then closes it as never taken).
TEST_F(FileOpJournalTest, StepsWrittenTogetherAreOpenInOrderWithTheirSourcesIdentities) {
    const QString first = dir.filePath(QStringLiteral("a.mkv"));
    const QString second = dir.filePath(QStringLiteral("a.en.srt"));
    for (const QString& path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    exec(*connection, "PRAGMA synchronous=NORMAL");
    FileOpIntent sidecar = intentFor(second);
    sidecar.op = QString(kFileOpSidecar);
    const QList<qint64> ids =
        valueOf(journalFileOpIntents(*session, {intentFor(first), sidecar, intentFor(dir.filePath(u"gone.mkv"_s))}));

    const auto open = valueOf(openFileOps(*session));
    ASSERT_EQ(open.size(), 3u);
    ASSERT_EQ(ids.size(), 3);
    const QStringList sources{first, second, dir.filePath(u"gone.mkv"_s)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(open[i].id, ids[i]);
        EXPECT_EQ(open[i].sourcePath, sources[i]);
    }
    EXPECT_EQ(open[1].op, QString(kFileOpSidecar));
    EXPECT_EQ(open[1].sourceInode, static_cast<qint64>(fileIdentity(second)->inode));
    // Two files that exist side by side have different inodes, so this catches one source's
    // identity being written to every row of the batch.
    EXPECT_NE(open[0].sourceInode, open[1].sourceInode);
    EXPECT_FALSE(open[2].sourceInode.has_value());
    EXPECT_EQ(queryInt(*connection, "PRAGMA synchronous"), 1);
    // An empty list is a success with no ids, not an error.
    EXPECT_TRUE(valueOf(journalFileOpIntents(*session, {})).isEmpty());
}

// More steps than one statement holds, after the newest step was deleted:
// each id written back names its own step, none reuses an id handed out.
TEST_F(FileOpJournalTest, ManyStepsWrittenTogetherGetTheirOwnIdsAboveEveryEarlierOne) {
    const qint64 earlier = valueOf(journalFileOpIntent(*session, intentFor(dir.filePath(u"first.mkv"_s))));
    // The table is now empty. A plain integer key would hand out the same id again, while
    // AUTOINCREMENT remembers the highest one used; the check that the first new id is greater
    // than the earlier one depends on that.
    exec(*connection, "DELETE FROM file_op_journal WHERE id = ?", {earlier});
    QList<FileOpIntent> intents;
    QStringList present;
    // Indexes 0, 3, up to 147 get no file, so 50 sources are missing and 100 exist, mixed
    // throughout the list. An identity shifted by one row would then show.
    for (int i = 0; i < 150; ++i) {
        const QString source = dir.filePath(QStringLiteral("e%1.mkv").arg(i));
        // Every third source is missing: its row carries no identity.
        if (i % 3 != 0) {
            QFile file(source);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            present << source;
        }
        intents << intentFor(source);
    }
    const QList<qint64> ids = valueOf(journalFileOpIntents(*session, intents));

    ASSERT_EQ(ids.size(), intents.size());
    EXPECT_GT(ids.first(), earlier);
    const auto open = valueOf(openFileOps(*session));
    ASSERT_EQ(open.size(), static_cast<std::size_t>(intents.size()));
    for (int i = 0; i < ids.size(); ++i) {
        const FileOpJournalEntry& step = open[static_cast<std::size_t>(i)];
        EXPECT_EQ(step.id, ids[i]) << i;
        EXPECT_EQ(step.sourcePath, intents[i].source) << i;
        const auto identity = fileIdentity(intents[i].source);
        // Whether an identity is expected comes from the list of files created here, not from the
        // lookup above, so a lookup that wrongly found nothing could not hide a missing inode.
        EXPECT_EQ(step.sourceInode.has_value(), present.contains(intents[i].source)) << i;
        if (identity) {
            EXPECT_EQ(step.sourceInode, static_cast<qint64>(identity->inode)) << i;
        }
    }
}

// 1200 ids exceed 999, a common cap on bound variables in SQLite, so one placeholder per id in a
// single statement would not fit under that cap.
TEST_F(FileOpJournalTest, ClosesManyStepsPastTheStatementVariableLimit) {
    QList<qint64> ids;
    // One transaction around the inserts avoids a separate commit for each of the 1200 rows.
    exec(*connection, "BEGIN");
    for (int i = 0; i < 1200; ++i) {
        exec(*connection,
             "INSERT INTO file_op_journal (op, source_path, target_path, record_source, phase) "
             "VALUES ('rename', 'a', 'b', 'Switching Yard', 'intent')");
        // The id has to be read straight after its own insert, since the next one replaces it.
        ids << connection->lastInsertRowId();
    }
    exec(*connection, "COMMIT");
    ASSERT_TRUE(markFileOpsAborted(*session, ids));
    EXPECT_TRUE(valueOf(openFileOps(*session)).empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM file_op_journal WHERE phase = 'aborted'"), 1200);
}

// A journal an older build wrote keeps its open steps and gains the columns
// this build writes, so a copy's identity can be written to its steps.
TEST_F(FileOpJournalTest, AJournalFromAnOlderBuildGainsTheNewColumnsAndKeepsItsSteps) {
    // The replacement table has no columns for the source's size and link count or for the copy's
    // identity.
    exec(*connection, "DROP TABLE file_op_journal");
    exec(*connection,
         "CREATE TABLE file_op_journal (id INTEGER PRIMARY KEY AUTOINCREMENT, batch_id TEXT, item_id INTEGER, "
         "op TEXT NOT NULL, source_path TEXT NOT NULL, target_path TEXT NOT NULL, source_device INTEGER, "
         "source_inode INTEGER, record_source TEXT NOT NULL, details TEXT, phase TEXT NOT NULL, "
         "created_at INTEGER NOT NULL DEFAULT (strftime('%s','now')))");
    exec(*connection,
         "INSERT INTO file_op_journal (op, source_path, target_path, source_device, source_inode, record_source, "
         "phase) VALUES ('move', 'a', 'b', 1, 2, 'Organise', 'intent')");

    ASSERT_TRUE(createFileOpJournal(*session));
    // The second call runs on a table that already has the new columns. SQLite refuses to add a
    // column twice, so creation must cope with those already there.
    ASSERT_TRUE(createFileOpJournal(*session));

    const auto open = valueOf(openFileOps(*session));
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].sourceInode, 2);
    EXPECT_FALSE(open[0].copyInode.has_value());
    ASSERT_TRUE(journalFileOpCopy(*session, open[0].id, FileIdentity{5, 6}));
    const auto copied = valueOf(openFileOps(*session));
    // Device 5 and inode 6 differ, so swapped columns would be noticed.
    EXPECT_EQ(copied[0].copyDevice, 5);
    EXPECT_EQ(copied[0].copyInode, 6);
}

// The copy's identity goes only to a step still open, and synced; a closed
// step refuses it, so the move does not go on without its record.
TEST_F(FileOpJournalTest, ACopyIdentityIsWrittenOnlyToAnOpenStepWithTheSourcesSizeAndLinks) {
    const QString source = dir.filePath(QStringLiteral("old.mkv"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("twelve bytes"), 12);
    // QFile buffers writes, so closing puts all 12 bytes on disk before the journal records the
    // source's size.
    file.close();
    exec(*connection, "PRAGMA synchronous=NORMAL");
    const qint64 id = valueOf(journalFileOpIntent(*session, intentFor(source)));

    ASSERT_TRUE(journalFileOpCopy(*session, id, FileIdentity{3, 4}));
    const auto open = valueOf(openFileOps(*session));
    EXPECT_EQ(open[0].sourceSize, 12);
    // A newly created file has one name, hence one link.
    EXPECT_EQ(open[0].sourceLinks, 1);
    EXPECT_EQ(open[0].copyInode, 4);
    EXPECT_EQ(queryInt(*connection, "PRAGMA synchronous"), 1);
    ASSERT_TRUE(markFileOpsDone(*session, {id}));
    // Unlike aborting a closed step, which succeeds quietly, this call must report failure,
    // because the caller needs to know that the identity was not recorded.
    EXPECT_FALSE(journalFileOpCopy(*session, id, FileIdentity{3, 9}));
}

}  // namespace
}  // namespace vlx::test
