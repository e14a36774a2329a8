// What a finished conversion leaves behind besides its file: the Track Record
// details undo reads, the preserved original's retention, the audit line, a
// version's own library row, the track list a track surgery's check read,
// the NFO its row describes, and one media-server rescan after a burst of
// finished jobs. A real encrypted library.
#include "app/catalog/scan/media_probe.h"
#include "app/core/formatters.h"
#include "app/core/settings_store.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/server_connections.h"
#include "app/db/tables/table_helpers.h"
#include "app/media/metadata_writer/nfo_documents.h"
#include "app/media/metadata_writer/nfo_writer.h"
#include "app/media/transcode/originals/server_rescan.h"
#include "app/media/transcode/originals/transcode_follow_ups.h"
#include "app/media/transcode/originals/transcode_records.h"
#include "app/trash/originals/preserved_originals_service.h"
#include "tests/backups/plain_secure_store.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fake_media_browser_server.h"
#include "tests/support/fixtures.h"
#include "tests/support/recorded_notifications.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// What the check of a remuxed file read of it.
MediaQualityReport remuxedFileReport() {
    // Opus with six channels differs from the "dts" that the track surgery test stores first, so a
    // row that was not refreshed shows up there.
    MediaQualityReport report;
    report.audioCodec = u"opus"_s;
    report.audioChannels = 6;
    report.tracksJson = uR"({"schema":"vlx-track-inventory","version":1,"tracks":[]})"_s;
    return report;
}

// The paths need not exist on disk. The sizes, 3,000,000 bytes in and 1,000,000 out, are the ones
// that the audit line and a version's row are checked against; row id, kind and HDR loss are left
// for each test to set.
TranscodeJob finishedJob(const QString& input, const QString& output) {
    TranscodeJob job;
    job.inputPath = input;
    job.outputPath = output;
    job.profileName = u"HEVC 1080p"_s;
    job.inputSizeBytes = 3'000'000;
    job.outputSizeBytes = 1'000'000;
    return job;
}

TEST(TranscodeRecordsTest, TheProgramsNoticeRaisesTranscodeCompleteWithTheFileAndKind) {
    test::RecordedNotifications raised;
    const TranscodeCompleteNotice notice = raiseTranscodeComplete();
    notice(QStringLiteral("/films/Film.mkv"), TranscodeJobKind::transcode);
    notice(QStringLiteral("/films/Other.mkv"), TranscodeJobKind::trackSurgery);
    const auto events = raised.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, QStringLiteral("transcodeComplete"));
    // The whole payload is compared as text, so an added key or another spelling of the kind fails
    // too.
    EXPECT_EQ(events[0].second.dump(), R"({"file":"/films/Film.mkv","kind":"transcode"})");
    EXPECT_EQ(events[1].second.dump(), R"({"file":"/films/Other.mkv","kind":"trackSurgery"})");
}

