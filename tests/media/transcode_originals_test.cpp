// A replacing conversion puts its converted file in the original's place and
// keeps, trashes or deletes the original as the user chose; when the converted
// file cannot take its place the original is back where it was; and the Track
// Record's undo gives the original back byte for byte. Real files in a
// temporary folder and a real encrypted library.
#include "app/core/settings_store.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/file_op_journal.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/preserved_originals.h"
#include "app/db/tables/storage_tiers_sources.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/library/roots/library_removal.h"
#include "app/library/roots/scan_exclusions.h"
#include "app/media/transcode/originals/original_swap.h"
#include "app/media/transcode/originals/transcode_records.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/rename/track_record/undo_dispatcher.h"
#include "app/rename/trash_settings.h"
#include "tests/library/qt_printing.h"
#include "tests/library/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

const QByteArray kOriginal = "the original film, every byte of it";
const QByteArray kConverted = "converted";

class TranscodeOriginalsTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
        removal = std::make_shared<LibraryRemoval>(database, *exclusions, clock);
        LibraryRoot root;
        root.path = dir.path() + u"/Films"_s;
        root.type = u"Movies"_s;
        ASSERT_TRUE(saveLibraryRoot(*database, root));
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    QString path(const QString& relative) const { return dir.path() + u"/Films/Heat (1995)/"_s + relative; }
    QString put(const QString& relative, const QByteArray& content) {
        return test::writeFile(dir.path() + u"/Films/Heat (1995)"_s, relative, content);
    }

    // A film row of the original, and a finished conversion beside it.
    ReplacementFiles convert(const QString& originalName, const QString& targetName) {
        const QString original = put(originalName, kOriginal);
        LibraryMovie movie;
        movie.filePath = original;
        movie.fileName = originalName;
        movie.extension = QFileInfo(original).suffix();
        movie.title = u"Heat"_s;
        movie.integrityStatus = u"OK"_s;
        movie.tracksJson = u"{}"_s;
        EXPECT_TRUE(saveLibraryMovie(*database, movie));
        return ReplacementFiles{put(u"heat.vlx-work.mkv"_s, kConverted), original, path(targetName)};
    }
    TranscodeJob jobFor(const ReplacementFiles& files, OriginalHandlingChoice choice) const {
        TranscodeJob job;
        job.dbId = 7;
        job.inputPath = files.original;
        job.outputPath = files.converted;
        job.profileName = u"HEVC 1080p"_s;
        job.outputSizeBytes = kConverted.size();
        job.originalHandling = std::move(choice);
        return job;
    }
    qint64 addTier(const QString& mount) {
        auto tier = database->run(
            [&](DbSession& session) { return addStorageTier(session, u"Cold"_s, mount, u"archive"_s); });
        EXPECT_TRUE(tier);
        return tier ? tier->id : 0;
    }

    std::vector<TrackRecordEntry> entries() {
        auto rows =
            database->run([](DbSession& session) { return selectWhere<TrackRecordEntries>(session, "ORDER BY id"); });
        EXPECT_TRUE(rows);
        return rows.value_or(std::vector<TrackRecordEntry>{});
    }
    QStringList changeTypes() {
        QStringList types;
        for (const TrackRecordEntry& entry : entries()) types << entry.changeType;
        return types;
    }
    nlohmann::json replaceDetails() {
        for (const TrackRecordEntry& entry : entries()) {
            if (entry.changeType == kTranscodeReplace)
                return nlohmann::json::parse(entry.details.value_or(QString()).toStdString(), nullptr, false);
        }
        return {};
    }
    std::vector<PreservedOriginal> preserved() {
        auto rows = database->run([](DbSession& session) { return allPreservedOriginals(session); });
        EXPECT_TRUE(rows);
        return rows.value_or(std::vector<PreservedOriginal>{});
    }
    QStringList openSteps() {
        auto steps = database->run(
            [](DbSession& session) { return selectWhere<FileOpJournal>(session, "WHERE phase = 'intent'"); });
        EXPECT_TRUE(steps);
        QStringList open;
        for (const FileOpJournalEntry& step : steps.value_or(std::vector<FileOpJournalEntry>{}))
            open << step.sourcePath + u" -> "_s + step.targetPath;
        return open;
    }
    // Every file below the library root holding `bytes`.
    QStringList filesHolding(const QByteArray& bytes) const {
        QStringList found;
        QDirIterator it(dir.path() + u"/Films"_s, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (test::readFile(file) == bytes) found << file;
        }
        return found;
    }
    TrackRecordUndoResult undo(const QList<qint64>& ids) {
        QFuture<TrackRecordUndoResult> run =
            undoTrackRecordEntries(database, removal, ids, false, trashRetentionDays(*settings));
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 10000));
        return run.result();
    }

    QTemporaryDir dir;
    SystemClock clock;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<ScanExclusions> exclusions;
    std::shared_ptr<LibraryRemoval> removal;
};

