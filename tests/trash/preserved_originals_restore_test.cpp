/*
 * Puts preserved copies back at their original paths and checks that each attempt either succeeds
 * completely or is refused with the files left as they were. A table of cases varies what stands
 * at the original place, whether the trash is on, whether the copy exists and how its rename
 * answers. Separate tests then cover a record that cannot be written, the library row and audit
 * line of a successful restore, and two actions on one copy at once. Scripted file calls intercept
 * the rename of the copy alone, so other file operations run for real.
 */
#include "app/trash/trash_service.h"
#include "tests/file_changes/left_file_details.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/trash/preserved_originals_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <future>
#include <ostream>

using namespace vlx;
using namespace vlx::test;

namespace {

using Tree = QMap<QString, QByteArray>;

// One restore of the copy "Film/_originals/Film.mkv" (content: that path)
// whose original belonged at `original`.
struct RestoreCase {
    // Also becomes the last part of the test's name, so it may hold only letters and digits and
    // must be unique in the table.
    const char* name;
    QString original;
    // An empty content would make the fixture write the file's own relative path instead.
    Tree before;  // files beside the registered copy
    bool trashOn = true;
    // When false, the row is registered without its file, and the folder exists only if another
    // file of the case creates it.
    bool madeCopy = true;     // the copy is on the disk
    // Zero lets the real rename run. EXDEV is the answer for a rename between two file systems,
    // EIO a plain failure.
    int moveError = 0;        // what the rename of the copy to its original answers
    QString refusal;          // the start of the error; empty for a restore
    Tree after;               // "TRASH/<name>" stands for today's trash folder
    QStringList changeTypes;  // of the Track Record, oldest first
    // Not implied by a refusal: a copy that has vanished from an existing folder is refused and
    // still loses its row.
    bool rowKept = false;
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// RestoreCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RestoreCase& c, std::ostream* out) {
    *out << c.name;
}

// Since a copy contains its own relative path, a restored Film.mkv holds these 24 bytes and can be
// told from the file it replaced.
const QString kCopy = QStringLiteral("Film/_originals/Film.mkv");

class PreservedOriginalRestoreTest : public PreservedOriginalsFixture,
                                     public ::testing::WithParamInterface<RestoreCase> {
protected:
    // The table is built without a fixture and so cannot know the date on its clock. The marker is
    // resolved here instead: "TRASH/Film.mkv" loses its first six characters and becomes Film.mkv
    // inside the trash's folder for today.
    Tree expectedTree(const Tree& expected) const {
        Tree resolved;
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QString key = it.key();
            if (key.startsWith(QStringLiteral("TRASH/"))) key = trashed(key.mid(6));
            resolved.insert(key, it.value());
        }
        return resolved;
    }
};

TEST_P(PreservedOriginalRestoreTest, PutsTheCopyBackOrRefusesWithoutLosingAFile) {
    const RestoreCase& c = GetParam();
    // These files have to be in place before the restore, as they decide whether it finds a file,
    // a folder or nothing at the original path.
    for (auto it = c.before.begin(); it != c.before.end(); ++it) make(it.key(), it.value());
    setTrashEnabled(settings, c.trashOn);
    const PreservedOriginal row = registerCopy(c.original, kCopy, {}, false, c.madeCopy);
    ScriptedFileCalls calls;
    calls.onRenameNoReplace = [&](const QByteArray& from, const QByteArray&) -> std::optional<int> {
        // The source path is compared so that the error hits the copy and not the replaced file on
        // its way to the trash.
        if (c.moveError != 0 && from == QFile::encodeName(path(kCopy))) return c.moveError;
        return std::nullopt;
    };
    const ScopedFileSystemCalls installed(calls);

    const auto restored = originals.restore(row.id);

    if (c.refusal.isEmpty()) {
        ASSERT_TRUE(restored.has_value()) << restored.error().toStdString();
        EXPECT_EQ(restored->path, path(c.original));
        EXPECT_TRUE(restored->recorded);
    } else {
        ASSERT_FALSE(restored.has_value());
        // Compares the start of the message only, because the rest may vary with the case.
        EXPECT_TRUE(restored.error().startsWith(c.refusal)) << restored.error().toStdString();
    }
    // The whole tree is compared, so a partial or temporary file left under the root would fail
    // the case as well.
    EXPECT_EQ(tree(), expectedTree(c.after));
    EXPECT_EQ(rows().size(), c.rowKept ? 1u : 0u);
    QStringList types;
    QSet<QString> batches;
    for (const TrackRecordEntry& entry : trackRecord()) {
        types << entry.changeType;
        // A missing batch id goes in as an empty string, so one entry with an id and one without
        // would count as two batches.
        batches.insert(entry.batchId.value_or(QString()));
    }
    EXPECT_EQ(types, c.changeTypes);
    // Zero is allowed because a refused restore records nothing.
    EXPECT_LE(batches.size(), 1) << "the trash of the replaced file and the move share one batch";
    // The busy mark must be gone after a refusal too, or the copy could not be acted on again.
    EXPECT_FALSE(originals.isBusy(row.id));
}

