// The rules behind the Pipelines panel: "Runs when" choices, moves and
// removals of steps, the fallback texts, the step summaries, the template
// list and the run card's texts. Step lists come in as the JSON the
// templates store.
#include "app/automation/pipeline_screens/ai_pipeline_guide.h"
#include "app/automation/pipeline_screens/queue_file_collection.h"
#include "app/automation/pipeline_screens/rename_rule_preview.h"
#include "app/automation/pipeline_screens/run_queue_texts.h"
#include "app/automation/pipeline_screens/step_order_rules.h"
#include "app/automation/pipeline_screens/step_settings_choices.h"
#include "app/automation/pipeline_screens/step_summaries.h"
#include "app/automation/pipeline_screens/template_list_rules.h"
#include "app/automation/pipeline_screens/transcode_step_choices.h"
#include "app/automation/pipeline_screens/trigger_card_rules.h"
#include "app/automation/pipeline_screens/watchfolder_paths.h"

#include "app/naming/routines/profile_as_template.h"
#include "app/naming/rules/ready_made_rules.h"
#include "tests/support/refusal_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Step text goes in as a raw JSON literal and comes out through the same decoder the templates
// use, so a test covers the stored form as well as the screen rule. The first helper gives a list,
// the second a single step for the summaries, and the third wraps the raw text in a template for
// the list, count and guide tests. Step indexes in code, in stored inputs and in choice keys start
// at 0, while the texts shown to the user start at 1. Most tests are pure calls on values; the
// dropped-folder test also needs a real directory.
std::vector<PipelineStep> screenSteps(const char* json) {
    return decodePipelineSteps(QString::fromUtf8(json));
}

// Expects an array of exactly one step. The size check does not stop the test, so the literal has
// to decode to at least one step before front() is reached.
PipelineStep screenStep(const char* json) {
    const auto steps = screenSteps(json);
    EXPECT_EQ(steps.size(), 1u);
    return steps.front();
}

// Each template gets the same name, so tests that check names either expect "Tidy" or set their
// own. The id and the built-in flag are passed separately because the list rules look at both.
PipelineTemplate screenTemplate(qint64 id, const char* steps, bool builtIn = false) {
    PipelineTemplate pipeline;
    pipeline.id = id;
    pipeline.name = u"Tidy"_s;
    pipeline.isBuiltIn = builtIn;
    pipeline.stepsJson = QString::fromUtf8(steps);
    return pipeline;
}

TEST(PipelineScreenRulesTest, RunsWhenChoicesShowWhatTheStepFollows) {
    // Four ways of following: step 0 has nothing above it, step 1 is a fallback with no stored
    // inputs, step 2 is an Always step with two inputs, and step 3 is a plain step with two
    // inputs.
    const auto steps = screenSteps(R"([{"kind":"lookup"},{"kind":"rename","runWhen":"failed"},
        {"kind":"transcode","runWhen":"always","inputs":[0,1]},{"kind":"move_to_library","inputs":[0,2]}])");
    // The first step has nothing to follow, so it gets no choices at all.
    EXPECT_TRUE(runsWhenChoices(steps, 0).isEmpty());
    EXPECT_EQ(runsWhenChoices(steps, 1), (QStringList{u"succeeded"_s, u"failed:0"_s, u"always:0"_s}));
    // No inputs are stored, so the fallback is taken to watch the step right above: index 1 gives
    // the key "failed:0".
    EXPECT_EQ(currentRunsWhenChoice(steps[1], 1), u"failed:0"_s);
    // An Always step with two inputs fits none of the single-step keys, so it is shown as
    // "custom". That entry is offered for this step but is missing from the list for step 1 above.
    EXPECT_EQ(currentRunsWhenChoice(steps[2], 2), u"custom"_s);
    EXPECT_EQ(runsWhenChoices(steps, 2).last(), u"custom"_s);
    // Two inputs alone do not make a step custom. With the default "succeeded" condition, inputs
    // [0,2] still read as the plain choice.
    EXPECT_EQ(currentRunsWhenChoice(steps[3], 3), u"succeeded"_s);
    // The key's index is turned into a step number: "failed:0" reads "Step 1", "always:1" reads
    // "step 2".
    EXPECT_EQ(runsWhenChoiceLabel(steps, u"failed:0"_s), u"Step 1 (Look up) failed"_s);
    EXPECT_EQ(runsWhenChoiceLabel(steps, u"always:1"_s), u"Always, after step 2 (Smart rename)"_s);
    EXPECT_EQ(runsWhenChoiceLabel(steps, u"custom"_s), u"As the imported file set it"_s);
}

TEST(PipelineScreenRulesTest, AFallbackClearsContinueOnTheStepItWatches) {
    // Both the step to be watched (index 1) and the step that becomes the fallback (index 3) start
    // with continueOnFailure set, so the test can tell the two clearings apart.
    const auto steps = screenSteps(R"([{"kind":"lookup"},{"kind":"rename","continueOnFailure":true},
        {"kind":"transcode"},{"kind":"move_to_library","continueOnFailure":true}])");
    const RunsWhenApplied applied = applyRunsWhenChoice(steps, 3, u"failed:1"_s);
    // Names the watched step whose flag was cleared. The fallback loses its own flag too, but that
    // is not reported here.
    EXPECT_EQ(applied.clearedContinue, 1);
    EXPECT_FALSE(applied.steps[1].continueOnFailure);
    EXPECT_FALSE(applied.steps[3].continueOnFailure);
    EXPECT_EQ(applied.steps[3].runWhen, StepRunWhen::Failed);
    EXPECT_EQ(applied.steps[3].inputs, std::vector<int>{1});
    // Once step 1 is watched it may not be set to continue again, while step 2, which nothing
    // watches, still may.
    EXPECT_FALSE(mayContinueOnFailure(applied.steps, 1));
    EXPECT_TRUE(mayContinueOnFailure(applied.steps, 2));
    // A key naming no step above changes nothing.
    EXPECT_EQ(applyRunsWhenChoice(steps, 1, u"failed:3"_s).steps, steps);
    // Going back to "succeeded" also drops the stored input. Otherwise the step would keep a link
    // to step 1 that its plain condition no longer needs.
    const RunsWhenApplied back = applyRunsWhenChoice(applied.steps, 3, u"succeeded"_s);
    EXPECT_EQ(back.steps[3].runWhen, StepRunWhen::Succeeded);
    EXPECT_TRUE(back.steps[3].inputs.empty());
}

