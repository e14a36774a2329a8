// Deleting duplicate copies over real files and a real encrypted library:
// a copy goes only while the copy that stays is there, reachable, another
// file and, for copies grouped as identical, equal to it byte for byte.
#include "app/trash/duplicates/duplicate_delete_run.h"

#include "app/catalog/scan/scan_storage.h"
#include "app/core/clock.h"
#include "app/core/processing_center.h"
#include "app/core/reason_summary.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/subtitles/files/duplicate_subtitle_rescue_hook.h"
#include "app/trash/duplicates/duplicate_detection.h"
#include "app/trash/trash_listing.h"
#include "app/trash/trash_settings.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"
#include "tests/identify/content_analysis_media.h"
#include "tests/support/fixtures.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The length of the equal stretch at each end of a recording, 16,384 bytes. Twice that is far
// below the two megabytes of the whole, so the ends do not overlap and a middle is left that can
// differ.
constexpr int kSample = 16 * 1024;
constexpr int kTwoMiB = 2 * 1024 * 1024;

// Two megabytes whose first and last 16 KiB are the same for every `middle`,
// so a hash of the size and both ends cannot tell them apart.
QByteArray recording(char middle) {
    // The whole buffer is filled with the middle byte first and the ends are written over it. Done
    // the other way round, the fill would wipe them out.
    QByteArray bytes(kTwoMiB, middle);
    for (int i = 0; i < kSample; ++i) {
        bytes[i] = char(i % 251);
        // The tail is written backwards from the last byte: i = 0 sets byte 2,097,151 and i =
        // 16,383 sets byte 2,080,768. Neither end depends on the middle byte.
        bytes[kTwoMiB - 1 - i] = char(i % 241);
    }
    return bytes;
}

// Gives each test its own folder, library, settings and audit log, with one film root on record. A
// test creates copies with film() or row(), wraps them with job() and passes them to run(), then
// looks at the disk, the rows, the audit entries and the processing job.
class DuplicateDeleteRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The library folder lies beside the film root and not inside it, so a test may clear the
        // root without touching the database.
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        // Built from the open database, so it has to come after openTestDatabase.
        audit = std::make_unique<AuditLog>(*database, SystemClock::instance());
        // Puts the root on record but does not create the folder; that happens when the first file
        // is written into it.
        ASSERT_TRUE(database->run([this](DbSession& session) {
            LibraryRootsCompanion root;
            root.path = this->root();
            root.type = StoredRootKind::fromText(u"Movies"_s);
            return insertCompanion<LibraryRoots>(session, root);
        }));
    }
    // Closes the library while its folder still exists, since the temporary folder is removed
    // later, when the fixture is destroyed.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    QString root() const { return dir.path() + u"/Films"_s; }
    // A film copy with its library row.
    DuplicateGroupMember film(qint64 id, const QString& relativePath, const QByteArray& content) {
        // The file is written before the member is built, because the member takes its size from
        // the disk.
        const QString path = test::writeFile(root(), relativePath, content);
        return row(id, path);
    }
    // Adds a library row for a path without writing a file there. That suits a file made by other
    // means and one that is meant to be out of reach.
    DuplicateGroupMember row(qint64 id, const QString& path) {
        const auto added = database->run([&](DbSession& session) {
            return session.execute(
                "INSERT INTO library_movies (id, file_path, file_name, extension, title) VALUES (?, ?, ?, 'mkv', "
                "'Heat')",
                {id, path, path.section(u'/', -1)});
        });
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(added.has_value());
        return member(id, path);
    }
    // A copy as a group names it, without a library row.
    static DuplicateGroupMember member(qint64 id, const QString& path) {
        const QString name = path.section(u'/', -1);
        DuplicateGroupMember copy;
        copy.path = path;
        copy.fileName = name;
        copy.kind = u"movie"_s;
        copy.id = id;
        copy.title = u"Heat"_s;
        // Read from the disk at this moment. For a path with no file behind it the size is 0, not
        // unknown.
        copy.size = QFileInfo(path).size();
        return copy;
    }
    static DuplicateDeleteJob job(const DuplicateGroupMember& copy, std::optional<DuplicateGroupMember> reference,
                                  DuplicateGroupType type = DuplicateGroupType::contentDuplicate) {
        DuplicateGroup group;
        group.type = type;
        // The jobs share this key, so copies passed to one run belong to the same group, and a
        // test can mark that group as intentional by naming the key.
        group.key = u"hash:heat"_s;
        group.members = {copy};
        // The reference goes to the front, so the group lists the kept copy first and the copy to
        // delete after it.
        if (reference) group.members.insert(group.members.begin(), *reference);
        // The last field is the list of tracks to save. It starts empty, and the subtitle tests
        // fill it in afterwards.
        return {copy, group, reference, {}};
    }
    DuplicateDeleteResult run(const std::vector<DuplicateDeleteJob>& jobs, std::stop_token stop = {}) {
        // Put together anew for each run, so a rescue function that a test sets between two runs
        // is used by the second. Until one is set it is empty, which means that subtitles cannot
        // be saved.
        DuplicateDeleteServices services{*database, *settings, *audit, processing, storage, nullptr, rescue};
        services.groupTitle = [](const DuplicateGroup&) { return u"Heat"_s; };
        DuplicateDeleteProgress progress;
        // The hook is looked up when a copy finishes. It is tested first because calling an empty
        // std::function throws.
        progress.copyFinished = [this](const DuplicateDeleteJob& job) {
            if (afterEachCopy) afterEachCopy(job);
        };
        // The counter goes up before use, so the first run of a test is number 1 and its job is
        // found under deleteRunId(1).
        return executeDeleteRun(++runs, jobs, services, progress, stop);
    }
    std::vector<qint64> movieIds() {
        auto rows =
            database->run([](DbSession& session) { return selectWhere<LibraryMovies>(session, "ORDER BY id"); });
        EXPECT_TRUE(rows.has_value());
        std::vector<qint64> ids;
        // A failed read has been reported above; the empty list then lets the test go on to its
        // comparison instead of reading a missing result.
        for (const LibraryMovie& movie : rows.value_or(std::vector<LibraryMovie>{})) ids.push_back(movie.id);
        return ids;
    }
    std::vector<nlohmann::json> auditDetails() {
        // Reads the delete entries and leaves out other operations. An entry without details
        // reaches the parser as empty text, which throws and fails the test.
        auto rows = database->run(
            [](DbSession& session) { return selectWhere<AuditLogEntries>(session, "WHERE operation = 'delete'"); });
        EXPECT_TRUE(rows.has_value());
        std::vector<nlohmann::json> details;
        for (const AuditLogEntry& entry : rows.value_or(std::vector<AuditLogEntry>{}))
            details.push_back(nlohmann::json::parse(entry.details.value_or(QString()).toStdString()));
        return details;
    }

    // Declared first and so destroyed last, which keeps the folder in place until the database,
    // settings and audit log are gone.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AuditLog> audit;
    ProcessingCenter processing{{}};
    // Reports the problems a test hands it, so a drive can count as disconnected while its files
    // can in fact be read.
    KnownProblemStorageHealth storage;
    SubtitleRescue rescue;
    std::function<void(const DuplicateDeleteJob&)> afterEachCopy;
    int runs = 0;
};

