#include "tests/catalog/scan_fixture.h"

#include "app/catalog/scan/home_media_rows.h"
#include "app/db/tables/duplicate_scan_home_move_snapshots.h"
#include "app/db/streams/library_providers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <future>

namespace vlx::test {
namespace {

class ScanRootTest : public ScanTest {
protected:
    // A mixed tree: a show in season folders, films, a photo, music, a phone
    // clip, and files and folders that the scan must leave alone.
    void makeMixedTree() {
        put(QStringLiteral("Mixed/The Fox Den/Season 01/The.Fox.Den.S01E01.mkv"));
        put(QStringLiteral("Mixed/The Fox Den/Season 01/The.Fox.Den.S01E01.en.srt"), "1\n");
        put(QStringLiteral("Mixed/The Fox Den/Season 01/The.Fox.Den.S01E02.mkv"));
        put(QStringLiteral("Mixed/The Fox Den/Season 02/The.Fox.Den.S02E01.mkv"));
        put(QStringLiteral("Mixed/Films/Heat (1995)/Heat.1995.1080p.mkv"));
        put(QStringLiteral("Mixed/Films/Case/clip.mkv"));
        put(QStringLiteral("Mixed/Films/Case/Clip.mkv"));
        put(QStringLiteral("Mixed/Photos/holiday.JPG"));
        put(QStringLiteral("Mixed/Music/song.flac"));
        put(QStringLiteral("Mixed/Phone/PXL_20230101_120000.mp4"));
        for (const char* skipped :
             {"Mixed/Other/notes.txt", "Mixed/Other/setup.exe", "Mixed/Other/clip.ts", "Mixed/Other/archive.tar.gz",
              "Mixed/.git/x.mkv", "Mixed/Show/_originals/e1.mkv", "Mixed/Show/Thumbs.db", "Mixed/Show/._S01E01.mkv",
              "Mixed/Films/Movie_transcoding (2).mkv"}) {
            put(QString::fromLatin1(skipped));
        }
        const QString outside = writeFile(dir.filePath(QStringLiteral("outside")), QStringLiteral("Far/away.mkv"));
        QFile::link(outside, library() + QStringLiteral("/Mixed/linked.mkv"));
        QFile::link(dir.filePath(QStringLiteral("outside/Far")), library() + QStringLiteral("/Mixed/LinkedFolder"));
    }
    QString mixed() const { return library() + QStringLiteral("/Mixed"); }
};

TEST_F(ScanRootTest, FirstScanIndexesEachKindAndLeavesTheRestAlone) {
    makeMixedTree();
    const LibraryRoot root = addRoot(mixed(), QStringLiteral("Media"));
    int reports = 0;
    RootScanOptions options;
    options.onProgress = [&](int, const QString&) { ++reports; };
    const RootScanResult result = scanner->scanLibraryRoot(root, options);

    EXPECT_EQ(result.status, RootScanStatus::ran);
    EXPECT_EQ(result.found, 9);
    const auto shows = episodes();
    ASSERT_EQ(shows.size(), 3u);
    EXPECT_EQ(shows[0].filePath, mixed() + QStringLiteral("/The Fox Den/Season 01/The.Fox.Den.S01E01.mkv"));
    EXPECT_EQ(shows[0].showName, QStringLiteral("The Fox Den"));
    EXPECT_EQ(shows[0].season, 1);
    EXPECT_EQ(shows[0].episode, 1);
    EXPECT_EQ(shows[0].matchStatus, QStringLiteral("Unknown"));
    EXPECT_TRUE(shows[0].hasSubtitle);
    EXPECT_EQ(shows[0].subtitleLanguage, QStringLiteral("en"));
    EXPECT_EQ(shows[0].videoCodec, QStringLiteral("h264"));
    EXPECT_FALSE(shows[1].hasSubtitle);
    EXPECT_EQ(shows[2].season, 2);

    // Names that differ only in case are two files.
    EXPECT_EQ(pathsOf(movies()), (QStringList{mixed() + QStringLiteral("/Films/Case/Clip.mkv"),
                                              mixed() + QStringLiteral("/Films/Case/clip.mkv"),
                                              mixed() + QStringLiteral("/Films/Heat (1995)/Heat.1995.1080p.mkv")}));
    EXPECT_EQ(movies()[2].title, QStringLiteral("Heat"));
    EXPECT_EQ(movies()[2].year, QStringLiteral("1995"));

    const auto items = mediaItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].filePath, mixed() + QStringLiteral("/Music/song.flac"));
    EXPECT_EQ(items[0].mediaType, QStringLiteral("Music"));
    EXPECT_EQ(items[1].mediaType, QStringLiteral("HomeVideo"));
    EXPECT_EQ(items[1].description, QStringLiteral("Named like a phone or camera recording."));
    EXPECT_EQ(items[2].mediaType, QStringLiteral("Image"));
    EXPECT_EQ(items[2].album, QStringLiteral("Photos"));

