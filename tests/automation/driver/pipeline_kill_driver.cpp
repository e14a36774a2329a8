// The program the pipeline kill test starts, kills and starts again: as the
// application does at start, it settles the file steps a killed run left
// open and restores the run queue, then does one piece of work and exits:
//
//   vlx_pipeline_kill_driver <application-data folder> run <video>
//   vlx_pipeline_kill_driver <application-data folder> run-action <video>
//   vlx_pipeline_kill_driver <application-data folder> resume
//
// "run" saves (once) a pipeline "Tidy" of two regular-expression renames
// ("raw." taken off the front, then "Show." made "Show - ") and queues the
// video through it as a watch folder does; "run-action" queues it through the
// built-in action of the first rename's profile instead; "resume" only lets
// the restored queue run. Both wait until the queue is idle. VLX_TEST_CRASHPOINT kills it
// at a named point. Exit code 0 after a complete pass, 3 when recovery left
// steps it could not settle, 5 when the queue did not end in time, 6 when the
// library did not close, 2 on a wrong call.
#include "app/automation/pipelines/pipeline_executor.h"
#include "app/automation/pipelines/pipeline_lanes.h"
#include "app/automation/pipelines/pipeline_run_queue.h"
#include "app/automation/pipelines/pipeline_template_store.h"
#include "app/automation/pipelines/steps/regex_rename_step.h"
#include "app/core/settings_store.h"
#include "app/db/tables/rename_profiles.h"
#include "app/naming/rules/rule_json.h"
#include "app/track_record/recovery/file_op_recovery.h"
#include "tests/catalog/test_database.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

using namespace std::chrono_literals;

void say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

std::optional<qint64> savedProfile(vlx::LibraryDatabase& database, const QString& pattern, const QString& replacement) {
    vlx::RenameRule rule;
    rule.pattern = pattern;
    rule.replacement = replacement;
    vlx::RenameProfile profile;
    profile.name = pattern;
    profile.rulesJson = vlx::encodeRenameRules({rule});
    if (!vlx::saveRenameProfile(database, profile)) return std::nullopt;
    return profile.id;
}

// The id of the pipeline "Tidy", saved with its two profiles the first time.
std::optional<qint64> tidyPipeline(vlx::LibraryDatabase& database, const vlx::PipelineTemplateStore& store) {
    auto listed = store.listTemplates();
    if (!listed) return std::nullopt;
    for (const vlx::PipelineTemplate& pipeline : *listed) {
        if (pipeline.id > 0 && pipeline.name == QLatin1String("Tidy")) return pipeline.id;
    }
    const auto first = savedProfile(database, QStringLiteral("^raw\\."), QString());
    const auto second = savedProfile(database, QStringLiteral("^Show\\."), QStringLiteral("Show - "));
    if (!first || !second) return std::nullopt;
    vlx::PipelineTemplate pipeline;
    pipeline.name = QStringLiteral("Tidy");
    pipeline.stepsJson = QStringLiteral(R"([{"kind":"regex_rename","settings":{"renameProfileId":%1}},)"
                                        R"({"kind":"regex_rename","settings":{"renameProfileId":%2}}])")
                             .arg(*first)
                             .arg(*second);
    auto saved = store.savePipelineTemplate(pipeline);
    if (!saved) return std::nullopt;
    return saved->id;
}

int runQueue(vlx::LibraryDatabase& database, vlx::SettingsStore& settings, const QStringList& command) {
    vlx::PipelineTemplateStore store(database, settings);
    vlx::PipelineLanes lanes;
    vlx::PipelineExecutor executor(database, {{QStringLiteral("regex_rename"),
                                               std::make_shared<vlx::RegexRenameStepAdapter>(database)}},
                                   lanes);
    vlx::PipelineRunQueue::Dependencies deps;
    deps.database = &database;
    deps.executor = &executor;
    deps.lanes = &lanes;
    deps.settings = &settings;
    deps.findTemplate = [&store](qint64 id) {
        auto found = store.getPipelineTemplate(id);
        return found ? *found : std::nullopt;
    };
    deps.findBuiltInNamed = [&store](const QString& name) { return vlx::builtInTemplateNamed(store, name); };
    vlx::PipelineRunQueue queue(std::move(deps));
    queue.restore();
    if (command.first() != QLatin1String("resume")) {
        auto pipeline = tidyPipeline(database, store);
        if (pipeline && command.first() == QLatin1String("run-action"))
            pipeline = vlx::builtInTemplateNamed(store, QStringLiteral("^raw\\."));
        if (!pipeline) return 5;
        if (!queue.enqueueRun(*pipeline, command.at(1), QStringLiteral("Watch folder In"))) say(QStringLiteral("refused"));
    }
    if (!queue.waitUntilIdle(60s)) return 5;
    queue.close();
    return settings.flush(10s) ? 0 : 5;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool run =
        arguments.size() == 4 && (arguments[2] == QLatin1String("run") || arguments[2] == QLatin1String("run-action"));
    const bool resume = arguments.size() == 3 && arguments[2] == QLatin1String("resume");
    if (!run && !resume) {
        say(QStringLiteral("usage: vlx_pipeline_kill_driver <folder> run|run-action <video> | resume"));
        return 2;
    }
    std::shared_ptr<vlx::LibraryDatabase> database = vlx::test::openTestDatabase(arguments[1]);
    vlx::SettingsStore settings(QDir(arguments[1]).filePath(QStringLiteral("settings.json")));
    const QStringList unsettled = vlx::recoverUnfinishedFileOps(*database).unresolved;
    for (const QString& line : unsettled) say(QStringLiteral("unresolved: ") + line);
    const int code = unsettled.isEmpty() ? runQueue(*database, settings, arguments.mid(2)) : 3;
    if (auto closed = vlx::closeLibraryDatabase(database, std::chrono::seconds(20)); !closed) {
        say(QStringLiteral("not closed: ") + closed.error().message);
        return 6;
    }
    return code;
}
