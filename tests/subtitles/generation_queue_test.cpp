// The generation queue and the saving of what it made, on a real encrypted
// library, real FFmpeg runs over generated speech and real files beside the
// video: rows, stored jobs taken up or made anew, cancelling, resuming after
// a restart, and the sidecar with its review row and Track Record entry.
#include "app/core/clock.h"
#include "app/core/file_hash.h"
#include "app/core/notification_hook.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/subtitle_review_items.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/subtitles/generation/generated_subtitle_saver.h"
#include "app/subtitles/generation/generation_row_texts.h"
#include "app/subtitles/generation/subtitle_generation_queue.h"
#include "app/subtitles/speech/model_downloader.h"
#include "app/subtitles/speech/model_on_demand.h"
#include "app/track_record/track_record_store.h"
#include "tests/catalog/test_database.h"
#include "tests/subtitles/spoken_media.h"
#include "tests/support/loopback_http_server.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Says the same words for every sub chunk that has audio, after `delay`.
class QueueScriptedEngine final : public GenerationEngine {
public:
    // Atomic because the tests read the count, and may set the delay, while a call is waiting in
    // another thread.
    std::atomic<int> transcribed = 0;
    std::atomic<int> delayMs = 0;
    QString words = u"the queue heard this"_s;

private:
    // Mutable so that the const reader can lock it too; the path is written by the road and read
    // by the test.
    mutable std::mutex loadedMutex;
    QString loadedFrom;

public:
    std::optional<LoadOutlook> loadOutlook(const ModelProfile&, std::stop_token) override { return std::nullopt; }
    // Opens no file and succeeds for any path. It just remembers the path, so tests can hand out
    // model files that do not exist and then check which one arrived here.
    Result<void> load(const ModelProfile&, const QString& path, std::stop_token) override {
        const std::lock_guard lock(loadedMutex);
        loadedFrom = path;
        return {};
    }
    QString loaded() const {
        const std::lock_guard lock(loadedMutex);
        return loadedFrom;
    }
    Result<std::vector<GeneratedSegment>> transcribe(const ModelProfile&, const QString&,
                                                     const std::vector<float>& samples, const TranscribeOptions&,
                                                     std::stop_token stop) override {
        // Counted on entry, before the wait, so a test that sees the count rise knows that a call
        // is under way and can cancel or close in the middle of it.
        ++transcribed;
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        // The predicate stays false and nobody notifies, so the wait ends when the delay runs out
        // or a stop is requested. The stop token overload is why this is a condition_variable_any.
        // After a stop the words are returned all the same; dropping them is up to the caller.
        wake.wait_for(lock, stop, std::chrono::milliseconds(delayMs.load()), [] { return false; });
        // Sixteen samples make one millisecond, so 960,000 samples are 60,000 ms. The cue's ends
        // are held to this length: a one-second clip gets a cue from 1000 to 1000 instead of one
        // beyond its end.
        const qint64 length = static_cast<qint64>(samples.size()) / 16;
        // Where the clip's first sentence is spoken: its opening two seconds
        // are silent, and a cue there is cleaned away.
        return std::vector<GeneratedSegment>{
            {std::min<qint64>(length, 2000), std::min<qint64>(length, 3500), words, 0.75, {}}};
    }
};

// Whether this process has an ffprobe child running now.
bool queueTestHasFfprobeChild() {
    // Compared as text with the parent field of each stat line, so other processes' ffprobe runs
    // on the same machine are not counted.
    const QString parent = QString::number(::getpid());
    for (QDirIterator it(u"/proc"_s, QDir::Dirs | QDir::NoDotAndDotDot); it.hasNext();) {
        QFile stat(it.next() + u"/stat"_s);
        // Folders of /proc that are not processes have no such file, and a process may end between
        // the listing and the open; both are passed over.
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QString line = QString::fromUtf8(stat.readAll());
        // The process name stands in brackets and may itself hold spaces or brackets, so the
        // fields are counted from the last closing one. In "123 (ffprobe) S 77 ..." the text after
        // it splits into "S" and "77", and field 1 is the parent's id. A child that has ended but
        // was not yet waited for is still listed and counts as well.
        const qsizetype nameEnd = line.lastIndexOf(u')');
        if (nameEnd < 0 || !line.contains(u"(ffprobe)"_s)) continue;
        const QStringList fields = line.mid(nameEnd + 2).split(u' ');
        if (fields.size() > 1 && fields[1] == parent) return true;
    }
    return false;
}

