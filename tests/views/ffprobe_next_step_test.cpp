/*
 * Checks the dashboard item that tells the user what to do about FFprobe: check again, install it,
 * wait, or read the files still pending. A small shell script plays the program, placed in or kept
 * out of the folders that the locator searches. The state object looks for it in the background
 * and reports through signals, so these tests run the event loop until an answer arrives. A
 * finished install leads to a fill of the codec data and then to another look for the program. The
 * last test covers the choice of item alone, without files or threads.
 */
#include "app/views/dashboard/ffprobe/ffprobe_next_step.h"
#include "app/catalog/integrity/integrity_schedule.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace vlx {
namespace {

// A stand-in program that answers like ffprobe would.
QString writeFakeFfprobe(const QString& folder, bool executable = true) {
    // Permissions are set on each call, so calling it again for the same folder turns a file that
    // could not be run into one that can.
    const QString path = test::writeFile(folder, QStringLiteral("ffprobe"), "#!/bin/sh\necho ffprobe version 6\n");
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) permissions |= QFile::ExeOwner;
    QFile::setPermissions(path, permissions);
    return path;
}

// The lookup answers through a future. This blocks until it is ready, so no event loop is needed.
bool presentWith(const FfmpegLocator& locator) {
    QFuture<bool> answer = isProbeAvailable(locator);
    answer.waitForFinished();
    return answer.result();
}

class FfprobePresence : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // One folder for each place a copy might be: beside the program, in the system's folder
        // and on PATH. Keeping them apart lets a test say which place counted.
        programFolder = dir.filePath(QStringLiteral("program"));
        systemFolder = dir.filePath(QStringLiteral("usr-bin"));
        pathFolder = dir.filePath(QStringLiteral("on-path"));
        ASSERT_TRUE(QDir().mkpath(programFolder) && QDir().mkpath(systemFolder) && QDir().mkpath(pathFolder));
        savedPath = qgetenv("PATH");
        // Put in front, so that a search of PATH would meet this folder first. PATH belongs to the
        // whole process, hence the saved value that TearDown puts back.
        qputenv("PATH", pathFolder.toLocal8Bit() + ':' + savedPath);
    }
    void TearDown() override { qputenv("PATH", savedPath); }

    // Knows the program and system folders. The PATH folder is deliberately not handed over.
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

    // The same file as before, now executable, so the permission alone changes the answer.
    writeFakeFfprobe(systemFolder);
    EXPECT_TRUE(presentWith(locator())) << "the system package's copy";

    // Without a system folder the copy that has just counted no longer does. This leaves the
    // program's own copy as the sole reason for the next answer.
    EXPECT_FALSE(presentWith(FfmpegLocator(programFolder, QString())));
    // The program's own copy is found in an ffmpeg folder inside the program folder, not directly
    // in it.
    writeFakeFfprobe(QDir(programFolder).filePath(QStringLiteral("ffmpeg")));
    EXPECT_TRUE(presentWith(FfmpegLocator(programFolder, QString()))) << "the copy beside the program";
}

TEST_F(FfprobePresence, CheckAgainSeesAProgramInstalledMeanwhile) {
    FfprobeStepState state(locator(), nullptr, nullptr);
    // Presence has three states: unknown, absent and present. While it is unknown, no item is
    // shown, so the user is not told to install something that may be there.
    EXPECT_EQ(state.nextStep(), std::nullopt) << "no item before the check has answered";
    // Runs the event loop while waiting, for up to five seconds, so the answer from the background
    // can be delivered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.ffprobePresent().has_value(); }, 5000));
    ASSERT_EQ(state.ffprobePresent(), false);
    ASSERT_TRUE(state.nextStep().has_value());
    // Called without an argument, nextStep offers to look again. Called with true, as in the tests
    // below, it offers to install.
    EXPECT_EQ(state.nextStep()->buttonLabel, QStringLiteral("Check again"));

    writeFakeFfprobe(systemFolder);
    state.checkPresence();

    // Waits for true and not for just any answer, since the earlier false may still be in place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.ffprobePresent() == true; }, 5000));
    EXPECT_EQ(state.nextStep(), std::nullopt) << "present, and no file waits";
}

