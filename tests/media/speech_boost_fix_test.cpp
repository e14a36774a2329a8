// A Speech Boost fix end to end: queued as a transcode job, run by the real
// queue with real ffmpeg on a generated clip whose voice band sits under a
// hum, written as a new file beside the original through the journalled
// placement, and taken back by the Track Record's undo.
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/process_runner.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/db/tables/transcode_queue_items.h"
#include "app/media/audio/audio_balance_measurement.h"
#include "app/media/audio/speech_boost_fixes.h"
#include "app/media/transcode/queue/transcode_queue_service.h"
#include "app/track_record/undo_dispatcher.h"
#include "app/trash/trash_settings.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

// A file that cannot be opened gives an empty array, which never equals the 32-byte digest stored
// by SetUp, so an original that went missing fails the later comparisons instead of slipping
// through.
QByteArray speechFixHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Each test gets its own temporary folder holding the database, the settings file and one library
// root with a single clip. The tests queue fixes against that database; only the end-to-end one
// builds a queue service to run them.
class SpeechBoostFixTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
        media = dir.filePath(QStringLiteral("Films"));
        QDir().mkpath(media);
        LibraryRoot root;
        root.path = media;
        root.type = StoredRootKind::fromText(QStringLiteral("Movies"));
        ASSERT_TRUE(saveLibraryRoot(*database, root));
        // The stem and extension matter: the end-to-end test expects the fixed copy under a name
        // built from both, Heat.speech_boost.mkv.
        clip = QDir(media).filePath(QStringLiteral("Heat.mkv"));
        // A loud 150 Hz hum with a voice-band tone 10 dB under it.
        ProcessRequest request(QStringLiteral("/usr/bin/ffmpeg"),
                               {QStringLiteral("-hide_banner"),
                                QStringLiteral("-y"),
                                QStringLiteral("-f"),
                                QStringLiteral("lavfi"),
                                QStringLiteral("-i"),
                                QStringLiteral("testsrc=duration=6:size=160x120:rate=10"),
                                QStringLiteral("-f"),
                                QStringLiteral("lavfi"),
                                QStringLiteral("-i"),
                                QStringLiteral("sine=f=150:d=6"),
                                QStringLiteral("-f"),
                                QStringLiteral("lavfi"),
                                QStringLiteral("-i"),
                                QStringLiteral("sine=f=2500:d=6"),
                                QStringLiteral("-filter_complex"),
                                QStringLiteral("[2:a]volume=0.316[v];[1:a][v]amix=inputs=2:normalize=0[a]"),
                                QStringLiteral("-map"),
                                QStringLiteral("0:v"),
                                QStringLiteral("-map"),
                                QStringLiteral("[a]"),
                                QStringLiteral("-c:v"),
                                QStringLiteral("mpeg4"),
                                QStringLiteral("-c:a"),
                                QStringLiteral("aac"),
                                clip},
                               60s);
        // The volume factor 0.316 is 20*log10(0.316), about -10 dB, and normalize=0 keeps amix
        // from scaling its inputs down. The run is synchronous and must succeed before the hash is
        // taken, so originalHash describes a finished file.
        ASSERT_TRUE(ProcessRunner().run(request).succeeded());
        originalHash = speechFixHash(clip);
    }
    // Closes the database while the temporary folder still exists, as dir is destroyed with the
    // fixture later. The queue service is a local of the test body and is already gone by now.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // The service receives raw pointers to the fixture's database, thread pool, child registry and
    // settings, so it must not outlive the fixture.
    std::unique_ptr<TranscodeQueueService> queueService() {
        TranscodeQueueService::Dependencies deps;
        deps.database = database.get();
        deps.threads = &threads;
        deps.engine.locator = FfmpegLocator(std::nullopt, QStringLiteral("/usr/bin"));
        deps.engine.registry = &children;
        deps.locator = FfmpegLocator(std::nullopt, QStringLiteral("/usr/bin"));
        // A fixed report naming aac as the one software encoder keeps the outcome independent of
        // the graphics hardware on the machine running the test.
        deps.capabilities = [] {
            GpuCapabilityReport report = GpuCapabilityReport::empty();
            report.softwareEncoders = {QStringLiteral("aac")};
            return report;
        };
        deps.hdrFormatOf = [](const QString&) { return std::optional<QString>(QStringLiteral("none")); };
        deps.settings = &settings;
        return std::make_unique<TranscodeQueueService>(std::move(deps));
    }

    // Gives how far dialogue sits under the rest, in dB. A failed measurement records a non-fatal
    // failure and returns 0.0, because a gtest ASSERT cannot be used in a function that returns a
    // value. The 0.0 might satisfy a "less than" check, but the test has failed by then.
    double dialogueGapOf(const QString& path) {
        const auto document =
            analyzeAudioBalanceFile(FfmpegLocator(std::nullopt, QStringLiteral("/usr/bin")), ProcessRunner(), path,
                                    audioBalanceThresholdsFor(AudioBalanceSensitivity::standard));
        EXPECT_TRUE(document) << path.toStdString();
        return document ? document->dialogueGapDb() : 0.0;
    }

    // Scans the whole log for the first creation entry with this target. A failed read and a
    // missing entry both come back as nullopt, so the caller cannot tell them apart.
    std::optional<TrackRecordEntry> createdEntry(const QString& target) {
        auto entries = database->run([](DbSession& session) { return selectWhere<TrackRecordEntries>(session); });
        if (!entries) return std::nullopt;
        for (const TrackRecordEntry& entry : *entries) {
            if (entry.changeType == u"transcode-create" && entry.targetPath == target) return entry;
        }
        return std::nullopt;
    }

    // Must stay above settings, whose initializer asks dir for a path; members are built in
    // declaration order. Being first also makes it the last destroyed, so the folder outlives
    // everything that uses it.
    QTemporaryDir dir;
    SystemClock clock;
    std::shared_ptr<LibraryDatabase> database;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    ChildProcesses children;
    // Its destructor waits for running work. Standing below database, settings and children, it is
    // destroyed before them, so no worker outlives what it points to.
    QThreadPool threads;
    QString media;
    QString clip;
    QByteArray originalHash;
};