// A model host that sends the first half of the file at once, then a few
// bytes at a time until told to send the rest.
class SlowModelPeer {
public:
    // The full size is announced up front while the bytes trickle, so the downloader knows its
    // total from the start. The handlers capture this object, which therefore must not move.
    explicit SlowModelPeer(QByteArray body) : body_(std::move(body)) {
        peer_.create().Get("/slow.bin", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(
                static_cast<size_t>(body_.size()), "application/octet-stream",
                [this](size_t offset, size_t, httplib::DataSink& sink) {
                    const auto size = static_cast<size_t>(body_.size());
                    size_t piece = size - offset;
                    // For a body of 4,194,304 bytes the first piece is 2,097,152. After that each
                    // call waits up to 50 ms and sends 16 bytes, so the progress practically
                    // stands at one half until the release; then the whole remainder goes out in
                    // one piece.
                    if (offset == 0) {
                        piece = size / 2;
                    } else {
                        std::unique_lock lock(mutex_);
                        if (!released_.wait_for(lock, std::chrono::milliseconds(50), [this] { return release_; }))
                            piece = std::min<size_t>(16, piece);
                    }
                    return sink.write(body_.constData() + offset, piece);
                });
        });
        EXPECT_TRUE(peer_.listen());
    }
    // Releases a response still trickling, so that stopping the server does not have to wait for
    // it at 16 bytes a turn.
    ~SlowModelPeer() { sendTheRest(); }

    QString url() const { return peer_.baseUrl() + u"/slow.bin"_s; }
    void sendTheRest() {
        const std::lock_guard lock(mutex_);
        // Set under the lock and left set, so a provider call that begins its wait after the
        // notification still sees it.
        release_ = true;
        released_.notify_all();
    }

private:
    QByteArray body_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    // Declared last and so destroyed first: the server is gone before the body, the mutex and the
    // condition that its handler uses.
    test::LoopbackHttpServer peer_;
};

// The id matters to the tests: stored jobs must carry the same one to be taken up, and the model
// store names its folder after it.
ModelProfile queueProfile() {
    ModelProfile profile;
    profile.profileId = u"pocketsphinx-en-us"_s;
    profile.modelFamily = u"whisper"_s;
    return profile;
}

class GenerationQueueTest : public ::testing::Test {
protected:
    // The clip is made once for the whole suite and copied per test. The folder is a function
    // static, so it outlives this call and the clip's path stays valid until the program ends.
    static void SetUpTestSuite() {
        static QTemporaryDir mediaFolder;
        clip_ = test::makeSpokenMedia(mediaFolder.path(), u"queue"_s, 8.0, test::SpeechBed::tone, 11);
    }
    void SetUp() override {
        // Checked here and not in the suite's setup, so each test fails with this message instead
        // of dereferencing an empty clip.
        ASSERT_TRUE(clip_) << "the spoken clip could not be made";
        ASSERT_TRUE(QDir().mkpath(dir.filePath(u"films"_s)));
    }
    void TearDown() override {
        // The queue goes first because its rows work on the database through the service; closing
        // the database under a live queue would pull it away from running work.
        queue.reset();
        (void)closeLibraryDatabase(database);
    }

    // A copy of the clip in its own folder, as a film.
    QString film(const QString& name) {
        const QString path = dir.filePath(u"films/"_s + name + u".mkv"_s);
        EXPECT_TRUE(QFile::copy(clip_->path, path));
        return path;
    }
    // The item id is the same for every request, so jobs that a test stores by hand must use 3 as
    // well to be found for it.
    SubtitleGenRequest request(const QString& path, const QString& language = u"en"_s) const {
        SubtitleGenRequest asked;
        asked.mediaItemId = 3;
        asked.videoPath = path;
        asked.displayTitle = QFileInfo(path).fileName();
        asked.languageCode = language;
        asked.languageLabel = language.toUpper();
        return asked;
    }
    // Called by each test once its model path and profiles are in place. A second call in one test
    // replaces the queue, and the new one starts without rows.
    void makeQueue(GeneratedReviewStatus reviewStatus = {}) {
        GenerationContext context;
        context.service = service;
        // The profiles are copied into the callback, as the model path is copied into the context;
        // changing either member afterwards does not reach a queue already made.
        context.asrProfiles = [profiles = profiles] { return profiles; };
        context.modelPath = modelPath;
        // By default the model is there at once: a finished future with a path that need not
        // exist, since the scripted engine opens nothing.
        if (!context.modelPath) {
            context.modelPath = [](const ModelProfile&, ModelDownloadProgress) {
                return QtFuture::makeReadyFuture(Result<QString>(u"/models/mdef"_s));
            };
        }
        context.defaults = [] { return GenerationDefaults{}; };
        context.registration.reviewStatus = std::move(reviewStatus);
        queue = std::make_unique<SubtitleGenerationQueue>(std::move(context));
    }
    // Waits by running the event loop, for at most 60 seconds. The row count is compared first
    // because all_of holds for an empty list, which would otherwise pass as finished before any
    // row appeared.
    bool allFinished(std::size_t count) const {
        return QTest::qWaitFor(
            [&] {
                const auto rows = queue->rows();
                return rows.size() == count && std::all_of(rows.begin(), rows.end(), [](const auto& row) {
                           return isFinishedRowStatus(row.status);
                       });
            },
            60000);
    }
    // A failed read and a missing job both give an empty text, which matches none of the statuses
    // the tests expect.
    QString jobStatus(qint64 id) const {
        auto job = service->store().jobById(id);
        return job && *job ? (*job)->status.text() : QString();
    }
    std::vector<SubtitleReviewItem> reviewItems() const {
        auto items = database->run([](DbSession& session) { return pendingReviewItems(session); });
        EXPECT_TRUE(items);
        return items ? *items : std::vector<SubtitleReviewItem>{};
    }

