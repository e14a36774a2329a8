// A program that tests start as a second user of one secure store.
//   vlx_secure_store_writer write <support folder> <config folder> <prefix> <count>
//       writes the entries "<prefix>0" .. "<prefix><count-1>", each with the
//       value "value-" plus its key, protected under a key-file master key;
//       exits 0 when every write succeeded.
//   vlx_secure_store_writer hold <lock file> <ms>
//       takes the lock, prints "locked", holds it for <ms>, then exits 0.
#include "app/core/secure_storage.h"
#include "app/platform/data_protection.h"
#include "app/platform/file_lock.h"
#include "app/platform/keyring.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <thread>

namespace {

// This program stands for a desktop without a keyring service.
class NoKeyring final : public vlx::platform::Keyring {
public:
    vlx::platform::KeyringResult readKey(const QString&) override {
        return {vlx::platform::KeyringStatus::Unavailable, {}, {}};
    }
    vlx::platform::KeyringResult writeKey(const QString&, const QByteArray&) override {
        return {vlx::platform::KeyringStatus::Unavailable, {}, {}};
    }
    vlx::platform::KeyringResult deleteKey(const QString&) override {
        return {vlx::platform::KeyringStatus::Unavailable, {}, {}};
    }
};

int writeEntries(const QString& supportFolder, const QString& configFolder, const QString& prefix, int count) {
    NoKeyring keyring;
    const QString storePath = QDir(supportFolder).filePath(vlx::VlxSecureStorage::storeFileName());
    auto protection = std::make_shared<vlx::platform::UserDataProtection>(
        keyring, QDir(configFolder).filePath(QStringLiteral("vlx_master.key")),
        storePath + QStringLiteral(".keysource"));
    vlx::VlxSecureStorage store(supportFolder, vlx::userProtectionTransforms(protection));
    for (int i = 0; i < count; ++i) {
        const QString key = prefix + QString::number(i);
        const auto written = store.writeSecret(key, QStringLiteral("value-") + key);
        if (!written) {
            std::fprintf(stderr, "%s\n", qPrintable(written.error().message));
            return 1;
        }
    }
    return 0;
}

int holdLock(const QString& lockFile, int ms) {
    auto lock = vlx::platform::FileLock::acquire(lockFile, std::chrono::seconds(5));
    if (!lock) return 1;
    std::printf("locked\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 6 && args.at(1) == QStringLiteral("write")) {
        return writeEntries(args.at(2), args.at(3), args.at(4), args.at(5).toInt());
    }
    if (args.size() == 4 && args.at(1) == QStringLiteral("hold")) return holdLock(args.at(2), args.at(3).toInt());
    return 64;
}