TEST(PipelineScreenRulesTest, AFallbackCannotMoveAboveTheStepItWatches) {
    // Step 2 is a fallback storing input 1, so the order of indexes 1 and 2 is what the refusals
    // protect.
    const auto steps = screenSteps(R"([{"kind":"lookup"},{"kind":"rename"},
        {"kind":"move_to_library","runWhen":"failed","inputs":[1]},{"kind":"notify_servers"}])");
    const QString refusal =
        u"Step 3 runs when step 2 fails, so it has to stay below it. Change its \"Runs when\" first."_s;
    // Moving the fallback up and moving the watched step down break the same order, so both give
    // the same refusal. Its numbers are those from before the move.
    EXPECT_EQ(moveStep(steps, 2, 1).refusal, refusal);
    EXPECT_EQ(moveStep(steps, 1, 2).refusal, refusal);
    // Moving index 0 to index 3 shifts the others up by one. The watched rename goes from 1 to 0,
    // so the fallback's stored input has to change from 1 to 0 or it would watch itself.
    const StepMove down = moveStep(steps, 0, 3);
    ASSERT_FALSE(down.refusal);
    EXPECT_EQ(down.steps[3].kind, u"lookup"_s);
    EXPECT_EQ(down.steps[1].inputs, std::vector<int>{0});
    // An Always step with a stored input is held below it as well, with "runs after" in place of
    // "fails".
    const auto always = screenSteps(R"([{"kind":"lookup"},{"kind":"rename","runWhen":"always","inputs":[0]}])");
    EXPECT_EQ(moveStep(always, 1, 0).refusal,
              u"Step 2 runs after step 1, so it has to stay below it. Change its \"Runs when\" first."_s);
}

TEST(PipelineScreenRulesTest, RemovingAWatchedStepRepointsItsFallback) {
    // Two fallbacks that react differently to the removal: index 3 stores its watched step, index
    // 4 stores none. The outputs entry checks that links other than inputs are renumbered too.
    const auto steps = screenSteps(R"([{"kind":"lookup"},{"kind":"rename"},{"kind":"transcode"},
        {"kind":"move_to_library","runWhen":"failed","inputs":[1],"outputs":[2]},
        {"kind":"notify_servers","runWhen":"failed"}])");
    // Removing index 1 leaves lookup, transcode, move and notify at 0 to 3. The move step lost
    // what it watched, so it becomes a plain step at index 2, and its output 2 becomes 1.
    const StepRemoval removal = removeStep(steps, 1);
    ASSERT_EQ(removal.steps.size(), 4u);
    // Holds indexes from after the removal, so the notice can number the steps as the user now
    // sees them: index 2 is "Step 3".
    EXPECT_EQ(removal.repointed, std::vector<int>{2});
    EXPECT_EQ(removal.steps[2].runWhen, StepRunWhen::Succeeded);
    EXPECT_EQ(removal.steps[2].outputs, std::vector<int>{1});
    // Without stored inputs it watches whatever is above it now.
    EXPECT_EQ(removal.steps[3].runWhen, StepRunWhen::Failed);
    EXPECT_EQ(repointedStepsNotice(removal.repointed),
              u"Step 3 watched the step you removed, so it now runs after the step above it. Change that with "
              u"\"Runs when\" in its row."_s);
    // Several steps switch the notice to the plural and each index goes up by one: 2, 3 and 5 read
    // 3, 4 and 6.
    EXPECT_TRUE(repointedStepsNotice({2, 3, 5}).startsWith(u"Steps 3 and 4 and 6 watched"_s));
}

TEST(PipelineScreenRulesTest, FallbackTextsExplainHowTheMainLineGoesOn) {
    // Steps 1 and 2 both watch step 0, and step 3 is the main-line step where the branches meet
    // again. The list is not const because a fallback is switched off further down.
    auto steps = screenSteps(R"([{"kind":"lookup"},{"kind":"move_to_library","runWhen":"failed","inputs":[0]},
        {"kind":"rename","runWhen":"failed","inputs":[0]},{"kind":"notify_servers"}])");
    // The note belongs to the step after the fallbacks. With two fallbacks for the same step it
    // has to say that one must work and that none may fail.
    EXPECT_EQ(fallbackJoinNote(steps, 3),
              u"Runs even if step 1 fails, when one of its fallbacks, step 2 or step 3, works and none of them "
              u"fails. Every other step above it still has to work."_s);
    // Two fallbacks on the same step do not form a chain: the second also runs after the first one
    // worked. The warning goes on the second and points to watching step 2 instead.
    EXPECT_EQ(secondFallbackWarning(steps, 2),
              u"This also runs when step 2 worked, on the file where step 2 left it. To run it only when step 1 and "
              u"step 2 both fail, set it to run when step 2 fails."_s);
    // Seven kinds are offered for a step of a listed kind. subtitle_translate is offered when the
    // step already has that kind, so opening such a step does not lose its value.
    EXPECT_EQ(stepKindChoices(u"lookup"_s).size(), 7);
    EXPECT_TRUE(stepKindChoices(u"subtitle_translate"_s).contains(u"subtitle_translate"_s));
    // A switched-off fallback joins nothing and warns nothing, but still
    // keeps its watched step from continuing.
    steps[1].enabled = false;
    EXPECT_EQ(fallbackJoinNote(steps, 3),
              u"Runs even if step 1 fails, when its fallback, step 3, works. Every other step above it still has "
              u"to work."_s);
    EXPECT_FALSE(secondFallbackWarning(steps, 2));
    // Enabled or not, step 1 still stores step 0 as watched, so switching the fallback back on
    // cannot meet a watched step that continues on failure.
    EXPECT_FALSE(mayContinueOnFailure(steps, 0));
    const auto always =
        screenSteps(R"([{"kind":"lookup"},{"kind":"rename","runWhen":"always"},{"kind":"notify_servers"}])");
    // An Always step is no fallback: its own success counts like that of the others. The Always
    // step itself gets no note.
    EXPECT_EQ(fallbackJoinNote(always, 2), u"Runs only when every step above it worked, the Always step included."_s);
    EXPECT_FALSE(fallbackJoinNote(always, 1));
}

