#include "app/db/file_op_journal.h"

#include "app/platform/file_ops/file_identity.h"
#include "tests/db/feature_db_fixture.h"

#include <QFile>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

class FileOpJournalTest : public FeatureDb {
protected:
    FileOpIntent intentFor(const QString& source) {
        return FileOpIntent{QString(kFileOpRename),
                            source,
                            dir.filePath(QStringLiteral("new.mkv")),
                            QStringLiteral("Switching Yard"),
                            QStringLiteral("batch-1"),
                            7,
                            std::nullopt};
    }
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
    exec(*connection, "PRAGMA synchronous=NORMAL");
    const qint64 id = valueOf(journalFileOpIntent(*session, intentFor(source)));

    const auto open = valueOf(openFileOps(*session));
    ASSERT_EQ(open.size(), 1u);
    const auto identity = fileIdentity(source);
    ASSERT_TRUE(identity.has_value());
    EXPECT_EQ(open[0].sourceDevice, static_cast<qint64>(identity->device));
    EXPECT_EQ(open[0].sourceInode, static_cast<qint64>(identity->inode));
    EXPECT_EQ(open[0].itemId, 7);
    // The connection's usual sync level comes back after the synced commit.
    EXPECT_EQ(queryInt(*connection, "PRAGMA synchronous"), 1);

    ASSERT_TRUE(markFileOpsDone(*session, {id}));
    EXPECT_EQ(phaseOf(id), QStringLiteral("done"));
    // A closed step is never reopened or closed the other way.
    ASSERT_TRUE(markFileOpsAborted(*session, {id}));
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
    EXPECT_NE(open[0].sourceInode, open[1].sourceInode);
    EXPECT_FALSE(open[2].sourceInode.has_value());
    EXPECT_EQ(queryInt(*connection, "PRAGMA synchronous"), 1);
    EXPECT_TRUE(valueOf(journalFileOpIntents(*session, {})).isEmpty());
}

TEST_F(FileOpJournalTest, ClosesManyStepsPastTheStatementVariableLimit) {
    QList<qint64> ids;
    exec(*connection, "BEGIN");
    for (int i = 0; i < 1200; ++i) {
        exec(*connection,
             "INSERT INTO file_op_journal (op, source_path, target_path, record_source, phase) "
             "VALUES ('rename', 'a', 'b', 'Switching Yard', 'intent')");
        ids << connection->lastInsertRowId();
    }
    exec(*connection, "COMMIT");
    ASSERT_TRUE(markFileOpsAborted(*session, ids));
    EXPECT_TRUE(valueOf(openFileOps(*session)).empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM file_op_journal WHERE phase = 'aborted'"), 1200);
}

}  // namespace
}  // namespace vlx::test