TEST(TranscodeRecordsTest, DetailsSayWhatUndoNeedsAndNothingMore) {
    TranscodeJob withRow = finishedJob(u"/m/heat.avi"_s, u"/m/heat.mkv"_s);
    withRow.dbId = 12;
    withRow.hdrLost = true;
    const TranscodeJob withoutRow = finishedJob(u"/m/heat.avi"_s, u"/m/heat.mkv"_s);
    // The job is held by reference, so both jobs above must outlive this array.
    const struct Case {
        const char* name;
        const TranscodeJob& job;
        // An empty outcome means that nothing is known of where the original went, and then
        // neither "keptIn" nor "kept" is written.
        std::optional<OriginalOutcome> outcome;
        QString details;
    } cases[] = {
        {"archived, HDR lost", withRow, OriginalOutcome{KeptIn::archive, u"/m/_originals/heat.avi"_s},
         uR"({"schemaVersion":1,"jobId":12,"keptIn":"archive","kept":"/m/_originals/heat.avi","hdrLost":true})"_s},
        {"deleted, no row", withoutRow, OriginalOutcome{KeptIn::deleted, std::nullopt},
         uR"({"schemaVersion":1,"keptIn":"deleted"})"_s},
        {"gone from the trash", withoutRow, std::nullopt, uR"({"schemaVersion":1})"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(transcodeReplaceDetails(c.job, c.outcome), c.details);
    }
    // With nothing to report, a created version has no details at all, not a document holding only
    // the schema version. The row id does not count as something to report: the job with id 12
    // gives only its HDR loss.
    EXPECT_EQ(transcodeCreateDetails(withoutRow), std::nullopt);
    EXPECT_EQ(transcodeCreateDetails(withRow), uR"({"schemaVersion":1,"hdrLost":true})"_s);
}

TEST(TranscodeRecordsTest, TheAuditLineNamesBothFilesTheProfileAndTheSizes) {
    TranscodeJob job = finishedJob(u"/m/heat.avi"_s, u"/m/heat.mkv"_s);
    // Built with the same formatter as the line under test, so this pins the order of the sizes
    // and not how a size is spelt.
    const QString sizes = formatByteSize(3'000'000) + u" → "_s + formatByteSize(1'000'000);
    EXPECT_EQ(transcodeAuditSummary(job, u"/m/heat.avi"_s, {}),
              u"Transcoded heat.avi → heat.mkv (HEVC 1080p, "_s + sizes + u")"_s);
    job.kind = TranscodeJobKind::trackSurgery;
    // An output size that was never set is printed as a size of 0, and the line is still written.
    job.outputSizeBytes.reset();
    // The kind changes the verb from "Transcoded" to "Remuxed", and the subtitles are listed by
    // file name without their folder.
    EXPECT_EQ(transcodeAuditSummary(job, u"/m/heat.avi"_s, {u"/m/heat.en.srt"_s, u"/m/heat.fr.srt"_s}),
              u"Remuxed heat.avi → heat.mkv (HEVC 1080p, "_s + formatByteSize(3'000'000) + u" → "_s +
                  formatByteSize(0) + u"); subtitles extracted: heat.en.srt, heat.fr.srt"_s);
}

TEST(TranscodeRecordsTest, AKeptOriginalExpiresOnlyWhenTheTranscoderHasARetention) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    const TranscodeJob job = finishedJob(u"/m/heat.avi"_s, u"/m/heat.mkv"_s);
    // The time is handed in rather than read from the system, so the expiry can be compared
    // exactly: 1 May 2026, 9:00, plus 14 days is 15 May, 9:00.
    const QDateTime now(QDate(2026, 5, 1), QTime(9, 0));
    EXPECT_EQ(transcodeOriginalRow(settings, job, u"/m/heat.avi"_s, u"/m/_originals/heat.avi"_s, 4, 10, now)
                  .retentionUntil,
              std::nullopt);
    // The same settings object is used before and after this line, so the retention has to be
    // looked up at each call.
    saveFeatureRetention(settings, u"transcoder"_s, std::chrono::days(14));
    const PreservedOriginal row =
        transcodeOriginalRow(settings, job, u"/m/heat.avi"_s, u"/m/_originals/heat.avi"_s, 4, 10, now);
    EXPECT_EQ(row.retentionUntil, now.addDays(14));
    EXPECT_EQ(row.trackRecordEntryId, std::optional<qint64>(4));
    EXPECT_EQ(row.sourceFeature, u"transcoder"_s);
}

// Gives each test its own library and settings file in a temporary folder, and follow-ups whose
// outward effects are only recorded: a rescan raises a counter and a notice adds the file to a
// list. The order of the members matters, because they are destroyed from the last to the first:
// the follow-ups go before the database, settings and debounce they were given, and the folder
// goes last.
class TranscodeFollowUpsTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        // The 200 ms wait is measured on the manual clock, so a test decides when a rescan falls
        // due.
        rescan = std::make_unique<ServerRescanDebounce>([this] { ++rescans; }, clock, 200ms);
        followUps = std::make_unique<TranscodeFollowUps>(
            *database, *settings, *rescan, [this](const QString& file, TranscodeJobKind) { notices << file; });
    }
    // Runs while the members still exist, so the library is closed before its folder is removed.
    // The result is dropped on purpose: a failed close does not fail the test.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    test::ManualClock clock;
    // Atomic because the rescan can run on a thread of the global pool while the test reads the
    // count.
    std::atomic<int> rescans{0};
    std::unique_ptr<ServerRescanDebounce> rescan;
    std::unique_ptr<TranscodeFollowUps> followUps;
    QStringList notices;
};

