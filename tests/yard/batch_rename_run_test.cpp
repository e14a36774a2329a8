/*
 * Runs batch renames over real files and a real database, then compares what is left on disk with
 * the item rows, the file-operation journal, the Track Record and the library rows. A test saves
 * "Ready" items, builds a run with makeRun and waits for it; the number it gets back counts
 * renamed videos, not sidecars or failures. Failures are brought in at set moments through
 * replaced file system calls, run hooks and a database that refuses certain writes. These have to
 * be in place before the run starts. Files made without explicit content hold their own relative
 * path, so reading a file afterwards shows which one it was.
 */
#include "tests/file_changes/left_file_details.h"
#include "tests/yard/batch_rename_fixture.h"

#include "app/db/tables/file_op_journal.h"
#include "app/db/tables/library_episodes.h"
#include "app/naming/organise_layouts.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "app/track_record/recovery/file_op_recovery.h"
#include "app/yard/batch/batch_rename_item.h"
#include "app/yard/batch/chunk_records.h"
#include "app/yard/batch/rename_target.h"
#include "app/yard/media_item_status.h"
#include "tests/support/journal_faults.h"
#include "tests/support/recorded_notifications.h"

#include <QThread>

#include <algorithm>
#include <cerrno>

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <map>
#include <mutex>

namespace {

using namespace Qt::StringLiterals;
using vlx::BatchRenameRun;
using vlx::DbSession;
using vlx::MediaItem;

class BatchRenameRunTest : public vlx::test::BatchRenameFixture {
protected:
    // The default hook returns this at the moment a run asks, so a test can still change it after
    // makeRun. Leave it alone while a run is under way: the hook is called off the test's thread.
    vlx::RenameRunSettings settings;

    // Fills in readSettings only where the test gave none; the other hooks pass through untouched.
    // The default hook captures the fixture, so the run must not outlive it.
    std::unique_ptr<BatchRenameRun> makeRun(vlx::RenameRunHooks hooks = {}) {
        if (!hooks.readSettings) hooks.readSettings = [this] { return settings; };
        return std::make_unique<BatchRenameRun>(*database, state, nullptr, std::move(hooks));
    }

    // The journal's steps, oldest first: (op, target, phase).
    std::vector<std::tuple<QString, QString, QString>> journalSteps() {
        // Sorting by id gives the steps a fixed order, which lets tests compare the whole list, or
        // its first element, by position.
        const auto rows = onWorker([](DbSession& s) { return vlx::selectWhere<vlx::FileOpJournal>(s, "ORDER BY id"); });
        std::vector<std::tuple<QString, QString, QString>> steps;
        for (const auto& row : rows) steps.emplace_back(row.op, row.targetPath, row.phase);
        return steps;
    }
};

TEST_F(BatchRenameRunTest, EachItemEndsRenamedOrWithTheReasonItWasNot) {
    // TV items are filed into show and season folders while movies stay in their own folder, so a
    // single run covers both kinds of target.
    settings.naming.organiseKey =
        vlx::organiseLayoutText({vlx::TvFolderLayout::ShowSeason, vlx::MovieFolderLayout::InPlace});
    makeFile(u"elsewhere/keep.mkv"_s);
    ASSERT_TRUE(QDir().mkpath(path(u"in"_s)));
    // "in/linked" looks like a folder inside "in" but leads to "elsewhere". The out.mkv case needs
    // it: judged by its text alone, "in/linked/out.mkv" would seem to stay inside.
    ASSERT_TRUE(QFile::link(path(u"elsewhere"_s), path(u"in/linked"_s)));
    // This content differs from the file's path, so the check after the run would notice if
    // other.mkv had replaced it.
    makeFile(u"in/Taken.mkv"_s, "someone else's");

    // One item and its expected end. A renamed item loses its row, so for a null status there is
    // no stored status or message to compare; otherwise the row stays and says why the file did
    // not move.
    struct Case {
        const char* file;
        std::optional<QString> newName;
        std::optional<QString> destination;
        const char* type;
        const char* status;  // nullptr: renamed
        std::optional<QString> message;
        const char* endsAt;  // where the file is afterwards
    };
    // Three cases share this message, each leaving the folder differently: ".." in the new name, a
    // sibling folder, and a link. The sibling "in2" begins with the letters of "in", so comparing
    // paths by plain prefix would let it through.
    const QString traversal = vlx::targetEscapesFolderMessage();
    const Case cases[] = {
        {"in/film.avi", u"Film (2001).avi"_s, {}, "Movie", nullptr, {}, "in/Film (2001).avi"},
        {"in/show.s01e02.mkv",
         u"Show - S01E02.mkv"_s,
         u"Show/Season 01"_s,
         "TV",
         nullptr,
         {},
         "in/Show/Season 01/Show - S01E02.mkv"},
        {"in/case.mkv", u"Case.mkv"_s, {}, "Movie", nullptr, {}, "in/Case.mkv"},
        {"in/same.mkv", u"same.mkv"_s, {}, "Movie", "No Action", {}, "in/same.mkv"},
        {"in/other.mkv", u"Taken.mkv"_s, {}, "Movie", "Conflict", vlx::nameTakenInFolderMessage(), "in/other.mkv"},
        {"in/up.mkv", u"../up.mkv"_s, {}, "Movie", "Error", traversal, "in/up.mkv"},
        {"in/sibling.mkv", u"x.mkv"_s, u"../in2"_s, "TV", "Error", traversal, "in/sibling.mkv"},
        {"in/out.mkv", u"out.mkv"_s, u"linked"_s, "TV", "Error", traversal, "in/out.mkv"},
        {"in/clash1.mkv",
         u"Twin.mkv"_s,
         {},
         "Movie",
         "Conflict",
         QString::fromLatin1(vlx::kBatchClashExplanation),
         "in/clash1.mkv"},
        {"in/clash2.mkv",
         u"Twin.mkv"_s,
         {},
         "Movie",
         "Conflict",
         QString::fromLatin1(vlx::kBatchClashExplanation),
         "in/clash2.mkv"},
    };
    // Filled in the order of the cases, so ids[i] belongs to cases[i]. The missing file's id is
    // appended last, beyond the indexes the checking loop uses.
    QList<qint64> ids;
    for (const Case& c : cases) {
        MediaItem item = readyItem(QString::fromUtf8(c.file), c.newName, QString::fromLatin1(c.type));
        item.destinationPath = c.destination;
        ids.append(save(item));
    }
    // The last argument keeps the file from being created, so the row points at a path with
    // nothing there.
    MediaItem gone = readyItem(u"in/gone.mkv"_s, u"Gone.mkv"_s, u"Movie"_s, false);
    const qint64 goneId = save(gone);
    ids.append(goneId);

    auto run = makeRun();
    // Eleven items go in and three are renamed: film.avi, the TV episode, and case.mkv, whose new
    // name differs only in its capital letter.
    EXPECT_EQ(runAndWait(*run, ids), 3);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.file);
        // Checked for failures as well as renames: the file at endsAt must still hold its starting
        // path, so a swap between two items would show up here.
        EXPECT_EQ(contentOf(QString::fromUtf8(c.endsAt)), QByteArray(c.file));
        const std::optional<MediaItem> stored = row(ids[static_cast<qsizetype>(i)]);
        // The row of a renamed item is gone, so the loop has to move on before the lines below
        // read from it.
        if (!c.status) {
            EXPECT_FALSE(stored.has_value());
            continue;
        }
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->status, QString::fromLatin1(c.status));
        if (c.message) {
            EXPECT_EQ(stored->errorLog, *c.message);
        }
    }
    EXPECT_EQ(contentOf(u"in/Taken.mkv"_s), "someone else's");
    EXPECT_TRUE(QFileInfo::exists(path(u"elsewhere/keep.mkv"_s)));
    EXPECT_FALSE(QFileInfo::exists(path(u"elsewhere/out.mkv"_s)));
    // Expects a file system that tells upper and lower case apart. Elsewhere "case.mkv" would
    // still be found under its new spelling, and this would fail after a correct rename.
    EXPECT_FALSE(QFileInfo::exists(path(u"in/case.mkv"_s)));
    const MediaItem missing = *row(goneId);
    EXPECT_EQ(missing.status, u"Error"_s);
    EXPECT_TRUE(missing.errorLog->startsWith(u"File not found on disk"_s));
    // The closing line break is part of the check: it proves the path ends there and nothing is
    // attached to it.
    EXPECT_TRUE(missing.errorLog->contains(u"Last known location: "_s + path(u"in/gone.mkv"_s) + u'\n'));
    EXPECT_FALSE(missing.newName.has_value());
    EXPECT_FALSE(state.isRenaming());
    // Progress must fall back to its default value at the end, not stay at the last item's count.
    EXPECT_EQ(state.renameProgress(), vlx::RenameProgress{});
}

}  // namespace

