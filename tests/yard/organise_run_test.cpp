// Organising library files over real folders and a real encrypted library:
// episodes go into their show and season folders with their subtitles, rows
// and Track Record follow, undo puts everything back, a move that cannot be
// written down stops the run, nothing is ever put over a file, and a move
// whose record could not be written says so.
#include "app/core/json.h"
#include "app/core/processing_center.h"
#include "app/yard/organise/organise_dialog_texts.h"
#include "app/yard/organise/organise_run.h"

#include "app/db/file_op_journal.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "app/track_record/recovery/file_op_recovery.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/support/fixtures.h"
#include "tests/track_record/fix_undo_fixture.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <cerrno>
#include <mutex>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Fixture for the organise tests. episode() puts a file on disk and stores its row, so disk and
// database agree when a run starts, and plan() turns such items into the moves that the run
// carries out. row() reads an episode back by id, because its path is what a move changes.
class OrganiseRunTest : public test::FixUndoFixture {
protected:
    // A library episode of `show` at `relative` under the root.
    OrganiseItem episode(const QString& relative, const QString& show, int season, int number) {
        OrganiseItem item;
        // The content is the relative path itself, so the bytes tell which file it is wherever it
        // ends up. Tests rebuild it with path.mid(root.size() + 1), where the + 1 skips the slash
        // after the root.
        item.path = put(relative, relative.toUtf8());
        item.fileName = QFileInfo(item.path).fileName();
        item.showName = show;
        item.season = season;
        item.id = addEpisodes({{item.path, show, std::nullopt, std::nullopt, season, number}}).front();
        return item;
    }

    // Plans the ShowSeason layout with the root as the place to organise into and as the one
    // library root. The film tests pass a Films folder as the fourth value instead, and their
    // targets come out below it. A plan moves nothing, so a test can still change the disk between
    // planning and running.
    OrganisePlan plan(const QList<OrganiseItem>& items) {
        return buildOrganisePlan({items, OrganiseLayout::ShowSeason, root, root, {root}, false});
    }

