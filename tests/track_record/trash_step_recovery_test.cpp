// Start-up recovery of the steps of the trash, the preserved-originals
// restores and the duplicates' subtitle rescues: each case leaves the disk and
// the journal as a kill at one moment would, over real files and a real
// encrypted library, and says what the next start must make of it.
#include "app/trash/trash_step_recovery.h"

#include "app/db/file_op_journal.h"
#include "app/db/tables/library_movies.h"
#include "app/track_record/recovery/file_op_recovery.h"
#include "app/trash/originals/originals_restore_step.h"
#include "app/trash/trash_listing.h"
#include "app/trash/trash_records.h"
#include "app/trash/trash_service.h"
#include "app/trash/trashed_library_row.h"
#include "tests/trash/preserved_originals_fixture.h"

#include <nlohmann/json.hpp>

#include <functional>

#include <stdio.h>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// These names are relative to the fixture's root. path() makes them absolute for the disk, the
// journal and the notes, while tree() and registeredPaths() answer in the relative form, so
// expectations on those two use the constants as they are.
const QString kOriginal = u"Film/Heat.mkv"_s;
// The day folder has to agree with the fixture's clock: trashForReal() and the service tests let
// moveToTrash pick the place from that clock and then look for the file here.
const QString kInTrash = u".vlx-trash/2026-03-14/Heat.mkv"_s;
// A copy made by registerCopy() holds its own relative path as its bytes, which is how the cases
// tell the preserved original from "the conversion" once one has taken the other's name.
const QString kCopy = u"Film/_originals/Film.mkv"_s;
const QString kAside = u"Film/.vlx-restore-cut"_s;

// Declared ahead because the case type and the fixture need each other: the functions in a case
// take the fixture, and the fixture takes the case as its parameter type.
class TrashStepRecoveryTest;

// One row of the table: cutOff runs before the recovery and expect after it, on the same fixture
// object, so whatever expect needs from cutOff travels in the fixture's fields. A failed ASSERT
// inside either function returns from that function alone, and the test body carries on.
struct TrashStepCase {
    const char* name;
    // Journals the steps and leaves the disk as the kill did.
    std::function<void(TrashStepRecoveryTest&)> cutOff;
    // What the start after it must leave.
    std::function<void(TrashStepRecoveryTest&)> expect;
};

class TrashStepRecoveryTest : public PreservedOriginalsFixture, public ::testing::WithParamInterface<TrashStepCase> {
public:
    // The cases reach the fixture from outside it.
    using PreservedOriginalsFixture::clock;
    using PreservedOriginalsFixture::database;
    using PreservedOriginalsFixture::filesDir;
    using PreservedOriginalsFixture::make;
    using PreservedOriginalsFixture::path;
    using PreservedOriginalsFixture::registerCopy;
    using PreservedOriginalsFixture::registeredPaths;
    using PreservedOriginalsFixture::trackRecord;
    using PreservedOriginalsFixture::tree;