    static inline std::optional<test::SpokenMedia> clip_;
    // The order down to the service matters: the database is opened inside the folder, and the
    // service is built from the database and the engine.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    std::shared_ptr<QueueScriptedEngine> engine = std::make_shared<QueueScriptedEngine>();
    std::shared_ptr<SubtitleGenService> service =
        std::make_shared<SubtitleGenService>(*database, SystemClock::instance(), FfmpegLocator(std::nullopt), engine);
    // Left empty unless a test sets it; an empty one is replaced by the ready model when the queue
    // is made.
    std::function<QFuture<Result<QString>>(const ModelProfile&, ModelDownloadProgress)> modelPath;
    std::vector<ModelProfile> profiles{queueProfile()};
    std::unique_ptr<SubtitleGenerationQueue> queue;
};

// The notifications raised while it lives, as (event, details' "file").
class QueueTestNotifications {
public:
    QueueTestNotifications() {
        // The sender is installed for the whole process and points into this object, hence the
        // removal in the destructor. Details without a "file" entry are kept with an empty text,
        // so such an event still shows up in the comparison.
        installNotificationSender([this](const QString& event, const nlohmann::ordered_json& details) {
            // The sender may be called outside the test's thread while the test polls the list, so
            // both sides lock.
            const std::lock_guard lock(mutex_);
            raised_.emplace_back(event, QString::fromStdString(details.value("file", std::string())));
        });
    }
    ~QueueTestNotifications() { removeNotificationSender(); }
    std::vector<std::pair<QString, QString>> raised() const {
        const std::lock_guard lock(mutex_);
        return raised_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<QString, QString>> raised_;
};

TEST_F(GenerationQueueTest, RowsRunInOrderAndEachLeavesASavedUndoableSubtitleInTheReviewQueue) {
    const QueueTestNotifications notifications;
    // The review hook holds these two locals by reference, so they must stay alive for as long as
    // rows can still ask it; the test waits for both rows to finish before it ends.
    std::mutex askedMutex;
    std::vector<std::optional<double>> askedConfidences;
    makeQueue([&](const GeneratedSubtitleFacts& facts) {
        const std::lock_guard lock(askedMutex);
        askedConfidences.push_back(facts.averageConfidence);
        return ReviewStatus::Pending;
    });
    // Nothing asked for means nothing queued; the returned number is the count of rows added.
    EXPECT_EQ(queue->enqueueSubtitleGeneration({}, false), 0);
    const QString first = film(u"First Film (2001)"_s);
    const QString second = film(u"Second Film (2002)"_s);
    ASSERT_EQ(queue->enqueueSubtitleGeneration({request(first), request(second)}, false), 2);
    ASSERT_TRUE(allFinished(2));
    const auto rows = queue->rows();
    for (const SubtitleGenQueueRow& row : rows) {
        SCOPED_TRACE(row.request.displayTitle.toStdString());
        ASSERT_EQ(row.status, SubtitleGenJobStatus::completed) << row.detailText.value_or(QString()).toStdString();
        ASSERT_TRUE(row.savedPath && row.jobId);
        // The base name runs to the last dot, so "First Film (2001).mkv" leaves "First Film
        // (2001).en.srt" beside the video.
        EXPECT_EQ(QFileInfo(*row.savedPath).fileName(),
                  QFileInfo(row.request.videoPath).completeBaseName() + u".en.srt"_s);
        QFile saved(*row.savedPath);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains(u"the queue heard this"_s));
        EXPECT_EQ(jobStatus(*row.jobId), u"completed"_s);
        EXPECT_EQ(row.chunksDone, row.totalChunks);
    }
    // Ids rise as jobs are created, so this shows the first request's job was made before the
    // second's.
    EXPECT_LT(*rows[0].jobId, *rows[1].jobId);
    const auto items = reviewItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].language, u"en"_s);
    ASSERT_TRUE(items[0].segmentConfidenceJson);
    EXPECT_TRUE(items[0].segmentConfidenceJson->contains(u"\"confidence\":0.75"_s));
    // The rules are told the segments' mean confidence.
    {
        const std::lock_guard lock(askedMutex);
        EXPECT_EQ(askedConfidences, (std::vector<std::optional<double>>{0.75, 0.75}));
    }
    const auto entries = loadTrackRecordEntries(*database);
    ASSERT_TRUE(entries);
    // Counted by change type, so entries of another kind in the Track Record would not disturb the
    // check.
    EXPECT_EQ(std::count_if(entries->begin(), entries->end(),
                            [](const TrackRecordEntry& entry) { return entry.changeType == u"subtitle_generate"_s; }),
              2);
    const std::vector<std::pair<QString, QString>> told{{u"subtitleGenerationComplete"_s, first},
                                                        {u"subtitleGenerationComplete"_s, second}};
    // Waited for apart from the rows, since a row may show as finished before its notification is
    // raised. At least two ends the wait, and the exact comparison after it would catch a wrong
    // order or a surplus already there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return notifications.raised().size() >= told.size(); }, 10000));
    EXPECT_EQ(notifications.raised(), told);
}

