// The Duplicates controller as the shell makes it: its scan runs at the
// background-work gate on the graph's threads, and a delete request moves the
// extra copy to the trash, behind the PIN or password when one is set, and
// asks for the statistics again.
#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/safety/lock/pin_service.h"
#include "app/shell/app_providers.h"
#include "app/trash/duplicates/duplicates_controller.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

#include <QFile>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

class ProvidersDuplicatesTest : public vlx::test::ShellFixture {
protected:
    // Writes a copy to disk and saves its row. Content, title, year and hash are the same for
    // every copy, so the scan puts them in one group.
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

    // Two copies of one film in a library root, scanned: the job that deletes the extra one.
    vlx::DuplicateDeleteJob scannedExtraCopy(vlx::DuplicatesController& duplicates) {
        // The folder is registered as a library root before the scan begins.
        vlx::LibraryRoot root;
        root.path = dir.filePath(u"Films"_s);
        root.type = vlx::StoredRootKind::fromText(u"Movies"_s);
        EXPECT_TRUE(vlx::saveLibraryRoot(*database, root).has_value());
        kept = film(u"Heat.mkv"_s);
        extra = film(u"old/Heat.mkv"_s);
        const QFuture<void> scanned = duplicates.scan();
        // Waits up to 20 seconds while events are processed, so results queued for this thread can
        // arrive; simply blocking would hold them back.
        EXPECT_TRUE(QTest::qWaitFor([&] { return scanned.isFinished(); }, 20000));
        // The pointer is tested before the size, since there may be no groups at all.
        EXPECT_TRUE(duplicates.state().groups && duplicates.state().groups->size() == 1u);
        const vlx::DuplicateRecommendation recommendation = duplicates.state().recommendations.at(0);
        EXPECT_EQ(recommendation.keep.path, kept);
        // The job carries the copy to delete, its group and the copy that stays.
        return {recommendation.others.front(), duplicates.state().groups->front(), recommendation.keep, {}};
    }
    vlx::DuplicateDeleteResult deleteNow(vlx::DuplicatesController& duplicates, const vlx::DuplicateDeleteJob& job,
                                         const QString& credential) {
        const QFuture<vlx::DuplicateDeleteResult> result = duplicates.requestDelete({job}, credential);
        // The result is read only once the future has finished, again with events being processed
        // meanwhile.
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.isFinished(); }, 20000));
        return result.result();
    }

    vlx::BackgroundWorkGate gate;
    vlx::ChildProcesses children;
    vlx::test::ManualClock clock;
    // Both paths are set by scannedExtraCopy(), so they mean nothing before that call.
    QString kept;
    QString extra;
};

TEST_F(ProvidersDuplicatesTest, AScanFindsTheCopiesAndADeleteTrashesTheExtraOne) {
    vlx::AppProviders providers(
        vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
    providers.db().bindDatabase(database);
    int statisticsRefreshed = 0;
    // Filled before the controller is requested and the scan runs, so every refresh request is
    // counted.
    providers.library().laterAreas().refreshStatsCache.fill([&statisticsRefreshed] { ++statisticsRefreshed; });
    vlx::DuplicatesController& duplicates = providers.rename().duplicatesController();
    const vlx::DuplicateDeleteJob job = scannedExtraCopy(duplicates);
    // The scan may have asked for a refresh too, so the delete is measured against this count and
    // not against zero.
    const int refreshedBeforeDelete = statisticsRefreshed;

    // No PIN is set in this test, so the delete goes ahead without a credential.
    EXPECT_EQ(deleteNow(duplicates, job, {}).trashed, 1);
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_FALSE(QFile::exists(extra));
    // The removed copy leaves the dashboard's figures.
    EXPECT_GT(statisticsRefreshed, refreshedBeforeDelete);
}

TEST_F(ProvidersDuplicatesTest, BehindThePinADeleteRunsOnlyForTheRightOne) {
    vlx::AppProviders providers(
        vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
    providers.db().bindDatabase(database);
    vlx::DuplicatesController& duplicates = providers.rename().duplicatesController();
    const vlx::DuplicateDeleteJob job = scannedExtraCopy(duplicates);
    // Set only after the scan, which is done without a credential. The entry below then demands
    // the PIN for deletes.
    ASSERT_TRUE(providers.safety().pinService().setPin(u"2468"_s).has_value());
    ASSERT_TRUE(secrets->writeSecret(u"require_pin_for_delete"_s, u"true"_s).has_value());

    // A missing credential and a wrong one must be refused alike.
    for (const QString& refused : {QString(), u"1357"_s}) {
        const vlx::DuplicateDeleteResult result = deleteNow(duplicates, job, refused);
        EXPECT_TRUE(result.wrongCredential) << refused.toStdString();
        EXPECT_EQ(result.trashed, 0);
        // The file is still there after each refusal, so the same job can be tried again with the
        // right PIN.
        EXPECT_TRUE(QFile::exists(extra));
    }
    // The earlier refusals must not block the right PIN, and the job needs no new scan.
    EXPECT_EQ(deleteNow(duplicates, job, u"2468"_s).trashed, 1);
    EXPECT_FALSE(QFile::exists(extra));
    EXPECT_TRUE(QFile::exists(kept));
}

}  // namespace
