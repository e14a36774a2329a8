// A file handed to the run queue goes through the real regex rename and move
// steps into the library, every change recorded, and the Track Record's undo
// puts it back where it came from. Real files, real encrypted library.
#include "app/automation/pipelines/pipeline_executor.h"
#include "app/automation/pipelines/pipeline_lanes.h"
#include "app/automation/pipelines/pipeline_run_queue.h"
#include "app/automation/pipelines/steps/step_adapter_registry.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/rename_profiles.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/naming/rules/rule_json.h"
#include "app/track_record/undo_dispatcher.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

TEST(PipelineEndToEndTest, AFileIsRenamedIntoTheLibraryAndTheUndoPutsItBack) {
    QTemporaryDir dir;
    auto database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    const QString intake = test::writeFile(dir.path(), u"in/Show.S01E03.WEB-x264.mkv"_s, "episode");
    test::writeFile(dir.path(), u"in/Show.S01E03.WEB-x264.en.srt"_s, "1\n");

    RenameRule strip;
    strip.pattern = u"\\.WEB-x264$"_s;
    strip.replacement = QString();
    RenameProfile profile;
    profile.name = u"Strip release tags"_s;
    profile.rulesJson = encodeRenameRules({strip});
    ASSERT_TRUE(saveRenameProfile(*database, profile));
    LibraryRoot root;
    root.path = dir.filePath(u"lib/TV"_s);
    root.type = StoredRootKind::fromText(u"TV"_s);
    ASSERT_TRUE(saveLibraryRoot(*database, root));
    MediaItem item;
    item.originalPath = intake;
    item.fileName = QFileInfo(intake).fileName();
    item.extension = u".mkv"_s;
    item.type = YardItemType::Tv;
    item.destinationPath = u"TV Shows/Show/Season 01"_s;
    ASSERT_TRUE(saveMediaItem(*database, item));

    PipelineStepServices services;
    services.database = database.get();
    services.move.settings = &settings;
    PipelineLanes lanes;
    PipelineExecutor executor(*database, buildStepAdapters(services), lanes);
    PipelineTemplate pipeline;
    pipeline.id = 3;
    pipeline.name = u"Tidy into the library"_s;
    pipeline.stepsJson = QString::fromStdString(
        Json::array({Json{{"kind", "regex_rename"}, {"settings", {{"renameProfileId", profile.id}}}},
                     Json{{"kind", "move_to_library"}}})
            .dump());
    PipelineRunQueue queue({database.get(), &executor, &lanes, &settings,
                            [&](qint64) { return std::optional(pipeline); }});
    std::optional<PipelineRun> ended;
    queue.listenRunEnded([&](const RunQueueItem&, const PipelineRun& run) { ended = run; });
    ASSERT_TRUE(queue.enqueueRun(3, intake, u"Watch folder Downloads"_s));
    ASSERT_TRUE(queue.waitUntilIdle(20s));

    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->status, u"succeeded"_s) << ended->errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(ended->startedBy, u"Watch folder Downloads"_s);
    const QString placed = dir.filePath(u"lib/TV/Show/Season 01/Show.S01E03.mkv"_s);
    EXPECT_EQ(ended->currentPath, placed);
    EXPECT_TRUE(QFileInfo::exists(placed));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"lib/TV/Show/Season 01/Show.S01E03.en.srt"_s)));
    EXPECT_FALSE(QFileInfo::exists(intake));

    auto entries = database->run([](DbSession& session) {
        return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries ORDER BY id");
    });
    ASSERT_TRUE(entries);
    QStringList types;
    QList<qint64> ids;
    for (const auto& entry : *entries) {
        types << entry.changeType;
        ids << entry.id;
    }
    EXPECT_EQ(types, (QStringList{u"pipeline_rename"_s, u"pipeline_rename"_s, u"pipeline_move"_s, u"pipeline_move"_s}));

    auto undone = undoTrackRecordEntries(database, nullptr, ids);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!undone.isFinished() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(undone.isFinished());
    EXPECT_TRUE(undone.result().messages.isEmpty()) << undone.result().messages.join(u"; "_s).toStdString();
    EXPECT_EQ(test::readFile(intake), "episode");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"in/Show.S01E03.WEB-x264.en.srt"_s)));
    EXPECT_FALSE(QFileInfo::exists(placed));
}

}  // namespace
}  // namespace vlx
