// The Duplicates controller as the shell makes it: its scan runs at the
// background-work gate on the graph's threads, and a delete request moves the
// extra copy to the trash.
#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/rename/duplicates/duplicates_controller.h"
#include "app/shell/app_providers.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

#include <QFile>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

class ProvidersDuplicatesTest : public vlx::test::ShellFixture {
protected:
    QString film(const QString& relativePath) {
        const QString path = vlx::test::writeFile(dir.filePath(u"Films"_s), relativePath, "the same film");
        vlx::LibraryMovie row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = u".mkv"_s;
        row.title = u"Heat"_s;
        row.year = u"1995"_s;
        row.fileHash = u"same"_s;
        // A stored score decides the copy to keep without probing the files.
        row.qualityScore = relativePath.contains(u"old"_s) ? 40.0 : 80.0;
        EXPECT_TRUE(vlx::saveLibraryMovie(*database, row).has_value());
        return path;
    }

    vlx::BackgroundWorkGate gate;
    vlx::ChildProcesses children;
    vlx::test::ManualClock clock;
};

TEST_F(ProvidersDuplicatesTest, AScanFindsTheCopiesAndADeleteTrashesTheExtraOne) {
    vlx::LibraryRoot root;
    root.path = dir.filePath(u"Films"_s);
    root.type = u"Movies"_s;
    ASSERT_TRUE(vlx::saveLibraryRoot(*database, root).has_value());
    const QString kept = film(u"Heat.mkv"_s);
    const QString extra = film(u"old/Heat.mkv"_s);
    vlx::AppProviders providers(
        vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
    providers.bindDatabase(database);
    vlx::DuplicatesController& duplicates = providers.duplicatesController();

    const QFuture<void> scanned = duplicates.scan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanned.isFinished(); }, 20000));
    ASSERT_TRUE(duplicates.state().groups);
    ASSERT_EQ(duplicates.state().groups->size(), 1u);
    const vlx::DuplicateRecommendation recommendation = duplicates.state().recommendations.at(0);
    EXPECT_EQ(recommendation.keep.path, kept);

    const vlx::DuplicateGroup group = duplicates.state().groups->front();
    const QFuture<vlx::DuplicateDeleteResult> result =
        duplicates.requestDelete({{recommendation.others.front(), group, recommendation.keep, {}}}, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.isFinished(); }, 20000));
    EXPECT_EQ(result.result().trashed, 1);
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_FALSE(QFile::exists(extra));
}

}  // namespace