// The version's "transcode-create" entry is its placement's own record, so
// the follow-ups add none of theirs.
TEST_F(TranscodeFollowUpsTest, AVersionGetsARowWithTheOriginalsMatchAndNoSecondCreateEntry) {
    LibraryEpisode original;
    original.filePath = u"/tv/Show/S01E02.mkv"_s;
    original.fileName = u"S01E02.mkv"_s;
    // The leading dot is deliberate: the version's row is expected to hold "mkv", which shows that
    // its extension is not copied from this row.
    original.extension = u".mkv"_s;
    original.showName = u"Show"_s;
    original.season = 1;
    original.episode = 2;
    original.episodeTitle = u"Second"_s;
    original.matchStatus = u"Matched"_s;
    // The version was encoded anew, so this codec must not be carried over; its row is expected to
    // have none.
    original.videoCodec = u"h264"_s;
    ASSERT_TRUE(saveLibraryEpisode(*database, original));
    TranscodeJob job = finishedJob(original.filePath, u"/tv/Show/S01E02 [HEVC].mkv"_s);

    followUps->completeVersion(job, original.filePath);

    auto version = database->run([&](DbSession& session) { return libraryEpisodeByPath(session, job.outputPath); });
    // Two levels are checked here: the outer value says that the query ran, the inner one that a
    // row was found.
    ASSERT_TRUE(version && *version);
    EXPECT_EQ((*version)->showName, u"Show"_s);
    EXPECT_EQ((*version)->episode, std::optional<qint64>(2));
    EXPECT_EQ((*version)->episodeTitle, u"Second"_s);
    EXPECT_EQ((*version)->matchStatus, u"Matched"_s);
    EXPECT_EQ((*version)->extension, u"mkv"_s);
    EXPECT_EQ((*version)->videoCodec, std::nullopt);
    // This is the output size held by the job. No file was written at that path, so it cannot have
    // come from the disk.
    EXPECT_EQ((*version)->fileSize, std::optional<qint64>(1'000'000));
    auto entries =
        database->run([](DbSession& session) { return selectWhere<TrackRecordEntries>(session, "ORDER BY id"); });
    ASSERT_TRUE(entries);
    // The version's own entry belongs to the step that placed the file, which this test does not
    // run, so an entry here could only come from the follow-ups.
    EXPECT_TRUE(entries->empty());
    auto audit = database->run([](DbSession& session) { return selectWhere<AuditLogEntries>(session); });
    ASSERT_TRUE(audit && audit->size() == 1u);
    EXPECT_EQ(audit->front().operation, u"transcode"_s);
    EXPECT_EQ(audit->front().targetPath, job.outputPath);
    EXPECT_EQ(notices, QStringList{job.outputPath});
}

TEST_F(TranscodeFollowUpsTest, ATrackSurgeryStoresTheNewTrackListOfTheFile) {
    LibraryMovie movie;
    movie.filePath = u"/films/heat.mkv"_s;
    movie.fileName = u"heat.mkv"_s;
    movie.extension = u".mkv"_s;
    movie.title = u"Heat"_s;
    movie.audioCodec = u"dts"_s;
    ASSERT_TRUE(saveLibraryMovie(*database, movie));
    // The job still names the work file when it is handed over. Completing it has to set the
    // output path to the final one, which is checked right after the call.
    TranscodeJob job = finishedJob(movie.filePath, u"/films/heat.vlx-work.mkv"_s);
    job.kind = TranscodeJobKind::trackSurgery;

    // The original and the final path are the same, since the remuxed file takes the place of its
    // source. The result carries no row, and the library row must still take the codec, channels
    // and track list of the report.
    followUps->completeReplacement(job, movie.filePath, movie.filePath, ReplacementResult{}, remuxedFileReport());

    EXPECT_EQ(job.outputPath, movie.filePath);
    auto row = database->run([&](DbSession& session) { return libraryMovieByPath(session, movie.filePath); });
    ASSERT_TRUE(row && *row);
    EXPECT_EQ((*row)->audioCodec, u"opus"_s);
    EXPECT_EQ((*row)->audioChannels, std::optional<qint64>(6));
    EXPECT_TRUE((*row)->tracksJson && (*row)->tracksJson->contains(u"vlx-track-inventory"_s));
    auto audit = database->run([](DbSession& session) { return selectWhere<AuditLogEntries>(session); });
    ASSERT_TRUE(audit && audit->size() == 1u);
    // The job's kind picks the operation; an ordinary conversion is recorded as "transcode".
    EXPECT_EQ(audit->front().operation, u"track_surgery"_s);
}

