// The template store over a real encrypted database and settings file.
#include "app/automation/pipelines/pipeline_template_store.h"
#include "app/automation/pipelines/builtin_pipeline_templates.h"
#include "app/automation/pipelines/step_summary_sources.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/pipeline_step.h"
#include "app/db/tables/rename_profiles.h"
#include "tests/catalog/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Members are built in declaration order, and the store needs both the open database and the
// settings, so it stays last. Destruction runs the other way, which removes the temporary
// directory after everything that keeps files in it.
class PipelineTemplateStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    SettingsStore settings{dir.filePath(u"settings.json"_s)};
    PipelineTemplateStore store{*database, settings};

    // The id is left at its default, and that is what makes a save insert a new row rather than
    // update one.
    PipelineTemplate fresh(const QString& name) const {
        PipelineTemplate made;
        made.name = name;
        made.stepsJson = uR"([{"kind":"lookup"}])"_s;
        return made;
    }
};

// Rows are told apart by id, not by name: two saves under the name "Mine" give two ids.
TEST_F(PipelineTemplateStoreTest, SavingANewTemplateTwiceMakesTwoRowsAndAnUpdateKeepsItsBirth) {
    const auto first = store.savePipelineTemplate(fresh(u"Mine"_s), QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
    const auto second = store.savePipelineTemplate(fresh(u"Mine"_s));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->id, second->id);
    // The copy carries the id the first save assigned, so saving it updates that row. The February
    // time passed along must not replace the January createdAt.
    PipelineTemplate changed = *first;
    changed.name = u"Renamed"_s;
    const auto updated = store.savePipelineTemplate(changed, QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->id, first->id);
    EXPECT_EQ(updated->createdAt, first->createdAt);
    EXPECT_EQ(updated->name, u"Renamed"_s);

    PipelineTemplate builtIn = fresh(u"x"_s);
    // Negative ids belong to built-in templates. Saving one comes back as an error, while deleting
    // one below just reports false.
    builtIn.id = -1;
    const auto refused = store.savePipelineTemplate(builtIn);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, u"Cannot persist a built-in pipeline template (id < 0)"_s);
    EXPECT_EQ(store.deletePipelineTemplate(-1), false);
    EXPECT_EQ(store.deletePipelineTemplate(second->id), true);
    // The dereference opens the look-up's result and the comparison tests the optional inside it:
    // an id without a row is a successful look-up that found nothing, not an error.
    EXPECT_EQ(*store.getPipelineTemplate(second->id), std::nullopt);
}

// Two ranges of negative ids are covered: small ones for the catalogue and those under -1000 for
// rename profiles. -999 belongs to neither, and -1001 stands for a profile that has not been saved
// yet.
TEST_F(PipelineTemplateStoreTest, BuiltInIdsResolveToTheCatalogueAndTheRenameProfiles) {
    EXPECT_EQ(*store.getPipelineTemplate(-999), std::nullopt);
    EXPECT_EQ(*store.getPipelineTemplate(-1001), std::nullopt);
    // The id -3 still resolves, but to the template whose own id is -1. Code that compares ids
    // after a look-up must therefore use the returned id, not the one it asked for.
    const auto retired = *store.getPipelineTemplate(-3);
    ASSERT_TRUE(retired);
    EXPECT_EQ(retired->id, -1);
    EXPECT_EQ(retired->name, u"Default Movie"_s);
    EXPECT_TRUE(decodePipelineSteps(retired->stepsJson)[2].enabled);
    EXPECT_EQ((*store.getPipelineTemplate(-4))->name, u"Apply regex profile"_s);

    RenameProfile profile;
    profile.name = u"Strip tags"_s;
    ASSERT_TRUE(saveRenameProfile(*database, profile));
    // A profile appears as a template with id -1000 minus its own, so profile 1 would be -1001.
    // The sum needs the id that saving wrote back into the profile.
    const auto fromProfile = *store.getPipelineTemplate(-1000 - profile.id);
    ASSERT_TRUE(fromProfile);
    EXPECT_EQ(fromProfile->name, u"Strip tags"_s);
    EXPECT_EQ(decodePipelineSteps(fromProfile->stepsJson)[0].settings["renameProfileId"], profile.id);
}