namespace {

// The system's calls, except that the no-replace rename to `target` first
// runs `before` and then answers `answer` (0: the real rename).
class ScriptedRenameCalls final : public vlx::FileSystemCalls {
public:
    // Compared byte for byte with the path the run passes, so it must be the full path put through
    // QFile::encodeName. Renames to other targets go straight to the system.
    QByteArray target;
    std::function<void()> before;
    // An error number such as EXDEV. When it is not 0 it is returned without calling the system,
    // so the file stays where it was.
    int answer = 0;
    // Called just before the real sync, so it sees the disk and the database as they stand when
    // the folder is about to be synced.
    std::function<void(const QByteArray& folder)> onSync;
    // Since `before` runs inside the call, whatever it does comes after the run's own checks of
    // the target. That is how a test can take a name, or remove a file, at the last moment.
    int renameNoReplace(const QByteArray& from, const QByteArray& to) override {
        if (to != target) return FileSystemCalls::renameNoReplace(from, to);
        if (before) before();
        return answer != 0 ? answer : FileSystemCalls::renameNoReplace(from, to);
    }
    int link(const QByteArray& from, const QByteArray& to) override { return FileSystemCalls::link(from, to); }
    int unlink(const QByteArray& path) override { return FileSystemCalls::unlink(path); }
    int unlinkAt(int folder, const QByteArray& name, int flags) override {
        return FileSystemCalls::unlinkAt(folder, name, flags);
    }
    int replacingRename(const QByteArray& from, const QByteArray& to) override {
        return FileSystemCalls::replacingRename(from, to);
    }
    int lstat(const QByteArray& path, struct stat& info) override { return FileSystemCalls::lstat(path, info); }
    int syncFolder(const QByteArray& folder) override {
        if (onSync) onSync(folder);
        return FileSystemCalls::syncFolder(folder);
    }
};

// The renames of a batch reach the disk before their records, for a few
// syncs: the folder is synced once, after its files (sidecars included) have
// their new names and before any Track Record entry is written.
TEST_F(BatchRenameRunTest, AFolderIsSyncedOnceAfterItsRenamesAndBeforeTheirRecords) {
    // Two videos and the subtitle of the first make three files in one folder, hence three entries
    // but a single sync.
    const QList<qint64> ids{save(readyItem(u"in/a.mkv"_s, u"Alpha.mkv"_s)),
                            save(readyItem(u"in/b.mkv"_s, u"Beta.mkv"_s))};
    makeFile(u"in/a.en.srt"_s);
    ScriptedRenameCalls calls;
    // What was true at the moment of one sync. It is collected during the run because afterwards
    // the order of renames, sync and records can no longer be told.
    struct Sync {
        QByteArray folder;
        bool renamed;
        std::size_t entries;
    };
    std::vector<Sync> syncs;
    calls.onSync = [&](const QByteArray& folder) {
        const bool renamed = QFileInfo::exists(path(u"in/Alpha.mkv"_s)) && QFileInfo::exists(path(u"in/Beta.mkv"_s)) &&
                             QFileInfo::exists(path(u"in/Alpha.en.srt"_s));
        syncs.push_back({folder, renamed, trackRecord().size()});
    };
    // Declared after `calls` and before the run. Locals are destroyed in reverse, so the run is
    // gone before the replacement ends, and the replacement ends before the object it uses.
    const vlx::ScopedFileSystemCalls installed(calls);
    auto run = makeRun();
    EXPECT_EQ(runAndWait(*run, ids), 2);
    // One sync serves all three files; syncing after each rename would give three.
    ASSERT_EQ(syncs.size(), 1u);
    EXPECT_EQ(syncs[0].folder, QFile::encodeName(path(u"in"_s)));
    EXPECT_TRUE(syncs[0].renamed);
    EXPECT_EQ(syncs[0].entries, 0u);
    EXPECT_EQ(trackRecord().size(), 3u);
}

// A chunk's records are written while the next chunk's files are renamed,
// but never before the chunk's own folders are synced: no entry names a file
// of a folder before that folder's sync, and in the end every file has one.
TEST_F(BatchRenameRunTest, ABatchWithRenamesAndFailuresRaisesBothNotificationsWithTheirCounts) {
    // One item that can be renamed and one whose name leaves its folder, so both notifications
    // have something to report.
    const QList<qint64> ids{save(readyItem(u"in/film.avi"_s, u"Film (2001).avi"_s)),
                            save(readyItem(u"in/up.mkv"_s, u"../up.mkv"_s))};
    vlx::test::RecordedNotifications notifications;
    auto run = makeRun();
    EXPECT_EQ(runAndWait(*run, ids), 1);

    const auto events = notifications.events();
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[0].first, u"renameBatchComplete"_s);
    // Compared as text, so the order of the keys counts as well as their values.
    EXPECT_EQ(events[0].second.dump(), R"({"renamed":1,"failed":1,"total":2})");
    EXPECT_EQ(events[1].first, u"renameError"_s);
    // ordered_json keeps the keys as written here. Plain json sorts them, which would put
    // "firstError" before "total" and make the text differ. Only the first line of the message is
    // expected, since the full text can run over several.
    const nlohmann::ordered_json error{
        {"failed", 1},
        {"total", 2},
        {"firstError", vlx::targetEscapesFolderMessage().section(u'\n', 0, 0).toStdString()}};
    EXPECT_EQ(events[1].second.dump(), error.dump());
}

