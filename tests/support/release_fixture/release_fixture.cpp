#include "tests/support/release_fixture/release_fixture.h"

#include <QCryptographicHash>

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>

namespace vlx::test {

ReleaseSigningKey::ReleaseSigningKey() {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (!context || EVP_PKEY_keygen_init(context) != 1 || EVP_PKEY_keygen(context, &key_) != 1) {
        EVP_PKEY_CTX_free(context);
        throw std::runtime_error("no Ed25519 key");
    }
    EVP_PKEY_CTX_free(context);
}

ReleaseSigningKey::~ReleaseSigningKey() { EVP_PKEY_free(key_); }

QString ReleaseSigningKey::publicKeySpki() const {
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(key_, &der);
    const QByteArray bytes(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    return QString::fromLatin1(bytes.toBase64());
}

QString ReleaseSigningKey::sign(const QByteArray& message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char signature[64];
    size_t length = sizeof signature;
    if (EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_) != 1 ||
        EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char*>(message.data()),
                       static_cast<size_t>(message.size())) != 1) {
        throw std::runtime_error("could not sign");
    }
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(signature), qsizetype(length)).toBase64());
}

QByteArray makeZip(const QList<ZipItem>& items) {
    QByteArray out(64 * 1024 * 1024, '\0');
    size_t used = 0;
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_open_memory(writer, out.data(), static_cast<size_t>(out.size()), &used);
    for (const ZipItem& item : items) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, item.path.toUtf8().constData());
        switch (item.kind) {
        case ZipItem::Kind::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, item.content.size());
            break;
        case ZipItem::Kind::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case ZipItem::Kind::symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink_utf8(entry, item.linkTarget.toUtf8().constData());
            break;
        }
        archive_entry_set_perm(entry, item.mode);
        archive_write_header(writer, entry);
        if (item.kind == ZipItem::Kind::file) archive_write_data(writer, item.content.constData(), item.content.size());
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    out.truncate(qsizetype(used));
    return out;
}

QList<ReadZipItem> readZip(const QByteArray& zip) {
    QList<ReadZipItem> items;
    archive* reader = archive_read_new();
    archive_read_support_format_zip_seekable(reader);
    archive_read_open_memory(reader, zip.constData(), static_cast<size_t>(zip.size()));
    archive_entry* entry = nullptr;
    while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
        QByteArray content;
        char buffer[8192];
        la_ssize_t n = 0;
        while ((n = archive_read_data(reader, buffer, sizeof buffer)) > 0) content.append(buffer, qsizetype(n));
        items.append({QString::fromUtf8(archive_entry_pathname(entry)),
                      static_cast<unsigned>(archive_entry_mode(entry)), content});
    }
    archive_read_free(reader);
    return items;
}

FakeReleaseHost::FakeReleaseHost() {
    httplib::Server& server = server_.create(&certificate_);
    server.Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        std::unique_lock lock(mutex_);
        const QString path = QString::fromStdString(request.path);
        requested_.append(path);
        if (const auto delay = delays_.constFind(path); delay != delays_.constEnd()) {
            closing_.wait_for(lock, *delay, [this] { return closed_; });
        }
        const auto found = files_.constFind(path);
        if (found == files_.constEnd()) {
            response.status = 404;
            return;
        }
        response.set_content(found->toStdString(), "application/octet-stream");
    });
}

FakeReleaseHost::~FakeReleaseHost() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    closing_.notify_all();
}

bool FakeReleaseHost::start() { return server_.listen(); }

void FakeReleaseHost::delay(const QString& path, std::chrono::milliseconds delay) {
    const std::lock_guard lock(mutex_);
    delays_.insert(path, delay);
}

void FakeReleaseHost::put(const QString& path, const QByteArray& body) {
    const std::lock_guard lock(mutex_);
    files_.insert(path, body);
}

void FakeReleaseHost::remove(const QString& path) {
    const std::lock_guard lock(mutex_);
    files_.remove(path);
}

QString FakeReleaseHost::url(const QString& path) const { return server_.baseUrl() + path; }

TlsTrust FakeReleaseHost::trust() const {
    TlsTrust trust;
    trust.allowSelfSigned = true;
    trust.pinnedSha256 = certificate_.fingerprint().toLatin1();
    return trust;
}

int FakeReleaseHost::requestCount() const {
    const std::lock_guard lock(mutex_);
    return int(requested_.size());
}

QStringList FakeReleaseHost::requestedPaths() const {
    const std::lock_guard lock(mutex_);
    return requested_;
}

QString sha256Hex(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

QByteArray publishFfmpegPackage(FakeReleaseHost& host, const ReleaseSigningKey& signer, const QByteArray& version,
                                const QList<ZipItem>& items, const QStringList& members) {
    const QByteArray zip = makeZip(items);
    const QString packagePath = QStringLiteral("/packages/ffmpeg-") + QString::fromLatin1(version) + u".zip";
    host.put(packagePath, zip);
    QByteArray memberList;
    for (const QString& member : members) memberList += (memberList.isEmpty() ? "\"" : ",\"") + member.toUtf8() + '"';
    const QByteArray manifest = R"({"schema":"vlx-binaries-manifest","version":1,"binaries":{"ffmpeg":{"version":")" +
                                version + R"(","linux":{"url":")" + host.url(packagePath).toUtf8() + R"(","sha256":")" +
                                sha256Hex(zip).toUpper().toLatin1() + R"(","members":[)" + memberList + "]}}}}";
    host.put(QStringLiteral("/binaries-manifest.json"), manifest);
    host.put(QStringLiteral("/binaries-manifest.json.sig"), signer.sign(manifest).toLatin1() + "\n");
    return manifest;
}

QList<ZipItem> ffmpegScripts(const QByteArray& version) {
    const QByteArray script = "#!/bin/sh\necho ffmpeg " + version + "\n";
    return {zipFile(QStringLiteral("bin/ffmpeg"), script, 0755), zipFile(QStringLiteral("bin/ffprobe"), script, 0755)};
}

}  // namespace vlx::test
