// The pipeline model, its document and the built-in templates' overrides:
// untrusted JSON in, records and refusals out.
#include "app/automation/pipelines/builtin_pipeline_templates.h"
#include "app/automation/pipelines/steps/step_settings.h"
#include "app/core/settings_store.h"
#include "app/db/tables/pipeline_step.h"
#include "app/db/tables/pipeline_template_document.h"
#include "app/trash/originals/original_handling.h"
#include "tests/support/refusal_text.h"

#include <QTemporaryDir>

#include <cstdint>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

Json parsed(const char* text) {
    return Json::parse(text);
}

// decodePipelineSteps does not report errors: one list entry that is not an object gives back an
// empty list. A slip in a test's JSON therefore shows up as missing steps, not as a parse failure.
std::vector<PipelineStep> stepsOf(const char* json) {
    return decodePipelineSteps(QString::fromUtf8(json));
}

TEST(PipelineModelTest, StepsReadCleanedAndWriteWithoutDefaults) {
    // The spaces around the kind are trimmed on reading. The run mode is read as well, yet the
    // written form below leaves it out, along with the flags that were not given.
    const auto lookup = pipelineStepFromJson(parsed(R"({"kind":" lookup ","runMode":"batched","settings":{}})"));
    ASSERT_TRUE(lookup);
    EXPECT_EQ(lookup->kind, u"lookup"_s);
    EXPECT_EQ(lookup->runMode, u"batched"_s);
    EXPECT_EQ(pipelineStepToJson(*lookup).dump(), R"({"kind":"lookup","settings":{}})");

    // Bad fields are treated in two ways. An unknown runMode is dropped and the step stays
    // readable, while a wrong enabled or runWhen refuses the whole step, as does an unknown kind.
    EXPECT_FALSE(pipelineStepFromJson(parsed(R"({"kind":"transcode","runMode":"odd"})"))->runMode);
    EXPECT_FALSE(pipelineStepFromJson(parsed(R"({"kind":"transcode","enabled":"yes"})")));
    EXPECT_FALSE(pipelineStepFromJson(parsed(R"({"kind":"transcode","runWhen":3})")));
    EXPECT_FALSE(pipelineStepFromJson(parsed(R"({"kind":"transcode","runWhen":"sometimes"})")));
    EXPECT_FALSE(pipelineStepFromJson(parsed(R"({"kind":"format_disk"})")));
    // A flag of the wrong type does not refuse the step here: the text "true" reads as false, so a
    // step carries on after a failure only when the document holds a real boolean.
    EXPECT_FALSE(pipelineStepFromJson(parsed(R"({"kind":"rename","continueOnFailure":"true"})"))->continueOnFailure);
    // Whole numbers from zero up are kept, including 2.0 written as a decimal. -1, 2.5 and the
    // text "3" are skipped one by one, and the repeated 2 stays because this reader does not
    // remove duplicates.
    EXPECT_EQ(pipelineStepFromJson(parsed(R"({"kind":"rename","inputs":[2,-1,2.0,2.5,"3",7]})"))->inputs,
              (std::vector<int>{2, 2, 7}));
    // Twenty indexes go in and sixteen come out: a list that is too long is cut, not refused.
    EXPECT_EQ(parseStepIndexList(parsed("[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19]")).size(), 16u);
}

