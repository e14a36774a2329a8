// The transcode queue service end to end: real ffmpeg and ffprobe on a
// generated clip, a real encrypted library, real files in a temporary folder,
// the Track Record's real undo, and a stand-in ffmpeg that ignores the
// terminate signal for the cancel.
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/core/child_processes.h"
#include "app/core/clock.h"
#include "app/core/media_tool_input.h"
#include "app/core/process_runner.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/db/tables/transcode_queue_items.h"
#include "app/media/transcode/originals/server_rescan.h"
#include "app/media/transcode/originals/transcode_follow_ups.h"
#include "app/media/transcode/queue/transcode_job_run.h"
#include "app/media/transcode/queue/transcode_queue_service.h"
#include "app/media/transcode/queue/transcode_run_inputs.h"
#include "app/media/transcode/track_surgery_candidates.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/track_record/undo_dispatcher.h"
#include "app/trash/trash_settings.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>
#include <semaphore>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

// Writes a little, then ignores SIGTERM and never ends by itself.
const QByteArray kStubbornHalfEncodeFfmpeg =
    "for last; do :; done\n"
    "echo 'Duration: 00:01:00.00, start: 0.000000' >&2\n"
    "printf 'half an encode' > \"$last\"\n"
    "trap '' TERM\n"
    "while :; do sleep 0.1; done\n";

// A tiny Blu-ray picture subtitle stream (.sup): one 4×2 picture shown at
// 0.5 s and cleared at 1.5 s, written segment by segment.
QByteArray pictureSubtitleStream() {
    // Builds one segment: the two letters, the show time, an empty decoding time, the type, the
    // length of the body and the body. Times count 90000 to the second, so 45000 is 0.5 s and
    // 135000 is 1.5 s.
    const auto segment = [](quint32 pts90k, quint8 type, const QByteArray& body) -> QByteArray {
        QByteArray out("PG");
        // The highest byte goes first: 45000 is written as 00 00 af c8.
        for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>((pts90k >> shift) & 0xff));
        out.append(4, '\0');  // decoding time stamp
        out.append(static_cast<char>(type));
        // The length has two bytes, high one first, and covers the body alone: the 19 bytes of the
        // first composition give 0 and 19.
        out.append(static_cast<char>((body.size() >> 8) & 0xff));
        out.append(static_cast<char>(body.size() & 0xff));
        return out + body;
    };
    // Takes ints because values such as 0xa0 do not fit a signed char, and a braced list of chars
    // would refuse them as narrowing.
    const auto bytes = [](std::initializer_list<int> values) {
        QByteArray out;
        for (int value : values) out.append(static_cast<char>(value));
        return out;
    };
    const QByteArray rle = bytes({1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0});
    // Counts the four bytes that stand between the length field and the picture data, plus that
    // data: 4 + 12 = 16. Changing the data changes this number with it.
    const int objectLength = 4 + static_cast<int>(rle.size());
    QByteArray stream;
    // Show: composition, window, palette, object, end.
    stream += segment(45000, 0x16, bytes({0x00, 0xa0, 0x00, 0x78, 0x10, 0x00, 0x00, 0x80, 0x00, 0x00, 0x01,
                                          0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x10}));
    stream += segment(45000, 0x17, bytes({0x01, 0x00, 0x00, 0x10, 0x00, 0x10, 0x00, 0x04, 0x00, 0x02}));
    stream += segment(45000, 0x14, bytes({0x00, 0x00, 0x01, 0xeb, 0x80, 0x80, 0xff}));
    stream += segment(45000, 0x15,
                      bytes({0x00, 0x00, 0x00, 0xc0, 0x00, (objectLength >> 8) & 0xff, objectLength & 0xff, 0x00,
                             0x04, 0x00, 0x02}) +
                          rle);
    stream += segment(45000, 0x80, {});
    // Clear: a composition without objects, its window, end.
    stream += segment(135000, 0x16, bytes({0x00, 0xa0, 0x00, 0x78, 0x10, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}));
    stream += segment(135000, 0x17, bytes({0x01, 0x00, 0x00, 0x10, 0x00, 0x10, 0x00, 0x04, 0x00, 0x02}));
    stream += segment(135000, 0x80, {});
    return stream;
}

// The streams of a file as the queue's own probe reads them.
std::optional<StreamSummary> tracksOf(const QString& path) {
    // Uses the queue's own reading functions and not the fixture's plain ffprobe call, so a test
    // compares track lists of the same shape as those the queue stores. Nullopt means the file
    // could not be read.
    const std::optional<nlohmann::ordered_json> probe =
        probeSourceJson(FfmpegLocator(std::nullopt, QStringLiteral("/usr/bin")), path, 30s);
    if (!probe) return std::nullopt;
    return trackProbeOfJson(*probe, path);
}