// While "auto_write_nfo_after_rename" is on, a converted film or episode,
// replaced or added as a version, gets the NFO of the row it now has (no
// plot, the show's name trimmed) through the journalled NFO writer; off, or
// with a row that names no title or show, it gets none. A write that fails
// is logged and the job still completes.
TEST_F(TranscodeFollowUpsTest, AConvertedFileGetsTheNfoOfItsRowWhileTheSettingIsOn) {
    // The expected text comes from the same document builder, so the cases pin which values go
    // into an NFO and not how its XML is laid out.
    const QString movieDocument = movieNfoDocument(MovieNfo{u"Heat"_s, u"949"_s, u"1234"_s, u"1995"_s, std::nullopt});
    EpisodeNfo episode;
    episode.firstEpisode = 2;
    episode.episodeTitle = u"Second"_s;
    episode.season = 1;
    episode.showTitle = u"Show"_s;
    const QString episodeDocument = episodeNfoDocument(episode);
    const struct Case {
        const char* name;
        bool on;
        bool film;
        bool version;
        bool untitled;   // the row names no title (film) or show (episode)
        bool nfoFolder;  // a folder holds the NFO's name, so the write fails
        // Empty where no NFO may be written, be it that the setting is off, the row names nothing
        // or the write fails.
        std::optional<QString> document;
        // The version's path already had a row, which its insert leaves as
        // it is: the NFO is that row's.
        bool versionPathHasARow = false;
    } cases[] = {
        {"film replaced", true, true, false, false, false, movieDocument},
        {"film version", true, true, true, false, false, movieDocument},
        {"episode replaced", true, false, false, false, false, episodeDocument},
        {"episode version", true, false, true, false, false, episodeDocument},
        {"film replaced, off", false, true, false, false, false, std::nullopt},
        {"episode version, off", false, false, true, false, false, std::nullopt},
        {"film without a title", true, true, false, true, false, std::nullopt},
        {"episode without a show", true, false, true, true, false, std::nullopt},
        {"film, NFO name taken by a folder", true, true, false, false, true, std::nullopt},
        {"episode, NFO name taken by a folder", true, false, true, false, true, std::nullopt},
        {"film version whose path had a row", true, true, true, false, false,
         movieNfoDocument(MovieNfo{u"Heat"_s, u"111"_s, u"1234"_s, u"1995"_s, std::nullopt}), true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every case, because the settings object is shared and would otherwise keep the
        // value of the case before.
        settings->setBool(u"auto_write_nfo_after_rename"_s, c.on);
        // The database is shared by the cases too, so a folder for each keeps their rows, NFO
        // files and record entries apart.
        const QString folder = u"case%1"_s.arg(index++);
        const QString original = test::writeFile(dir.path(), folder + u"/Heat.avi"_s, "original");
        const QString converted =
            test::writeFile(dir.path(), folder + (c.version ? u"/Heat [HEVC].mkv"_s : u"/Heat.mkv"_s), "converted");
        // A replacement's row already names the converted file; a version's
        // row is made from the original's.
        const QString rowPath = c.version ? original : converted;
        ConvertedRow written;
        if (c.film) {
            LibraryMovie row;
            row.filePath = rowPath;
            row.fileName = QFileInfo(rowPath).fileName();
            // A title made only of spaces must count as no title. The episode cases cover the
            // other form, a show name that is absent.
            row.title = c.untitled ? u"  "_s : u"Heat"_s;
            row.tmdbId = 949;
            row.tvdbId = 1234;
            row.year = u"1995"_s;
            row.overview = u"A plot the NFO leaves out."_s;
            ASSERT_TRUE(saveLibraryMovie(*database, row));
            // Copied before the row is reused below, so the result handed to a replacement
            // describes the first row.
            written = row;
            if (c.versionPathHasARow) {
                // With the id back at 0 the save adds a second row for the converted path. Its id
                // 111 tells the two apart: an NFO showing 949 would have been made from the
                // original's row.
                row.id = 0;
                row.filePath = converted;
                row.fileName = QFileInfo(converted).fileName();
                row.tmdbId = 111;
                ASSERT_TRUE(saveLibraryMovie(*database, row));
            }
        } else {
            LibraryEpisode row;
            row.filePath = rowPath;
            row.fileName = QFileInfo(rowPath).fileName();
            // The spaces must be gone in the NFO, which is expected to name the show "Show".
            row.showName = c.untitled ? std::nullopt : std::optional(u" Show "_s);
            row.season = 1;
            row.episode = 2;
            row.episodeTitle = u"Second"_s;
            ASSERT_TRUE(saveLibraryEpisode(*database, row));
            written = row;
        }
        const QString nfo = nfoPathFor(converted);
        // A folder under the NFO's name makes the write fail without changing permissions.
        if (c.nfoFolder) {
            ASSERT_TRUE(QDir().mkpath(nfo));
        }
        // A version's job already has its final name, while a replacement's job still has the work
        // name and gets its final path as an argument.
        TranscodeJob job =
            finishedJob(original, c.version ? converted : dir.filePath(folder + u"/Heat.vlx-work.mkv"_s));
        // A new capture for each case, so a failure logged by an earlier case cannot satisfy the
        // check below.
        test::LogCapture log;

        if (c.version) {
            followUps->completeVersion(job, original);
        } else {
            // A replacement brings its row along in the result; a version gets only the original's
            // path, and its row has to be found or made from that.
            followUps->completeReplacement(job, original, converted,
                                           ReplacementResult{std::nullopt, std::nullopt, written});
        }

        if (c.document) {
            EXPECT_EQ(test::readFile(nfo), c.document->toUtf8());
            // Exactly one entry for this path shows that the NFO went through the journalled
            // writer, once. Entries of the other cases are kept out by the path.
            auto entries = database->run([&](DbSession& session) {
                return selectWhere<TrackRecordEntries>(session, "WHERE target_path = ?", {nfo});
            });
            ASSERT_TRUE(entries && entries->size() == 1u);
            EXPECT_EQ(entries->front().changeType, u"nfo_write"_s);
            EXPECT_EQ(entries->front().source, kNfoRecordSource);
        } else if (!c.nfoFolder) {
            // Skipped when a folder holds the name, since the path then exists although no NFO was
            // written.
            EXPECT_FALSE(QFileInfo::exists(nfo));
        }
        // Compared in both directions: the message must be there when the write fails and absent
        // in every other case.
        EXPECT_EQ(log.contains(u"TranscodeQueueService: auto-write NFO failed: "_s + nfo + u" is not a file."_s),
                  c.nfoFolder);
        // The list grows over all cases, so only its last entry belongs to this one. It is checked
        // for failed writes too, which shows that the job was still completed.
        EXPECT_EQ(notices.last(), converted);
    }
}

// Three films finishing one after another give one rescan, a whole delay
// after the last; with the setting off there is none. The test's clock
// moves, not the wall's.
TEST_F(TranscodeFollowUpsTest, ABurstOfFinishedFilmsGivesOneRescanAfterTheLast) {
    // The same film is completed again and again here: the debounce is about finishes, not about
    // different files.
    const ReplacementResult film{std::nullopt, std::nullopt, LibraryMovie{}};
    TranscodeJob job = finishedJob(u"/films/a.avi"_s, u"/films/a.vlx-work.mkv"_s);
    followUps->completeReplacement(job, u"/films/a.avi"_s, u"/films/a.mkv"_s, film);
    // The setting has not been turned on yet, so the finish leaves nothing waiting, and an hour on
    // the clock does not change that.
    EXPECT_FALSE(rescan->isPending());
    clock.advance(1h);
    EXPECT_FALSE(rescan->rescanIfDue());

    settings->setBool(u"auto_rescan_servers_after_rename"_s, true);
    for (int i = 0; i < 3; ++i) {
        // The finishes fall at 0, 100 and 200 ms, so the rescan is due at 400 ms. The clock is
        // then moved to 399 ms, where nothing may start although the first finish is long past its
        // 200 ms, and then to 400 ms.
        if (i > 0) clock.advance(100ms);
        followUps->completeReplacement(job, u"/films/a.avi"_s, u"/films/a.mkv"_s, film);
    }
    // A whole delay after the first finish is not enough: the wait started
    // again at the last one.
    clock.advance(199ms);
    EXPECT_FALSE(rescan->rescanIfDue());
    EXPECT_TRUE(rescan->isPending());
    clock.advance(1ms);
    EXPECT_TRUE(rescan->rescanIfDue());
    // The call above only starts the rescan. Its work is done on the global pool, so the count can
    // be relied on only after this wait.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(rescans.load(), 1);
    EXPECT_FALSE(rescan->isPending());
    // A rescan that has run is used up: more time without another finish must not start a second
    // one.
    clock.advance(1h);
    EXPECT_FALSE(rescan->rescanIfDue());

    // Left alone, its timer starts the rescan once the clock says it is due.
    followUps->completeReplacement(job, u"/films/a.avi"_s, u"/films/a.mkv"_s, film);
    // Nothing asks for the rescan this time. The wait below runs the event loop so that the timer
    // can fire; the 5000 ms are real time and only an upper limit, as the wait ends once the count
    // reaches 2.
    clock.advance(200ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rescans.load() == 2; }, 5000));
}

