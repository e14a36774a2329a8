/*
 * Replays runs killed in the middle of renames, moves, copies and rewrites, and checks how the
 * next start settles them. Each case first puts files and library rows in place, then journals its
 * steps, then changes the disk by hand up to the moment of the kill. Recovery runs on that state,
 * and the folder, the step phases, the Track Record and the episode rows are compared with what
 * the case expects. The order inside a case matters, since what is on the disk when a step is
 * journalled decides how it is settled later. The last test drives a real journalled rewrite
 * instead and watches its step open and close.
 */
#include "app/db/file_op_journal.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/recovery/journalled_content_replacement.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/track_record/recovery/file_op_recovery.h"
#include "tests/catalog/test_database.h"
#include "tests/platform/file_ops_test_files.h"
#include "tests/track_record/library_file_rows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace vlx::test {
using namespace Qt::StringLiterals;
namespace {

// One media folder and its library as a run left them when it was killed:
// steps journalled as the run journals them, then the disk cut at some moment.
class CutOffRun {
public:
    // The database is opened inside `dir_`, so `dir_` has to be declared before `database_`:
    // members are built in that order and destroyed in reverse. A constructor can't use the ASSERT
    // macros, which return, hence EXPECT.
    CutOffRun() : database_(openTestDatabase(dir_.path())) { EXPECT_TRUE(QDir(dir_.path()).mkpath(u"media"_s)); }

    // An empty name gives the media folder itself, which `disk` relies on.
    QString path(const QString& name) const { return dir_.filePath(u"media/"_s + name); }
    void file(const QString& name, const QByteArray& content) { ASSERT_TRUE(writeTestFile(path(name), content)); }
    void episodeRow(const QString& name) { ASSERT_TRUE(addLibraryFileRow(*database_, path(name), true)); }
    // Call this after the files of the starting state exist and before the change it announces. A
    // link made before the step leads to "aborted", the same link made after it to "done". A
    // failed write fails the test and yields 0.
    qint64 step(QLatin1StringView op, const QString& from, const QString& to) {
        const FileOpIntent intent{QString(op), path(from), path(to), u"Switching Yard"_s, u"batch-1"_s, {}, {}};
        auto id = journalFileOpIntent(*database_, intent);
        EXPECT_TRUE(id);
        steps_ << id.value_or(0);
        return id.value_or(0);
    }
    // Goes straight to the system call, so neither the journal nor the library learns of it, just
    // as after a kill. An existing file at `to` would be silently replaced, so chains must free a
    // name before using it.
    void rename(const QString& from, const QString& to) {
        ASSERT_EQ(::rename(QFile::encodeName(path(from)).constData(), QFile::encodeName(path(to)).constData()), 0);
    }
    // Both names then lead to one and the same file, unlike two files with equal content.
    void link(const QString& from, const QString& to) {
        ASSERT_EQ(::link(QFile::encodeName(path(from)).constData(), QFile::encodeName(path(to)).constData()), 0);
    }
    void remove(const QString& name) { ASSERT_EQ(::unlink(QFile::encodeName(path(name)).constData()), 0); }
    // The copy a move across volumes made of `from` at `to`, its identity
    // written to the step as the move writes it before the copy takes its name.
    void copyWrittenDown(qint64 stepId, const QString& from, const QString& to) {
        // Writes a second file with the same bytes, so the copy has an identity of its own. That
        // identity, not the content, is what later ties the file to the step.
        file(to, testFileContent(path(from)));
        ASSERT_TRUE(journalFileOpCopy(*database_, stepId, *fileIdentity(path(to))));
    }