// Gives each test its own folder, library, clip and stored profile, and builds queue services and
// engines on them. A service gets plain pointers to the fixture's library, threads, settings and
// process registry; the tests hold it in a local variable, so it is gone before those members are.
// Conversions, probes and saves end at their own time, so the tests wait for a state with a time
// limit instead of reading it straight away.
class TranscodeQueueServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The library lives in "app", outside the media folder, so its files never show up in
        // mediaFiles().
        database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
        media = dir.filePath(QStringLiteral("Films"));
        QDir().mkpath(media);
        // Needs the media folder made just above: ffmpeg does not create folders for its output.
        clip = generatedClip(QStringLiteral("clip.mkv"));
        // Taken before any job runs; tests compare with it to prove that the user's file kept its
        // bytes.
        originalHash = hashOf(clip);
        TranscodeProfileRow row;
        row.name = QStringLiteral("Quick H264");
        row.targetVideoCodec = QStringLiteral("h264");
        row.videoCodecKey = QStringLiteral("libx264");
        row.presetKey = QStringLiteral("ultrafast");
        row.qualityValue = 30;
        row.useGpuAcceleration = false;
        row.outputContainer = QStringLiteral("mkv");
        // Saved before the row is turned into a profile, because jobs find their profile again by
        // the stored id.
        ASSERT_TRUE(saveTranscodeProfile(*database, row));
        profile = profileFromRow(row);
        // Starts from a report without any graphics card and lists the two software encoders the
        // stored profile needs. Tests that want a card change this member before they build their
        // environment.
        report = GpuCapabilityReport::empty();
        report.softwareEncoders = {QStringLiteral("libx264"), QStringLiteral("aac")};
    }

    // `pictureTags`: more output options, such as the colour tags of HDR.
    QString generatedClip(const QString& name, const QStringList& pictureTags = {}) {
        // The name may hold a subfolder, such as "Kept/clip.mkv", which the caller has to create
        // first.
        const QString path = QDir(media).filePath(name);
        // The extra options stand between the inputs and the path, since ffmpeg applies output
        // options to the file named after them. The picture is the first stream of the result and
        // the sound the second.
        ProcessRequest request(QStringLiteral("/usr/bin/ffmpeg"),
                               QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-y"), QStringLiteral("-f"),
                                           QStringLiteral("lavfi"), QStringLiteral("-i"),
                                           QStringLiteral("testsrc=duration=2:size=160x120:rate=25"),
                                           QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                           QStringLiteral("sine=duration=2"), QStringLiteral("-c:v"),
                                           QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("aac")}
                                   << pictureTags << path,
                               60s);
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns
        // nothing.
        EXPECT_TRUE(ProcessRunner().run(request).succeeded());
        return path;
    }
    // A clip whose picture is tagged HDR10 (PQ transfer, BT.2020).
    QString generatedHdrClip(const QString& name) {
        // Only the tags say HDR: the picture is the same test pattern as in the other clips. That
        // is enough for tests about what a probe reports.
        return generatedClip(name, {QStringLiteral("-color_trc"), QStringLiteral("smpte2084"),
                                    QStringLiteral("-color_primaries"), QStringLiteral("bt2020"),
                                    QStringLiteral("-colorspace"), QStringLiteral("bt2020nc")});
    }

    // A stored libx264 "ultrafast" profile that writes MP4.
    TranscodeProfile savedMp4Profile(const QString& name, std::optional<QString> extraArgs = std::nullopt) {
        TranscodeProfileRow row;
        row.name = name;
        row.targetVideoCodec = QStringLiteral("h264");
        row.videoCodecKey = QStringLiteral("libx264");
        row.presetKey = QStringLiteral("ultrafast");
        row.useGpuAcceleration = false;
        // A replace with this profile turns clip.mkv into clip.mp4, which brings in the cases
        // where the name of the file changes.
        row.outputContainer = QStringLiteral("mp4");
        // Lets a test work against the profile's own choices, for instance "-an" with a profile
        // that keeps the sound.
        row.extraArgs = std::move(extraArgs);
        EXPECT_TRUE(saveTranscodeProfile(*database, row));
        return profileFromRow(row);
    }

    static QByteArray hashOf(const QString& path) {
        QFile file(path);
        // An unreadable or absent file gives an empty array, which never equals a real hash, so a
        // comparison with it fails as it should.
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    static QJsonObject probe(const QString& path) {
        ProcessRequest request(QStringLiteral("/usr/bin/ffprobe"),
                               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-of"),
                                QStringLiteral("json"), QStringLiteral("-show_format"), QStringLiteral("-show_streams"),
                                path},
                               30s);
        // If ffprobe fails or prints no JSON, this is an empty object and the fields read from it
        // come out empty.
        return QJsonDocument::fromJson(ProcessRunner().run(request).standardOutput).object();
    }
    static QString firstCodec(const QString& path) {
        // Relies on the picture being the first stream, as it is in the generated clips.
        return probe(path)[QStringLiteral("streams")].toArray().first()[QStringLiteral("codec_name")].toString();
    }

    FfmpegEngine::Options systemEngine() {
        FfmpegEngine::Options options;
        options.locator = FfmpegLocator(std::nullopt, QStringLiteral("/usr/bin"));
        // Running programs are entered in this registry, which lets a test check that none was
        // left behind.
        options.registry = &children;
        return options;
    }
    // Gives an engine whose ffmpeg is a shell script with this body. The script always has the
    // same path, so a second call overwrites the first one's: an earlier engine would then run the
    // new script too.
    FfmpegEngine::Options scriptEngine(const QByteArray& body) {
        const QString folder = dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(folder);
        const QString script = test::writeFile(folder, QStringLiteral("ffmpeg"), "#!/bin/sh\n" + body);
        // Without the execute permission the script could not be started as a program.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FfmpegEngine::Options options;
        options.locator = FfmpegLocator(std::nullopt, folder);
        options.registry = &children;
        return options;
    }

    // The default resume delay of 20 s matters only to tests that load stored jobs; those that
    // wait for a resume pass a short one.
    std::unique_ptr<TranscodeQueueService> service(FfmpegEngine::Options engine,
                                                   std::chrono::milliseconds resumeDelay = 20s) {
        TranscodeQueueService::Dependencies deps;
        deps.database = database.get();
        deps.threads = &threads;
        deps.engine = std::move(engine);
        // Apart from the engine's own locator: even when the encode is done by a script, probes
        // use the real ffprobe, so the add reads true values from the clip.
        deps.locator = FfmpegLocator(std::nullopt, QStringLiteral("/usr/bin"));
        // Reads `report` at the time of the call, after the gate, so a test can hold an add at
        // this point and let it go on later.
        deps.capabilities = [this] {
            if (capabilitiesGate) capabilitiesGate();
            return report;
        };
        // Read at each call, so a test may change the stored answer up to the moment it adds a
        // file.
        deps.hdrFormatOf = [this](const QString&) { return storedHdrFormat; };
        deps.autoResumeDelay = resumeDelay;
        deps.settings = &settings;
        // Copied here once: a test that wants follow-ups has to set the member before it calls
        // service().
        deps.followUps = followUps;
        // The graphics card is asked only where a test put a stand-in nvidia-smi.
        deps.encoderLoad = [folder = dir.filePath(QStringLiteral("sbin"))] {
            return queryEncoderLoad(ProcessRunner(), {folder});
        };
        return std::make_unique<TranscodeQueueService>(std::move(deps));
    }

    // Takes the clip and the profile as they are now. Tests change single fields of the result
    // afterwards, such as the input or the profile.
    TranscodeEnqueueRequest request(TranscodeOutputMode mode, std::optional<QString> tag = std::nullopt) const {
        TranscodeEnqueueRequest made;
        made.inputPath = clip;
        made.outputMode = mode;
        made.profile = profile;
        made.versionTag = std::move(tag);
        return made;
    }

    // Waits for an add and gives its job or refusal. qWaitFor keeps the event loop going
    // meanwhile, so work handed back to this thread is still done; blocking on the future would
    // hold it up.
    static Result<TranscodeJob, EnqueueError> added(QFuture<Result<TranscodeJob, EnqueueError>> future) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 30000));
        return future.result();
    }

    // Gives a copy from one snapshot. It does not change as the job goes on, so the waits call
    // this again each time.
    static std::optional<TranscodeJob> jobNumbered(const TranscodeQueueService& queue, int number) {
        for (const TranscodeJob& job : queue.snapshot()) {
            if (job.jobNumber == number) return job;
        }
        return std::nullopt;
    }
    // A number that is not in the queue counts as not ended, so waiting for a removed job runs
    // into the time limit instead of passing.
    static bool hasEnded(const TranscodeQueueService& queue, int number) {
        const auto job = jobNumbered(queue, number);
        return job && !isActiveTranscodeStatus(job->status);
    }

    // The status in the library, as opposed to the one in memory. The save may come later than the
    // change in memory, so tests wait for it.
    std::optional<QString> storedStatus(qint64 id) {
        const auto rows = database->run([](DbSession& session) { return allTranscodeQueueItems(session); });
        if (!rows) return std::nullopt;
        for (const TranscodeQueueItem& row : *rows) {
            if (row.id == id) return row.status;
        }
        return std::nullopt;
    }

    // Files of the media folder (the trash and "_originals" included), relative.
    QStringList mediaFiles() const {
        QStringList files;
        // Hidden entries are asked for explicitly, since the trash folder starts with a dot and
        // would be skipped otherwise.
        QDirIterator it(media, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) files << QDir(media).relativeFilePath(it.next());
        // Folders are walked in no fixed order; sorting lets tests compare the whole list.
        files.sort();
        return files;
    }

    // Files of the media folder holding the bytes whose hash is `hash`, relative.
    QStringList filesHolding(const QByteArray& hash) const {
        // Looks for content and not for names: a file in the trash may be called anything, and two
        // hits would show that the bytes were copied where they should have been moved.
        QStringList found;
        for (const QString& file : mediaFiles()) {
            if (hashOf(QDir(media).filePath(file)) == hash) found << file;
        }
        return found;
    }
    bool movieAt(const QString& path) {
        auto movie = database->run([&](DbSession& session) { return libraryMovieByPath(session, path); });
        // True only when the read worked and also found a row; the two are separate layers of the
        // answer.
        return movie && *movie;
    }
    std::optional<TrackRecordEntry> entryOfType(const QString& type, const QString& target) {
        auto entries = database->run([](DbSession& session) { return selectWhere<TrackRecordEntries>(session); });
        if (!entries) return std::nullopt;
        for (const TrackRecordEntry& entry : *entries) {
            // Type and target are both compared, because one target path can be named by entries
            // of different types.
            if (entry.changeType == type && entry.targetPath == target) return entry;
        }
        return std::nullopt;
    }
    // Runs the real undo on these entries and waits for it. The exclusions and the removal are
    // made for this one call, on the fixture's settings, library and clock.
    TrackRecordUndoResult undo(const QList<qint64>& ids) {
        ScanExclusions exclusions(settings, clock);
        const auto removal = std::make_shared<LibraryRemoval>(database, exclusions, clock);
        QFuture<TrackRecordUndoResult> run =
            undoTrackRecordEntries(database, removal, ids, false, trashRetentionDays(settings));
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 20000));
        // Blocks until the undo is over even if the wait above timed out, so the local exclusions
        // are still there while it works.
        return run.result();
    }

    // First of the members: the settings path below is built from it, and since members go in
    // reverse order, the folder is removed after the library and the settings are gone.
    QTemporaryDir dir;
    SystemClock clock;
    // Shared, because the removal and the undo take it as a shared pointer.
    std::shared_ptr<LibraryDatabase> database;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    ChildProcesses children;
    // Stands after the library and the process registry, so it is destroyed before them; its
    // destructor waits for running workers, which may still use both.
    QThreadPool threads;
    QString media;
    QString clip;
    QByteArray originalHash;
    TranscodeProfile profile;
    GpuCapabilityReport report;
    std::function<void()> capabilitiesGate;  // runs on the worker before each add's capabilities are read
    std::optional<QString> storedHdrFormat = QStringLiteral("none");  // what the library says of every file
    // Not owned. The test that sets it has to keep the object alive for as long as its queue.
    TranscodeFollowUps* followUps = nullptr;
};

TEST_F(TranscodeQueueServiceTest, AVersionIsConvertedBesideTheOriginalAndStoredCompleted) {
    // A real conversion from the add to the stored result. The values read by the add are checked
    // first, then the new file, the untouched source, the Track Record entry and at last the
    // stored status.
    auto queue = service(systemEngine());
    const auto job = added(queue->enqueue(request(TranscodeOutputMode::spawnVersion, QStringLiteral("small"))));
    ASSERT_TRUE(job) << job.error().message.toStdString();
    ASSERT_TRUE(job->dbId);
    // The name is the source's base name, the tag in brackets and the profile's container.
    EXPECT_EQ(job->outputPath, QDir(media).filePath(QStringLiteral("clip [small].mkv")));
    // Known as soon as the job exists, so these come from the probe made by the add and not from
    // the run.
    EXPECT_NEAR(job->sourceDurationSec.value_or(0.0), 2.0, 0.1);
    EXPECT_EQ(job->sourceHeight, 120);

    // The limit is generous because a real encode runs here; the wait ends as soon as the job
    // does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(*queue, job->jobNumber); }, 60000));
    const TranscodeJob ended = *jobNumbered(*queue, job->jobNumber);
    ASSERT_EQ(ended.status, TranscodeStatus::completed) << ended.errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(ended.progress, 1.0);
    EXPECT_EQ(firstCodec(ended.outputPath), QStringLiteral("h264"));
    // A file with the right codec could still have been cut short, so the length is compared with
    // the two seconds of the source.
    EXPECT_NEAR(probe(ended.outputPath)[QStringLiteral("format")][QStringLiteral("duration")].toString().toDouble(), 2.0,
                0.2);
    EXPECT_EQ(hashOf(clip), originalHash);
    // The exact list also proves that no work file and no second copy was left in the folder.
    EXPECT_EQ(mediaFiles(), (QStringList{QStringLiteral("clip [small].mkv"), QStringLiteral("clip.mkv")}));
    const std::optional<TrackRecordEntry> created = entryOfType(QStringLiteral("transcode-create"), ended.outputPath);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->sourcePath, clip);
    // Memory already says completed at this point, but the row may be written a little later, so
    // it gets a wait of its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedStatus(*job->dbId) == QStringLiteral("completed"); }, 10000));
    EXPECT_FALSE(queue->isProcessing());
}

// A replace that changes the container: the conversion takes the new name,
// the original goes where the user chose, the film's row follows the
// converted file, and the Track Record's undo gives the original back byte
// for byte under its own name, with its row.
// A file the library stores no HDR format for is tone-mapped by what the
// add's probe read of it.
TEST_F(TranscodeQueueServiceTest, AnHdrFileWithNoStoredFormatIsToneMappedByWhatTheAddRead) {
    // Empty means that the library knows nothing about the file. The fixture's usual "none" is an
    // answer too, namely that it is not HDR.
    storedHdrFormat.reset();
    const QString hdrClip = generatedHdrClip(QStringLiteral("hdr.mkv"));
    auto queue = service(systemEngine());
    // Opened before the add, so that the lines of the whole run are caught, with the filter given
    // to ffmpeg among them.
    test::LogCapture log;
    TranscodeEnqueueRequest made = request(TranscodeOutputMode::spawnVersion, QStringLiteral("sdr"));
    made.inputPath = hdrClip;
    const auto job = added(queue->enqueue(made));
    ASSERT_TRUE(job) << job.error().message.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(*queue, job->jobNumber); }, 60000));
    const TranscodeJob ended = *jobNumbered(*queue, job->jobNumber);
    ASSERT_EQ(ended.status, TranscodeStatus::completed) << ended.errorMessage.value_or(QString()).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("tonemap=hable"))) << log.lines().join(QLatin1Char('\n')).toStdString();
    const QJsonObject picture = probe(ended.outputPath)[QStringLiteral("streams")].toArray().first().toObject();
    // The source was tagged smpte2084. Players go by this tag, so a tone-mapped picture that kept
    // the HDR one would be shown wrongly.
    EXPECT_EQ(picture[QStringLiteral("color_transfer")].toString(), QStringLiteral("bt709"));
}