    // Makes the database refuse new rows of `table`, as a full or broken one would.
    void refuseInserts(const QByteArray& table) {
        // ABORT makes the INSERT fail while updates and deletes on the table go on working. The
        // trigger's name is built from the table's, so a test can drop it by name and let inserts
        // through again.
        execute("CREATE TRIGGER refuse_" + table + " BEFORE INSERT ON " + table +
                " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }

    // An unknown id is reported as a failure but does not end the test. The empty episode returned
    // then lets the caller's comparisons go on without a crash.
    LibraryEpisode row(qint64 id) {
        for (const LibraryEpisode& found : episodes()) {
            if (found.id == id) return found;
        }
        ADD_FAILURE() << "no episode row " << id;
        return {};
    }
};

// Covers the whole round trip: three episodes of two shows and one subtitle are moved, then
// checked on disk, in the rows, in Track Record and in the audit log, and finally undone together.
TEST_F(OrganiseRunTest, AFlatFolderOfEpisodesGoesIntoShowAndSeasonFoldersAndUndoPutsItBack) {
    const OrganiseItem first = episode(u"Incoming/Quiet.Marsh.S01E01.mkv"_s, u"Quiet Marsh"_s, 1, 1);
    const OrganiseItem second = episode(u"Incoming/Quiet.Marsh.S02E04.mkv"_s, u"Quiet Marsh"_s, 2, 4);
    const OrganiseItem third = episode(u"Incoming/Harbour.Lights.S01E02.mkv"_s, u"Harbour Lights"_s, 1, 2);
    const QString subtitle = put(u"Incoming/Quiet.Marsh.S01E01.en.srt"_s, "marsh subtitle");
    // episode() stores no subtitle path, so it is set here. Without it there would be no stored
    // path for the run to update, and the subtitlePath checks below would have nothing to follow.
    execute("UPDATE library_episodes SET subtitle_path = ? WHERE id = ?", {subtitle, first.id});

    // The run hands back a future. qWaitFor keeps the event loop turning while it works and gives
    // up after ten seconds, where result() alone would block for as long as the run takes.
    QFuture<OrganiseRunResult> run = runOrganise(database, plan({first, second, third}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 10000));
    const OrganiseRunResult result = run.result();
    // Progress and the moved count are in planned videos. Four files change place here, but the
    // subtitle travels as part of its video, so both numbers are 3.
    EXPECT_EQ(run.progressMaximum(), 3);

    EXPECT_EQ(result.moved, 3);
    EXPECT_TRUE(result.failures.isEmpty()) << result.failures.join(u"; "_s).toStdString();
    EXPECT_TRUE(result.notRecorded.isEmpty());
    EXPECT_FALSE(result.stoppedBy);
    EXPECT_EQ(result.removedFolders, 1);  // Incoming, left empty; never the root
    EXPECT_FALSE(QFileInfo::exists(at(u"Incoming"_s)));
    EXPECT_TRUE(QFileInfo(root).isDir());

    const QString firstTarget = at(u"Quiet Marsh/Season 01/Quiet.Marsh.S01E01.mkv"_s);
    const QString subtitleTarget = at(u"Quiet Marsh/Season 01/Quiet.Marsh.S01E01.en.srt"_s);
    EXPECT_EQ(test::readFile(firstTarget), "Incoming/Quiet.Marsh.S01E01.mkv");
    EXPECT_EQ(test::readFile(subtitleTarget), "marsh subtitle");
    EXPECT_TRUE(QFileInfo::exists(at(u"Quiet Marsh/Season 02/Quiet.Marsh.S02E04.mkv"_s)));
    EXPECT_TRUE(QFileInfo::exists(at(u"Harbour Lights/Season 01/Harbour.Lights.S01E02.mkv"_s)));

    // The row is found under the id it had before the run, so it was updated in place and anything
    // that refers to that id still holds.
    const LibraryEpisode moved = row(first.id);
    EXPECT_EQ(moved.filePath, firstTarget);
    EXPECT_EQ(moved.displayPath, firstTarget);
    EXPECT_EQ(moved.fileName, u"Quiet.Marsh.S01E01.mkv"_s);
    EXPECT_EQ(moved.subtitlePath, subtitleTarget);
    EXPECT_EQ(row(third.id).filePath, at(u"Harbour Lights/Season 01/Harbour.Lights.S01E02.mkv"_s));

    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 4u);  // three videos and one subtitle
    QList<qint64> ids;
    for (const TrackRecordEntry& entry : entries) {
        ids << entry.id;
        EXPECT_EQ(entry.source, u"Organise"_s);
        EXPECT_EQ(entry.changeType, u"move"_s);
        // Two empty optionals compare equal, so this alone would pass if no entry had a batch. The
        // has_value() check after the loop rules that out.
        EXPECT_EQ(entry.batchId, entries.front().batchId);
        EXPECT_EQ(Json::parse(entry.details.value_or(QString()).toStdString())["layout"], "showSeason");
    }
    EXPECT_TRUE(entries.front().batchId.has_value());
    // The subtitle's entry comes straight after its video's. Its sidecarOf names the video's new
    // path, not the one it left.
    const Json sidecar = Json::parse(entries[1].details.value_or(QString()).toStdString());
    EXPECT_EQ(entries[1].sourcePath, subtitle);
    EXPECT_EQ(sidecar["sidecarOf"], firstTarget.toStdString());
    const auto audits = audit();
    ASSERT_FALSE(audits.empty());
    const Json firstAudit = Json::parse(audits.front().details.value_or(QString()).toStdString());
    EXPECT_EQ(firstAudit["from"], first.path.toStdString());
    // The audit log has the video's line count the subtitle, while Track Record gives the subtitle
    // an entry of its own.
    EXPECT_EQ(firstAudit["sidecars"], 1);
    EXPECT_EQ(firstAudit["crossVolume"], false);
    EXPECT_TRUE(journalSettled());

    // All four entries are undone in one call, the subtitle's included, so the files, both stored
    // paths and the folders should be back as they were before the run.
    const TrackRecordUndoResult undone = undo(ids);
    EXPECT_TRUE(undone.messages.isEmpty()) << undone.messages.join(u"; "_s).toStdString();
    for (const OrganiseItem& item : {first, second, third}) {
        EXPECT_EQ(test::readFile(item.path), item.path.mid(root.size() + 1).toUtf8());
        EXPECT_EQ(row(item.id).filePath, item.path);
    }
    EXPECT_EQ(test::readFile(subtitle), "marsh subtitle");
    EXPECT_EQ(row(first.id).subtitlePath, subtitle);
    EXPECT_FALSE(QFileInfo::exists(firstTarget));
    // The show and season folders the run made leave with the files.
    for (const QString& made : {u"Quiet Marsh"_s, u"Harbour Lights"_s}) EXPECT_FALSE(QFileInfo::exists(at(made)));
    EXPECT_TRUE(journalSettled());
}

// Only the folders the run made go, and only while empty: the user's own
// show folder and a season folder that took a file since then stay.
TEST_F(OrganiseRunTest, UndoKeepsFoldersThatWereThereOrHoldSomethingNew) {
    // Written before the run, so the show folder already exists and is not one that the run made.
    // Undo therefore has no claim on it, even without the picture inside.
    const QString art = put(u"Quiet Marsh/folder.jpg"_s, "art");
    const OrganiseItem first = episode(u"Incoming/Quiet.Marsh.S01E01.mkv"_s, u"Quiet Marsh"_s, 1, 1);
    const OrganiseItem second = episode(u"Incoming/Quiet.Marsh.S02E01.mkv"_s, u"Quiet Marsh"_s, 2, 1);
    QFuture<OrganiseRunResult> run = runOrganise(database, plan({first, second}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 10000));
    ASSERT_EQ(run.result().moved, 2);
    // Written after the run into a season folder that the run did make. Once the second episode
    // has left, this file alone keeps Season 02 from being empty.
    const QString added = put(u"Quiet Marsh/Season 02/notes.nfo"_s, "mine");

    QList<qint64> ids;
    for (const TrackRecordEntry& entry : trackRecord()) ids << entry.id;
    const TrackRecordUndoResult undone = undo(ids);
    EXPECT_TRUE(undone.messages.isEmpty()) << undone.messages.join(u"; "_s).toStdString();
    EXPECT_EQ(test::readFile(first.path), "Incoming/Quiet.Marsh.S01E01.mkv");
    // Season 01 was made by the run and is empty after the undo, so it goes. Reading the two files
    // below also shows that the folders holding them stayed.
    EXPECT_FALSE(QFileInfo::exists(at(u"Quiet Marsh/Season 01"_s)));
    EXPECT_EQ(test::readFile(added), "mine");
    EXPECT_EQ(test::readFile(art), "art");
}

// The first move made the show and season folders for both files; undone one
// at a time, oldest first, the folders go with the last file that leaves them,
// up to the first folder that holds something of the user's.
TEST_F(OrganiseRunTest, FoldersAnEarlierMoveMadeGoWithTheLastFileOfTheBatchThatLeavesThem) {
    const struct {
        QString show;
        bool usersFile;  // one put into the show folder after the run keeps that folder
    } cases[] = {{u"Lanes"_s, false}, {u"Marsh"_s, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.show.toStdString());
        const OrganiseItem first = episode(u"In/%1.S01E01.mkv"_s.arg(c.show), c.show, 1, 1);
        const OrganiseItem second = episode(u"In/%1.S01E02.mkv"_s.arg(c.show), c.show, 1, 2);
        QFuture<OrganiseRunResult> run = runOrganise(database, plan({first, second}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 10000));
        ASSERT_EQ(run.result().moved, 2);
        const QString users = c.show + u"/notes.txt"_s;
        if (c.usersFile) put(users, "mine");

        QList<qint64> ids;
        // Both cases share one database, so the list can also hold entries of the earlier case,
        // and the source path picks the right ones. Prepending the first file's id and appending
        // the second's gives oldest first, whatever order the entries are read in.
        for (const TrackRecordEntry& entry : trackRecord()) {
            if (entry.sourcePath == first.path) ids.prepend(entry.id);
            if (entry.sourcePath == second.path) ids.append(entry.id);
        }
        ASSERT_EQ(ids.size(), 2);
        const QString season = c.show + u"/Season 01"_s;
        TrackRecordUndoResult undone = undo({ids.front()});
        EXPECT_TRUE(undone.messages.isEmpty()) << undone.messages.join(u"; "_s).toStdString();
        // The second file still keeps the season folder the first move made.
        EXPECT_TRUE(QFileInfo(at(season)).isDir());
        // This undo has to remove folders that the other file's move made, and that move has
        // already been undone. The folders must therefore be known to the batch and not just to
        // the one entry.
        undone = undo({ids.back()});
        EXPECT_TRUE(undone.messages.isEmpty()) << undone.messages.join(u"; "_s).toStdString();

        EXPECT_EQ(test::readFile(first.path), first.path.mid(root.size() + 1).toUtf8());
        EXPECT_EQ(test::readFile(second.path), second.path.mid(root.size() + 1).toUtf8());
        EXPECT_FALSE(QFileInfo::exists(at(season)));
        // Without a user's file the show folder goes too (Lanes); with notes.txt in it only the
        // season folder goes and the show folder stays (Marsh).
        EXPECT_EQ(QFileInfo(at(c.show)).isDir(), c.usersFile);
        if (c.usersFile) {
            EXPECT_EQ(test::readFile(at(users)), "mine");
        }
    }
}

// A move is written to the journal before the file is touched. When that fails, the next file
// would meet the same trouble, so the run ends there instead of listing a failure for each file.
TEST_F(OrganiseRunTest, AMoveThatCannotBeWrittenDownStopsTheRunAndTheJobFails) {
    const OrganiseItem first = episode(u"Incoming/Quiet.Marsh.S01E01.mkv"_s, u"Quiet Marsh"_s, 1, 1);
    const OrganiseItem second = episode(u"Incoming/Quiet.Marsh.S01E02.mkv"_s, u"Quiet Marsh"_s, 1, 2);
    refuseInserts("file_op_journal");

    ProcessingCenter processing{QString()};
    QFuture<OrganiseRunResult> run = runOrganise(database, plan({first, second}), {}, &processing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 10000));
    const OrganiseRunResult result = run.result();

