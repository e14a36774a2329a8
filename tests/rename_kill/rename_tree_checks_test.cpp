/*
 * Damages a generated tree, its library rows, its Track Record or its journal in one known way at
 * a time and expects the shared tree checks to name that damage. Each test gets a fresh tree and
 * library, with a snapshot of the tree's contents taken before anything is touched. Small helpers
 * change the disk and the records separately, so that a test can make the two disagree. The checks
 * then compare the result with the snapshot, both as it stands and once the Track Record is
 * undone, and a parameterised case passes when one reported line holds its expected text.
 */
#include "app/db/file_op_journal.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "tests/catalog/test_database.h"
#include "tests/support/rename_tree_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace vlx::test {
namespace {

// The checks that the kill tests rely on must see each kind of damage a
// killed run could leave.
class RenameTreeChecksTest : public ::testing::Test {
public:
    // The members are initialised in this order, each from the ones above it, so they can't be
    // reordered freely. They are destroyed in reverse, which lets go of this database handle
    // before the temporary folder is removed.
    QTemporaryDir dir;
    QString appData = dir.filePath(QStringLiteral("appdata"));
    std::shared_ptr<LibraryDatabase> database = openTestDatabase(appData);
    RenameTree tree = generateRenameTree(*database, dir.filePath(QStringLiteral("tree")), appData, 11);
    TreeContents before = readTreeContents(tree.root);

    QString at(const char* relative) const { return at(QString::fromUtf8(relative)); }
    // The path is joined as plain text, so "../appdata/review_dismissals.json" climbs out of the
    // tree into the application data folder beside it.
    QString at(const QString& relative) const { return tree.root + QLatin1Char('/') + relative; }