    // Writes the intent as a service would before touching the disk and returns its journal id. If
    // the write fails the test is marked failed and the id is 0. Leaving details at nullopt makes
    // a step that carries nothing beyond its paths.
    qint64 journal(QLatin1StringView op, const QString& from, const QString& to, const std::optional<QString>& details,
                   const QString& source = u"Trash"_s) {
        const FileOpIntent intent{QString(op), path(from), path(to), source, u"batch-7"_s, std::nullopt, details};
        auto id = journalFileOpIntent(*database, intent);
        EXPECT_TRUE(id.has_value());
        return id.value_or(0);
    }
    // Takes a disk step the way the cut-off service had, outside the journal.
    void diskStep(const QString& from, const QString& to) {
        // rename() does not create folders, and in the hand-built cases the trash's day folder
        // does not exist yet.
        QDir().mkpath(QFileInfo(path(to)).path());
        // A plain rename keeps the file itself and only changes its name, and it would silently
        // replace a file already at the target. The ASSERT is possible here because the function
        // returns void.
        ASSERT_EQ(::rename(QFile::encodeName(path(from)).constData(), QFile::encodeName(path(to)).constData()), 0);
    }
    // Gives an empty string when the query fails or finds no value, which equals none of the
    // phases the cases expect, so a lost row shows up as a failed comparison.
    QString phase(qint64 id) {
        auto value = database->run([&](DbSession& session) {
            return session.queryValue("SELECT phase FROM file_op_journal WHERE id = ?", {id});
        });
        return value && *value ? std::get<QString>(**value) : QString();
    }
    // A journal that cannot be read counts as open, so the closing check of the test fails instead
    // of passing on an error.
    bool anyStepOpen() {
        auto open = database->run([](DbSession& session) { return openFileOps(session); });
        return !open || !open->empty();
    }
    // Keeps the order of trackRecord(), oldest first: a restore is expected as "trash" and then
    // "trash_restore", and back() is the newest entry.
    QStringList changeTypes() {
        QStringList types;
        for (const TrackRecordEntry& entry : trackRecord()) types << entry.changeType;
        return types;
    }
    // Parses without exceptions: missing or broken details become a discarded value, which is no
    // object, and the answer is then false. An entry written in the normal run has no such mark
    // and also gives false.
    bool recovered(const TrackRecordEntry& entry) {
        const auto details = nlohmann::json::parse(entry.details.value_or(QString()).toStdString(), nullptr, false);
        return details.is_object() && details.value("recovered", false);
    }
    // Joins the two things the recovery has to write after a finished move: the note that goes
    // beside the trashed file, and the details of its Track Record entry. Both name item 5, and
    // the note holds the fixture clock's time, so the expectations can rebuild the same note.
    QString trashMoveDetails() {
        return trashMoveStepDetails(
            {trashNote(path(kOriginal), clock.now(), 5), {{"schemaVersion", 1}, {"itemId", 5}}});
    }
    // A library row in the form the steps carry it, the table's name beside the column values. The
    // id 7 is the one movieRowPath() asks for, so the two must change together.
    nlohmann::ordered_json libraryRow() {
        nlohmann::ordered_json row{{"id", 7},
                                   {"file_path", path(kOriginal).toStdString()},
                                   {"file_name", "Heat.mkv"},
                                   {"extension", ".mkv"},
                                   {"title", "Heat"},
                                   {"match_status", "Matched"}};
        return {{"table", "movie"}, {"row", row}};
    }
    // The same row as text under the "libraryRow" key, as the details of a "trash" entry hold it.
    QString libraryRowDetails() {
        return QString::fromStdString(nlohmann::ordered_json{{"libraryRow", libraryRow()}}.dump());
    }
    // The film's row 7 in the library, for the file at kOriginal.
    void addMovieRow() {
        ASSERT_TRUE(database->run([&](DbSession& session) {
            return reinsertLibraryRow(session, LibraryMovies::definition(), libraryRow()["row"]);
        }));
        // Proves that the row can be found before the kill. Without this, a later nullopt could
        // mean that it was never there rather than that the recovery removed it.
        ASSERT_EQ(movieRowPath(), path(kOriginal));
    }
    // A file removed for good by hand, as the cut-off delete had.
    void removeStep(const QString& relative) { ASSERT_TRUE(QFile::remove(path(relative))); }
    // Gives nullopt when no row has id 7, and also when the query fails.
    std::optional<QString> movieRowPath() {
        auto value = database->run(
            [](DbSession& session) { return session.queryValue("SELECT file_path FROM library_movies WHERE id = 7"); });
        if (!value || !*value) return std::nullopt;
        return std::get<QString>(**value);
    }
    // The trashed file the real service made, its "trash" entry kept in the
    // Track Record with a library row.
    TrashEntry trashForReal() {
        // The row goes into the entry's details but never into the library table here. A row found
        // after a recovered restore must therefore have been put back from those details.
        make(kOriginal, "heat");
        TrashMoveOptions options;
        options.clock = &clock;
        options.extraDetails = nlohmann::ordered_json::parse(libraryRowDetails().toStdString());
        auto moved = moveToTrash(*database, path(kOriginal), options);
        // The result has two layers, and both must hold a value: the call succeeded, and it has a
        // move to report.
        EXPECT_TRUE(moved.has_value() && moved->has_value());
        return readTrashSidecar(path(kInTrash), {filesDir.path()});
    }
    // Takes the details of the newest Track Record entry, so it must be called right after
    // trashForReal(), while that entry is the "trash" one. On an empty Track Record back() would
    // be undefined.
    QString restoreDetails() { return trashRestoreStepDetails({{{"schemaVersion", 1}}, trackRecord().back().details}); }
    // The one file the trash holds beside its note, relative to the root.
    QString onlyTrashedFile() {
        // Used where the service picks the trash name itself and the test cannot know it. An empty
        // string means that there is no such file or that there are several.
        QStringList files;
        for (const QString& name : tree().keys()) {
            if (name.startsWith(u".vlx-trash/"_s) && !name.endsWith(kTrashSidecarSuffix)) files << name;
        }
        return files.size() == 1 ? files.front() : QString();
    }

    // Journal ids handed from cutOff to expect; second is set just by the cases that journal two
    // steps. Each test gets a fresh fixture, so nothing carries over from one case to the next.
    qint64 first = 0;
    qint64 second = 0;
    PreservedOriginal copy;
};