TEST(PipelineScreenRulesTest, StepSummariesSayWhatTheSettingsDo) {
    StepSummarySources sources;
    // The third value is the rule count, and the summary takes "1 rule" from it although the rule
    // list here is empty. Profile 7 is left out on purpose, to reach the "not found" text.
    sources.renameProfiles = {{3, u"Dots"_s, 1, {}}, {4, u"Tags"_s, 2, {}}};
    sources.libraryRoots = {{2, u"/media/tv"_s, RootKind::Tv}};
    // Turns a language code into its shown name. Codes it does not know come back unchanged, so
    // the summary still has something to show.
    sources.languageLabel = [](const QString& code) { return code == u"es"_s ? u"Spanish"_s : code; };
    // One row per step with the exact text expected. The rows cover loose input as well: an id of
    // 3.9 is read as 3, padded folders and preset ids are trimmed, a destination folder wins over
    // a library root, and a setting of the wrong type ("no" for skipIfNotVideo) adds nothing to
    // the text. With five languages, three are listed and the rest become "+2 more".
    const struct {
        const char* step;
        QString summary;
    } cases[] = {
        {R"([{"kind":"regex_rename","settings":{"renameRuleIds":[3,4]}}])", u"renameRuleIds=2 items"_s},
        {R"([{"kind":"regex_rename","settings":{"renameProfileId":7}}])",
         u"Profile #7 — not found. Click ✎ to pick another."_s},
        {R"([{"kind":"regex_rename","settings":{"renameProfileId":3.9}}])", u"Profile: Dots (1 rule)"_s},
        {R"([{"kind":"notify_servers","settings":{}}])", u"Notifies every configured server (default)."_s},
        {R"([{"kind":"notify_servers","settings":{"serverIds":[]}}])", u"Notifies every configured server."_s},
        {R"([{"kind":"notify_servers","settings":{"serverIds":[1,2]}}])", u"Notifies 2 servers (filtered)."_s},
        {R"([{"kind":"transcode","settings":{"profileId":5}}])",
         u"Transcode profile · Original kept in an _originals folder"_s},
        {R"([{"kind":"transcode","settings":{"profileId":5,"originalAfter":"move","moveTo":"folder","moveFolder":" /srv/old "}}])",
         u"Transcode profile · Original moved to /srv/old"_s},
        {R"([{"kind":"transcode","settings":{"profileId":5,"originalAfter":"move","moveTo":"tier","moveTierId":2}}])",
         u"Transcode profile · Original moved to another place"_s},
        {R"([{"kind":"transcode","settings":{"profileId":5,"originalAfter":"archive"}}])",
         u"Transcode profile · Unknown choice for the original — click ✎"_s},
        {R"([{"kind":"transcode","settings":{"outputMode":"spawnVersion","versionTag":"HEVC","audioPresetId":" speech_boost "}}])",
         u"No profile selected — click ✎ to pick one · Original stays as a second version (\"HEVC\") · Speech Boost audio"_s},
        {R"([{"kind":"rename","settings":{"autoAccept":{"minConfidence":0.9,"requireType":"TV"},"applyNfo":true}}])",
         u"Auto-accept ≥0.90 · TV only · Writes .nfo"_s},
        {R"([{"kind":"move_to_library","settings":{"destinationDir":" /srv/in ","libraryRootId":2}}])",
         u"/srv/in (as it is, outside the library layout) · subtitles and .nfo move with the file"_s},
        {R"([{"kind":"move_to_library","settings":{"libraryRootId":2}}])",
         u"/media/tv → <Show>\\Season NN · subtitles and .nfo move with the file"_s},
        {R"([{"kind":"move_to_library","settings":{"libraryRootId":9}}])",
         u"Library root #9 (no longer exists — click ✎ to pick another)"_s},
        {R"([{"kind":"subtitle_translate","settings":{"sourceLang":"auto","targetLang":"es","skipIfExists":false}}])",
         u"Detected language → Spanish · Re-translates existing"_s},
        {R"([{"kind":"subtitle_generate","settings":{"languages":["en","de","fr","it","nl"],"skipIfExists":false}}])",
         u"Languages: en, de, fr +2 more · Re-generates existing"_s},
        {R"([{"kind":"lookup","settings":{"requireType":"Movie","fallbackToFilename":false,"skipIfNotVideo":"no"}}])",
         u"Movies only · No filename fallback"_s},
    };
    // A wrong summary does not stop the loop, and the step's JSON is printed with it, so one run
    // shows each row that differs.
    for (const auto& each : cases) EXPECT_EQ(stepSummary(screenStep(each.step), sources), each.summary) << each.step;
    // Until now no transcode profile list was set, and profile 5 was summed up without judging
    // whether it exists. With a list that holds just id 1, the same step is reported as not found.
    sources.transcodeProfiles = std::vector<StepSummarySources::TranscodeProfileFacts>{{1, u"Streaming"_s}};
    EXPECT_TRUE(stepSummary(screenStep(R"([{"kind":"transcode","settings":{"profileId":5}}])"), sources)
                    .startsWith(u"Profile not found — click ✎ to pick another · "_s));
    EXPECT_EQ(editSettingsTooltip(u"transcode"_s), u"Edit transcode settings"_s);

    // From here on the sources say that online look-ups are off, which adds a sentence to rename
    // summaries that depend on the confidence limit.
    sources.lookupsOff = StepSummarySources::LookupsOff::onlineMode;
    EXPECT_EQ(stepSummary(screenStep(R"([{"kind":"rename"}])"), sources),
              u"Auto-accept ≥0.80 confidence — click ✎ to tune. · Without an online look-up no name counts as sure, so "
              "this step renames no film or episode."_s);
    // With the limit lowered to 0.30 the sentence goes away, so it depends on the limit and not
    // just on look-ups being off.
    EXPECT_EQ(
        stepSummary(screenStep(R"([{"kind":"rename","settings":{"autoAccept":{"minConfidence":0.3}}}])"), sources),
        u"Auto-accept ≥0.30"_s);
}