// The model's file arrives later (a download): the row says so, waits, and
// the road then loads the file that arrived.
TEST_F(GenerationQueueTest, AModelStillDownloadingIsWaitedForAndTheFileThatArrivedIsLoaded) {
    // Shared because a QPromise cannot be copied, while the callable stored in the std::function
    // must be. Started but without a result, it keeps the row in its downloading state until the
    // test delivers one.
    auto download = std::make_shared<QPromise<Result<QString>>>();
    download->start();
    modelPath = [download](const ModelProfile&, ModelDownloadProgress) { return download->future(); };
    makeQueue();
    ASSERT_EQ(queue->enqueueSubtitleGeneration({request(film(u"Downloaded Model (2004)"_s))}, false), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue->rows()[0].status == SubtitleGenJobStatus::downloading; }, 10000));
    EXPECT_TRUE(queue->rows()[0].jobId) << "the row keeps the job it was queued with";
    EXPECT_EQ(engine->transcribed, 0);
    // The result has to be added before the promise is finished; one added afterwards would be
    // dropped and the future would end empty.
    download->addResult(Result<QString>(u"/models/arrived/mdef"_s));
    download->finish();
    ASSERT_TRUE(allFinished(1));
    EXPECT_EQ(queue->rows()[0].status, SubtitleGenJobStatus::completed)
        << queue->rows()[0].detailText.value_or(QString()).toStdString();
    EXPECT_EQ(engine->loaded(), u"/models/arrived/mdef"_s);
}

// A row cancelled while its model downloads waits for the download, then ends
// cancelled without hearing anything, whether the model arrived or not.
TEST_F(GenerationQueueTest, ARowCancelledDuringTheModelDownloadEndsCancelledOnceTheDownloadEnds) {
    // Both ends of a download are tried, because the cancel has to win over the arrived file as
    // well as over the error: neither completed nor failed would be right here.
    for (const Result<QString>& downloaded :
         {Result<QString>(u"/models/arrived/mdef"_s), Result<QString>(tl::make_unexpected(u"The download failed."_s))}) {
        SCOPED_TRACE(downloaded ? "the model arrives" : "the download fails");
        auto download = std::make_shared<QPromise<Result<QString>>>();
        download->start();
        modelPath = [download](const ModelProfile&, ModelDownloadProgress) { return download->future(); };
        // A new queue for each pass, so that row 0 is this pass's row and not the one cancelled
        // before.
        makeQueue();
        const QString path = film(downloaded ? u"Arrives Late (2001)"_s : u"Never Arrives (2002)"_s);
        ASSERT_EQ(queue->enqueueSubtitleGeneration({request(path)}, false), 1);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return queue->rows()[0].status == SubtitleGenJobStatus::downloading; }, 10000));
        // The request is recorded at once, as the next check shows, but the status moves on when
        // the promise below is finished.
        queue->cancelQueuedRow(queue->rows()[0].key);
        EXPECT_TRUE(queue->rows()[0].cancelRequested);
        EXPECT_EQ(queue->rows()[0].status, SubtitleGenJobStatus::downloading) << "a download is never broken off";
        download->addResult(downloaded);
        download->finish();
        ASSERT_TRUE(allFinished(1));
        const SubtitleGenQueueRow row = queue->rows()[0];
        EXPECT_EQ(row.status, SubtitleGenJobStatus::cancelled) << row.detailText.value_or(QString()).toStdString();
        ASSERT_TRUE(row.jobId);
        EXPECT_EQ(jobStatus(*row.jobId), u"cancelled"_s);
        // The engine is shared by both passes, so zero here on the second pass covers the first
        // one too.
        EXPECT_EQ(engine->transcribed, 0);
    }
}

