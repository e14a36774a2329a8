// The program's generation context on a real encrypted library: the review
// status a new generated subtitle starts with comes from the user's rules.
#include "app/shell/subtitle_generation_wiring.h"
#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/db/row_writes.h"
#include "app/db/tables/server_connections.h"
#include "app/db/tables/workflow_rules.h"
#include "app/shell/app_providers.h"
#include "app/subtitles/generation/generation_engine.h"
#include "app/subtitles/generation/generation_request_run.h"
#include "app/subtitles/generation/subtitle_gen_service.h"
#include "app/subtitles/speech/installed_models.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fake_media_server.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace vlx {
namespace {

// Puts the application's providers on top of the fixture's database, so the generation context
// under test is built from the same parts as in the program.
class SubtitleGenerationWiringTest : public test::ShellFixture {
protected:
    void SetUp() override {
        test::ShellFixture::SetUp();
        // The base set-up has to come first, as it makes the settings, the secrets and the
        // database passed on here.
        providers = std::make_unique<AppProviders>(
            AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
        providers->db().bindDatabase(database);
    }
    void TearDown() override {
        // The providers go while the database they are bound to is still open. The base then
        // closes it and waits for its worker, with none of them left to use it.
        providers.reset();
        test::ShellFixture::TearDown();
    }
    // Stores an enabled rule with global scope for the event sent when a generation completes.
    // Conditions and actions are JSON text. A failed insert ends this helper but not the calling
    // test, which goes on with a failure recorded.
    void addRule(const char* conditions, const char* actions) {
        WorkflowRulesCompanion rule;
        rule.name = QStringLiteral("generated subtitles");
        rule.trigger = QStringLiteral("subtitle.generation.completed");
        rule.conditionsJson = QString::fromUtf8(conditions);
        rule.actionsJson = QString::fromUtf8(actions);
        rule.scopeJson = QStringLiteral(R"({"type":"global"})");
        rule.enabled = true;
        rule.createdAt = QDateTime::currentDateTime();
        rule.updatedAt = QDateTime::currentDateTime();
        ASSERT_TRUE(database->run([&](DbSession& session) {
            return insertRow(session, WorkflowRules::definition(), WorkflowRules::cells(rule), InsertMode::Plain);
        }));
    }

    BackgroundWorkGate gate;
    ChildProcesses children;
    test::ManualClock clock;
    std::unique_ptr<AppProviders> providers;
};

// The rule matches on the language alone, so "fr" is approved even without a confidence, while
// "en" matches no rule and stays pending.
TEST_F(SubtitleGenerationWiringTest, ARuleThatAutoApprovesTheLanguageStartsItsSubtitleApproved) {
    addRule(R"({"eq":["track.language","fr"]})", R"([{"type":"auto_approve"}])");
    const GenerationContext context = makeGenerationContext(providers->core(), providers->db(), [] { return nullptr; });
    // An empty function would throw when called, so its presence is checked first.
    ASSERT_TRUE(context.registration.reviewStatus);
    const QString video = dir.filePath(QStringLiteral("Film (2001).mkv"));
    EXPECT_EQ(context.registration.reviewStatus({QStringLiteral("fr"), video, std::nullopt}), ReviewStatus::Approved);
    EXPECT_EQ(context.registration.reviewStatus({QStringLiteral("en"), video, std::nullopt}), ReviewStatus::Pending);
}

// The built-in English rule, as seeded, approves what the engine heard with
// confidence: the event carries the segments' mean confidence.
TEST_F(SubtitleGenerationWiringTest, TheSeededEnglishRuleApprovesAConfidentSubtitle) {
    ASSERT_TRUE(database->run([](DbSession& session) -> DbResult<void> {
        if (auto seeded = seedBuiltInWorkflowRules(session, QDateTime::currentDateTimeUtc()); !seeded)
            return tl::make_unexpected(seeded.error());
        return {};
    }));
    const GenerationContext context = makeGenerationContext(providers->core(), providers->db(), [] { return nullptr; });
    const QString video = dir.filePath(QStringLiteral("Film (2001).mkv"));
    // The rows vary one thing at a time. English passes at 0.9 but not at 0.5, a missing
    // confidence is not taken as high, and French at 0.95 shows that confidence does not help a
    // language the rule does not cover.
    struct Case {
        QString language;
        std::optional<double> confidence;
        ReviewStatus status;
    } cases[] = {
        {QStringLiteral("en"), 0.9, ReviewStatus::Approved},
        {QStringLiteral("en"), 0.5, ReviewStatus::Pending},
        {QStringLiteral("en"), std::nullopt, ReviewStatus::Pending},
        {QStringLiteral("fr"), 0.95, ReviewStatus::Pending},
    };
    for (const Case& c : cases) {
        // A missing confidence is printed as -1, which no row uses as a real value.
        EXPECT_EQ(context.registration.reviewStatus({c.language, video, c.confidence}), c.status)
            << c.language.toStdString() << " " << c.confidence.value_or(-1);
    }
}

// The content check asks the user's media servers for a season's episodes in
// online mode, which is on until the user switches it off.
TEST_F(SubtitleGenerationWiringTest, TheContentCheckAsksTheServersUnlessOnlineModeIsOff) {
    // The server's token has to equal the secret stored below, as the lookup signs in with what it
    // finds there.
    test::FakeMediaServer server(test::FakeMediaServer::Kind::jellyfin, "token-1");
    server.addShow({"77", "Harbour Lights", {{1, 1, "The Keeper", std::nullopt}, {1, 2, "Fog Bell", std::nullopt}}});
    ASSERT_TRUE(server.start());
    ServerConnectionRow connection;
    connection.serverType = test::FakeMediaServer::typeName(test::FakeMediaServer::Kind::jellyfin);
    connection.name = QStringLiteral("home");
    connection.url = server.baseUrl();
    connection.tokenKey = QStringLiteral("server_token_1");
    // The connection row holds just the name of the secret; the token itself goes into the secure
    // store under that name.
    ASSERT_TRUE(secrets->writeSecret(*connection.tokenKey, QStringLiteral("token-1")));
    ASSERT_TRUE(writeServerConnectionRow(*database, connection).has_value());
    const GenerationContext context = makeGenerationContext(providers->core(), providers->db(), [] { return nullptr; });
    const auto& lists = context.registration.episodeCheck.episodeLists;
    ASSERT_TRUE(lists);

    // Makes sure that the key is absent, so the first lookup tests the default and not a stored
    // value.
    ASSERT_FALSE(settings->contains(QStringLiteral("use_online_mode")));
    const auto unset = lists(QStringLiteral("Harbour Lights"), 1);
    ASSERT_TRUE(unset.has_value());
    // Both episodes of season 1 added to the server above come back.
    EXPECT_EQ(unset->size(), 2u);

    settings->setBool(QStringLiteral("use_online_mode"), false);
    // The same function object gives a different answer after the switch, so the setting is read
    // at each call and not fixed when the context is made. Offline gives no answer at all, which
    // differs from a season without episodes.
    EXPECT_FALSE(lists(QStringLiteral("Harbour Lights"), 1).has_value());
}

// A pipeline's generation that finds no speech model on disk starts no job,
// and says why in the step's words: a missing model is never downloaded.
TEST_F(SubtitleGenerationWiringTest, APipelineGenerationWithoutAModelOnDiskStartsNoJob) {
    ModelProfile profile;
    profile.profileId = QStringLiteral("whisper-small");
    profile.displayName = QStringLiteral("Whisper small");
    profile.hfFile = QStringLiteral("ggml-small.bin");
    // The same profile without a file name, for the case where there is nothing to look for on
    // disk.
    ModelProfile nameless = profile;
    nameless.hfFile.reset();
    // Built by hand instead of from the providers, so the profiles can change from case to case
    // and a download request can be noticed.
    GenerationContext context;
    context.defaults = [] { return GenerationDefaults{}; };
    bool downloadAsked = false;
    // Stands in for the download. It answers at once with a path, so a generation that wrongly
    // asked for the model would go on and be caught by the flag instead of hanging.
    context.modelPath = [&downloadAsked](const ModelProfile&, ModelDownloadProgress) {
        downloadAsked = true;
        return QtFuture::makeReadyFuture(Result<QString>(QStringLiteral("/downloaded/ggml-small.bin")));
    };
    // This folder is never created, so no profile can have its model in it.
    const ModelStore store{dir.filePath(QStringLiteral("models")), {}};
    const SubtitleGenerationAsk ask{dir.filePath(QStringLiteral("Film (2001).mkv")), QStringLiteral("en"),
                                    std::nullopt};
    struct Case {
        const char* name;
        std::vector<ModelProfile> profiles;
        const char* detail;
    };
    const Case cases[] = {
        {"no speech profile",
         {},
         "No ASR model profile available. Configure one in Settings → AI Models before adding a subtitle_generate "
         "step."},
        {"a model not on disk",
         {profile},
         "ASR model \"Whisper small\" is not installed on disk. Download it from Settings → AI Models before "
         "running this pipeline."},
        {"a profile naming no file", {nameless}, "The model whisper-small names no file to load."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refers to the current case without copying it, which works because the function is
        // replaced in each round before it is used again.
        context.asrProfiles = [&c] { return c.profiles; };
        const SubtitleGenerationAnswer answer = generateForPipeline(context, store, ask, [] { return false; });
        // Not started is a different outcome from failed: it says that the request was turned down
        // before a job existed.
        EXPECT_EQ(answer.outcome, SubtitleGenerationAnswer::Outcome::notStarted);
        EXPECT_EQ(answer.detail, QString::fromUtf8(c.detail));
    }
    // Checked once after the loop, as the flag would stay set if any of the three cases had asked.
    EXPECT_FALSE(downloadAsked);
}

// Says the mock engine's placeholder for every stretch of audio, which the
// sidecar writer refuses to keep.
class PlaceholderEngine final : public GenerationEngine {
public:
    std::optional<LoadOutlook> loadOutlook(const ModelProfile&, std::stop_token) override { return std::nullopt; }
    // Accepts whatever file it is given, which is why an empty model file is enough for the tests
    // below.
    Result<void> load(const ModelProfile&, const QString&, std::stop_token) override { return {}; }
    Result<std::vector<GeneratedSegment>> transcribe(const ModelProfile&, const QString&,
                                                     const std::vector<float>& samples, const TranscribeOptions&,
                                                     std::stop_token) override {
        // The cue ends at this length or at 1500, whichever is smaller: 64000 samples give 4000
        // and the cue ends at 1500, while 8000 samples give 500 and it ends there.
        const qint64 length = static_cast<qint64>(samples.size()) / 16;
        return std::vector<GeneratedSegment>{
            {0, std::min<qint64>(length, 1500), QStringLiteral("[mock:x] cue 0 (en)"), 0.75, {}}};
    }
};

// A four-second tone for a video, and a generation road over the real
// service whose engine says the mock placeholder, with its model on disk.
class PipelineGenerationTest : public SubtitleGenerationWiringTest {
protected:
    // Prepares what a generation needs before it can start: a file with sound, a profile, and that
    // profile's model on disk. With the model missing, the request would be turned down before the
    // engine or the sidecar writer was reached.
    void SetUp() override {
        SubtitleGenerationWiringTest::SetUp();
        video = dir.filePath(QStringLiteral("Film (2001).mkv"));
        QProcess ffmpeg;
        // The tone comes from ffmpeg's own signal generator, so no media file has to be kept with
        // the tests, but ffmpeg must be on the path.
        ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                                QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                                QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=4"),
                                                QStringLiteral("-c:a"), QStringLiteral("flac"), video});
        // This is also false when ffmpeg could not be started, so the exit code is read only once
        // there is one.
        ASSERT_TRUE(ffmpeg.waitForFinished(30000));
        ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        ModelProfile profile;
        profile.profileId = QStringLiteral("pocketsphinx-en-us");
        profile.modelFamily = QStringLiteral("whisper");
        profile.hfFile = QStringLiteral("mdef");
        // The service works on the fixture's database, so the jobs it keeps can be read back with
        // SQL; the engine is the one part replaced.
        context.service = std::make_shared<SubtitleGenService>(*database, clock, FfmpegLocator(std::nullopt),
                                                               std::make_shared<PlaceholderEngine>());
        // The profile is copied into the function because the local one ends with this method.
        context.asrProfiles = [profile] { return std::vector<ModelProfile>{profile}; };
        context.defaults = [] { return GenerationDefaults{}; };
        // The folder is worked out from the store and the profile by the same function for making
        // it and for placing the file, so the two cannot drift apart.
        ASSERT_TRUE(QDir().mkpath(modelFolderPath(store, profile)));
        QFile model(QDir(modelFolderPath(store, profile)).filePath(*profile.hfFile));
        // Opening for writing creates the file, and it stays empty; the handle closes at the end
        // of the method.
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    }
    // Runs one English generation for the prepared video and returns its final answer, so a caller
    // can read the database straight afterwards.
    SubtitleGenerationAnswer generate() {
        return generateForPipeline(context, store, {video, QStringLiteral("en"), std::nullopt}, [] { return false; });
    }
    // Collects the first column of the rows as integers. A failed query is recorded as a test
    // failure and does not stop the caller, which then gets whatever was read, normally an empty
    // list.
    std::vector<qint64> query(const char* sql, SqlParams params = {}) {
        std::vector<qint64> values;
        EXPECT_TRUE(database->run([&](DbSession& session) {
            return session.query(sql, params, [&](const ResultRow& row) {
                values.push_back(row.integer(0));
                return true;
            });
        }));
        return values;
    }

