#pragma once

#include "app/backups/factory_reset_service.h"
#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace vlx::test {

// The program's folders in a temporary tree laid out as on a real system: the
// support folder (secure store, settings) lies inside the application-data
// folder, the Documents folder beside them and a folder of someone else's
// files ("outside") that no reset may touch.
class FactoryResetFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ManualClock clock;
    std::vector<std::chrono::milliseconds> waits;
    std::shared_ptr<VlxSecureStorage> secrets;
    std::unique_ptr<SettingsStore> settings;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(support()));
        ASSERT_TRUE(QDir().mkpath(documents()));
        ASSERT_TRUE(QDir().mkpath(outside()));
        openStores();
    }

    QString appData() const { return dir.filePath(QStringLiteral("share/Velmora")); }
    QString support() const { return appData() + QStringLiteral("/Velmora"); }
    QString documents() const { return dir.filePath(QStringLiteral("Documents")); }
    QString outside() const { return dir.filePath(QStringLiteral("outside")); }
    QString inAppData(const QString& name) const { return QDir(appData()).filePath(name); }
    QString marker() const { return inAppData(QStringLiteral("factory_reset.pending")); }

    // Fresh store objects over the same files, as a new launch has them; with
    // `keyringLocked` the store's master key cannot be had.
    void openStores(bool keyringLocked = false) {
        const auto same = [](const QByteArray& bytes) -> Result<QByteArray, SecureStoreError> { return bytes; };
        const auto locked = [](const QByteArray&) -> Result<QByteArray, SecureStoreError> {
            return tl::make_unexpected(
                SecureStoreError{SecureStoreErrorKind::KeyUnavailable, QStringLiteral("the keyring is locked"), {}});
        };
        SecureStoreTiming timing;
        timing.wait = [](std::chrono::milliseconds) {};
        secrets = std::make_shared<VlxSecureStorage>(
            support(), keyringLocked ? SecureStoreTransforms{locked, locked} : SecureStoreTransforms{same, same},
            SecureStoreErrorReporter{}, &clock, timing);
        settings.reset();
        settings = std::make_unique<SettingsStore>(QDir(support()).filePath(QStringLiteral("settings.json")), &clock);
    }

    FactoryResetContext context() {
        FactoryResetContext context;
        context.appDataFolder = appData();
        context.supportFolder = support();
        context.documentsFolder = documents();
        context.secureStore = secrets;
        context.settings = settings.get();
        context.wait = [this](std::chrono::milliseconds gap) { waits.push_back(gap); };
        return context;
    }
    FactoryResetService service() { return FactoryResetService(context(), clock); }

    // Something at `path`, a link counted as itself.
    static bool present(const QString& path) {
        const QFileInfo info(path);
        return info.exists() || info.isSymLink();
    }
    static QStringList namesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
};

// The system's calls, except that unlinking one of `refused` (a path) or of
// `refusedNames` (a name inside a folder being emptied) fails with EBUSY, as a
// file held open elsewhere can on some file systems.
class RefusingUnlinkCalls final : public FileSystemCalls {
public:
    QSet<QByteArray> refused;
    QSet<QByteArray> refusedNames;
    int renameNoReplace(const QByteArray& from, const QByteArray& to) override {
        return FileSystemCalls::renameNoReplace(from, to);
    }
    int link(const QByteArray& from, const QByteArray& to) override { return FileSystemCalls::link(from, to); }
    int unlink(const QByteArray& path) override {
        return refused.contains(path) ? EBUSY : FileSystemCalls::unlink(path);
    }
    int unlinkAt(int folder, const QByteArray& name, int flags) override {
        return refusedNames.contains(name) ? EBUSY : FileSystemCalls::unlinkAt(folder, name, flags);
    }
    int replacingRename(const QByteArray& from, const QByteArray& to) override {
        return FileSystemCalls::replacingRename(from, to);
    }
    int lstat(const QByteArray& path, struct stat& info) override { return FileSystemCalls::lstat(path, info); }
    int syncFolder(const QByteArray& folder) override { return FileSystemCalls::syncFolder(folder); }
};

}  // namespace vlx::test