// An install from the dashboard: the item follows the installer's progress,
// a second press while it runs starts nothing, and once installed the codec
// data of the indexed files is filled before FFprobe is looked for again.
TEST_F(FfprobePresence, InstallFollowsTheInstallerThenFillsCodecDataAndLooksAgain) {
    FfprobeStepState state(locator(), nullptr, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.ffprobePresent() == false; }, 5000));
    std::vector<FfprobeInstallNotice> notices;
    int backfillsEnded = 0;
    // These connections name no receiver, so the lambdas run on the thread that emits. The plain
    // vector and counter therefore rely on the state emitting on the test's own thread.
    QObject::connect(&state, &FfprobeStepState::notice,
                     [&](const FfprobeInstallNotice& notice) { notices.push_back(notice); });
    QObject::connect(&state, &FfprobeStepState::codecBackfillEnded, [&] { ++backfillsEnded; });

    std::atomic<int> installs = 0;
    // Holds the fake installer in its loop until the test has looked at the running state. The
    // install has to run on another thread, or state.install would not return to let the test set
    // this.
    std::atomic<bool> release = false;
    FfprobeInstaller installer;
    installer.install = [&](const std::function<void(const QString&)>& status) {
        ++installs;
        status(QStringLiteral("downloading and verifying…"));
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The program is in place before success is returned, so the look that follows the install
        // can find it.
        writeFakeFfprobe(systemFolder);
        return FfprobeInstallOutcome{true, std::nullopt};
    };
    std::atomic<int> backfills = 0;
    const auto backfill = [&](std::stop_token) -> Result<int> {
        ++backfills;
        return 12;
    };
    // Declared after the flags and functions that the background work refers to, so it is
    // destroyed before them.
    test::BackgroundThreads threads;
    state.install(threads.runner(), installer, backfill);
    // The start is announced within the call to install, before any event loop runs.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], ffprobeInstallStartedNotice());
    EXPECT_EQ(notices[0].title, QStringLiteral("Installing FFprobe…"));
    // The progress text comes from the installer's thread, so it takes some turns of the event
    // loop to reach the item.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto step = state.nextStep(true);
            return step && step->title == QStringLiteral("Installing FFprobe — downloading and verifying…");
        },
        5000));
    EXPECT_EQ(state.nextStep(true)->action, FfprobeNextStep::Action::none) << "no button while it installs";
    // Pressed while the first install is still held in its loop. The count of one install and
    // three notices below shows that this call did nothing.
    state.install(threads.runner(), installer, backfill);

    release = true;
    // Presence is looked up last, so once it is true the install and the fill are over and the
    // counts below are final.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.ffprobePresent() == true; }, 5000));
    EXPECT_EQ(installs.load(), 1);
    EXPECT_EQ(backfills.load(), 1);
    EXPECT_EQ(backfillsEnded, 1);
    // One notice each for the start, the finished install and the filled codec data.
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[1].title, QStringLiteral("FFprobe installed — running codec analysis"));
    EXPECT_EQ(notices[1].text, QStringLiteral("Backfilling codec and resolution data for existing library items..."));
    EXPECT_EQ(notices[2].title, QStringLiteral("Codec data populated for 12 files"));
    EXPECT_EQ(codecDataFilledNotice(1).title, QStringLiteral("Codec data populated for 1 file"));
    EXPECT_EQ(state.nextStep(true), std::nullopt);
}