TEST_P(TrashStepRecoveryTest, TheStartFinishesOrUndoesWhatTheKillCutOff) {
    const TrashStepCase& c = GetParam();
    c.cutOff(*this);
    // Goes through the general start-up recovery and not the trash's part of it directly, so the
    // cases also cover that these operations are passed on to the right handler.
    const FileOpRecoveryReport report = recoverUnfinishedFileOps(*database);
    EXPECT_TRUE(report.unresolved.isEmpty()) << report.unresolved.join(u'\n').toStdString();
    c.expect(*this);
    // Looks at the whole journal and not just at first and second, so a step that the recovery
    // itself opened and left behind fails the case too.
    EXPECT_FALSE(anyStepOpen());
}

// The cases follow each operation through its possible cuts. Where the disk step had not happened
// the intent ends "aborted" and nothing is recorded; where it had, the recovery finishes the
// notes, rows and entries that belong to it and the step ends "done". The exceptions are a trash
// move without details and an original set aside whose copy never came in: those are moved back.
const TrashStepCase kCases[] = {
    {"trash: journalled, the move never happened",
     [](TrashStepRecoveryTest& t) {
         t.make(kOriginal, "heat");
         t.first = t.journal(kFileOpTrash, kOriginal, kInTrash, t.trashMoveDetails());
     },
     [](TrashStepRecoveryTest& t) {
         EXPECT_EQ(t.tree(), (QMap<QString, QByteArray>{{kOriginal, "heat"}}));
         EXPECT_EQ(t.phase(t.first), u"aborted"_s);
         EXPECT_TRUE(t.trackRecord().empty());
     }},
    {"trash: moved, cut before its note",
     [](TrashStepRecoveryTest& t) {
         t.make(kOriginal, "heat");
         t.first = t.journal(kFileOpTrash, kOriginal, kInTrash, t.trashMoveDetails());
         t.diskStep(kOriginal, kInTrash);
     },
     [](TrashStepRecoveryTest& t) {
         EXPECT_EQ(t.phase(t.first), u"done"_s);
         // Compared as exact text: the note must carry the origin, item and time journalled with
         // the move, not the time of the start that wrote it.
         EXPECT_EQ(readFile(t.path(kInTrash + kTrashSidecarSuffix)),
                   trashNoteText(trashNote(t.path(kOriginal), t.clock.now(), 5)));
         const auto entries = t.trackRecord();
         ASSERT_EQ(entries.size(), 1u);
         EXPECT_EQ(entries[0].changeType, u"trash"_s);
         EXPECT_EQ(entries[0].sourcePath, t.path(kOriginal));
         EXPECT_EQ(entries[0].targetPath, t.path(kInTrash));
         EXPECT_TRUE(t.recovered(entries[0]));
         // Restorable like any trashed file.
         const TrashEntry listed = readTrashSidecar(t.path(kInTrash), {t.filesDir.path()});
         EXPECT_EQ(restoreFromTrash(listed, t.database.get(), {t.filesDir.path()}).restoredPath, t.path(kOriginal));
         EXPECT_EQ(readFile(t.path(kOriginal)), "heat");
     }},
    {"trash: moved, cut while its note was written",
     [](TrashStepRecoveryTest& t) {
         t.make(kOriginal, "heat");
         t.first = t.journal(kFileOpTrash, kOriginal, kInTrash, t.trashMoveDetails());
         t.diskStep(kOriginal, kInTrash);
         // The temporary the note's write makes beside it, half written.
         t.make(u".vlx-trash/2026-03-14/.Heat.mkv.meta.json.Qw3rT9.tmp"_s, "{\n  \"schema\": \"vlx-tr");
     },
     [](TrashStepRecoveryTest& t) {
         EXPECT_EQ(t.phase(t.first), u"done"_s);
         EXPECT_EQ(t.tree(),
                   (QMap<QString, QByteArray>{{kInTrash, "heat"}, {kInTrash + kTrashSidecarSuffix, "sidecar"}}));
         EXPECT_EQ(readFile(t.path(kInTrash + kTrashSidecarSuffix)),
                   trashNoteText(trashNote(t.path(kOriginal), t.clock.now(), 5)));
         const std::vector<TrashEntry> listed = listTrash({t.filesDir.path()});
         // The half-written temporary must not be listed as a trashed file of its own, nor keep
         // the real note from being written.
         ASSERT_EQ(listed.size(), 1u);
         EXPECT_EQ(listed[0].originalPath, t.path(kOriginal));
     }},
    {"trash: note written, cut before its entry",
     [](TrashStepRecoveryTest& t) {
         t.make(kOriginal, "heat");
         t.first = t.journal(kFileOpTrash, kOriginal, kInTrash, t.trashMoveDetails());
         t.diskStep(kOriginal, kInTrash);
         t.make(kInTrash + kTrashSidecarSuffix, trashNoteText(trashNote(t.path(kOriginal), t.clock.now(), 5)));
     },
     [](TrashStepRecoveryTest& t) {
         EXPECT_EQ(t.phase(t.first), u"done"_s);
         EXPECT_EQ(readTrashSidecar(t.path(kInTrash), {t.filesDir.path()}).originalPath, t.path(kOriginal));
         // The note is already in place, so what remains is the entry, and it must appear exactly
         // once.
         EXPECT_EQ(t.changeTypes(), QStringList{u"trash"_s});
     }},
    {"trash: moved, the step holds no origin",
     [](TrashStepRecoveryTest& t) {
         t.make(kOriginal, "heat");
         t.first = t.journal(kFileOpTrash, kOriginal, kInTrash, std::nullopt);
         t.diskStep(kOriginal, kInTrash);
     },
     [](TrashStepRecoveryTest& t) {
         // Without details there is nothing to build a note or an entry from, and a file in the
         // trash without them could not be restored like the others. The recovery therefore takes
         // the move back and closes the step as aborted.
         EXPECT_EQ(readFile(t.path(kOriginal)), "heat");
         EXPECT_EQ(t.onlyTrashedFile(), QString());
         EXPECT_EQ(t.phase(t.first), u"aborted"_s);
         EXPECT_TRUE(t.trackRecord().empty());
     }},
    {"trash: moved with its library row, cut before the records",
     [](TrashStepRecoveryTest& t) {
         t.make(kOriginal, "heat");
         t.addMovieRow();
         // The row is both in the library and in the step's details. Since the file did reach the
         // trash, the recovery has to remove the row as well, or the library would point at a path
         // with no file.
         nlohmann::ordered_json entry{{"schemaVersion", 1}, {"libraryRow", t.libraryRow()}};
         t.first = t.journal(kFileOpTrash, kOriginal, kInTrash,
                             trashMoveStepDetails({trashNote(t.path(kOriginal), t.clock.now(), 5), entry}));
         t.diskStep(kOriginal, kInTrash);
     },
     [](TrashStepRecoveryTest& t) {
         EXPECT_EQ(t.tree(),
                   (QMap<QString, QByteArray>{{kInTrash, "heat"}, {kInTrash + kTrashSidecarSuffix, "sidecar"}}));
         EXPECT_EQ(t.movieRowPath(), std::nullopt);
         EXPECT_EQ(t.changeTypes(), QStringList{u"trash"_s});
         EXPECT_EQ(t.phase(t.first), u"done"_s);
     }},
    {"trash: moved by a caller with its own records, cut before them",
     [](TrashStepRecoveryTest& t) {
         t.make(kOriginal, "heat");
         // A null entry tells the recovery that the caller keeps its own records: the note is
         // still written and the step closed, but no Track Record entry is made.
         t.first = t.journal(kFileOpTrash, kOriginal, kInTrash,
                             trashMoveStepDetails({trashNote(t.path(kOriginal), t.clock.now(), 5), nullptr}));
         t.diskStep(kOriginal, kInTrash);
     },
     [](TrashStepRecoveryTest& t) {
         EXPECT_EQ(readTrashSidecar(t.path(kInTrash), {t.filesDir.path()}).originalPath, t.path(kOriginal));
         EXPECT_TRUE(t.trackRecord().empty());
         EXPECT_EQ(t.phase(t.first), u"done"_s);
     }},
    {"delete: journalled, the trashed file still there",
     [](TrashStepRecoveryTest& t) {
         t.make(kInTrash, "heat");
         t.make(kInTrash + kTrashSidecarSuffix, trashNoteText(trashNote(t.path(kOriginal), t.clock.now(), 5)));
         // A delete has one path, so the journal gets it as both source and target. The details
         // say whether the file lay in the trash (true here, false for the deletes for good) and
         // which library row goes with it, null for none.
         t.first = t.journal(kFileOpDelete, kInTrash, kInTrash, deleteStepDetails({true, nullptr}));
     },
     [](TrashStepRecoveryTest& t) {
         // A delete that had not begun is dropped, not carried out late: file and note both stay.
         // tree() shows a note as the word "sidecar" whatever its text.
         EXPECT_EQ(t.tree(),
                   (QMap<QString, QByteArray>{{kInTrash, "heat"}, {kInTrash + kTrashSidecarSuffix, "sidecar"}}));
         EXPECT_EQ(t.phase(t.first), u"aborted"_s);
         EXPECT_TRUE(t.trackRecord().empty());
     }},
    {"delete: the trashed file gone, cut before its note went",
     [](TrashStepRecoveryTest& t) {
         t.make(kInTrash, "heat");
         t.make(kInTrash + kTrashSidecarSuffix, trashNoteText(trashNote(t.path(kOriginal), t.clock.now(), 5)));
         t.first = t.journal(kFileOpDelete, kInTrash, kInTrash, deleteStepDetails({true, nullptr}));
         t.removeStep(kInTrash);
     },
     [](TrashStepRecoveryTest& t) {
         // The empty tree means that the leftover note went too. A delete has no Track Record
         // entry, so none may appear here.
         EXPECT_TRUE(t.tree().isEmpty());
         EXPECT_EQ(t.phase(t.first), u"done"_s);
         EXPECT_TRUE(t.trackRecord().empty());
     }},
    {"delete for good: journalled, the file and its row still there",
     [](TrashStepRecoveryTest& t) {
         t.make(kOriginal, "heat");
         t.addMovieRow();
         t.first = t.journal(kFileOpDelete, kOriginal, kOriginal, deleteStepDetails({false, t.libraryRow()}));
     },
     [](TrashStepRecoveryTest& t) {
         EXPECT_EQ(t.tree(), (QMap<QString, QByteArray>{{kOriginal, "heat"}}));
         EXPECT_EQ(t.movieRowPath(), t.path(kOriginal));
         EXPECT_EQ(t.phase(t.first), u"aborted"_s);
     }},
    {"delete for good: the file gone, cut before its row went",
     [](TrashStepRecoveryTest& t) {
         t.make(kOriginal, "heat");
         t.addMovieRow();
         t.first = t.journal(kFileOpDelete, kOriginal, kOriginal, deleteStepDetails({false, t.libraryRow()}));
         t.removeStep(kOriginal);
     },
     [](TrashStepRecoveryTest& t) {
         EXPECT_TRUE(t.tree().isEmpty());
         EXPECT_EQ(t.movieRowPath(), std::nullopt);
         EXPECT_EQ(t.phase(t.first), u"done"_s);
         EXPECT_TRUE(t.trackRecord().empty());
     }},
    {"delete for good: the file gone, another one has its name now",
     [](TrashStepRecoveryTest& t) {
         t.make(kOriginal, "heat");
         t.addMovieRow();
         t.first = t.journal(kFileOpDelete, kOriginal, kOriginal, deleteStepDetails({false, t.libraryRow()}));
         t.removeStep(kOriginal);
         // The name exists again but holds a different file. Judging by the name alone would call
         // the delete unstarted and keep the row; the recovery must see it as done, drop row 7 and
         // leave the newcomer untouched.
         t.make(kOriginal, "someone else");
     },
     [](TrashStepRecoveryTest& t) {
         EXPECT_EQ(t.tree(), (QMap<QString, QByteArray>{{kOriginal, "someone else"}}));
         EXPECT_EQ(t.movieRowPath(), std::nullopt);
         EXPECT_EQ(t.phase(t.first), u"done"_s);
     }},
    {"restore: journalled, the move back never happened",
     [](TrashStepRecoveryTest& t) {
         t.trashForReal();
         t.first = t.journal(kFileOpTrashRestore, kInTrash, kOriginal, t.restoreDetails());
     },
     [](TrashStepRecoveryTest& t) {
         EXPECT_EQ(t.tree(),
                   (QMap<QString, QByteArray>{{kInTrash, "heat"}, {kInTrash + kTrashSidecarSuffix, "sidecar"}}));
         EXPECT_EQ(t.phase(t.first), u"aborted"_s);
         EXPECT_EQ(t.changeTypes(), QStringList{u"trash"_s});
         // The film is still in the trash, so its row must not come back.
         EXPECT_EQ(t.movieRowPath(), std::nullopt);
     }},
    {"restore: moved back, cut before its note went",
     [](TrashStepRecoveryTest& t) {
         t.trashForReal();
         t.first = t.journal(kFileOpTrashRestore, kInTrash, kOriginal, t.restoreDetails());
         t.diskStep(kInTrash, kOriginal);
     },
     [](TrashStepRecoveryTest& t) {
         // The exact tree also requires that the note left in the trash is gone, since it would
         // describe a file that is no longer there.
         EXPECT_EQ(t.tree(), (QMap<QString, QByteArray>{{kOriginal, "heat"}}));
         EXPECT_EQ(t.phase(t.first), u"done"_s);
         EXPECT_EQ(t.changeTypes(), (QStringList{u"trash"_s, u"trash_restore"_s}));
         EXPECT_TRUE(t.recovered(t.trackRecord().back()));
         // The row was never in the table in this case; it comes from the "trash" entry's details,
         // which the step carried along.
         EXPECT_EQ(t.movieRowPath(), t.path(kOriginal));
     }},
    {"restore: note gone, cut before the records",
     [](TrashStepRecoveryTest& t) {
         t.trashForReal();
         t.first = t.journal(kFileOpTrashRestore, kInTrash, kOriginal, t.restoreDetails());
         t.diskStep(kInTrash, kOriginal);
         // With the note already gone the recovery has just the journal to work from, and must
         // still write the entry and put the row back.
         ASSERT_TRUE(QFile::remove(t.path(kInTrash + kTrashSidecarSuffix)));
     },
     [](TrashStepRecoveryTest& t) {
         EXPECT_EQ(t.tree(), (QMap<QString, QByteArray>{{kOriginal, "heat"}}));
         EXPECT_EQ(t.changeTypes(), (QStringList{u"trash"_s, u"trash_restore"_s}));
         EXPECT_EQ(t.movieRowPath(), t.path(kOriginal));
     }},
    {"restore: moved back, its trash name since taken by another file with its note",
     [](TrashStepRecoveryTest& t) {
         t.trashForReal();
         t.first = t.journal(kFileOpTrashRestore, kInTrash, kOriginal, t.restoreDetails());
         t.diskStep(kInTrash, kOriginal);
         ASSERT_TRUE(QFile::remove(t.path(kInTrash + kTrashSidecarSuffix)));
         // Another file now has the old trash name, with a note of its own. Finishing the restore
         // must not treat that file as proof that the move back never happened, nor remove the
         // note as if it were the restored film's.
         t.make(kInTrash, "another heat");
         t.make(kInTrash + kTrashSidecarSuffix, "its note");
     },
     [](TrashStepRecoveryTest& t) {
         EXPECT_EQ(t.tree(),
                   (QMap<QString, QByteArray>{
                       {kOriginal, "heat"}, {kInTrash, "another heat"}, {kInTrash + kTrashSidecarSuffix, "sidecar"}}));
         EXPECT_EQ(t.changeTypes(), (QStringList{u"trash"_s, u"trash_restore"_s}));
     }},
    {"original: set aside, the copy never came in",
     [](TrashStepRecoveryTest& t) {
         t.make(u"Film/Film.mkv"_s, "the conversion");
         t.copy = t.registerCopy(u"Film/Film.mkv"_s, kCopy);
         const QString source = originalsRestoreSource();
         t.first = t.journal(kFileOpSetAside, u"Film/Film.mkv"_s, kAside, std::nullopt, source);
         t.diskStep(u"Film/Film.mkv"_s, kAside);
         // The second step names the path of the file set aside, which ties the two steps
         // together: the recovery can tell from it what has to go back, or on to the trash,
         // depending on whether the copy came in.
         t.second = t.journal(kFileOpOriginalRestore, kCopy, u"Film/Film.mkv"_s,
                              originalRestoreStepDetails({t.copy.id, t.copy.sourceFeature, t.path(kAside)}), source);
     },
     [](TrashStepRecoveryTest& t) {
         // The copy had not moved, so both steps are undone: the conversion gets its name back,
         // and the copy stays where it was and stays registered.
         EXPECT_EQ(t.tree(),
                   (QMap<QString, QByteArray>{{u"Film/Film.mkv"_s, "the conversion"}, {kCopy, kCopy.toUtf8()}}));
         EXPECT_EQ(t.registeredPaths(), QStringList{kCopy});
         EXPECT_EQ(t.phase(t.first), u"aborted"_s);
         EXPECT_EQ(t.phase(t.second), u"aborted"_s);
         EXPECT_TRUE(t.trackRecord().empty());
     }},
    {"original: the copy is in, cut before the file set aside went",
     [](TrashStepRecoveryTest& t) {
         t.make(u"Film/Film.mkv"_s, "the conversion");
         t.copy = t.registerCopy(u"Film/Film.mkv"_s, kCopy);
         const QString source = originalsRestoreSource();
         t.first = t.journal(kFileOpSetAside, u"Film/Film.mkv"_s, kAside, std::nullopt, source);
         t.diskStep(u"Film/Film.mkv"_s, kAside);
         t.second = t.journal(kFileOpOriginalRestore, kCopy, u"Film/Film.mkv"_s,
                              originalRestoreStepDetails({t.copy.id, t.copy.sourceFeature, t.path(kAside)}), source);
         // This one rename separates the case from the one before it. With the copy in place the
         // recovery goes forward: the conversion goes to the trash and the copy's registration
         // ends.
         t.diskStep(kCopy, u"Film/Film.mkv"_s);
     },
     [](TrashStepRecoveryTest& t) {
         EXPECT_EQ(readFile(t.path(u"Film/Film.mkv"_s)), kCopy.toUtf8());
         const QString trashed = t.onlyTrashedFile();
         ASSERT_FALSE(trashed.isEmpty());
         EXPECT_EQ(readFile(t.path(trashed)), "the conversion");
         // The note must name the place the conversion had before, not the temporary name it was
         // set aside under, or a later restore would bring it back under that one.
         EXPECT_EQ(readTrashSidecar(t.path(trashed), {t.filesDir.path()}).originalPath, t.path(u"Film/Film.mkv"_s));
         EXPECT_FALSE(QFileInfo::exists(t.path(kAside)));
         EXPECT_TRUE(t.registeredPaths().isEmpty());
         // The conversion's way into the trash is recorded before the copy's move into its place.
         EXPECT_EQ(t.changeTypes(), (QStringList{u"trash"_s, u"move"_s}));
         EXPECT_TRUE(t.recovered(t.trackRecord().back()));
         EXPECT_EQ(t.phase(t.second), u"done"_s);
     }},
    {"rescue: the track has its name, cut before its entry",
     [](TrashStepRecoveryTest& t) {
         t.make(u"Film/.vlx-rescue-1.srt"_s, "1\n00:00:01,000 --> 00:00:02,000\nHello\n");
         // The entry's source has to be the video the track came from, while the journalled step
         // just knows the temporary subtitle file, so the origin travels in the details.
         const QString details = QString::fromStdString(
             nlohmann::ordered_json{{"rescuedFrom", t.path(u"Other/Film.mkv"_s).toStdString()}}.dump());
         t.first = t.journal(kFileOpSubtitleRescue, u"Film/.vlx-rescue-1.srt"_s, u"Film/Film.en.srt"_s, details,
                             u"Duplicates"_s);
         t.diskStep(u"Film/.vlx-rescue-1.srt"_s, u"Film/Film.en.srt"_s);
     },
     [](TrashStepRecoveryTest& t) {
         const auto entries = t.trackRecord();
         ASSERT_EQ(entries.size(), 1u);
         EXPECT_EQ(entries[0].changeType, u"subtitle_rescue"_s);
         EXPECT_EQ(entries[0].sourcePath, t.path(u"Other/Film.mkv"_s));
         EXPECT_EQ(entries[0].targetPath, t.path(u"Film/Film.en.srt"_s));
         // This key is not in the journalled details, so the recovery has to add it itself when it
         // finishes the entry.
         EXPECT_TRUE(entries[0].details.value_or(QString()).contains(u"resultSha256"_s));
         EXPECT_TRUE(t.recovered(entries[0]));
         EXPECT_EQ(t.phase(t.first), u"done"_s);
     }},
};