TEST_F(SpeechBoostFixTest, AFixWritesALouderDialogueCopyBesideTheOriginalThatUndoTakesBack) {
    const double gapBefore = dialogueGapOf(clip);
    // Checks the clip really has buried dialogue before anything is fixed. The tones are mixed
    // about 10 dB apart, so 8 leaves some room for encoding and measuring.
    ASSERT_GT(gapBefore, 8.0);
    // Both gains sit at the ends of their ranges. The dialogue boost is centred on 2500 Hz, where
    // the quiet tone is, and the cut to the rest includes a bass shelf at 200 Hz, which covers the
    // 150 Hz hum.
    const auto recipe = SpeechBoostSettings::tuned(12.0, -12.0, AudioEvenOut::off, -19);
    const SpeechBoostQueueOutcome outcome = queueSpeechBoostFixes(*database, {clip}, recipe);
    ASSERT_EQ(outcome.queued, 1) << outcome.firstFailure.value_or(QString()).toStdString();
    EXPECT_EQ(speechBoostQueueNotice(outcome).title, QStringLiteral("Queued with your settings"));

    auto queue = queueService();
    // The job was stored before this service existed, so the service has to load it from the
    // database first. qWaitFor keeps the event loop turning while the future completes.
    auto adopted = queue->adoptPersisted();
    ASSERT_TRUE(QTest::qWaitFor([&] { return adopted.isFinished(); }, 10000));
    ASSERT_EQ(queue->snapshot().size(), 1u);
    const TranscodeJob job = queue->snapshot().front();
    EXPECT_EQ(job.audioPreset, QStringLiteral("speech_boost?d=12&o=-12&e=off&l=-19"));
    // Polls until this job leaves the active statuses. If its number is absent from the snapshot
    // the lambda returns false, so a vanished job ends in a timeout, not a pass.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const TranscodeJob& now : queue->snapshot()) {
                if (now.jobNumber == job.jobNumber) return !isActiveTranscodeStatus(now.status);
            }
            return false;
        },
        90000));
    // Takes a fresh snapshot, because job still holds the state from before the run. Leaving the
    // active statuses does not mean success, hence the status check that follows.
    const TranscodeJob ended = queue->snapshot().front();
    ASSERT_EQ(ended.status, TranscodeStatus::completed) << ended.errorMessage.value_or(QString()).toStdString();

    const QString fixed = QDir(media).filePath(QStringLiteral("Heat.speech_boost.mkv"));
    ASSERT_TRUE(QFileInfo::exists(fixed));
    EXPECT_EQ(speechFixHash(clip), originalHash);
    // A smaller gap means louder dialogue against the hum. From a gap of 10 dB, the copy would
    // have to measure under 4.
    EXPECT_LT(dialogueGapOf(fixed), gapBefore - 6.0);

    const std::optional<TrackRecordEntry> created = createdEntry(fixed);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->sourcePath, clip);
    ScanExclusions exclusions(settings, clock);
    const auto removal = std::make_shared<LibraryRemoval>(database, exclusions, clock);
    // Undoes just the entry found for the new file, by its id. The work is asynchronous, so the
    // result is read only after the wait.
    QFuture<TrackRecordUndoResult> undone =
        undoTrackRecordEntries(database, removal, {created->id}, false, trashRetentionDays(settings));
    ASSERT_TRUE(QTest::qWaitFor([&] { return undone.isFinished(); }, 20000));
    EXPECT_EQ(undone.result().undone, 1) << undone.result().messages.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(fixed));
    // Hashed a second time because undo deletes a file in the same folder; the original must
    // survive that as well as the transcode.
    EXPECT_EQ(speechFixHash(clip), originalHash);
}