// Where the original is expected once the converted file is in place.
enum class ExpectKept { originalsFolder, trash, tierMirrored, customFolder, gone };

TEST_F(TranscodeOriginalsTest, TheConvertedFileTakesThePlaceAndTheOriginalGoesWhereTheUserChose) {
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
        {"custom folder, flat", {.kind = OriginalHandling::moveToCustomPath, .keepFolders = false}, "heat.avi", true,
         ExpectKept::customFolder, {u"transcode-archive-original"_s, u"transcode-replace"_s}},
        {"custom folder left empty", {.kind = OriginalHandling::moveToCustomPath, .customPath = u" "_s}, "heat.avi",
         true, ExpectKept::originalsFolder, {u"transcode-archive-original"_s, u"transcode-replace"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(dir.path() + u"/Films"_s).removeRecursively());
        ASSERT_TRUE(QDir(dir.path() + u"/Cold"_s).removeRecursively());
        ASSERT_TRUE(database->run([](DbSession& session) {
            for (const char* table : {"track_record_entries", "preserved_originals", "library_movies", "storage_tiers"}) {
                if (auto cleared = session.execute(QByteArray("DELETE FROM ") + table); !cleared) return cleared;
            }
            return DbResult<void>{};
        }));
        settings->setBool(u"trash_enabled"_s, c.trashOn);
        OriginalHandlingChoice choice = c.choice;
        if (choice.tierId == 0) choice.tierId = addTier(dir.path() + u"/Cold"_s);
        if (c.kept == ExpectKept::customFolder) choice.customPath = dir.path() + u"/Cold/kept"_s;
        const ReplacementFiles files = convert(QString::fromLatin1(c.originalName), u"heat.mkv"_s);

        const auto replaced = replaceOriginalWithConverted(*database, *settings, jobFor(files, choice), files);

        ASSERT_TRUE(replaced) << replaced.error().sentence.toStdString();
        EXPECT_EQ(test::readFile(files.target), kConverted);
        EXPECT_FALSE(QFileInfo::exists(files.converted));
        EXPECT_EQ(changeTypes(), c.types);
        EXPECT_TRUE(openSteps().isEmpty()) << openSteps().join(u", "_s).toStdString();
        const QStringList originals = filesHolding(kOriginal);
        const nlohmann::json details = replaceDetails();
        EXPECT_EQ(details.value("jobId", 0), 7);
        ASSERT_TRUE(replaced->outcome);
        if (c.kept == ExpectKept::gone) {
            EXPECT_TRUE(originals.isEmpty()) << originals.join(u", "_s).toStdString();
            EXPECT_EQ(details.value("keptIn", ""), "deleted");
            EXPECT_FALSE(details.contains("kept"));
        } else {
            const QString expected = [&]() -> QString {
                switch (c.kept) {
                    case ExpectKept::originalsFolder: return path(u"_originals/"_s + QString::fromLatin1(c.originalName));
                    case ExpectKept::tierMirrored: return dir.path() + u"/Cold/Films/Heat (1995)/heat.avi"_s;
                    case ExpectKept::customFolder: return dir.path() + u"/Cold/kept/heat.avi"_s;
                    default: return replaced->outcome->kept.value_or(QString());
                }
            }();
            EXPECT_EQ(replaced->outcome->kept, expected);
            EXPECT_EQ(test::readFile(expected), kOriginal);
            EXPECT_EQ(QString::fromStdString(details.value("kept", "")), expected);
            if (c.kept == ExpectKept::trash) {
                EXPECT_TRUE(expected.contains(u"/.vlx-trash/"_s)) << expected.toStdString();
            } else {
                ASSERT_EQ(preserved().size(), 1u);
                EXPECT_EQ(preserved().front().preservedPath, expected);
                EXPECT_EQ(preserved().front().originalPath, files.original);
                EXPECT_EQ(preserved().front().notes, u"transcode → HEVC 1080p"_s);
            }
        }
        // The film's row follows the converted file; what was read from the
        // old file is forgotten.
        auto row = database->run([&](DbSession& session) { return libraryMovieByPath(session, files.target); });
        ASSERT_TRUE(row && *row);
        EXPECT_EQ((*row)->extension, u"mkv"_s);
        EXPECT_EQ((*row)->integrityStatus, u"Unknown"_s);
        EXPECT_EQ((*row)->tracksJson, std::nullopt);
        EXPECT_EQ((*row)->fileSize, std::optional<qint64>(kConverted.size()));
    }
}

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
    EXPECT_EQ(all[0].targetPath, files.original);
    EXPECT_EQ(all[1].changeType, kTranscodeReplace);
}