TEST_F(BatchRenameRunTest, EachChunksRecordsWaitForItsOwnFoldersToBeSynced) {
    QList<qint64> ids;
    // Six more than a chunk's item count, so that a second chunk is needed.
    const int count = static_cast<int>(vlx::kRenameChunkItems) + 6;
    // The first chunk's files in one folder, the second's in another.
    const int chunk = static_cast<int>(vlx::renameChunkEnd(0, static_cast<std::size_t>(count)));
    // The chunk end is an index counted from 0 while n starts at 1, hence `n <= chunk`. If the
    // first chunk ended at 10, e1 to e10 would go to "first" and e11 onwards to "second".
    for (int n = 1; n <= count; ++n) {
        const QString folder = n <= chunk ? u"first"_s : u"second"_s;
        ids << save(readyItem(u"%1/e%2.mkv"_s.arg(folder).arg(n), u"E%1.mkv"_s.arg(n)));
        makeFile(u"%1/e%2.nfo"_s.arg(folder).arg(n));
    }
    ScriptedRenameCalls calls;
    // A later sync of the same folder overwrites the earlier count. A folder synced again after
    // its records were written would therefore end above 0 and fail the comparison.
    std::map<QString, std::size_t> entriesInFolderAtSync;
    calls.onSync = [&](const QByteArray& folder) {
        const QString name = QFile::decodeName(folder);
        const auto entries = trackRecord();
        // Counted per folder, not in total: by the time "second" is synced, entries for "first"
        // may rightly exist already.
        entriesInFolderAtSync[name] = static_cast<std::size_t>(std::count_if(
            entries.begin(), entries.end(), [&](const auto& entry) { return entry.sourceDirectory == name; }));
    };
    const vlx::ScopedFileSystemCalls installed(calls);
    auto run = makeRun();
    EXPECT_EQ(runAndWait(*run, ids), count);
    // Comparing the whole map also proves that both folders were synced and no others.
    EXPECT_EQ(entriesInFolderAtSync, (std::map<QString, std::size_t>{{path(u"first"_s), 0u}, {path(u"second"_s), 0u}}));
    // Each video brings one .nfo along, so there are two entries for each item.
    EXPECT_EQ(trackRecord().size(), static_cast<std::size_t>(2 * count));
    for (const auto& [op, target, phase] : journalSteps()) EXPECT_EQ(phase, u"done"_s) << target.toStdString();
}