TEST(PipelineModelTest, EachKindHasItsLabelTitleAndOfferedNextKind) {
    // The last row is a kind the model does not know. Its own name then serves as label and title,
    // and the suggestion falls back to "lookup", so a screen still has something to show.
    struct Row {
        const char* kind;
        const char* label;
        const char* title;
        const char* next;
    };
    // The subtitle title names the kind of engine, not one this build does not ship.
    const Row rows[] = {
        {"lookup", "Look up", "Look up metadata (TheTVDB)", "rename"},
        {"regex_rename", "Regex rename", "Regex rename (apply a saved profile)", "lookup"},
        {"rename", "Smart rename", "Smart rename", "move_to_library"},
        {"subtitle_generate", "Generate subtitles", "Generate subtitles (speech recognition)", "move_to_library"},
        {"subtitle_translate", "Translate subtitles", "Translate subtitles", "move_to_library"},
        {"transcode", "Transcode", "Transcode video", "subtitle_generate"},
        {"move_to_library", "Move to library", "Move to library", "notify_servers"},
        {"notify_servers", "Notify media servers", "Notify media servers", "lookup"},
        {"format_disk", "format_disk", "format_disk", "lookup"},
    };
    for (const Row& row : rows) {
        const QString kind = QString::fromLatin1(row.kind);
        EXPECT_EQ(stepKindLabel(kind), QString::fromLatin1(row.label)) << row.kind;
        EXPECT_EQ(stepKindTitle(kind), QString::fromLatin1(row.title)) << row.kind;
        EXPECT_EQ(suggestedNextStepKind(kind), QString::fromLatin1(row.next)) << row.kind;
    }
}

TEST(PipelineModelTest, SettingsAreCutToTheirLimitsWithoutTrimming) {
    Json settings = Json::object();
    // The empty key is dropped without using up one of the 32 places. If it counted, k31 would be
    // the first key cut.
    settings[""] = 1;
    for (int i = 0; i < 40; ++i) settings["k" + std::to_string(i)] = i;
    const Json cleaned = sanitizeSettingsValue(settings);
    EXPECT_EQ(cleaned.size(), 32u);
    // This holds only while Json keeps keys in the order they were added. Sorted by name, k32
    // would come 27th, after k0, k1, k10 to k19 and so on, and would survive the cut.
    EXPECT_TRUE(cleaned.contains("k31"));
    EXPECT_FALSE(cleaned.contains("k32"));

    // Names and values have separate limits: the name of 100 letters is cut to 64, and its text of
    // 2001 characters to 1024. The lookups below have to use the shortened name.
    const Json texts = sanitizeSettingsValue(Json{{std::string(100, 'a'), " " + std::string(2000, 'x')},
                                                  {"list", Json(std::vector<int>(50, 1))},
                                                  {"hidden", "a\u200Bb\x01"}});
    EXPECT_TRUE(texts.contains(std::string(64, 'a')));
    EXPECT_EQ(texts[std::string(64, 'a')].get<std::string>().size(), 1024u);
    // The leading space survives, which shows that settings text is cut but not trimmed, unlike a
    // step's kind.
    EXPECT_EQ(texts[std::string(64, 'a')].get<std::string>().front(), ' ');
    EXPECT_EQ(texts["list"].size(), 32u);
    // The zero-width space and the control character are taken out of the text, and the visible
    // letters on both sides close up.
    EXPECT_EQ(texts["hidden"], "ab");
}

TEST(PipelineModelTest, StepOrderRulesGiveTheFirstBrokenRule) {
    // An empty message means the order is accepted. Indexes in the JSON count from 0 while the
    // sentences count from 1, so "inputs":[1] on the second step names that step itself and is
    // refused as step 2.
    struct Case {
        const char* steps;
        std::optional<QString> message;
    };
    const Case cases[] = {
        {R"([{"kind":"lookup"},{"kind":"rename"}])", std::nullopt},
        {R"([{"kind":"lookup"},{"kind":"rename","inputs":[1]}])",
         u"Step 2 names a step that is not above it. Steps run from top to bottom, so a step can only follow steps "
         u"above it."_s},
        {R"([{"kind":"lookup"},{"kind":"rename","runWhen":"always","inputs":[3]}])",
         u"Step 2 runs after another step, so it must name steps above it."_s},
        {R"([{"kind":"lookup"},{"kind":"rename","runWhen":"failed"}])",
         u"Step 2 runs when another step fails, so it must name exactly one step to watch."_s},
        {R"([{"kind":"lookup"},{"kind":"rename","continueOnFailure":true},{"kind":"move_to_library","runWhen":"failed","inputs":[1]}])",
         u"Step 2 carries on when it fails, so step 3, which runs when it fails, could never run."_s},
        {R"([{"kind":"lookup"},{"kind":"rename","runWhen":"failed","inputs":[0],"continueOnFailure":true}])",
         u"Step 2 is a fallback, so it cannot carry on when it fails: if it fails, nothing was saved."_s},
    };
    // The whole sentence is compared, so changing the wording of a refusal breaks this test even
    // when the rule behind it stays the same.
    for (const Case& c : cases) EXPECT_EQ(refusalText(checkStepOrder(stepsOf(c.steps))), c.message) << c.steps;
}

