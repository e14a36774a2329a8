// The generation road on a real encrypted library and real FFmpeg runs over
// generated speech: the real speech engine, resuming from stored chunks
// against the stored plan, cancelling, and one road per job.
#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/subtitles/generation/generation_audio.h"
#include "app/subtitles/generation/subtitle_gen_service.h"
#include "tests/catalog/test_database.h"
#include "tests/subtitles/spoken_media.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Drives the subtitle generation service over one generated 12 s spoken clip and checks three
// things: the events it reports, the text it hands back, and the job and chunk rows it leaves in
// the database. A run is built by the fixture's helpers, passed to the service, and its events are
// collected by a callback that lets the road continue. Apart from the first test and the busy
// worker test, recognition comes from a scripted engine whose callback runs in the middle of a
// transcription, which is where the tests cancel, nest a second run or release a blocked ffmpeg.
// The clip is shared by the whole suite, while each test opens its own database in its own folder.
constexpr auto kRoadModel = "/usr/share/pocketsphinx/model/en-us/en-us/mdef";

// An engine that answers from a script; `onTranscribe` sees each call.
class ScriptedRoadEngine final : public GenerationEngine {
public:
    // Runs synchronously inside transcribe, after the count has gone up, so a callback sees 1 on
    // the first call. The road cannot move on until it returns.
    std::function<void()> onTranscribe;
    // While set, load fails with this text. Resetting it lets the same engine serve a later run.
    std::optional<QString> loadError;
    // Counts calls over the engine's whole life, across services that share it, and is not reset
    // between runs.
    int transcribed = 0;

    std::optional<LoadOutlook> loadOutlook(const ModelProfile&, std::stop_token) override { return std::nullopt; }
    Result<void> load(const ModelProfile&, const QString&, std::stop_token) override {
        if (loadError) return tl::make_unexpected(*loadError);
        return {};
    }
    Result<std::vector<GeneratedSegment>> transcribe(const ModelProfile&, const QString&,
                                                     const std::vector<float>& samples, const TranscribeOptions&,
                                                     std::stop_token) override {
        ++transcribed;
        if (onTranscribe) onTranscribe();
        // Sixteen samples make one millisecond, as at 16 kHz: 32000 samples give 2000 ms.
        const qint64 length = static_cast<qint64>(samples.size()) / 16;
        // One segment from the start of the samples, cut at 900 ms or at their end if that comes
        // first: 2000 ms of audio gives 0–900, 500 ms gives 0–500. Its times are relative to the
        // piece passed in, so where a cue lands in the final text shows where the road placed that
        // piece.
        return std::vector<GeneratedSegment>{{0, std::min<qint64>(length, 900), u"spoken words here"_s, 0.7, {}}};
    }
};

// The profile id is the same one roadSettings writes, so a run's profile and its settings name one
// model.
ModelProfile roadProfile() {
    ModelProfile profile;
    profile.profileId = u"pocketsphinx-en-us"_s;
    profile.displayName = u"English (PocketSphinx)"_s;
    profile.modelFamily = u"whisper"_s;
    return profile;
}

// The language is a parameter so that a test can ask for the same file and model in another
// language.
SubtitleGenSettings roadSettings(const QString& language = u"en"_s) {
    SubtitleGenSettings settings;
    settings.modelProfileId = u"pocketsphinx-en-us"_s;
    settings.transcribe.language = language;
    settings.cueTiming = cueTimingForPace(SubtitlePace::standard, true);
    return settings;
}

// Small chunks, so a short clip has several.
SubtitleGenSettings smallChunkSettings() {
    SubtitleGenSettings settings = roadSettings();
    // The values are positional and follow the field order of the plan options, so reordering
    // those fields would silently change the cuts that the tests below work out.
    settings.chunkPlan = {4000, 1000, 500, 2000, 200, 300};
    return settings;
}