    EXPECT_EQ(count("SELECT COUNT(*) FROM library_roots WHERE last_scan IS NOT NULL"), 1);
    EXPECT_FALSE(state.isScanning(root.id));
    EXPECT_EQ(state.lastResult(root.id), (RootScanSummary{9, std::nullopt}));
    EXPECT_GE(reports, 1);
}

TEST_F(ScanRootTest, ARootOfAnUnknownKindIsScannedAsMixedAndTheLogSaysSo) {
    const QString show = put(QStringLiteral("Odd/Show/Season 1/Show.S01E02.mkv"), "a");
    const QString film = put(QStringLiteral("Odd/Heat (1995)/Heat.1995.mkv"), "b");
    const LibraryRoot root = addRoot(library() + QStringLiteral("/Odd"), QStringLiteral("Photos"));
    LogCapture log;
    EXPECT_EQ(scanner->scanLibraryRoot(root).status, RootScanStatus::ran);
    EXPECT_TRUE(log.contains(QStringLiteral("has the kind \"Photos\", which this version does not know")));
    EXPECT_EQ(pathsOf(episodes()), QStringList{show});
    EXPECT_EQ(pathsOf(movies()), QStringList{film});
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_roots WHERE type = 'Photos'"), 1);
}

TEST_F(ScanRootTest, AFileWhoseNameSaysNothingTakesItsReleaseFoldersTitle) {
    put(QStringLiteral("Downloads/Silver.Coast.2004.1080p.BluRay.x264-GRP/abcd1234efgh.mkv"));
    put(QStringLiteral("Downloads/Amber Road (1999)/161219_06.mkv"));
    put(QStringLiteral("Downloads/Copper.Creek.S01E02.720p.HDTV.x264-GRP/VIDEO_TS-grp.mkv"));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/Downloads"), QStringLiteral("Media"));
    ASSERT_EQ(scanner->scanLibraryRoot(root, {}).status, RootScanStatus::ran);

    const auto films = movies();
    ASSERT_EQ(films.size(), 2u);
    EXPECT_EQ(films[0].title, QStringLiteral("Amber Road"));
    EXPECT_EQ(films[0].year, QStringLiteral("1999"));
    EXPECT_EQ(films[1].title, QStringLiteral("Silver Coast"));
    EXPECT_EQ(films[1].year, QStringLiteral("2004"));
    const auto shows = episodes();
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].showName, QStringLiteral("Copper Creek"));
    EXPECT_EQ(shows[0].season, 1);
    EXPECT_EQ(shows[0].episode, 2);
    EXPECT_TRUE(mediaItems().empty());
}

TEST_F(ScanRootTest, RescanWithoutChangesWritesAndProbesNothing) {
    makeMixedTree();
    const LibraryRoot root = addRoot(mixed(), QStringLiteral("Media"));
    ASSERT_EQ(scan(root).found, 9);
    const int probes = probe.calls();
    const qint64 changesBefore = count("SELECT total_changes()");

    const RootScanResult again = scan(root);
    EXPECT_EQ(again.status, RootScanStatus::ran);
    EXPECT_EQ(again.found, 0);
    EXPECT_EQ(probe.calls(), probes);
    // Only the root's scan stamp was written.
    EXPECT_EQ(count("SELECT total_changes()") - changesBefore, 1);
}