TEST(PipelineScreenRulesTest, TheFreeFormEditorTakesOnlyAnObject) {
    // Blank text counts as empty settings, not as an error, so clearing the editor is a valid way
    // to reset a step.
    EXPECT_EQ(readSettingsText(u"  "_s).settings, Json::object());
    EXPECT_EQ(readSettingsText(u"[1, 2]"_s).error,
              u"Settings must be a JSON object {…}, not a list / number / string."_s);
    // The parser's own message follows the prefix, so just the prefix is compared. On failure the
    // settings stay unset, which keeps them apart from a valid empty object.
    EXPECT_TRUE(readSettingsText(u"{"_s).error.startsWith(u"Invalid JSON: "_s));
    EXPECT_FALSE(readSettingsText(u"{"_s).settings);
    EXPECT_EQ(readSettingsText(u" {\"a\": 1} "_s).settings, Json::parse(R"({"a":1})"));
}

TEST(PipelineScreenRulesTest, TheListGroupsAndNamesTemplates) {
    // The step count decides the group: exactly one step is an action, while none or several make
    // a pipeline. An empty template therefore sits under Pipelines.
    EXPECT_EQ(templateListSubtitle(screenTemplate(4, "[]")), u"0 steps"_s);
    EXPECT_EQ(templateGroup(screenTemplate(4, "[]")), TemplateGroup::Pipelines);
    // A single step is described by its kind instead of a count, and a disabled one still counts
    // as the template's one step.
    EXPECT_EQ(templateListSubtitle(screenTemplate(4, R"([{"kind":"lookup","enabled":false}])")),
              u"Look up metadata (TheTVDB) · switched off"_s);
    EXPECT_EQ(templateNoun(screenTemplate(4, R"([{"kind":"lookup"}])")), u"action"_s);
    // Disabled steps stay in the total, so three steps with two disabled read "3 steps · 2 off"
    // and not "1 step".
    EXPECT_EQ(templateListSubtitle(screenTemplate(-2, R"([{"kind":"lookup"},{"kind":"rename","enabled":false},
        {"kind":"transcode","enabled":false}])",
                                                  true)),
              u"3 steps · 2 off · built-in"_s);
    // This template is flagged built-in too, yet its subtitle says it comes from the user's regex
    // profile. That check has to win over the built-in wording.
    EXPECT_EQ(templateListSubtitle(screenTemplate(-1007, R"([{"kind":"regex_rename"}])", true)),
              u"Your regex profile"_s);

    const std::vector<PipelineTemplate> list{screenTemplate(-1, "[]", true), screenTemplate(8, "[]")};
    // The first wanted id wins if the list has it, then the second. If neither is found (99 and
    // 42) the selection falls to -1, the first entry here, and an empty list gives no selection.
    EXPECT_EQ(defaultTemplateSelection(list, 8, -1), 8);
    EXPECT_EQ(defaultTemplateSelection(list, std::nullopt, 8), 8);
    EXPECT_EQ(defaultTemplateSelection(list, 99, 42), -1);
    EXPECT_FALSE(defaultTemplateSelection({}, 8, 8));

    const PipelineTemplate transcode =
        screenTemplate(-102, R"([{"kind":"transcode","settings":{"profileId":-1}}])", true);
    // Turning an action into a pipeline gives an unsaved copy: id 0, not built-in, with "(copy)"
    // in its name. The built-in it came from stays as it is.
    const PipelineTemplate turned = pipelineFromAction(transcode);
    EXPECT_EQ(turned.id, 0);
    EXPECT_FALSE(turned.isBuiltIn);
    EXPECT_EQ(turned.name, u"Tidy (copy)"_s);
    const auto turnedSteps = decodePipelineSteps(turned.stepsJson);
    // One step would still be an action, so a second one is added. Its kind depends on the first:
    // transcode is followed by subtitle_generate, notify_servers by lookup. The size check is
    // fatal because the next line reads index 1.
    ASSERT_EQ(turnedSteps.size(), 2u);
    EXPECT_EQ(turnedSteps[1].kind, u"subtitle_generate"_s);
    EXPECT_EQ(
        decodePipelineSteps(pipelineFromAction(screenTemplate(5, R"([{"kind":"notify_servers"}])")).stepsJson)[1].kind,
        u"lookup"_s);
    PipelineTemplate described = transcode;
    described.description = u"Re-encode the file."_s;
    EXPECT_EQ(pipelineFromAction(described).description, u"Re-encode the file."_s);
    // A regex profile's action says it is one step; the pipeline made of it keeps only the profile's own words.
    for (const QString& own : {u"Strips release junk."_s, QString()}) {
        // The profile goes through profileAsTemplate first, as the list would show it. Both a
        // described and an undescribed profile have to come back with exactly their own
        // description, empty included.
        RenameProfile profile;
        profile.id = 7;
        profile.name = u"Junk"_s;
        profile.description = own;
        EXPECT_EQ(pipelineFromAction(profileAsTemplate(profile)).description, own);
    }
    // A new pipeline starts with two steps, enough for the grouping rule not to count it as an
    // action.
    EXPECT_EQ(decodePipelineSteps(newPipelineTemplate(false).stepsJson).size(), 2u);

    EXPECT_EQ(refusalText(checkTemplateName(u"   "_s)), u"Name cannot be empty."_s);
    // Outer blanks are trimmed before the length is measured: 256 letters plus two blanks pass,
    // while 257 letters are refused.
    EXPECT_FALSE(refusalText(checkTemplateName(u" "_s + QString(256, u'x') + u" "_s)));
    EXPECT_EQ(refusalText(checkTemplateName(QString(257, u'x'))), u"Name is too long (max 256 characters)."_s);
    // The two numbers are the step counts before and after an edit. 1 to 0 leaves the actions and
    // 0 to 1 enters them, while 2 to 3 stays in the same group and gives no notice.
    EXPECT_EQ(groupMoveNotice(u"Tidy"_s, 1, 0)->title, u"Now a pipeline"_s);
    EXPECT_EQ(groupMoveNotice(u"Tidy"_s, 0, 1)->title, u"Now an action"_s);
    EXPECT_FALSE(groupMoveNotice(u"Tidy"_s, 2, 3));
}

