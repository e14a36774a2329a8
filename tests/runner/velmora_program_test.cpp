// The real program, started as a user would start it.
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QProcessEnvironment isolatedEnvironment(const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return env;
}

TEST(VelmoraProgram, ProbeModeRunsOnlyTheProbe) {
    QTemporaryDir home;
    QProcess velmora;
    velmora.setProcessEnvironment(isolatedEnvironment(home));
    velmora.start(QStringLiteral(VLX_VELMORA_BINARY), {QStringLiteral("--vlx-probe-whisper=vulkan")});
    ASSERT_TRUE(velmora.waitForFinished(30000));
    EXPECT_EQ(velmora.exitCode(), 3);
    const QString errors = QString::fromUtf8(velmora.readAllStandardError());
    EXPECT_TRUE(errors.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^probe: "))).size() == 1)
        << errors.toStdString();
    // No window, no database, no settings in probe mode.
    EXPECT_FALSE(QDir(home.filePath(QStringLiteral("data"))).exists());
}

TEST(VelmoraProgram, FirstStartCreatesAnEncryptedLibraryAndItsSettings) {
    QTemporaryDir home;
    QProcess velmora;
    velmora.setProcessEnvironment(isolatedEnvironment(home));
    velmora.setProcessChannelMode(QProcess::MergedChannels);
    velmora.start(QStringLiteral(VLX_VELMORA_BINARY), {});
    ASSERT_TRUE(velmora.waitForStarted(10000));
    const QString database = home.filePath(QStringLiteral("data/Velmora/velmora.sqlite"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile(database).size() > 0, 20000);
    // Settings are written a moment after they change.
    const QString settings = home.filePath(QStringLiteral("data/Velmora/Velmora/settings.json"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(settings), 20000);
    velmora.kill();
    velmora.waitForFinished(10000);

    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.read(16).startsWith("SQLite format 3")) << "the library must not be stored in the clear";
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("data/Velmora/Velmora/vlx_secure_store.dat"))));
}

}  // namespace