TEST_F(PipelineTemplateStoreTest, TheListPutsTheCatalogueFirstThenTheNewestSavedThenProfiles) {
    const auto older = store.savePipelineTemplate(fresh(u"Older"_s), QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
    // This one is saved second and dated two months later, and has to come out ahead of the
    // January one in the list.
    const auto newer = store.savePipelineTemplate(fresh(u"Newer"_s), QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    ASSERT_TRUE(older && newer);
    RenameProfile profile;
    profile.name = u"Strip tags"_s;
    ASSERT_TRUE(saveRenameProfile(*database, profile));
    const auto list = store.listTemplates();
    ASSERT_TRUE(list);
    const std::size_t catalogue = builtInPipelineTemplates().size();
    // The three extra entries are the two saved templates and the profile. The check is fatal
    // because the indexed reads below need a list at least this long.
    ASSERT_GE(list->size(), catalogue + 3);
    EXPECT_EQ((*list)[0].name, u"Default Movie"_s);
    EXPECT_EQ((*list)[catalogue].name, u"Newer"_s);
    EXPECT_EQ((*list)[catalogue + 1].name, u"Older"_s);
    EXPECT_LE(list->back().id, -1000);
}

// A fresh install: every step of the built-in pipelines names what it will do
// or what it waits for, and none points at something that is not there.
TEST_F(PipelineTemplateStoreTest, OnAFreshInstallTheBuiltInStepsSayWhatTheyWillDo) {
    // Written before the sources are read, since the summaries are made from that reading. It
    // accounts for the look-up note in the first expected text.
    writeUseOnlineMode(settings, false);
    const StepSummarySources sources = readStepSummarySources(*database, settings);
    const auto movie = *store.getPipelineTemplate(-1);
    ASSERT_TRUE(movie);
    QStringList summaries;
    for (const PipelineStep& step : decodePipelineSteps(movie->stepsJson)) summaries << stepSummary(step, sources);
    // There is one entry for each step, in pipeline order. The first two literals have no comma
    // between them and join into one text, so the list holds six entries.
    const QStringList expected{
        u"Defaults: any type, skip non-video, fall back to filename. · Online look-ups are off (Settings → General → "
        "Connectivity), so only the file name is read."_s,
        u"Auto-accept ≥0.30"_s,
        u"Streaming Optimized · Original kept in an _originals folder"_s,
        u"No languages selected — click ✎ to pick at least one."_s,
        u"Into your one library root of the file's type (Movie or TV, else Media) — click ✎ to pick another."_s,
        u"Notifies every configured server (default)."_s,
    };
    EXPECT_EQ(summaries, expected);
}

// The look-up step's note names the switch that keeps look-ups off, and none
// shows while both are on.
TEST_F(PipelineTemplateStoreTest, TheLookUpStepNamesTheSwitchThatKeepsItOff) {
    const PipelineStep lookup = decodePipelineSteps((*store.getPipelineTemplate(-1))->stepsJson).front();
    ASSERT_EQ(lookup.kind, u"lookup"_s);
    const QString defaults = u"Defaults: any type, skip non-video, fall back to filename."_s;
    // With both switches off only the online one is named, since it is the wider of the two and
    // turning on TheTVDB alone would not help.
    const struct {
        bool online;
        bool tvdb;
        QString summary;
    } cases[] = {
        {true, true, defaults},
        {true, false,
         defaults + u" · TheTVDB lookups are off (Settings → General → Connectivity), so only the file name is read."_s},
        {false, false,
         defaults + u" · Online look-ups are off (Settings → General → Connectivity), so only the file name is read."_s},
    };
    // Both switches are written on each round and the sources read again, so no case depends on
    // what the previous one left in the settings.
    for (const auto& each : cases) {
        writeUseOnlineMode(settings, each.online);
        settings.setBool(u"use_tvdb"_s, each.tvdb);
        EXPECT_EQ(stepSummary(lookup, readStepSummarySources(*database, settings)), each.summary)
            << "online " << each.online << ", TheTVDB " << each.tvdb;
    }
}

}  // namespace
}  // namespace vlx
