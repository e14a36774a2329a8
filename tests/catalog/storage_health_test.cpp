#include "app/catalog/storage/storage_health.h"
#include "app/catalog/storage/storage_problem_texts.h"
#include "app/db/tables/storage_tiers_sources.h"
#include "app/db/tables/watchfolder_configs.h"
#include "tests/catalog/scan_fixture.h"
#include "tests/catalog/scripted_folder_probe.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <thread>

namespace vlx::test {
namespace {

class StorageHealthTest : public ScanTest {
protected:
    void SetUp() override {
        ScanTest::SetUp();
        health = std::make_unique<StorageHealth>(database, *settings, SystemClock::instance(), scripted.probe());
    }
    void TearDown() override {
        scripted.release();
        healthScanner.reset();
        health.reset();
        ScanTest::TearDown();
    }

    QString folder(const QString& name) {
        const QString path = dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    void addWatchFolder(const QString& source, const QString& destination, bool enabled) {
        WatchfolderConfig config;
        config.sourcePath = source;
        config.destinationRootPath = destination;
        config.enabled = enabled;
        ASSERT_TRUE(saveWatchfolderConfig(*database, config).has_value());
    }
    const FolderCheckResult& resultOf(const std::vector<FolderCheckResult>& results, const QString& path) {
        for (const FolderCheckResult& result : results) {
            if (result.path == path) return result;
        }
        ADD_FAILURE() << "no result for " << path.toStdString();
        static const FolderCheckResult none;
        return none;
    }
    // A scanner that asks the real storage-health service.
    LibraryScanner& scannerWithHealth(StorageHealth& storageHealth) {
        healthScanner = std::make_unique<LibraryScanner>(
            LibraryScannerServices{database, *settings, gate, SystemClock::instance(), probe, fileSystem, storageHealth,
                                   guard, state, dir.filePath(QStringLiteral("appdata")), workers});
        return *healthScanner;
    }

    // The probe program of this build, as the application runs it.
    FolderProbe realProbe() {
        StorageProber::Options options;
        options.program = QStringLiteral(VLX_STORAGE_PROBE);
        auto prober = std::make_shared<StorageProber>(options);
        return [prober](const QString& path, std::function<void()> onTimeout, std::function<void()> onLateExit) {
            return prober->probe(path, std::move(onTimeout), std::move(onLateExit));
        };
    }

    ScriptedProbe scripted;
    std::unique_ptr<StorageHealth> health;
    std::unique_ptr<LibraryScanner> healthScanner;
};

TEST_F(StorageHealthTest, EveryConfiguredFolderIsCollectedOnceWithAllItsLabels) {
    const QString films = folder(QStringLiteral("Films"));
    addRoot(films, QStringLiteral("Movie"));
    ASSERT_TRUE(database->run([&](DbSession& session) {
        return addStorageSource(session, QStringLiteral("nas"), QStringLiteral("smb"), QStringLiteral("/mnt/nas"), {});
    }));
    // The same folder as a destination, written another way; a switched-off watch folder adds nothing.
    addWatchFolder(QStringLiteral(" /srv/in "), films + QStringLiteral("/./"), true);
    addWatchFolder(QStringLiteral("/srv/off"), QStringLiteral("/srv/off-out"), false);
    settings->setString(QStringLiteral("cvn_backup_folder"), QStringLiteral("/backup"));
    settings->setString(QStringLiteral("vlx_pipeline_sched_1_source_dir"), QStringLiteral("/sched/on"));
    settings->setString(QStringLiteral("vlx_pipeline_sched_1_mode"), QStringLiteral("daily"));
    settings->setString(QStringLiteral("vlx_pipeline_sched_2_source_dir"), QStringLiteral("/sched/off"));
    settings->setString(QStringLiteral("vlx_pipeline_sched_2_mode"), QStringLiteral("off"));
    settings->setString(QStringLiteral("vlx_pipeline_sched_3_source_dir"), QStringLiteral("/sched/no-mode"));
    // Of the triggers only a switched-on one naming a folder of this machine
    // counts: a drive trigger's folder lies on a drive that comes and goes.
    ASSERT_TRUE(database->run([](DbSession& session) {
        return session.execute(
            "INSERT INTO pipeline_triggers (template_id, kind, enabled, config_json, created_at) VALUES "
            "(-1, 'schedule', 1, '{\"cadence\":\"dailyAt\",\"dailyAtMinutes\":180,\"folder\":\"/sched/trigger\"}', 0), "
            "(-1, 'schedule', 0, '{\"cadence\":\"dailyAt\",\"dailyAtMinutes\":180,\"folder\":\"/sched/trigger-off\"}', "
            "0), "
            "(-1, 'drive_attached', 1, '{\"serial\":\"ABC123\",\"folder\":\"DCIM\"}', 0), "
            "(-1, 'new_files', 1, '{\"folder\":\"\"}', 0)");
    }));

    const std::vector<WatchedFolder> expected = {
        {films, {QStringLiteral("Library folder"), QStringLiteral("Watch folder destination")}, false, true},
        {QStringLiteral("/mnt/nas"), {QStringLiteral("Storage source")}, true, true},
        {QStringLiteral("/srv/in"), {QStringLiteral("Watch folder")}, false, false},
        {QStringLiteral("/backup"), {QStringLiteral("Backup folder")}, false, false},
        {QStringLiteral("/sched/on"), {QStringLiteral("Scheduled pipeline folder")}, false, false},
        {QStringLiteral("/sched/trigger"), {QStringLiteral("Scheduled pipeline folder")}, false, false},
    };
    EXPECT_EQ(collectWatchedFolders(*database, *settings), expected);
}

TEST_F(StorageHealthTest, EachProbeAnswerBecomesTheProblemOfItsFolder) {
    // Library folders hold indexed files; an empty one is suspicious only then.
    put(QStringLiteral("Emptied/a.mkv"));
    put(QStringLiteral("Emptied/b.mkv"));
    const QString emptied = library() + QStringLiteral("/Emptied");
    ASSERT_EQ(scan(addRoot(emptied, QStringLiteral("Movie"))).found, 2);
    const QString unplugged = folder(QStringLiteral("Unplugged"));
    const QString locked = folder(QStringLiteral("Locked"));
    const QString gone = folder(QStringLiteral("Gone"));
    addRoot(unplugged, QStringLiteral("Movie"));
    addRoot(locked, QStringLiteral("Movie"));
    addRoot(gone, QStringLiteral("Movie"));
    ASSERT_TRUE(database->run([&](DbSession& session) {
        return addStorageSource(session, QStringLiteral("nas"), QStringLiteral("smb"), QStringLiteral("/mnt/nas"), {});
    }));
    const QString watched = folder(QStringLiteral("In"));
    addWatchFolder(watched, {}, true);

    scripted.answer(emptied, probeReply(StorageProbeAnswer::empty));
    scripted.answer(unplugged, probeReply(StorageProbeAnswer::anchorMissing, false, QStringLiteral("/mnt/usb")));
    scripted.answer(locked, {StorageProbeAnswer::denied, false, {}, QStringLiteral("Permission denied (error 13)")});
    scripted.answer(gone, probeReply(StorageProbeAnswer::missing));
    scripted.answer(QStringLiteral("/mnt/nas"), probeReply(StorageProbeAnswer::anchorMissing));
    scripted.answer(watched, probeReply(StorageProbeAnswer::empty));

    const std::vector<FolderCheckResult> results = health->checkNow();
    struct Case {
        QString path;
        std::optional<FolderProblem> problem;
        qint64 indexed;
    };
    const std::vector<Case> cases = {
        {emptied, FolderProblem::emptyButIndexed, 2},
        {unplugged, FolderProblem::driveMissing, 0},
        {locked, FolderProblem::noAccess, 0},
        {gone, FolderProblem::folderMissing, 0},
        {QStringLiteral("/mnt/nas"), FolderProblem::notAnswering, 0},  // a storage source is on the network
        {watched, std::nullopt, 0},
    };
    for (const Case& expected : cases) {
        const FolderCheckResult& result = resultOf(results, expected.path);
        EXPECT_EQ(result.problem, expected.problem) << expected.path.toStdString();
        EXPECT_EQ(result.indexedCount, expected.indexed) << expected.path.toStdString();
    }
    EXPECT_EQ(resultOf(results, unplugged).anchor, QStringLiteral("/mnt/usb"));
    EXPECT_EQ(storageDetailsText(resultOf(results, locked)),
              locked + QStringLiteral("\nLibrary folder\nNo permission. The folder is there, but VLX is not allowed to "
                                      "open it. Check its permissions.\nSystem message: Permission denied (error 13)"));
    EXPECT_TRUE(health->lastCheckedAt().has_value());
}

TEST_F(StorageHealthTest, APathBelongsToAProblemFolderOnlyBelowItsSeparator) {
    const QString media = folder(QStringLiteral("Media"));
    const QString media2 = folder(QStringLiteral("Media2"));
    addRoot(media, QStringLiteral("Movie"));
    addRoot(media2, QStringLiteral("Movie"));
    scripted.answer(media, probeReply(StorageProbeAnswer::missing));
    health->checkNow();

    EXPECT_EQ(health->storageProblemForPath(media + QStringLiteral("/Film/film.mkv"))->path, media);
    EXPECT_EQ(health->storageProblemForPath(media)->path, media);
    EXPECT_FALSE(health->storageProblemForPath(media2 + QStringLiteral("/film.mkv")).has_value());
    EXPECT_FALSE(health->storageProblemForPath({}).has_value());
    const std::optional<KnownStorageProblem> known = health->knownProblem(media + QStringLiteral("/x.mkv"));
    ASSERT_TRUE(known.has_value());
    EXPECT_EQ(known->label, QStringLiteral("Folder not found"));
}

TEST_F(StorageHealthTest, CallersDuringACheckShareItsOutcome) {
    const QString media = folder(QStringLiteral("Media"));
    addRoot(media, QStringLiteral("Movie"));
    scripted.answer(media, probeReply(StorageProbeAnswer::missing));
    scripted.hold();
    std::vector<FolderCheckResult> first;
    std::vector<FolderCheckResult> second;
    std::thread one([&] { first = health->checkNow(); });
    ASSERT_TRUE(scripted.waitUntilHeld());
    ASSERT_TRUE(health->isChecking());
    std::thread two([&] { second = health->checkNow(); });
    std::thread stale([&] { health->checkStorageIfStale(); });
    // Time for both callers to arrive while the probe is still held.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    scripted.release();
    one.join();
    two.join();
    stale.join();

    EXPECT_EQ(scripted.probesOf(media), 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.front().problem, FolderProblem::folderMissing);
    // A fresh check is not repeated within a minute.
    health->checkStorageIfStale();
    EXPECT_EQ(scripted.probesOf(media), 1);
}

TEST_F(StorageHealthTest, AFolderWhoseProbeHangsIsNotProbedAgainUntilThatProbeEnds) {
    const QString share = folder(QStringLiteral("Share"));
    addRoot(share, QStringLiteral("Movie"));
    scripted.answer(share, {StorageProbeAnswer::timedOut, true, {}, QStringLiteral("No answer within 6 seconds.")});
    EXPECT_EQ(health->checkNow().front().problem, FolderProblem::notAnswering);

    const FolderCheckResult waiting = health->checkNow().front();
    EXPECT_EQ(scripted.probesOf(share), 1);
    EXPECT_EQ(waiting.problem, FolderProblem::notAnswering);
    EXPECT_EQ(waiting.message, QStringLiteral("Still waiting for an answer from the last check."));

    scripted.lastLateExit()();
    scripted.answer(share, probeReply(StorageProbeAnswer::ok));
    EXPECT_FALSE(health->checkNow().front().problem.has_value());
    EXPECT_EQ(scripted.probesOf(share), 2);
}

TEST_F(StorageHealthTest, AnAcceptedEmptyFolderStaysQuietUntilItHeldFilesAgain) {
    put(QStringLiteral("Films/a.mkv"));
    const QString films = library() + QStringLiteral("/Films");
    ASSERT_EQ(scan(addRoot(films, QStringLiteral("Movie"))).found, 1);
    scripted.answer(films, probeReply(StorageProbeAnswer::empty));
    ASSERT_EQ(health->checkNow().front().problem, FolderProblem::emptyButIndexed);

    int changes = 0;
    QObject::connect(health.get(), &StorageHealth::changed, [&] { ++changes; });
    health->acknowledgeEmptyFolder(films + QStringLiteral("/"));
    EXPECT_FALSE(health->results().front().problem.has_value());
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(health->checkNow().front().problem.has_value());

    scripted.answer(films, probeReply(StorageProbeAnswer::ok));
    health->checkNow();
    scripted.answer(films, probeReply(StorageProbeAnswer::empty));
    EXPECT_EQ(health->checkNow().front().problem, FolderProblem::emptyButIndexed);
}

TEST_F(StorageHealthTest, NoFoldersGiveAnEmptyFinishedCheck) {
    EXPECT_TRUE(health->checkNow().empty());
    EXPECT_TRUE(health->lastCheckedAt().has_value());
    EXPECT_FALSE(health->knownProblem(QStringLiteral("/any/file.mkv")).has_value());
}

// The real probe: a library folder that is gone is refused with the storage
// check's own words, and its rows are not marked missing.
TEST_F(StorageHealthTest, ARootOnAMissingFolderIsRefusedAndItsRowsKept) {
    StorageHealth real(database, *settings, SystemClock::instance(), realProbe());
    put(QStringLiteral("TV/Show/Show.S01E01.mkv"));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    ASSERT_EQ(scan(root, true).found, 1);
    ASSERT_TRUE(QDir(library() + QStringLiteral("/TV")).removeRecursively());

    EXPECT_EQ(real.checkNow().front().problem, FolderProblem::folderMissing);
    RootScanOptions options;
    options.detectMissing = true;
    const RootScanResult result = scannerWithHealth(real).scanLibraryRoot(root, options);
    EXPECT_EQ(result.status, RootScanStatus::refused);
    EXPECT_EQ(result.title, QStringLiteral("Folder not found"));
    EXPECT_EQ(result.detail,
              QStringLiteral("The drive is there but the folder is not. It may have been renamed, moved or deleted."));
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE is_missing = 0"), 1);
}

TEST(StorageProblemTexts, TallyNamesEachFolderWithItsReason) {
    const FolderCheckResult drive = problemResult(QStringLiteral("/mnt/usb/Films"), FolderProblem::driveMissing);
    const FolderCheckResult share = problemResult(QStringLiteral("/srv/nas"), FolderProblem::notAnswering, true);
    SkippedFilesTally one;
    EXPECT_EQ(describeUnreachableFolders(one), std::nullopt);
    EXPECT_EQ(one.add(drive), 0);
    EXPECT_EQ(describeUnreachableFolders(one),
              QStringLiteral("1 file in /mnt/usb/Films was not checked because the drive is not connected."));
    EXPECT_EQ(one.add(drive), 1);
    one.add(drive);
    EXPECT_EQ(describeUnreachableFolders(one),
              QStringLiteral("3 files in /mnt/usb/Films were not checked because the drive is not connected."));

    SkippedFilesTally several;
    for (int i = 0; i < 3; ++i) several.add(share);
    several.add(drive);
    EXPECT_EQ(several.total(), 4);
    EXPECT_EQ(describeUnreachableFolders(several, QStringLiteral("listed"), QStringLiteral("entry")),
              QStringLiteral("4 entries were not listed because their folders can't be reached: 3 entries in /srv/nas "
                             "(the network share is not answering); 1 entry in /mnt/usb/Films (the drive is not "
                             "connected)."));
}

TEST(StorageProblemTexts, AdviceNamesTheDriveOrShare) {
    struct Case {
        FolderProblem problem;
        bool network;
        std::optional<QString> anchor;
        qint64 indexed;
        QString advice;
    };
    const QString asleep = QStringLiteral(" It may be asleep, switched off or off the network.");
    const std::vector<Case> cases = {
        {FolderProblem::driveMissing, false, QStringLiteral("/run/media/ann/disk"), 0,
         QStringLiteral("Nothing is mounted at /run/media/ann/disk. Connect the drive or mount it, then check again.")},
        {FolderProblem::driveMissing, false, QStringLiteral("e:\\"), 0,
         QStringLiteral("Drive E: is not connected. Connect it, then check again.")},
        {FolderProblem::driveMissing, false, {}, 0, QStringLiteral("The drive this folder is on is not connected.")},
        {FolderProblem::notAnswering, true, QStringLiteral("E:\\"), 0,
         QStringLiteral("The network drive E: is not answering.") + asleep},
        {FolderProblem::notAnswering, true, QStringLiteral("\\\\nas\\media"), 0,
         QStringLiteral("The network share \\\\nas\\media is not answering.") + asleep},
        {FolderProblem::notAnswering, false, {}, 0, QStringLiteral("The drive this folder is on is not answering.")},
        {FolderProblem::emptyButIndexed,
         false,
         {},
         1,
         QStringLiteral("The folder is empty, but 1 file in your library is there. A drive that is not mounted looks "
                        "like this.")},
        {FolderProblem::emptyButIndexed,
         false,
         {},
         5,
         QStringLiteral("The folder is empty, but 5 files in your library are there. A drive that is not mounted "
                        "looks like this.")},
    };
    for (const Case& c : cases) {
        const FolderCheckResult result = problemResult(QStringLiteral("/x"), c.problem, c.network, c.anchor, c.indexed);
        EXPECT_EQ(storageProblemAdvice(result), c.advice);
    }
}

TEST(StorageProblemTexts, NoticesListAtMostThreeFolders) {
    struct Case {
        StorageNoticePayload payload;
        StorageNoticeText text;
    };
    const QStringList five{QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c"), QStringLiteral("/d"),
                           QStringLiteral("/e")};
    const std::vector<Case> cases = {
        {{false, {QStringLiteral("/mnt/usb")}, {QStringLiteral("Drive not connected")}},
         {QStringLiteral("Can't reach /mnt/usb"), QStringLiteral("Drive not connected."), true}},
        {{false, five, {}},
         {QStringLiteral("5 folders can't be reached"), QStringLiteral("/a, /b, /c and 2 more"), true}},
        {{true, {QStringLiteral("/mnt/usb")}, {}},
         {QStringLiteral("/mnt/usb is back"), QStringLiteral("VLX can reach it again."), false}},
        {{true, five.mid(0, 2), {}}, {QStringLiteral("2 folders are back"), QStringLiteral("/a, /b"), false}},
    };
    for (const Case& c : cases) {
        const StorageNoticeText text = storageNoticeText(c.payload);
        EXPECT_EQ(text.title, c.text.title);
        EXPECT_EQ(text.body, c.text.body);
        EXPECT_EQ(text.warning, c.text.warning);
    }
}

}  // namespace
}  // namespace vlx::test