// The model downloads from a slow host on first use: the row shows its bytes
// while it waits, then loads the file that arrived.
TEST_F(GenerationQueueTest, AModelDownloadingOnFirstUseShowsItsBytesOnTheRow) {
    // Exactly 4 MB, so that the half sent at once reads as 2 MB and 50% in the row's text.
    const QByteArray body(4 * 1048576, 'm');
    SlowModelPeer host(body);
    ModelDownloadEnvironment environment;
    environment.store.modelsRoot = dir.filePath(u"models"_s);
    environment.allowAddress = [](const QString&) { return true; };
    environment.urlBlocked = [](const QString&) { return false; };
    // No value means the free space is unknown, which is different from a full disk; the download
    // goes ahead.
    environment.freeBytes = [](const QString&) { return std::optional<qint64>(); };
    ModelDownloader downloader(environment);
    // A reference into the fixture's list, filled in before the queue is made, because the queue
    // gets a copy of the profiles at that moment.
    ModelProfile& profile = profiles.front();
    profile.hfRepo = u"test/slow"_s;
    profile.hfCommit = u"0123"_s;
    profile.hfFile = u"model.bin"_s;
    profile.downloadUrl = host.url();
    // Taken from the very bytes the host sends, so the finished file agrees with its profile.
    profile.sha256 = sha256HexDigest(body);
    modelPath = [&](const ModelProfile& asked, ModelDownloadProgress progress) {
        return ensureModelFile(&downloader, environment.store, asked, true, std::move(progress));
    };
    makeQueue();

    ASSERT_EQ(queue->enqueueSubtitleGeneration({request(film(u"First Use (2009)"_s))}, false), 1);
    // Waits for the bytes as well as the status, since a row can be downloading before its first
    // progress arrives. The first piece alone satisfies the limit.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const SubtitleGenQueueRow row = queue->rows()[0];
            return row.status == SubtitleGenJobStatus::downloading && row.bytesReceived >= body.size() / 2;
        },
        30000));
    const SubtitleGenQueueRow waiting = queue->rows()[0];
    EXPECT_EQ(waiting.bytesTotal, body.size());
    // A few 16-byte pieces may already have followed the first half; they are too small to change
    // the rounded figures.
    EXPECT_EQ(generationDetailLine(waiting, QDateTime::currentDateTimeUtc()),
              u"Preparing model (first use)… 2 MB of 4 MB  (50%)"_s);
    EXPECT_EQ(engine->transcribed, 0);
    host.sendTheRest();
    ASSERT_TRUE(allFinished(1));
    EXPECT_EQ(queue->rows()[0].status, SubtitleGenJobStatus::completed)
        << queue->rows()[0].detailText.value_or(QString()).toStdString();
    // The file lies under the models folder in a folder named after the profile id, with the file
    // name the profile gives.
    EXPECT_EQ(engine->loaded(), dir.filePath(u"models/pocketsphinx-en-us/model.bin"_s));
}

// The promise is left unfinished to the end, so destroying the queue must not wait for the model.
// The job had not begun its work, which is why it stays pending here and not running.
TEST_F(GenerationQueueTest, ClosingTheProgramWhileTheModelDownloadsLeavesTheJobToResume) {
    auto download = std::make_shared<QPromise<Result<QString>>>();
    download->start();
    modelPath = [download](const ModelProfile&, ModelDownloadProgress) { return download->future(); };
    makeQueue();
    ASSERT_EQ(queue->enqueueSubtitleGeneration({request(film(u"Closed Early (2005)"_s))}, false), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue->rows()[0].status == SubtitleGenJobStatus::downloading; }, 10000));
    // Kept before the queue is destroyed, as the rows go with it.
    const std::optional<qint64> jobId = queue->rows()[0].jobId;
    ASSERT_TRUE(jobId);
    queue.reset();
    EXPECT_EQ(jobStatus(*jobId), u"pending"_s) << "a stop is not a failure";
    EXPECT_EQ(engine->transcribed, 0);
}

