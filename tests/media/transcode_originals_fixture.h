/*
 * Builds a throwaway film library in a temporary folder and gives the tests short calls to fill
 * it, run an undo and read back what was recorded. convert() lays down an original with its row
 * and a converted file, jobFor() turns those paths into a job, and the tests hand both to the
 * replacement. The record readers query the database afresh on each call while filesHolding()
 * looks at the disk, so records and files can be checked against each other. undo() needs the ids
 * of entries that a finished replacement has already written.
 */
#pragma once

// The library, settings and files a test of a replacing conversion works on:
// a film row and its original beside a finished conversion, in a temporary
// folder with a real encrypted library.
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/core/settings_store.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/file_op_journal.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/preserved_originals.h"
#include "app/db/tables/storage_tiers_sources.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/media/transcode/originals/original_swap.h"
#include "app/media/transcode/originals/transcode_records.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/track_record/undo_dispatcher.h"
#include "app/trash/trash_settings.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vlx::test {

using namespace Qt::StringLiterals;

// The two contents must stay different: the tests tell the files apart by their bytes, since in a
// same-name replacement both the original and the converted file are heat.mkv in turn.
inline const QByteArray kOriginal = "the original film, every byte of it";
inline const QByteArray kConverted = "converted";

class TranscodeOriginalsTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The database and settings lie beside Films, not in it, so a test can delete the whole
        // Films folder between its cases and keep both.
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = openTestDatabase(dir.filePath(u"appdata"_s));
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
        removal = std::make_shared<LibraryRemoval>(database, *exclusions, clock);
        LibraryRoot root;
        root.path = dir.path() + u"/Films"_s;
        root.type = StoredRootKind::fromText(u"Movies"_s);
        ASSERT_TRUE(saveLibraryRoot(*database, root));
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // The folder part ends in a slash, so path({}) does too; a caller comparing it with a folder
    // path has to chop one character.
    QString path(const QString& relative) const { return dir.path() + u"/Films/Heat (1995)/"_s + relative; }
    QString put(const QString& relative, const QByteArray& content) {
        return writeFile(dir.path() + u"/Films/Heat (1995)"_s, relative, content);
    }

    // A film row of the original, and a finished conversion beside it.
    ReplacementFiles convert(const QString& originalName, const QString& targetName) {
        // Only the original and the work file are written; the target is just a name, left free
        // unless it equals the original's. The row starts with the status "OK" and "{}" as tracks
        // so that a test can see both being reset.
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
        // The 7 and the profile name come back in the records: as jobId in the details of the
        // replacement and in the notes of a kept original.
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
        // A failed insert gives 0 after the expectation has already failed the test, as ASSERT
        // cannot be used in a function that returns a value.
        return tier ? tier->id : 0;
    }

    // Oldest first, so a test can check the order in which the changes were recorded.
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
            // Text that is not JSON gives a discarded value instead of an exception; without a
            // replacement entry the result is null.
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
        // Hidden is needed to enter dot folders such as .vlx-trash. Folders beside Films, such as
        // a tier's, are not searched.
        QDirIterator it(dir.path() + u"/Films"_s, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (readFile(file) == bytes) found << file;
        }
        return found;
    }
    TrackRecordUndoResult undo(const QList<qint64>& ids) {
        QFuture<TrackRecordUndoResult> run =
            undoTrackRecordEntries(database, removal, ids, false, trashRetentionDays(*settings));
        // Waiting this way keeps the event loop turning, so work posted to this thread can finish.
        // After ten seconds the expectation fails, and result() still blocks until the undo ends.
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 10000));
        return run.result();
    }

    // Members are destroyed in reverse order, so the folder outlives the database and the settings
    // outlive the exclusions built on them.
    QTemporaryDir dir;
    SystemClock clock;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<ScanExclusions> exclusions;
    std::shared_ptr<LibraryRemoval> removal;
};

}  // namespace vlx::test