    ASSERT_TRUE(result.stoppedBy.has_value());
    // The reason starts with the name of the file that the run stopped at, and the same text
    // reaches the job's error and the summary's detail below.
    EXPECT_TRUE(result.stoppedBy->startsWith(u"Quiet.Marsh.S01E01.mkv: "_s)) << result.stoppedBy->toStdString();
    EXPECT_EQ(result.moved, 0);
    EXPECT_TRUE(result.failures.isEmpty()) << "one stop, not one failure per file";
    EXPECT_EQ(run.progressValue(), 0) << "the second file is not tried";
    EXPECT_TRUE(QFileInfo::exists(first.path));
    EXPECT_TRUE(QFileInfo::exists(second.path));
    ASSERT_EQ(processing.jobs().size(), 1u);
    EXPECT_EQ(processing.jobs().front().state, ProcessingState::Failed);
    EXPECT_EQ(processing.jobs().front().error, result.stoppedBy);

    const OrganiseRunSummary summary = organiseRunSummary(result);
    EXPECT_EQ(summary.title, u"Organize stopped"_s);
    EXPECT_EQ(summary.line, u"Files already moved are in Track Record; Undo puts them back."_s);
    EXPECT_EQ(summary.detail, *result.stoppedBy);
}

// A taken target is the trouble of one file: it goes into failures, stoppedBy is not involved, and
// the next file is still moved.
TEST_F(OrganiseRunTest, ATargetTakenAfterThePlanIsLeftAloneAndTheFileStays) {
    const OrganiseItem taken = episode(u"Quiet.Marsh.S01E01.mkv"_s, u"Quiet Marsh"_s, 1, 1);
    const OrganiseItem free = episode(u"Quiet.Marsh.S01E02.mkv"_s, u"Quiet Marsh"_s, 1, 2);
    // The plan is built while the target is still free, so it lists both moves. Putting the
    // intruder down first would let the planner see it, and the check at the moment of moving
    // would go untested.
    const OrganisePlan confirmed = plan({taken, free});
    const QString intruder = put(u"Quiet Marsh/Season 01/Quiet.Marsh.S01E01.mkv"_s, "arrived meanwhile");

    // runOrganisePlan does the same work as runOrganise but returns the result directly, so there
    // is no future to wait for.
    const OrganiseRunResult result = runOrganisePlan(*database, confirmed);

    EXPECT_EQ(result.moved, 1);
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_EQ(result.failures.front(), u"Quiet.Marsh.S01E01.mkv: A file is already there: %1"_s.arg(intruder));
    EXPECT_EQ(test::readFile(intruder), "arrived meanwhile");
    EXPECT_EQ(test::readFile(taken.path), "Quiet.Marsh.S01E01.mkv");
    EXPECT_EQ(row(taken.id).filePath, taken.path);
    EXPECT_TRUE(QFileInfo::exists(at(u"Quiet Marsh/Season 01/Quiet.Marsh.S01E02.mkv"_s)));
    EXPECT_TRUE(QFileInfo(root).isDir());  // files sat in the root itself: it is never removed
    // Just the file that moved has an entry. The refused one leaves neither an entry nor an open
    // journal step.
    EXPECT_EQ(trackRecord().size(), 1u);
    EXPECT_TRUE(journalSettled());
}