// Each saved Jellyfin or Emby server with a stored token is asked to rescan;
// one without a token in the store and a Tautulli row are passed over.
TEST_F(TranscodeFollowUpsTest, TheRescanAsksEveryServerWithATokenAndNoOther) {
    auto secrets = test::plainSecureStoreIn(dir.filePath(u"support"_s));
    test::FakeMediaBrowserServer withToken(test::FakeMediaBrowserServer::Flavour::jellyfin, "good");
    test::FakeMediaBrowserServer withoutToken(test::FakeMediaBrowserServer::Flavour::emby, "other");
    ASSERT_TRUE(withToken.start() && withoutToken.start());
    // The Tautulli row repeats the address and token key of the Jellyfin one. If the server type
    // were ignored, that server would be asked twice and the counts below would be 2.
    const struct Row {
        const char* type;
        QString url;
        QString key;
    } rows[] = {{"jellyfin", withToken.baseUrl(), u"cvn_server_1"_s},
                {"emby", withoutToken.baseUrl(), u"cvn_server_2"_s},
                {"tautulli", withToken.baseUrl(), u"cvn_server_1"_s}};
    for (const Row& r : rows) {
        ServerConnectionRow row;
        row.serverType = QString::fromLatin1(r.type);
        row.name = u"Den"_s;
        row.url = r.url;
        row.tokenKey = r.key;
        ASSERT_TRUE(writeServerConnectionRow(*database, row));
    }
    // Only the first key gets a secret. The Emby row names a key as well, but the store holds
    // nothing under it, and that is what must make the rescan pass it over.
    ASSERT_TRUE(secrets->writeSecret(u"cvn_server_1"_s, u"good"_s));

    rescanMediaServersAfterTranscode(*database, *secrets);

    EXPECT_EQ(withToken.requestsTo("/Library/Refresh").size(), 1u);
    // The refresh must be the only request, so nothing may be asked of the server before it
    // either.
    EXPECT_EQ(withToken.requests().size(), 1u);
    EXPECT_TRUE(withoutToken.requests().empty());
}

}  // namespace
}  // namespace vlx
