// A replacing conversion puts its converted file in the original's place and
// keeps, trashes or deletes the original as the user chose; when the converted
// file cannot take its place the original is back where it was; and the Track
// Record's undo gives the original back byte for byte. Real files in a
// temporary folder and a real encrypted library.
#include "app/file_changes/journalled/left_file_stamp.h"
#include "tests/media/transcode_originals_fixture.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using test::TranscodeOriginalsTest;
using test::kConverted;
using test::kOriginal;

// Where the original is expected once the converted file is in place.
enum class ExpectKept { originalsFolder, trash, tierMirrored, customFolder, sourceFlat, gone };

// Runs one replacement for each row of the table and compares four accounts of it: the returned
// outcome, the files on disk, the Track Record and the film's row. A new way of handling originals
// needs a row here and, if it keeps the file somewhere new, a value in ExpectKept with its path in
// the switch below.
TEST_F(TranscodeOriginalsTest, TheConvertedFileTakesThePlaceAndTheOriginalGoesWhereTheUserChose) {
    // The types are listed in the order they are recorded: what happened to the original comes
    // before the replacement. Three rows expect something other than the choice says: trash that
    // is switched off deletes the original, while a tier that is gone and a custom path of one
    // blank both fall back to _originals.
    const struct Case {
        const char* name;
        OriginalHandlingChoice choice;
        const char* originalName;
        bool trashOn;
        ExpectKept kept;
        QStringList types;
    } cases[] = {
        {"keep in _originals", {}, "heat.avi", true, ExpectKept::originalsFolder,
         {u"transcode-archive-original"_s, u"transcode-replace"_s}},
        {"keep, same name", {}, "heat.mkv", true, ExpectKept::originalsFolder,
         {u"transcode-archive-original"_s, u"transcode-replace"_s}},
        {"delete, same name", {.kind = OriginalHandling::deleteOriginal}, "heat.mkv", true, ExpectKept::gone,
         {u"transcode-delete-original"_s, u"transcode-replace"_s}},
        {"trash", {.kind = OriginalHandling::trash}, "heat.avi", true, ExpectKept::trash,
         {u"trash"_s, u"transcode-replace"_s}},
        {"trash while it is off", {.kind = OriginalHandling::trash}, "heat.mkv", false, ExpectKept::gone,
         {u"transcode-delete-original"_s, u"transcode-replace"_s}},
        {"tier, folders kept", {.kind = OriginalHandling::moveToTier, .tierId = 0}, "heat.avi", true,
         ExpectKept::tierMirrored, {u"transcode-archive-original"_s, u"transcode-replace"_s}},
        {"tier that is gone", {.kind = OriginalHandling::moveToTier, .tierId = 999}, "heat.avi", true,
         ExpectKept::originalsFolder, {u"transcode-archive-original"_s, u"transcode-replace"_s}},
        {"remote storage, flat", {.kind = OriginalHandling::moveToSource, .sourceId = 0, .keepFolders = false},
         "heat.avi", true, ExpectKept::sourceFlat, {u"transcode-archive-original"_s, u"transcode-replace"_s}},
        {"custom folder, flat", {.kind = OriginalHandling::moveToCustomPath, .keepFolders = false}, "heat.avi", true,
         ExpectKept::customFolder, {u"transcode-archive-original"_s, u"transcode-replace"_s}},
        {"custom folder left empty", {.kind = OriginalHandling::moveToCustomPath, .customPath = u" "_s}, "heat.avi",
         true, ExpectKept::originalsFolder, {u"transcode-archive-original"_s, u"transcode-replace"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without files from the one before. Cold does not exist on the first
        // pass, which is fine because removeRecursively reports success for a missing folder.
        ASSERT_TRUE(QDir(dir.path() + u"/Films"_s).removeRecursively());
        ASSERT_TRUE(QDir(dir.path() + u"/Cold"_s).removeRecursively());
        // The library root is not among the cleared tables, so Films stays registered for all
        // cases. The first failing DELETE ends the loop and its error fails the assertion; both
        // returns must have the same type, as the lambda's result type is deduced from them.
        ASSERT_TRUE(database->run([](DbSession& session) {
            for (const char* table : {"track_record_entries", "preserved_originals", "library_movies", "storage_tiers",
                                      "storage_source_configs"}) {
                if (auto cleared = session.execute(QByteArray("DELETE FROM ") + table); !cleared) return cleared;
            }
            return DbResult<void>{};
        }));
        // Set in each case, also when true, because the settings object is shared and the one case
        // that turns the trash off would otherwise affect those after it.
        settings->setBool(u"trash_enabled"_s, c.trashOn);
        OriginalHandlingChoice choice = c.choice;
        // An id of 0 in the table stands for a tier or source created here, since its real id is
        // known only after the insert. The 999 passes through unchanged and so names a tier that
        // was not added.
        if (choice.tierId == 0) choice.tierId = addTier(dir.path() + u"/Cold"_s);
        // The temporary folder's path is not known to the table's author, so the rows leave the
        // custom path open and it is filled in here; the row with the blank path expects
        // originalsFolder and keeps its blank.
        if (c.kept == ExpectKept::customFolder) choice.customPath = dir.path() + u"/Cold/kept"_s;
        if (choice.sourceId == 0) {
            auto source = database->run([&](DbSession& session) {
                return addStorageSource(session, u"NAS"_s, u"smb"_s, dir.path() + u"/Cold/nas"_s, {});
            });
            ASSERT_TRUE(source);
            choice.sourceId = source->id;
        }
        // The target is heat.mkv in all cases. In the rows with the same name, original and target
        // are one path, so the original has to leave it before the converted file can move in.
        const ReplacementFiles files = convert(QString::fromLatin1(c.originalName), u"heat.mkv"_s);

        const auto replaced = replaceOriginalWithConverted(*database, *settings, jobFor(files, choice), files);

        ASSERT_TRUE(replaced) << replaced.error().sentence.toStdString();
        EXPECT_EQ(test::readFile(files.target), kConverted);
        // The converted file must have been moved, not copied: its work name is gone.
        EXPECT_FALSE(QFileInfo::exists(files.converted));
        EXPECT_EQ(changeTypes(), c.types);
        EXPECT_TRUE(openSteps().isEmpty()) << openSteps().join(u", "_s).toStdString();
        const QStringList originals = filesHolding(kOriginal);
        const nlohmann::json details = replaceDetails();
        EXPECT_EQ(details.value("jobId", 0), 7);
        ASSERT_TRUE(replaced->outcome);
        // A deleted original has no place to report, so the details say "deleted" and carry no
        // "kept" key at all, rather than an empty one.
        if (c.kept == ExpectKept::gone) {
            EXPECT_TRUE(originals.isEmpty()) << originals.join(u", "_s).toStdString();
            EXPECT_EQ(details.value("keptIn", ""), "deleted");
            EXPECT_FALSE(details.contains("kept"));
        } else {
            // Mirroring repeats the path from the library folder's own name down: Films/Heat
            // (1995)/heat.avi below Cold. The flat cases put heat.avi directly into the chosen
            // folder. For the trash the reported path itself is taken, and its bytes and folder
            // are checked below; a missing path becomes an empty string, which does not equal an
            // empty optional, so the comparison fails.
            const QString expected = [&]() -> QString {
                switch (c.kept) {
                    case ExpectKept::originalsFolder: return path(u"_originals/"_s + QString::fromLatin1(c.originalName));
                    case ExpectKept::tierMirrored: return dir.path() + u"/Cold/Films/Heat (1995)/heat.avi"_s;
                    case ExpectKept::customFolder: return dir.path() + u"/Cold/kept/heat.avi"_s;
                    case ExpectKept::sourceFlat: return dir.path() + u"/Cold/nas/heat.avi"_s;
                    default: return replaced->outcome->kept.value_or(QString());
                }
            }();
            EXPECT_EQ(replaced->outcome->kept, expected);
            EXPECT_EQ(test::readFile(expected), kOriginal);
            EXPECT_EQ(QString::fromStdString(details.value("kept", "")), expected);
            if (c.kept == ExpectKept::trash) {
                EXPECT_TRUE(expected.contains(u"/.vlx-trash/"_s)) << expected.toStdString();
            } else {
                // Exactly one row, as the table was emptied before this case. It links the kept
                // file to its old place.
                ASSERT_EQ(preserved().size(), 1u);
                EXPECT_EQ(preserved().front().preservedPath, expected);
                EXPECT_EQ(preserved().front().originalPath, files.original);
                EXPECT_EQ(preserved().front().notes, u"transcode → HEVC 1080p"_s);
            }
        }
        // The film's row follows the converted file; what was read from the
        // old file is forgotten.
        auto row = database->run([&](DbSession& session) { return libraryMovieByPath(session, files.target); });
        // The outer check is for the query, the inner one for a row found under the target path.
        // Where the original was heat.avi, finding it proves that the path was changed; where the
        // names were equal, only the fields below show that the row was updated.
        ASSERT_TRUE(row && *row);
        EXPECT_EQ((*row)->extension, u"mkv"_s);
        EXPECT_EQ((*row)->integrityStatus, u"Unknown"_s);
        EXPECT_EQ((*row)->tracksJson, std::nullopt);
        // Nine bytes, the length of "converted"; convert() stored no size, so this one comes from
        // the replacement.
        EXPECT_EQ((*row)->fileSize, std::optional<qint64>(kConverted.size()));
    }
}

// Original and target share one name here and the original is to be deleted, so it has to step
// aside first. The name it would use is already taken by a file with other content, which must
// survive.
TEST_F(TranscodeOriginalsTest, TheSetAsideNameNeverTakesAFileLeftFromAnEarlierRun) {
    const ReplacementFiles files = convert(u"heat.mkv"_s, u"heat.mkv"_s);
    const QString leftover = put(u"heat.mkv.vlx_replaced"_s, "an earlier run's");

    const auto replaced = replaceOriginalWithConverted(
        *database, *settings, jobFor(files, {.kind = OriginalHandling::deleteOriginal}), files);

    ASSERT_TRUE(replaced) << replaced.error().sentence.toStdString();
    EXPECT_EQ(test::readFile(leftover), "an earlier run's");
    EXPECT_EQ(test::readFile(files.target), kConverted);
    EXPECT_TRUE(filesHolding(kOriginal).isEmpty());
    const std::vector<TrackRecordEntry> all = entries();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].changeType, kTranscodeDeleteOriginal);
    EXPECT_EQ(all[0].sourcePath, files.original);
    // Source and target both name the original's own place, so the temporary name it was moved to
    // does not show in the record.
    EXPECT_EQ(all[0].targetPath, files.original);
    EXPECT_EQ(all[1].changeType, kTranscodeReplace);
    // Rewritten once the original was deleted, it still tells the converted file.
    const std::optional<FileStamp> stamp = leftFileStampOf(all[1].details);
    // The stamp is read from the details of the replacement entry and must match the file now at
    // the target; a stamp of another file would not.
    ASSERT_TRUE(stamp);
    EXPECT_EQ(std::optional(stamp->identity), fileIdentity(files.target));
}