TEST_F(TranscodeQueueServiceTest, AReplaceKeepsTheOriginalAsChosenMovesTheRowAndUndoesByteForByte) {
    LibraryRoot root;
    root.path = media;
    root.type = StoredRootKind::fromText(QStringLiteral("Movies"));
    ASSERT_TRUE(saveLibraryRoot(*database, root));
    const TranscodeProfile mp4 = savedMp4Profile(QStringLiteral("Quick MP4"));
    const struct Case {
        const char* folder;
        OriginalHandling handling;
        // A prefix of the path inside the media folder. With the trash just the folder is given,
        // so the test does not depend on the name used inside it.
        QString keptUnder;  // where the original's bytes are after the replace
    } cases[] = {
        {"Kept", OriginalHandling::keepLocal, QStringLiteral("Kept/_originals/clip.mkv")},
        {"Trashed", OriginalHandling::trash, QStringLiteral(".vlx-trash/")},
    };
    auto queue = service(systemEngine());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        ASSERT_TRUE(QDir(media).mkpath(QString::fromLatin1(c.folder)));
        const QString original = generatedClip(QString::fromLatin1(c.folder) + QStringLiteral("/clip.mkv"));
        // Hashed anew for each case, as this is a file of its own and not the fixture's clip.
        const QByteArray bytes = hashOf(original);
        LibraryMovie movie;
        movie.filePath = original;
        movie.fileName = QStringLiteral("clip.mkv");
        movie.extension = QStringLiteral("mkv");
        movie.title = QStringLiteral("Clip");
        // The row is stored under the old path before the replace, so that its move to the
        // converted file can be seen.
        ASSERT_TRUE(saveLibraryMovie(*database, movie));
        TranscodeEnqueueRequest asked = request(TranscodeOutputMode::replaceOriginal);
        asked.inputPath = original;
        asked.profile = mp4;
        asked.originalHandling.kind = c.handling;
        const auto job = added(queue->enqueue(asked));
        ASSERT_TRUE(job) << job.error().message.toStdString();

        ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(*queue, job->jobNumber); }, 60000));
        const TranscodeJob ended = *jobNumbered(*queue, job->jobNumber);
        ASSERT_EQ(ended.status, TranscodeStatus::completed) << ended.errorMessage.value_or(QString()).toStdString();
        const QString converted = QDir(media).filePath(QString::fromLatin1(c.folder) + QStringLiteral("/clip.mp4"));
        EXPECT_EQ(ended.outputPath, converted);
        EXPECT_EQ(firstCodec(converted), QStringLiteral("h264"));
        EXPECT_FALSE(QFileInfo::exists(original));
        // Exactly one file may hold the old bytes. None would mean that the source was lost, two
        // that it was copied and left behind.
        const QStringList holding = filesHolding(bytes);
        ASSERT_EQ(holding.size(), 1) << holding.join(u' ').toStdString();
        EXPECT_TRUE(holding.front().startsWith(c.keptUnder)) << holding.front().toStdString();
        EXPECT_TRUE(movieAt(converted));
        // Together with the line above: the row moved, and was not doubled under both paths.
        EXPECT_FALSE(movieAt(original));

        const std::optional<TrackRecordEntry> replace = entryOfType(QStringLiteral("transcode-replace"), converted);
        ASSERT_TRUE(replace);
        // The entry of the replace is the only thing handed to the undo; it has to be enough to
        // bring back file and row.
        const TrackRecordUndoResult undone = undo({replace->id});
        EXPECT_TRUE(undone.messages.isEmpty()) << undone.messages.join(u'\n').toStdString();
        EXPECT_EQ(hashOf(original), bytes);
        // The kept copy went back to its old place: the bytes are there and no longer in
        // "_originals" or the trash.
        EXPECT_EQ(filesHolding(bytes), QStringList{QDir(media).relativeFilePath(original)});
        EXPECT_FALSE(QFileInfo::exists(converted));
        EXPECT_TRUE(movieAt(original));
        EXPECT_FALSE(movieAt(converted));
    }
}

// A replace into another container never takes a name an unrelated file,
// a folder or another running operation already holds: it takes the first
// free "clip (<n>).mp4" and leaves the others as they were.
TEST_F(TranscodeQueueServiceTest, AReplaceIntoANameAlreadyTakenGoesToTheFirstFreeName) {
    const TranscodeProfile mp4 = savedMp4Profile(QStringLiteral("Quick MP4"));
    // The three lists are three ways for a name to be taken. In "Several" clip.mp4 is a file, (2)
    // a folder and (3) reserved, so (4) is the first free one.
    const struct Case {
        const char* folder;
        QStringList files;     // other files already there
        QStringList folders;   // folders already there
        QStringList reserved;  // names another operation is writing right now
        QString expected;
    } cases[] = {
        {"One", {QStringLiteral("clip.mp4")}, {}, {}, QStringLiteral("clip (2).mp4")},
        {"Several", {QStringLiteral("clip.mp4")}, {QStringLiteral("clip (2).mp4")}, {QStringLiteral("clip (3).mp4")},
         QStringLiteral("clip (4).mp4")},
    };
    auto queue = service(systemEngine());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QDir folder(QDir(media).filePath(QString::fromLatin1(c.folder)));
        ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
        const QString original = generatedClip(QString::fromLatin1(c.folder) + QStringLiteral("/clip.mkv"));
        for (const QString& name : c.files) test::writeFile(folder.path(), name, "someone else's file");
        for (const QString& name : c.folders) ASSERT_TRUE(folder.mkpath(name));
        // The reservations are held by this vector until the end of the loop body, so the name
        // stays taken for the whole run. Let go earlier, "clip (3).mp4" would become free and the
        // expected name would be wrong.
        std::vector<TargetPathReservation> held;
        // No file is made for a reserved name, so a check of the disk alone would take it for
        // free.
        for (const QString& name : c.reserved) held.push_back(*reserveTargetPath(folder.filePath(name)));
        TranscodeEnqueueRequest asked = request(TranscodeOutputMode::replaceOriginal);
        asked.inputPath = original;
        asked.profile = mp4;
        const auto job = added(queue->enqueue(asked));
        ASSERT_TRUE(job) << job.error().message.toStdString();

        ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(*queue, job->jobNumber); }, 60000));
        const TranscodeJob ended = *jobNumbered(*queue, job->jobNumber);
        ASSERT_EQ(ended.status, TranscodeStatus::completed) << ended.errorMessage.value_or(QString()).toStdString();
        EXPECT_EQ(ended.outputPath, folder.filePath(c.expected));
        EXPECT_EQ(firstCodec(ended.outputPath), QStringLiteral("h264"));
        // Same bytes as before: the taken files were neither overwritten nor moved aside.
        for (const QString& name : c.files) EXPECT_EQ(test::readFile(folder.filePath(name)), "someone else's file");
        for (const QString& name : c.folders) EXPECT_TRUE(QFileInfo(folder.filePath(name)).isDir());
        // The entry names the path that was really used, which an undo needs in order to find the
        // converted file.
        EXPECT_TRUE(entryOfType(QStringLiteral("transcode-replace"), ended.outputPath));
    }
}

// The checks of a finished replace read the converted file back: one that
// lost the sound the profile keeps (dropped here by its extra arguments)
// never takes the original's place, and goes to the trash.
TEST_F(TranscodeQueueServiceTest, AReplaceWhoseConversionLostTheSoundKeepsTheOriginal) {
    // The profile keeps the sound by its settings while "-an" drops it, so ffmpeg succeeds and the
    // loss shows only when the result is read back.
    const TranscodeProfile silent = savedMp4Profile(QStringLiteral("Silent H264"), QStringLiteral("-an"));
    TranscodeEnqueueRequest asked = request(TranscodeOutputMode::replaceOriginal);
    asked.profile = silent;
    auto queue = service(systemEngine());
    const auto job = added(queue->enqueue(asked));
    ASSERT_TRUE(job) << job.error().message.toStdString();

    ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(*queue, job->jobNumber); }, 60000));
    const TranscodeJob ended = *jobNumbered(*queue, job->jobNumber);
    ASSERT_EQ(ended.status, TranscodeStatus::failed);
    EXPECT_TRUE(ended.errorMessage.value_or(QString()).startsWith(
        QStringLiteral("Kept your original: the converted file is missing only 0 of 1 audio")))
        << ended.errorMessage.value_or(QString()).toStdString();
    // The failure is found before the swap, so the source still has its name and its bytes.
    EXPECT_EQ(hashOf(clip), originalHash);
    // The converted file is not deleted: the job keeps its path in the trash, where the user can
    // still look at it.
    EXPECT_TRUE(ended.partialOutputPath.value_or(QString()).contains(QStringLiteral(".vlx-trash")))
        << ended.partialOutputPath.value_or(QString()).toStdString();
    // Rules out the other places as well: no clip.mp4, no work file and nothing moved to
    // "_originals".
    for (const QString& file : mediaFiles()) {
        EXPECT_TRUE(file == QStringLiteral("clip.mkv") || file.startsWith(QStringLiteral(".vlx-trash/")))
            << file.toStdString();
    }
}