// No queue service is built here, so nothing is transcoded and the stored row can be checked
// exactly as queueing left it.
TEST_F(SpeechBoostFixTest, EveryPathGetsItsOwnJobAndAFailedOneIsCounted) {
    const SpeechBoostQueueOutcome outcome =
        queueSpeechBoostFixes(*database, {clip, QDir(media).filePath(QStringLiteral("noextension"))}, std::nullopt);
    EXPECT_EQ(outcome.queued, 1);
    ASSERT_TRUE(outcome.firstFailure);
    const SpeechBoostQueueNotice notice = speechBoostQueueNotice(outcome);
    EXPECT_EQ(notice.title, QStringLiteral("Queued 1 for a fix"));
    EXPECT_TRUE(notice.text.endsWith(QStringLiteral(" 1 could not be queued."))) << notice.text.toStdString();
    // Reads the table itself to show that the failed path left no row behind, which the counts in
    // the outcome alone would not prove.
    const auto rows = database->run([](DbSession& session) { return allTranscodeQueueItems(session); });
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().profileId, -901);
    EXPECT_EQ(rows->front().profileName, QStringLiteral("Speech Boost"));
    // Passing no recipe stores the bare kind, without the "?d=..." part that a tuned recipe
    // carries.
    EXPECT_EQ(rows->front().audioPreset, QStringLiteral("speech_boost"));
    EXPECT_EQ(rows->front().status, QStringLiteral("queued"));
    // The outcome is filled by position, so reordering the struct's fields would change what this
    // case checks.
    EXPECT_EQ(speechBoostQueueNotice(SpeechBoostQueueOutcome{2, 0, std::nullopt, false}).title,
              QStringLiteral("Could not queue that"));
}

}  // namespace