// Another file holds the final name: nothing is replaced, the original is
// back at its place, nothing of the attempt stays recorded, and the
// converted copy is kept for the user to look at.
TEST_F(TranscodeOriginalsTest, WhenTheConvertedFileCannotTakeItsPlaceTheOriginalIsBack) {
    const OriginalHandlingChoice choices[] = {
        {}, {.kind = OriginalHandling::deleteOriginal}, {.kind = OriginalHandling::trash},
        {.kind = OriginalHandling::moveToTier, .tierId = 0}};
    for (OriginalHandlingChoice choice : choices) {
        SCOPED_TRACE(static_cast<int>(choice.kind));
        ASSERT_TRUE(QDir(dir.path() + u"/Films"_s).removeRecursively());
        if (choice.tierId) choice.tierId = addTier(dir.path() + u"/Cold"_s);
        const ReplacementFiles files = convert(u"heat.avi"_s, u"heat.mkv"_s);
        put(u"heat.mkv"_s, "someone else's");

        const auto replaced = replaceOriginalWithConverted(*database, *settings, jobFor(files, choice), files);

        ASSERT_FALSE(replaced);
        EXPECT_EQ(replaced.error().sentence, convertedCopyNotPlacedSentence());
        EXPECT_EQ(test::readFile(files.original), kOriginal);
        EXPECT_EQ(test::readFile(files.target), "someone else's");
        EXPECT_EQ(test::readFile(files.converted), kConverted);
        EXPECT_EQ(filesHolding(kOriginal), QStringList{files.original});
        EXPECT_TRUE(entries().empty());
        EXPECT_TRUE(preserved().empty());
        EXPECT_TRUE(openSteps().isEmpty()) << openSteps().join(u", "_s).toStdString();
    }
}

TEST_F(TranscodeOriginalsTest, ATierThatCannotTakeTheOriginalLeavesEverythingAsItWas) {
    const QString blocker = test::writeFile(dir.path(), u"not-a-folder"_s, "x");
    const ReplacementFiles files = convert(u"heat.avi"_s, u"heat.mkv"_s);
    const OriginalHandlingChoice choice{
        .kind = OriginalHandling::moveToTier, .tierId = addTier(blocker), .keepFolders = false};

    const auto replaced = replaceOriginalWithConverted(*database, *settings, jobFor(files, choice), files);

    ASSERT_FALSE(replaced);
    EXPECT_EQ(replaced.error().sentence, originalNotArchivedSentence(blocker));
    EXPECT_EQ(test::readFile(files.original), kOriginal);
    EXPECT_EQ(test::readFile(files.converted), kConverted);
    EXPECT_FALSE(QFileInfo::exists(files.target));
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(openSteps().isEmpty()) << openSteps().join(u", "_s).toStdString();
}