    // Creates the file when it is not there, which the partial copy case needs, but not its
    // folder. A failed ASSERT returns from this helper only: the test is marked failed and its
    // body goes on.
    void overwrite(const char* relative, const QByteArray& content) const {
        QFile file(at(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(content), content.size());
    }

    // Writes a Track Record entry and nothing else: no file moves, and no library row is updated
    // here. From "Films/Movie.en.srt" the entry gets the absolute source path, the bare name
    // Movie.en.srt and the absolute path of Films as its source directory.
    void record(const char* fromText, const char* toText) {
        const QString from = QString::fromUtf8(fromText);
        const QString to = QString::fromUtf8(toText);
        TrackRecordEntry entry;
        entry.sourcePath = at(from);
        entry.targetPath = at(to);
        entry.originalFileName = QFileInfo(from).fileName();
        entry.newFileName = QFileInfo(to).fileName();
        entry.sourceDirectory = QFileInfo(at(from)).absolutePath();
        entry.changedAt = QDateTime::currentDateTimeUtc();
        entry.source = QStringLiteral("Switching Yard");
        entry.changeType = QStringLiteral("rename");
        // The id is fixed, so two calls in one test give two entries of the same batch.
        entry.batchId = QStringLiteral("batch-1");
        ASSERT_TRUE(saveTrackRecordEntry(*database, entry).has_value());
    }

    // Moves the file without telling any record. The target's folder is made first, since a rename
    // needs it to exist, and a target that is already taken fails the test instead of being
    // replaced.
    void renameOnDisk(const char* from, const char* to) const {
        QDir().mkpath(QFileInfo(at(to)).absolutePath());
        ASSERT_EQ(renameNoReplace(at(from), at(to)).outcome, RenameOutcome::Done);
    }

    // Changes the row while the files stay put. The values bind in the order of the question
    // marks: the new path first, then the path to look for.
    void pointFilmRowAt(const char* from, const char* to) const {
        ASSERT_TRUE(database->run([&](DbSession& session) {
            return session.execute("UPDATE library_movies SET file_path = ? WHERE file_path = ?", {at(to), at(from)});
        }));
    }

    // Looks at the state without undoing anything, for a test that must not get the undo's
    // findings mixed in.
    QStringList problemsBeforeUndo() { return renameTreeProblems(*database, tree, before, appData); }
    // What the checks find before the product's undo and after it.
    QStringList problems() { return problemsBeforeUndo() + undoneTreeProblems(database, tree, before, appData); }
};

// The empty list is the baseline for the damage cases: a check that complained about an untouched
// tree could make them pass for the wrong reason. No rename has run here, so an item due to be
// renamed must be reported as not at its new place.
TEST_F(RenameTreeChecksTest, AGeneratedTreeIsSoundAndOnlyItsStayingFilesAreWhereARunLeavesThem) {
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(problems(), QStringList());
    const QStringList unfinished = unfinishedRenames(*database, tree, before);
    EXPECT_TRUE(
        unfinished.contains(QStringLiteral("Downloads/Show.S01E01.mkv is not at Downloads/TV Shows/Show/"
                                           "Season 01/Show - S01E01.mkv")))
        << unfinished.join(QLatin1Char('\n')).toStdString();
    for (const QString& line : unfinished) {
        EXPECT_FALSE(line.startsWith(QLatin1String("Clash/")) || line.startsWith(QLatin1String("Taken/")) ||
                     line.startsWith(QLatin1String("Waiting/")))
            << line.toStdString();
    }
}

// The disk and the Track Record agree on the rename, but the Yard item and the library episode row
// keep the old path, so each of the two must be reported.
TEST_F(RenameTreeChecksTest, ARecordedRenameWhoseItemAndLibraryRowStayedIsFound) {
    renameOnDisk("Downloads/Show.S01E02.mkv", "Downloads/Show - S01E02.mkv");
    record("Downloads/Show.S01E02.mkv", "Downloads/Show - S01E02.mkv");
    const QStringList found = problemsBeforeUndo();
    EXPECT_TRUE(found.contains(QStringLiteral("The Yard still lists the renamed file ") +
                               at(QStringLiteral("Downloads/Show.S01E02.mkv"))))
        << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("A library episode row names a missing file: ") +
                               at(QStringLiteral("Downloads/Show.S01E02.mkv"))))
        << found.join(QLatin1Char('\n')).toStdString();
    for (const QString& line : found) EXPECT_FALSE(line.contains(QLatin1String("undo"))) << line.toStdString();
}

struct Damage {
    const char* name;  // of the case
    // Receives the running test itself; the fixture's members are public so that these lambdas can
    // reach them.
    std::function<void(RenameTreeChecksTest&)> apply;
    const char* expected;  // a part of one problem it must cause
};

// The fixture derives from the plain Test class, so the parameter has to come in through a second
// base.
class RenameTreeDamageTest : public RenameTreeChecksTest, public ::testing::WithParamInterface<Damage> {};