// Goes through one file's states in order: being added, running, waiting beside another job, and
// finished. The same file with the same tag is refused in the first two and accepted again after
// the last.
TEST_F(TranscodeQueueServiceTest, AFileAlreadyBeingConvertedTheSameWayIsRefusedAnotherTagIsNot) {
    // This script does not end by itself, so the first job surely stays running while the other
    // adds are tried.
    auto queue = service(scriptEngine(kStubbornHalfEncodeFfmpeg));
    // Not waited for on purpose: the next add has to arrive while this one is still being read and
    // no job exists yet.
    auto first = queue->enqueue(request(TranscodeOutputMode::spawnVersion, QStringLiteral("a")));
    const auto whileAdding = added(queue->enqueue(request(TranscodeOutputMode::spawnVersion, QStringLiteral("a"))));
    ASSERT_FALSE(whileAdding);
    EXPECT_EQ(whileAdding.error().reason, EnqueueRefusal::alreadyQueued);
    EXPECT_EQ(whileAdding.error().message, QStringLiteral("This file is already being converted (starting…)"));
    const auto job = added(first);
    ASSERT_TRUE(job);

    ASSERT_TRUE(QTest::qWaitFor([&] { return jobNumbered(*queue, job->jobNumber)->status == TranscodeStatus::running; },
                                10000));
    // The script prints a duration but never any progress, so the share stays at 0 for as long as
    // it runs.
    EXPECT_EQ(queue->transcodeStateLabel(clip), QStringLiteral("Converting · 0%"));
    const auto again = added(queue->enqueue(request(TranscodeOutputMode::spawnVersion, QStringLiteral("a"))));
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message, QStringLiteral("This file is already being converted (converting · 0%)"));

    // Another tag gives another output file, so the two jobs cannot get in each other's way.
    const auto otherTag = added(queue->enqueue(request(TranscodeOutputMode::spawnVersion, QStringLiteral("b"))));
    ASSERT_TRUE(otherTag);
    EXPECT_NE(otherTag->outputPath, job->outputPath);
    // The running limit of 1 keeps the second waiting.
    EXPECT_EQ(jobNumbered(*queue, otherTag->jobNumber)->status, TranscodeStatus::queued);
    // The waiting job is cancelled first; otherwise it would start as soon as the running one
    // ends.
    EXPECT_TRUE(queue->cancelJob(otherTag->jobNumber));
    EXPECT_TRUE(queue->cancelJob(job->jobNumber));
    // The script ignores the terminate signal, so the end comes only after the engine's grace time
    // has passed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(*queue, job->jobNumber); }, 20000));
    EXPECT_FALSE(queue->cancelJob(job->jobNumber));  // finished: nothing to do

    // Put into a file name, this tag would point to another folder. It is refused with a reason of
    // its own before any job is made.
    const auto badTag = added(queue->enqueue(request(TranscodeOutputMode::spawnVersion, QStringLiteral("a/../../b"))));
    ASSERT_FALSE(badTag);
    EXPECT_EQ(badTag.error().reason, EnqueueRefusal::badVersionTag);
    // A finished job no longer holds the file.
    const auto afterwards = added(queue->enqueue(request(TranscodeOutputMode::spawnVersion, QStringLiteral("a"))));
    ASSERT_TRUE(afterwards) << afterwards.error().message.toStdString();
    // May hit the job before or after its script has started; both have to end it.
    EXPECT_TRUE(queue->cancelJob(afterwards->jobNumber));
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasEnded(*queue, afterwards->jobNumber); }, 20000));
}

// The queue goes (the program closes) while an add is still being read on a
// worker: the add ends without a job and nothing of it reaches the library.
TEST_F(TranscodeQueueServiceTest, AnAddStillBeingReadWhenTheQueueGoesEndsWithoutAJob) {
    // The first semaphore tells the test that the worker is inside the add, the second keeps the
    // worker there until the queue is gone. This makes the order certain without any sleeping.
    std::binary_semaphore reading{0};
    std::binary_semaphore goOn{0};
    // Runs on the worker. Its wait has a limit, so a test that stops early cannot hold the thread
    // for ever.
    capabilitiesGate = [&] {
        reading.release();
        (void)goOn.try_acquire_for(20s);
    };
    auto queue = service(systemEngine());
    // Kept as a bare future, because added() would ask for a result and this add is to end without
    // one.
    const QFuture<Result<TranscodeJob, EnqueueError>> add =
        queue->enqueue(request(TranscodeOutputMode::spawnVersion, QStringLiteral("late")));
    ASSERT_TRUE(reading.try_acquire_for(20s));
    // Has to come before goOn is released: the worker then finishes its add for a queue that no
    // longer exists.
    queue.reset();
    goOn.release();
    // Waits for the workers, so that a late save would already be in the library when the rows are
    // read below.
    ASSERT_TRUE(threads.waitForDone(30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return add.isFinished(); }, 10000));
    // The future ends with no result at all, neither a job nor a refusal.
    EXPECT_EQ(add.resultCount(), 0);
    const auto rows = database->run([](DbSession& session) { return allTranscodeQueueItems(session); });
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->empty());
}

TEST_F(TranscodeQueueServiceTest, CancellingARunningJobStopsFfmpegAndLeavesNothingUnderARealName) {
    auto queue = service(scriptEngine(kStubbornHalfEncodeFfmpeg));
    const auto job = added(queue->enqueue(request(TranscodeOutputMode::spawnVersion, QStringLiteral("small"))));
    ASSERT_TRUE(job);
    // While it is being written the output has "_transcoding" added before its extension, so a
    // half-finished file never bears the name of the new version.
    const QString work = QDir(media).filePath(QStringLiteral("clip [small]_transcoding.mkv"));
    // A size above zero shows that the script has started and written, so the cancel really meets
    // a half-written file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(work).size() > 0; }, 10000));

    const auto cancelledAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(queue->cancelJob(job->jobNumber));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(*queue, job->jobNumber); }, 20000));
    // The script ignores the terminate signal, so the job can only end by a kill after the grace
    // time. The 5 s on top leave room for the clearing up.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, FfmpegEngine::kStopGrace + 5s);
    const TranscodeJob ended = *jobNumbered(*queue, job->jobNumber);
    EXPECT_EQ(ended.status, TranscodeStatus::cancelled);
    // The registry is empty again, so the process is gone and not merely forgotten by the job.
    EXPECT_TRUE(children.trackedProcessIds().isEmpty());
    EXPECT_EQ(hashOf(clip), originalHash);
    EXPECT_FALSE(QFileInfo::exists(work));
    // The version's name was never taken, not even for a moment at the end.
    EXPECT_FALSE(QFileInfo::exists(ended.outputPath));
    // The half-written file went to the trash and the job says where.
    ASSERT_TRUE(ended.partialOutputPath);
    EXPECT_TRUE(ended.partialOutputPath->contains(QStringLiteral("/.vlx-trash/")));
    // The bytes are what the script wrote, so the file was moved to the trash as it was.
    EXPECT_EQ(test::readFile(*ended.partialOutputPath), QByteArray("half an encode"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedStatus(*job->dbId) == QStringLiteral("cancelled"); }, 10000));
}

// While a job runs, the busiest card's encoder and decoder load is stored on
// it; the figures leave with the run.
TEST_F(TranscodeQueueServiceTest, TheEncoderLoadIsSampledOnTheRunningJobAndLeavesWithItsRun) {
    // Prints two cards, the first with 45 and 12, the second with 80 and 3. It has to stand in
    // "sbin", the folder where the fixture's service looks for the tool.
    const QString tool = test::writeFile(dir.filePath(QStringLiteral("sbin")), QStringLiteral("nvidia-smi"),
                                         "#!/bin/sh\nprintf '45, 12\\n80, 3\\n'\n");
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    auto queue = service(scriptEngine(kStubbornHalfEncodeFfmpeg));
    const auto job = added(queue->enqueue(request(TranscodeOutputMode::spawnVersion, QStringLiteral("small"))));
    ASSERT_TRUE(job);
    // The sample is taken some time after the start, so it is waited for. 80 belongs to the busier
    // encoder, the second card.
    ASSERT_TRUE(QTest::qWaitFor([&] { return jobNumbered(*queue, job->jobNumber)->encoderLoadPercent == 80; }, 10000));
    // 3 and not 12: both figures come from the same card, and are not the highest of each column.
    EXPECT_EQ(jobNumbered(*queue, job->jobNumber)->decoderLoadPercent, 3);

    ASSERT_TRUE(queue->cancelJob(job->jobNumber));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(*queue, job->jobNumber); }, 20000));
    // Empty again and not 0, so an ended job does not look like one on an idle card.
    EXPECT_FALSE(jobNumbered(*queue, job->jobNumber)->encoderLoadPercent.has_value());
    EXPECT_FALSE(jobNumbered(*queue, job->jobNumber)->decoderLoadPercent.has_value());
}

// The program closes mid-conversion: an ffmpeg that ignores the terminate
// signal is killed, nothing takes the new version's name, and the next start
// converts the file again from the beginning.
TEST_F(TranscodeQueueServiceTest, ClosingMidConversionStopsFfmpegAndTheNextStartConvertsAgain) {
    auto queue = service(scriptEngine(kStubbornHalfEncodeFfmpeg));
    const auto job = added(queue->enqueue(request(TranscodeOutputMode::spawnVersion, QStringLiteral("small"))));
    ASSERT_TRUE(job);
    const QString work = QDir(media).filePath(QStringLiteral("clip [small]_transcoding.mkv"));
    const QString version = QDir(media).filePath(QStringLiteral("clip [small].mkv"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(work).size() > 0; }, 10000));
    // The file alone is not enough: the row must say "running" too, since that is the state the
    // next start has to deal with.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedStatus(*job->dbId) == QStringLiteral("running"); }, 10000));

    // Checked straight afterwards without waiting: the destructor itself has to stay until ffmpeg
    // is gone.
    queue.reset();
    EXPECT_TRUE(children.trackedProcessIds().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(version));
    EXPECT_EQ(hashOf(clip), originalHash);

    // A second service on the same library takes the part of the next start, now with the real
    // ffmpeg and a resume delay of 300 ms.
    auto reopened = service(systemEngine(), 300ms);
    auto loaded = reopened->loadFromDb();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.isFinished(); }, 10000));
    // Whatever the stopped run left is gone once the load is over, so the new run does not start
    // on top of it.
    EXPECT_FALSE(QFileInfo::exists(work));
    const std::vector<TranscodeJob> restored = reopened->snapshot();
    // The job comes back from its row. Its number is taken from this snapshot, because the numbers
    // of the first service need not hold here.
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0].status, TranscodeStatus::queued);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(*reopened, restored[0].jobNumber); }, 60000));
    const TranscodeJob ended = *jobNumbered(*reopened, restored[0].jobNumber);
    EXPECT_EQ(ended.status, TranscodeStatus::completed) << ended.errorMessage.value_or(QString()).toStdString();
    // The restored job keeps the name chosen when it was added, and not a "(2)".
    EXPECT_EQ(ended.outputPath, version);
    EXPECT_EQ(firstCodec(version), QStringLiteral("h264"));
    EXPECT_EQ(hashOf(clip), originalHash);
}