TEST_F(OrganiseRunTest, TheRunIsAProcessingJobThatFollowsEachFileAndEndsWithWhatItDid) {
    const OrganiseItem taken = episode(u"Quiet.Marsh.S01E01.mkv"_s, u"Quiet Marsh"_s, 1, 1);
    const OrganiseItem free = episode(u"Quiet.Marsh.S01E02.mkv"_s, u"Quiet Marsh"_s, 1, 2);
    const OrganisePlan confirmed = plan({taken, free});
    put(u"Quiet Marsh/Season 01/Quiet.Marsh.S01E01.mkv"_s, "arrived meanwhile");

    ProcessingCenter processing{QString()};
    // The slot below runs in whichever thread emits changed, which can be the run's own, so the
    // list of steps needs a lock there and where it is read at the end.
    std::mutex seenLock;
    QStringList steps;
    // Connected before the run starts so that the first step is not missed. The direct connection
    // reads the job at the moment of each signal; a queued one would run later and could find the
    // job already several steps on.
    QObject::connect(
        &processing, &ProcessingCenter::changed, &processing,
        [&] {
            const std::vector<ProcessingJob> jobs = processing.jobs();
            if (jobs.empty()) return;
            const std::lock_guard lock(seenLock);
            // A step is kept once however often changed is emitted while it lasts, so the expected
            // list does not depend on the number of signals.
            if (steps.isEmpty() || steps.last() != jobs.front().step) steps << jobs.front().step;
        },
        Qt::DirectConnection);
    QFuture<OrganiseRunResult> run = runOrganise(database, confirmed, {}, &processing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 10000));

    const std::vector<ProcessingJob> jobs = processing.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    const ProcessingJob& job = jobs.front();
    EXPECT_TRUE(job.id.startsWith(u"organize-"_s)) << job.id.toStdString();
    EXPECT_EQ(job.title, u"Organize 2 files"_s);
    // One failed file is enough to make the job Failed, though the other one moved. The step then
    // tells what was done and the error what was not.
    EXPECT_EQ(job.state, ProcessingState::Failed);
    EXPECT_EQ(job.step, u"Moved 1 file"_s);
    EXPECT_EQ(job.error, u"1 could not be moved"_s);
    const std::lock_guard lock(seenLock);
    // The refused file has its "Moving" step as well, because the step is set before the move is
    // tried. Tidying comes after the last file, and the closing text replaces it.
    EXPECT_EQ(steps, QStringList({u"Starting"_s, u"Moving Quiet.Marsh.S01E01.mkv"_s, u"Moving Quiet.Marsh.S01E02.mkv"_s,
                                  u"Tidying folders"_s, u"Moved 1 file"_s}));
}