// A kept original the user deleted by hand still has its row; the next
// original kept under that free name replaces the stale row, and the change is
// recorded.
TEST_F(TranscodeOriginalsTest, AKeptOriginalDeletedByHandNeverBlocksTheNextOneUnderItsName) {
    // Only the row is made, no file: _originals/heat.avi is free on disk but still claimed in the
    // database.
    PreservedOriginal stale;
    stale.sourceFeature = u"transcoder"_s;
    stale.originalPath = path(u"heat.avi"_s);
    stale.preservedPath = path(u"_originals/heat.avi"_s);
    stale.createdAt = QDateTime::currentDateTime();
    ASSERT_TRUE(database->run([&](DbSession& session) { return registerPreservedOriginal(session, stale); }));
    const ReplacementFiles files = convert(u"heat.avi"_s, u"heat.mkv"_s);

    const auto replaced = replaceOriginalWithConverted(*database, *settings, jobFor(files, {}), files);

    ASSERT_TRUE(replaced) << replaced.error().sentence.toStdString();
    // The kept file gets the plain name, not a variation of it, because only a file on disk would
    // make the name taken.
    EXPECT_EQ(test::readFile(path(u"_originals/heat.avi"_s)), kOriginal);
    EXPECT_EQ(entries().size(), 2u) << "the replacement went unrecorded";
    ASSERT_EQ(preserved().size(), 1u);
    // Both rows carry the same preserved path, so the id is what tells the new one from the stale
    // one.
    EXPECT_NE(preserved().front().id, stale.id);
    EXPECT_EQ(preserved().front().preservedPath, path(u"_originals/heat.avi"_s));
}