// Member order matters here: the database is opened inside `dir`, so `dir` has to be built before
// it and destroyed after it.
class GenerationRoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static, so the folder and the clip in it last until the process ends. A plain local
        // would delete the clip as soon as this function returned.
        static QTemporaryDir mediaFolder;
        clip_ = test::makeSpokenMedia(mediaFolder.path(), u"road"_s, 12.0, test::SpeechBed::tone, 65);
    }
    // A fatal failure here keeps the test body from running, which is what lets runFor dereference
    // `clip_` without a check.
    void SetUp() override { ASSERT_TRUE(clip_) << "the spoken clip could not be made"; }
    // Closes the library while its folder still exists, since the members are destroyed only after
    // TearDown.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // The 7 has to match the number given to createJob and findResumableJob below, which together
    // with the path ties a run to the stored jobs of the clip.
    SubtitleGenRun runFor(SubtitleGenSettings settings, std::optional<qint64> resume = {}) const {
        return {clip_->path, 7, QString::fromLatin1(kRoadModel), roadProfile(), std::move(settings), resume};
    }
    // Without `outcome` an error result fails the test; with it the error goes to the caller, who
    // then has to check it. A job that ends as failed or cancelled still returns success here,
    // because that ending is told by the last event.
    std::vector<SubtitleGenEvent> generate(SubtitleGenService& service, const SubtitleGenRun& run,
                                           Result<void>* outcome = nullptr) {
        std::vector<SubtitleGenEvent> events;
        Result<void> ended = service.generate(run, [&](const SubtitleGenEvent& event) {
            events.push_back(event);
            return true;
        });
        // The streamed text is evaluated only when the expectation fails, so error() is not read
        // from a successful result.
        EXPECT_TRUE(ended || outcome) << ended.error().toStdString();
        if (outcome) *outcome = ended;
        return events;
    }
    // Reads the row through a store of its own, so the check rests on what is in the database and
    // not on what the service remembers. A failed read or a missing row records a failure and
    // yields an empty job instead of dereferencing nothing.
    SubtitleGenJob jobRow(qint64 id) const {
        auto job = SubtitleGenJobStore(*database, SystemClock::instance()).jobById(id);
        EXPECT_TRUE(job && *job);
        return job && *job ? **job : SubtitleGenJob{};
    }
    // Reduces the events to their kinds, for checks on order alone where texts and ids may vary.
    static std::vector<SubtitleGenEventKind> kindsOf(const std::vector<SubtitleGenEvent>& events) {
        std::vector<SubtitleGenEventKind> kinds;
        for (const SubtitleGenEvent& event : events) kinds.push_back(event.kind);
        return kinds;
    }

    // Empty until SetUpTestSuite has run, and still empty if the clip could not be made.
    static inline std::optional<test::SpokenMedia> clip_;
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    // Names no tools folder; the silence test passes one to put its own ffmpeg in the way.
    FfmpegLocator locator{std::nullopt};
};

TEST_F(GenerationRoadTest, TheRealEngineTurnsSpeechIntoSubRipAndLeavesTheJobRunningUntilSaved) {
    InferenceEnvironment environment;
    // The three hooks stand in for the engine's surroundings: no guard file, the CPU as the sole
    // backend, and the speech library named by the build's VLX_SPEECH_LIBRARY macro. The
    // recognition itself is real.
    environment.prepareGuardFile = [] { return std::optional<QString>(); };
    environment.available = [] { return WhisperBackendSet{WhisperBackend::cpu}; };
    environment.bindings = [](WhisperBackend) { return bindWhisperLibrary(QStringLiteral(VLX_SPEECH_LIBRARY)); };
    SubtitleGenService service(*database, SystemClock::instance(), locator,
                               std::make_shared<InferenceGenerationEngine>(environment));
    const std::vector<SubtitleGenEvent> events = generate(service, runFor(roadSettings()));
    ASSERT_FALSE(events.empty());
    // The job id is taken from the event itself because the database assigns it; the comparison
    // therefore pins the kind, the text and the number.
    EXPECT_EQ(events.front(), (SubtitleGenEvent{SubtitleGenEventKind::phase, events.front().jobId,
                                                u"Listening for the gaps between lines…"_s, 0}));
    // One chunkStarted and one chunkCompleted, because the default chunk target of 420000 ms is
    // far longer than the 12 s clip.
    EXPECT_EQ(kindsOf(events),
              (std::vector{SubtitleGenEventKind::phase, SubtitleGenEventKind::planned, SubtitleGenEventKind::phase,
                           SubtitleGenEventKind::chunkStarted, SubtitleGenEventKind::chunkCompleted,
                           SubtitleGenEventKind::completed}));
    // The last event carries the whole SubRip text, not a path to it.
    const QString srt = events.back().text;
    EXPECT_TRUE(srt.startsWith(u"1\n00:00:"_s)) << srt.toStdString();
    // Looks for one complete line of lower-case words parted by single spaces. The exact words are
    // left open, as they depend on the recogniser; number and timing lines cannot match.
    EXPECT_TRUE(srt.contains(QRegularExpression(u"\\n[a-z']+( [a-z']+)*\\n"_s))) << srt.toStdString();
    EXPECT_FALSE(srt.contains(u"[unintelligible]"_s));
    const SubtitleGenJob job = jobRow(events.back().jobId);
    EXPECT_EQ(job.status, SubtitleJobStatus::Running) << "completed only once the caller saved it";
    EXPECT_EQ(job.totalSuperChunks, 1);
    // The service's list of running jobs empties when the road ends, although the stored row still
    // says Running until the caller marks it completed.
    EXPECT_TRUE(service.runningJobIds().isEmpty());
}

