// Renaming a mismatched episode to the one its dialogue matches, over real
// files and a real encrypted library: the proposed name and confirmation, the
// clash check, the rename with its subtitle, row, Track Record and undo, a
// hostile title from a media server, and a file that takes the name between
// the check and the rename.
#include "app/subtitles/verify/episode_fix.h"

#include "app/db/tables/file_op_journal.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/platform/file_ops/case_safe_rename.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "app/track_record/undo_dispatcher.h"
#include "tests/catalog/test_database.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The claimed numbers are fixed at S01E04, the same as the row that saveEpisode stores, so a test
// chooses only what was detected. An empty title stands for an episode whose name is not known.
EpisodeVerificationResult detected(int season, int episode, std::optional<QString> title) {
    EpisodeVerificationResult result;
    result.claimedSeason = 1;
    result.claimedEpisode = 4;
    result.detectedSeason = season;
    result.detectedEpisode = episode;
    result.detectedTitle = std::move(title);
    result.mismatch = true;
    result.method = EpisodeVerificationMethod::phase1Keywords;
    return result;
}

class EpisodeFixTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use database without
    // checking it. The library gets a folder of its own beside the show folder, so its files never
    // turn up when a test lists the episodes.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        QDir().mkpath(showFolder());
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    }
    // The library is closed while its folder still exists. The members back this up: dir is
    // declared before database and so is destroyed after it.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    QString showFolder() const { return dir.filePath(u"Show/Season 01"_s); }

    // Writes a real file and stores a row that describes it. The returned row is a copy from
    // before any rename, so tests use its filePath and subtitlePath as the old paths. They also
    // find the stored row again by its id, which the save has to fill in.
    LibraryEpisode saveEpisode(const QString& fileName, bool withSubtitle = false) {
        LibraryEpisode row;
        row.filePath = test::writeFile(showFolder(), fileName, "the video");
        row.displayPath = u"Show/Season 01/"_s + fileName;
        row.fileName = fileName;
        row.extension = u".mkv"_s;
        row.showName = u"Show"_s;
        row.season = 1;
        row.episode = 4;
        row.episodeTitle = u"Wrong Title"_s;
        if (withSubtitle) {
            // completeBaseName drops only the last suffix, so "Show.S01E04.mkv" gives
            // "Show.S01E04" and the subtitle becomes "Show.S01E04.en.srt". baseName would cut at
            // the first dot and leave just "Show", which no longer pairs with the video.
            const QString stem = QFileInfo(fileName).completeBaseName();
            row.hasSubtitle = true;
            row.subtitlePath =
                test::writeFile(showFolder(), stem + u".en.srt"_s, "1\n00:00:01,000 --> 00:00:02,000\nHi\n");
        }
        EXPECT_TRUE(saveLibraryEpisode(*database, row).has_value());
        return row;
    }

    LibraryEpisode reread(qint64 id) const {
        auto rows = database->run([&](DbSession& s) { return selectWhere<LibraryEpisodes>(s, "WHERE id = ?", {id}); });
        EXPECT_TRUE(rows && rows->size() == 1);
        // A function that returns a value cannot use the fatal ASSERT macros. An empty row is
        // returned instead, so the caller's comparisons fail in the normal way and nothing reads
        // from an empty list.
        return rows && !rows->empty() ? rows->front() : LibraryEpisode{};
    }

    std::vector<TrackRecordEntry> entries() const {
        // Sorting by id gives the order of writing, which lets a test expect the video's entry at
        // index 0 and the subtitle's at index 1.
        auto rows = database->run([](DbSession& s) { return selectWhere<TrackRecordEntries>(s, "ORDER BY id"); });
        EXPECT_TRUE(rows.has_value());
        return rows ? *rows : std::vector<TrackRecordEntry>{};
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
};

