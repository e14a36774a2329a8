/*
 * Checks what happens after a video has been renamed by a feature of its own. The fixture renames
 * a real file through a journalled change, then hands that same change to followRename, which
 * moves matching subtitles, repoints library links, writes Track Record entries and adds one audit
 * line. The tests then read the disk, the journal and the tables to see that they agree. One case
 * makes the Track Record refuse writes, and the last moves a file that has no sidecars.
 */
#include "app/file_changes/follow/follow_rename.h"
#include "app/core/json.h"

#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "tests/catalog/test_database.h"
#include "tests/file_changes/left_file_details.h"
#include "tests/platform/file_ops_test_files.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using namespace vlx;
using namespace vlx::test;

// A file renamed by a feature of its own, in a real folder and a real encrypted library.
class FollowRenameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(files.isValid());
        ASSERT_TRUE(appData.isValid());
    }

    QString path(const char* name) const { return files.filePath(QString::fromUtf8(name)); }
    // Each file holds its own original name as content, so a later check can tell which file ended
    // up under a new name and whether another was overwritten.
    void makeFiles(std::initializer_list<const char*> names) const {
        for (const char* name : names) ASSERT_TRUE(writeTestFile(path(name), name)) << name;
    }

    // Runs the work on the database, reports a failure with its message and returns the unwrapped
    // value, so the readers below stay one line each.
    template <class F>
    auto onWorker(F work) {
        auto result = database->run(work);
        EXPECT_TRUE(result) << (result ? std::string() : result.error().message.toStdString());
        return *result;
    }
    std::vector<TrackRecordEntry> trackRecord() {
        return onWorker([](DbSession& s) { return selectWhere<TrackRecordEntries>(s, "ORDER BY id"); });
    }
    // (file, phase) of the journal steps that were not called off, oldest first.
    std::vector<std::pair<QString, QString>> journalSteps() {
        const auto rows = onWorker(
            [](DbSession& s) { return selectWhere<FileOpJournal>(s, "WHERE phase != 'aborted' ORDER BY id"); });
        std::vector<std::pair<QString, QString>> steps;
        for (const FileOpJournalEntry& row : rows) steps.emplace_back(QFileInfo(row.sourcePath).fileName(), row.phase);
        return steps;
    }
    std::vector<AuditLogEntry> auditLines() {
        return onWorker([](DbSession& s) { return selectWhere<AuditLogEntries>(s, "ORDER BY id"); });
    }
    // Saves an episode whose subtitle link is exactly the given text. The video file need not
    // exist, as only the row matters for the link checks.
    qint64 addEpisode(const char* video, const QString& subtitle) {
        LibraryEpisode episode;
        episode.filePath = path(video);
        episode.fileName = QString::fromUtf8(video);
        episode.extension = QStringLiteral(".mkv");
        episode.subtitlePath = subtitle;
        EXPECT_TRUE(saveLibraryEpisode(*database, episode));
        return episode.id;
    }
    // The feature's own rename of `from` to `to`, then the follow-up of it.
    FollowRenameResult renameAndFollow(const QString& changeType, const char* from, const QString& source,
                                       const char* to, const Json& extra) {
        // The same change object makes the rename and goes into the follow-up. The journal step of
        // the video is thus still open when followRename starts and can be closed together with
        // its Track Record entry.
        JournalledFileOp change(*database, FileChangeOrigin{source, std::nullopt, std::nullopt});
        EXPECT_EQ(change.rename(kFileOpRename, path(from), path(to)).outcome, RenameOutcome::Done);
        return followRename(change, *database, changeType, path(from), source, path(to), extra, {}, clock);
    }
    std::optional<QString> episodeSubtitle(qint64 id) {
        return onWorker([id](DbSession& s) { return selectById<LibraryEpisodes>(s, id); })->subtitlePath;
    }

    // The order of these members matters. They are built from top to bottom, so the data directory
    // exists before the library opens in it, and they are destroyed in reverse, so the library is
    // released before its directory is deleted.
    QTemporaryDir files;
    QTemporaryDir appData;
    std::shared_ptr<LibraryDatabase> database = openTestDatabase(appData.path());
    // Passed to followRename in place of the system time, so the stored times can be compared for
    // equality.
    ManualClock clock;
};