// The text differs from any path, which shows in the final tree which of the two files ended up
// where.
const Tree kReplacement{{QStringLiteral("Film/Film.mkv"), "the conversion"}};

// Values follow the field order of RestoreCase, and a case that leaves out the last one expects
// its row to be gone. The EXDEV case must end exactly like the plain rename, so that error has to
// lead to another way of moving the copy, whereas EIO refuses. EIO runs with the trash off, where
// a replaced file deleted too early could not be recovered. The folder case creates a file below
// Film.mkv, making that name a folder. In the CopyGone case other.mkv keeps _originals in
// existence, which separates a vanished copy from a missing folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreservedOriginalRestoreTest,
    ::testing::Values(RestoreCase{"NothingAtTheOriginalPlace",
                                  QStringLiteral("Film/Film.mkv"),
                                  {},
                                  true,
                                  true,
                                  0,
                                  {},
                                  Tree{{QStringLiteral("Film/Film.mkv"), kCopy.toUtf8()}},
                                  {QStringLiteral("move")}},
                      RestoreCase{"ReplacedFileGoesToTheTrash",
                                  QStringLiteral("Film/Film.mkv"),
                                  kReplacement,
                                  true,
                                  true,
                                  0,
                                  {},
                                  Tree{{QStringLiteral("Film/Film.mkv"), kCopy.toUtf8()},
                                       {QStringLiteral("TRASH/Film.mkv"), "the conversion"},
                                       {QStringLiteral("TRASH/Film.mkv.meta.json"), "sidecar"}},
                                  {QStringLiteral("trash"), QStringLiteral("move")}},
                      RestoreCase{"AcrossDrivesTheCopyArrivesWholeBeforeTheOldFileGoes",
                                  QStringLiteral("Film/Film.mkv"),
                                  kReplacement,
                                  true,
                                  true,
                                  EXDEV,
                                  {},
                                  Tree{{QStringLiteral("Film/Film.mkv"), kCopy.toUtf8()},
                                       {QStringLiteral("TRASH/Film.mkv"), "the conversion"},
                                       {QStringLiteral("TRASH/Film.mkv.meta.json"), "sidecar"}},
                                  {QStringLiteral("trash"), QStringLiteral("move")}},
                      RestoreCase{"ReplacedFileIsDeletedWithTheTrashOff",
                                  QStringLiteral("Film/Film.mkv"),
                                  kReplacement,
                                  false,
                                  true,
                                  0,
                                  {},
                                  Tree{{QStringLiteral("Film/Film.mkv"), kCopy.toUtf8()}},
                                  {QStringLiteral("move")}},
                      RestoreCase{"CopyThatIsItsOwnOriginalIsRefused",
                                  kCopy,
                                  {},
                                  true,
                                  true,
                                  0,
                                  QStringLiteral("VLX does not know where this original belonged"),
                                  Tree{{kCopy, kCopy.toUtf8()}},
                                  {},
                                  true},
                      RestoreCase{"FailedMoveWithTheTrashOffKeepsTheCurrentFile",
                                  QStringLiteral("Film/Film.mkv"),
                                  kReplacement,
                                  false,
                                  true,
                                  EIO,
                                  QStringLiteral("The original could not be put back"),
                                  Tree{{QStringLiteral("Film/Film.mkv"), "the conversion"}, {kCopy, kCopy.toUtf8()}},
                                  {},
                                  true},
                      RestoreCase{"OriginalFolderMissingIsNotConnected",
                                  QStringLiteral("Unplugged/Film.mkv"),
                                  {},
                                  true,
                                  true,
                                  0,
                                  QStringLiteral("The folder of"),
                                  Tree{{kCopy, kCopy.toUtf8()}},
                                  {},
                                  true},
                      RestoreCase{
                          "SomethingElseAtTheOriginalPlaceIsLeftAlone",
                          QStringLiteral("Film/Film.mkv"),
                          Tree{{QStringLiteral("Film/Film.mkv/inside.txt"), "a folder now"}},
                          true,
                          true,
                          0,
                          QStringLiteral("Something other than a file"),
                          Tree{{QStringLiteral("Film/Film.mkv/inside.txt"), "a folder now"}, {kCopy, kCopy.toUtf8()}},
                          {},
                          true},
                      RestoreCase{"CopyGoneFromItsFolderDropsTheRow",
                                  QStringLiteral("Film/Film.mkv"),
                                  Tree{{QStringLiteral("Film/_originals/other.mkv"), "other"}},
                                  true,
                                  false,
                                  0,
                                  QStringLiteral("The preserved copy"),
                                  Tree{{QStringLiteral("Film/_originals/other.mkv"), "other"}},
                                  {},
                                  false},
                      RestoreCase{"CopyFolderMissingKeepsTheRow",
                                  QStringLiteral("Film/Film.mkv"),
                                  {},
                                  true,
                                  false,
                                  0,
                                  QStringLiteral("The folder of"),
                                  Tree{},
                                  {},
                                  true}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.name); });