TEST_F(ScanRootTest, RemovedFileIsMarkedMissingAndReturnedFileBack) {
    const QString episode = put(QStringLiteral("TV/Show/Season 1/Show.S01E01.mkv"));
    put(QStringLiteral("TV/Show/Season 1/Show.S01E02.mkv"));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    ASSERT_EQ(scan(root, true).found, 2);
    exec("UPDATE library_episodes SET removal_due_at = 5 WHERE file_path = ?", {episode});

    ASSERT_TRUE(QFile::rename(episode, episode + QStringLiteral(".away")));
    const RootScanResult gone = scan(root, true);
    EXPECT_EQ(gone.missing, 1);
    EXPECT_EQ(gone.back, 0);
    EXPECT_EQ(count("SELECT is_missing FROM library_episodes WHERE file_path = ?", {episode}), 1);
    EXPECT_EQ(count("SELECT removal_due_at FROM library_episodes WHERE file_path = ?", {episode}), 5);

    ASSERT_TRUE(QFile::rename(episode + QStringLiteral(".away"), episode));
    const RootScanResult back = scan(root, true);
    EXPECT_EQ(back.missing, 0);
    EXPECT_EQ(back.back, 1);
    EXPECT_EQ(count("SELECT is_missing FROM library_episodes WHERE file_path = ?", {episode}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE removal_due_at IS NOT NULL"), 0);
    EXPECT_EQ(back.found, 0);
}

TEST_F(ScanRootTest, KnownStorageProblemKeepsRowsAsTheyAre) {
    const QString episode = put(QStringLiteral("TV/Show/Season 1/Show.S01E01.mkv"));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    ASSERT_EQ(scan(root, true).found, 1);
    QFile::remove(episode);
    storage.setProblems({{library() + QStringLiteral("/TV/Show"), QStringLiteral("Drive not connected"),
                          QStringLiteral("Connect it.")}});
    const RootScanResult result = scan(root, true);
    EXPECT_EQ(result.missing, 0);
    EXPECT_EQ(count("SELECT is_missing FROM library_episodes"), 0);
}

TEST_F(ScanRootTest, UnreadableFolderIsSkippedAndTheRestIndexed) {
    put(QStringLiteral("TV/Show/Season 1/Show.S01E01.mkv"));
    put(QStringLiteral("TV/Locked/Season 1/Locked.S01E01.mkv"));
    fileSystem.makeUnreadable(library() + QStringLiteral("/TV/Locked"));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    LogCapture log;
    const RootScanResult result = scan(root);
    EXPECT_EQ(result.status, RootScanStatus::ran);
    EXPECT_EQ(pathsOf(episodes()), QStringList{library() + QStringLiteral("/TV/Show/Season 1/Show.S01E01.mkv")});
    EXPECT_TRUE(log.contains(QStringLiteral("scanLibraryRoot: skipping inaccessible path — ") + library() +
                             QStringLiteral("/TV/Locked")));
}

TEST_F(ScanRootTest, SecondRequestForARunningRootReturnsAtOnce) {
    put(QStringLiteral("TV/Show/Season 1/Show.S01E01.mkv"));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    probe.hold();
    auto first = std::async(std::launch::async, [&] { return scan(root); });
    ASSERT_TRUE(probe.waitUntilHeld());
    EXPECT_TRUE(scanner->isScanRunning());
    EXPECT_TRUE(state.isScanning(root.id));

    LogCapture log;
    const RootScanResult second = scan(root);
    RootScanResult expected;
    expected.status = RootScanStatus::alreadyRunning;
    EXPECT_EQ(second, expected);
    EXPECT_TRUE(log.contains(QStringLiteral("skipping duplicate request (#333)")));

    probe.release();
    ASSERT_EQ(first.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(first.get().found, 1);
    EXPECT_FALSE(scanner->isScanRunning());
}

TEST_F(ScanRootTest, WhileOtherLibraryWorkHoldsItBusyTheHourlyRescanFindsNothing) {
    put(QStringLiteral("TV/Show/Season 1/Show.S01E01.mkv"));
    addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    std::shared_ptr<void> busy = scanner->holdBusy();
    EXPECT_TRUE(scanner->isScanRunning());
    EXPECT_EQ(scanner->rescanLibraryRoots(), 0);
    EXPECT_TRUE(episodes().empty());
    busy.reset();
    EXPECT_FALSE(scanner->isScanRunning());
    EXPECT_EQ(scanner->rescanLibraryRoots(), 1);
}

// The whole-library lists hear each change of the scan state on their own
// thread, and read the scan as over once the last notice arrives.
TEST_F(ScanRootTest, TheLibraryListsHearTheScanStartAndEnd) {
    put(QStringLiteral("TV/Show/Season 1/Show.S01E01.mkv"));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    LibraryStreamContext context;
    followLibraryScans(context, *scanner);
    ASSERT_TRUE(context.scanStateChanges && context.scanRunning);
    QObject list;
    std::vector<bool> runningAtNotice;
    context.scanStateChanges(&list, [&] { runningAtNotice.push_back(context.scanRunning()); });

    probe.hold();
    auto running = std::async(std::launch::async, [&] { return scan(root); });
    ASSERT_TRUE(probe.waitUntilHeld());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runningAtNotice.empty(); }, 5000));
    EXPECT_TRUE(runningAtNotice.front());
    probe.release();
    ASSERT_EQ(running.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runningAtNotice.back(); }, 5000));
}