TEST_F(DuplicateDeleteRunTest, AnIdenticalCopyGoesToTheTrashWithItsRowAndAnAuditEntry) {
    // Both copies get the same content, which the default job type needs: a group of identical
    // files is compared byte for byte before a copy goes.
    const DuplicateGroupMember kept = film(1, u"Heat.mkv"_s, recording('a'));
    const DuplicateGroupMember copy = film(2, u"Copy/Heat.mkv"_s, recording('a'));
    const DuplicateDeleteResult result = run({job(copy, kept)});

    EXPECT_EQ(result.trashed, 1);
    // All of the 2,097,152 bytes count as freed, although the file has been moved to the trash and
    // not erased.
    EXPECT_EQ(result.bytesFreed, kTwoMiB);
    EXPECT_TRUE(result.keptCopies.empty());
    EXPECT_TRUE(result.notFullyRecorded.empty());
    EXPECT_FALSE(QFile::exists(copy.path));
    EXPECT_TRUE(QFile::exists(kept.path));
    EXPECT_EQ(movieIds(), std::vector<qint64>{1});
    ASSERT_EQ(listTrash({root()}).size(), 1u);
    const auto details = auditDetails();
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details.front()["type"], "movie");
    EXPECT_EQ(details.front()["title"], "Heat");
    EXPECT_EQ(details.front()["source"], "Duplicates");
    // The entry records where the file lies now, which has to differ from the place it was taken
    // from.
    EXPECT_NE(details.front()["trashPath"].get<std::string>(), copy.path.toStdString());
    const auto job = processing.findProcessingJob(deleteRunId(1));
    ASSERT_TRUE(job);
    EXPECT_EQ(job->title, u"Deleting a duplicate"_s);
    EXPECT_EQ(job->state, ProcessingState::Done);
    EXPECT_EQ(job->step, u"Moved 1 duplicate to the trash"_s);
}

