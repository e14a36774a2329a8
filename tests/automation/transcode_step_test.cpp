// The transcode step against the real transcode queue on this (the UI)
// thread, the step on a worker as in a pipeline run: a finished conversion
// hands on its new file, and neither a cancelled run nor a closed queue
// leaves the step waiting. Real ffmpeg on a generated clip; a stand-in
// ffmpeg that never ends for the waits.
#include "app/automation/pipelines/steps/transcode_job_port.h"
#include "app/automation/pipelines/steps/transcode_step.h"
#include "app/core/child_processes.h"
#include "app/core/process_runner.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/media/transcode/queue/transcode_queue_service.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <future>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Writes a little, then ignores SIGTERM and never ends by itself.
const QByteArray kEndlessFfmpeg =
    "for last; do :; done\n"
    "echo 'Duration: 00:01:00.00, start: 0.000000' >&2\n"
    "printf 'half an encode' > \"$last\"\n"
    "trap '' TERM\n"
    "while :; do sleep 0.1; done\n";

// Runs the event loop of this thread until `done` or the limit.
bool processEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// A transcode step running on a worker against its own queue. Going out of
// scope cancels the step and closes the port first, so a failed expectation
// never leaves the test waiting for the worker.
struct StepOnWorker {
    std::unique_ptr<TranscodeQueueService> service;
    std::unique_ptr<QueuedTranscodeJobPort> port;
    std::unique_ptr<TranscodeStepAdapter> step;
    PipelineCancelToken* token = nullptr;
    std::future<PipelineStepResult> result;

    ~StepOnWorker() {
        if (token) token->cancel();
        if (port) port->close();
        if (result.valid()) result.wait();
    }
    bool ended(std::chrono::milliseconds limit) {
        return processEventsUntil([&] { return result.wait_for(0s) == std::future_status::ready; }, limit);
    }
};

class TranscodeStepTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dir.filePath(u"app"_s));
    SettingsStore settings{dir.filePath(u"settings.json"_s)};
    QThreadPool threads;
    ChildProcesses children;
    PipelineCancelToken token;

    QString clip() {
        const QString path = dir.filePath(u"media/clip.mkv"_s);
        QDir().mkpath(QFileInfo(path).path());
        ProcessRequest request(u"/usr/bin/ffmpeg"_s,
                               {u"-hide_banner"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                                u"testsrc=duration=1:size=160x120:rate=25"_s, u"-c:v"_s, u"mpeg4"_s, path},
                               60s);
        EXPECT_TRUE(ProcessRunner().run(request).succeeded());
        return path;
    }
    FfmpegEngine::Options endlessEngine() {
        const QString folder = dir.filePath(u"bin"_s);
        QDir().mkpath(folder);
        const QString script = test::writeFile(folder, u"ffmpeg"_s, "#!/bin/sh\n" + kEndlessFfmpeg);
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FfmpegEngine::Options options;
        options.locator = FfmpegLocator(std::nullopt, folder);
        options.registry = &children;
        return options;
    }
    FfmpegEngine::Options realEngine() {
        FfmpegEngine::Options options;
        options.locator = FfmpegLocator(std::nullopt, u"/usr/bin"_s);
        options.registry = &children;
        return options;
    }
    std::unique_ptr<TranscodeQueueService> queue(FfmpegEngine::Options engine) {
        TranscodeQueueService::Dependencies deps;
        deps.database = database.get();
        deps.threads = &threads;
        deps.engine = std::move(engine);
        deps.locator = FfmpegLocator(std::nullopt, u"/usr/bin"_s);
        deps.capabilities = [] {
            GpuCapabilityReport report = GpuCapabilityReport::empty();
            report.softwareEncoders = {u"libx264"_s, u"aac"_s};
            return report;
        };
        deps.hdrFormatOf = [](const QString&) { return std::optional<QString>(u"none"_s); };
        deps.settings = &settings;
        return std::make_unique<TranscodeQueueService>(std::move(deps));
    }
    PipelineStepInput input(const QString& path) {
        PipelineStep step;
        step.kind = u"transcode"_s;
        step.settings = Json{{"profileId", -8}, {"originalAfter", "version"}, {"versionTag", "remux"}};
        return {path, step, &token, std::nullopt};
    }
    // The step on a worker, as a run would have it, against a new queue.
    void startStep(StepOnWorker& run, FfmpegEngine::Options engine, const QString& path) {
        run.token = &token;
        run.service = queue(std::move(engine));
        run.port = std::make_unique<QueuedTranscodeJobPort>(run.service.get());
        run.step = std::make_unique<TranscodeStepAdapter>(*database, *run.port);
        run.result = std::async(std::launch::async, [step = run.step.get(), in = input(path)] { return step->run(in); });
    }
    static bool jobRunning(const TranscodeQueueService& service) {
        const auto jobs = service.snapshot();
        return std::any_of(jobs.begin(), jobs.end(),
                           [](const TranscodeJob& job) { return job.status == TranscodeStatus::running; });
    }
};