TEST_F(BatchRenameRunTest, ANameTakenBetweenTheCheckAndTheRenameIsAConflictAndReplacesNothing) {
    const qint64 id = save(readyItem(u"in/film.mkv"_s, u"Film.mkv"_s));
    ScriptedRenameCalls calls;
    calls.target = QFile::encodeName(path(u"in/Film.mkv"_s));
    // The name is free when the run looks and taken when it renames. Only a rename that refuses to
    // replace can keep the intruder's content, which the check after the run reads back.
    calls.before = [this] { makeFile(u"in/Film.mkv"_s, "intruder"); };
    const vlx::ScopedFileSystemCalls installed(calls);
    auto run = makeRun();
    EXPECT_EQ(runAndWait(*run, {id}), 0);
    EXPECT_EQ(contentOf(u"in/Film.mkv"_s), "intruder");
    EXPECT_EQ(contentOf(u"in/film.mkv"_s), "in/film.mkv");
    EXPECT_EQ(row(id)->status, u"Conflict"_s);
    EXPECT_EQ(row(id)->errorLog, vlx::nameTakenInFolderMessage());
    // The step was written before the rename was tried and is closed as "aborted" when that fails,
    // so no open step remains to be settled at a later start.
    EXPECT_EQ(
        journalSteps(),
        (std::vector<std::tuple<QString, QString, QString>>{{u"rename"_s, path(u"in/Film.mkv"_s), u"aborted"_s}}));
    EXPECT_TRUE(trackRecord().empty());
}

TEST_F(BatchRenameRunTest, ALayoutFolderOnAnotherFileSystemIsAnErrorAndNothingMoves) {
    settings.naming.organiseKey =
        vlx::organiseLayoutText({vlx::TvFolderLayout::ShowSeason, vlx::MovieFolderLayout::InPlace});
    MediaItem item = readyItem(u"in/show.s01e01.mkv"_s, u"Show - S01E01.mkv"_s, u"TV"_s);
    item.destinationPath = u"Show/Season 01"_s;
    const qint64 id = save(item);
    ScriptedRenameCalls calls;
    calls.target = QFile::encodeName(path(u"in/Show/Season 01/Show - S01E01.mkv"_s));
    // EXDEV is the system's answer to a rename across file systems. Returning it here tests that
    // path without needing a second file system. The item must then end as an error with the file
    // in its old place, not be copied over.
    calls.answer = EXDEV;
    const vlx::ScopedFileSystemCalls installed(calls);
    auto run = makeRun();
    EXPECT_EQ(runAndWait(*run, {id}), 0);
    EXPECT_EQ(contentOf(u"in/show.s01e01.mkv"_s), "in/show.s01e01.mkv");
    EXPECT_EQ(row(id)->status, u"Error"_s);
    EXPECT_TRUE(row(id)->errorLog->contains(u"another file system"_s));
    // `at` throws if the journal is empty, so a missing step fails the test instead of reading
    // past the end.
    EXPECT_EQ(std::get<2>(journalSteps().at(0)), u"aborted"_s);
}

TEST_F(BatchRenameRunTest, SidecarsFollowAndEveryMovedFileGetsOneEntryOfTheBatch) {
    // Two subtitles and a picture: all of them follow the video, but their entries link to it
    // under different keys, "subtitleOf" and "sidecarOf".
    for (const QString& name : {u"in/show.s01e01.en.srt"_s, u"in/show.s01e01.fr.srt"_s, u"in/show.s01e01.jpg"_s}) {
        makeFile(name);
    }
    const qint64 id = save(readyItem(u"in/show.s01e01.mkv"_s, u"Show - S01E01.mkv"_s));
    auto run = makeRun();
    EXPECT_EQ(runAndWait(*run, {id}), 1);

    const QString video = path(u"in/Show - S01E01.mkv"_s);
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 4u);
    const std::string subtitleOf = nlohmann::json{{"subtitleOf", video.toStdString()}}.dump();
    const std::string sidecarOf = nlohmann::json{{"sidecarOf", video.toStdString()}}.dump();
    // Position matters: the video's entry comes first, then its companions. The video has no link
    // of its own, so nothing is left of its details once the stamp is taken out.
    const std::pair<QString, std::optional<std::string>> expected[] = {
        {u"Show - S01E01.mkv"_s, std::nullopt},
        {u"Show - S01E01.en.srt"_s, subtitleOf},
        {u"Show - S01E01.fr.srt"_s, subtitleOf},
        {u"Show - S01E01.jpg"_s, sidecarOf},
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].newFileName, expected[i].first);
        EXPECT_TRUE(QFileInfo::exists(entries[i].targetPath));
        EXPECT_FALSE(QFileInfo::exists(entries[i].sourcePath));
        // The stamp depends on the file made in this very run and cannot be written down as an
        // expected text. It is taken out here and checked on its own below.
        const std::optional<QString> details = vlx::test::detailsWithoutStamp(entries[i].details);
        EXPECT_EQ(details ? std::optional(details->toStdString()) : std::nullopt, expected[i].second);
        // Each keeps what its file is, for its undo.
        const std::optional<vlx::FileStamp> stamp = vlx::leftFileStampOf(entries[i].details);
        ASSERT_TRUE(stamp);
        // The identity has to match the file now at the new path; an undo can then tell that file
        // from another one put there under the same name.
        EXPECT_EQ(stamp->identity, vlx::fileIdentity(entries[i].targetPath));
        EXPECT_EQ(entries[i].batchId, entries[0].batchId);
        EXPECT_EQ(entries[i].source, u"Switching Yard"_s);
        EXPECT_EQ(entries[i].changeType, u"rename"_s);
    }
    EXPECT_FALSE(row(id).has_value());
    std::vector<std::tuple<QString, QString, QString>> steps;
    for (const auto& entry : entries) {
        // The list is still empty when the first element's arguments are worked out, so the
        // video's step is "rename" and those after it are "sidecar".
        steps.emplace_back(steps.empty() ? u"rename"_s : u"sidecar"_s, entry.targetPath, u"done"_s);
    }
    EXPECT_EQ(journalSteps(), steps);
}