TEST_F(DuplicateDeleteRunTest, WithTheTrashOffTheCopyIsDeletedAndTheAuditNamesItsOwnPath) {
    // The setting has to be stored before the run, which reads it from the same settings store.
    ASSERT_TRUE(setTrashEnabled(*settings, false));
    const DuplicateGroupMember kept = film(1, u"Heat.mkv"_s, "same");
    const DuplicateGroupMember copy = film(2, u"Heat (1).mkv"_s, "same");
    const DuplicateDeleteResult result = run({job(copy, kept)});

    EXPECT_EQ(result.deletedPermanently, 1);
    EXPECT_EQ(result.trashed, 0);
    EXPECT_FALSE(QFile::exists(copy.path));
    EXPECT_TRUE(listTrash({root()}).empty());
    const auto details = auditDetails();
    ASSERT_EQ(details.size(), 1u);
    // There is no place in the trash to record, so the entry holds the path the file had when it
    // was deleted.
    EXPECT_EQ(details.front()["trashPath"], copy.path.toStdString());
    EXPECT_EQ(resultTitle(result), u"Deleted 1 duplicate permanently"_s);
}

TEST_F(DuplicateDeleteRunTest, ACopyThatOnlySharesSizeAndEndsWithTheKeptOneStays) {
    const DuplicateGroupMember kept = film(1, u"Heat.mkv"_s, recording('a'));
    // Same size and same ends as the kept file, but filled with another byte in between. A
    // comparison of size and ends alone would let this copy go.
    const DuplicateGroupMember other = film(2, u"Heat.Recut.mkv"_s, recording('b'));
    const DuplicateDeleteResult result = run({job(other, kept)});

    EXPECT_EQ(result.removed(), 0);
    // A reason that concerns the whole group is counted here and told once in groupMessages. A
    // reason that concerns one copy goes to keptCopies instead.
    EXPECT_EQ(result.keptWhole, 1);
    EXPECT_EQ(result.groupMessages, QStringList{u"Kept every copy of Heat: the copies differ inside."_s});
    EXPECT_EQ(QFile(other.path).size(), kTwoMiB);
    EXPECT_EQ(movieIds(), (std::vector<qint64>{1, 2}));
    const auto job = processing.findProcessingJob(deleteRunId(1));
    ASSERT_TRUE(job);
    // Nothing was removed, so the job ends as failed with the group's message as its error and not
    // as a success with a count of zero.
    EXPECT_EQ(job->state, ProcessingState::Failed);
    EXPECT_EQ(job->error, u"Kept every copy of Heat: the copies differ inside."_s);
}

TEST_F(DuplicateDeleteRunTest, AReferenceThatIsTheCopyItselfKeepsTheCopy) {
    // The one real file of this test. It is used for all cases in turn, so a case that removed it
    // would break those after it as well.
    const DuplicateGroupMember copy = film(2, u"Heat.mkv"_s, "only data");
    QDir().mkpath(dir.filePath(u"Linked"_s));
    const struct {
        const char* name;
        QString referencePath;
        bool (*make)(const QString& target, const QString& link);
    } cases[] = {
        {"symbolic link to the file", root() + u"/Heat.link.mkv"_s,
         [](const QString& target, const QString& link) { return QFile::link(target, link); }},
        {"hard link", root() + u"/Heat.hard.mkv"_s,
         [](const QString& target, const QString& link) {
             // A hard link has a path of its own and no target to follow, so comparing resolved
             // paths would take the two for separate files. They have to be recognised as one file
             // by its identity on the disk.
             return ::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
         }},
        {"same path", copy.path, [](const QString&, const QString&) { return true; }},
    };
    // Starts well above the copy's own id 2, so the references get 11 to 14 and cannot be taken
    // for the copy because of an equal id.
    qint64 id = 10;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        ASSERT_TRUE(item.make(copy.path, item.referencePath));
        // Made without a library row, which is why the rows at the end of the test are just the
        // copy's own.
        const DuplicateGroupMember reference = member(++id, item.referencePath);
        const DuplicateDeleteResult result = run({job(copy, reference)});
        EXPECT_EQ(result.removed(), 0);
        EXPECT_EQ(result.groupMessages,
                  QStringList{u"Kept every copy of Heat: the copy it would keep is this same file."_s});
        EXPECT_TRUE(QFile::exists(copy.path));
    }
    // A folder link that leads back to the copy's own folder.
    ASSERT_TRUE(QFile::link(root(), dir.filePath(u"Mirror"_s)));
    // Mirror leads to the film root, so this path ends in the copy's own file although no part of
    // the file name is a link. Deleting the copy would leave the reference pointing at nothing.
    const DuplicateGroupMember mirrored = member(++id, dir.filePath(u"Mirror/Heat.mkv"_s));
    EXPECT_EQ(run({job(copy, mirrored)}).keptWhole, 1);
    EXPECT_TRUE(QFileInfo(copy.path).isFile());
    EXPECT_EQ(movieIds(), std::vector<qint64>{2});
}