TEST(PipelineModelTest, InputsResolveThroughFallbackChains) {
    // The last step names no inputs, so it follows whatever comes before it. The rename at 1
    // stands in for the lookup at 0, and since either may be the one that delivers, the answer is
    // {0, 1}.
    EXPECT_EQ(
        resolveStepInputs(stepsOf(
            R"([{"kind":"lookup"},{"kind":"rename","runWhen":"failed","inputs":[0]},{"kind":"move_to_library"}])")),
        (std::vector<std::vector<int>>{{}, {0}, {0, 1}}));
    // Two fallbacks in a row that name nothing form a chain behind the transcode at 1, so the last
    // step can take its file from 1, 2 or 3. The lookup at 0 is not part of that chain.
    EXPECT_EQ(
        resolveStepInputs(stepsOf(R"([{"kind":"lookup"},{"kind":"transcode"},{"kind":"rename","runWhen":"failed"},)"
                                  R"({"kind":"rename","runWhen":"failed"},{"kind":"move_to_library"}])"))
            .back(),
        (std::vector<int>{1, 2, 3}));
    // With step 2 removed, 0 stays, the reference to 2 disappears and 3 moves down to 2, so the
    // remaining indexes still name the same steps.
    EXPECT_EQ(remapIndexesAfterRemoval({0, 2, 3}, 2), (std::vector<int>{0, 2}));
    // The map goes from old index to new: 0 becomes 1 and 1 becomes 0. Index 2 has no entry and is
    // dropped, and the result keeps the order of the input instead of being sorted.
    EXPECT_EQ(remapIndexesAfterMove({0, 1, 2}, {{1, 0}, {0, 1}}), (std::vector<int>{1, 0}));
    EXPECT_EQ(stepListPhrase({0, 2, 3}), u"step 1, step 3 or step 4"_s);
    // One entry that is not an object empties the whole list. Skipping it would shift the later
    // steps and make their input indexes point at the wrong ones.
    EXPECT_TRUE(decodePipelineSteps(u"[{\"kind\":\"lookup\"}, 3]"_s).empty());
}

// The extra text is pasted in right after the steps, so it must begin with its own comma.
// Json::parse throws if the pieces do not join into valid JSON.
Json document(int version, const char* steps, const char* extra = "") {
    return Json::parse(std::string(R"({"schema":"vlx-pipeline-template","version":)") + std::to_string(version) +
                       R"(,"name":"Mine","steps":)" + steps + extra + "}");
}

