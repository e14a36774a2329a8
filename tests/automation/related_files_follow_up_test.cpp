// The Pipelines panel's follow-up of a manual run, over the real queue,
// executor, relations and cascade: a file run by hand that ended well has its
// derived files offered and renamed to match; a watch folder's is not asked.
#include "app/automation/pipeline_screens/related_files_follow_up.h"
#include "app/automation/pipelines/pipeline_executor.h"
#include "app/automation/pipelines/pipeline_lanes.h"
#include "app/automation/pipelines/pipeline_run_queue.h"
#include "app/core/settings_store.h"
#include "app/yard/relations/derived_names.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A step that leaves the file as it is and succeeds.
class KeepFileAdapter final : public PipelineStepAdapter {
public:
    // Success without a new path: the run changes nothing on disk, so a rename seen later can only
    // come from the follow-up.
    PipelineStepResult run(const PipelineStepInput&) override { return PipelineStepResult::succeeded(std::nullopt); }
};

TEST(RelatedFilesFollowUpTest, FilesRunByHandHaveTheirDerivedFilesRenamedToMatchOneAfterAnother) {
    QTemporaryDir dir;
    auto database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    PipelineLanes lanes;
    // Three files may run side by side, so the order in which the runs end is not fixed.
    lanes.setFilesAtOnce(3);
    PipelineExecutor executor(*database, {{u"tidy"_s, std::make_shared<KeepFileAdapter>()}}, lanes);
    PipelineTemplate pipeline;
    pipeline.id = 4;
    pipeline.name = u"Tidy"_s;
    pipeline.stepsJson = uR"([{"kind":"tidy"}])"_s;
    PipelineRunQueue queue({database.get(), &executor, &lanes, &settings, [&](qint64) { return std::optional(pipeline); }});
    CascadeRenameService cascade(*database);
    // Makes a pair whose names differ on purpose: "Show S01E01.mkv" with "old Show S01E01.nfo",
    // tied together only by the recorded relation. Without that row the cascade would have no link
    // to go by.
    const auto video = [&](const QString& name) {
        const QString path = test::writeFile(dir.path(), u"media/"_s + name + u".mkv"_s, "video");
        cascade.relations().recordMediaRelation(path, test::writeFile(dir.path(), u"media/old "_s + name + u".nfo"_s, "nfo"),
                                                QString::fromLatin1(kNfoFor), {});
        return path;
    };
    const QString first = video(u"Show S01E01"_s);
    const QString second = video(u"Show S01E02"_s);
    const QString watched = video(u"Show S01E03"_s);

    QStringList asked;
    CascadeAfterRunCalls calls;
    // Stands in for the dialog: notes the file asked about and accepts all its candidates through
    // a future that is already finished.
    calls.chooser = [&](const std::vector<CascadeCandidate>& candidates, const QString& stem, bool) {
        asked << stem;
        QSet<qint64> all;
        for (const CascadeCandidate& candidate : candidates) all.insert(candidate.relationId);
        return QtFuture::makeReadyFuture(std::optional<QSet<qint64>>(all));
    };
    calls.isPanelShown = [] { return true; };
    // A notice of any kind fails the test.
    calls.showNotice = [&](const CascadeNotice& notice) { ADD_FAILURE() << notice.title.toStdString(); };
    RelatedFilesFollowUp followUp(queue, cascade, calls);

    // The watch folder's file runs the same pipeline in the same queue; what sets it apart is the
    // way it is queued and its started-by label.
    ASSERT_TRUE(queue.enqueueRun(4, watched, u"Watch folder In"_s));
    ASSERT_EQ(queue.addFiles({first, second}), 2);
    queue.run(4);
    ASSERT_TRUE(queue.waitUntilIdle(10s));
    // An idle queue does not mean the questions were asked. qWaitFor keeps this thread's event
    // loop running until both have come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() == 2; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(dir.filePath(u"media/Show S01E01.nfo"_s)) &&
                                             QFileInfo::exists(dir.filePath(u"media/Show S01E02.nfo"_s)); },
                                10000));
    // Sorted because either run may end first.
    asked.sort();
    EXPECT_EQ(asked, (QStringList{u"Show S01E01"_s, u"Show S01E02"_s}));
    // The third sidecar keeps its old name, as its file was not run by hand.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"media/old Show S01E03.nfo"_s)));
}

}  // namespace
}  // namespace vlx