// GoogleTest takes letters, digits and underscores in a parameter's name and wants each name
// unique. The second case, "trash: moved, cut before its note", becomes
// "trashmovedcutbeforeitsnote1"; the index keeps similar names apart, and reordering the table
// changes it.
INSTANTIATE_TEST_SUITE_P(Cases, TrashStepRecoveryTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TrashStepCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c) {
                                 // The cast is needed because std::isalnum is undefined for a
                                 // negative char.
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name + std::to_string(info.index);
                         });

// The services themselves: what they take they close, and what they could
// not record waits in the journal for the next start.
class TrashStepsOfTheServices : public PreservedOriginalsFixture {
protected:
    QStringList changeTypes() {
        QStringList types;
        for (const TrackRecordEntry& entry : trackRecord()) types << entry.changeType;
        return types;
    }
    // Lists the journal in the order the steps were taken, each as operation and phase, such as
    // "trash:done", so one comparison covers order, number and outcome.
    QStringList phases() {
        QStringList found;
        auto rows =
            database->run([](DbSession& session) { return selectWhere<FileOpJournal>(session, "ORDER BY id"); });
        for (const FileOpJournalEntry& row : rows.value()) found << row.op + u':' + row.phase;
        return found;
    }
};

TEST_F(TrashStepsOfTheServices, EachServiceClosesTheStepsItTookWithItsRecords) {
    make(kOriginal, "heat");
    TrashMoveOptions options;
    options.clock = &clock;
    ASSERT_TRUE(moveToTrash(*database, path(kOriginal), options).value().has_value());
    const TrashEntry entry = readTrashSidecar(path(kInTrash), {filesDir.path()});
    ASSERT_EQ(restoreFromTrash(entry, database.get(), {filesDir.path()}).restoredPath, path(kOriginal));
    make(u"Film/Film.mkv"_s, "the conversion");
    const PreservedOriginal copy = registerCopy(u"Film/Film.mkv"_s, kCopy);
    ASSERT_TRUE(originals.restore(copy.id).has_value());

    // Five steps from three calls: one for the trash move, one for the restore, and three for the
    // preserved original. The conversion is set aside, the copy moves in, and the conversion goes
    // to the trash last, so it is not given up before the copy is in place.
    EXPECT_EQ(phases(), (QStringList{u"trash:done"_s, u"trash_restore:done"_s, u"set_aside:done"_s,
                                     u"original_restore:done"_s, u"trash:done"_s}));
}