// Builds a queue row that counts as the page's own run unless another startedBy is given. That
// text is what sets manual rows apart from those of watch folders and schedules in the tally.
RunQueueItem queueItem(RunQueueStatus status, std::optional<qint64> templateId = std::nullopt,
                       const QString& startedBy = u"Manual run"_s) {
    RunQueueItem item;
    item.status = status;
    item.templateId = templateId;
    item.startedBy = startedBy;
    return item;
}

TEST(PipelineScreenRulesTest, TheRunCardCountsTheQueue) {
    RunQueueSnapshot idle;
    // One waiting row, one done and one failed. The failure is also in the counters, as the next
    // part of the test removes its row.
    idle.items = {queueItem(RunQueueStatus::Pending), queueItem(RunQueueStatus::Done, 3),
                  queueItem(RunQueueStatus::Failed, 3)};
    idle.counters.failed = 1;
    RunQueueTally tally = tallyRunQueue(idle);
    EXPECT_FALSE(tally.running);
    EXPECT_EQ(runQueueSummaryLine(tally), u"3 files · 1 waiting · 1 done · 1 failed"_s);
    // The button counts the rows still pending, not all three files.
    EXPECT_EQ(runButtonLabel(tally, u"action"_s), u"Run action on 1 file"_s);
    // The failed count is the last run's, kept when the row goes.
    idle.items.pop_back();
    EXPECT_EQ(runQueueSummaryLine(tallyRunQueue(idle)), u"2 files · 1 waiting · 1 done · 1 failed"_s);
    // A watch folder's file is no run of the page: nothing to stop, nothing to Run.
    idle.items.push_back(queueItem(RunQueueStatus::Running, 3, u"Watch folder In"_s));
    idle.items.push_back(queueItem(RunQueueStatus::Pending, 3, u"Watch folder In"_s));
    // Neither added row changes the page's state: nothing is running, and the pending count stays
    // at 1 instead of going to 2.
    EXPECT_FALSE(tallyRunQueue(idle).running);
    EXPECT_EQ(tallyRunQueue(idle).pending, 1);

    RunQueueSnapshot busy;
    RunQueueItem waiting = queueItem(RunQueueStatus::Running, 3);
    // A row can have the Running status and still be held up for a slot. waitingFor makes the
    // difference, and such a row is counted and labelled as waiting.
    waiting.waitingFor = u"transcode"_s;
    waiting.queuePosition = 2;
    busy.items = {queueItem(RunQueueStatus::Running, 3), waiting, queueItem(RunQueueStatus::Pending, 3),
                  queueItem(RunQueueStatus::Handled, 3), queueItem(RunQueueStatus::Running, 3, u"Schedule"_s)};
    // No row here has the Done status, so these two finished files are known from the counters
    // alone.
    busy.counters.done = 2;
    tally = tallyRunQueue(busy);
    EXPECT_TRUE(tally.running);
    // Done is 2 from the counters plus 1 handled by a fallback, so 3. Adding one running, one
    // waiting for a slot and one pending gives 6; the row started by a schedule is left out.
    EXPECT_EQ(runQueueSummaryLine(tally), u"3 of 6 done, 1 running, 1 waiting for a slot, 1 used a fallback"_s);
    EXPECT_EQ(runButtonLabel(tally, u"pipeline"_s), u"Running 3 of 6…"_s);
    EXPECT_EQ(runButtonLabel(tallyRunQueue({}), u"pipeline"_s), u"Nothing to run"_s);
    EXPECT_EQ(runQueueChip(waiting).text, u"Waiting"_s);
    // queuePosition is the number of files ahead. At 0 the bracket is dropped instead of saying "0
    // ahead".
    EXPECT_EQ(runQueueProgressText(waiting), u"Waiting for a transcode slot (2 ahead)"_s);
    waiting.queuePosition = 0;
    EXPECT_EQ(runQueueProgressText(waiting), u"Waiting for a transcode slot"_s);
    RunQueueItem stepping = queueItem(RunQueueStatus::Running, 3);
    // A running row with no step reported yet has no step number to show. Once known, stepIndex 1
    // of stepCount 3 reads "Step 2 of 3".
    EXPECT_EQ(runQueueProgressText(stepping), u"Starting…"_s);
    stepping.stepIndex = 1;
    stepping.stepCount = 3;
    stepping.stepKind = u"transcode"_s;
    EXPECT_EQ(runQueueProgressText(stepping), u"Step 2 of 3: Transcode video"_s);
}

TEST(PipelineScreenRulesTest, RowSentencesNameTheFailedSteps) {
    // Without any failed step on record the sentence stays general instead of naming a number.
    EXPECT_EQ(fallbackSentence({}), u"A step failed, so its fallback ran instead."_s);
    EXPECT_EQ(fallbackSentence({{1, u"transcode"_s}}), u"Step 2 (Transcode) failed, so its fallback ran instead."_s);
    // A step whose kind is unknown is named by number alone, here "3". More than one step also
    // changes "its fallback" to "their fallbacks".
    EXPECT_EQ(fallbackSentence({{1, u"transcode"_s}, {2, QString()}, {3, u"move_to_library"_s}}),
              u"Steps 2 (Transcode), 3 and 4 (Move to library) failed, so their fallbacks ran instead."_s);
    EXPECT_EQ(reviewSentence(u"two shows match"_s),
              u"The name could not be confirmed (two shows match). Fix or approve it on the Smart tab, then drop the "
              u"file here again."_s);
    EXPECT_EQ(runQueueChip(queueItem(RunQueueStatus::Handled)).text, u"Done, fallback used"_s);
    EXPECT_EQ(runQueueChip(queueItem(RunQueueStatus::Pending)).look, RunChipLook::Pending);
}

}  // namespace
}  // namespace vlx