// A new name that leaves its video room but not the sidecar's longer ending:
// the video keeps its name with its sidecar, and the user is told why.
TEST_F(BatchRenameRunTest, AVideoStaysWithASidecarWhoseNewNameWouldBeTooLong) {
    makeFile(u"in/film.en.forced.srt"_s);
    // A name may have 255 bytes on common Linux file systems. The video's 245 + 4 = 249 fits,
    // while the subtitle's 245 + 14 (".en.forced.srt") = 259 does not.
    const QString longName = QString(245, u'x') + u".mkv"_s;  // 249 bytes; the subtitle's would be 259
    const qint64 id = save(readyItem(u"in/film.mkv"_s, longName));
    auto run = makeRun();

    EXPECT_EQ(runAndWait(*run, {id}), 0);

    EXPECT_EQ(contentOf(u"in/film.mkv"_s), "in/film.mkv");
    EXPECT_EQ(contentOf(u"in/film.en.forced.srt"_s), "in/film.en.forced.srt");
    EXPECT_EQ(row(id)->status, u"Error"_s);
    EXPECT_TRUE(row(id)->errorLog->contains(u"film.en.forced.srt"_s)) << row(id)->errorLog->toStdString();
    EXPECT_TRUE(trackRecord().empty());
    // The refusal comes before any step is written. A name taken at the last moment is different:
    // that one leaves an "aborted" step behind.
    EXPECT_TRUE(journalSteps().empty());
}

// A chain in one folder and one chunk: "b" leaves for "c" before "a" takes
// the name "b". The plan saw "b.en.srt" in the way of a's subtitle; by a's
// rename that name is free again, so a's subtitle and sidecar follow it and
// nothing is reported left behind.
TEST_F(BatchRenameRunTest, AChainInOneFolderMovesEachSidecarByTheNamesAsTheEarlierRenameLeftThem) {
    for (const QString& name : {u"in/a.en.srt"_s, u"in/a.nfo"_s, u"in/b.en.srt"_s, u"in/b.nfo"_s}) makeFile(name);
    // The order of the two ids is the point of the test: b.mkv has to leave before a.mkv can take
    // its name.
    const qint64 first = save(readyItem(u"in/b.mkv"_s, u"c.mkv"_s));
    const qint64 second = save(readyItem(u"in/a.mkv"_s, u"b.mkv"_s));
    auto run = makeRun();
    EXPECT_EQ(runAndWait(*run, {first, second}), 2);

    // Each file holds its old path, so b.mkv containing "in/a.mkv" proves that the name changed
    // hands and the files were not mixed up.
    for (const auto& [now, was] : {std::pair{u"c.mkv"_s, "in/b.mkv"}, std::pair{u"c.en.srt"_s, "in/b.en.srt"},
                                   std::pair{u"c.nfo"_s, "in/b.nfo"}, std::pair{u"b.mkv"_s, "in/a.mkv"},
                                   std::pair{u"b.en.srt"_s, "in/a.en.srt"}, std::pair{u"b.nfo"_s, "in/a.nfo"}}) {
        EXPECT_EQ(contentOf(u"in/"_s + now), QByteArray(was)) << now.toStdString();
    }
    // Only the "a" names can be checked for absence. The "b" names exist again after the run, now
    // with the files that came from "a".
    for (const QString& gone : {u"in/a.mkv"_s, u"in/a.en.srt"_s, u"in/a.nfo"_s}) {
        EXPECT_FALSE(QFileInfo::exists(path(gone))) << gone.toStdString();
    }
    EXPECT_TRUE(run->lastSidecarIssues().isEmpty());
    EXPECT_EQ(trackRecord().size(), 6u);
}