TEST_F(GenerationQueueTest, AnUnfinishedJobOfTheSameLanguageIsTakenUpAndACancelledQueuedRowNeverStarts) {
    const QString path = film(u"Resumed Film (2003)"_s);
    // Stored with the settings text of an equal request, as the language of a stored job has to be
    // read from there to tell the English job from one in German.
    auto english = service->store().createJob(
        path, 3, u"pocketsphinx-en-us"_s,
        subtitleGenSettingsText(settingsForRequest(queueProfile(), request(path), GenerationDefaults{})));
    ASSERT_TRUE(english);
    // Holds each call for 300 ms, so the first row is still at work when the third one is
    // cancelled.
    engine->delayMs = 300;
    makeQueue();
    // The third request equals the first, but by the time it would run it has been cancelled; the
    // second differs in language alone.
    ASSERT_EQ(queue->enqueueSubtitleGeneration({request(path), request(path, u"de"_s), request(path)}, false), 3);
    const QString third = queue->rows()[2].key;
    queue->cancelQueuedRow(third);
    EXPECT_EQ(queue->rows()[2].status, SubtitleGenJobStatus::cancelled) << "a queued row is cancelled at once";
    ASSERT_TRUE(allFinished(3));
    const auto rows = queue->rows();
    EXPECT_EQ(rows[0].jobId, english->id);
    EXPECT_EQ(rows[0].status, SubtitleGenJobStatus::completed);
    ASSERT_TRUE(rows[1].jobId);
    EXPECT_NE(*rows[1].jobId, english->id) << "another language gets its own job";
    EXPECT_EQ(rows[2].status, SubtitleGenJobStatus::cancelled);
    // No start time shows that the row went from queued straight to cancelled.
    EXPECT_FALSE(rows[2].startedAt);
    // The row may or may not have been given a job by then. If it has one, its stored status can
    // follow the row's a little later, so it is waited for.
    if (rows[2].jobId) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return jobStatus(*rows[2].jobId) == u"cancelled"_s; }, 10000));
    }
    // Completed and cancelled rows both count as finished, so the list ends up empty.
    queue->clearFinishedRows();
    EXPECT_TRUE(queue->rows().empty());
}

// A request of the same language for another model gets a new job and
// closes the old one, which would otherwise come back at the next start and
// make a second subtitle of that language; a job of another language stays.
TEST_F(GenerationQueueTest, AJobOfTheSameLanguageMadeWithAnotherModelIsClosedByTheNewOne) {
    const QString path = film(u"Remade Film (2005)"_s);
    ModelProfile older = queueProfile();
    // The two stored jobs share path, item and this older model; they differ in language alone, so
    // that is what decides which of them the new request closes.
    older.profileId = u"an-older-model"_s;
    const SubtitleGenJobStore& store = service->store();
    auto german = store.createJob(path, 3, older.profileId,
                                  subtitleGenSettingsText(settingsForRequest(older, request(path, u"de"_s), {})));
    auto english = store.createJob(path, 3, older.profileId,
                                   subtitleGenSettingsText(settingsForRequest(older, request(path), {})));
    ASSERT_TRUE(german && english);
    makeQueue();
    ASSERT_EQ(queue->enqueueSubtitleGeneration({request(path)}, false), 1);
    ASSERT_TRUE(allFinished(1));
    const SubtitleGenQueueRow row = queue->rows()[0];
    ASSERT_TRUE(row.jobId);
    EXPECT_NE(*row.jobId, english->id);
    // Closing means cancelled, which keeps a later search for unfinished jobs from finding it. The
    // German job stays pending and can still be taken up.
    EXPECT_EQ(jobStatus(english->id), u"cancelled"_s);
    EXPECT_EQ(jobStatus(german->id), u"pending"_s);
}

TEST_F(GenerationQueueTest, ARunningRowCancelsAtItsNextStepAndItsSubtitleIsNeverSaved) {
    // Keeps the first call open long enough for the cancel to arrive while the engine is at work.
    engine->delayMs = 400;
    makeQueue();
    const QString path = film(u"Cancelled Film (2004)"_s);
    queue->enqueueSubtitleGeneration({request(path)}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->transcribed > 0; }, 30000));
    queue->cancelAllRows();
    // A running row first shows the request; its status changes when the road reaches the next
    // point where it looks.
    EXPECT_TRUE(queue->rows()[0].cancelRequested);
    ASSERT_TRUE(allFinished(1));
    const SubtitleGenQueueRow row = queue->rows()[0];
    EXPECT_EQ(row.status, SubtitleGenJobStatus::cancelled);
    ASSERT_TRUE(row.jobId);
    EXPECT_EQ(jobStatus(*row.jobId), u"cancelled"_s);
    // The call under way when the cancel came is the one counted, and no further one was started.
    // It returned words, yet no subtitle file came of them.
    EXPECT_EQ(engine->transcribed, 1);
    EXPECT_TRUE(QDir(dir.filePath(u"films"_s)).entryList({u"*.srt"_s}).isEmpty());
}