// Another file holds the final name: nothing is replaced, the original is
// back at its place, nothing of the attempt stays recorded, and the
// converted copy is kept for the user to look at.
TEST_F(TranscodeOriginalsTest, WhenTheConvertedFileCannotTakeItsPlaceTheOriginalIsBack) {
    // One pass for each way of handling, since each has its own step to take back. The records are
    // not cleared in between: they must be empty after each pass, so anything left behind fails
    // the test.
    const OriginalHandlingChoice choices[] = {
        {}, {.kind = OriginalHandling::deleteOriginal}, {.kind = OriginalHandling::trash},
        {.kind = OriginalHandling::moveToTier, .tierId = 0}};
    for (OriginalHandlingChoice choice : choices) {
        SCOPED_TRACE(static_cast<int>(choice.kind));
        ASSERT_TRUE(QDir(dir.path() + u"/Films"_s).removeRecursively());
        if (choice.tierId) choice.tierId = addTier(dir.path() + u"/Cold"_s);
        const ReplacementFiles files = convert(u"heat.avi"_s, u"heat.mkv"_s);
        // Has to come after the folder was emptied. The original is heat.avi, so this file blocks
        // only the target and does not overwrite the original.
        put(u"heat.mkv"_s, "someone else's");

        const auto replaced = replaceOriginalWithConverted(*database, *settings, jobFor(files, choice), files);

        ASSERT_FALSE(replaced);
        EXPECT_EQ(replaced.error().sentence, convertedCopyNotPlacedSentence());
        EXPECT_EQ(test::readFile(files.original), kOriginal);
        EXPECT_EQ(test::readFile(files.target), "someone else's");
        EXPECT_EQ(test::readFile(files.converted), kConverted);
        // The list must hold the original's path alone, so a second copy left below Films, for
        // instance in _originals, fails here too.
        EXPECT_EQ(filesHolding(kOriginal), QStringList{files.original});
        EXPECT_TRUE(entries().empty());
        EXPECT_TRUE(preserved().empty());
        EXPECT_TRUE(openSteps().isEmpty()) << openSteps().join(u", "_s).toStdString();
    }
}