TEST_F(GenerationRoadTest, TheSilencePassRunsBesideTheRoadEndsWithItAndDecidesTheCutsItCanMove) {
    // An ffmpeg whose silence pass waits on a pipe until a writer comes and
    // goes (20 s at most), and notes that it went on.
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid() && QDir(tools.path()).mkpath(u"ffmpeg"_s));
    // Kept as encoded bytes because mkfifo, open and the shell script all take the native file
    // name.
    const QByteArray gate = QFile::encodeName(tools.filePath(u"gate"_s));
    const QString passed = tools.filePath(u"passed"_s);
    ASSERT_EQ(::mkfifo(gate.constData(), 0600), 0);
    QFile wrapper(tools.filePath(u"ffmpeg/ffmpeg"_s));
    ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
    // Opening a pipe for reading blocks until a writer opens it, and cat ends when that writer
    // closes. A silencedetect call therefore stands still until the test touches the gate or 20 s
    // pass, then creates `passed` and goes on as the real ffmpeg. Calls without that word reach
    // the real ffmpeg at once.
    wrapper.write("#!/bin/sh\ncase \"$*\" in *silencedetect*) timeout 20 cat '" + gate + "' > /dev/null; : > '" +
                  QFile::encodeName(passed) + "' ;; esac\nexec /usr/bin/ffmpeg \"$@\"\n");
    // Closing flushes the script and has to come before it is run, since Linux refuses to execute
    // a file that is still open for writing.
    wrapper.close();
    ASSERT_TRUE(wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // A road that ends early ends the pass it no longer needs.
    auto engine = std::make_shared<ScriptedRoadEngine>();
    engine->loadError = u"The model is broken."_s;
    SubtitleGenService failing(*database, SystemClock::instance(), FfmpegLocator(tools.path()), engine);
    // The failed load is reported as an event, so generate itself still returns success and no
    // outcome is passed.
    const std::vector<SubtitleGenEvent> failed = generate(failing, runFor(roadSettings()));
    ASSERT_FALSE(failed.empty());
    EXPECT_EQ(failed.back().kind, SubtitleGenEventKind::failed);
    // `passed` appears once the wait on the pipe is over, be it through a writer or the timeout.
    // Its absence shows that the road returned without sitting out the silence pass.
    EXPECT_FALSE(QFile::exists(passed)) << "the silence pass outlived its road";
    engine->loadError.reset();

    bool detectorWaited = false;
    engine->onTranscribe = [&] {
        // Only the first transcription opens the gate. Later ones, including those of the third
        // service below, would find no reader on the pipe and wait 10 s each.
        if (engine->transcribed > 1) return;
        int writer = -1;
        // A non-blocking open for writing fails while a pipe has no reader, so success proves that
        // the silence pass is still waiting while the first chunk is being transcribed. The 10 s
        // limit stays below the script's 20 s.
        detectorWaited = QTest::qWaitFor([&] { return (writer = ::open(gate.constData(), O_WRONLY | O_NONBLOCK)) >= 0; },
                                         10000);
        // Closing the writer gives cat its end of file, which lets the silence pass go on.
        if (writer >= 0) ::close(writer);
    };
    SubtitleGenService gated(*database, SystemClock::instance(), FfmpegLocator(tools.path()), engine);
    const std::vector<SubtitleGenEvent> events = generate(gated, runFor(roadSettings()));
    EXPECT_TRUE(detectorWaited) << "the first chunk waited for the silence pass";
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, SubtitleGenEventKind::completed);
    // Finishes the job as a caller does after saving, so it is no longer an unfinished job of this
    // file when the next run starts.
    ASSERT_TRUE(gated.markCompleted(events.back().jobId));

    // Cuts the silences can move wait for them; a wide slack reaches the clip's pauses.
    SubtitleGenService service(*database, SystemClock::instance(), locator, engine);
    // The plain locator is used from here on, so the silence pass runs without the gate.
    SubtitleGenSettings small = smallChunkSettings();
    small.chunkPlan.slackMs = 3500;
    const std::vector<SubtitleGenEvent> cut = generate(service, runFor(small));
    ASSERT_FALSE(cut.empty());
    const auto stored = service.store().storedPlan(cut.back().jobId, small.chunkPlan);
    ASSERT_TRUE(stored && *stored);
    // Works out the plan again from the same three inputs the road has: the options, the clip's
    // silences and its duration. The stored plan must equal it, which it could not if the road had
    // cut before the silences were known.
    const ChunkPlan expected = planChunks(small.chunkPlan, detectSilences(locator.ffmpegPath(), clip_->path),
                                          probeDurationMs(locator, clip_->path).durationMs);
    // Guards the comparison below: if the silences moved no cut, a road that ignored them would
    // pass as well.
    ASSERT_NE(expected, planChunks(small.chunkPlan, {}, expected.totalMs)) << "the clip's silences move a cut";
    EXPECT_EQ(**stored, expected);
}