TEST_F(GenerationQueueTest, ClosingTheProgramMidwayStopsTheRoadAndLeavesItsJobToResume) {
    // Far longer than the five seconds allowed below, so a quick close can come from the stop
    // request alone and not from the delay running out.
    engine->delayMs = 20000;
    makeQueue();
    const QString path = film(u"Closed Film (2008)"_s);
    queue->enqueueSubtitleGeneration({request(path)}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->transcribed > 0; }, 30000));
    const std::optional<qint64> jobId = queue->rows()[0].jobId;
    ASSERT_TRUE(jobId);
    const auto closing = std::chrono::steady_clock::now();
    queue.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(5)) << "the engine's wait gives up";
    // The stored status is left as it was, and a running job is among those taken up at the next
    // start. The service's own list of running ids, in contrast, must be empty, or the job would
    // seem to be still at work.
    EXPECT_EQ(jobStatus(*jobId), u"running"_s);
    EXPECT_TRUE(service->runningJobIds().isEmpty());
    EXPECT_TRUE(QDir(dir.filePath(u"films"_s)).entryList({u"*.srt"_s}).isEmpty());
}

TEST_F(GenerationQueueTest, ClosingTheProgramDuringTheLengthProbeEndsFfprobeAtOnce) {
    // ffprobe waits on a pipe nobody writes to, as on a file still being copied from a stalled share.
    const QString stalled = dir.filePath(u"films/Stalled Film (2011).mkv"_s);
    // The name ends like a film's, so the request looks ordinary, but opening a pipe for reading
    // blocks until something opens it for writing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(stalled).constData(), 0600), 0);
    makeQueue();
    queue->enqueueSubtitleGeneration({request(stalled)}, false);
    // The close is worth testing only once the child exists; closing earlier would pass without
    // any probe to end.
    ASSERT_TRUE(QTest::qWaitFor(queueTestHasFfprobeChild, 30000)) << "the length probe never started";
    queue.reset();
    // Looked at straight after the destructor with no grace period, so the child must have been
    // ended and waited for by then: one that was killed but not yet collected would still be
    // listed.
    EXPECT_FALSE(queueTestHasFfprobeChild()) << "ffprobe was left to run";
    EXPECT_TRUE(service->runningJobIds().isEmpty());
}

TEST_F(GenerationQueueTest, AfterARestartUnfinishedJobsComeBackOldestFirstAndAMovedFileFails) {
    const QString kept = film(u"Kept Film (2005)"_s);
    SubtitleGenRequest german = request(kept, u"de"_s);
    auto first = service->store().createJob(
        kept, 3, u"pocketsphinx-en-us"_s,
        subtitleGenSettingsText(settingsForRequest(queueProfile(), german, GenerationDefaults{})));
    const QString gone = dir.filePath(u"films/Moved Film (2006).mkv"_s);
    // Nothing is created at this path, and the empty settings do not matter, as the missing file
    // already ends the job.
    auto moved = service->store().createJob(gone, 4, u"pocketsphinx-en-us"_s, u"{}"_s);
    ASSERT_TRUE(first && moved);
    // The state a job is left in when the program closes midway. The other job stays pending, so
    // both unfinished states are covered.
    ASSERT_TRUE(service->store().setJobStatus(first->id, SubtitleJobStatus::Running));
    makeQueue();
    queue->resumeSubtitleJobs();
    // Resuming returns before the rows exist, so the first row is waited for. The count of one
    // that follows shows that the job with the missing file got no row of its own and was failed
    // in the store instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !queue->rows().empty(); }, 30000));
    ASSERT_TRUE(allFinished(1));
    const SubtitleGenQueueRow row = queue->rows()[0];
    EXPECT_EQ(row.jobId, first->id);
    // Nothing given to this queue names German, so the label and the file's language can have come
    // from the job's stored settings alone.
    EXPECT_EQ(row.request.languageLabel, u"DE"_s);
    EXPECT_EQ(row.status, SubtitleGenJobStatus::completed) << row.detailText.value_or(QString()).toStdString();
    ASSERT_TRUE(row.savedPath);
    EXPECT_TRUE(row.savedPath->endsWith(u".de.srt"_s));
    auto failed = service->store().jobById(moved->id);
    ASSERT_TRUE(failed && *failed);
    EXPECT_EQ((*failed)->status, SubtitleJobStatus::Failed);
    EXPECT_EQ((*failed)->lastError, u"The file is no longer at "_s + gone);
}