namespace vlx {
namespace {

TEST(PipelineScreenRulesTest, TheTranscodeStepWritesOnlyTheChosenHandling) {
    // Settings that hold just outputMode are still understood: spawnVersion is read as the
    // "version" choice.
    EXPECT_EQ(initTranscodeStepEditor(Json::parse(R"({"outputMode":"spawnVersion"})")).originalAfter, u"version"_s);
    // An unknown value opens as "keep" in the editor, while the step summary calls the same value
    // an unknown choice.
    EXPECT_EQ(initTranscodeStepEditor(Json::parse(R"({"originalAfter":"archive"})")).originalAfter, u"keep"_s);
    TranscodeStepChoices choices = initTranscodeStepEditor(Json::parse(R"({"profileId":4,"versionTag":"HEVC"})"));
    EXPECT_TRUE(canSaveTranscodeStep(choices));
    // Saving writes the fields that belong to the chosen handling. The stored tag "HEVC" is
    // dropped because "keep" has no use for it, and outputMode is written alongside originalAfter.
    EXPECT_EQ(saveTranscodeStepEditor(choices),
              Json::parse(R"({"profileId":4,"originalAfter":"keep","outputMode":"replaceOriginal"})"));
    // A second version needs a tag to tell it from the original, so blanks do not count as one.
    choices.originalAfter = u"version"_s;
    choices.versionTag = u"  "_s;
    EXPECT_FALSE(canSaveTranscodeStep(choices)) << "a tag of blanks";
    choices.originalAfter = u"move"_s;
    choices.moveTierId = 9;  // a tier that may be gone: the choice still stands
    EXPECT_TRUE(canSaveTranscodeStep(choices));
    // Switching the target to a folder makes the tier id irrelevant: with no folder entered, the
    // step cannot be saved although tier 9 is still set.
    choices.moveTo = u"folder"_s;
    EXPECT_FALSE(canSaveTranscodeStep(choices));
    choices.moveFolder = u" /srv/originals "_s;
    choices.keepFolders = false;
    // The folder is trimmed on saving. The tier id and the blank tag are still held in the choices
    // but do not reach the JSON.
    EXPECT_EQ(saveTranscodeStepEditor(choices),
              Json::parse(R"({"profileId":4,"originalAfter":"move","outputMode":"replaceOriginal","moveTo":"folder",
                              "moveFolder":"/srv/originals","keepFolders":false})"));
    // A profile is required whatever the handling; the rest of the choices were valid just before.
    choices.profileId.reset();
    EXPECT_FALSE(canSaveTranscodeStep(choices));
}

}  // namespace
}  // namespace vlx

namespace vlx {
namespace {

TEST(PipelineScreenRulesTest, TriggerTimesFollowTheRunnersRule) {
    // A fixed time is passed in as "now", so the results do not depend on the clock of the machine
    // running the test.
    const QDateTime noon(QDate(2026, 3, 7), QTime(12, 0));
    PipelineTrigger daily = newScheduleTrigger(4, noon);
    // The new trigger runs daily at 03:00. It was made at noon on the 7th, after that day's slot,
    // so the first run is on the 8th.
    EXPECT_EQ(nextTriggerRun(daily, noon), QDateTime(QDate(2026, 3, 8), QTime(3, 0)));
    EXPECT_EQ(triggerLastRunLine(daily), u"Not run yet."_s);
    // Made a day earlier, the trigger was already there when 03:00 on the 7th passed without a
    // run. It is overdue, and the answer is "now" instead of the next day's slot.
    daily.createdAt = QDateTime(QDate(2026, 3, 6), QTime(12, 0));
    EXPECT_EQ(nextTriggerRun(daily, noon), noon) << "today's 03:00 passed since it was made";
    daily.lastFiredAt = QDateTime(QDate(2026, 3, 7), QTime(9, 5));
    daily.lastResult = u"2 of 3 done · 1 failed"_s;
    EXPECT_EQ(triggerLastRunLine(daily), u"Last 2026-03-07 09:05: 2 of 3 done · 1 failed"_s);
    // A disabled trigger has no next run, whatever its times say.
    daily.enabled = false;
    EXPECT_FALSE(nextTriggerRun(daily, noon));

    PipelineTrigger every = newScheduleTrigger(4, noon);
    every.cadence = ScheduleCadence::IntervalHours;
    every.intervalHours = 3;
    // With no run so far, the interval counts from the creation time: noon plus 3 hours. A day
    // later that moment has long passed, so the run is due at once.
    EXPECT_EQ(nextTriggerRun(every, noon), noon.addSecs(3 * 3600));
    EXPECT_EQ(nextTriggerRun(every, noon.addDays(1)), noon.addDays(1));
    // An interval of 3 hours is shown as 24, while 168 is shown as it is. This affects the display
    // alone: the runs above still follow the stored 3 hours.
    EXPECT_EQ(shownTriggerInterval(3), 24);
    EXPECT_EQ(shownTriggerInterval(168), 168);
    EXPECT_EQ(triggerIntervalLabel(1), u"Every hour"_s);
}

}  // namespace
}  // namespace vlx

namespace vlx {
namespace {

TEST(PipelineScreenRulesTest, TheCountLineNamesBothGroups) {
    std::vector<PipelineTemplate> templates;
    // Two steps each, so these count as pipelines; the single-step templates below count as
    // actions.
    for (qint64 id : {-1, -2, -5})
        templates.push_back(screenTemplate(id, R"([{"kind":"lookup"},{"kind":"rename"}])", true));
    // All five are flagged built-in, but -1006 stands for a regex profile and is counted apart: 4
    // built-in and 1 from the profiles.
    for (qint64 id : {-101, -102, -103, -104, -1006})
        templates.push_back(screenTemplate(id, R"([{"kind":"lookup"}])", true));
    EXPECT_EQ(pipelineCountSummary(templates),
              u"You have 3 pipelines (3 built-in) and 5 actions (4 built-in, 1 from your regex profiles)."_s);
    // An empty template counts as a pipeline here as in the list. Counts of one use the singular,
    // and the regex profile part is left out when there are none.
    EXPECT_EQ(pipelineCountSummary({screenTemplate(4, "[]"), screenTemplate(5, R"([{"kind":"lookup"}])")}),
              u"You have 1 pipeline (0 built-in) and 1 action (0 built-in)."_s);
}

}  // namespace
}  // namespace vlx

