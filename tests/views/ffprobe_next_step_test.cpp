#include "app/views/dashboard/ffprobe/ffprobe_next_step.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

// A stand-in program that answers like ffprobe would.
QString writeFakeFfprobe(const QString& folder, bool executable = true) {
    const QString path = test::writeFile(folder, QStringLiteral("ffprobe"), "#!/bin/sh\necho ffprobe version 6\n");
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) permissions |= QFile::ExeOwner;
    QFile::setPermissions(path, permissions);
    return path;
}

bool presentWith(const FfmpegLocator& locator) {
    QFuture<bool> answer = checkFfprobePresent(locator);
    answer.waitForFinished();
    return answer.result();
}

class FfprobePresence : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        programFolder = dir.filePath(QStringLiteral("program"));
        systemFolder = dir.filePath(QStringLiteral("usr-bin"));
        pathFolder = dir.filePath(QStringLiteral("on-path"));
        ASSERT_TRUE(QDir().mkpath(programFolder) && QDir().mkpath(systemFolder) && QDir().mkpath(pathFolder));
        savedPath = qgetenv("PATH");
        qputenv("PATH", pathFolder.toLocal8Bit() + ':' + savedPath);
    }
    void TearDown() override { qputenv("PATH", savedPath); }

    FfmpegLocator locator() const { return FfmpegLocator(programFolder, systemFolder); }

    QTemporaryDir dir;
    QString programFolder;
    QString systemFolder;
    QString pathFolder;
    QByteArray savedPath;
};

TEST_F(FfprobePresence, CountsOnlyTheProgramsTheProbeWouldRun) {
    // A copy found only through PATH is one the probe never runs, so it must
    // not make the dashboard call FFprobe present.
    writeFakeFfprobe(pathFolder);
    EXPECT_FALSE(presentWith(locator()));

    writeFakeFfprobe(systemFolder, false);
    EXPECT_FALSE(presentWith(locator())) << "a file that cannot be run is not the tool";

    writeFakeFfprobe(systemFolder);
    EXPECT_TRUE(presentWith(locator())) << "the system package's copy";

    EXPECT_FALSE(presentWith(FfmpegLocator(programFolder, QString())));
    writeFakeFfprobe(QDir(programFolder).filePath(QStringLiteral("ffmpeg")));
    EXPECT_TRUE(presentWith(FfmpegLocator(programFolder, QString()))) << "the copy beside the program";
}

TEST_F(FfprobePresence, CheckAgainSeesAProgramInstalledMeanwhile) {
    FfprobeStepState state(locator(), nullptr, nullptr);
    EXPECT_EQ(state.nextStep(), std::nullopt) << "no item before the check has answered";
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.ffprobePresent().has_value(); }, 5000));
    ASSERT_EQ(state.ffprobePresent(), false);
    ASSERT_TRUE(state.nextStep().has_value());
    EXPECT_EQ(state.nextStep()->buttonLabel, QStringLiteral("Check again"));

    writeFakeFfprobe(systemFolder);
    state.checkPresence();

    ASSERT_TRUE(QTest::qWaitFor([&] { return state.ffprobePresent() == true; }, 5000));
    EXPECT_EQ(state.nextStep(), std::nullopt) << "present, and no file waits";
}

TEST(FfprobeNextStep, ItemFollowsPresenceAndPendingFiles) {
    EXPECT_EQ(ffprobeNextStep(std::nullopt, 40), std::nullopt);
    EXPECT_EQ(ffprobeNextStep(true, 0), std::nullopt);

    const auto missing = ffprobeNextStep(false, 40);
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->title, QStringLiteral("Install FFprobe for codec analysis"));
    EXPECT_TRUE(missing->description.startsWith(
        QStringLiteral("FFprobe not found — codec, resolution, and quality analysis is disabled.")));
    EXPECT_EQ(missing->tone, FfprobeNextStep::Tone::warning);
    EXPECT_EQ(missing->action, FfprobeNextStep::Action::checkAgain);

    // Where the program can fetch the signed tools, the item installs them.
    const auto installable = ffprobeNextStep(false, 40, true);
    ASSERT_TRUE(installable.has_value());
    EXPECT_EQ(installable->title, missing->title);
    EXPECT_EQ(installable->buttonLabel, QStringLiteral("Install FFmpeg"));
    EXPECT_EQ(installable->action, FfprobeNextStep::Action::install);
    EXPECT_EQ(ffprobeNextStep(true, 0, true), std::nullopt);

    const struct {
        qint64 pending;
        const char* title;
    } cases[] = {{1, "Analyze 1 file that have not been read yet"},
                 {12, "Analyze 12 files that have not been read yet"}};
    for (const auto& c : cases) {
        const auto step = ffprobeNextStep(true, c.pending);
        ASSERT_TRUE(step.has_value());
        EXPECT_EQ(step->title, QString::fromUtf8(c.title));
        EXPECT_EQ(step->buttonLabel, QStringLiteral("Read them now"));
        EXPECT_EQ(step->action, FfprobeNextStep::Action::readPendingFiles);
        EXPECT_EQ(step->tone, FfprobeNextStep::Tone::accent);
    }
}

}  // namespace
}  // namespace vlx