TEST_F(DuplicateDeleteRunTest, NamesThatDifferOnlyInCaseAreTwoFiles) {
    // This needs a file system that tells letter case apart; otherwise the second write would
    // replace the first file and there would be one file, not two.
    const DuplicateGroupMember kept = film(1, u"Heat.mkv"_s, "same");
    const DuplicateGroupMember copy = film(2, u"heat.mkv"_s, "same");
    EXPECT_EQ(run({job(copy, kept)}).trashed, 1);
    EXPECT_TRUE(QFile::exists(kept.path));
    EXPECT_FALSE(QFile::exists(copy.path));
}

TEST_F(DuplicateDeleteRunTest, AnUnreachableReferenceKeepsEveryCopyOfItsGroup) {
    const DuplicateGroupMember kept = film(1, u"Drive/Heat.mkv"_s, "x");
    // The kept file is really there and readable. The reported problem alone has to be enough to
    // stop the group, since a copy must not go while the one that stays cannot be relied on.
    storage.setProblems({{root() + u"/Drive"_s, u"Drive not connected"_s, u"Plug it in."_s}});
    std::vector<DuplicateDeleteJob> jobs;
    // Three copies with ids 2, 3 and 4, all set against the same unreachable reference.
    for (int i = 0; i < 3; ++i) jobs.push_back(job(film(2 + i, u"Heat %1.mkv"_s.arg(i), "x"), kept));
    const DuplicateDeleteResult result = run(jobs);

    EXPECT_EQ(result.keptWhole, 3);
    EXPECT_EQ(result.removed(), 0);
    // One message stands for all three copies. The problem's title goes on in lower case inside
    // the sentence, and its advice to plug the drive in is left out.
    EXPECT_EQ(result.groupMessages,
              QStringList{u"Kept every copy of Heat: the copy it would keep is in %1, which can't be reached (drive "
                          u"not connected)."_s.arg(root() + u"/Drive"_s)});
    EXPECT_EQ(movieIds().size(), 4u);
}

TEST_F(DuplicateDeleteRunTest, AReferenceGoneMidRunStopsTheRestOfItsGroup) {
    const DuplicateGroupMember kept = film(1, u"Heat.mkv"_s, "x");
    const DuplicateGroupMember first = film(2, u"Heat 1.mkv"_s, "x");
    const DuplicateGroupMember second = film(3, u"Heat 2.mkv"_s, "x");
    QString stepWhileFirst;
    // Runs once a copy is finished. The first call notes the step text of that copy, then the kept
    // file is removed, so the reference has to be checked again for each copy and not once per
    // run.
    afterEachCopy = [&](const DuplicateDeleteJob&) {
        if (stepWhileFirst.isEmpty()) stepWhileFirst = processing.findProcessingJob(deleteRunId(1))->step;
        QFile::remove(kept.path);
    };
    // The second copy is passed twice to leave two jobs after the first, so the test can see that
    // both are held back under one message.
    const DuplicateDeleteResult result = run({job(first, kept), job(second, kept), job(second, kept)});
    EXPECT_EQ(stepWhileFirst, u"1 of 3: Moving Heat 1.mkv to the trash"_s);

    EXPECT_EQ(result.trashed, 1);
    EXPECT_EQ(result.keptWhole, 2);
    // The wording differs from Kept every copy because one copy has already gone by the time the
    // reference is missed.
    EXPECT_EQ(result.groupMessages,
              QStringList{u"Stopped deleting copies of Heat: the copy it would keep is no longer there."_s});
    EXPECT_TRUE(QFile::exists(second.path));
    EXPECT_EQ(resultTitle(result), u"Moved 1 duplicate to the trash"_s);
    // The job's step adds the number of copies kept, which the title of the result leaves out.
    EXPECT_EQ(processing.findProcessingJob(deleteRunId(1))->step, u"Moved 1 duplicate to the trash · 2 kept"_s);
}

TEST_F(DuplicateDeleteRunTest, ACopyOnAnUnreachableDriveIsNeitherDeletedNorCountedAsGone) {
    const DuplicateGroupMember kept = film(1, u"Heat.mkv"_s, "x");
    const DuplicateGroupMember onDrive = row(2, dir.filePath(u"Usb/Heat.mkv"_s));  // the mount folder is gone
    const DuplicateGroupMember known = film(3, u"Shelf/Heat.mkv"_s, "x");
    const DuplicateGroupMember alsoKnown = film(4, u"Shelf/Heat 2.mkv"_s, "x");
    storage.setProblems({{root() + u"/Shelf"_s, u"Drive not connected"_s, {}}});
    // Two kinds of unreachable copy in one run: the first has no folder at all and no reported
    // problem, the other two lie in a folder the storage check names. The kept copy is fine, so
    // each copy is judged on its own.
    const DuplicateDeleteResult result = run({job(onDrive, kept), job(known, kept), job(alsoKnown, kept)});

    EXPECT_EQ(result.removed(), 0);
    // The two copies under the reported folder are counted together and share one sentence. The
    // copy whose folder is missing is listed as kept instead and must not count as already gone.
    EXPECT_EQ(result.unreachable, 2);
    EXPECT_EQ(result.unreachableText,
              u"2 copies in %1 were not touched because drive not connected."_s.arg(root() + u"/Shelf"_s));
    ASSERT_EQ(result.keptCopies.size(), 1u);
    EXPECT_EQ(result.keptCopies.front().fileName, u"Heat.mkv"_s);
    // All four rows stay. Dropping the row of a copy that is merely out of reach would lose its
    // entry although the file may still be on the drive.
    EXPECT_EQ(movieIds(), (std::vector<qint64>{1, 2, 3, 4}));
    EXPECT_TRUE(auditDetails().empty());
}

