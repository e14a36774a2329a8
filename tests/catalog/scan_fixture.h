#pragma once

#include "app/catalog/scan/library_scanner.h"
#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "tests/support/fixtures.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

namespace vlx::test {

// A probe that answers a fixed report without starting anything; it can hold
// every call until released, so that a test can catch a scan mid-walk.
class FakeProbe final : public MediaProbe {
public:
    Result<MediaQualityReport> scoreFile(const QString& path, std::stop_token stop) override;
    // With `ignoreStop` a held call waits for release() even when its scan is stopped.
    void hold(bool ignoreStop = false);
    void release();
    // Waits (at most 10 s) until a call is being held.
    bool waitUntilHeld();
    int calls() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    bool holding_ = false;
    bool ignoreStop_ = false;
    int held_ = 0;
    int calls_ = 0;
};

// The real file system, with folders that the test makes unreadable, or
// whose listing throws; it counts the listings of each folder.
class FaultyFileSystem final : public ScanFileSystem {
public:
    void makeUnreadable(const QString& folder);
    void makeThrowing(const QString& folder);
    std::map<QString, int> listings() const;
    Result<std::vector<FsEntry>> listFolder(const QString& folder) const override;
    std::optional<FileFacts> fileFacts(const QString& path) const override;
    bool isFolder(const QString& path) const override;
    bool exists(const QString& path) const override;

private:
    mutable std::mutex mutex_;
    QSet<QString> unreadable_;
    QSet<QString> throwing_;
    mutable std::map<QString, int> listings_;
};

// A real library database in a temporary folder, a library folder to scan and
// a scanner wired to real parts (its probe fake unless a test says otherwise).
class ScanTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString library() const { return dir.filePath(QStringLiteral("library")); }
    QString put(const QString& relativePath, const QByteArray& content = QByteArrayLiteral("media"));
    LibraryRoot addRoot(const QString& path, const QString& kind);
    RootScanResult scan(const LibraryRoot& root, bool detectMissing = false);
    void makeScanner(MediaProbe& probe);

    std::vector<LibraryEpisode> episodes();
    std::vector<LibraryMovie> movies();
    std::vector<LibraryMediaItem> mediaItems();
    void exec(const QByteArray& sql, const SqlParams& params = {});
    qint64 count(const QByteArray& sql, const SqlParams& params = {});

    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    std::shared_ptr<LibraryDatabase> database;
    BackgroundWorkGate gate;
    FakeProbe probe;
    FaultyFileSystem fileSystem;
    KnownProblemStorageHealth storage;
    PathAccessGuard guard;
    LibraryScanState state;
    std::unique_ptr<LibraryScanner> scanner;
    int workers = 3;
};

// Makes a short clip with ffmpeg (colour bars and a tone); false when ffmpeg fails.
bool makeClip(const QString& path, double seconds = 1.0);

}  // namespace vlx::test