    QString video;
    GenerationContext context;
    // Uses the fixture's temporary folder, which already exists because base members are made
    // before these.
    ModelStore store{dir.filePath(QStringLiteral("models")), {}};
};

// A pipeline's generation whose transcript the sidecar writer refuses fails
// with the writer's reason, told apart from a failed transcription.
TEST_F(PipelineGenerationTest, ARefusedSidecarSaysSo) {
    const SubtitleGenerationAnswer answer = generate();
    // Failed, not notStarted: the model was found and the transcription ran, and the refusal came
    // when the result was to be written.
    EXPECT_EQ(answer.outcome, SubtitleGenerationAnswer::Outcome::failed);
    // Just the beginning is compared, as the writer's own explanation goes on after it.
    EXPECT_TRUE(answer.detail.startsWith(QStringLiteral("Generation finished but writing the sidecar failed: The "
                                                        "subtitle was made but could not be kept (Refusing to save "
                                                        "placeholder")))
        << answer.detail.toStdString();
}

// Each job is kept under the video's Switching Yard item: a video without
// one gets a new item, made once.
TEST_F(PipelineGenerationTest, TheJobIsKeptUnderTheVideosItem) {
    // The answers are left unread: both runs end in the refusal tested above, and their jobs must
    // be kept all the same.
    generate();
    generate();
    const std::vector<qint64> items = query(
        "SELECT id FROM media_items WHERE original_path = ? AND file_name = 'Film (2001).mkv' AND extension = '.mkv' "
        "AND type = 'Unknown' AND status = 'Pending'",
        {video});
    // Exactly one item after two runs shows that the second run found the first one's item. The
    // check also has to stop the case, since the next line reads the first element.
    ASSERT_EQ(items.size(), 1u);
    // Two jobs, both pointing to the same item: were its id 7, the list would be 7, 7.
    EXPECT_EQ(query("SELECT media_item_id FROM subtitle_gen_jobs ORDER BY id"),
              (std::vector<qint64>{items[0], items[0]}));
}

}  // namespace
}  // namespace vlx
