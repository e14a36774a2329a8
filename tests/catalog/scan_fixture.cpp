#include "tests/catalog/scan_fixture.h"

#include "app/core/process_runner.h"
#include "tests/catalog/test_database.h"

#include <QDir>

namespace vlx::test {
Result<MediaQualityReport> FakeProbe::scoreFile(const QString&, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    ++calls_;
    ++held_;
    changed_.notify_all();
    changed_.wait_for(lock, ignoreStop_ ? std::stop_token() : stop, std::chrono::seconds(20),
                      [&] { return !holding_; });
    --held_;
    MediaQualityReport report;
    report.videoCodec = QStringLiteral("h264");
    report.audioCodec = QStringLiteral("aac");
    report.audioChannels = 2;
    report.width = 1920;
    report.height = 1080;
    report.resolution = QStringLiteral("1080p");
    report.bitrateKbps = 4000;
    report.frameRate = 25.0;
    report.tracksJson = QStringLiteral("[]");
    return report;
}

void FakeProbe::hold(bool ignoreStop) {
    std::lock_guard lock(mutex_);
    holding_ = true;
    ignoreStop_ = ignoreStop;
}

void FakeProbe::release() {
    std::lock_guard lock(mutex_);
    holding_ = false;
    changed_.notify_all();
}

bool FakeProbe::waitUntilHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return held_ > 0; });
}

int FakeProbe::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void FaultyFileSystem::makeUnreadable(const QString& folder) {
    std::lock_guard lock(mutex_);
    unreadable_.insert(folder);
}

void FaultyFileSystem::makeThrowing(const QString& folder) {
    std::lock_guard lock(mutex_);
    throwing_.insert(folder);
}

std::map<QString, int> FaultyFileSystem::listings() const {
    std::lock_guard lock(mutex_);
    return listings_;
}

Result<std::vector<FsEntry>> FaultyFileSystem::listFolder(const QString& folder) const {
    {
        std::lock_guard lock(mutex_);
        ++listings_[folder];
        if (unreadable_.contains(folder)) return tl::make_unexpected(folder + QStringLiteral(": Permission denied"));
        if (throwing_.contains(folder)) throw std::runtime_error("the folder listing broke");
    }
    return localFileSystem().listFolder(folder);
}

std::optional<FileFacts> FaultyFileSystem::fileFacts(const QString& path) const {
    return localFileSystem().fileFacts(path);
}

bool FaultyFileSystem::isFolder(const QString& path) const {
    return localFileSystem().isFolder(path);
}

bool FaultyFileSystem::exists(const QString& path) const {
    return localFileSystem().exists(path);
}

void ScanTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(library());
    QDir().mkpath(dir.filePath(QStringLiteral("appdata")));
    settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
    database = openTestDatabase(dir.filePath(QStringLiteral("appdata")));
    makeScanner(probe);
}

void ScanTest::TearDown() {
    probe.release();
    scanner.reset();
    if (database) (void)closeLibraryDatabase(database);
}

void ScanTest::makeScanner(MediaProbe& withProbe) {
    scanner.reset();
    scanner = std::make_unique<LibraryScanner>(
        LibraryScannerServices{database, *settings, gate, SystemClock::instance(), withProbe, fileSystem, storage,
                               guard, state, dir.filePath(QStringLiteral("appdata")), workers});
}

QString ScanTest::put(const QString& relativePath, const QByteArray& content) {
    return writeFile(library(), relativePath, content);
}

LibraryRoot ScanTest::addRoot(const QString& path, const QString& kind) {
    LibraryRoot root;
    root.path = path;
    root.type = StoredRootKind::fromText(kind);
    auto saved = saveLibraryRoot(*database, root);
    EXPECT_TRUE(saved.has_value());
    return root;
}

RootScanResult ScanTest::scan(const LibraryRoot& root, bool detectMissing) {
    RootScanOptions options;
    options.detectMissing = detectMissing;
    return scanner->scanLibraryRoot(root, options);
}

std::vector<LibraryEpisode> ScanTest::episodes() {
    auto rows = database->run([](DbSession& session) {
        return session.select<LibraryEpisodes>("SELECT * FROM library_episodes ORDER BY file_path");
    });
    EXPECT_TRUE(rows.has_value());
    return rows ? *rows : std::vector<LibraryEpisode>{};
}

std::vector<LibraryMovie> ScanTest::movies() {
    auto rows = database->run([](DbSession& session) {
        return session.select<LibraryMovies>("SELECT * FROM library_movies ORDER BY file_path");
    });
    EXPECT_TRUE(rows.has_value());
    return rows ? *rows : std::vector<LibraryMovie>{};
}

std::vector<LibraryMediaItem> ScanTest::mediaItems() {
    auto rows = database->run([](DbSession& session) {
        return session.select<LibraryMediaItems>("SELECT * FROM library_media_items ORDER BY file_path");
    });
    EXPECT_TRUE(rows.has_value());
    return rows ? *rows : std::vector<LibraryMediaItem>{};
}

void ScanTest::exec(const QByteArray& sql, const SqlParams& params) {
    auto done = database->run([&](DbSession& session) { return session.execute(sql, params); });
    ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
}

qint64 ScanTest::count(const QByteArray& sql, const SqlParams& params) {
    auto value = database->run([&](DbSession& session) { return session.queryValue(sql, params); });
    if (!value || !*value || !std::holds_alternative<qint64>(**value)) return -1;
    return std::get<qint64>(**value);
}

bool makeClip(const QString& path, double seconds) {
    QDir().mkpath(QFileInfo(path).path());
    const ProcessRunner runner;
    const QString length = QString::number(seconds);
    ProcessRequest request(QStringLiteral("ffmpeg"),
                           {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                            QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("smptebars=size=320x240:rate=25:duration=") + length, QStringLiteral("-f"),
                            QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("sine=frequency=440:duration=") + length, QStringLiteral("-shortest"), path},
                           std::chrono::seconds(60));
    return runner.run(request).succeeded();
}

}  // namespace vlx::test