TEST_F(FollowRenameTest, TheSubtitlesFollowWithOneEntryEachAtOneTimeAndTheLibraryPointsAtThem) {
    // Film.nfo is someone else's: Show.nfo stays.
    makeFiles({"Show.en.srt", "Show.fr.srt", "Show.nfo", "Film.nfo", "Show.mkv"});
    const qint64 linked = addEpisode("Show.mkv", path("Show.en.srt"));
    // On Linux another spelling is another file: its link stays.
    const qint64 otherSpelling = addEpisode("Other.mkv", path("show.en.srt"));
    // A film row pointing at the other subtitle, so the test covers link updates in both the
    // episode and the film table.
    LibraryMovie movie;
    movie.filePath = path("Show.mkv");
    movie.fileName = QStringLiteral("Show.mkv");
    movie.extension = QStringLiteral(".mkv");
    movie.subtitlePath = path("Show.fr.srt");
    ASSERT_TRUE(saveLibraryMovie(*database, movie));

    const FollowRenameResult result = renameAndFollow(QStringLiteral("rename"), "Show.mkv",
                                                      QStringLiteral("Subtitle Manager"), "Film.mkv", Json::object());

    EXPECT_TRUE(result.trackRecordWritten);
    EXPECT_EQ(testFileContent(path("Film.en.srt")), "Show.en.srt");
    EXPECT_EQ(testFileContent(path("Film.fr.srt")), "Show.fr.srt");
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 3U);
    // Subtitle entries refer to the video under its new name, Film.mkv, not the one it had before.
    const std::optional<QString> sidecarOf =
        QString::fromStdString(Json{{"sidecarOf", path("Film.mkv").toStdString()}}.dump());
    // The entries are read in id order, so the video has to be recorded first and its subtitles
    // after it. The video's own entry has no details left once the helper has taken the stamp out.
    const std::vector<std::tuple<QString, QString, std::optional<QString>>> expected{
        {path("Show.mkv"), path("Film.mkv"), std::nullopt},
        {path("Show.en.srt"), path("Film.en.srt"), sidecarOf},
        {path("Show.fr.srt"), path("Film.fr.srt"), sidecarOf}};
    // The loop covers what the entries share: one time, one source and one change type. They carry
    // no batch id, so the shared time and the sidecarOf detail are what ties the subtitles to
    // their video.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TrackRecordEntry& entry = entries[i];
        EXPECT_EQ(std::tuple(entry.sourcePath, entry.targetPath, test::detailsWithoutStamp(entry.details)), expected[i]);
        EXPECT_EQ(entry.originalFileName, QFileInfo(entry.sourcePath).fileName());
        EXPECT_EQ(entry.newFileName, QFileInfo(entry.targetPath).fileName());
        EXPECT_EQ(entry.sourceDirectory, files.path());
        EXPECT_EQ(entry.changedAt, clock.now());
        EXPECT_EQ(entry.source, QStringLiteral("Subtitle Manager"));
        EXPECT_EQ(entry.changeType, QStringLiteral("rename"));
        EXPECT_FALSE(entry.revertedAt);
        EXPECT_FALSE(entry.batchId);
    }
    // Both files still hold their own name as content, so the existing target was not overwritten
    // and the source was not moved.
    EXPECT_EQ(testFileContent(path("Film.nfo")), "Film.nfo");
    EXPECT_EQ(testFileContent(path("Show.nfo")), "Show.nfo");
    const std::vector<std::pair<QString, QString>> closed{{QStringLiteral("Show.mkv"), QStringLiteral("done")},
                                                          {QStringLiteral("Show.en.srt"), QStringLiteral("done")},
                                                          {QStringLiteral("Show.fr.srt"), QStringLiteral("done")}};
    EXPECT_EQ(journalSteps(), closed);
    EXPECT_EQ(episodeSubtitle(linked), path("Film.en.srt"));
    EXPECT_EQ(episodeSubtitle(otherSpelling), path("show.en.srt"));
    const auto movieNow = onWorker([&](DbSession& s) { return selectById<LibraryMovies>(s, movie.id); });
    EXPECT_EQ(movieNow->subtitlePath, path("Film.fr.srt"));
    const auto audit = auditLines();
    // Three files were renamed but there is a single audit line. It describes the video, and the
    // subtitles appear in it just as a count.
    ASSERT_EQ(audit.size(), 1U);
    EXPECT_EQ(audit[0].operation, QStringLiteral("rename"));
    EXPECT_EQ(audit[0].targetPath, path("Film.mkv"));
    // The details are parsed before the comparison, so spacing in the stored text does not matter.
    // The count is 2 because Show.nfo stayed behind and does not count.
    EXPECT_EQ(Json::parse(audit[0].details.value_or(QString()).toStdString()),
              (Json{{"from", path("Show.mkv").toStdString()}, {"source", "Subtitle Manager"}, {"sidecars", 2}}));
}