// Each trashed file deleted one by one, by the purge or by emptying goes as a
// delete step of its own, its note with it, and leaves no entry.
TEST_F(TrashStepsOfTheServices, EachDeleteFromTheTrashClosesItsStepWithTheNoteGone) {
    TrashMoveOptions options;
    options.clock = &clock;
    const auto trashNew = [&](const QString& relative) {
        make(relative, relative.toUtf8());
        const auto moved = moveToTrash(*database, path(relative), options);
        ASSERT_TRUE(moved.has_value() && moved->has_value());
    };
    trashNew(kOriginal);
    EXPECT_TRUE(deleteFromTrash(*database, readTrashSidecar(path(kInTrash), {filesDir.path()})));
    trashNew(u"Film/Ronin.mkv"_s);
    trashNew(u"Film/Alien.mkv"_s);
    // The files were trashed at the clock's time and the purge runs as if eight days later, past
    // its limit of seven, so both go. Heat.mkv was deleted before, which is why the count is 2 and
    // not 3.
    EXPECT_EQ(purgeTrashOlderThan(*database, {filesDir.path()}, 7, clock.now().addDays(8)).filesRemoved, 2);
    trashNew(u"Film/Tron.mkv"_s);
    EXPECT_EQ(emptyTrash(*database, {filesDir.path()}).filesRemoved, 1);

    EXPECT_TRUE(tree().isEmpty());
    // Eight steps: trash and delete for Heat.mkv, two trash moves and then two deletes for the
    // purge, trash and delete for the emptying. The purge deletes with a step for each file, not
    // one for the batch.
    EXPECT_EQ(phases(), (QStringList{u"trash:done"_s, u"delete:done"_s, u"trash:done"_s, u"trash:done"_s,
                                     u"delete:done"_s, u"delete:done"_s, u"trash:done"_s, u"delete:done"_s}));
    EXPECT_EQ(changeTypes(), (QStringList{u"trash"_s, u"trash"_s, u"trash"_s, u"trash"_s}));
}