    LibraryDatabase& database() { return *database_; }
    // Each entry of the folder as "name=content".
    QStringList disk() const {
        // The order is the one `folderEntries` gives, and the lists are compared as text, so a
        // case must name its files in that order too.
        QStringList shown;
        for (const QString& name : folderEntries(path(QString()))) {
            shown << name + u'=' + QString::fromUtf8(testFileContent(path(name)));
        }
        return shown;
    }
    // The phase of each step the run journalled, in journal order.
    QStringList phases() {
        QStringList shown;
        // Asks only for the ids that `step` collected; a step journalled in any other way does not
        // show up here.
        for (const qint64 id : std::as_const(steps_)) {
            auto value = database_->run([&](DbSession& session) {
                return session.queryValue("SELECT phase FROM file_op_journal WHERE id = ?", {id});
            });
            shown << (value && *value ? std::get<QString>(**value) : u"<none>"_s);
        }
        return shown;
    }
    // The new file names the Track Record got, in the order written.
    QStringList recorded() {
        auto rows =
            database_->run([](DbSession& session) { return selectWhere<TrackRecordEntries>(session, "ORDER BY id"); });
        QStringList names;
        for (const TrackRecordEntry& entry : rows.value_or(std::vector<TrackRecordEntry>{})) names << entry.newFileName;
        return names;
    }
    // The file names of the library's episode rows, in row order.
    QStringList episodeRows() {
        auto rows =
            database_->run([](DbSession& session) { return selectWhere<LibraryEpisodes>(session, "ORDER BY id"); });
        QStringList names;
        for (const LibraryEpisode& row : rows.value_or(std::vector<LibraryEpisode>{})) names << row.fileName;
        return names;
    }

private:
    QTemporaryDir dir_;
    std::shared_ptr<LibraryDatabase> database_;
    QList<qint64> steps_;
};

// One kill and what the next start must make of it. The lists are compared whole and in order, so
// an extra file, record or row fails the case as surely as a missing one.
struct RecoveryCase {
    const char* label;
    std::function<void(CutOffRun&)> cut;  // the journal and the disk at the kill
    QStringList disk;                     // the folder after recovery
    QStringList phases;                   // the run's steps after recovery
    QStringList recorded;                 // Track Record entries written
    // Cases that add no episode rows leave this out and so expect none.
    QStringList episodes = {};            // library rows after recovery
    bool reported = false;                // the user is told of a step left as it was
};

const QList<RecoveryCase>& recoveryCases() {
    static const QList<RecoveryCase> cases{
        {"a chain of renames, both done before their records",
         [](CutOffRun& run) {
             run.file(u"E01.mkv"_s, "one");
             run.file(u"E01.en.srt"_s, "sub one");
             run.file(u"E02.mkv"_s, "two");
             run.file(u"E02.en.srt"_s, "sub two");
             run.episodeRow(u"E01.mkv"_s);
             run.episodeRow(u"E02.mkv"_s);
             // Both steps are journalled while "E02.mkv" still holds "two". After the renames that
             // name holds "one", so names alone can't tell which step is done. The subtitles have
             // no step and were not moved: recovery takes them along, and "E02.en.srt" must become
             // "E03.en.srt" before "E01.en.srt" can take its name. The records are expected in
             // that same order.
             run.step(kFileOpRename, u"E02.mkv"_s, u"E03.mkv"_s);
             run.step(kFileOpRename, u"E01.mkv"_s, u"E02.mkv"_s);
             run.rename(u"E02.mkv"_s, u"E03.mkv"_s);
             run.rename(u"E01.mkv"_s, u"E02.mkv"_s);
         },
         {u"E02.en.srt=sub one"_s, u"E02.mkv=one"_s, u"E03.en.srt=sub two"_s, u"E03.mkv=two"_s},
         {u"done"_s, u"done"_s},
         {u"E03.mkv"_s, u"E03.en.srt"_s, u"E02.mkv"_s, u"E02.en.srt"_s},
         {u"E02.mkv"_s, u"E03.mkv"_s}},
        {"a chain whose second video's subtitle took the first one's old name",
         [](CutOffRun& run) {
             run.file(u"E01.mkv"_s, "one");
             run.file(u"E01.en.srt"_s, "sub one");
             run.file(u"E02.mkv"_s, "two");
             run.episodeRow(u"E01.mkv"_s);
             run.episodeRow(u"E02.mkv"_s);
             run.step(kFileOpRename, u"E02.mkv"_s, u"E03.mkv"_s);
             run.step(kFileOpRename, u"E01.mkv"_s, u"E02.mkv"_s);
             run.step(kFileOpSidecar, u"E01.en.srt"_s, u"E02.en.srt"_s);
             run.rename(u"E02.mkv"_s, u"E03.mkv"_s);
             run.rename(u"E01.mkv"_s, u"E02.mkv"_s);
             // "E02.en.srt" now belongs to the first video, but by name it looks like a subtitle
             // the second one left behind. Settling the first step must not carry it on to
             // "E03.en.srt".
             run.rename(u"E01.en.srt"_s, u"E02.en.srt"_s);
         },
         {u"E02.en.srt=sub one"_s, u"E02.mkv=one"_s, u"E03.mkv=two"_s},
         {u"done"_s, u"done"_s, u"done"_s},
         {u"E03.mkv"_s, u"E02.mkv"_s, u"E02.en.srt"_s},
         {u"E02.mkv"_s, u"E03.mkv"_s}},
        {"a chain of renames cut after its first",
         [](CutOffRun& run) {
             run.file(u"E01.mkv"_s, "one");
             run.file(u"E02.mkv"_s, "two");
             run.episodeRow(u"E01.mkv"_s);
             run.episodeRow(u"E02.mkv"_s);
             run.step(kFileOpRename, u"E02.mkv"_s, u"E03.mkv"_s);
             run.step(kFileOpRename, u"E01.mkv"_s, u"E02.mkv"_s);
             // The second rename never happened: "E01.mkv" is still in place, so its step is
             // aborted, its row keeps the name and only the first rename is recorded.
             run.rename(u"E02.mkv"_s, u"E03.mkv"_s);
         },
         {u"E01.mkv=one"_s, u"E03.mkv=two"_s},
         {u"done"_s, u"aborted"_s},
         {u"E03.mkv"_s},
         {u"E01.mkv"_s, u"E03.mkv"_s}},
        {"a sidecar refused because an identical file had its new name",
         [](CutOffRun& run) {
             run.file(u"film.en.srt"_s, "subtitle");
             // A separate file with equal content that was there before the step. It is no sign
             // that the rename took place, so both files stay.
             run.file(u"Film.en.srt"_s, "subtitle");
             run.step(kFileOpSidecar, u"film.en.srt"_s, u"Film.en.srt"_s);
         },
         {u"Film.en.srt=subtitle"_s, u"film.en.srt=subtitle"_s},
         {u"aborted"_s},
         {}},
        {"a copy on the same device cut before its source was removed",
         [](CutOffRun& run) {
             run.file(u"film.mkv"_s, "film");
             const qint64 id = run.step(kFileOpMove, u"film.mkv"_s, u"Film (2001).mkv"_s);
             // Source and copy both exist. As the copy's identity is in the journal, recovery can
             // finish the move by removing the source; being on the same device doesn't get in the
             // way.
             run.copyWrittenDown(id, u"film.mkv"_s, u"Film (2001).mkv"_s);
         },
         {u"Film (2001).mkv=film"_s},
         {u"done"_s},
         {u"Film (2001).mkv"_s}},
        {"a copy on the same device cut after its source was removed",
         [](CutOffRun& run) {
             run.file(u"film.mkv"_s, "film");
             const qint64 id = run.step(kFileOpMove, u"film.mkv"_s, u"Film (2001).mkv"_s);
             run.copyWrittenDown(id, u"film.mkv"_s, u"Film (2001).mkv"_s);
             // Nothing is left to do on the disk, only the step to close and the move to record.
             run.remove(u"film.mkv"_s);
         },
         {u"Film (2001).mkv=film"_s},
         {u"done"_s},
         {u"Film (2001).mkv"_s}},
        {"an identical file at a move's target that no copy of the step made",
         [](CutOffRun& run) {
             run.file(u"film.mkv"_s, "film");
             run.step(kFileOpMove, u"film.mkv"_s, u"Film (2001).mkv"_s);
             // The disk ends up as in the case before, but no copy was written to the step. Equal
             // content is not enough to claim the file, so the step becomes "unresolved", nothing
             // is recorded and the user is told.
             run.file(u"Film (2001).mkv"_s, "film");
             run.remove(u"film.mkv"_s);
         },
         {u"Film (2001).mkv=film"_s},
         {u"unresolved"_s},
         {},
         {},
         true},
        {"a move done on disk, its sidecars still waiting",
         [](CutOffRun& run) {
             run.file(u"film.mkv"_s, "film");
             run.file(u"film.nfo"_s, "info");
             run.step(kFileOpMove, u"film.mkv"_s, u"Film (2001).mkv"_s);
             // The ".nfo" has no step and still has its old name. Finishing the move renames it to
             // match and records it as a second entry.
             run.rename(u"film.mkv"_s, u"Film (2001).mkv"_s);
         },
         {u"Film (2001).mkv=film"_s, u"Film (2001).nfo=info"_s},
         {u"done"_s},
         {u"Film (2001).mkv"_s, u"Film (2001).nfo"_s}},
        {"a case change cut between its steps under the short temporary name",
         [](CutOffRun& run) {
             run.file(u"case.mkv"_s, "case");
             run.step(kFileOpRename, u"case.mkv"_s, u"Case.mkv"_s);
             // At this moment the file has neither its old name nor its new one. Recovery has to
             // find it under the temporary name and give it "Case.mkv".
             run.rename(u"case.mkv"_s, u".vlxcase-17.tmp"_s);
         },
         {u"Case.mkv=case"_s},
         {u"done"_s},
         {u"Case.mkv"_s}},
        {"a rename through a link cut before its unlink",
         [](CutOffRun& run) {
             run.file(u"old.mkv"_s, "video");
             run.step(kFileOpRename, u"old.mkv"_s, u"new.mkv"_s);
             // The link comes after the step, so it is the rename's own first half: recovery drops
             // the old name and closes the step as done.
             run.link(u"old.mkv"_s, u"new.mkv"_s);
         },
         {u"new.mkv=video"_s},
         {u"done"_s},
         {u"new.mkv"_s}},
        {"a rewrite in place cut before its new content took the name",
         [](CutOffRun& run) {
             run.file(u"film.en.srt"_s, "old text");
             run.step(kFileOpContent, u"film.en.srt"_s, u"film.en.srt"_s);
             // The new content lies beside the file and never got its name, so the old text stands
             // and the rewrite counts as never happened.
             run.file(u".vlx-partial-a1B2c3"_s, "new text");
         },
         {u"film.en.srt=old text"_s},
         {u"aborted"_s},
         {}},
        {"a rewrite in place cut after its new content took the name",
         [](CutOffRun& run) {
             run.file(u"film.en.srt"_s, "old text");
             run.step(kFileOpContent, u"film.en.srt"_s, u"film.en.srt"_s);
             run.file(u".vlx-partial-a1B2c3"_s, "new text");
             // The old file is moved aside before the new one takes its name. "film.en.srt" then
             // leads to another file than when the step was journalled, which is what marks the
             // rewrite as done. No Track Record entry is expected for it.
             run.rename(u"film.en.srt"_s, u".vlx-partial-d4E5f6"_s);
             run.rename(u".vlx-partial-a1B2c3"_s, u"film.en.srt"_s);
         },
         {u"film.en.srt=new text"_s},
         {u"done"_s},
         {}},
        {"a rename refused because the new name was the user's hard link of the file",
         [](CutOffRun& run) {
             run.file(u"old.mkv"_s, "video");
             // Same disk as in the link case above, but the link was there before the step. It is
             // the user's, so both names must survive and the step is aborted.
             run.link(u"old.mkv"_s, u"new.mkv"_s);
             run.step(kFileOpRename, u"old.mkv"_s, u"new.mkv"_s);
         },
         {u"new.mkv=video"_s, u"old.mkv=video"_s},
         {u"aborted"_s},
         {}},
    };
    return cases;
}

// Turns a list into one line, so a failed comparison prints both sides readably; an empty list
// gives an empty text.
std::string shown(const QStringList& list) {
    return list.join(u" | "_s).toStdString();
}

TEST(FileOpRecoveryCases, EachStepIsSettledByTheIdentitiesItsJournalHolds) {
    for (const RecoveryCase& c : recoveryCases()) {
        SCOPED_TRACE(c.label);
        // A new folder and database for each case, so no step or file of one case reaches the
        // next.
        CutOffRun run;
        c.cut(run);

        const FileOpRecoveryReport report = recoverUnfinishedFileOps(run.database());

        EXPECT_EQ(shown(run.disk()), shown(c.disk));
        EXPECT_EQ(shown(run.phases()), shown(c.phases));
        EXPECT_EQ(shown(run.recorded()), shown(c.recorded));
        EXPECT_EQ(shown(run.episodeRows()), shown(c.episodes));
        EXPECT_EQ(!report.unresolved.isEmpty(), c.reported) << report.unresolved.join(u'\n').toStdString();
        // Nothing is left for the next start to settle again.
        EXPECT_EQ(recoverUnfinishedFileOps(run.database()).completed, 0);
    }
}

// The rewrite's step is open while its temporary file can exist, and closed
// after, as done or as never happened.
TEST(FileOpRecoveryCases, AJournalledRewriteClosesItsStepEitherWay) {
    CutOffRun run;
    run.file(u"film.en.srt"_s, "old text");
    // Taken once and passed to both rewrites. The first one replaces the file, so for the second
    // this identity is out of date and the file counts as changed.
    const FileIdentity before = *fileIdentity(run.path(u"film.en.srt"_s));
    bool openDuringTheRewrite = false;
    // Used here as a window into the rewrite: it looks at the journal while the rewrite is under
    // way, and its empty result lets the work go on.
    installPathAccessCheck([&](const QString&) -> Result<void> {
        auto open = run.database().run([](DbSession& session) { return openFileOps(session); });
        // Each call overwrites the flag, so it tells what the last checked path saw, not whether
        // the step was open at some time.
        openDuringTheRewrite = open && open->size() == 1 && open->front().op == kFileOpContent;
        return {};
    });

    const auto replaced =
        replaceJournalledFileContent(run.database(), run.path(u"film.en.srt"_s), "new text", before, u"Undo"_s);
    const auto changed =
        replaceJournalledFileContent(run.database(), run.path(u"film.en.srt"_s), "newer text", before, u"Undo"_s);
    // The check refers to `run` and the flag by reference, so it must be gone before they are, or
    // a later test would call into dead objects.
    installPathAccessCheck({});

    EXPECT_EQ(replaced.outcome, ContentReplacementOutcome::Replaced);
    EXPECT_EQ(changed.outcome, ContentReplacementOutcome::Changed);
    EXPECT_TRUE(openDuringTheRewrite);
    EXPECT_EQ(shown(run.disk()), "film.en.srt=new text");
    // Reads the table directly: `replaceJournalledFileContent` journals its own steps, so
    // `CutOffRun::phases` knows none of them.
    auto phases = run.database().run([](DbSession& session) {
        QStringList shown;
        auto done = session.query("SELECT phase FROM file_op_journal ORDER BY id", {}, [&](const ResultRow& row) {
            shown << row.text(0);
            return true;
        });
        return done ? DbResult<QStringList>(shown) : tl::make_unexpected(done.error());
    });
    ASSERT_TRUE(phases);
    // The refused rewrite left a step too, closed as aborted rather than left open for the next
    // start to settle.
    EXPECT_EQ(shown(*phases), "done | aborted");
}

}  // namespace
}  // namespace vlx::test
