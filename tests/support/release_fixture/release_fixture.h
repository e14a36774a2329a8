#pragma once

// Test stand-ins for the release host: a signing key made for the test, zip
// packages written with libarchive, and an https peer on 127.0.0.1 that
// serves whatever the test puts at a path.
#include "app/core/net/http_client.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/self_signed_certificate.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vlx::test {

class ReleaseSigningKey {
public:
    ReleaseSigningKey();
    ~ReleaseSigningKey();
    ReleaseSigningKey(const ReleaseSigningKey&) = delete;
    ReleaseSigningKey& operator=(const ReleaseSigningKey&) = delete;

    // The standard base64 of the key's SubjectPublicKeyInfo.
    QString publicKeySpki() const;
    // The 64-byte signature, standard base64 with padding.
    QString sign(const QByteArray& message) const;

private:
    struct evp_pkey_st* key_ = nullptr;
};

struct ZipItem {
    QString path;
    QByteArray content;
    unsigned mode = 0644;
    enum class Kind { file, folder, symlink } kind = Kind::file;
    QString linkTarget;
};
inline ZipItem zipFile(const QString& path, const QByteArray& content, unsigned mode = 0644) {
    return ZipItem{path, content, mode, ZipItem::Kind::file, {}};
}
inline ZipItem zipLink(const QString& path, const QString& target) {
    return ZipItem{path, {}, 0777, ZipItem::Kind::symlink, target};
}
QByteArray makeZip(const QList<ZipItem>& items);
// The names, modes and contents of a zip's regular files, read back.
struct ReadZipItem {
    QString path;
    unsigned mode;
    QByteArray content;
};
QList<ReadZipItem> readZip(const QByteArray& zip);

class FakeReleaseHost {
public:
    FakeReleaseHost();
    ~FakeReleaseHost();
    FakeReleaseHost(const FakeReleaseHost&) = delete;
    FakeReleaseHost& operator=(const FakeReleaseHost&) = delete;
    bool start();
    void put(const QString& path, const QByteArray& body);
    // Answers `path` only after `delay` (a slow download); the wait ends
    // early when the host goes.
    void delay(const QString& path, std::chrono::milliseconds delay);
    void remove(const QString& path);
    QString url(const QString& path) const;
    QString baseUrl() const { return server_.baseUrl(); }
    TlsTrust trust() const;
    int requestCount() const;
    QStringList requestedPaths() const;

private:
    SelfSignedCertificate certificate_;
    LoopbackHttpServer server_;
    mutable std::mutex mutex_;
    std::condition_variable closing_;
    bool closed_ = false;
    QMap<QString, QByteArray> files_;
    QMap<QString, std::chrono::milliseconds> delays_;
    QStringList requested_;
};

QString sha256Hex(const QByteArray& data);

// Publishes FFmpeg `version` on `host` as a zip of `items` listing `members`,
// under a tools manifest signed with `signer`; gives the manifest's bytes.
QByteArray publishFfmpegPackage(FakeReleaseHost& host, const ReleaseSigningKey& signer, const QByteArray& version,
                                const QList<ZipItem>& items, const QStringList& members);
// The two FFmpeg programs as scripts that print "ffmpeg <version>".
QList<ZipItem> ffmpegScripts(const QByteArray& version);

}  // namespace vlx::test