TEST_F(DuplicateDeleteRunTest, ACopyThatCannotMoveToTheTrashKeepsItsRowAndHasNoAuditEntry) {
    const DuplicateGroupMember kept = film(1, u"Heat.mkv"_s, "x");
    const DuplicateGroupMember copy = film(2, u"Heat 1.mkv"_s, "x");
    // A trash folder that is a link is refused: the file stays where it is.
    QDir().mkpath(dir.filePath(u"elsewhere"_s));
    // The link leads to a folder that exists, so the refusal comes from the trash folder being a
    // link and not from a broken target.
    ASSERT_TRUE(QFile::link(dir.filePath(u"elsewhere"_s), root() + u"/.vlx-trash"_s));
    const DuplicateDeleteResult result = run({job(copy, kept)});

    EXPECT_EQ(result.removed(), 0);
    ASSERT_EQ(result.keptCopies.size(), 1u);
    EXPECT_TRUE(result.keptCopies.front().reason.startsWith(u"it could not be moved to the trash"_s));
    // The failure belongs to this copy and not to its group, so there is no group message, and the
    // reason is found with the copy.
    EXPECT_TRUE(result.groupMessages.isEmpty());
    EXPECT_TRUE(QFile::exists(copy.path));
    EXPECT_EQ(movieIds(), (std::vector<qint64>{1, 2}));
    EXPECT_TRUE(auditDetails().empty());
    // Nothing was removed, so the job's error is the summary of the reasons collected for the kept
    // copies.
    EXPECT_EQ(processing.findProcessingJob(deleteRunId(1))->error,
              summarizeReasons({result.keptCopies.front().reason}));
}

TEST_F(DuplicateDeleteRunTest, ACopyAlreadyGoneLosesOnlyItsRow) {
    const DuplicateGroupMember kept = film(1, u"Heat.mkv"_s, "x");
    DuplicateGroupMember gone = film(2, u"Heat 1.mkv"_s, "x");
    // The file goes but its folder stays. That tells a copy which is really gone from one on a
    // drive that is not there, as in the test of the unreachable drive above.
    ASSERT_TRUE(QFile::remove(gone.path));
    const DuplicateDeleteResult result = run({job(gone, kept)});

    EXPECT_EQ(result.alreadyGone, 1);
    // The size known from before the removal is not counted, since this run freed nothing.
    EXPECT_EQ(result.bytesFreed, 0);
    EXPECT_EQ(movieIds(), std::vector<qint64>{1});
    const auto details = auditDetails();
    ASSERT_EQ(details.size(), 1u);
    // The entry records that the row was removed, with a null path because no file was moved or
    // deleted.
    EXPECT_TRUE(details.front()["trashPath"].is_null());
    EXPECT_EQ(resultTitle(result), u"Removed 1 library entry"_s);
}