namespace vlx {
namespace {

TEST(PipelineScreenRulesTest, TheAiGuideListsSevenKindsAndEveryTemplate) {
    // Has no description and a disabled step, so the guide has to handle both.
    PipelineTemplate mine = screenTemplate(8, R"([{"kind":"lookup"},{"kind":"notify_servers","enabled":false}])");
    mine.name = u"Mine"_s;
    PipelineTemplate described = screenTemplate(-104, R"([{"kind":"move_to_library"}])", true);
    described.name = u"Move to library"_s;
    described.description = u"Moves it."_s;
    const QString guide = buildAiPipelineGuide({described, mine});
    EXPECT_TRUE(guide.startsWith(u"# Velmora — build a pipeline with AI\n\nPaste this whole document"_s));
    // Each row of the kinds table starts with a line break, a bar and a backtick, so counting that
    // text counts the kinds. A new kind in the table changes this number.
    EXPECT_EQ(guide.count(u"\n| `"_s), 7);
    EXPECT_FALSE(guide.contains(u"subtitle_translate"_s));
    EXPECT_EQ(guide.count(u"| `batched` |"_s), 1);
    EXPECT_TRUE(guide.contains(
        u"### Move to library (built-in)\nMoves it.\n\n```json\n{\n  \"schema\": \"vlx-pipeline-template\",\n  \"version\": 7,"_s));
    // With no description, the code block follows the heading directly; a described template has
    // its text and a blank line in between.
    EXPECT_TRUE(guide.contains(u"\n\n### Mine\n```json\n"_s)) << "no description line";
    EXPECT_TRUE(guide.contains(u"\"enabled\": false"_s));
    // The guide ends with the last template's closed code block, so nothing may be added after the
    // template list without changing this.
    EXPECT_TRUE(guide.endsWith(u"]\n}\n```\n"_s));
}

}  // namespace
}  // namespace vlx

namespace vlx {
namespace {

TEST(PipelineScreenRulesTest, StepDialogsReadLeniently) {
    // Read and written back, the stray key and the unknown type are both gone. Settings that match
    // the defaults are left out, which leaves an empty object.
    EXPECT_EQ(lookupStepSettings(readLookupStepSettings(Json::parse(R"({"stray":1,"requireType":"Anime"})"))),
              Json::object());
    // Read as the step reads them: a padded preset is the preset, a blank one none.
    EXPECT_EQ(readLookupStepSettings(Json{{"namingPresetId", " jellyfin "}}).namingPresetId, u"jellyfin"_s);
    EXPECT_EQ(readRenameStepSettings(Json{{"namingPresetId", "  "}}).namingPresetId, QString());
    const RenameStepChoices rename =
        readRenameStepSettings(Json::parse(R"({"autoAccept":{"minConfidence":1.7,"onAmbiguous":"accept"}})"));
    // A confidence above the range is brought down to 1.0, and "accept" is no valid choice for an
    // ambiguous match, so it falls back to "review".
    EXPECT_EQ(rename.minConfidence, 1.0);
    EXPECT_EQ(rename.onAmbiguous, u"review"_s);
    // Unlike the look-up dialog, this one writes its autoAccept defaults out in full even when
    // nothing was stored.
    EXPECT_EQ(renameStepSettings(readRenameStepSettings(Json::object())),
              Json::parse(R"({"autoAccept":{"minConfidence":0.8,"onSingleCandidate":"accept","onAmbiguous":"review",
                              "onNoMatch":"fail"}})"));
    // Confidence is saved with two decimals, so 0.823 becomes 0.82.
    EXPECT_EQ(renameStepSettings(readRenameStepSettings(
                  Json::parse(R"({"autoAccept":{"minConfidence":0.823}})")))["autoAccept"]["minConfidence"],
              0.82);
    EXPECT_EQ(confidenceHint(0.85), u"Recommended balance for most libraries."_s);
    // Both targets are stored here. The folder wins and is trimmed, and saving drops the library
    // root so that just one target remains.
    const MoveStepChoices both =
        readMoveStepSettings(Json::parse(R"({"destinationDir":" /srv/edit ","libraryRootId":2.7})"));
    EXPECT_EQ(moveStepSettings(both), Json::parse(R"({"destinationDir":"/srv/edit"})"));
    // A folder of blanks counts as no folder, so the library root is used, with 2.7 cut to 2.
    MoveStepChoices blank = readMoveStepSettings(Json::parse(R"({"destinationDir":"   ","libraryRootId":2.7})"));
    EXPECT_FALSE(blank.otherFolder);
    EXPECT_EQ(moveStepSettings(blank), Json::parse(R"({"libraryRootId":2})"));
    blank.libraryRootId.reset();
    // With neither a folder nor a root there is no target, so no settings come back to be saved.
    EXPECT_FALSE(moveStepSettings(blank));
}

}  // namespace
}  // namespace vlx

namespace vlx {
namespace {

TEST(PipelineScreenRulesTest, WatchfolderCardsNameRetiredAndDeletedPipelines) {
    const PipelineChoices pipelines{{-1, u"Default Movie (built-in)"_s}, {8, u"Tidy"_s}};
    // A folder may still point at the retired id -3. An extra entry is added at the end for it, so
    // the selection has something to show and the text tells what replaced it.
    EXPECT_EQ(watchfolderPipelineEntries(pipelines, -3).back().second,
              u"Transcode + Library (now Default Movie with Transcode on)"_s);
    EXPECT_EQ(shownWatchfolderPipeline(watchfolderPipelineEntries(pipelines, -3), -3), -3);
    // An id that is neither listed nor retired adds no entry, so the list stays at two.
    EXPECT_EQ(watchfolderPipelineEntries(pipelines, 42).size(), 2u);
    EXPECT_FALSE(shownWatchfolderPipeline(pipelines, 42)) << "a deleted template shows as none";

    WatchfolderConfig folder;
    folder.sourcePath = u"/srv/in"_s;
    folder.pipelineTemplateId = 42;
    folder.destinationRootPath = u"/srv/media"_s;
    // The card shows a deleted template as none, but the removal text still names its id, so the
    // user can tell which folder is meant.
    EXPECT_EQ(watchfolderRemovalText(folder, pipelines),
              u"This watchfolder will stop running:\nSource: /srv/in\nPipeline: (deleted template #42)\n"
              u"Destination: /srv/media\nFiles already inside the source folder will not be touched."_s);
    // Default values make no tags: no auto-rename, no last run and no files processed.
    EXPECT_TRUE(watchfolderTags(folder).isEmpty());
    folder.autoRenameOnMatch = true;
    folder.processedCount = 3;
    folder.lastTriggeredAt = QDateTime(QDate(2026, 3, 7), QTime(9, 5));
    // The tag's date is short and has no leading zeros, 3/7 9:05, while the trigger line writes
    // the same moment as 2026-03-07 09:05.
    EXPECT_EQ(watchfolderTags(folder), (QStringList{u"Auto-rename"_s, u"Last: 3/7 9:05"_s, u"3 files"_s}));
}

}  // namespace
}  // namespace vlx