TEST_F(OrganiseRunTest, AMoveWhoseRecordFailsSaysMovedNotRecordedAndLeavesItsJournalForRecovery) {
    const OrganiseItem item = episode(u"Incoming/Quiet.Marsh.S01E01.mkv"_s, u"Quiet Marsh"_s, 1, 1);
    // The journal can still be written, so the move goes ahead. Just the Track Record entry that
    // should follow it is refused.
    refuseInserts("track_record_entries");

    const OrganiseRunResult result = runOrganisePlan(*database, plan({item}));

    const QString target = at(u"Quiet Marsh/Season 01/Quiet.Marsh.S01E01.mkv"_s);
    // The file is in its new place, so it counts as moved and is not a failure. What went wrong is
    // told through notRecorded.
    EXPECT_EQ(result.moved, 1);
    EXPECT_TRUE(result.failures.isEmpty());
    ASSERT_EQ(result.notRecorded.size(), 1);
    EXPECT_TRUE(result.notRecorded.front().startsWith(u"Quiet.Marsh.S01E01.mkv: moved, not recorded"_s))
        << result.notRecorded.front().toStdString();
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(row(item.id).filePath, target);  // the row follows the file all the same
    EXPECT_TRUE(trackRecord().empty());
    const auto audits = audit();  // the move is in the audit log all the same, once
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits.front().targetPath, target);
    // The step stays open because its entry was never written. It is what recovery works from, so
    // closing it here would lose the move from Track Record for good.
    auto open = database->run([](DbSession& session) { return openFileOps(session); });
    ASSERT_TRUE(open.has_value());
    ASSERT_EQ(open->size(), 1u);
    EXPECT_EQ(open->front().targetPath, target);

    // The next start records what the run could not.
    execute("DROP TRIGGER refuse_track_record_entries");
    (void)recoverUnfinishedFileOps(*database);
    // The entry that recovery writes has the same source, change type and target as one written by
    // the run, so the journal step must hold enough to rebuild it.
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().source, u"Organise"_s);
    EXPECT_EQ(entries.front().changeType, u"move"_s);
    EXPECT_EQ(entries.front().targetPath, target);
    EXPECT_TRUE(journalSettled());
}

// Missing audit lines weigh less than missing Track Record entries: the move counts as recorded,
// its journal step is closed, and nothing is left for recovery.
TEST_F(OrganiseRunTest, AnAuditLineThatCannotBeWrittenLeavesTheMoveRecorded) {
    const OrganiseItem item = episode(u"Incoming/Quiet.Marsh.S02E01.mkv"_s, u"Quiet Marsh"_s, 2, 1);
    refuseInserts("audit_log_entries");
    const OrganiseRunResult result = runOrganisePlan(*database, plan({item}));

    EXPECT_TRUE(result.notRecorded.isEmpty()) << result.notRecorded.join(u'\n').toStdString();
    const QString target = at(u"Quiet Marsh/Season 02/Quiet.Marsh.S02E01.mkv"_s);
    EXPECT_EQ(row(item.id).filePath, target);
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().targetPath, target);
    EXPECT_TRUE(journalSettled());
    // Shows that the trigger did refuse the line, so the checks above were made with the audit log
    // really failing.
    EXPECT_TRUE(audit().empty());
}