TEST_F(EpisodeFixTest, ProposesTheDetectedEpisodesStandardNameAndConfirmation) {
    const LibraryEpisode row = saveEpisode(u"Show.S01E04.mkv"_s);
    const auto fix = planEpisodeFix(row, detected(1, 5, u"The Fifth"_s), EpisodeFixNaming{});
    ASSERT_TRUE(fix.has_value());
    // The name is built from the detected numbers and title, with dots for the spaces, and keeps
    // the extension of the row's file. The "Wrong Title" stored in the row plays no part.
    EXPECT_EQ(fix->newName, u"Show.S01E05.The.Fifth.mkv"_s);
    EXPECT_EQ(fix->season, 1);
    EXPECT_EQ(fix->episode, 5);
    const EpisodeFixConfirmation lines = episodeFixConfirmation(row, *fix);
    EXPECT_EQ(lines.current, u"Current: Show.S01E04.mkv"_s);
    EXPECT_EQ(lines.corrected, u"Corrected: Show.S01E05.The.Fifth.mkv"_s);
    EXPECT_EQ(lines.transition, u"S01E04 → S01E05"_s);

    LibraryEpisode unnumbered = row;
    unnumbered.season.reset();
    unnumbered.episode.reset();
    // The confirmation shows missing numbers as 00, whereas the plan below falls back to 1 for
    // them. The two defaults differ, so neither can stand in for the other.
    EXPECT_EQ(episodeFixConfirmation(unnumbered, *fix).transition, u"S00E00 → S01E05"_s);
    // Nothing detected: the row's own numbers, else 1.
    const auto fallback = planEpisodeFix(unnumbered, EpisodeVerificationResult{}, EpisodeFixNaming{});
    ASSERT_TRUE(fallback.has_value());
    EXPECT_EQ(std::pair(fallback->season, fallback->episode), std::pair(1, 1));
}

TEST_F(EpisodeFixTest, RowWithoutShowNameHasNothingToRename) {
    LibraryEpisode row = saveEpisode(u"Show.S01E04.mkv"_s);
    // The new name starts with the show's name, so an empty one gives no plan at all rather than a
    // name that begins with the episode number.
    row.showName = u""_s;
    EXPECT_FALSE(planEpisodeFix(row, detected(1, 5, u"The Fifth"_s), EpisodeFixNaming{}).has_value());
}

TEST_F(EpisodeFixTest, TakenNameIsAClashButOwnNameInOtherCaseIsNot) {
    const LibraryEpisode row = saveEpisode(u"Show.S01E04.mkv"_s);
    const auto fix = planEpisodeFix(row, detected(1, 5, u"The Fifth"_s), EpisodeFixNaming{});
    ASSERT_TRUE(fix.has_value());
    // The plan itself does not look at the disk. The file is added after planning, and it is
    // checkEpisodeFix that has to notice it.
    test::writeFile(showFolder(), fix->newName, "another episode");
    const auto checked = checkEpisodeFix(row, *fix);
    ASSERT_TRUE(std::holds_alternative<EpisodeFixClash>(checked));
    EXPECT_EQ(
        std::get<EpisodeFixClash>(checked).message,
        u"Another file is already called \"Show.S01E05.The.Fifth.mkv\" in that folder, so nothing was renamed."_s);

    const QString lower = test::writeFile(dir.path(), u"case/show.mkv"_s, "x");
    // A change of case only is no clash, because the one file that could hold the name is the file
    // being renamed. Treating it as taken would make it impossible to correct the case of a name.
    EXPECT_TRUE(checkNameFreeInFolder(lower, u"Show.mkv"_s).has_value());
    EXPECT_TRUE(checkNameFreeInFolder(lower, u"show.mkv"_s).has_value());
    test::writeFile(dir.path(), u"case/Show.mkv"_s, "a second file");  // two files on this system
    // Now Show.mkv is a separate file, so the same question gets the opposite answer. This step
    // needs a file system that tells upper and lower case apart; elsewhere the write above would
    // land in show.mkv itself.
    EXPECT_FALSE(checkNameFreeInFolder(lower, u"Show.mkv"_s).has_value());
}