// The undo of the Track Record puts the very bytes of the original back at
// its place, sends the converted file to the trash and points the row at the
// original again, wherever the conversion kept it.
TEST_F(TranscodeOriginalsTest, UndoingAReplacementGivesTheOriginalBackByteForByte) {
    const OriginalHandlingChoice choices[] = {
        {}, {.kind = OriginalHandling::trash}, {.kind = OriginalHandling::moveToTier, .tierId = 0}};
    for (OriginalHandlingChoice choice : choices) {
        SCOPED_TRACE(static_cast<int>(choice.kind));
        ASSERT_TRUE(QDir(dir.path() + u"/Films"_s).removeRecursively());
        ASSERT_TRUE(database->run([](DbSession& session) { return session.execute("DELETE FROM library_movies"); }));
        if (choice.tierId) choice.tierId = addTier(dir.path() + u"/Cold"_s);
        const ReplacementFiles files = convert(u"heat.avi"_s, u"heat.mkv"_s);
        const auto replaced = replaceOriginalWithConverted(*database, *settings, jobFor(files, choice), files);
        ASSERT_TRUE(replaced && replaced->replaceEntryId);

        const TrackRecordUndoResult result = undo({*replaced->replaceEntryId});

        EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
        EXPECT_EQ(test::readFile(files.original), kOriginal);
        EXPECT_EQ(filesHolding(kOriginal), QStringList{files.original});
        EXPECT_FALSE(QFileInfo::exists(files.target));
        EXPECT_FALSE(QFileInfo::exists(path(u"_originals"_s)));
        EXPECT_TRUE(preserved().empty());
        for (const TrackRecordEntry& entry : entries()) EXPECT_TRUE(entry.revertedAt) << entry.changeType.toStdString();
        auto row = database->run([&](DbSession& session) { return libraryMovieByPath(session, files.original); });
        ASSERT_TRUE(row && *row);
        EXPECT_EQ((*row)->fileName, u"heat.avi"_s);
    }
}

// A tier on another file system: the original goes there as a synced,
// verified copy and comes back the same way with the undo.
TEST_F(TranscodeOriginalsTest, AnOriginalCrossesToATierOnAnotherDriveAndBack) {
    QTemporaryDir otherDrive(u"/dev/shm/vlx-tier-XXXXXX"_s);
    if (!otherDrive.isValid()) GTEST_SKIP() << "no second file system at /dev/shm";
    const ReplacementFiles files = convert(u"heat.avi"_s, u"heat.mkv"_s);
    const OriginalHandlingChoice choice{
        .kind = OriginalHandling::moveToTier, .tierId = addTier(otherDrive.path()), .keepFolders = false};

    const auto replaced = replaceOriginalWithConverted(*database, *settings, jobFor(files, choice), files);

    ASSERT_TRUE(replaced && replaced->replaceEntryId) << (replaced ? "" : replaced.error().sentence.toStdString());
    const QString archived = otherDrive.filePath(u"heat.avi"_s);
    EXPECT_EQ(replaced->outcome, (OriginalOutcome{KeptIn::archive, archived}));
    EXPECT_EQ(test::readFile(archived), kOriginal);
    EXPECT_FALSE(QFileInfo::exists(files.original));
    EXPECT_TRUE(openSteps().isEmpty()) << openSteps().join(u", "_s).toStdString();

    const TrackRecordUndoResult result = undo({*replaced->replaceEntryId});

    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    EXPECT_EQ(test::readFile(files.original), kOriginal);
    EXPECT_FALSE(QFileInfo::exists(archived));
}

// A folder the program may no longer change refuses the undo before
// anything moves, and says what the user can do by hand.
TEST_F(TranscodeOriginalsTest, AnUndoOutsideTheAllowedFoldersChangesNothing) {
    const ReplacementFiles files = convert(u"heat.avi"_s, u"heat.mkv"_s);
    const auto replaced = replaceOriginalWithConverted(*database, *settings, jobFor(files, {}), files);
    ASSERT_TRUE(replaced && replaced->replaceEntryId && replaced->outcome);
    const QString kept = *replaced->outcome->kept;
    const struct Case {
        const char* name;
        QString refused;  // the folder the check refuses
        QString says;
    } cases[] = {
        {"kept outside", QFileInfo(kept).path(),
         u"heat.avi: The original is kept at \"%1\", outside the folders VLX may change, so nothing was changed. "
         u"To undo this by hand, move it back to \"%2\" in place of the converted file."_s.arg(kept, path({}).chopped(1))},
        {"library folder gone", path({}).chopped(1),
         u"heat.avi: This folder is no longer part of the library, so nothing was changed."_s},
    };
    auto removeCheck = qScopeGuard([] { removePathAccessCheck(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installPathAccessCheck([refused = c.refused](const QString& candidate) -> Result<void> {
            if (QFileInfo(candidate).path() == refused) return tl::make_unexpected(u"refused"_s);
            return {};
        });

        const TrackRecordUndoResult result = undo({*replaced->replaceEntryId});

        EXPECT_EQ(result.messages, QStringList{c.says});
        EXPECT_EQ(test::readFile(kept), kOriginal);
        EXPECT_EQ(test::readFile(files.target), kConverted);
    }
}

}  // namespace
}  // namespace vlx