// Other problems may be listed too, because one damage can upset several checks; a single matching
// line is enough.
TEST_P(RenameTreeDamageTest, IsFound) {
    GetParam().apply(*this);
    const QStringList found = problems();
    const QString expected = QString::fromUtf8(GetParam().expected);
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const QString& line) { return line.contains(expected); }))
        << "expected " << GetParam().expected << " among:\n"
        << found.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Damages, RenameTreeDamageTest,
    ::testing::Values(
        Damage{"RenamedWithoutEntry",
               [](RenameTreeChecksTest& t) { t.renameOnDisk("Films/Movie.en.srt", "Films/x.srt"); },
               "Films/x.srt holds what was at Films/Movie.en.srt, with no Track Record entry"},
        Damage{"EntryWithoutRename", [](RenameTreeChecksTest& t) { t.record("Films/Movie.en.srt", "Films/x.srt"); },
               "(Films/Movie.en.srt -> Films/x.srt) moved no file"},
        Damage{"TwoEntriesForOneRename",
               [](RenameTreeChecksTest& t) {
                   t.renameOnDisk("Films/Movie.en.srt", "Films/x.srt");
                   t.record("Films/Movie.en.srt", "Films/x.srt");
                   // One move can account for only one of the two equal entries, so the other is
                   // reported as having moved no file.
                   t.record("Films/Movie.en.srt", "Films/x.srt");
               },
               "(Films/Movie.en.srt -> Films/x.srt) moved no file"},
        Damage{"RenamedBackWithoutEntry",
               [](RenameTreeChecksTest& t) {
                   t.renameOnDisk("Films/Movie.en.srt", "Films/x.srt");
                   t.record("Films/Movie.en.srt", "Films/x.srt");
                   // The file is back where it began while its entry remains, so the entry no
                   // longer matches any move on disk.
                   t.renameOnDisk("Films/x.srt", "Films/Movie.en.srt");
               },
               "(Films/Movie.en.srt -> Films/x.srt) moved no file"},
        Damage{"LibraryRowOnAnotherFile",
               [](RenameTreeChecksTest& t) { t.pointFilmRowAt("Films/Movie.mkv", "Films/poster.jpg"); },
               "A library film row names Films/poster.jpg, not the file it named at Films/Movie.mkv"},
        Damage{"StaleRowNowNamesAFile",
               [](RenameTreeChecksTest& t) { t.renameOnDisk("Stale/Show.S03E01.mkv", "Stale/Show - S03E01.mkv"); },
               "A stale library episode row now names Stale/Show - S03E01.mkv"},
        Damage{"TrashedWithoutSidecar",
               [](RenameTreeChecksTest& t) {
                   t.renameOnDisk("Leftovers/sample.mkv", ".vlx-trash/2024-05-01/sample.mkv");
               },
               "A trashed file has no .meta.json: .vlx-trash/2024-05-01/sample.mkv"},
        Damage{"TrashSidecarWithoutFile",
               [](RenameTreeChecksTest& t) {
                   // The new name marks the file as the sidecar of notes.nfo, which does not exist
                   // in that trash folder.
                   t.renameOnDisk("Leftovers/Old/notes.nfo", ".vlx-trash/2024-05-01/notes.nfo.meta.json");
               },
               "A trash sidecar has no file: .vlx-trash/2024-05-01/notes.nfo.meta.json"},
        Damage{"PartialCopyLeft", [](RenameTreeChecksTest& t) { t.overwrite("Films/.vlx-partial-Ab12", "partial"); },
               "A temporary file is left"},
        Damage{"CaseStepLeft",
               [](RenameTreeChecksTest& t) { t.renameOnDisk("Case/the wire s01e01.mkv", "Case/.vlxcase-17.tmp"); },
               "A temporary file is left"},
        Damage{"ContentChanged", [](RenameTreeChecksTest& t) { t.overwrite("Films/movie.nfo", "<movie/>"); },
               "After undo Films/movie.nfo holds another file's content"},
        Damage{"FileLost", [](RenameTreeChecksTest& t) { ASSERT_TRUE(QFile::remove(t.at("Films/poster.jpg"))); },
               "After undo Films/poster.jpg is missing"},
        Damage{"JournalStepLeftOpen",
               [](RenameTreeChecksTest& t) {
                   // Only the intent is journalled. No file is moved and nothing closes the step,
                   // so it is still open when the checks read the journal.
                   FileOpIntent intent;
                   intent.op = QString(kFileOpRename);
                   intent.source = t.at("Films/Movie.mkv");
                   intent.target = t.at("Films/M.mkv");
                   intent.recordSource = QStringLiteral("Switching Yard");
                   ASSERT_TRUE(journalFileOpIntent(*t.database, intent).has_value());
               },
               "A journal step is still open: rename"},
        Damage{"DismissalsDamaged",
               [](RenameTreeChecksTest& t) { t.overwrite("../appdata/review_dismissals.json", "{\"v"); },
               "The review decisions do not parse"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vlx::test