// An install another screen started: the item follows its progress without
// a button, and once it has installed FFmpeg the codec data is filled and
// FFprobe looked for again, as after an install from here.
TEST_F(FfprobePresence, AnInstallStartedElsewhereIsFollowedToItsEnd) {
    FfprobeStepState state(locator(), nullptr, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.ffprobePresent() == false; }, 5000));
    std::vector<FfprobeInstallNotice> notices;
    QObject::connect(&state, &FfprobeStepState::notice,
                     [&](const FfprobeInstallNotice& notice) { notices.push_back(notice); });
    FfprobeInstallerState shared;
    std::vector<std::pair<QObject*, std::function<void()>>> listeners;
    FfprobeInstaller installer;
    // A stub: this test does not press install, it just follows what is announced.
    installer.install = [](const std::function<void(const QString&)>&) { return FfprobeInstallOutcome{}; };
    installer.state = [&] { return shared; };
    // Keeps the callbacks so that the test can decide when the installer reports a change.
    installer.follow = [&](QObject* context, std::function<void()> changed) {
        listeners.emplace_back(context, std::move(changed));
    };
    // The program's installer tells its listeners on their own thread.
    const auto announce = [&](FfprobeInstallerState next) {
        // Stored before the listeners are told. The callback carries no data, so the new state has
        // to be readable through installer.state by then.
        shared = std::move(next);
        // The context lives on the test's thread, so the callback runs at once and the title can
        // be checked below without waiting.
        for (const auto& [context, changed] : listeners) QMetaObject::invokeMethod(context, changed);
    };
    std::atomic<int> backfills = 0;
    test::BackgroundThreads threads;
    state.followInstaller(threads.runner(), installer, [&](std::stop_token) -> Result<int> {
        ++backfills;
        return 3;
    });
    // Following registers a single listener, so one change is not handled twice.
    ASSERT_EQ(listeners.size(), 1u);
    EXPECT_EQ(state.nextStep(true)->buttonLabel, QStringLiteral("Install now"));

    // Running, with a progress text and no error.
    announce({true, QStringLiteral("downloading and verifying…"), std::nullopt});
    ASSERT_TRUE(state.nextStep(true).has_value());
    EXPECT_EQ(state.nextStep(true)->title, QStringLiteral("Installing FFprobe — downloading and verifying…"));
    EXPECT_EQ(state.nextStep(true)->action, FfprobeNextStep::Action::none);

    // Put there before the end is announced, because that announcement starts the fill and the new
    // look for FFprobe.
    writeFakeFfprobe(systemFolder);
    announce({false, QStringLiteral("installed"), std::nullopt});
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.ffprobePresent() == true; }, 5000));
    EXPECT_EQ(backfills.load(), 1);
    ASSERT_EQ(notices.size(), 1u) << "the screen that started it told of the start and the install";
    EXPECT_EQ(notices[0].title, QStringLiteral("Codec data populated for 3 files"));
    EXPECT_EQ(state.nextStep(true), std::nullopt);

    // One that fails elsewhere is reported there; here the item offers the install again.
    QFile::remove(QDir(systemFolder).filePath(QStringLiteral("ffprobe")));
    // Brings the state back to absent, so that a failed install can be followed from a fresh
    // start.
    state.checkPresence();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.ffprobePresent() == false; }, 5000));
    announce({true, QStringLiteral("downloading and verifying…"), std::nullopt});
    // No longer running, but with an error. That must not be taken for a finished install, so the
    // fill count below stays at 1.
    announce({false, QString(), QStringLiteral("no network")});
    EXPECT_EQ(state.nextStep(true)->buttonLabel, QStringLiteral("Install now"));
    EXPECT_EQ(backfills.load(), 1);
}

