#pragma once

#include "app/core/secure_storage.h"
#include "app/identify/metadata/poster_art_cache.h"
#include "app/identify/metadata/poster_art_service.h"
#include "tests/catalog/scan_fixture.h"
#include "tests/support/fake_picture_server.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <memory>

namespace vlx::test {

// A real picture of the given format ("PNG" or "JPEG"), drawn and encoded here.
inline QByteArray pictureBytes(const char* format = "PNG", int side = 24) {
    QImage image(side, side * 3 / 2, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The files of a folder, names only.
inline QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Sets a file's last-modified time `days` days back.
inline bool ageFile(const QString& path, int days) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime);
}

// A real library database with a library root (ScanTest), a picture server
// on this machine, a secure store in the test's folder and a poster art
// service whose cache lives in the test's folder. The service's fetcher may
// reach the picture server only because the test lets it.
class PosterArtTest : public ScanTest {
protected:
    void SetUp() override {
        ScanTest::SetUp();
        ASSERT_TRUE(server.start());
        QDir().mkpath(dir.filePath(QStringLiteral("support")));
        secrets = std::make_shared<VlxSecureStorage>(
            dir.filePath(QStringLiteral("support")),
            SecureStoreTransforms{[](const QByteArray& b) -> Result<QByteArray, SecureStoreError> { return b; },
                                  [](const QByteArray& b) -> Result<QByteArray, SecureStoreError> { return b; }});
        root = addRoot(library(), QStringLiteral("Movie"));
        makeService();
    }
    void TearDown() override {
        server.release();
        service.reset();
        ScanTest::TearDown();
    }

    void makeService(FreeSpaceProbe freeSpace = [](const QString&) { return std::optional<qint64>{}; }) {
        service.reset();
        auto cache = std::make_unique<PosterArtCache>(
            PosterArtCache::Options{dir.filePath(QStringLiteral("appdata")), &SystemClock::instance(), freeSpace});
        service = std::make_shared<PosterArtService>(database, *settings, std::move(cache), secretReader(), clock);
        service->fetcher().allowLoopbackForTests();
    }

    SecretReader secretReader() { return secureStoreReader(secrets); }

    QString cacheFolder() const { return dir.filePath(QStringLiteral("appdata/cache/poster_art")); }
    QString servePicture(const std::string& path, const QByteArray& bytes = pictureBytes()) {
        server.serve(path, {200, bytes, "image/png"});
        return server.url(QString::fromStdString(path));
    }

    ManualClock clock;
    FakePictureServer server;
    std::shared_ptr<VlxSecureStorage> secrets;
    LibraryRoot root;
    std::shared_ptr<PosterArtService> service;
};

}  // namespace vlx::test