struct StopCase {
    const char* name;
    std::optional<ScanStop> reason;  // none: the caller's stop token fires
    const char* title;
    std::size_t rowsKept;
};

class ScanStopTest : public ScanRootTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ScanStopTest, StopEndsTheScanWithItsResult) {
    const StopCase& test = GetParam();
    put(QStringLiteral("TV/Show/Season 1/Show.S01E01.mkv"));
    put(QStringLiteral("TV/Show/Season 1/Show.S01E02.mkv"));
    workers = 1;
    makeScanner(probe);
    const LibraryRoot root = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    probe.hold();
    std::stop_source caller;
    auto running =
        std::async(std::launch::async, [&] { return scanner->scanLibraryRoot(root, {}, caller.get_token()); });
    ASSERT_TRUE(probe.waitUntilHeld());
    if (test.reason) {
        scanner->stopRootScan(root.id, *test.reason);
    } else {
        caller.request_stop();
    }
    ASSERT_EQ(running.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const RootScanResult result = running.get();
    EXPECT_EQ(result.status, RootScanStatus::stopped);
    EXPECT_EQ(result.title, QString::fromUtf8(test.title));
    EXPECT_EQ(episodes().size(), test.rowsKept);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_roots WHERE last_scan IS NOT NULL"), 0);
    EXPECT_FALSE(scanner->isScanRunning());
}

INSTANTIATE_TEST_SUITE_P(Reasons, ScanStopTest,
                         ::testing::Values(StopCase{"removed", ScanStop::removed, "Removed", 0},
                                           StopCase{"retyped", ScanStop::retyped, "Kind changed", 1},
                                           StopCase{"cancelled", std::nullopt, "Stopped", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    const char* title;
};

class ScanRefusalTest : public ScanRootTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ScanRefusalTest, RootIsNotWalked) {
    const std::string name = GetParam().name;
    put(QStringLiteral("TV/Show/Season 1/Show.S01E01.mkv"));
    LibraryRoot root = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    if (name == "deleted") exec("DELETE FROM library_roots");
    if (name == "missing") QDir(library() + QStringLiteral("/TV")).removeRecursively();
    if (name == "protected") {
        exec("UPDATE library_roots SET path = '/etc'");
        root.path = QStringLiteral("/etc");
    }
    if (name == "storage") {
        storage.setProblems({{library(), QStringLiteral("Drive not connected"), QStringLiteral("Connect it.")}});
    }
    if (name == "unlistable") fileSystem.makeUnreadable(library() + QStringLiteral("/TV"));

    const RootScanResult result = scan(root);
    EXPECT_EQ(result.status, RootScanStatus::refused);
    EXPECT_EQ(result.title, QString::fromUtf8(GetParam().title));
    EXPECT_TRUE(result.detail.has_value());
    EXPECT_TRUE(episodes().empty());
    EXPECT_EQ(state.lastResult(root.id), (RootScanSummary{0, result.title}));
}

INSTANTIATE_TEST_SUITE_P(Checks, ScanRefusalTest,
                         ::testing::Values(RefusalCase{"deleted", "Removed"},
                                           RefusalCase{"missing", "Folder not found"},
                                           RefusalCase{"protected", "Protected system folder"},
                                           RefusalCase{"storage", "Drive not connected"},
                                           RefusalCase{"unlistable", "Could not read the folder"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A root stored after the guard last collected its folders (another scan or
// the intake had it collect them meanwhile) is scanned without a restart.
TEST_F(ScanRootTest, RootStoredAfterTheGuardCollectedItsFoldersIsScanned) {
    put(QStringLiteral("TV/Show/Season 1/Show.S01E01.mkv"));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    guard.setAllowedFolders({dir.filePath(QStringLiteral("appdata"))});
    const RootScanResult result = scan(root);
    EXPECT_EQ(result.status, RootScanStatus::ran);
    EXPECT_EQ(result.found, 1);
}

TEST_F(ScanRootTest, FilmRowUnderASeasonFolderBecomesAnEpisodeUnlessMatchedByHand) {
    const QString auto_ = put(QStringLiteral("Mixed/Show/Season 1/Show.S01E01.mkv"));
    const QString manual = put(QStringLiteral("Mixed/Show/Season 1/Show.S01E02.mkv"));
    const LibraryRoot root = addRoot(mixed(), QStringLiteral("Media"));
    for (const QString& path : {auto_, manual}) {
        LibraryMovie film;
        film.filePath = path;
        film.fileName = QFileInfo(path).fileName();
        film.extension = QStringLiteral(".mkv");
        film.tmdbId = 77;
        film.matchSource = path == manual ? QStringLiteral("user") : QStringLiteral("auto");
        ASSERT_TRUE(saveLibraryMovie(*database, film).has_value());
    }
    LogCapture log;
    const RootScanResult result = scan(root);
    EXPECT_EQ(result.found, 1);
    EXPECT_EQ(pathsOf(episodes()), QStringList{auto_});
    EXPECT_EQ(pathsOf(movies()), QStringList{manual});
    EXPECT_TRUE(log.contains(QStringLiteral("scan: reclassified ") + auto_ +
                             QStringLiteral(" movie → TV (removed stale movie row)")));
}

// A file that a scan now files under the other kind, with the row its old
// kind left.
struct ReclassifyCase {
    const char* name;
    const char* file;
    bool toFilm;
    const char* newTable;
    const char* change;
};

void PrintTo(const ReclassifyCase& c, std::ostream* out) {
    *out << c.name;
}

class ReclassifyTest : public ScanRootTest, public ::testing::WithParamInterface<ReclassifyCase> {
protected:
    QString putWithOldRow() {
        const QString path = put(QString::fromLatin1(GetParam().file));
        const QString name = QFileInfo(path).fileName();
        if (GetParam().toFilm) {
            LibraryEpisode episode;
            episode.filePath = path;
            episode.fileName = name;
            episode.extension = QStringLiteral(".mkv");
            episode.seriesTmdbId = 77;
            episode.matchStatus = QStringLiteral("Matched");
            EXPECT_TRUE(saveLibraryEpisode(*database, episode).has_value());
        } else {
            LibraryMovie film;
            film.filePath = path;
            film.fileName = name;
            film.extension = QStringLiteral(".mkv");
            film.tmdbId = 77;
            film.matchStatus = QStringLiteral("Matched");
            EXPECT_TRUE(saveLibraryMovie(*database, film).has_value());
        }
        return path;
    }
    QStringList newKindPaths() { return GetParam().toFilm ? pathsOf(movies()) : pathsOf(episodes()); }
    QStringList oldKindPaths() { return GetParam().toFilm ? pathsOf(episodes()) : pathsOf(movies()); }
    QString change(const QString& path) const { return path + QLatin1Char(' ') + QString::fromUtf8(GetParam().change); }
};

TEST_P(ReclassifyTest, ReclassifiedFileLosesItsOldRowAndTheLogSaysSoOnceItIsGone) {
    const QString path = putWithOldRow();
    const LibraryRoot root = addRoot(mixed(), QStringLiteral("Media"));
    LogCapture log;
    EXPECT_EQ(scan(root).status, RootScanStatus::ran);
    EXPECT_EQ(newKindPaths(), QStringList{path});
    EXPECT_TRUE(oldKindPaths().isEmpty());
    const QString oldKind = GetParam().toFilm ? QStringLiteral("episode") : QStringLiteral("movie");
    EXPECT_TRUE(log.contains(QStringLiteral("scan: reclassified ") + change(path) +
                             QStringLiteral(" (removed stale %1 row)").arg(oldKind)));
}

TEST_P(ReclassifyTest, FailedWriteOfTheNewRowKeepsTheOldRowOfTheOtherKind) {
    const QString path = putWithOldRow();
    const LibraryRoot root = addRoot(mixed(), QStringLiteral("Media"));
    exec(QByteArray("CREATE TRIGGER refuse_new BEFORE INSERT ON ") + GetParam().newTable +
         " BEGIN SELECT RAISE(ABORT, 'refused'); END");

    LogCapture log;
    const RootScanResult result = scan(root);
    EXPECT_EQ(result.status, RootScanStatus::stopped);
    EXPECT_TRUE(result.error.has_value());
    EXPECT_EQ(oldKindPaths(), QStringList{path});
    if (GetParam().toFilm) {
        EXPECT_EQ(episodes()[0].seriesTmdbId, 77);
        EXPECT_EQ(episodes()[0].matchStatus, QStringLiteral("Matched"));
    } else {
        EXPECT_EQ(movies()[0].tmdbId, 77);
        EXPECT_EQ(movies()[0].matchStatus, QStringLiteral("Matched"));
    }
    EXPECT_TRUE(newKindPaths().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_roots WHERE last_scan IS NOT NULL"), 0);
    EXPECT_FALSE(log.contains(QStringLiteral("scan: reclassified ")));
    EXPECT_TRUE(log.contains(QStringLiteral("scan: reclassifying ") + change(path) + QStringLiteral(" failed")));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, ReclassifyTest,
                         ::testing::Values(ReclassifyCase{"MovieToTv", "Mixed/Show/Season 1/Show.S01E01.mkv", false,
                                                          "library_episodes", "movie → TV"},
                                           ReclassifyCase{"TvToMovie", "Mixed/Films/Heat (1995)/Heat.1995.1080p.mkv",
                                                          true, "library_movies", "TV → movie"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScanRootTest, HomeRootFilesEveryVideoAsHomeMediaAndSweepsOldRows) {
    const QString clip = put(QStringLiteral("Home/Trip/beach.mp4"));
    const QString old = put(QStringLiteral("Home/Trip/Old.S01E01.mkv"));
    LibraryEpisode episode;
    episode.filePath = old;
    episode.fileName = QStringLiteral("Old.S01E01.mkv");
    episode.extension = QStringLiteral(".mkv");
    episode.seriesTvdbId = 12;
    ASSERT_TRUE(saveLibraryEpisode(*database, episode).has_value());
    const LibraryRoot root = addRoot(library() + QStringLiteral("/Home"), QStringLiteral("Home"));

    const RootScanResult result = scan(root);
    EXPECT_EQ(result.status, RootScanStatus::ran);
    EXPECT_TRUE(episodes().empty());
    EXPECT_EQ(pathsOf(mediaItems()), (QStringList{old, clip}));
    for (const LibraryMediaItem& item : mediaItems()) {
        EXPECT_EQ(item.mediaType, QStringLiteral("HomeVideo"));
        EXPECT_EQ(item.description, QStringLiteral("In a Home media folder."));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM home_move_snapshots WHERE file_path = ? AND source = 'episode'", {old}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM audit_log_entries WHERE operation = 'move_root_to_home'"), 1);
}

// The copy an earlier build kept of a row is older than the one the scan
// would take, so the import comes first and insert-or-ignore keeps it.
TEST_F(ScanRootTest, EarlierBuildsHomeMoveCopiesAreImportedBeforeTheScanPullsFilesIn) {
    const QString old = put(QStringLiteral("Home/Old.S01E01.mkv"));
    LibraryEpisode episode;
    episode.filePath = old;
    episode.fileName = QStringLiteral("Old.S01E01.mkv");
    episode.extension = QStringLiteral(".mkv");
    ASSERT_TRUE(saveLibraryEpisode(*database, episode).has_value());
    const LibraryRoot root = addRoot(library() + QStringLiteral("/Home"), QStringLiteral("Home"));
    int imports = 0;
    LibraryScanHooks hooks;
    hooks.ensureHomeMoveSnapshotsImported = [&] {
        ++imports;
        const std::vector<HomeMoveSnapshot> earlier{
            {QStringLiteral("episode"), old, QStringLiteral(R"({"file_path":"earlier"})"), QDateTime()}};
        ASSERT_TRUE(database->run([&](DbSession& s) { return insertHomeMoveSnapshots(s, earlier); }).has_value());
    };
    scanner->setHooks(hooks);

    EXPECT_EQ(scan(root).status, RootScanStatus::ran);
    EXPECT_EQ(imports, 1);
    EXPECT_TRUE(episodes().empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM home_move_snapshots WHERE file_path = ? AND row_json LIKE '%earlier%'", {old}),
              1);
}

// A photo or home video shows when it was taken from its first scan on: the
// photo's own EXIF date, else the date in its name, else its file time; a
// video's name date, else its container's recording date, else its file
// time (the photos and rename areas answer through the hooks).
TEST_F(ScanRootTest, HomeMediaIsDatedWhenItFirstAppears) {
    const QDateTime exif(QDate(2019, 8, 3), QTime(17, 20, 5));
    photoExifDateHook().fill([exif](const QString& path) {
        return path.endsWith(QStringLiteral("IMG_20200101_101010.jpg")) ? std::optional(exif) : std::nullopt;
    });
    const QDateTime recorded(QDate(2022, 6, 5), QTime(4, 3, 2));
    videoTagDateHook().fill([recorded](const QString& path) {
        return path.contains(QStringLiteral("GX01")) || path.contains(QStringLiteral("VID_")) ? std::optional(recorded)
                                                                                              : std::nullopt;
    });
    const struct {
        const char* path;
        std::optional<QDateTime> taken;  // none: the file's time
    } cases[] = {
        {"Home/IMG_20200101_101010.jpg", exif},
        {"Home/IMG_20210202_121212.jpg", QDateTime(QDate(2021, 2, 2), QTime(12, 12, 12))},
        {"Home/holiday.jpg", std::nullopt},
        {"Home/2023-07-14 Beach Day.mp4", QDateTime(QDate(2023, 7, 14), QTime(0, 0))},
        {"Home/VID_20240101_120000.mp4", QDateTime(QDate(2024, 1, 1), QTime(12, 0))},
        {"Home/GX010123.mp4", recorded},
        {"Home/beach.mp4", std::nullopt},
    };
    std::map<QString, QDateTime> expected;
    for (const auto& [path, taken] : cases) {
        const QString file = put(QString::fromUtf8(path));
        expected[file] = taken.value_or(QFileInfo(file).lastModified());
    }
    const LibraryRoot root = addRoot(library() + QStringLiteral("/Home"), QStringLiteral("Home"));
    const RootScanResult result = scan(root);
    photoExifDateHook().clear();
    videoTagDateHook().clear();

    ASSERT_EQ(result.status, RootScanStatus::ran);
    const auto items = mediaItems();
    ASSERT_EQ(items.size(), expected.size());
    for (const LibraryMediaItem& item : items) {
        ASSERT_TRUE(item.dateTaken.has_value()) << item.filePath.toStdString();
        EXPECT_EQ(item.dateTaken->toSecsSinceEpoch(), expected[item.filePath].toSecsSinceEpoch())
            << item.filePath.toStdString();
    }
}

class KeptFolderRows : public ScanRootTest, public ::testing::WithParamInterface<const char*> {};

// Rows that other work left in kept-originals or trash folders below the root
// go with the next scan; the files there are never indexed.
TEST_P(KeptFolderRows, AreRemovedByAScan) {
    const QString kept =
        put(QStringLiteral("Films/Heat (1995)/") + QString::fromLatin1(GetParam()) + QStringLiteral("/Heat.1995.mkv"));
    put(QStringLiteral("Films/Heat (1995)/Heat.1995.mkv"));
    LibraryMovie film;
    film.filePath = kept;
    film.fileName = QStringLiteral("Heat.1995.mkv");
    film.extension = QStringLiteral(".mkv");
    ASSERT_TRUE(saveLibraryMovie(*database, film).has_value());
    const LibraryRoot root = addRoot(library() + QStringLiteral("/Films"), QStringLiteral("Movie"));

    const RootScanResult result = scan(root);
    EXPECT_EQ(result.status, RootScanStatus::ran);
    EXPECT_EQ(pathsOf(movies()), QStringList{library() + QStringLiteral("/Films/Heat (1995)/Heat.1995.mkv")});
}

INSTANTIATE_TEST_SUITE_P(Folders, KeptFolderRows, ::testing::Values("_originals", ".VLX-Trash", ".vlx_trash"));

}  // namespace
}  // namespace vlx::test

namespace vlx::test {
namespace {

struct SkippedNameCase {
    const char* name;
    const char* parent;  // a folder above the root whose name the walk skips below a root
    const char* joint;   // how the root's stored path joins the library folder and the parent
};

class RootUnderSkippedName : public ScanTest, public ::testing::WithParamInterface<SkippedNameCase> {};

TEST_P(RootUnderSkippedName, IsScannedLikeAnyOtherRoot) {
    const QString base = QString::fromLatin1(GetParam().parent) + QStringLiteral("/Films");
    put(base + QStringLiteral("/Heat (1995)/Heat.1995.mkv"));
    put(base + QStringLiteral("/Heat (1995)/_originals/Heat.1995.mkv"));
    const LibraryRoot root = addRoot(library() + QString::fromLatin1(GetParam().joint) + base, QStringLiteral("Movie"));
    const RootScanResult first = scan(root);
    EXPECT_EQ(first.status, RootScanStatus::ran);
    EXPECT_EQ(first.found, 1);
    // A second scan prunes rows in kept-originals folders below the root only.
    scan(root);
    ASSERT_EQ(movies().size(), 1u);
    EXPECT_TRUE(movies()[0].filePath.endsWith(QStringLiteral("/Heat (1995)/Heat.1995.mkv")));
}

INSTANTIATE_TEST_SUITE_P(Cases, RootUnderSkippedName,
                         ::testing::Values(SkippedNameCase{"windows_partition", "Windows/Users/me/Videos", "/"},
                                           SkippedNameCase{"cache_folder", ".cache/media", "/"},
                                           SkippedNameCase{"kept_originals", "_originals/archive", "/"},
                                           SkippedNameCase{"loosely_written_path", "Windows/Users/me/Videos", "/./"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The folders a library lies in, named like a season or a series.
struct MountNameCase {
    const char* name;
    const char* mount;
};

void PrintTo(const MountNameCase& c, std::ostream* out) {
    *out << c.name;
}

class LibraryUnderMountName : public ScanTest, public ::testing::WithParamInterface<MountNameCase> {
protected:
    QString under(const char* rest) const { return QString::fromLatin1(GetParam().mount) + u'/' + QLatin1String(rest); }
    QString root(const char* folder) const { return library() + u'/' + under(folder); }
};

TEST_P(LibraryUnderMountName, RootsKeepTheirKindAndReadOnlyTheFoldersBelowThem) {
    // "101.Dalmatians" reads as an episode by its name alone.
    QStringList films{put(under("Movies/Heat (1995)/Heat.1995.1080p.mkv")),
                      put(under("Movies/101 Dalmatians (1961)/101.Dalmatians.1961.mkv")),
                      put(under("Movies/Amber.Road.1999.mkv")),
                      put(under("Movies/Collection/Silver Coast (2004).mkv")),
                      put(under("Mixed/Iron Tide (2015)/Iron.Tide.2015.mkv"))};
    put(under("TV/Harbour Lights/Season 01/Harbour.Lights.S01E01.mkv"));
    put(under("TV/Harbour Lights/Season 01/Harbour.Lights.S01E02.mkv"));
    put(under("TV/Copper Creek/Copper.Creek.E03.mkv"));
    put(under("Mixed/Quiet Valley/Season 2/Quiet.Valley.E05.mkv"));
    for (const auto& [folder, kind] : {std::pair{"Movies", "Movie"}, {"TV", "TV"}, {"Mixed", "Media"}}) {
        ASSERT_EQ(scan(addRoot(root(folder), QString::fromLatin1(kind))).status, RootScanStatus::ran) << folder;
    }

    films.sort();
    EXPECT_EQ(pathsOf(movies()), films);
    QStringList titles;
    for (const LibraryMovie& film : movies()) titles << film.title.value_or(QString());
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("101 Dalmatians"), QStringLiteral("Amber Road"),
                                   QStringLiteral("Heat"), QStringLiteral("Iron Tide"),
                                   QStringLiteral("Silver Coast")}));
    // Shows and seasons come from the folders below the root, never from the mount.
    QStringList shows;
    for (const LibraryEpisode& episode : episodes()) {
        shows << QStringLiteral("%1 %2x%3")
                     .arg(episode.showName.value_or(QString()), episode.season ? QString::number(*episode.season) : QStringLiteral("-"),
                          episode.episode ? QString::number(*episode.episode) : QStringLiteral("-"));
    }
    EXPECT_EQ(shows, (QStringList{QStringLiteral("Quiet Valley 2x5"), QStringLiteral("Copper Creek 1x3"),
                                  QStringLiteral("Harbour Lights 1x1"), QStringLiteral("Harbour Lights 1x2")}));
}

INSTANTIATE_TEST_SUITE_P(Cases, LibraryUnderMountName,
                         ::testing::Values(MountNameCase{"short_season_mount", "mnt/s3"},
                                           MountNameCase{"dashed_season_mount", "srv/nas-s1"},
                                           MountNameCase{"series_folder", "Volumes/Series 2"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vlx::test