// Stores what a killed program leaves behind, one row marked running with its work file and one
// old queued row, and then follows the load, the delay and the run.
TEST_F(TranscodeQueueServiceTest, AJobLeftRunningIsRepairedAtStartAndResumedAfterTheDelay) {
    // The name is made from the queue time, so each row has an output of its own and the path can
    // be worked out again for the leftover file.
    const auto outputAt = [&](const QDateTime& queuedAt) {
        return QDir(media).filePath(QStringLiteral("clip [v%1].mkv").arg(queuedAt.toSecsSinceEpoch()));
    };
    const auto row = [&](const QString& status, const QDateTime& queuedAt, std::optional<FileIdentity> work = {}) {
        TranscodeQueueItem item;
        item.inputPath = clip;
        item.outputPath = outputAt(queuedAt);
        // Device and inode say which file on the disk the run was writing. A name alone could by
        // now belong to someone else's file.
        if (work) {
            item.workFileDevice = static_cast<qint64>(work->device);
            item.workFileInode = static_cast<qint64>(work->inode);
        }
        item.profileId = profile.id;
        item.profileName = profile.name;
        item.status = status;
        item.outputMode = QStringLiteral("spawnVersion");
        // Stored as 60 % done, so that the reset to 0 after the load can be seen.
        item.progress = 0.6;
        item.queuedAt = queuedAt;
        EXPECT_TRUE(saveTranscodeQueueItem(*database, item));
        return item;
    };
    const QDateTime now = QDateTime::currentDateTime();
    // Written before the row is stored, because the row has to hold the identity of the file that
    // really exists.
    const QString leftover = test::writeFile(
        media, QFileInfo(transcodeWorkPathFor(outputAt(now.addSecs(-3600)))).fileName(), "what the killed run wrote");
    (void)row(QStringLiteral("running"), now.addSecs(-3600), fileIdentity(leftover));
    (void)row(QStringLiteral("queued"), now.addDays(-4));  // too old to begin the queue, picked once it runs

    auto queue = service(systemEngine(), 300ms);
    auto loaded = queue->loadFromDb();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.isFinished(); }, 10000));
    // The file at the work path is the very one the row names, so the load may remove it.
    EXPECT_FALSE(QFileInfo::exists(leftover));
    const std::vector<TranscodeJob> restored = queue->snapshot();
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored[0].status, TranscodeStatus::queued);
    // Back to 0 and not 0.6: the work file is gone, so the conversion starts from the beginning.
    EXPECT_EQ(restored[0].progress, 0.0);
    // Between the load and the end of the delay the queue has a start ahead of it but does nothing
    // yet.
    EXPECT_TRUE(queue->isAutoResumePending());
    EXPECT_FALSE(queue->isProcessing());

    // Both run once the queue begins: the recent one started it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(*queue, restored[1].jobNumber); }, 60000));
    EXPECT_FALSE(queue->isAutoResumePending());
    for (const TranscodeJob& job : queue->snapshot()) {
        EXPECT_EQ(job.status, TranscodeStatus::completed) << job.errorMessage.value_or(QString()).toStdString();
        // Read from each job's own output, so both rows really produced a file.
        EXPECT_EQ(firstCodec(job.outputPath), QStringLiteral("h264"));
    }
    EXPECT_EQ(hashOf(clip), originalHash);
}

// The counterpart of the test above: with no recent job beside it, the old one must stay waiting.
TEST_F(TranscodeQueueServiceTest, OnlyOldJobsAfterAStartDoNotBeginTheQueue) {
    TranscodeQueueItem item;
    item.inputPath = clip;
    item.outputPath = QDir(media).filePath(QStringLiteral("clip [old].mkv"));
    item.profileId = profile.id;
    item.profileName = profile.name;
    item.outputMode = QStringLiteral("spawnVersion");
    // 73 hours is an hour more than three days. The test above has a row of one hour, which does
    // start the queue.
    item.queuedAt = QDateTime::currentDateTime().addSecs(-73 * 3600);
    ASSERT_TRUE(saveTranscodeQueueItem(*database, item));

    auto queue = service(systemEngine(), 100ms);
    auto loaded = queue->loadFromDb();
    // Once the load is over, only the end of the resume delay publishes the jobs.
    bool delayOver = false;
    // Connected before the wait, so no signal after the load is missed. Those sent during the load
    // are passed over by the check inside.
    QObject::connect(queue.get(), &TranscodeQueueService::jobsChanged, queue.get(), [&] {
        if (loaded.isFinished()) delayOver = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.isFinished(); }, 10000));
    // An old job alone does not even announce a resume.
    EXPECT_FALSE(queue->isAutoResumePending());
    // Looking at the queue straight after the load would prove nothing, since a wrong start would
    // come only with the end of the delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delayOver; }, 10000));
    EXPECT_EQ(queue->snapshot().at(0).status, TranscodeStatus::queued);
    EXPECT_FALSE(queue->isProcessing());
}

// Runs a job that was made by hand, without a queue. An add would have seen that the name is
// taken; here the job comes to the run with a name that was taken after it was chosen.
TEST_F(TranscodeQueueServiceTest, AVersionWhoseNameWasTakenMeanwhileGoesToTheNextFreeName) {
    const QString taken = test::writeFile(media, QStringLiteral("clip [small].mkv"), "someone else's file");
    TranscodeJob job;
    job.jobNumber = 1;
    job.inputPath = clip;
    job.outputPath = taken;  // free when the job was added
    job.profileId = profile.id;
    job.profileName = profile.name;
    job.outputMode = TranscodeOutputMode::spawnVersion;
    // The environment below holds a plain pointer to this engine, so it has to live until the run
    // is over.
    const FfmpegEngine engine(systemEngine());
    TranscodeRunEnvironment environment;
    environment.database = database.get();
    environment.engine = &engine;
    environment.locator = FfmpegLocator(std::nullopt, QStringLiteral("/usr/bin"));
    environment.capabilities = report;
    // Runs the whole job on this thread and gives it back ended, so there is nothing to wait for.
    const TranscodeJob ended = runQueueJob(job, environment, {});
    ASSERT_EQ(ended.status, TranscodeStatus::completed) << ended.errorMessage.value_or(QString()).toStdString();
    // The run moves on to the next number and tells it in the job's output path, which callers
    // have to read from the returned job.
    EXPECT_EQ(ended.outputPath, QDir(media).filePath(QStringLiteral("clip [small] (2).mkv")));
    EXPECT_EQ(test::readFile(taken), QByteArray("someone else's file"));
    EXPECT_EQ(firstCodec(ended.outputPath), QStringLiteral("h264"));
}