TEST_F(TrashStepsOfTheServices, AMoveIntoTheTrashLeftUnrecordedIsRecordedByTheNextStart) {
    // Makes SQLite refuse inserts into the Track Record while the journal stays writable. That
    // stages a move that succeeds on disk but cannot be recorded.
    ASSERT_TRUE(database->run([](DbSession& session) {
        return session.execute(
            "CREATE TEMP TRIGGER refuse_records BEFORE INSERT ON track_record_entries "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }));
    make(kOriginal, "heat");
    TrashMoveOptions options;
    options.clock = &clock;
    options.itemId = 5;
    const auto moved = moveToTrash(*database, path(kOriginal), options);
    ASSERT_TRUE(moved.has_value() && moved->has_value());
    // The move still counts as done, and the caller learns through this flag that its record is
    // owed. The step stays at "intent", which is what lets the next start find it.
    EXPECT_FALSE((*moved)->recorded);
    EXPECT_EQ(phases(), QStringList{u"trash:intent"_s});
    // The trigger must go before the recovery runs, or its insert would be refused in the same
    // way.
    ASSERT_TRUE(database->run([](DbSession& session) { return session.execute("DROP TRIGGER refuse_records"); }));

    EXPECT_EQ(recoverUnfinishedFileOps(*database).completed, 1);

    EXPECT_EQ(phases(), QStringList{u"trash:done"_s});
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].sourcePath, path(kOriginal));
    EXPECT_EQ(entries[0].targetPath, path(kInTrash));
    // An exact text comparison, so key order counts: the details journalled with the move come
    // first, unchanged, and the recovery adds its mark at the end.
    EXPECT_EQ(entries[0].details, uR"({"schemaVersion":1,"itemId":5,"recovered":true})"_s);
    EXPECT_EQ(readTrashSidecar(path(kInTrash), {filesDir.path()}).itemId, 5);
}

}  // namespace
}  // namespace vlx::test