TEST_F(GenerationQueueTest, TheSaverRefusesPlaceholdersSilenceAndUnsafeLanguagesAndTakesAutoApproval) {
    const QString path = film(u"Saved Film (2007)"_s);
    const QString srt = u"1\n00:00:01,000 --> 00:00:02,000\nhello\n\n"_s;
    // Each message is the beginning of the expected text, compared with startsWith, so what
    // follows it may vary. The cases stand for text that is no real transcript, text without any
    // cue, and a language that would lead the file name out of the video's folder.
    const struct Case {
        const char* name;
        QString text;
        QString language;
        QString message;
    } refused[] = {
        {"placeholder", u"1\n00:00:01,000 --> 00:00:02,000\n[mock:x] cue 0 (en)\n\n"_s, u"en"_s,
         u"The subtitle was made but could not be kept (Refusing to save placeholder subtitle output"_s},
        {"only line breaks", u"\n\n\n"_s, u"en"_s, u"No speech was heard in this video, so no subtitle was saved."_s},
        {"a path for a language", srt, u"../../x"_s, u"The language code \"../../x\" cannot be part of a file name"_s},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const auto saved =
            saveGeneratedSubtitle(*database, service->store(), request(path, c.language), std::nullopt, c.text, {});
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saveFailureText(saved.error()).startsWith(c.message))
            << saveFailureText(saved.error()).toStdString();
    }
    EXPECT_TRUE(QDir(dir.filePath(u"films"_s)).entryList({u"*.srt"_s}).isEmpty()) << "nothing was written";

    // Asked for in French but translated, and the translation is into English: the file name ends
    // in .en.srt and the review rules are told "en", not the language of the request.
    SubtitleGenRequest translated = request(path, u"fr"_s);
    translated.translate = true;
    QStringList asked;
    SubtitleRegistration approving;
    approving.reviewStatus = [&](const GeneratedSubtitleFacts& facts) {
        asked << facts.languageLabel;
        return ReviewStatus::Approved;
    };
    const auto saved = saveGeneratedSubtitle(*database, service->store(), translated, std::nullopt, srt, approving);
    ASSERT_TRUE(saved) << saved.error().message.toStdString();
    EXPECT_TRUE(saved->endsWith(u".en.srt"_s));
    EXPECT_EQ(asked, QStringList{u"en"_s});
    // The approval came from the hook; the subtitle saved without one, below, is left pending.
    EXPECT_TRUE(reviewItems().empty()) << "an auto-approved subtitle waits for no review";

    // "auto" names no language, so the review row says "unknown". The single row found afterwards
    // also confirms that the approved subtitle added none.
    const auto unknown =
        saveGeneratedSubtitle(*database, service->store(), request(path, u"auto"_s), std::nullopt, srt, {});
    ASSERT_TRUE(unknown);
    const auto items = reviewItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].language, u"unknown"_s);
    EXPECT_EQ(items[0].status, ReviewStatus::Pending);
}

// The library learns of the new sidecar at once, as the sidecar sweep would
// later: an episode without a subtitle records it, one that names another
// keeps that one.
TEST_F(GenerationQueueTest, ASavedSubtitleIsRecordedOnItsEpisodeUnlessItNamesOneAlready) {
    const QString srt = u"1\n00:00:01,000 --> 00:00:02,000\nhello\n\n"_s;
    const QString bare = film(u"Harbour.Lights.S01E01"_s);
    const QString named = film(u"Harbour.Lights.S01E02"_s);
    // This file is not created; the path stored in the episode's row is enough for that row to
    // keep it.
    const QString other = dir.filePath(u"films/Harbour.Lights.S01E02.fr.srt"_s);
    for (const QString& path : {bare, named}) {
        LibraryEpisode episode;
        episode.filePath = path;
        episode.fileName = QFileInfo(path).fileName();
        episode.showName = u"Harbour Lights"_s;
        // The two episodes differ in these three fields alone, so a different outcome can be put
        // down to them.
        if (path == named) {
            episode.hasSubtitle = true;
            episode.subtitlePath = other;
            episode.subtitleLanguage = u"fr"_s;
        }
        ASSERT_TRUE(saveLibraryEpisode(*database, episode));
    }
    // Reads the row afresh on each call, so the values seen are those stored after the save. A
    // missing row is recorded as a failure and gives an empty episode, on which the comparisons
    // then fail without a bad dereference.
    const auto episodeAt = [&](const QString& path) {
        auto found = database->run([&](DbSession& session) { return libraryEpisodeByPath(session, path); });
        EXPECT_TRUE(found && *found);
        return found && *found ? **found : LibraryEpisode{};
    };
    const auto saved = saveGeneratedSubtitle(*database, service->store(), request(bare), std::nullopt, srt, {});
    ASSERT_TRUE(saved) << saveFailureText(saved.error()).toStdString();
    const LibraryEpisode recorded = episodeAt(bare);
    EXPECT_TRUE(recorded.hasSubtitle);
    // The row must hold the very path the saver returned, not one worked out again from the
    // video's name.
    EXPECT_EQ(recorded.subtitlePath, *saved);
    EXPECT_EQ(recorded.subtitleLanguage, u"en"_s);

    // The save succeeds for this episode too; what is held back is the change to its row, which
    // goes on naming the French file.
    ASSERT_TRUE(saveGeneratedSubtitle(*database, service->store(), request(named), std::nullopt, srt, {}));
    EXPECT_EQ(episodeAt(named).subtitlePath, other);
}

}  // namespace
}  // namespace vlx