TEST_F(OrganiseRunTest, AMoveToAnotherFileSystemIsCopiedAndItsAuditLineSaysSo) {
    const OrganiseItem item = episode(u"Incoming/Quiet.Marsh.S01E01.mkv"_s, u"Quiet Marsh"_s, 1, 1);
    test::ScriptedFileCalls calls;
    // Every rename out of Incoming crosses to another file system.
    calls.onRenameNoReplace = [&](const QByteArray& from, const QByteArray&) -> std::optional<int> {
        // EXDEV is what a rename reports when the two paths are on different file systems. It is
        // limited to files lying directly in Incoming, so the later rename that puts the finished
        // copy in place, within the target folder, still works. Returning nullopt leaves a call to
        // the real file system.
        if (QFileInfo(QFile::decodeName(from)).path() == at(u"Incoming"_s)) return EXDEV;
        return std::nullopt;
    };
    // The scripted calls are in force while this object lives. It is declared after calls, so it
    // is destroyed first and never points at a script that is gone.
    const ScopedFileSystemCalls installed(calls);

    const OrganiseRunResult result = runOrganisePlan(*database, plan({item}));

    EXPECT_EQ(result.moved, 1) << result.failures.join(u"; "_s).toStdString();
    EXPECT_EQ(test::readFile(at(u"Quiet Marsh/Season 01/Quiet.Marsh.S01E01.mkv"_s)), "Incoming/Quiet.Marsh.S01E01.mkv");
    // The source is gone, so the copy ended as a move and did not leave two files behind.
    EXPECT_FALSE(QFileInfo::exists(item.path));
    const auto audits = audit();
    ASSERT_EQ(audits.size(), 1u);
    // The audit line says true here and false for the plain renames in the first test, so a reader
    // of the log can tell a copy from a rename.
    EXPECT_EQ(Json::parse(audits.front().details.value_or(QString()).toStdString())["crossVolume"], true);
    EXPECT_EQ(trackRecord().size(), 1u);
    EXPECT_TRUE(journalSettled());
}

TEST_F(OrganiseRunTest, AFileThatCouldNotFollowIsNamedOnceWithItsReasonAndLeavesNoOpenStep) {
    // The video moves; the last disk step of a file that belongs with it
    // finds no room on the target drive, as on a nearly full one.
    struct Case {
        const char* name;
        bool crossVolume;  // a copy to another file system whose placement fails, else a rename
        bool film;         // "movie.mkv" leaving its folder: its "movie.nfo" is a sidecar and folder artwork alike
    };
    // The cases run one after another over the same root and database, so each has its own source
    // folder and its own target.
    for (const Case& given : {Case{"episode copied", true, false}, Case{"episode renamed", false, false},
                              Case{"film renamed", false, true}}) {
        SCOPED_TRACE(given.name);
        const QString folder = u"Incoming %1"_s.arg(QString::fromLatin1(given.name));
        OrganiseItem item;
        QString follower;
        OrganisePlan confirmed;
        if (given.film) {
            item.kind = OrganiseKind::Movie;
            item.path = put(folder + u"/movie.mkv"_s, "film");
            item.fileName = u"movie.mkv"_s;
            item.title = u"Night Ferry"_s;
            item.year = u"2001"_s;
            item.genre = u"Drama"_s;
            // movie.nfo has the video's base name and is also a folder artwork name, so two rules
            // pick it up. It must still be tried and reported once.
            follower = put(folder + u"/movie.nfo"_s, "nfo");
            LibraryMovie film;
            film.filePath = item.path;
            film.displayPath = item.path;
            film.fileName = item.fileName;
            film.title = item.title;
            item.id = addFilm(film);
            confirmed = buildOrganisePlan({{item}, OrganiseLayout::GenreFiles, root, at(u"Films"_s), {root}, false});
        } else {
            // Both episode cases end in the same Season 01 folder. Number 1 for the copied and 2
            // for the renamed one keeps the second from meeting the first one's file.
            const int number = given.crossVolume ? 1 : 2;
            item = episode(folder + u"/Quiet.Marsh.S01E0%1.mkv"_s.arg(number), u"Quiet Marsh"_s, 1, number);
            follower = put(folder + u"/Quiet.Marsh.S01E0%1.en.srt"_s.arg(number), "subtitle");
            execute("UPDATE library_episodes SET subtitle_path = ? WHERE id = ?", {follower, item.id});
            confirmed = plan({item});
        }
        test::ScriptedFileCalls calls;
        calls.onRenameNoReplace = [&](const QByteArray& from, const QByteArray& to) -> std::optional<int> {
            const QString source = QFile::decodeName(from);
            // When a copy is put in place, the source is a temporary name that no longer tells
            // which file it holds. The suffix of the target does: srt is the subtitle, mkv the
            // video.
            const bool toFollower = QFileInfo(QFile::decodeName(to)).suffix() == QFileInfo(follower).suffix();
            // In the rename cases just the follower's own rename fails, so the video has moved
            // before the trouble starts.
            if (!given.crossVolume) return source == follower ? std::optional(ENOSPC) : std::nullopt;
            // In the copied case everything leaving the folder has to be copied, video and
            // subtitle alike. The line below then refuses the last step of the subtitle, from its
            // partial file to its target.
            if (QFileInfo(source).path() == at(folder)) return EXDEV;
            if (toFollower && QFileInfo(source).fileName().startsWith(u".vlx-partial-"_s)) return ENOSPC;
            return std::nullopt;
        };
        const ScopedFileSystemCalls installed(calls);

        const OrganiseRunResult result = runOrganisePlan(*database, confirmed);

        const QString target = given.film ? at(u"Films/Drama/movie.mkv"_s)
                                          : at(u"Quiet Marsh/Season 01/"_s + item.fileName);
        EXPECT_EQ(result.moved, 1) << result.failures.join(u"; "_s).toStdString();
        EXPECT_EQ(test::readFile(target), given.film ? "film" : item.path.mid(root.size() + 1).toUtf8());
        EXPECT_TRUE(QFileInfo::exists(follower));
        // Exactly one line, so the film's NFO is not listed a second time as folder artwork. The
        // line gives the file's name and then the system's reason.
        ASSERT_EQ(result.sidecarsLeft.size(), 1) << result.sidecarsLeft.join(u"; "_s).toStdString();
        EXPECT_TRUE(result.sidecarsLeft.front().startsWith(QFileInfo(follower).fileName() + u": "_s))
            << result.sidecarsLeft.front().toStdString();
        EXPECT_TRUE(result.sidecarsLeft.front().contains(u"No space left on device"_s))
            << result.sidecarsLeft.front().toStdString();
        const OrganiseRunSummary summary = organiseRunSummary(result);
        // The summary counts this as a problem although the video itself moved and counts as such.
        EXPECT_TRUE(summary.problem);
        EXPECT_TRUE(summary.line.contains(u"1 file that belongs with them stayed where it was"_s))
            << summary.line.toStdString();
        EXPECT_TRUE(summary.detail.contains(result.sidecarsLeft.front())) << summary.detail.toStdString();
        EXPECT_TRUE(journalSettled());
        if (!given.film) {
            EXPECT_EQ(row(item.id).filePath, target);
            // The two stored paths part here: filePath follows the video, while subtitlePath keeps
            // naming the old place, where the subtitle still is.
            EXPECT_EQ(row(item.id).subtitlePath, follower);
        }
    }
}