TEST_F(GenerationRoadTest, EveryWaitOnABusySpeechWorkerEndsAtAStop) {
    // The worker is held, as by another job's long native call, until the test lets it go.
    struct Hold {
        std::mutex mutex;
        std::condition_variable wake;
        bool entered = false;
        bool released = false;
        // True from the moment the worker is stuck in the hook until the test frees it.
        bool holding() {
            const std::lock_guard lock(mutex);
            return entered && !released;
        }
        // Sets the flag under the mutex so the waiting worker cannot miss it. A second call does
        // no harm, which matters because a failed case below releases early and the end of the
        // test releases again.
        void release() {
            const std::lock_guard lock(mutex);
            released = true;
            wake.notify_all();
        }
    };
    auto hold = std::make_shared<Hold>();
    InferenceEnvironment environment;
    // Blocks whichever thread calls it. As `released` stays true, calls after the release pass
    // straight through.
    environment.prepareGuardFile = [hold] {
        std::unique_lock lock(hold->mutex);
        hold->entered = true;
        hold->wake.wait(lock, [&] { return hold->released; });
        return std::optional<QString>();
    };
    environment.available = [] { return WhisperBackendSet{WhisperBackend::cpu}; };
    // Atomic because the hook may count on the worker's thread while the test reads from its own;
    // shared so the count lives as long as the hook.
    auto binds = std::make_shared<std::atomic<int>>(0);
    environment.bindings = [binds](WhisperBackend) {
        ++*binds;
        return bindWhisperLibrary(QStringLiteral(VLX_SPEECH_LIBRARY));
    };
    auto engine = std::make_unique<InferenceGenerationEngine>(environment);
    const QString model = QString::fromLatin1(kRoadModel);
    const std::vector<float> samples(16000, 0.0f);
    // Runs on a thread of its own because it blocks until hold->release(), which this thread calls
    // further down.
    std::future<bool> holder =
        std::async(std::launch::async, [&] { return engine->loadOutlook(roadProfile(), {}).has_value(); });
    // The cases mean something only once the worker is really occupied, so the test waits for the
    // hook to be entered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hold->holding(); }, 20000));
    const struct Case {
        const char* name;
        std::function<bool(std::stop_token)> call;  // whether it gave an answer
    } waits[] = {
        {"load outlook", [&](std::stop_token stop) { return engine->loadOutlook(roadProfile(), stop).has_value(); }},
        {"load", [&](std::stop_token stop) { return bool(engine->load(roadProfile(), model, stop)); }},
        {"transcribe",
         [&](std::stop_token stop) { return bool(engine->transcribe(roadProfile(), model, samples, {}, stop)); }},
    };
    for (const Case& c : waits) {
        SCOPED_TRACE(c.name);
        std::stop_source stop;
        std::future<bool> answered = std::async(std::launch::async, c.call, stop.get_token());
        // The stop may arrive before the call has begun to wait or while it is waiting; the call
        // has to end in both orders.
        stop.request_stop();
        const bool ended = QTest::qWaitFor(
            [&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000);
        EXPECT_TRUE(ended) << "the wait outlived the stop";
        // Without this release, get() on the next line would block for as long as the worker is
        // held.
        if (!ended) hold->release();
        EXPECT_FALSE(answered.get()) << "a busy worker gave no answer";
    }
    hold->release();
    EXPECT_TRUE(holder.get()) << "the call that held the worker was answered";
    // Answered after everything sent before it.
    (void)engine->loadOutlook(roadProfile(), {});
    // The last loadOutlook queues behind whatever is left on the worker, so an abandoned load
    // would have bound the library by the time it returned.
    EXPECT_EQ(binds->load(), 0) << "a load given up on still ran on the worker";
    engine.reset();
}

TEST_F(GenerationRoadTest, AResumedJobKeepsItsStoredPlanReusesStoredChunksAndRedoesACorruptOne) {
    auto engine = std::make_shared<ScriptedRoadEngine>();
    SubtitleGenService service(*database, SystemClock::instance(), locator, engine);
    const SubtitleGenJobStore& store = service.store();
    const SubtitleGenSettings settings = smallChunkSettings();
    auto made = store.createJob(clip_->path, 7, settings.modelProfileId, subtitleGenSettingsText(settings), 0);
    ASSERT_TRUE(made);
    // A plan of other cuts than the silences give now: its rows must win.
    ChunkPlan stored = planChunks(settings.chunkPlan, {}, 12000);
    // Each chunk is given its end, its index and the cut before it, so the cuts chain 0, 3300,
    // 7700, 12000 and the last one meets the total duration.
    stored.superChunks = {makeSuperChunk(3300, 0, settings.chunkPlan, 0),
                          makeSuperChunk(7700, 1, settings.chunkPlan, 3300),
                          makeSuperChunk(12000, 2, settings.chunkPlan, 7700)};
    ASSERT_TRUE(store.setPlanTotals(made->id, 12000, 3));
    ASSERT_TRUE(store.insertPlannedChunks(made->id, stored));
    // The text "kept from before" is one the scripted engine never gives, so finding it in the
    // result proves that the stored chunk was used.
    ASSERT_TRUE(store.markChunkCompleted(made->id, {stored.superChunks[0], {{2100, 2900, u"kept from before"_s, 0.9, {}}}}, 0));
    // Written through the table function because the store takes typed segments, while this row
    // needs text that is not valid JSON. The chunk still counts as completed, so the road has to
    // notice the damage when it reads it.
    ASSERT_TRUE(database->run([&](DbSession& session) {
        return markSubtitleChunkCompleted(session, made->id, 1, u"{bad"_s, std::nullopt, QDateTime::currentDateTimeUtc());
    }));

    const std::vector<SubtitleGenEvent> events = generate(service, runFor(settings, made->id));
    std::vector<int> started;
    for (const SubtitleGenEvent& event : events) {
        // The same id on each event shows that the handed-in job was continued and no new one was
        // made.
        EXPECT_EQ(event.jobId, made->id);
        if (event.kind == SubtitleGenEventKind::chunkStarted) started.push_back(event.number);
        if (event.kind == SubtitleGenEventKind::planned) {
            EXPECT_EQ(event.number, 3);
        }
    }
    EXPECT_EQ(started, (std::vector{1, 2})) << "the stored chunk is reused, the corrupt one redone";
    ASSERT_EQ(events.back().kind, SubtitleGenEventKind::completed);
    EXPECT_TRUE(events.back().text.contains(u"kept from before"_s));
    // Chunk 1 runs 3100–7700 ms in sub chunks of 2 s: the stored cut decides.
    EXPECT_TRUE(events.back().text.contains(u"00:00:03,100 --> "_s)) << events.back().text.toStdString();
    auto indexes = store.completedChunkIndexes(made->id);
    ASSERT_TRUE(indexes);
    // The redone chunk is stored as well, so all three count as completed.
    EXPECT_EQ(*indexes, (QSet<qint64>{0, 1, 2}));
}

TEST_F(GenerationRoadTest, ACancelStopsTheRoadAndMarksTheJobCancelled) {
    // Asked of the service, as the queue does, or only answered when the
    // road asks, as a pipeline step does.
    for (const bool askedByTheCaller : {false, true}) {
        SCOPED_TRACE(askedByTheCaller ? "the caller's answer" : "the service's cancel");
        auto engine = std::make_shared<ScriptedRoadEngine>();
        SubtitleGenService service(*database, SystemClock::instance(), locator, engine);
        // The job is created inside generate, so its id is first learned from an event; the
        // engine's callback needs it to cancel.
        std::optional<qint64> jobId;
        bool cancel = false;
        engine->onTranscribe = [&] {
            // Set in the middle of the first transcription. From then on the question passed to
            // generate answers yes if the caller is the one asked.
            cancel = true;
            if (jobId && !askedByTheCaller) service.requestCancel(*jobId);
        };
        std::vector<SubtitleGenEvent> events;
        // A cancelled road is a success as a result; the cancel shows in the last event and in the
        // row.
        ASSERT_TRUE(service.generate(
            runFor(smallChunkSettings()),
            [&](const SubtitleGenEvent& event) {
                jobId = event.jobId;
                events.push_back(event);
                return true;
            },
            {}, [&] { return askedByTheCaller && cancel; }));
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().kind, SubtitleGenEventKind::cancelled);
        EXPECT_EQ(engine->transcribed, 1) << "the road stops before the next sub chunk";
        EXPECT_EQ(jobRow(*jobId).status, SubtitleJobStatus::Cancelled);

        // A cancelled job asked for again reports cancelled at once.
        const std::vector<SubtitleGenEvent> again = generate(service, runFor(smallChunkSettings(), *jobId));
        // One event and nothing else: no phase, no plan and no transcription comes before it.
        EXPECT_EQ(again, (std::vector<SubtitleGenEvent>{{SubtitleGenEventKind::cancelled, *jobId, {}, 0}}));
    }
}

