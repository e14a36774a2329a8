#include "app/catalog/ui/install_locations_panel.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog_ui/recording_file_manager.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

using namespace vlx;
using vlx::test::RecordingFileManager;

class InstallLocationsPanelTest : public test::ScreenPiecesTest {
protected:
    QString appData() const { return dir.filePath(QStringLiteral("appdata")); }
    QString program() const { return dir.filePath(QStringLiteral("program")); }
    void SetUp() override {
        ScreenPiecesTest::SetUp();
        QDir().mkpath(appData());
        QDir().mkpath(program());
    }
    void write(const QString& path, QFileDevice::Permissions permissions) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(permissions));
    }
    QStringList paths(const std::vector<InstallLocation>& folders) {
        QStringList list;
        for (const InstallLocation& folder : folders) list << folder.label + QStringLiteral(": ") + folder.path;
        return list;
    }
};

// "Bundled tools" is the folder of the FFmpeg program beside the executable
// that probing would run; a file there that cannot run, or the system's copy,
// is not one.
TEST_F(InstallLocationsPanelTest, BundledToolsAreTheRunnableFfmpegBesideTheProgramElseTheProgramFolder) {
    const QStringList withoutTools = {
        QStringLiteral("App data: ") + appData(),
        QStringLiteral("Database: ") + appData() + QStringLiteral("/velmora.sqlite"),
        QStringLiteral("AI models: ") + appData() + QStringLiteral("/ai/models"),
        QStringLiteral("Bundled tools: ") + program(),
        QStringLiteral("Program: ") + program(),
    };
    EXPECT_EQ(paths(installLocations(appData(), program())), withoutTools);

    const QString ffmpeg = program() + QStringLiteral("/ffmpeg/ffmpeg");
    write(ffmpeg, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(paths(installLocations(appData(), program())), withoutTools);

    write(ffmpeg, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(installLocations(appData(), program())[3].path, program() + QStringLiteral("/ffmpeg"));
}

// The list is read off the UI thread; its buttons open a folder itself, or
// the folder that holds a file or a folder not made yet.
TEST_F(InstallLocationsPanelTest, ReadsTheFoldersOnceAndOpensThem) {
    RecordingFileManager fileManager;
    test::writeFile(appData(), QStringLiteral("velmora.sqlite"), "x");
    auto* list = new InstallLocationsPanel([this] { return installLocations(appData(), program()); },
                                           background.runner(), fileManager);
    show(list);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isReading(); }, 10000));
    const QList<QWidget*> rows = list->findChildren<QWidget*>(QStringLiteral("installLocationRow"));
    QStringList labels;
    for (QWidget* row : rows) labels << row->findChild<QLabel*>()->text();
    ASSERT_EQ(labels, (QStringList{QStringLiteral("App data"), QStringLiteral("Database"), QStringLiteral("AI models"),
                                   QStringLiteral("Bundled tools"), QStringLiteral("Program")}));
    for (QWidget* row : rows) EXPECT_EQ(row->findChild<QToolButton*>()->toolTip(), QStringLiteral("Open this folder"));

    // No models yet: their row opens the folder that would hold them.
    for (int row : {0, 1, 2}) QTest::mouseClick(rows[row]->findChild<QToolButton*>(), Qt::LeftButton);
    EXPECT_EQ(fileManager.opened, (QStringList{appData(), appData(), appData() + QStringLiteral("/ai")}));
    EXPECT_TRUE(fileManager.shown.isEmpty());
}

}  // namespace