// More videos in one folder than a chunk holds: each video and its sidecars
// end under its new name with one entry each, and a sidecar that vanished
// after its chunk was planned is neither moved nor reported, its step closed.
TEST_F(BatchRenameRunTest, EveryFileOfAFolderBeyondOneChunkFollowsItsOwnVideoOnce) {
    const int episodes = static_cast<int>(vlx::kRenameChunkItems) + 6;
    // Pads the number to two digits, so episode(5, ".en.srt") is "e05.en.srt" and renamed(5,
    // ".en.srt") is "Show - E05.en.srt".
    const auto episode = [](int n, const char* suffix) {
        return u"e%1%2"_s.arg(n, 2, 10, QChar(u'0')).arg(QLatin1String(suffix));
    };
    const auto renamed = [](int n, const char* suffix) {
        return u"Show - E%1%2"_s.arg(n, 2, 10, QChar(u'0')).arg(QLatin1String(suffix));
    };
    QList<qint64> ids;
    std::map<QString, QString> expected;  // new path -> content (the old path)
    for (int n = 1; n <= episodes; ++n) {
        ids << save(readyItem(u"in/"_s + episode(n, ".mkv"), renamed(n, ".mkv")));
        expected[path(u"in/"_s + renamed(n, ".mkv"))] = u"in/"_s + episode(n, ".mkv");
        for (const char* sidecar : {".en.srt", ".nfo"}) {
            makeFile(u"in/"_s + episode(n, sidecar));
            expected[path(u"in/"_s + renamed(n, sidecar))] = u"in/"_s + episode(n, sidecar);
        }
    }
    const QString vanished = path(u"in/"_s + renamed(5, ".en.srt"));
    // The file is deleted during the run, so neither a file nor an entry is expected under this
    // name.
    expected.erase(vanished);
    ScriptedRenameCalls calls;
    calls.target = QFile::encodeName(path(u"in/"_s + renamed(3, ".mkv")));
    // Runs while episode 3 is being renamed: the chunk is already planned, but episode 5's turn
    // has not come. The plan thus still lists a subtitle that is no longer there.
    calls.before = [&] { ASSERT_TRUE(QFile::remove(path(u"in/"_s + episode(5, ".en.srt")))); };
    const vlx::ScopedFileSystemCalls installed(calls);
    auto run = makeRun();
    EXPECT_EQ(runAndWait(*run, ids), episodes);

    EXPECT_TRUE(run->lastSidecarIssues().isEmpty());
    std::map<QString, QString> recorded;
    for (const auto& entry : trackRecord()) {
        // `second` is false when the target is already in the map, so a file recorded twice fails
        // here and is not silently merged.
        EXPECT_TRUE(recorded.emplace(entry.targetPath, entry.sourcePath).second) << entry.targetPath.toStdString();
        // contentOf takes a path relative to the test folder. Cutting off the folder's length plus
        // one also drops the slash: with a folder "/tmp/x", "/tmp/x/in/a.mkv" becomes "in/a.mkv".
        EXPECT_EQ(QString::fromUtf8(contentOf(entry.targetPath.mid(filesDir.path().size() + 1))),
                  expected[entry.targetPath]);
    }
    std::map<QString, QString> wanted;
    // A file's content is its old relative path; made absolute, it is the source path its entry
    // must carry.
    for (const auto& [target, content] : expected) wanted[target] = path(content);
    EXPECT_EQ(recorded, wanted);
    for (const auto& [op, target, phase] : journalSteps()) {
        EXPECT_EQ(phase, target == vanished ? u"aborted"_s : u"done"_s) << target.toStdString();
    }
    for (qint64 id : ids) EXPECT_FALSE(row(id).has_value());
}

TEST_F(BatchRenameRunTest, ARecordThatCannotBeWrittenLeavesTheFileRenamedAndListedAsUnrecorded) {
    vlx::LibraryEpisode episode;
    episode.filePath = path(u"in/a.mkv"_s);
    episode.fileName = u"a.mkv"_s;
    episode.extension = u".mkv"_s;
    ASSERT_TRUE(vlx::saveLibraryEpisode(*database, episode));
    const qint64 id = save(readyItem(u"in/a.mkv"_s, u"A.mkv"_s));
    auto run = makeRun();
    // Called after the setup and before the run, so the rename itself works and only the closing
    // of its step is refused.
    vlx::test::closingStepsAsDoneFails(*database);
    // Still counted as renamed, because the file did move; the lost record is reported separately
    // through lastUnrecordedRenames.
    EXPECT_EQ(runAndWait(*run, {id}), 1);
    EXPECT_EQ(contentOf(u"in/A.mkv"_s), "in/a.mkv");
    EXPECT_EQ(state.lastUnrecordedRenames(), QStringList{u"A.mkv"_s});
    EXPECT_TRUE(trackRecord().empty());
    // The entry and the closing of the step stand or fall together. The step stays at "intent",
    // which is what lets the recovery below find it and finish the work.
    EXPECT_EQ(journalSteps(),
              (std::vector<std::tuple<QString, QString, QString>>{{u"rename"_s, path(u"in/A.mkv"_s), u"intent"_s}}));
    EXPECT_FALSE(row(id).has_value());
    // The library row has to follow the file even though the record failed, otherwise it would
    // point at a path that no longer exists.
    const auto followed = onWorker([&](DbSession& s) { return vlx::selectById<vlx::LibraryEpisodes>(s, episode.id); });
    EXPECT_EQ(followed->filePath, path(u"in/A.mkv"_s));

    // The next start writes the record the run could not.
    vlx::test::closingStepsWorksAgain(*database);
    EXPECT_EQ(vlx::recoverUnfinishedFileOps(*database).completed, 1);
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].targetPath, path(u"in/A.mkv"_s));
    EXPECT_EQ(entries[0].source, u"Switching Yard"_s);
    EXPECT_EQ(std::get<2>(journalSteps().at(0)), u"done"_s);
}