TEST(PipelineModelTest, DocumentsAreReadByTheirVersionsRules) {
    const char* plain = R"([{"kind":"lookup"}])";
    const char* withRunWhen = R"([{"kind":"lookup","runWhen":"succeeded"}])";
    const char* destination = R"([{"kind":"move_to_library","settings":{"destinationDir":"/lib"}}])";
    const char* destinationNumber = R"([{"kind":"move_to_library","settings":{"destinationDir":5}}])";
    const char* drive = R"(,"triggers":[{"kind":"drive_attached","serial":"ABC-1","folder":""}])";
    struct Case {
        Json doc;
        bool accepted;
    };
    // A field is accepted only from the version that brought it in: runWhen from 5, the drive
    // trigger and destinationDir from 7. An older document that holds one is refused whole, even
    // when the field is as harmless as an empty trigger list in version 5. The version itself must
    // be a number from the known range, so 0, 8 and the text "7" fail.
    const Case cases[] = {
        {document(0, plain), false},
        {document(8, plain), false},
        {Json::parse(R"({"schema":"vlx-pipeline-template","version":"7","name":"x","steps":[{"kind":"lookup"}]})"),
         false},
        {document(4, withRunWhen), false},
        {document(5, withRunWhen), true},
        {document(5, plain, R"(,"triggers":[])"), false},
        {document(6, plain, drive), false},
        {document(7, plain, drive), true},
        {document(6, destination), false},
        {document(7, destinationNumber), false},
        {document(7, destination), true},
        {document(7, "[]"), false},
        {document(7, R"([{"kind":"lookup"},{"kind":"nope"}])"), false},
        {document(7, R"([{"kind":"lookup"},{"kind":"rename","runWhen":"failed","inputs":[2]},{"kind":"lookup"}])"),
         false},
        {document(7, plain, R"(,"triggers":[{"folder":""}])"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(importPipelineTemplate(c.doc).has_value(), c.accepted) << c.doc.dump();

    // Asking for the trash does not refuse the document. The import keeps the step but switches it
    // off, and the lookup beside it stays on.
    const auto trashing = importPipelineTemplate(
        document(7, R"([{"kind":"lookup"},{"kind":"transcode","settings":{"profileId":-1,"originalAfter":"trash"}}])"));
    ASSERT_TRUE(trashing);
    EXPECT_FALSE(decodePipelineSteps(trashing->stepsJson)[1].enabled);
    EXPECT_TRUE(decodePipelineSteps(trashing->stepsJson)[0].enabled);

    // The trigger's document says nothing about being enabled, and it comes in switched off. The
    // id of 0 marks a pipeline that does not stand for a stored one yet.
    const auto imported = importPipelineTemplate(document(7, plain, drive));
    ASSERT_EQ(imported->triggers.size(), 1u);
    EXPECT_FALSE(imported->triggers.front().enabled);
    EXPECT_EQ(imported->id, 0);
}

// Only a step that would trash originals or send files to a folder the
// document names comes in switched off, each with the sentence saying why.
TEST(PipelineModelTest, StepsThatWouldSendFilesWhereTheDocumentSaysComeInSwitchedOff) {
    // The rows that stay on point to a tier or a library root by its id, or keep a version,
    // whereas the rows switched off name a folder path or the trash.
    const struct {
        const char* step;
        bool on;
        const char* why;  // what the told sentence holds
    } cases[] = {
        {R"({"kind":"transcode","settings":{"profileId":-1,"originalAfter":"trash"}})", false, "to the VLX trash"},
        {R"({"kind":"transcode","settings":{"originalAfter":"move","moveTo":"folder","moveFolder":"/srv/x"}})", false,
         "each original to \"/srv/x\", a folder the document names"},
        {R"({"kind":"move_to_library","settings":{"destinationDir":"/srv/y"}})", false,
         "the files to \"/srv/y\", a folder the document names"},
        {R"({"kind":"transcode","settings":{"originalAfter":"move","moveTo":"tier","moveTierId":3}})", true, ""},
        {R"({"kind":"transcode","settings":{"originalAfter":"version","versionTag":"small"}})", true, ""},
        {R"({"kind":"move_to_library","settings":{"libraryRootId":2}})", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        QStringList told;
        // The joined string is a temporary, and its c_str() stays valid because document() copies
        // the text before the full expression ends. Keeping that pointer in a variable first would
        // leave it dangling.
        const auto imported = importPipelineTemplate(document(7, (std::string("[") + c.step + "]").c_str()),
                                                     QDateTime::currentDateTime(),
                                                     [&](const QString& sentence) { told << sentence; });
        ASSERT_TRUE(imported);
        EXPECT_EQ(decodePipelineSteps(imported->stepsJson).at(0).enabled, c.on);
        // The branch is needed because the rows that stay on have an empty reason, and every text
        // contains the empty string. They have to be checked for silence instead.
        if (c.on) {
            EXPECT_TRUE(told.isEmpty());
        } else {
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].startsWith(u"Pipeline \"Mine\", step 1 ("_s)) << told[0].toStdString();
            EXPECT_TRUE(told[0].contains(QString::fromUtf8(c.why))) << told[0].toStdString();
        }
    }
}

TEST(PipelineModelTest, ExportWritesReadableStepsOnly) {
    PipelineTemplate pipeline;
    pipeline.name = u"Mine"_s;
    // The middle step has an unknown kind and is left out of the export, while the switched-off
    // rename is kept. Its enabled flag is written because false is not the default.
    pipeline.stepsJson = uR"([{"kind":"lookup"},{"kind":"gone"},{"kind":"rename","enabled":false}])"_s;
    const Json written = exportPipelineTemplate(pipeline);
    EXPECT_EQ(written["steps"].dump(),
              R"([{"kind":"lookup","settings":{}},{"kind":"rename","settings":{},"enabled":false}])");
    EXPECT_FALSE(written.contains("triggers"));
    EXPECT_TRUE(written.contains("exportedAt"));
    // Reading the export back proves that the writer's output passes the importer's own version
    // and field checks.
    const auto back = importPipelineTemplate(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(decodePipelineSteps(back->stepsJson).size(), 2u);
}

class BuiltinOverridesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The store's path comes from dir, so dir must be declared first. It is also destroyed last,
    // after the store that uses the folder.
    SettingsStore settings{dir.filePath(u"settings.json"_s)};

    PipelineTemplate builtin(qint64 id) const {
        for (const auto& pipeline : builtInPipelineTemplates()) {
            if (pipeline.id == id) return pipeline;
        }
        return {};
    }
    std::vector<PipelineStep> mergedSteps(qint64 id, const char* overrides) {
        // Each call replaces the text saved for this id, so several calls in one test do not add
        // up. EXPECT is used because an ASSERT cannot return from a function that has a result.
        EXPECT_TRUE(settings.setString(builtinOverridesKey(id), QString::fromUtf8(overrides)));
        return decodePipelineSteps(applyBuiltinOverrides(builtin(id), settings).stepsJson);
    }
};

TEST_F(BuiltinOverridesTest, EntriesLandOnStepsByKindAndOccurrence) {
    auto movie = mergedSteps(-1, R"({"2":{"kind":"transcode","settings":{"profileId":-1},"enabled":true}})");
    EXPECT_TRUE(movie[2].enabled);

    // Old entries without a kind follow the list from before the transcode step.
    auto tv = mergedSteps(-2, R"({"0":{"settings":{"a":0}},"1":{"settings":{"a":1}},"2":{"settings":{"a":2}},)"
                              R"("3":{"settings":{"a":3}},"4":{"settings":{"a":4}}})");
    // The list now has a transcode step at 2, so the old entries 2 and 4 land on steps 3 and 5.
    // The transcode step keeps its own settings and stays off.
    EXPECT_EQ(tv[3].settings, (Json{{"a", 2}}));
    EXPECT_EQ(tv[5].settings, (Json{{"a", 4}}));
    EXPECT_EQ(tv[2].settings, (Json{{"profileId", -1}}));
    EXPECT_FALSE(tv[2].enabled);

    auto regex =
        mergedSteps(-5, R"({"2":{"kind":"rename","settings":{"x":1}},"5":{"kind":"rename","settings":{"x":2}},)"
                        R"("-1":{"kind":"lookup","settings":{"y":1}},"abc":{"kind":"lookup","settings":{}}})");
    // The second rename entry, under 5, must not overwrite the first one, so x stays 1. The keys
    // -1 and abc are not usable positions, and their lookup entries leave step 1 with empty
    // settings.
    EXPECT_EQ(regex[2].settings, (Json{{"x", 1}}));
    EXPECT_EQ(regex[1].settings, Json::object());

    // The text "no" is not a boolean, and it must not switch the step on the way any non-empty
    // value might.
    auto keepsFlag = mergedSteps(-1, R"({"2":{"kind":"transcode","settings":{},"enabled":"no"}})");
    EXPECT_FALSE(keepsFlag[2].enabled);
    // Overrides that are valid JSON but not an object are ignored, and the built-in steps come
    // back unchanged.
    EXPECT_EQ(mergedSteps(-1, "[1,2]"), decodePipelineSteps(builtin(-1).stepsJson));
}

TEST_F(BuiltinOverridesTest, SavedOverridesOfAReorderedListLoadInTheCataloguesOrder) {
    auto steps = decodePipelineSteps(builtin(-1).stepsJson);
    // The setting is put on the move step before the swap, so it travels with that step to
    // position 3. After loading it must be found at 4 again, which shows that it follows the kind
    // and not the saved position.
    steps[4].settings = Json{{"libraryRootId", 4}};
    std::swap(steps[3], steps[4]);
    ASSERT_TRUE(saveBuiltinOverrides(builtin(-1), steps, settings));
    const auto loaded = decodePipelineSteps(applyBuiltinOverrides(builtin(-1), settings).stepsJson);
    EXPECT_EQ(loaded[3].kind, u"subtitle_generate"_s);
    EXPECT_EQ(loaded[4].kind, u"move_to_library"_s);
    EXPECT_EQ(loaded[4].settings, (Json{{"libraryRootId", 4}}));
}

TEST(StepSettingsTest, TheOriginalChoiceAndFlagsFollowTheirRules) {
    // An older outputMode of spawnVersion still reads as "version", and no setting at all means
    // "keep". An unknown word gives no answer instead of falling back to "keep", so the caller can
    // tell the two apart.
    EXPECT_EQ(transcodeOriginalAfter(Json{{"outputMode", "spawnVersion"}}), u"version"_s);
    EXPECT_EQ(transcodeOriginalAfter(Json::object()), u"keep"_s);
    EXPECT_FALSE(transcodeOriginalAfter(Json{{"originalAfter", "recycle"}}));
    // Only a real false turns this flag off. The text "false" and null both count as on.
    EXPECT_TRUE(settingFlagOn(Json{{"skipIfNotVideo", "false"}}, "skipIfNotVideo"));
    EXPECT_TRUE(settingFlagOn(Json{{"skipIfNotVideo", nullptr}}, "skipIfNotVideo"));
    EXPECT_FALSE(settingFlagOn(Json{{"skipIfNotVideo", false}}, "skipIfNotVideo"));

    // A step that is switched off does not count as deleting originals, although its settings ask
    // for the trash. Turning on the same step changes the answer.
    auto trashing = stepsOf(R"([{"kind":"transcode","settings":{"originalAfter":"trash"},"enabled":false}])");
    EXPECT_FALSE(stepListDeletesOriginals(trashing));
    trashing[0].enabled = true;
    EXPECT_TRUE(stepListDeletesOriginals(trashing));
}

TEST(StepSettingsTest, AStoredIdReadsTheSameForEveryStepAndScreen) {
    // Decimals are cut toward zero, so -2.5 gives -2 and not -3. Texts, booleans and lists are not
    // converted, and a number that does not fit qint64, such as the largest unsigned value or
    // 1e300, gives no id instead of a wrapped one.
    const struct {
        Json stored;
        std::optional<qint64> read;
    } cases[] = {
        {3, 3},
        {-2, -2},
        {3.0, 3},
        {3.9, 3},  // a hand-edited file: cut toward zero, as the originals area reads it
        {-2.5, -2},
        {"3", std::nullopt},
        {true, std::nullopt},
        {nullptr, std::nullopt},
        {Json::array({3}), std::nullopt},
        {std::numeric_limits<std::uint64_t>::max(), std::nullopt},
        {1e300, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto& [stored, read] : cases) {
        EXPECT_EQ(settingWholeNumber(Json{{"renameProfileId", stored}}, "renameProfileId"), read) << stored.dump();
    }
    // A missing key and settings that are not an object both read as no id, so callers need no
    // check of their own before asking.
    EXPECT_FALSE(settingWholeNumber(Json::object(), "renameProfileId"));
    EXPECT_FALSE(settingWholeNumber(Json(3), "renameProfileId"));
}

}  // namespace
}  // namespace vlx
