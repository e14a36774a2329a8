// The pipeline a watch folder hands its files to, over the real template
// store and encrypted database.
#include "app/automation/pipelines/pipeline_template_store.h"
#include "app/automation/triggers/watchfolder_routing.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/watchfolder_configs.h"
#include "tests/catalog/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

class WatchfolderRoutingTest : public ::testing::Test {
protected:
    // A failed read and a missing row both come back as nullopt, so an empty answer proves a
    // missing row only while the database is open.
    std::optional<WatchfolderConfig> folderRow(qint64 id) {
        auto row = database->run([id](DbSession& session) { return watchfolderConfigById(session, id); });
        return row ? *row : std::nullopt;
    }

    // The order matters: the store refers to the database and settings above it, and the routing
    // reads its list through the store. Destruction runs the other way round.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    SettingsStore settings{dir.filePath(u"settings.json"_s)};
    PipelineTemplateStore store{*database, settings};
    WatchfolderRouting routing{*database, [this] { return store.listTemplates(); }};
};

TEST_F(WatchfolderRoutingTest, TheChoicesFollowTheListAndNameTheBuiltIns) {
    PipelineTemplate mine;
    mine.name = u"Evening"_s;
    mine.stepsJson = uR"([{"kind":"lookup"}])"_s;
    const auto saved = store.savePipelineTemplate(mine);
    ASSERT_TRUE(saved);
    const auto listed = store.listTemplates();
    ASSERT_TRUE(listed);

    // Choices are pairs of id and label in the order of the list. A built-in gets " (built-in)"
    // after its name, a user's own pipeline keeps its plain name.
    const auto choices = routing.pipelineChoices();
    ASSERT_EQ(choices.size(), listed->size());
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const PipelineTemplate& pipeline = (*listed)[i];
        EXPECT_EQ(choices[i].first, pipeline.id);
        EXPECT_EQ(choices[i].second, pipeline.isBuiltIn ? pipeline.name + u" (built-in)"_s : pipeline.name);
    }
    const auto own = std::find_if(choices.begin(), choices.end(), [&](const auto& each) { return each.first == saved->id; });
    ASSERT_NE(own, choices.end());
    EXPECT_EQ(own->second, u"Evening"_s);
    // Built-in pipelines have negative ids, so this shows that they are on offer too.
    EXPECT_TRUE(std::any_of(choices.begin(), choices.end(), [](const auto& each) { return each.first < 0; }));

    database->close();
    EXPECT_TRUE(routing.pipelineChoices().empty()) << "an unreadable list offers nothing";
}

TEST_F(WatchfolderRoutingTest, TheChoiceIsStoredOnTheFolderAloneAndCanBeCleared) {
    WatchfolderConfig folder;
    folder.sourcePath = dir.filePath(u"in"_s);
    folder.destinationRootPath = dir.filePath(u"library"_s);
    folder.autoRenameOnMatch = true;
    ASSERT_TRUE(saveWatchfolderConfig(*database, folder));
    // Saving fills in the new row's id on the object passed in; the calls below depend on it.
    ASSERT_GT(folder.id, 0);

    // A built-in's negative id is stored as it is. The checks after it make sure that the other
    // columns survive the change.
    ASSERT_TRUE(routing.routeTo(folder.id, -2));
    const auto routed = folderRow(folder.id);
    ASSERT_TRUE(routed);
    EXPECT_EQ(routed->pipelineTemplateId, -2);
    EXPECT_EQ(routed->sourcePath, folder.sourcePath);
    EXPECT_EQ(routed->destinationRootPath, folder.destinationRootPath);
    EXPECT_TRUE(routed->autoRenameOnMatch);

    ASSERT_TRUE(routing.routeTo(folder.id, std::nullopt));
    EXPECT_EQ(folderRow(folder.id)->pipelineTemplateId, std::nullopt);

    // A folder removed meanwhile is not brought back.
    ASSERT_TRUE(routing.routeTo(folder.id + 1, 5));
    // Only one row was saved, so the next id is free. Routing it reports success yet inserts
    // nothing.
    EXPECT_FALSE(folderRow(folder.id + 1));

    // Unlike a missing folder, a database that cannot be written to is reported as a failure.
    database->close();
    EXPECT_FALSE(routing.routeTo(folder.id, 5));
}

}  // namespace
}  // namespace vlx
