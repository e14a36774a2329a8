// The program's generation context on a real encrypted library: the review
// status a new generated subtitle starts with comes from the user's rules.
#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/db/row_writes.h"
#include "app/db/tables/workflow_rules.h"
#include "app/shell/app_providers.h"
#include "app/shell/subtitle_generation_wiring.h"
#include "app/subtitles/generation/generation_request_run.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

namespace vlx {
namespace {

class SubtitleGenerationWiringTest : public test::ShellFixture {
protected:
    void SetUp() override {
        test::ShellFixture::SetUp();
        providers = std::make_unique<AppProviders>(
            AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
        providers->db().bindDatabase(database);
    }
    void TearDown() override {
        providers.reset();
        test::ShellFixture::TearDown();
    }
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

TEST_F(SubtitleGenerationWiringTest, ARuleThatAutoApprovesTheLanguageStartsItsSubtitleApproved) {
    addRule(R"({"eq":["track.language","fr"]})", R"([{"type":"auto_approve"}])");
    const GenerationContext context = makeGenerationContext(providers->core(), providers->db(), [] { return nullptr; });
    ASSERT_TRUE(context.registration.reviewStatus);
    const QString video = dir.filePath(QStringLiteral("Film (2001).mkv"));
    EXPECT_EQ(context.registration.reviewStatus(QStringLiteral("fr"), video), ReviewStatus::approved);
    EXPECT_EQ(context.registration.reviewStatus(QStringLiteral("en"), video), ReviewStatus::pending);
}

}  // namespace
}  // namespace vlx