// A chunk is recorded in two transactions. When the first fails, the second
// must not land before it: there "E01 -> E02" would find E02's row still at
// E02, take it for a stale row and remove it. Both are then recorded item by
// item in the run's order, so each row follows its own file.
TEST_F(BatchRenameRunTest, AChainAcrossTheChunksTwoRecordsKeepsEveryRowWithItsFile) {
    const int count = static_cast<int>(vlx::kRenameChunkItems) + 2;
    // The position at which the second record begins. If the chunk ended at 40 and the share were
    // 4, this would be 10: item 9 would close the first record and item 10 would open the second.
    const int early = static_cast<int>(vlx::renameChunkEnd(0, static_cast<std::size_t>(count)) /
                                       vlx::ChunkRecords::kEarlyRecordShare);
    QList<qint64> ids;
    // Each round adds exactly one item, so an item's place in `ids` equals n. The two links of the
    // chain thereby land on either side of the border, e02 -> e03 just before it and e01 -> e02
    // just after.
    for (int n = 0; n < count; ++n) {
        if (n == early - 1) ids << save(readyItem(u"in/e02.mkv"_s, u"e03.mkv"_s));
        if (n == early) ids << save(readyItem(u"in/e01.mkv"_s, u"e02.mkv"_s));
        if (n == early - 1 || n == early) continue;
        ids << save(readyItem(u"in/f%1.mkv"_s.arg(n, 3, 10, QChar(u'0')), u"F%1.mkv"_s.arg(n, 3, 10, QChar(u'0'))));
    }
    // Keyed by the name a row had before the run, so the check at the end can follow each row by
    // its id to its file's new name.
    std::map<QString, qint64> rows;
    for (const QString& name : {u"e01.mkv"_s, u"e02.mkv"_s}) {
        vlx::LibraryEpisode episode;
        episode.filePath = path(u"in/"_s + name);
        episode.fileName = name;
        episode.extension = u".mkv"_s;
        ASSERT_TRUE(vlx::saveLibraryEpisode(*database, episode));
        rows[name] = episode.id;
    }
    // Only the first record of the chunk holds E02's entry, so only it fails.
    const QString sql = u"CREATE TEMP TRIGGER test_e02_fails BEFORE INSERT ON main.track_record_entries "
                        u"WHEN NEW.source_path = '%1' BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"_s
                            .arg(path(u"in/e02.mkv"_s));
    ASSERT_TRUE(database->run([&](DbSession& session) { return session.execute(sql.toUtf8()); }));
    auto run = makeRun();
    EXPECT_EQ(runAndWait(*run, ids), ids.size());

    EXPECT_EQ(contentOf(u"in/e03.mkv"_s), "in/e02.mkv");
    EXPECT_EQ(contentOf(u"in/e02.mkv"_s), "in/e01.mkv");
    // Of the whole chunk only e03.mkv stays unrecorded: the items that shared its failed
    // transaction get their entries when each is recorded alone.
    EXPECT_EQ(state.lastUnrecordedRenames(), QStringList{u"e03.mkv"_s});
    // Pairs the name a row started with and the file it must point at now. Had e02's row been
    // taken for a stale one, the lookup by its id would find nothing.
    for (const auto& [name, file] : {std::pair{u"e02.mkv"_s, u"e03.mkv"_s}, std::pair{u"e01.mkv"_s, u"e02.mkv"_s}}) {
        const auto followed =
            onWorker([&](DbSession& s) { return vlx::selectById<vlx::LibraryEpisodes>(s, rows[name]); });
        ASSERT_TRUE(followed.has_value()) << name.toStdString();
        EXPECT_EQ(followed->filePath, path(u"in/"_s + file)) << name.toStdString();
    }
}

// The library still lists a file at the target name (deleted outside the
// program, not rescanned yet): that row gives way with an audit entry of its
// own, and the renamed file is recorded and its row follows.
TEST_F(BatchRenameRunTest, AStaleLibraryRowAtTheTargetGivesWayToTheRenamedFile) {
    // Uses EXPECT because ASSERT returns without a value and cannot be used in a lambda that
    // returns an id.
    const auto addRow = [&](const QString& relative) {
        vlx::LibraryEpisode episode;
        episode.filePath = path(relative);
        episode.fileName = relative.section(u'/', -1);
        episode.extension = u".mkv"_s;
        EXPECT_TRUE(vlx::saveLibraryEpisode(*database, episode));
        return episode.id;
    };
    const qint64 moving = addRow(u"in/old.mkv"_s);
    // Only the row is made, with no file behind it, so the rename finds the name free on disk
    // while the library still lists it.
    const qint64 stale = addRow(u"in/New.mkv"_s);
    const qint64 id = save(readyItem(u"in/old.mkv"_s, u"New.mkv"_s));
    auto run = makeRun();
    EXPECT_EQ(runAndWait(*run, {id}), 1);

    EXPECT_TRUE(state.lastUnrecordedRenames().isEmpty());
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].targetPath, path(u"in/New.mkv"_s));
    for (const auto& [op, target, phase] : journalSteps()) EXPECT_EQ(phase, u"done"_s) << target.toStdString();
    const auto rows = onWorker([](DbSession& s) { return vlx::selectWhere<vlx::LibraryEpisodes>(s, "ORDER BY id"); });
    ASSERT_EQ(rows.size(), 1u);
    // The surviving row must be the moved file's own, with its id kept; reusing the stale row
    // would leave the same path under the wrong id.
    EXPECT_EQ(rows[0].id, moving);
    EXPECT_EQ(rows[0].filePath, path(u"in/New.mkv"_s));
    const auto removals = onWorker([](DbSession& s) {
        return vlx::selectWhere<vlx::AuditLogEntries>(s, "WHERE operation = 'library_stale_row_removed'");
    });
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(removals[0].targetPath, path(u"in/New.mkv"_s));
    const auto details = nlohmann::json::parse(removals[0].details.value_or(QString()).toStdString());
    EXPECT_EQ(details.at("table"), "library_episodes");
    EXPECT_EQ(details.at("rowId"), stale);
    // The audit entry names the replacing file by its path from before the rename, while its
    // target path is the name both rows claimed.
    EXPECT_EQ(details.at("replacedBy"), path(u"in/old.mkv"_s).toStdString());
}