TEST_F(PreservedOriginalsFixture, ARestoreWhoseRecordCannotBeWrittenSaysSoAndLeavesTheList) {
    const PreservedOriginal row = registerCopy(QStringLiteral("Film/Film.mkv"), kCopy);
    // Makes each insert into the track record fail while other tables stay writable. The file can
    // therefore still be moved and the copy's row removed.
    ASSERT_TRUE(database->run([](DbSession& session) {
        return session.execute(
            "CREATE TRIGGER refuse_record BEFORE INSERT ON track_record_entries "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }));

    const auto restored = originals.restore(row.id);

    ASSERT_TRUE(restored.has_value()) << restored.error().toStdString();
    // The restore counts as a success because the file is back in its place; this flag alone
    // reports the absent record.
    EXPECT_FALSE(restored->recorded);
    EXPECT_EQ(tree(), (Tree{{QStringLiteral("Film/Film.mkv"), kCopy.toUtf8()}}));
    EXPECT_TRUE(rows().empty()) << "the copy is no longer where its row says";
}

TEST_F(PreservedOriginalsFixture, ARestoreRecordsTheMoveRefreshesTheLibraryRowAndAudits) {
    make(QStringLiteral("Film/Film.mkv"), "the conversion");
    const PreservedOriginal row = registerCopy(QStringLiteral("Film/Film.mkv"), kCopy);
    // The library row describes the conversion: 14 bytes is the length of "the conversion", and
    // the hash, codec and verdicts belong to it. It is also marked missing, so the restore has to
    // correct each of these columns.
    ASSERT_TRUE(database
                    ->run([&](DbSession& session) {
                        return session.write(
                            "INSERT INTO library_movies (file_path, file_name, extension, title, file_size, "
                            "file_hash, video_codec, integrity_status, quality_verdict, is_missing) "
                            "VALUES (?, 'Film.mkv', '.mkv', 'Film', 14, 'old-hash', 'hevc', 'Ok', 'good', 1)",
                            {path(QStringLiteral("Film/Film.mkv"))}, {});
                    })
                    .has_value());

    ASSERT_TRUE(originals.restore(row.id).has_value());

    const auto entries = trackRecord();
    // The replaced file's way to the trash is recorded first and the move of the copy second,
    // hence the index below.
    ASSERT_EQ(entries.size(), 2u);
    const TrackRecordEntry& move = entries[1];
    EXPECT_EQ(move.sourcePath, path(kCopy));
    EXPECT_EQ(move.targetPath, path(QStringLiteral("Film/Film.mkv")));
    EXPECT_EQ(move.source, QStringLiteral("Preserved originals"));
    EXPECT_EQ(test::detailsWithoutStamp(move.details), QStringLiteral(R"({"preservedOriginalRestore":true})"));
    EXPECT_EQ(move.batchId, entries[0].batchId);
    // Two absent ids would also be equal, so the comparison above needs this check beside it.
    EXPECT_FALSE(move.batchId.value_or(QString()).isEmpty());

    // Joins the columns into one text to compare them at once. A NULL would turn the whole text
    // into NULL, so the hash and the codec are replaced by a dash when absent.
    const auto library = database
                             ->run([](DbSession& session) {
                                 return session.queryValue(
                                     "SELECT file_size || '|' || COALESCE(file_hash, '-') || '|' || "
                                     "COALESCE(video_codec, '-') || '|' || integrity_status || '|' || "
                                     "quality_verdict || '|' || is_missing FROM library_movies");
                             })
                             .value();
    ASSERT_TRUE(library.has_value());
    // The size becomes the copy's 24 bytes. What was known about the conversion's content is
    // cleared or set back to unknown, and the file no longer counts as missing.
    EXPECT_EQ(std::get<QString>(*library), QStringLiteral("%1|-|-|Unknown|unknown|0").arg(kCopy.toUtf8().size()));

    // Only the start is compared, as the details follow the path. The path is the one restored to,
    // not that of the copy.
    EXPECT_TRUE(audit().last().startsWith(
        QStringLiteral("preserved_original_restore %1 ").arg(path(QStringLiteral("Film/Film.mkv")))))
        << audit().join(u'\n').toStdString();
}

TEST_F(PreservedOriginalsFixture, ASecondActionOnACopyBeingRestoredIsRefused) {
    make(QStringLiteral("Film/Film.mkv"), "the conversion");
    const PreservedOriginal row = registerCopy(QStringLiteral("Film/Film.mkv"), kCopy);
    // The first promise reports that the restore has reached the rename of the copy, the second
    // holds it there until the test has tried its other actions.
    std::promise<void> entered;
    std::promise<void> carryOn;
    std::shared_future<void> carryOnSignal = carryOn.get_future().share();
    ScriptedFileCalls calls;
    calls.onRenameNoReplace = [&](const QByteArray& from, const QByteArray&) -> std::optional<int> {
        if (from == QFile::encodeName(path(kCopy))) {
            // A promise can be fulfilled once, so a second action getting as far as this rename
            // would throw here.
            entered.set_value();
            carryOnSignal.wait();
        }
        return std::nullopt;
    };
    const ScopedFileSystemCalls installed(calls);

    // Needs a thread of its own. A deferred call would not start before get(), and the wait on the
    // next line would never end.
    auto first = std::async(std::launch::async, [&] { return originals.restore(row.id); });
    entered.get_future().wait();
    EXPECT_TRUE(originals.isBusy(row.id));
    // Both calls run while the first restore is held, so they have to be refused at once; waiting
    // for it to finish would block the test for good.
    const auto second = originals.restore(row.id);
    const auto removal = originals.remove(row.id);
    // Must come before any assertion that can leave the test. On an early return the destructor of
    // first would wait for a restore that is itself still waiting for this signal.
    carryOn.set_value();
    const auto firstResult = first.get();

    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error(), QStringLiteral("This original is already being restored or deleted."));
    ASSERT_FALSE(removal.has_value());
    EXPECT_EQ(removal.error(), QStringLiteral("This original is already being restored or deleted."));
    ASSERT_TRUE(firstResult.has_value()) << firstResult.error().toStdString();
    // Shows the effect of one restore: a single trashed conversion, and the copy neither deleted
    // nor moved twice.
    EXPECT_EQ(tree(), (Tree{{QStringLiteral("Film/Film.mkv"), kCopy.toUtf8()},
                            {trashed(QStringLiteral("Film.mkv")), "the conversion"},
                            {trashed(QStringLiteral("Film.mkv.meta.json")), "sidecar"}}));
}

}  // namespace