// The run takes the tracks the add read while the input is still that file,
// and reads them again once it changed (here: another file under its name).
TEST_F(TranscodeQueueServiceTest, TheRunTakesTheTracksTheAddReadUnlessTheInputChangedSince) {
    const QString folder = dir.filePath(QStringLiteral("probe-bin"));
    QDir().mkpath(folder);
    const QString log = dir.filePath(QStringLiteral("probes.log"));
    // Writes the last argument, which is the input, to the log and then hands over to the real
    // ffprobe. The answers are real and each call leaves one line.
    const QString script = test::writeFile(
        folder, QStringLiteral("ffprobe"),
        QStringLiteral("#!/bin/sh\nfor a; do last=$a; done\necho \"$last\" >> '%1'\nexec /usr/bin/ffprobe \"$@\"\n")
            .arg(log)
            .toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const FfmpegLocator logged(std::nullopt, folder);
    const auto probesOfClip = [&] {
        const QStringList lines = QString::fromUtf8(test::readFile(log)).split(u'\n', Qt::SkipEmptyParts);
        // Counts only the lines for the clip, spelled as the program is given it. Other files read
        // through the same script, such as the output, are not counted.
        return lines.count(mediaInputArgument(clip));
    };
    const FfmpegEngine engine(systemEngine());
    TranscodeRunEnvironment environment;
    environment.database = database.get();
    environment.engine = &engine;
    // The add and the run both use the logging ffprobe, so one log shows the reads of both.
    environment.locator = logged;
    environment.capabilities = report;
    const TranscodeIntakeEnvironment intake{logged, report, {}};

    for (const bool replacedMeanwhile : {false, true}) {
        SCOPED_TRACE(replacedMeanwhile ? "replaced meanwhile" : "unchanged");
        // Each round starts with an empty log, so the counts are those of one round.
        QFile::remove(log);
        auto job = prepareTranscodeJob(request(TranscodeOutputMode::spawnVersion, QStringLiteral("small")), intake);
        ASSERT_TRUE(job) << job.error().message.toStdString();
        EXPECT_EQ(probesOfClip(), 1);
        if (replacedMeanwhile) {
            // Made by the same command as the clip, so it is another file on the disk although it
            // looks much the same.
            const QString other = generatedClip(QStringLiteral("other.mkv"));
            // QFile::rename does not overwrite, so the old clip has to go before the new one can
            // take its name.
            ASSERT_TRUE(QFile::remove(clip));
            ASSERT_TRUE(QFile::rename(other, clip));
        }
        job->jobNumber = 1;
        // Set by hand, as there is no queue here to give the job its number and output name.
        job->outputPath = QDir(media).filePath(QStringLiteral("clip [small].mkv"));
        const TranscodeJob ended = runQueueJob(*job, environment, {});
        ASSERT_EQ(ended.status, TranscodeStatus::completed) << ended.errorMessage.value_or(QString()).toStdString();
        // One read is the add's own. The second appears only after the swap: tracks read from the
        // old file could send the wrong streams into the new one.
        EXPECT_EQ(probesOfClip(), replacedMeanwhile ? 2 : 1);
        // Frees the name for the next round, which would otherwise end up at "clip [small]
        // (2).mkv".
        ASSERT_TRUE(QFile::remove(ended.outputPath));
    }
}

// A graphics-card encode that fails is tried once more on the processor.
TEST_F(TranscodeQueueServiceTest, AFailedGraphicsCardEncodeIsRetriedOnceInSoftware) {
    struct Case {
        const char* script;
        TranscodeStatus status;
        std::optional<QString> message;
    };
    // The scripts look for "nvenc" among their arguments to tell the two attempts apart. The first
    // attempt fails with 1 in both; the second is then either the real ffmpeg or a failure with 3.
    const std::vector<Case> cases{
        // The card's encoder fails; the processor's works.
        {"case \"$*\" in *nvenc*) exit 1;; esac\nexec /usr/bin/ffmpeg \"$@\"\n", TranscodeStatus::completed,
         std::nullopt},
        {"case \"$*\" in *nvenc*) exit 1;; esac\nexit 3\n", TranscodeStatus::failed,
         QStringLiteral("FFmpeg failed with both GPU (exit 1) and software (exit 3) encoders")},
    };
    HardwareEncoder nvenc;
    nvenc.name = QStringLiteral("h264_nvenc");
    nvenc.codec = QStringLiteral("h264");
    nvenc.vendor = GpuVendor::nvidia;
    report.encoders = {nvenc};
    // The card's encoder is listed as present and also as verified, so the run will choose it.
    report.verified = {QStringLiteral("h264_nvenc")};
    TranscodeProfile gpuProfile = profile;
    gpuProfile.videoCodecKey.reset();
    gpuProfile.useGpuAcceleration = true;
    // Names no encoder key and asks for the card, so the encoder is chosen from the report. That
    // leaves the run free to take another one for the retry.
    TranscodeProfileRow row;
    row.name = QStringLiteral("GPU H264");
    row.targetVideoCodec = QStringLiteral("h264");
    row.presetKey = QStringLiteral("ultrafast");
    row.useGpuAcceleration = true;
    ASSERT_TRUE(saveTranscodeProfile(*database, row));

    int number = 0;
    for (const Case& c : cases) {
        // Each case overwrites the script at the same path. The engine of the case before is
        // already gone by then.
        const FfmpegEngine engine(scriptEngine(QByteArray(c.script)));
        TranscodeJob job;
        job.jobNumber = ++number;
        job.inputPath = clip;
        // A name for each case, so the file made by the first cannot be taken for a result of the
        // second.
        job.outputPath = QDir(media).filePath(QStringLiteral("clip [gpu%1].mkv").arg(number));
        job.profileId = row.id;
        job.profileName = row.name;
        job.outputMode = TranscodeOutputMode::spawnVersion;
        TranscodeRunEnvironment environment;
        environment.database = database.get();
        environment.engine = &engine;
        environment.locator = FfmpegLocator(std::nullopt, QStringLiteral("/usr/bin"));
        environment.capabilities = report;
        QStringList proven;
        // Collects the encoders the run reports as working, which must not happen for one that
        // failed.
        environment.hardwareEncoderProven = [&](const QString& encoder) { proven << encoder; };
        std::vector<bool> onGpu;  // as the row's readout saw it while the job ran
        // Called again and again during the run, so a value is noted only when it differs from the
        // last. Any number of calls thus gives two entries: on the card, then on the processor.
        environment.changed = [&](const TranscodeJob& now) {
            if (now.encodesOnGpu && (onGpu.empty() || onGpu.back() != *now.encodesOnGpu)) onGpu.push_back(*now.encodesOnGpu);
        };
        const TranscodeJob ended = runQueueJob(job, environment, {});
        EXPECT_EQ(ended.status, c.status) << c.script;
        EXPECT_EQ(onGpu, (std::vector<bool>{true, false})) << c.script;
        // The message names both exit codes, 1 from the card and 3 from the processor. After a
        // retry that worked there is none, although the first attempt failed.
        EXPECT_EQ(ended.errorMessage, c.message) << c.script;
        EXPECT_TRUE(proven.isEmpty());  // the card never converted anything
        // The output name appears only with a completed job, while the work file has to be gone in
        // both cases.
        EXPECT_EQ(QFileInfo::exists(job.outputPath), c.status == TranscodeStatus::completed);
        EXPECT_FALSE(QFileInfo::exists(transcodeWorkPathFor(job.outputPath)));
    }
    EXPECT_EQ(hashOf(clip), originalHash);
}

// A program that never starts gives no exit code, so the job needs a reason of another kind, and
// it must not leave a work file.
TEST_F(TranscodeQueueServiceTest, AnFfmpegThatCannotStartFailsTheJobWithTheReason) {
    // Found, but its interpreter is gone: the program cannot be started.
    const QString folder = dir.filePath(QStringLiteral("broken-bin"));
    QDir().mkpath(folder);
    // The file exists and may be executed, so the locator finds it; the system then fails to start
    // it because of its first line.
    const QString script =
        test::writeFile(folder, QStringLiteral("ffmpeg"), "#!/nonexistent/interpreter\nexit 0\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    FfmpegEngine::Options options;
    options.locator = FfmpegLocator(std::nullopt, folder);
    options.registry = &children;
    const FfmpegEngine engine(options);
    TranscodeJob job;
    job.jobNumber = 1;
    job.inputPath = clip;
    job.outputPath = QDir(media).filePath(QStringLiteral("clip [broken].mkv"));
    job.profileId = profile.id;
    job.profileName = profile.name;
    job.outputMode = TranscodeOutputMode::spawnVersion;
    TranscodeRunEnvironment environment;
    environment.database = database.get();
    environment.engine = &engine;
    environment.locator = FfmpegLocator(std::nullopt, QStringLiteral("/usr/bin"));
    environment.capabilities = report;
    const TranscodeJob ended = runQueueJob(job, environment, {});
    // Called directly and not through a queue, so the returned job already holds the reason.
    EXPECT_EQ(ended.status, TranscodeStatus::failed);
    ASSERT_TRUE(ended.errorMessage);
    EXPECT_TRUE(ended.errorMessage->contains(u"could not be started")) << ended.errorMessage->toStdString();
    EXPECT_FALSE(QFileInfo::exists(transcodeWorkPathFor(job.outputPath)));
    EXPECT_EQ(hashOf(clip), originalHash);
}

// Follows the two partial files of two failed jobs: one is deleted on request, the other is only
// struck off the queue's list and stays on the disk.
TEST_F(TranscodeQueueServiceTest, PartialOutputsOfFailedJobsAreDeletedOnlyWhenAskedAndForgottenOtherwise) {
    // Writes four bytes to its last argument, the output, and then fails, so each job leaves a
    // partial file.
    auto queue = service(scriptEngine("for last; do :; done\nprintf 'half' > \"$last\"\nexit 1\n"));
    std::vector<int> numbers;
    for (const char* tag : {"a", "b"}) {
        const auto job = added(queue->enqueue(request(TranscodeOutputMode::spawnVersion, QString::fromLatin1(tag))));
        ASSERT_TRUE(job);
        numbers.push_back(job->jobNumber);
        // Each job is waited for before the next is added, so both have failed before the list is
        // asked for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(*queue, job->jobNumber); }, 20000));
        EXPECT_EQ(jobNumbered(*queue, job->jobNumber)->errorMessage, QStringLiteral("FFmpeg exited with code 1"));
    }
    const auto partials = queue->partialOutputs();
    ASSERT_EQ(partials.size(), 2u);
    for (const auto& partial : partials) {
        // 4 is the length of "half", so the size shown is that of the file and not an estimate.
        EXPECT_EQ(partial.bytes, 4);
        EXPECT_EQ(test::readFile(partial.path), QByteArray("half"));
        // Each partial file in the trash has a note beside it, under the same name with an ending
        // added.
        EXPECT_TRUE(QFileInfo::exists(partial.path + QStringLiteral(".meta.json")));
    }

    auto deleted = queue->deletePartialOutput(numbers[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return deleted.isFinished(); }, 10000));
    EXPECT_TRUE(deleted.result());
    EXPECT_FALSE(QFileInfo::exists(partials[0].path));
    // The note goes together with its file; left alone it would describe something that no longer
    // exists.
    EXPECT_FALSE(QFileInfo::exists(partials[0].path + QStringLiteral(".meta.json")));
    // Nothing to wait for here: only the queue's memory of the file changes, and its list is empty
    // straight afterwards.
    queue->forgetPartialOutput(numbers[1]);
    EXPECT_TRUE(queue->partialOutputs().empty());
    EXPECT_TRUE(QFileInfo::exists(partials[1].path));  // forgotten, not touched

    // Removes both failed jobs from the queue. The order matters: the second file was forgotten
    // before, so the clearing no longer knows of it.
    auto cleared = queue->clearFailed(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cleared.isFinished(); }, 10000));
    EXPECT_TRUE(queue->snapshot().empty());
    EXPECT_TRUE(QFileInfo::exists(partials[1].path));  // no longer the queue's to delete
    EXPECT_EQ(hashOf(clip), originalHash);
}