TEST_F(FollowRenameTest, AFailedTrackRecordWriteIsReportedAndTheAuditLineStillWritten) {
    makeFiles({"Show.en.srt", "Show.mkv"});
    // The trigger aborts each insert into the Track Record table while the other tables still
    // accept writes. This makes that one step fail on a library that otherwise works.
    ASSERT_TRUE(database->run([](DbSession& s) {
        return s.execute(
            "CREATE TRIGGER refuse_record BEFORE INSERT ON track_record_entries "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }));
    // The capture has to exist before the rename, or the message it looks for would already have
    // passed.
    const LogCapture log;

    const FollowRenameResult result = renameAndFollow(QStringLiteral("rename"), "Show.mkv",
                                                      QStringLiteral("Match Checker"), "Film.mkv", Json::object());

    EXPECT_FALSE(result.trackRecordWritten);
    EXPECT_TRUE(trackRecord().empty());
    EXPECT_TRUE(log.contains(QStringLiteral("followRename: Track Record write failed for %1: ").arg(path("Show.mkv"))));
    // The subtitle has moved even though nothing could be recorded: a failed record does not roll
    // back the renames on disk.
    EXPECT_EQ(testFileContent(path("Film.en.srt")), "Show.en.srt");
    // The steps stay open, so the next start records them.
    const std::vector<std::pair<QString, QString>> open{{QStringLiteral("Show.mkv"), QStringLiteral("intent")},
                                                        {QStringLiteral("Show.en.srt"), QStringLiteral("intent")}};
    EXPECT_EQ(journalSteps(), open);
    const auto audit = auditLines();
    // The audit line does not depend on the Track Record write, so it is there with its count of 1
    // sidecar.
    ASSERT_EQ(audit.size(), 1U);
    EXPECT_EQ(Json::parse(audit[0].details.value_or(QString()).toStdString()),
              (Json{{"from", path("Show.mkv").toStdString()}, {"source", "Match Checker"}, {"sidecars", 1}}));
}

TEST_F(FollowRenameTest, AMoveToAShowWithoutSidecarsRecordsTheMoveAndTheShowInTheAuditLine) {
    // The target folder is made beforehand, because the rename below expects to succeed and does
    // not rely on the folder being created for it.
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("Other Show")));
    makeFiles({"Episode.mkv", "Unrelated.srt"});
    // The episode links to a subtitle whose name does not match the video. The link must survive
    // the move unchanged, since that subtitle stays where it is.
    const qint64 untouched = addEpisode("Episode.mkv", path("Unrelated.srt"));

    // The extra fields given here end up beside the standard ones in the audit details. With no
    // sidecars the count is still written, as 0, rather than left out.
    const FollowRenameResult result =
        renameAndFollow(QStringLiteral("move"), "Episode.mkv", QStringLiteral("Move to show"), "Other Show/Episode.mkv",
                        Json{{"type", "episode"}, {"toShow", "Other Show"}});

    EXPECT_TRUE(result.trackRecordWritten);
    const auto entries = trackRecord();
    // One entry, for the video alone: Unrelated.srt is in the same folder but does not share the
    // video's name, so it is neither moved nor recorded.
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].changeType, QStringLiteral("move"));
    EXPECT_EQ(entries[0].targetPath, path("Other Show/Episode.mkv"));
    EXPECT_EQ(episodeSubtitle(untouched), path("Unrelated.srt"));
    const auto audit = auditLines();
    ASSERT_EQ(audit.size(), 1U);
    EXPECT_EQ(audit[0].operation, QStringLiteral("move"));
    EXPECT_EQ(Json::parse(audit[0].details.value_or(QString()).toStdString()),
              (Json{{"from", path("Episode.mkv").toStdString()},
                    {"source", "Move to show"},
                    {"sidecars", 0},
                    {"type", "episode"},
                    {"toShow", "Other Show"}}));
}

}  // namespace