TEST_F(EpisodeFixTest, RenamesFileSubtitleAndRowRecordsItAndUndoTakesItBack) {
    const LibraryEpisode row = saveEpisode(u"Show.S01E04.mkv"_s, true);
    const auto fix = planEpisodeFix(row, detected(1, 5, u"The Fifth"_s), EpisodeFixNaming{});
    ASSERT_TRUE(fix.has_value());
    const auto checked = checkEpisodeFix(row, *fix);
    ASSERT_TRUE(std::holds_alternative<EpisodeFixReady>(checked));

    const EpisodeFixOutcome outcome =
        renameToDetectedEpisode(*database, std::get<EpisodeFixReady>(checked).oldPath, *fix);
    // Later checks read the renamed files and rows, so the test stops here on failure and prints
    // the reason carried by the outcome.
    ASSERT_EQ(outcome.status, EpisodeFixStatus::renamed) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.trackRecordSaved);
    const QString newVideo = showFolder() + u"/Show.S01E05.The.Fifth.mkv"_s;
    // Only the part of the subtitle's name that it shares with the video is replaced. The
    // ".en.srt" tail with the language stays, so the pair still belongs together.
    const QString newSubtitle = showFolder() + u"/Show.S01E05.The.Fifth.en.srt"_s;
    EXPECT_EQ(outcome.newPath, newVideo);
    EXPECT_EQ(test::readFile(newVideo), "the video");
    EXPECT_TRUE(QFileInfo::exists(newSubtitle));
    EXPECT_FALSE(QFileInfo::exists(row.filePath));
    EXPECT_FALSE(QFileInfo::exists(*row.subtitlePath));

    // The row is read back from the library, since row still holds the values from before the
    // rename. Paths, numbers and title must all have moved together, or the library would point at
    // a file that is gone or describe the wrong episode.
    const LibraryEpisode after = reread(row.id);
    EXPECT_EQ(after.filePath, newVideo);
    EXPECT_EQ(after.fileName, u"Show.S01E05.The.Fifth.mkv"_s);
    EXPECT_EQ(after.displayPath, u"Show/Season 01/Show.S01E05.The.Fifth.mkv"_s);
    EXPECT_EQ(after.season, 1);
    EXPECT_EQ(after.episode, 5);
    EXPECT_EQ(after.episodeTitle, u"The Fifth"_s);
    EXPECT_EQ(after.subtitlePath, newSubtitle);

    const std::vector<TrackRecordEntry> recorded = entries();
    // Each moved file gets its own entry, one for the video and one for the subtitle, so that each
    // can be undone.
    ASSERT_EQ(recorded.size(), 2u);
    for (const TrackRecordEntry& entry : recorded) {
        EXPECT_EQ(entry.source, u"Subtitle Manager"_s);
        EXPECT_EQ(entry.changeType, u"rename"_s);
        EXPECT_FALSE(entry.newFileName.contains(u'/'));
    }
    EXPECT_EQ(recorded[0].sourcePath, row.filePath);
    EXPECT_EQ(recorded[0].targetPath, newVideo);
    EXPECT_EQ(recorded[1].targetPath, newSubtitle);
    auto audits = database->run(
        [](DbSession& s) { return selectWhere<AuditLogEntries>(s, "WHERE operation = 'rename' ORDER BY id"); });
    ASSERT_TRUE(audits.has_value());
    // The audit log is counted differently from the Track Record: the whole rename is one line
    // under the video's path, with no second line for the subtitle.
    ASSERT_EQ(audits->size(), 1u);
    EXPECT_EQ(audits->front().targetPath, newVideo);

    // Both entries are passed together, and undone counts entries, so 2 means the video and the
    // subtitle both went back. The messages are printed on failure because they say which one was
    // refused.
    const TrackRecordUndoResult undone =
        undoTrackRecordEntries(database, nullptr, {recorded[0].id, recorded[1].id}).result();
    EXPECT_EQ(undone.undone, 2) << undone.messages.join(u"; "_s).toStdString();
    EXPECT_EQ(test::readFile(row.filePath), "the video");
    EXPECT_TRUE(QFileInfo::exists(*row.subtitlePath));
    EXPECT_FALSE(QFileInfo::exists(newVideo));
}