// Both files have names like a work file's, so the name alone does not decide: the one of the
// replace job goes to the trash, the one of the version job stays.
TEST_F(TranscodeQueueServiceTest, RemovingARestoredReplaceJobTrashesItsInProgressOutputButNotAVersionsFile) {
    // Stores a waiting row and writes a file at its output, as an earlier run may have left it.
    // Gives the path of that file.
    const auto row = [&](const char* mode, const char* output) {
        TranscodeQueueItem item;
        item.inputPath = clip;
        item.outputPath = QDir(media).filePath(QString::fromLatin1(output));
        item.profileId = profile.id;
        item.profileName = profile.name;
        item.outputMode = QString::fromLatin1(mode);
        item.queuedAt = QDateTime::currentDateTime();
        EXPECT_TRUE(saveTranscodeQueueItem(*database, item));
        return test::writeFile(media, QString::fromLatin1(output), "left by an earlier run");
    };
    const QString inProgress = row("replaceOriginal", "clip_transcoding (2).mkv");
    // Differs in letter case, number and container as well, but what saves it is the mode: a
    // version's output may be a finished file of the user's.
    const QString versionFile = row("spawnVersion", "clip_TRANSCODING (3).mp4");

    // With a delay of an hour the queue cannot start either job during the test.
    auto queue = service(systemEngine(), 1h);
    auto loaded = queue->loadFromDb();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.isFinished(); }, 10000));
    QList<int> numbers;
    for (const TranscodeJob& job : queue->snapshot()) numbers << job.jobNumber;
    // The count is that of the jobs taken out, so both were found and neither was refused.
    ASSERT_EQ(queue->removeJobs(numbers), 2);
    EXPECT_TRUE(queue->snapshot().empty());
    // The file leaves first; its trash note follows it.
    const auto trashedNow = [&] { return mediaFiles().filter(QStringLiteral(".vlx-trash/")); };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Waits for two hits on the name, the file and its note, because stopping at the first
            // could catch the moment between the two.
            return !QFileInfo::exists(inProgress) &&
                   trashedNow().filter(QStringLiteral("clip_transcoding (2).mkv")).size() >= 2;
        },
        10000));
    EXPECT_TRUE(QFileInfo::exists(versionFile));
    // Listed anew after the wait, so the count below sees the final state.
    const QStringList trashed = trashedNow();
    EXPECT_EQ(trashed.filter(QStringLiteral("clip_transcoding (2).mkv")).size(), 2) << trashed.join(u',').toStdString();
    // Stored as cancelled: a later start restores neither.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto rows = database->run([](DbSession& session) { return allTranscodeQueueItems(session); });
            return rows && std::all_of(rows->begin(), rows->end(), [](const TranscodeQueueItem& r) {
                       // Asked of the library and not of the queue, which forgot the jobs at once
                       // while the rows are written later.
                       return r.status == QStringLiteral("cancelled");
                   });
        },
        10000));
}

// Making a job: the HDR refusal and its consent, and a file that is gone.
TEST_F(TranscodeQueueServiceTest, AnAddThatWouldSilentlyLoseHdrIsRefusedUnlessTheUserAgreed) {
    // One row of the table: what is known about the file, whether the user agreed to the loss, and
    // what has to come out.
    struct Case {
        const char* hdr;  // the stored format; nullptr: none stored
        bool hdrClip;     // the clip's picture is tagged HDR10
        bool accepted;
        std::optional<EnqueueRefusal> refusal;
        bool hdrLost;
    };
    const QString hdrClip = generatedHdrClip(QStringLiteral("hdr.mkv"));
    const std::vector<Case> cases{
        {"hdr10", false, false, EnqueueRefusal::hdrLossRefused, false},
        {"hdr10", false, true, std::nullopt, true},
        {"none", false, false, std::nullopt, false},
        // Without a stored format the add's own probe tells it.
        {nullptr, true, false, EnqueueRefusal::hdrLossRefused, false},
        {nullptr, false, false, std::nullopt, false},
    };
    TranscodeProfile kvazaar = profile;  // an HEVC encoder that writes 8-bit SDR only
    kvazaar.targetVideoCodec = QStringLiteral("hevc");
    kvazaar.videoCodecKey = QStringLiteral("libkvazaar");
    for (const Case& c : cases) {
        TranscodeIntakeEnvironment environment;
        environment.locator = FfmpegLocator(std::nullopt, QStringLiteral("/usr/bin"));
        environment.capabilities = report;
        // No value stands for "nothing stored", which sends the add to its own probe; the text
        // "none" is a stored answer and does not.
        environment.hdrFormatOf = [&](const QString&) {
            return c.hdr ? std::optional<QString>(QString::fromLatin1(c.hdr)) : std::nullopt;
        };
        TranscodeEnqueueRequest made = request(TranscodeOutputMode::spawnVersion, QStringLiteral("hevc"));
        made.profile = kvazaar;
        made.acceptHdrLoss = c.accepted;
        // Only the cases with nothing stored can tell the clips apart by their tags, so one of
        // them uses the tagged clip.
        if (c.hdrClip) made.inputPath = hdrClip;
        SCOPED_TRACE(std::string(c.hdr ? c.hdr : "nothing stored") + (c.hdrClip ? ", HDR clip" : ", SDR clip"));
        const auto job = prepareTranscodeJob(made, environment);
        if (c.refusal) {
            ASSERT_FALSE(job);
            EXPECT_EQ(job.error().reason, *c.refusal);
            EXPECT_TRUE(job.error().message.startsWith(QStringLiteral("Keeping HDR needs a graphics card")));
            // A refusal holds no job, so the checks below must not be reached.
            continue;
        }
        ASSERT_TRUE(job) << job.error().message.toStdString();
        // True only in the case with HDR and consent: the job has to remember the loss the user
        // agreed to.
        EXPECT_EQ(job->hdrLost, c.hdrLost);
        // May be compared with the plain clip, because the one case with the tagged clip is
        // refused and has left the loop.
        EXPECT_EQ(job->inputSizeBytes, QFileInfo(clip).size());
        EXPECT_EQ(job->sourceCodec, QStringLiteral("mpeg4"));
        // An estimate that is absent counts as 0 here and fails the check.
        EXPECT_GT(job->estimatedEncodeTime.value_or(std::chrono::seconds{0}).count(), 0);
    }
    TranscodeEnqueueRequest gone = request(TranscodeOutputMode::replaceOriginal);
    gone.inputPath = QDir(media).filePath(QStringLiteral("gone.mkv"));
    // The locator is left as it is by default: an absent file is refused for being absent,
    // whatever tools are there.
    const auto missing = prepareTranscodeJob(gone, TranscodeIntakeEnvironment{FfmpegLocator(), report, {}});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, QStringLiteral("Input file does not exist: ") + gone.inputPath);
}

// Two replace jobs of one file that change its container: the second finds
// the file where the first put it and converts that.
TEST_F(TranscodeQueueServiceTest, ASecondReplaceFollowsTheFileTheFirstOneMoved) {
    const TranscodeProfile mp4 = savedMp4Profile(QStringLiteral("Quick MP4"));
    auto queue = service(systemEngine());
    TranscodeEnqueueRequest toMp4 = request(TranscodeOutputMode::replaceOriginal);
    toMp4.profile = mp4;
    const auto first = added(queue->enqueue(toMp4));
    // Asked for under the old name clip.mkv and with the mkv profile. By the time it runs, the
    // first job has put the film at clip.mp4.
    const auto second = added(queue->enqueue(request(TranscodeOutputMode::replaceOriginal)));
    ASSERT_TRUE(first && second);
    // Waiting for the second is enough, since with a running limit of 1 the first runs before it;
    // the checks below still look at both.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(*queue, second->jobNumber); }, 60000));
    const TranscodeJob one = *jobNumbered(*queue, first->jobNumber);
    const TranscodeJob two = *jobNumbered(*queue, second->jobNumber);
    ASSERT_EQ(one.status, TranscodeStatus::completed) << one.errorMessage.value_or(QString()).toStdString();
    ASSERT_EQ(two.status, TranscodeStatus::completed) << two.errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(one.outputPath, QDir(media).filePath(QStringLiteral("clip.mp4")));
    EXPECT_EQ(two.inputPath, one.outputPath);  // letter case kept
    // The shown name is changed along with the path, so the list does not go on naming a file that
    // has moved.
    EXPECT_EQ(two.displayName, QStringLiteral("clip.mp4"));
    // The second job writes mkv again and so comes back to the first name, which was free because
    // the first job moved the source away.
    EXPECT_EQ(two.outputPath, clip);
    EXPECT_EQ(firstCodec(clip), QStringLiteral("h264"));
    EXPECT_EQ(hashOf(QDir(media).filePath(QStringLiteral("_originals/clip.mkv"))), originalHash);
    // Three files: the first source, the mp4 that was the second job's source, and the result.
    // Each replace kept what it replaced.
    EXPECT_EQ(mediaFiles(), (QStringList{QStringLiteral("_originals/clip.mkv"), QStringLiteral("_originals/clip.mp4"),
                                         QStringLiteral("clip.mkv")}));
}

// Another feature inserts a queued row itself and hands it over.
TEST_F(TranscodeQueueServiceTest, AnAdoptedRowIsTakenInOnceAndRun) {
    auto queue = service(systemEngine());
    TranscodeQueueItem item;
    item.inputPath = clip;
    item.outputPath = QDir(media).filePath(QStringLiteral("clip [boost].mkv"));
    item.profileId = profile.id;
    item.profileName = profile.name;
    item.outputMode = QStringLiteral("spawnVersion");
    item.progress = 0.4;
    // Ten days old, which would not start the queue after a program start. A row handed over is
    // run all the same.
    item.queuedAt = QDateTime::currentDateTime().addDays(-10);
    ASSERT_TRUE(saveTranscodeQueueItem(*database, item));

    // Reads the library for rows the queue does not have yet. It finds the new one without being
    // told its id.
    auto adopted = queue->adoptPersisted();
    ASSERT_TRUE(QTest::qWaitFor([&] { return adopted.isFinished(); }, 10000));
    ASSERT_EQ(queue->snapshot().size(), 1u);
    const TranscodeJob job = queue->snapshot().front();
    // The job goes on with the row that was inserted; a second row would be restored as a second
    // job at the next start.
    EXPECT_EQ(job.dbId, item.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(*queue, job.jobNumber); }, 60000));
    EXPECT_EQ(jobNumbered(*queue, job.jobNumber)->status, TranscodeStatus::completed);
    EXPECT_EQ(firstCodec(item.outputPath), QStringLiteral("h264"));

    auto again = queue->adoptPersisted();  // its row now says completed: nothing to take
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.isFinished(); }, 10000));
    EXPECT_EQ(queue->snapshot().size(), 1u);
}