TEST_F(DuplicateDeleteRunTest, SubtitlesAreSavedFirstOrTheCopyStays) {
    const DuplicateGroupMember kept = film(1, u"Heat.mkv"_s, "x");
    const DuplicateGroupMember first = film(2, u"Heat 1.mkv"_s, "x");
    const DuplicateGroupMember second = film(3, u"Heat 2.mkv"_s, "x");
    MediaTrack french;
    french.kind = u"subtitle"_s;
    french.language = u"fr"_s;
    MediaTrack unnamed;
    unnamed.kind = u"subtitle"_s;
    DuplicateDeleteJob withTracks = job(first, kept);
    // One track with a language and one without. Below, the first can be saved and the second
    // cannot, so this copy has a partial failure.
    withTracks.tracksToSave = {french, unnamed};
    DuplicateDeleteJob alsoTracks = job(second, kept);
    alsoTracks.tracksToSave = {french};

    // Without a way to save subtitles no copy with tracks to save may go.
    DuplicateDeleteResult result = run({withTracks});
    ASSERT_EQ(result.keptCopies.size(), 1u);
    // The reason names each track that failed by its language, separated by semicolons, with und
    // for the track that has none.
    EXPECT_TRUE(result.keptCopies.front().reason.startsWith(u"the subtitle could not be saved, so it was kept (fr: "_s))
        << result.keptCopies.front().reason.toStdString();
    EXPECT_TRUE(result.keptCopies.front().reason.contains(u"; und: "_s));
    EXPECT_TRUE(QFile::exists(first.path));

    // Stands in for the real extraction and returns one outcome per track: a path when the track
    // was saved, or no path and a reason. Tracks without a language fail.
    rescue = [](const QString&, const QString& beside, const TrackInventory& tracks) {
        std::vector<SubtitleRescueOutcome> outcomes;
        for (const MediaTrack& track : tracks) {
            if (track.language)
                outcomes.push_back({track, beside + u".fr.srt"_s, {}});
            else
                outcomes.push_back({track, std::nullopt, u"no text in the track"_s});
        }
        return outcomes;
    };
    // The first copy gets its French track saved and still stays, because losing the other track
    // would be final. The second copy has just the French one and may go.
    result = run({withTracks, alsoTracks});
    ASSERT_EQ(result.keptCopies.size(), 1u);
    EXPECT_EQ(result.keptCopies.front().reason,
              u"the subtitle could not be saved, so it was kept (und: no text in the track)"_s);
    // French was saved for both copies, yet the count is 1: a track saved for a copy that then
    // stays is not counted.
    EXPECT_EQ(result.subtitlesSaved, 1);
    EXPECT_EQ(result.trashed, 1);  // the group was not stopped
    EXPECT_TRUE(QFile::exists(first.path));
    EXPECT_FALSE(QFile::exists(second.path));
}

TEST_F(DuplicateDeleteRunTest, ASubtitleTrackIsSavedBesideTheKeptCopyWithoutReplacingAFile) {
    const DuplicateGroupMember kept = film(1, u"Kept/Heat.mkv"_s, "kept");
    // Made outside the film root, so this source text cannot be taken for a subtitle belonging to
    // one of the copies.
    const QString subtitles =
        test::writeFile(dir.path(), u"lines.srt"_s, "1\n00:00:00,000 --> 00:00:01,000\nBonjour\n\n");
    const QString clip = root() + u"/Heat.copy.mkv"_s;
    // Builds a one-second clip with the video as stream 0 and the subtitle as stream 1, marked
    // fra. A real file is needed because the real extraction runs on it below.
    ASSERT_TRUE(test::runFfmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc2=size=160x90:rate=10:duration=1"_s, u"-i"_s,
                                 subtitles, u"-map"_s, u"0"_s, u"-map"_s, u"1"_s, u"-c:v"_s, u"libx264"_s, u"-preset"_s,
                                 u"ultrafast"_s, u"-c:s"_s, u"srt"_s, u"-metadata:s:s:0"_s, u"language=fra"_s, clip}));
    const DuplicateGroupMember copy = row(2, clip);
    // A subtitle of that name is there already and must stay as it is.
    const QString taken = test::writeFile(root() + u"/Kept"_s, u"Heat.fra.srt"_s, "mine");
    MediaTrack french;
    // The position of the stream in the clip, where the video comes first at 0.
    french.index = 1;
    french.kind = u"subtitle"_s;
    french.codec = u"subrip"_s;
    french.language = u"fra"_s;
    MediaTrack missing = french;
    // The clip has no stream 7, so the extraction has to fail, although the language and codec
    // look right.
    missing.index = 7;
    rescue = [this](const QString& source, const QString& beside, const TrackInventory& tracks) {
        return rescueDuplicateSubtitles(*database, u"/usr/bin/ffmpeg"_s, source, beside, tracks, {});
    };

    // The clip and the kept file have different contents. As identical copies they would be held
    // back by the byte comparison, so the group is one of naming.
    DuplicateDeleteJob wrongTrack = job(copy, kept, DuplicateGroupType::namingDuplicate);
    wrongTrack.tracksToSave = {missing};
    DuplicateDeleteResult result = run({wrongTrack});
    ASSERT_EQ(result.keptCopies.size(), 1u);
    EXPECT_TRUE(
        result.keptCopies.front().reason.startsWith(u"the subtitle could not be saved, so it was kept (fra: "_s));
    EXPECT_TRUE(QFile::exists(clip));
    // Hidden files are listed as well, so a temporary file under a dotted name would show up. The
    // failed attempt may leave nothing beside the kept copy.
    EXPECT_EQ(QDir(root() + u"/Kept"_s).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"Heat.fra.srt"_s, u"Heat.mkv"_s}));  // no temporary file left

    DuplicateDeleteJob rightTrack = job(copy, kept, DuplicateGroupType::namingDuplicate);
    rightTrack.tracksToSave = {french};
    result = run({rightTrack});
    EXPECT_EQ(result.subtitlesSaved, 1);
    EXPECT_EQ(result.trashed, 1);
    EXPECT_FALSE(QFile::exists(clip));
    // Still the four bytes of mine, so the existing subtitle was not written over.
    EXPECT_EQ(QFile(taken).size(), 4);
    // The plain name Heat.fra.srt is taken, so the saved track gets a number before its language:
    // Heat.2.fra.srt.
    QFile saved(root() + u"/Kept/Heat.2.fra.srt"_s);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("Bonjour"));
    const auto rescues = database->run([](DbSession& session) {
        return selectWhere<TrackRecordEntries>(session, "WHERE change_type = 'subtitle_rescue'");
    });
    ASSERT_TRUE(rescues);
    ASSERT_EQ(rescues->size(), 1u);
    // The saved file is on record as well, under the name it was really given and not the one that
    // was taken.
    EXPECT_EQ(rescues->front().targetPath, saved.fileName());
    EXPECT_EQ(rescues->front().source, u"Duplicates"_s);
}