TEST_F(GenerationRoadTest, AJobOfAnotherLanguageOrOneAlreadyRunningIsNeverTakenUp) {
    auto engine = std::make_shared<ScriptedRoadEngine>();
    SubtitleGenService service(*database, SystemClock::instance(), locator, engine);
    const SubtitleGenJobStore& store = service.store();
    auto english = store.createJob(clip_->path, 7, u"pocketsphinx-en-us"_s, subtitleGenSettingsText(roadSettings()));
    ASSERT_TRUE(english);

    const std::vector<SubtitleGenEvent> french = generate(service, runFor(roadSettings(u"fr"_s)));
    ASSERT_FALSE(french.empty());
    EXPECT_NE(french.back().jobId, english->id);
    // Asking in another language neither uses the English job nor closes it, because it was not
    // handed in with the run.
    EXPECT_EQ(jobRow(english->id).status, SubtitleJobStatus::Pending);

    std::vector<SubtitleGenEvent> inner;
    bool nested = false;
    engine->onTranscribe = [&] {
        // The first call finds false and goes on; later ones find true and return. The inner run
        // shares this engine, so without the guard each of its transcriptions would start yet
        // another run.
        if (std::exchange(nested, true)) return;
        // Asks for the same job while the outer run is still inside transcribe and so still holds
        // it.
        inner = generate(service, runFor(roadSettings(), english->id));
    };
    const std::vector<SubtitleGenEvent> outer = generate(service, runFor(roadSettings(), english->id));
    ASSERT_FALSE(outer.empty());
    ASSERT_FALSE(inner.empty());
    EXPECT_EQ(outer.back().jobId, english->id);
    EXPECT_NE(inner.back().jobId, english->id) << "a job runs on one road at a time";
}