// The episode row refuses the detected identity after the rename: the
// follow-up of a single rename reports it, the file's row still follows its
// path, the steps wait for the next start to record them, and the audit line
// is written all the same.
TEST_F(EpisodeFixTest, ARecordThatCannotBeWrittenLeavesTheStepsForTheNextStart) {
    const LibraryEpisode row = saveEpisode(u"Show.S01E04.mkv"_s, true);
    const auto fix = planEpisodeFix(row, detected(1, 5, u"The Fifth"_s), EpisodeFixNaming{});
    ASSERT_TRUE(fix.has_value());
    // The trigger fires only on updates that name the episode column. An update of the path alone
    // still passes, which is how the row can end up with the new path and the old episode number.
    // As a TEMP trigger it belongs to the connection and is not stored in the library file.
    ASSERT_TRUE(database->run([](DbSession& s) {
        return s.execute(
            "CREATE TEMP TRIGGER refuse_episode BEFORE UPDATE OF episode ON main.library_episodes "
            "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    }));
    // The capture has to exist before the rename, as it is the rename that writes the expected log
    // line.
    const test::LogCapture log;

    const EpisodeFixOutcome outcome = renameToDetectedEpisode(*database, row.filePath, *fix);

    // Failed does not mean that the file stayed where it was. The rename on disk came first and is
    // not taken back, so the video is found under its new name below.
    EXPECT_EQ(outcome.status, EpisodeFixStatus::failed);
    EXPECT_FALSE(outcome.trackRecordSaved);
    EXPECT_TRUE(outcome.message.contains(u"disk I/O error"_s)) << outcome.message.toStdString();
    EXPECT_TRUE(log.contains(u"followRename: Track Record write failed for "_s + row.filePath));
    const QString newVideo = showFolder() + u"/Show.S01E05.The.Fifth.mkv"_s;
    EXPECT_EQ(test::readFile(newVideo), "the video");
    // No Track Record entry is kept, not even for the subtitle, so there is no half-written record
    // of the rename.
    EXPECT_TRUE(entries().empty());
    const LibraryEpisode after = reread(row.id);
    EXPECT_EQ(after.filePath, newVideo);
    EXPECT_EQ(after.episode, 4);
    // Steps still in the 'intent' phase are the ones waiting to be recorded. Closing them here
    // would lose the only note that the two files were moved.
    auto open = database->run([](DbSession& s) { return selectWhere<FileOpJournal>(s, "WHERE phase = 'intent'"); });
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->size(), 2u);  // the video and its subtitle
    auto audits =
        database->run([](DbSession& s) { return selectWhere<AuditLogEntries>(s, "WHERE operation = 'rename'"); });
    ASSERT_TRUE(audits.has_value());
    EXPECT_EQ(audits->size(), 1u);
}

TEST_F(EpisodeFixTest, ServerTitleNeverLeadsOutOfTheFolder) {
    const LibraryEpisode row = saveEpisode(u"Show.S01E04.mkv"_s);
    // The title holds parent folder steps, a colon and a backslash. Put into the name unchanged,
    // the slashes would turn it into a path that leads out of the show folder.
    const auto fix = planEpisodeFix(row, detected(1, 5, u"../../../escape/passwd: a\\b"_s), EpisodeFixNaming{});
    ASSERT_TRUE(fix.has_value());
    EXPECT_FALSE(fix->newName.contains(u'/'));
    EXPECT_TRUE(fix->newName.endsWith(u".mkv"_s));
    const EpisodeFixOutcome outcome = renameToDetectedEpisode(*database, row.filePath, *fix);
    ASSERT_EQ(outcome.status, EpisodeFixStatus::renamed) << outcome.message.toStdString();
    EXPECT_EQ(QFileInfo(outcome.newPath).absolutePath(), showFolder());
    // The listing must hold exactly one file: the video under its new name, with no copy under the
    // old one and nothing else left behind.
    EXPECT_EQ(QDir(showFolder()).entryList(QDir::Files), QStringList{fix->newName});
}

TEST_F(EpisodeFixTest, FileAlreadyUnderTheCorrectedNameIsLeftAlone) {
    // The file already has the name that the plan will propose, while its row still says episode
    // 4. Old and new path are therefore the same.
    const LibraryEpisode row = saveEpisode(u"Show.S01E05.The.Fifth.mkv"_s);
    const auto fix = planEpisodeFix(row, detected(1, 5, u"The Fifth"_s), EpisodeFixNaming{});
    ASSERT_TRUE(fix.has_value());
    const EpisodeFixOutcome outcome = renameToDetectedEpisode(*database, row.filePath, *fix);
    // A rename onto itself is reported as failed, not as a clash, and must not leave a Track
    // Record entry for a change that never took place.
    EXPECT_EQ(outcome.status, EpisodeFixStatus::failed);
    EXPECT_EQ(test::readFile(row.filePath), "the video");
    EXPECT_TRUE(entries().empty());
}

TEST_F(EpisodeFixTest, FileTakingTheNameAfterTheCheckSurvivesAndNothingIsRecorded) {
    const LibraryEpisode row = saveEpisode(u"Show.S01E04.mkv"_s);
    const auto fix = planEpisodeFix(row, detected(1, 5, u"The Fifth"_s), EpisodeFixNaming{});
    ASSERT_TRUE(fix.has_value());
    const QString target = showFolder() + u"/"_s + fix->newName;

    test::ScriptedFileCalls calls;
    // The hook runs at the moment of the rename, after every earlier look at the folder, and puts
    // a rival file under the target name. Returning no error code lets the real call go ahead and
    // meet that file. The exists test keeps the hook from writing the file a second time.
    calls.onRenameNoReplace = [&](const QByteArray&, const QByteArray& to) -> std::optional<int> {
        if (QFile::decodeName(to) == target && !QFileInfo::exists(target))
            test::writeFile(showFolder(), fix->newName, "someone else's");
        return std::nullopt;
    };
    // The scripted calls are in force for as long as this object lives. It is declared after calls
    // and so is destroyed first, which means the hook is never used after it is gone.
    const ScopedFileSystemCalls installed(calls);
    const EpisodeFixOutcome outcome = renameToDetectedEpisode(*database, row.filePath, *fix);

    EXPECT_EQ(outcome.status, EpisodeFixStatus::clash);
    EXPECT_TRUE(outcome.message.contains(fix->newName));
    // Both contents are compared, since a rename that replaces its target would leave the name in
    // place but lose the other file's data.
    EXPECT_EQ(test::readFile(target), "someone else's");
    EXPECT_EQ(test::readFile(row.filePath), "the video");
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(reread(row.id).episode, 4);
    // For a clash the notice tells the user to move the other file. The advice about a file open
    // in another program belongs to a failed rename, as the next test shows.
    const EpisodeFixNotice notice = episodeFixNotice(outcome, fix->newName);
    EXPECT_EQ(notice.kind, EpisodeFixNoticeKind::error);
    EXPECT_EQ(notice.text, u"Rename or move that file first, then try again."_s);
}

TEST_F(EpisodeFixTest, RefusedRenameIsReportedAndChangesNothing) {
    const LibraryEpisode row = saveEpisode(u"Show.S01E04.mkv"_s);
    const auto fix = planEpisodeFix(row, detected(1, 5, u"The Fifth"_s), EpisodeFixNaming{});
    ASSERT_TRUE(fix.has_value());
    test::ScriptedFileCalls calls;
    // The returned number is taken as the error of the call, so each rename is refused with EACCES
    // without touching the disk. This does not depend on folder permissions, which would not stop
    // a test run by root.
    calls.onRenameNoReplace = [](const QByteArray&, const QByteArray&) -> std::optional<int> { return EACCES; };
    const ScopedFileSystemCalls installed(calls);
    const EpisodeFixOutcome outcome = renameToDetectedEpisode(*database, row.filePath, *fix);

    EXPECT_EQ(outcome.status, EpisodeFixStatus::failed);
    EXPECT_FALSE(outcome.trackRecordSaved);
    EXPECT_EQ(test::readFile(row.filePath), "the video");
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(reread(row.id).fileName, u"Show.S01E04.mkv"_s);
    const EpisodeFixNotice notice = episodeFixNotice(outcome, fix->newName);
    EXPECT_EQ(notice.title, u"Could not rename this file"_s);
    EXPECT_EQ(notice.text, u"Check the file is not open in another program, then try again."_s);
    // The notice keeps the advice and the cause apart: text is a fixed sentence for the user,
    // while error carries the outcome's message unchanged.
    EXPECT_EQ(notice.error, outcome.message);
    EXPECT_FALSE(outcome.message.isEmpty());
}

}  // namespace
}  // namespace vlx