// Two libraries are emptied at once, one with its file in the root itself and one with its file
// two folders down, to see how far up the tidying goes.
TEST_F(OrganiseRunTest, EmptiedFoldersGoButALibraryRootNeverDoes) {
    const QString otherRoot = dir.filePath(u"tv2"_s);
    for (const QString& path : {root, otherRoot}) {
        LibraryRoot library;
        library.path = path;
        ASSERT_TRUE(saveLibraryRoot(*database, library).has_value());
    }
    OrganiseItem item = episode(u"Quiet.Marsh.S01E01.mkv"_s, u"Quiet Marsh"_s, 1, 1);
    // Written with writeFile because put() works below the first root, and this file has to start
    // in the other one.
    const QString inbox = test::writeFile(otherRoot, u"Inbox/Quiet Marsh/Quiet.Marsh.S01E02.mkv"_s, "second");
    // Copied from the first item to keep the show name and season. The path, file name and id are
    // replaced, so the nested item has a row of its own.
    OrganiseItem nested = item;
    nested.path = inbox;
    nested.fileName = u"Quiet.Marsh.S01E02.mkv"_s;
    nested.id = addEpisodes({{inbox, u"Quiet Marsh"_s, std::nullopt, std::nullopt, 1, 2}}).front();

    const OrganiseRunResult result = runOrganisePlan(
        *database,
        buildOrganisePlan({{item, nested}, OrganiseLayout::ShowSeason, root, root, {root, otherRoot}, false}));

    EXPECT_EQ(result.moved, 2) << result.failures.join(u"; "_s).toStdString();
    EXPECT_EQ(result.removedFolders, 2);  // Inbox/Quiet Marsh and Inbox
    EXPECT_FALSE(QFileInfo::exists(otherRoot + u"/Inbox"_s));
    // Nothing is left in this folder once Inbox has gone, so being empty is not what saves it: the
    // upward walk stops at a library root.
    EXPECT_TRUE(QFileInfo(otherRoot).isDir());
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_TRUE(QFileInfo::exists(at(u"Quiet Marsh/Season 01/Quiet.Marsh.S01E02.mkv"_s)));
}

