#include "tests/shell/shell_fixture.h"

#include <QDir>

namespace vlx::test {
namespace {

SecureStoreTransform passThrough() {
    return [](const QByteArray& bytes) -> Result<QByteArray, SecureStoreError> { return bytes; };
}

}  // namespace

void ShellFixture::SetUp() {
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(appData());
    settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("support/settings.json")));
    secrets = std::make_shared<VlxSecureStorage>(dir.filePath(QStringLiteral("support")),
                                                 SecureStoreTransforms{passThrough(), passThrough()});
    DatabaseOpenConfig config;
    config.folders.appDataFolder = appData();
    config.keyStore = std::make_shared<SecureStoreDatabaseKeys>(secrets);
    database = std::make_shared<LibraryDatabase>(openDatabaseConnection(std::move(config)));
    setCurrentDatabase(database);
}

// A test may remove the folder and set up again in it: nothing of this case
// may still write there then. The database worker is waited for however
// loaded the machine, and the settings written behind are written now (a
// case that made the file unwritable on purpose cannot, and is not judged
// on it here).
void ShellFixture::TearDown() {
    if (database) {
        EXPECT_TRUE(closeLibraryDatabase(database, kDatabaseWaitLimit).has_value());
    }
    setCurrentDatabase(nullptr);
    if (settings) (void)settings->flush();
}

}  // namespace vlx::test