TEST_F(FfprobePresence, AFailedInstallSaysWhyAndOffersTheInstallAgain) {
    FfprobeStepState state(locator(), nullptr, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.ffprobePresent() == false; }, 5000));
    std::vector<FfprobeInstallNotice> notices;
    QObject::connect(&state, &FfprobeStepState::notice,
                     [&](const FfprobeInstallNotice& notice) { notices.push_back(notice); });
    const QString refusal =
        QStringLiteral("Could not install FFmpeg — check your connection (or that online mode is on) and try again.");
    // Stands for an install that another screen has running. The first call to install below must
    // then do nothing, not even announce a start.
    bool busyElsewhere = true;
    std::atomic<int> installs = 0;
    FfprobeInstaller installer;
    installer.busy = [&] { return busyElsewhere; };
    installer.install = [&](const std::function<void(const QString&)>&) {
        ++installs;
        return FfprobeInstallOutcome{false, refusal};
    };
    std::atomic<bool> backfilled = false;
    test::BackgroundThreads threads;
    state.install(threads.runner(), installer, [&](std::stop_token) -> Result<int> {
        backfilled = true;
        return 0;
    });
    EXPECT_TRUE(notices.empty()) << "an install running elsewhere is not started twice";

    busyElsewhere = false;
    state.install(threads.runner(), installer, [&](std::stop_token) -> Result<int> {
        backfilled = true;
        return 0;
    });
    // The start and the failure. No notice was kept from the refused first call, so exactly two
    // are expected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() == 2; }, 5000));
    EXPECT_EQ(installs.load(), 1);
    EXPECT_EQ(notices[1].kind, FfprobeInstallNotice::Kind::failed);
    EXPECT_EQ(notices[1].title, QStringLiteral("FFprobe install failed"));
    // The installer's reason reaches the user word for word.
    EXPECT_EQ(notices[1].text, refusal);
    // The fill needs a working FFprobe, so a failed install must not begin it.
    EXPECT_FALSE(backfilled.load());
    ASSERT_TRUE(state.nextStep(true).has_value());
    EXPECT_EQ(state.nextStep(true)->buttonLabel, QStringLiteral("Install now"));
    // Still known to be absent, not unknown, which is why the item can offer the install again
    // straight away.
    EXPECT_EQ(state.ffprobePresent(), false);
}

TEST(FfprobeNextStep, ItemFollowsPresenceAndPendingFiles) {
    // Unknown presence gives no item, even with 40 files pending.
    EXPECT_EQ(ffprobeNextStep(std::nullopt, 40), std::nullopt);
    EXPECT_EQ(ffprobeNextStep(true, 0), std::nullopt);

    // A missing FFprobe comes before the 40 pending files, since they cannot be read without it.
    const auto missing = ffprobeNextStep(false, 40);
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->title, QStringLiteral("Install FFprobe for codec analysis"));
    // Just the beginning is compared, because more text follows when the program cannot install
    // the tool itself. The installable item below has this sentence alone.
    EXPECT_TRUE(missing->description.startsWith(
        QStringLiteral("FFprobe not found — codec, resolution, and quality analysis is disabled.")));
    EXPECT_EQ(missing->tone, FfprobeNextStep::Tone::warning);
    EXPECT_EQ(missing->action, FfprobeNextStep::Action::checkAgain);

    // Where the program can fetch the signed tools, the item installs them,
    // and while an install runs it follows the installer's progress.
    const auto installable = ffprobeNextStep(false, 40, true);
    ASSERT_TRUE(installable.has_value());
    EXPECT_EQ(installable->title, missing->title);
    EXPECT_EQ(installable->description,
              QStringLiteral("FFprobe not found — codec, resolution, and quality analysis is disabled."));
    EXPECT_EQ(installable->buttonLabel, QStringLiteral("Install now"));
    EXPECT_EQ(installable->action, FfprobeNextStep::Action::install);
    EXPECT_EQ(ffprobeNextStep(true, 0, true), std::nullopt);
    // A progress text as fourth argument marks an install as running. It becomes part of the
    // title, and the button goes away.
    const auto installing = ffprobeNextStep(false, 40, true, QStringLiteral("downloading and verifying…"));
    ASSERT_TRUE(installing.has_value());
    EXPECT_EQ(installing->title, QStringLiteral("Installing FFprobe — downloading and verifying…"));
    EXPECT_EQ(installing->description, QStringLiteral("Verifying and installing the signed FFmpeg package — you can "
                                                      "leave this page; it keeps going."));
    EXPECT_EQ(installing->tone, FfprobeNextStep::Tone::warning);
    EXPECT_EQ(installing->action, FfprobeNextStep::Action::none);
    // Being able to install does not change the rule for unknown presence.
    EXPECT_EQ(ffprobeNextStep(std::nullopt, 40, true, QString()), std::nullopt);

    // The noun follows the number, 1 file and 12 files, while the rest of the sentence stays the
    // same.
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
        // Pending files are an offer and not a fault, so the tone differs from the warning used
        // when FFprobe is missing.
        EXPECT_EQ(step->tone, FfprobeNextStep::Tone::accent);
    }
}

}  // namespace
}  // namespace vlx