// A byte copy beside the original, the original with its English subtitle:
// when the copy is the one kept, the subtitle takes the copy's name instead
// of going to the trash with the original; one the kept copy has already
// leaves with the original as before.
TEST_F(DuplicateDeleteRunTest, ASidecarTheKeptCopyLacksFollowsIt) {
    struct Case {
        const char* name;
        QString keptPath;         // relative to the root
        QByteArray keptSubtitle;  // empty: the kept copy has none
        QString subtitleAfter;    // where the original's subtitle is then, relative; empty: in the trash
        // Counts entries in the trash, not copies: 1 when the subtitle has moved to the kept copy,
        // 2 when it goes to the trash with the original.
        std::size_t trashed;
    };
    const QByteArray english = "1\n00:00:00,000 --> 00:00:01,000\nHello\n\n";
    const std::vector<Case> cases = {
        {"byte copy beside the original", u"Heat (1).mkv"_s, {}, u"Heat (1).en.srt"_s, 1},
        {"kept copy in another folder", u"Kept/Heat.mkv"_s, {}, u"Kept/Heat.en.srt"_s, 1},
        {"kept copy has its own", u"Heat (1).mkv"_s, "mine", {}, 2},
    };
    // Each case takes two new ids, 1 and 2, then 3 and 4, then 5 and 6.
    qint64 id = 0;
    qint64 lastEntry = 0;  // the entries of the cases before
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the films and also the trash, which lies inside the root, so the number of trash
        // entries counted below belongs to this case alone.
        QDir(root()).removeRecursively();
        ASSERT_TRUE(
            database->run([](DbSession& session) { return session.execute("DELETE FROM library_movies", {}); }));
        const DuplicateGroupMember original = film(++id, u"Heat.mkv"_s, recording('a'));
        const QString subtitle = test::writeFile(root(), u"Heat.en.srt"_s, english);
        const DuplicateGroupMember kept = film(++id, c.keptPath, recording('a'));
        // The subtitle name is the kept file's name without its last extension plus .en.srt, so
        // Heat (1).mkv gives Heat (1).en.srt.
        const QString keptSubtitle =
            QFileInfo(kept.path).path() + u"/"_s + QFileInfo(kept.path).completeBaseName() + u".en.srt"_s;
        if (!c.keptSubtitle.isEmpty())
            test::writeFile(root(), QDir(root()).relativeFilePath(keptSubtitle), c.keptSubtitle);

        // The original is the copy to delete here and the byte copy is the one that stays.
        const DuplicateDeleteResult result = run({job(original, kept)});

        // Counts film copies, so it stays 1 even when the subtitle goes to the trash as well and
        // the trash holds two entries.
        EXPECT_EQ(result.trashed, 1);
        EXPECT_TRUE(result.notFullyRecorded.empty());
        EXPECT_FALSE(QFile::exists(original.path));
        // The old place is empty in all three cases, whether the subtitle was renamed, moved to
        // another folder or put in the trash.
        EXPECT_FALSE(QFile::exists(subtitle));
        QFile atKept(keptSubtitle);
        ASSERT_TRUE(atKept.open(QIODevice::ReadOnly));
        // Where the kept copy had a subtitle of its own, that text must still be there and not the
        // original's.
        EXPECT_EQ(atKept.readAll(), c.keptSubtitle.isEmpty() ? english : c.keptSubtitle);
        EXPECT_EQ(listTrash({root()}).size(), c.trashed);
        const auto renames = database->run([&](DbSession& session) {
            // The record is not cleared between cases, so entries seen before are left out by id.
            // A subtitle may be recorded as renamed or as moved, and both are accepted.
            return selectWhere<TrackRecordEntries>(session, "WHERE change_type IN ('rename', 'move') AND id > ?",
                                                   {lastEntry});
        });
        ASSERT_TRUE(renames);
        // Moved forward before the early continue below, so that entries already seen are not
        // counted again in a later case.
        for (const TrackRecordEntry& entry : *renames) lastEntry = std::max(lastEntry, entry.id);
        if (c.subtitleAfter.isEmpty()) {
            EXPECT_TRUE(renames->empty());
            continue;
        }
        ASSERT_EQ(renames->size(), 1u);
        EXPECT_EQ(renames->front().sourcePath, subtitle);
        EXPECT_EQ(renames->front().targetPath, root() + u"/"_s + c.subtitleAfter);
        const auto details = nlohmann::json::parse(renames->front().details.value_or(QString()).toStdString());
        // The entry also names the film the subtitle now belongs to, which its old and new paths
        // alone do not state.
        EXPECT_EQ(details["keptCopy"], kept.path.toStdString());
    }
}