namespace vlx {
namespace {

TEST(PipelineScreenRulesTest, ThePreviewCarriesTheNameTheRegexStepsMake) {
    StepSummarySources sources;
    // The pattern is a regular expression, so the dot sits in brackets to match a real dot and not
    // any character.
    RenameRule dots = regexRule(u"[.]"_s, u" "_s);
    RenameRule idle = regexRule(u"Show"_s, u"Programme"_s);
    // Disabled, so "Show" must survive in the preview. If this rule were applied, the name would
    // contain "Programme".
    idle.enabled = false;
    sources.renameProfiles = {{3, u"Dots"_s, 2, {dots, idle}}, {4, u"Idle"_s, 1, {idle}}};
    const auto lines =
        runQueuePreview(screenSteps(R"([{"kind":"regex_rename","settings":{"renameProfileId":3}},{"kind":"lookup"},
            {"kind":"move_to_library","runWhen":"failed","inputs":[1]},{"kind":"regex_rename","settings":{"renameProfileId":7}},
            {"kind":"regex_rename","settings":{"renameProfileId":4}},{"kind":"transcode","enabled":false}])"),
                        u"Example.Show.mkv"_s, sources);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].value, u"Example.Show.mkv"_s);
    EXPECT_EQ(lines[1].label, u"Step 1 · Regex rename (apply a saved profile)"_s);
    // Just the first twelve characters are compared, which is where the dot between the two words
    // was replaced.
    EXPECT_EQ(lines[1].value.left(12), u"Example Show"_s);
    EXPECT_EQ(lines[2].value, u"(metadata lookup will run when you click Run pipeline)"_s);
    // branchOf holds the index of the watched step, 1, while the text next to it calls the same
    // step "step 2".
    EXPECT_EQ(lines[3].branchOf, 1);
    EXPECT_EQ(lines[3].value, u"(runs only if step 2 fails)"_s);
    EXPECT_EQ(lines[4].value, u"(profile #7 not found)"_s);
    // A profile that exists but has no enabled rule is named as such, unlike the missing profile 7
    // in the line before.
    EXPECT_EQ(lines[5].value, u"Idle (no enabled rules)"_s);
    EXPECT_EQ(lines[6].value, u"(switched off, so it is skipped)"_s);
    EXPECT_EQ(lines[1].look, RunPreviewLine::Look::Plain) << "not the last step";
    const auto last = runQueuePreview(screenSteps(R"([{"kind":"regex_rename","settings":{"renameProfileId":3}}])"),
                                      u"a.b.mkv"_s, sources);
    // The result is marked as the final name when the regex step is the last one. In the longer
    // list above, other steps still follow it.
    EXPECT_EQ(last.back().look, RunPreviewLine::Look::FinalName);
    // With no steps the first line is a hint instead of the starting name.
    EXPECT_EQ(runQueuePreview({}, u"a.mkv"_s, sources).front().value,
              u"No steps to preview — add at least one step to this pipeline."_s);
}

}  // namespace
}  // namespace vlx

namespace vlx {
namespace {

TEST(PipelineScreenRulesTest, DroppedFoldersAreWalkedWithoutFollowingLinks) {
    QTemporaryDir dir;
    const QString root = dir.filePath(u"drop"_s);
    // The setup checks are fatal, since the expected file lists mean nothing if a folder, file or
    // link could not be made.
    ASSERT_TRUE(QDir().mkpath(root + u"/Season 1"_s));
    // Two names that differ just in letter case have to exist side by side, so this needs a file
    // system that keeps them apart.
    for (const QString& name : {u"Show.mkv"_s, u"show.mkv"_s, u"Season 1/e1.srt"_s}) {
        QFile file(root + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // This link points back to the folder it lies under. A walk that followed links would come
    // round to the same files again.
    ASSERT_TRUE(QFile::link(root, root + u"/Season 1/loop"_s));
    ASSERT_TRUE(QFile::link(root + u"/Show.mkv"_s, root + u"/linked.mkv"_s));
    // Show.mkv is reachable both through the folder and by its own path but may be listed once.
    // The last two numbers are the entries already queued and the queue's limit.
    QStringList files = collectQueueFiles({root, root + u"/Show.mkv"_s, dir.filePath(u"gone.mkv"_s)}, {}, 0, 5000);
    // Sorted so that the comparison does not depend on the order in which the folder is walked.
    files.sort();
    EXPECT_EQ(files, (QStringList{root + u"/Season 1/e1.srt"_s, root + u"/Show.mkv"_s, root + u"/show.mkv"_s}))
        << "letter case tells two files apart; links and missing paths are passed over";
    // One entry is queued and the limit is 3, which leaves room for 2. Show.mkv is that entry and
    // is not offered again.
    EXPECT_EQ(collectQueueFiles({root}, {root + u"/Show.mkv"_s}, 1, 3).size(), 2u)
        << "the queue's limit counts its entries";
    // A queue already at its limit takes nothing more.
    EXPECT_TRUE(collectQueueFiles({root}, {}, 5000, 5000).isEmpty());
}

TEST(PipelineScreenRulesTest, APreviewAppliesTheRuleToTheSampleName) {
    RenameRule rule;
    // The doubled backslash is C++ escaping; the pattern itself is \.WEB, with a literal dot. An
    // empty replacement removes the match, so Show.WEB.mkv loses ".WEB" and keeps its extension.
    rule.pattern = u"\\.WEB"_s;
    rule.replacement = QString();
    EXPECT_EQ(previewRenameRule(rule, u"Show.WEB.mkv"_s, 1), u"Show.mkv"_s);
}

}  // namespace
}  // namespace vlx