// A resumed job whose model is no longer the one picked, or whose settings
// cannot be read, is closed when the road makes the file a new job, or every
// start would hand it in again and transcribe the file once more.
TEST_F(GenerationRoadTest, AHandedInJobOfOtherSettingsIsClosedWhenANewJobTakesItsPlace) {
    SubtitleGenService service(*database, SystemClock::instance(), locator, std::make_shared<ScriptedRoadEngine>());
    const SubtitleGenJobStore& store = service.store();
    SubtitleGenSettings gone = roadSettings();
    gone.modelProfileId = u"a-model-no-longer-listed"_s;
    // Two reasons not to continue a job: settings that can be read but name another model, and
    // text that cannot be read at all.
    for (const QString& settingsText : {subtitleGenSettingsText(gone), u"{not json"_s}) {
        auto handed = store.createJob(clip_->path, 7, u"a-model-no-longer-listed"_s, settingsText);
        ASSERT_TRUE(handed);
        const std::vector<SubtitleGenEvent> events = generate(service, runFor(roadSettings(), handed->id));
        ASSERT_FALSE(events.empty());
        EXPECT_NE(events.back().jobId, handed->id);
        EXPECT_EQ(jobRow(handed->id).status, SubtitleJobStatus::Cancelled) << settingsText.toStdString();
        // Completes the new job, so the second round does not find it unfinished and the final
        // check can expect an empty list.
        ASSERT_TRUE(service.markCompleted(events.back().jobId));
    }
    const auto unfinished = database->run([](DbSession& session) { return unfinishedSubtitleJobs(session); });
    ASSERT_TRUE(unfinished);
    EXPECT_TRUE(unfinished->empty());
}