TEST_F(DuplicateDeleteRunTest, ACopyOfAGroupMarkedIntentionalIsLeft) {
    DuplicateGroupMember kept = film(1, u"Heat.1080p.mkv"_s, "x");
    DuplicateGroupMember copy = film(2, u"Heat.2160p.mkv"_s, "y");
    kept.resolution = u"1080p"_s;
    copy.resolution = u"2160p"_s;
    // Marked while the run works: the copies after the marking are left.
    afterEachCopy = [&](const DuplicateDeleteJob&) { ASSERT_TRUE(storeDuplicateAcks(*settings, {u"hash:heat"_s})); };
    // This copy comes first in the run and goes, and its completion triggers the marking. The copy
    // after it must then be left, so the marking has to be read for each copy and not once at the
    // start.
    DuplicateGroupMember other = film(3, u"Heat.720p.mkv"_s, "z");
    other.resolution = u"720p"_s;
    // The three files hold different bytes, so the jobs are naming duplicates; as identical copies
    // they would be kept for that reason and the marking would not be put to the test.
    const DuplicateDeleteResult result = run(
        {job(other, kept, DuplicateGroupType::namingDuplicate), job(copy, kept, DuplicateGroupType::namingDuplicate)});
    EXPECT_EQ(result.trashed, 1);
    EXPECT_EQ(result.leftAsIntentional, 1);
    EXPECT_FALSE(QFile::exists(other.path));
    EXPECT_TRUE(QFile::exists(copy.path));
}

TEST_F(DuplicateDeleteRunTest, AStopLeavesTheCopiesNotReachedUntouched) {
    const DuplicateGroupMember kept = film(1, u"Heat.mkv"_s, "x");
    const DuplicateGroupMember first = film(2, u"Heat 1.mkv"_s, "x");
    const DuplicateGroupMember second = film(3, u"Heat 2.mkv"_s, "x");
    std::stop_source closing;
    // The stop is asked for when the first copy is finished, so it falls between two copies and
    // does not interrupt a move half way.
    afterEachCopy = [&](const DuplicateDeleteJob&) { closing.request_stop(); };
    const DuplicateDeleteResult result = run({job(first, kept), job(second, kept)}, closing.get_token());

    EXPECT_EQ(result.trashed, 1);
    EXPECT_TRUE(QFile::exists(second.path));
    // The first copy's row has gone with its file and the second still has both, so the library
    // matches the disk after a stop.
    EXPECT_EQ(movieIds(), (std::vector<qint64>{1, 3}));
    EXPECT_EQ(result.error, u"VLX is closing"_s);
    const auto job = processing.findProcessingJob(deleteRunId(1));
    ASSERT_TRUE(job);
    // Failed even though one copy was removed, because the run did not reach its end. The error
    // says so and adds the reason from the result.
    EXPECT_EQ(job->state, ProcessingState::Failed);
    EXPECT_EQ(job->error, u"The delete stopped before the end: VLX is closing"_s);
}

TEST_F(DuplicateDeleteRunTest, RunTitlesAndStepTexts) {
    // One and many take different wording, in the titles here and in the subtitle steps below.
    EXPECT_EQ(deleteRunTitle(1), u"Deleting a duplicate"_s);
    EXPECT_EQ(deleteRunTitle(41), u"Deleting 41 duplicates"_s);
    // The id is built from the run number alone, which is how the tests above find the job of a
    // run they started.
    EXPECT_EQ(deleteRunId(3), u"duplicate_delete-3"_s);
    EXPECT_EQ(subtitleCopyStepText(1, u"a.mkv"_s), u"Copying 1 subtitle track out of a.mkv"_s);
    EXPECT_EQ(subtitleCopyStepText(2, u"a.mkv"_s), u"Copying 2 subtitle tracks out of a.mkv"_s);
    EXPECT_EQ(deleteStepText(u"a.mkv"_s, false), u"Deleting a.mkv permanently"_s);
}

}  // namespace
}  // namespace vlx