TEST_F(TranscodeStepTest, AFinishedConversionHandsOnItsNewFile) {
    const QString source = clip();
    StepOnWorker run;
    startStep(run, realEngine(), source);
    ASSERT_TRUE(run.ended(90s));
    const PipelineStepResult ended = run.result.get();
    ASSERT_EQ(ended.status, StepOutcome::Succeeded) << ended.error.value_or(QString()).toStdString();
    ASSERT_TRUE(ended.newPath);
    EXPECT_TRUE(QFileInfo(*ended.newPath).isFile());
    EXPECT_NE(*ended.newPath, source);
    EXPECT_TRUE(QFileInfo(source).isFile());
}

TEST_F(TranscodeStepTest, CancellingTheRunEndsTheWaitAtOnceAndStopsTheJob) {
    StepOnWorker run;
    startStep(run, endlessEngine(), clip());
    ASSERT_TRUE(processEventsUntil([&] { return jobRunning(*run.service); }, 30s));
    token.cancel();
    ASSERT_TRUE(run.ended(5s));
    EXPECT_EQ(run.result.get().status, StepOutcome::Cancelled);
    // The cancel reached the queue, which stops the conversion.
    EXPECT_TRUE(processEventsUntil([&] { return !jobRunning(*run.service); }, 30s));
}

TEST_F(TranscodeStepTest, ClosingTheQueueEndsTheWaitAtOnce) {
    StepOnWorker run;
    startStep(run, endlessEngine(), clip());
    ASSERT_TRUE(processEventsUntil([&] { return jobRunning(*run.service); }, 30s));
    run.service.reset();  // stops its run and waits for it, here on the UI thread
    ASSERT_TRUE(run.ended(5s));
    const PipelineStepResult ended = run.result.get();
    EXPECT_EQ(ended.status, StepOutcome::Failed);
    EXPECT_EQ(ended.error, u"The transcode queue closed before the job finished."_s);
}

TEST_F(TranscodeStepTest, AJobMissingFromTheQueuesListsEndsTheWait) {
    auto service = queue(endlessEngine());
    constexpr qint64 unknownJob = 4711;
    const auto ready = [](const std::future<TranscodeRunStatus>& waited) {
        return waited.wait_for(0s) == std::future_status::ready;
    };
    {
        // The queue publishes nothing: the wait gives up at its limit.
        std::future<TranscodeRunStatus> waited;  // outlives the port, whose end releases a stuck wait
        QueuedTranscodeJobPort port(service.get(), 300ms);
        waited = std::async(std::launch::async, [&] { return port.waitForEnd(unknownJob, token); });
        ASSERT_TRUE(processEventsUntil([&] { return ready(waited); }, 10s));
        const TranscodeRunStatus ended = waited.get();
        EXPECT_EQ(ended.phase, TranscodeRunPhase::failed);
        EXPECT_EQ(ended.message, QString::fromLatin1(QueuedTranscodeJobPort::kNeverListed));
    }
    // A list published during the wait without the job: it was removed.
    std::future<TranscodeRunStatus> waited;
    QueuedTranscodeJobPort port(service.get());
    waited = std::async(std::launch::async, [&] { return port.waitForEnd(unknownJob, token); });
    ASSERT_TRUE(processEventsUntil(
        [&] {
            Q_EMIT service->jobsChanged(service->snapshot());
            return ready(waited);
        },
        10s));
    EXPECT_EQ(waited.get().phase, TranscodeRunPhase::cancelled);
}

TEST_F(TranscodeStepTest, SettingsThatCannotWorkFailBeforeAnythingIsQueued) {
    const QString source = clip();
    auto service = queue(realEngine());
    QueuedTranscodeJobPort port(service.get());
    TranscodeStepAdapter step(*database, port);
    struct Case {
        Json settings;
        QString startOfError;
    };
    const Case cases[] = {
        {Json::object(), u"Transcode step is missing its compute profile."_s},
        {Json{{"profileId", -1}, {"originalAfter", "version"}}, u"This transcode step keeps the original as a second version but has no version tag"_s},
        {Json{{"profileId", -1}, {"originalAfter", "move"}, {"moveTo", "tier"}}, u"This transcode step is set to move the original but names no place"_s},
        {Json{{"profileId", -1}, {"originalAfter", "recycle"}}, u"This transcode step has an unknown \"After transcoding\" choice (\"recycle\")."_s},
        {Json{{"profileId", -50}}, u"Could not enqueue transcode: Unknown built-in transcode profile id -50"_s},
    };
    for (const Case& c : cases) {
        PipelineStepInput in = input(source);
        in.step.settings = c.settings;
        const auto ended = step.run(in);
        EXPECT_EQ(ended.status, StepOutcome::Failed);
        EXPECT_TRUE(ended.error.value_or(QString()).startsWith(c.startOfError)) << ended.error.value_or(QString()).toStdString();
    }
    EXPECT_TRUE(service->snapshot().empty());
    PipelineStepInput subtitle = input(dir.filePath(u"media/clip.srt"_s));
    EXPECT_FALSE(step.needsLane(subtitle));
    subtitle.step.settings["skipIfNotVideo"] = false;
    EXPECT_TRUE(step.needsLane(subtitle));
}

}  // namespace
}  // namespace vlx