TEST_F(OrganiseRunTest, AnEmptiedFolderThatCannotBeDeletedIsLoggedAndStays) {
    const OrganiseItem item = episode(u"Incoming/Quiet.Marsh.S01E01.mkv"_s, u"Quiet Marsh"_s, 1, 1);
    test::ScriptedFileCalls calls;
    calls.onUnlinkAt = [&](const QByteArray& name, int flags) -> std::optional<int> {
        // AT_REMOVEDIR marks the removal of a folder, so unlinking files is not disturbed. Just
        // Incoming is refused, with an I/O error.
        if ((flags & AT_REMOVEDIR) != 0 && QFile::decodeName(name) == at(u"Incoming"_s)) return EIO;
        return std::nullopt;
    };
    const ScopedFileSystemCalls installed(calls);
    const test::LogCapture log;

    const OrganiseRunResult result = runOrganisePlan(*database, plan({item}));

    EXPECT_EQ(result.moved, 1) << result.failures.join(u"; "_s).toStdString();
    // The folder that stayed is not counted, and the move itself is still a success: tidying comes
    // afterwards and cannot undo it.
    EXPECT_EQ(result.removedFolders, 0);
    EXPECT_TRUE(QFileInfo(at(u"Incoming"_s)).isDir());
    EXPECT_TRUE(log.contains(u"LibraryCleanupService: failed to delete folder "_s + at(u"Incoming"_s) + u": "_s))
        << log.lines().join(u"\n"_s).toStdString();
}

// A film that loses its own folder takes the folder's NFO and poster along
// under its own name; one that keeps a title folder leaves them.
struct FilmLayoutCase {
    OrganiseLayout layout;
    const char* target;  // under Films
    const char* nfo;     // where movie.nfo ends up, under Films
    // 1 when the NFO and poster leave with the film and its old folder ends up empty, 0 when they
    // stay and keep it.
    int removedFolders;
};

// Adds the layout cases to the fixture above, so each case starts with its own root and database.
class OrganiseRunFilmTest : public OrganiseRunTest, public ::testing::WithParamInterface<FilmLayoutCase> {};

TEST_P(OrganiseRunFilmTest, FolderArtworkFollowsOnlyAFilmThatLeavesItsFolder) {
    const FilmLayoutCase& c = GetParam();
    OrganiseItem item;
    item.kind = OrganiseKind::Movie;
    item.path = put(u"Films/Night Ferry (2001)/Night.Ferry.2001.mkv"_s, "film");
    item.fileName = u"Night.Ferry.2001.mkv"_s;
    item.title = u"Night Ferry"_s;
    item.year = u"2001"_s;
    item.genre = u"Drama"_s;
    // movie.nfo does not share the name Night.Ferry.2001, so it is not a sidecar of this video. It
    // can come along only as artwork of the folder.
    put(u"Films/Night Ferry (2001)/movie.nfo"_s, "nfo");
    put(u"Films/Night Ferry (2001)/poster.jpg"_s, "poster");
    LibraryMovie film;
    film.filePath = item.path;
    film.displayPath = item.path;
    film.fileName = item.fileName;
    film.title = item.title;
    item.id = addFilm(film);

    const OrganisePlan confirmed = buildOrganisePlan({{item}, c.layout, root, at(u"Films"_s), {root}, false});
    // The artwork is not counted as a move of its own, and moved below is 1 in both layouts as
    // well.
    ASSERT_EQ(confirmed.moveCount(), 1);
    const OrganiseRunResult result = runOrganisePlan(*database, confirmed);

    EXPECT_EQ(result.moved, 1) << result.failures.join(u"; "_s).toStdString();
    const QString target = at(u"Films/"_s + QString::fromUtf8(c.target));
    EXPECT_EQ(test::readFile(target), "film");
    EXPECT_EQ(test::readFile(at(u"Films/"_s + QString::fromUtf8(c.nfo))), "nfo");
    EXPECT_EQ(result.removedFolders, c.removedFolders);
    ASSERT_EQ(films().size(), 1u);
    EXPECT_EQ(films().front().filePath, target);
}

// GenreFiles puts the film straight into Drama, so movie.nfo follows as Night.Ferry.2001.nfo and
// the emptied title folder is removed. Genre gives the film a new title folder below Drama;
// movie.nfo and the poster stay in the old one, which is therefore kept.
INSTANTIATE_TEST_SUITE_P(Layouts, OrganiseRunFilmTest,
                         ::testing::Values(FilmLayoutCase{OrganiseLayout::GenreFiles, "Drama/Night.Ferry.2001.mkv",
                                                          "Drama/Night.Ferry.2001.nfo", 1},
                                           FilmLayoutCase{OrganiseLayout::Genre,
                                                          "Drama/Night Ferry (2001)/Night.Ferry.2001.mkv",
                                                          "Night Ferry (2001)/movie.nfo", 0}));

}  // namespace
}  // namespace vlx