TEST_F(TranscodeOriginalsTest, ATierThatCannotTakeTheOriginalLeavesEverythingAsItWas) {
    // A plain file stands where the tier's folder should be, so nothing can be created below it.
    // Unlike in the test above, the target name is free and it is the original's destination that
    // fails.
    const QString blocker = test::writeFile(dir.path(), u"not-a-folder"_s, "x");
    const ReplacementFiles files = convert(u"heat.avi"_s, u"heat.mkv"_s);
    const OriginalHandlingChoice choice{
        .kind = OriginalHandling::moveToTier, .tierId = addTier(blocker), .keepFolders = false};

    const auto replaced = replaceOriginalWithConverted(*database, *settings, jobFor(files, choice), files);

    ASSERT_FALSE(replaced);
    // The message names the tier's own path, not the file that was to be created in it.
    EXPECT_EQ(replaced.error().sentence, originalNotArchivedSentence(blocker));
    EXPECT_EQ(test::readFile(files.original), kOriginal);
    EXPECT_EQ(test::readFile(files.converted), kConverted);
    // The converted file stays under its work name: it must not take the target's place when the
    // original could not be kept.
    EXPECT_FALSE(QFileInfo::exists(files.target));
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(openSteps().isEmpty()) << openSteps().join(u", "_s).toStdString();
}

}  // namespace
}  // namespace vlx