// The Tracks list end to end: a film whose row stores its tracks is listed
// (a row whose inventory cannot be read is not), its plan keeps the English
// audio only, the queued remux replaces the file with one audio track, keeps
// the original and stores the new track list in the row, and a file gone
// meanwhile is refused by its path.
TEST_F(TranscodeQueueServiceTest, ATrackRemuxFromTheTracksListDropsTheOtherLanguageAndAGoneFileIsRefused) {
    LibraryRoot root;
    root.path = media;
    root.type = StoredRootKind::fromText(QStringLiteral("Movies"));
    ASSERT_TRUE(saveLibraryRoot(*database, root));
    const QString film = QDir(media).filePath(QStringLiteral("Two Voices.mkv"));
    // Three streams: one picture, then two sounds tagged English and French by their position
    // among the sounds. The plan has to choose by these tags.
    ProcessRequest make(QStringLiteral("/usr/bin/ffmpeg"),
                        {QStringLiteral("-hide_banner"), QStringLiteral("-y"), QStringLiteral("-f"),
                         QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("testsrc=duration=2:size=160x120:rate=25"), QStringLiteral("-f"),
                         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=2"),
                         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("sine=frequency=880:duration=2"), QStringLiteral("-map"), QStringLiteral("0"),
                         QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-map"), QStringLiteral("2"),
                         QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                         QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=eng"),
                         QStringLiteral("-metadata:s:a:1"), QStringLiteral("language=fre"), film},
                        60s);
    ASSERT_TRUE(ProcessRunner().run(make).succeeded());
    const QByteArray filmBytes = hashOf(film);
    const std::optional<StreamSummary> probed = tracksOf(film);
    ASSERT_TRUE(probed);
    // Two and not three: the inventory does not count the picture.
    ASSERT_EQ(probed->inventory.size(), 2u);

    LibraryMovie movie;
    movie.filePath = film;
    movie.fileName = QStringLiteral("Two Voices.mkv");
    movie.extension = QStringLiteral("mkv");
    movie.title = QStringLiteral("Two Voices");
    movie.fileSize = QFileInfo(film).size();
    // The list of candidates is made from this stored text and not from the file, so it has to be
    // what a scan would have written.
    movie.tracksJson = encodeTrackInventory(probed->inventory);
    ASSERT_TRUE(saveLibraryMovie(*database, movie));
    LibraryMovie unreadable = movie;
    // The copy would otherwise carry the id of the first row; emptied, it is saved as a row of its
    // own.
    unreadable.id = {};
    unreadable.filePath = QDir(media).filePath(QStringLiteral("Broken.mkv"));
    unreadable.fileName = QStringLiteral("Broken.mkv");
    unreadable.tracksJson = QStringLiteral("{\"not\": \"an inventory\"}");
    ASSERT_TRUE(saveLibraryMovie(*database, unreadable));

    auto candidates = database->run([](DbSession& session) { return loadTrackSurgeryCandidates(session); });
    ASSERT_TRUE(candidates);
    ASSERT_EQ(candidates->size(), 1u);
    // The candidates come from the library without a plan. This fills it in, and so has to run
    // before the plan is read below.
    makeTrackPlans(*candidates, TracksTabRules{});
    // A reference into the list, used until the jobs are added, so the list must not change before
    // then.
    const TrackSurgeryCandidate& listed = candidates->front();
    EXPECT_EQ(listed.path, film);
    ASSERT_EQ(tracksRowKindOf(listed), TracksRowKind::runnable) << tracksRowStatusLine(listed).toStdString();

    // The callback does nothing, so a rescan that comes due after the job has no effect outside
    // the test.
    ServerRescanDebounce rescan([] {}, SystemClock::instance());
    TranscodeFollowUps finished(*database, settings, rescan, {});
    // Set before service(), which copies the pointer, and declared before the queue, so the
    // follow-ups outlive it.
    followUps = &finished;
    auto queue = service(systemEngine());
    const TracksTabRules rules;
    // Uses the plan of the real film with a path that does not exist, so the absent file is the
    // one thing wrong with it.
    const auto gone = added(queue->enqueueTrackSurgery(QDir(media).filePath(QStringLiteral("Gone.mkv")),
                                                       trackSurgeryLabel(rules), *listed.plan,
                                                       trackSurgeryOriginals(false)));
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().message, u"Input file does not exist: " + QDir(media).filePath(QStringLiteral("Gone.mkv")));

    const auto job =
        added(queue->enqueueTrackSurgery(film, trackSurgeryLabel(rules), *listed.plan, trackSurgeryOriginals(false)));
    ASSERT_TRUE(job) << job.error().message.toStdString();
    EXPECT_EQ(job->kind, TranscodeJobKind::trackSurgery);
    EXPECT_EQ(job->profileName, QStringLiteral("Zuzad Odedore · keep English audio, English subs"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(*queue, job->jobNumber); }, 60000));
    const TranscodeJob ended = *jobNumbered(*queue, job->jobNumber);
    ASSERT_EQ(ended.status, TranscodeStatus::completed) << ended.errorMessage.value_or(QString()).toStdString();
    // Read from the same path as before: the remux keeps the container, so the film keeps its
    // name.
    const std::optional<StreamSummary> after = tracksOf(film);
    ASSERT_TRUE(after);
    ASSERT_EQ(after->inventory.size(), 1u);
    EXPECT_EQ(after->inventory.front().language, QStringLiteral("eng"));
    // The whole file with both languages is still there, in one place only.
    EXPECT_EQ(filesHolding(filmBytes), QStringList{QStringLiteral("_originals/Two Voices.mkv")});
    // Read again from the library, because the local `movie` still has the old track list.
    auto row = database->run([&](DbSession& session) { return libraryMovieByPath(session, film); });
    ASSERT_TRUE(row && *row);
    // The row has to agree with a new reading of the file. With the old list the film would be
    // offered again for a track it no longer has.
    EXPECT_EQ(readTrackInventory((*row)->tracksJson), std::optional<TrackInventory>(after->inventory));
    EXPECT_EQ((*row)->audioCodec, QStringLiteral("aac"));
}

// Two remuxes of one file asked at once each take their own work file name:
// the second's name is chosen knowing the first's.
TEST_F(TranscodeQueueServiceTest, TwoRemuxesOfOneFileAskedAtOnceTakeTwoWorkFileNames) {
    // The script fails at once, because nothing about the result matters here, only the names
    // given when the jobs are added.
    auto queue = service(scriptEngine("exit 1\n"));
    auto first = queue->enqueueTrackSurgery(clip, QStringLiteral("Keep English"), TrackSurgeryPlan{},
                                            trackSurgeryOriginals(false));
    // Asked for before the first is answered, so the first's name cannot be seen on the disk yet.
    // Unlike a second conversion with the same tag, this is not refused.
    auto second = queue->enqueueTrackSurgery(clip, QStringLiteral("Keep English"), TrackSurgeryPlan{},
                                             trackSurgeryOriginals(false));
    const auto a = added(first);
    const auto b = added(second);
    ASSERT_TRUE(a) << a.error().message.toStdString();
    ASSERT_TRUE(b) << b.error().message.toStdString();
    EXPECT_NE(a->outputPath, b->outputPath);
}

// A new MP4 version of a film with a picture subtitle: the subtitle is saved
// beside it as a Matroska sidecar with its Track Record entry, whose undo
// sends the sidecar to the trash.
TEST_F(TranscodeQueueServiceTest, APictureSubtitleAnMp4CannotHoldIsSavedBesideTheNewVersion) {
    // Written outside the media folder, so it cannot be mistaken for a subtitle saved by the job.
    const QString sup = test::writeFile(dir.path(), QStringLiteral("sub.sup"), pictureSubtitleStream());
    const QString film = QDir(media).filePath(QStringLiteral("Signs.mkv"));
    // Copies the clip's streams and adds the subtitle without encoding. The language tag set here
    // turns up again in the name of the sidecar.
    ProcessRequest make(QStringLiteral("/usr/bin/ffmpeg"),
                        {QStringLiteral("-hide_banner"), QStringLiteral("-y"), QStringLiteral("-i"), clip,
                         QStringLiteral("-i"), sup, QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map"),
                         QStringLiteral("1"), QStringLiteral("-c"), QStringLiteral("copy"),
                         QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=eng"), film},
                        60s);
    const ProcessResult made = ProcessRunner().run(make);
    ASSERT_TRUE(made.succeeded()) << made.standardError.toStdString();
    const std::optional<StreamSummary> probed = tracksOf(film);
    ASSERT_TRUE(probed);
    // Makes sure that the film really has its picture subtitle; without one the job would have
    // nothing to save and the test would fail for another reason.
    ASSERT_EQ(tracksOfKind(probed->inventory, QStringLiteral("subtitle")).size(), 1u);
    ASSERT_EQ(tracksOfKind(probed->inventory, QStringLiteral("subtitle")).front().codec,
              QStringLiteral("hdmv_pgs_subtitle"));

    const TranscodeProfile mp4 = savedMp4Profile(QStringLiteral("Small MP4"));
    TranscodeEnqueueRequest asked = request(TranscodeOutputMode::spawnVersion, QStringLiteral("small"));
    // The film takes the clip's place, while the rest of the request stays that of a new version.
    asked.inputPath = film;
    asked.profile = mp4;
    auto queue = service(systemEngine());
    const auto job = added(queue->enqueue(asked));
    ASSERT_TRUE(job) << job.error().message.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(*queue, job->jobNumber); }, 60000));
    const TranscodeJob ended = *jobNumbered(*queue, job->jobNumber);
    ASSERT_EQ(ended.status, TranscodeStatus::completed) << ended.errorMessage.value_or(QString()).toStdString();
    EXPECT_FALSE(ended.note) << ended.note->toStdString();

    // The name is made from the film's base name and the subtitle's language, "Signs" and "eng".
    // The version's tag does not appear in it.
    const QString sidecar = QDir(media).filePath(QStringLiteral("Signs.eng.mks"));
    const std::optional<StreamSummary> saved = tracksOf(sidecar);
    ASSERT_TRUE(saved) << "no readable sidecar beside the new version";
    ASSERT_EQ(saved->inventory.size(), 1u);
    // The same codec as in the film, so the pictures were copied as they are and not turned into
    // text.
    EXPECT_EQ(saved->inventory.front().codec, QStringLiteral("hdmv_pgs_subtitle"));
    const std::optional<TrackRecordEntry> extracted = entryOfType(QStringLiteral("transcode-extract-subtitle"), sidecar);
    ASSERT_TRUE(extracted);
    // The entry names the film as the source, though the sidecar was saved in the course of making
    // the MP4.
    EXPECT_EQ(extracted->sourcePath, film);
    EXPECT_EQ(extracted->source, QStringLiteral("Transcode"));

    const TrackRecordUndoResult undone = undo({extracted->id});
    EXPECT_TRUE(undone.messages.isEmpty()) << undone.messages.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(sidecar));
    // The undo touched only the sidecar: the film is still in its place and has no second copy.
    EXPECT_EQ(filesHolding(hashOf(film)), QStringList{QStringLiteral("Signs.mkv")});
}

}  // namespace