TEST_F(GenerationRoadTest, AnUnreadableFileStoresNothingAndABadModelFailsTheJob) {
    auto engine = std::make_shared<ScriptedRoadEngine>();
    SubtitleGenService service(*database, SystemClock::instance(), locator, engine);
    SubtitleGenRun notMedia = runFor(roadSettings());
    notMedia.videoPath = dir.filePath(u"missing.mkv"_s);
    Result<void> ended;
    // The outcome is passed because an error is expected. With no duration there is no job, and so
    // no event that could name one.
    EXPECT_TRUE(generate(service, notMedia, &ended).empty());
    ASSERT_FALSE(ended);
    EXPECT_TRUE(ended.error().startsWith(u"Couldn't read the audio duration of "_s)) << ended.error().toStdString();
    // Looks up the same file number and path the run used; an empty answer from a working lookup
    // means no job was stored.
    auto none = service.store().findResumableJob(7, notMedia.videoPath);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);

    engine->loadError = u"The model is broken."_s;
    const std::vector<SubtitleGenEvent> events = generate(service, runFor(roadSettings()));
    ASSERT_FALSE(events.empty());
    // Here the job exists before the model is loaded, so the failure becomes an event and the
    // row's lastError, both with the step's name in front.
    EXPECT_EQ(events.back(), (SubtitleGenEvent{SubtitleGenEventKind::failed, events.back().jobId,
                                               u"load_model: The model is broken."_s, 0}));
    const SubtitleGenJob job = jobRow(events.back().jobId);
    EXPECT_EQ(job.status, SubtitleJobStatus::Failed);
    EXPECT_EQ(job.lastError, u"load_model: The model is broken."_s);
}

}  // namespace
}  // namespace vlx