TEST_F(BatchRenameRunTest, ASecondCallWaitsForTheRunningOneAndTheFlagHoldsUntilBothEnd) {
    const qint64 first = save(readyItem(u"in/one.mkv"_s, u"One.mkv"_s));
    const qint64 second = save(readyItem(u"in/two.mkv"_s, u"Two.mkv"_s));
    // The hook holds references to these locals. They are declared before the run so that they
    // outlive it.
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    bool release = false;
    vlx::RenameRunHooks hooks;
    // Holds a run at its very start until the test lets go, which makes the overlap of the two
    // calls certain and not a matter of timing. `release` stays true, so the second run passes
    // straight through.
    hooks.readSettings = [&] {
        std::unique_lock lock(mutex);
        ++started;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
        return settings;
    };
    auto run = makeRun(std::move(hooks));
    QFuture<int> one = run->renameReady({first});
    // Checked right after the call, without waiting for the worker: the flag has to be set by the
    // time renameReady returns.
    EXPECT_TRUE(state.isRenaming());
    QFuture<int> two = run->renameReady({second});
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return started == 1; }));
    }
    // Gives a second run that wrongly did not wait the time to raise `started` to 2, which the
    // check below would then catch.
    QThread::msleep(50);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(started, 1);
        release = true;
    }
    changed.notify_all();
    one.waitForFinished();
    EXPECT_EQ(one.result(), 1);
    two.waitForFinished();
    EXPECT_EQ(two.result(), 1);
    EXPECT_EQ(started, 2);
    EXPECT_FALSE(state.isRenaming());
}

TEST_F(BatchRenameRunTest, TheRefreshNamesAnEpisodeAgainButKeepsNumbersSetByHand) {
    struct Case {
        const char* file;
        bool byHand;
        std::optional<int> season;
        std::optional<int> episode;
        const char* stored;  // the proposal the user confirmed
        const char* endsAs;
    };
    // "Show - 07" names no season, so S02E07 can only come from the numbers set by hand. The other
    // file says S01E03 while its row says 4 and 4; those were not set by hand, so the refresh
    // reads the name again and drops the confirmed S04E04.
    const Case cases[] = {
        {"in/Show - 07.mkv", true, 2, 7, "Show - S02E07.mkv", "in/Show - S02E07.mkv"},
        {"in/Show.S01E03.mkv", false, 4, 4, "Show - S04E04.mkv", "in/Show - S01E03.mkv"},
    };
    QList<qint64> ids;
    for (const Case& c : cases) {
        MediaItem item = readyItem(QString::fromUtf8(c.file), QString::fromUtf8(c.stored), u"TV"_s);
        // With this off, the stored name is open to being built again, as the second case shows.
        item.customNameApplied = false;
        item.manualOverride = c.byHand;
        item.season = c.season;
        item.episode = c.episode;
        ids.append(save(item));
    }
    auto run = makeRun();
    EXPECT_EQ(runAndWait(*run, ids), 2);
    for (const Case& c : cases) EXPECT_EQ(contentOf(QString::fromUtf8(c.endsAs)), QByteArray(c.file)) << c.endsAs;
}

}  // namespace

namespace {

TEST_F(BatchRenameRunTest, AfterTheRenameTheUsersNfoIsKeptAndOnlyContainersThatHoldFactsAreEmbedded) {
    settings.autoEmbedAfterRename = true;
    settings.autoWriteNfoAfterRename = true;
    vlx::MediaItemNameParts parts;
    parts.title = u"Heat"_s;
    parts.year = u"1995"_s;
    const auto film = [&](const QString& file, const QString& name) {
        MediaItem item = readyItem(file, name);
        item.tmdbId = 949;
        item.namePartsJson = vlx::namePartsJson(parts);
        return save(item);
    };
    // The .nfo shares the video's base name, so it moves along as a sidecar. That the new name
    // already has an .nfo is why none is written for this film.
    makeFile(u"in/heat.nfo"_s, "the user's own nfo");
    const qint64 withNfo = film(u"in/heat.mkv"_s, u"Heat (1995).mkv"_s);
    const qint64 avi = film(u"in/heat2.avi"_s, u"Heat 2 (1995).avi"_s);

    // Filled by the hooks during the run and read only after runAndWait has returned.
    QStringList embedded;
    QStringList nfoWritten;
    QStringList usage;
    vlx::test::RecordedNotifications notifications;
    vlx::RenameRunHooks hooks;
    hooks.embedMetadata = [&](const QString& file, const MediaItem&) { embedded.append(file); };
    // Joins the arguments into one text, so a single comparison covers the path, title and year.
    hooks.writeMovieNfo = [&](const QString& video, const MediaItem&, const QString& title,
                              const std::optional<QString>& year) {
        nfoWritten.append(video + u'|' + title + u'|' + year.value_or(QString()));
    };
    hooks.countRenameUsage = [&](const QString& kind) { usage.append(kind); };
    auto run = makeRun(std::move(hooks));
    EXPECT_EQ(runAndWait(*run, {withNfo, avi}), 2);

    EXPECT_EQ(contentOf(u"in/Heat (1995).nfo"_s), "the user's own nfo");
    // Both films were renamed and both options are on, yet only the .mkv is embedded; the .avi is
    // passed over.
    EXPECT_EQ(embedded, QStringList{path(u"in/Heat (1995).mkv"_s)});
    // Only the second film lacked an .nfo. The hook gets the video's new path, with the title and
    // year from the stored name parts and not from the file name.
    EXPECT_EQ(nfoWritten, QStringList{path(u"in/Heat 2 (1995).avi"_s) + u"|Heat|1995"_s});
    EXPECT_EQ(usage, (QStringList{u"movie"_s, u"movie"_s}));
    const auto events = notifications.events();
    // With no failures there is no "renameError" beside the completion notice.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, u"renameBatchComplete"_s);
    EXPECT_EQ(events[0].second.dump(), R"({"renamed":2,"failed":0,"total":2})");
}

}  // namespace
