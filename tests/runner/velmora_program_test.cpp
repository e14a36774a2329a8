// The real program, started as a user would start it.
#include "tests/platform/private_session_bus.h"
#include "tests/support/fixtures.h"

#include <QDBusConnection>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The close sequence ends the program at the latest 8 s after it starts.
constexpr int kCloseLimitMs = 10000;

// Keeps the system's environment but points the home, data and configuration folders into the
// test's own folder, and needs no display. The user's session bus address is taken out, so a test
// that wants a bus must put its own in afterwards. Two environments made from the same home name
// the same folders, which the second-launch tests rely on.
QProcessEnvironment isolatedEnvironment(const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return env;
}

// Every file under `root` with its size and last change, to the nanosecond.
QMap<QString, QString> fileStates(const QString& root) {
    QMap<QString, QString> states;
    // Hidden and special files are listed too, and lstat below describes a link itself, not its
    // target. A file gone between the listing and lstat is left out.
    QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) continue;
        // The nanoseconds are not padded: 12 s and 5 ns reads 12.5. The text serves only to be
        // compared for equality.
        states.insert(path, QStringLiteral("%1 bytes, changed %2.%3")
                                .arg(info.st_size)
                                .arg(info.st_mtim.tv_sec)
                                .arg(info.st_mtim.tv_nsec));
    }
    return states;
}

// One run of the program in a private home folder; its output is collected.
class Velmora {
public:
    // Returns without waiting for the program to be up, so a test has to wait for a file or a line
    // of output. Standard error is merged into the collected output.
    explicit Velmora(QProcessEnvironment environment) {
        process_.setProcessEnvironment(std::move(environment));
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral(VLX_VELMORA_BINARY), {});
    }
    // Ends a program that still runs when its test leaves the scope, also after a failed
    // assertion, so that none lives on in a home folder about to be removed.
    ~Velmora() {
        if (process_.state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
        process_.kill();
        process_.waitForFinished(10000);
    }

    // Collects bytes and decodes the whole of them anew each time, so a UTF-8 character split
    // between two reads still comes out right.
    QString output() {
        output_ += process_.readAll();
        return QString::fromUtf8(output_);
    }
    // Waits up to `ms` for a line holding `text`.
    bool waitForOutput(const QString& text, int ms) {
        QDeadlineTimer deadline(ms);
        // The output is looked at before the deadline and the process state, so text that came
        // with the program's last words is still found.
        while (!output().contains(text)) {
            if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) return false;
            // One wait lasts at most 200 ms: with 5000 ms left it takes 200, with 150 left it
            // takes 150. The loop thus soon looks again at the text and at whether the program has
            // ended.
            process_.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 200)));
        }
        return true;
    }
    // Only for a running program: processId() is 0 otherwise, and kill takes 0 as the caller's own
    // process group.
    bool signal(int signalNumber) { return ::kill(static_cast<pid_t>(process_.processId()), signalNumber) == 0; }
    // Whether every thread of the program has come to a stop.
    bool stopped() {
        // The threads of a process do not halt at one instant, so the state of each is read. One
        // that ends during the listing gives false, and the caller polls again.
        QDirIterator tasks(QStringLiteral("/proc/%1/task").arg(process_.processId()),
                           QDir::Dirs | QDir::NoDotAndDotDot);
        while (tasks.hasNext()) {
            QFile stat(tasks.next() + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly)) return false;
            // For "71 (velmora) T 1" the last parenthesis is at index 11 and the state at 13. The
            // last one is searched for because the name may itself hold parentheses; T means
            // stopped by a signal.
            const QByteArray line = stat.readAll();
            // The state follows the command name, which is in parentheses.
            if (line.mid(line.lastIndexOf(')') + 2, 1) != "T") return false;
        }
        return true;
    }
    QProcess& process() { return process_; }

private:
    QProcess process_;
    QByteArray output_;
};

class VelmoraProgram : public ::testing::Test {
protected:
    // The database lies directly in this folder; the settings and the secure store lie one level
    // deeper, in data/Velmora/Velmora.
    QString dataFolder() const { return home.filePath(QStringLiteral("data/Velmora")); }
    QString database() const { return dataFolder() + QStringLiteral("/velmora.sqlite"); }
    // The library is open (in write-ahead mode) once its log exists.
    void waitForOpenLibrary() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(database() + QStringLiteral("-wal")); }, 20000));
    }

    // Outlives the programs started in a test's body, so the folder is removed only after their
    // destructors have ended them.
    QTemporaryDir home;
};

TEST_F(VelmoraProgram, ProbeModeRunsOnlyTheProbe) {
    QProcess velmora;
    velmora.setProcessEnvironment(isolatedEnvironment(home));
    velmora.start(QStringLiteral(VLX_VELMORA_BINARY), {QStringLiteral("--vlx-probe-whisper=vulkan")});
    ASSERT_TRUE(velmora.waitForFinished(30000));
    EXPECT_EQ(velmora.exitCode(), 3);
    const QString errors = QString::fromUtf8(velmora.readAllStandardError());
    // Other lines may appear on standard error; exactly one must start with "probe: ".
    EXPECT_TRUE(errors.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^probe: "))).size() == 1)
        << errors.toStdString();
    // No window, no database, no settings in probe mode.
    EXPECT_FALSE(QDir(home.filePath(QStringLiteral("data"))).exists());
}

TEST_F(VelmoraProgram, ProbeModeReportsTheCpuSpeechBackendWorking) {
    // Standard output is read apart from standard error here, so the result line can be compared
    // whole. The lambda returns a value, which rules out ASSERT_TRUE inside it.
    const auto probe = [&](const QStringList& arguments) {
        QProcess velmora;
        velmora.setProcessEnvironment(isolatedEnvironment(home));
        velmora.start(QStringLiteral(VLX_VELMORA_BINARY), arguments);
        EXPECT_TRUE(velmora.waitForFinished(30000));
        return std::pair{velmora.exitCode(), QString::fromUtf8(velmora.readAllStandardOutput())};
    };
    const auto [loaded, loadedText] = probe({QStringLiteral("--vlx-probe-whisper=cpu")});
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(loadedText, QStringLiteral("probe: cpu loaded (cpu)\n"));
    // The upper-case name is accepted and reported in lower case. With a model path the probe goes
    // further than loading the backend and initialises the device.
    const auto [exercised, exercisedText] =
        probe({QStringLiteral("--vlx-probe-whisper=CPU"),
               QStringLiteral("--vlx-probe-model=/usr/share/pocketsphinx/model/en-us/en-us/mdef")});
    EXPECT_EQ(exercised, 0);
    EXPECT_EQ(exercisedText, QStringLiteral("probe: cpu initialised the device (cpu)\n"));
    QFile notAModel(home.filePath(QStringLiteral("ggml-tiny.bin")));
    ASSERT_TRUE(notAModel.open(QIODevice::WriteOnly));
    notAModel.write("lmgg");
    // Closed before the probe starts, so that the buffered bytes are in the file when the other
    // process reads it.
    notAModel.close();
    const auto [unusable, unusableText] =
        probe({QStringLiteral("--vlx-probe-whisper=cpu"), QStringLiteral("--vlx-probe-model=") + notAModel.fileName()});
    EXPECT_EQ(unusable, 3);
    EXPECT_TRUE(unusableText.isEmpty());
    EXPECT_FALSE(QDir(home.filePath(QStringLiteral("data"))).exists());
}

TEST_F(VelmoraProgram, FirstStartCreatesAnEncryptedLibraryAndItsSettings) {
    {
        // The inner scope kills the program before the files are examined, so the checks below see
        // what is left after an abrupt end.
        Velmora velmora(isolatedEnvironment(home));
        // The size of a missing file is 0, so this waits both for the file to appear and for its
        // first bytes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile(database()).size() > 0; }, 20000));
        // Settings are written a moment after they change.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QFile::exists(dataFolder() + QStringLiteral("/Velmora/settings.json")); }, 20000));
    }
    QFile file(database());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An unencrypted SQLite database begins with this text within its first 16 bytes.
    EXPECT_FALSE(file.read(16).startsWith("SQLite format 3")) << "the library must not be stored in the clear";
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("/Velmora/settings.json")));
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("/Velmora/vlx_secure_store.dat")));
}

TEST_F(VelmoraProgram, ASecondLaunchBringsTheRunningWindowForward) {
    Velmora first(isolatedEnvironment(home));
    // Settles which launch is the running one; started together, either could come first.
    waitForOpenLibrary();

    Velmora second(isolatedEnvironment(home));
    ASSERT_TRUE(second.process().waitForFinished(20000)) << second.output().toStdString();
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_TRUE(second.output().contains(QStringLiteral("Velmora is already running; its window was brought forward.")))
        << second.output().toStdString();
    // The second launch's own message is not enough: the first must report that the request
    // reached it.
    EXPECT_TRUE(first.waitForOutput(QStringLiteral("another launch asked for this window"), 10000));
}

// The running copy is stopped, so whatever changes is the second launch's
// doing; unanswered, it says so and leaves every file as it was.
TEST_F(VelmoraProgram, ASecondLaunchTouchesNothing) {
    Velmora first(isolatedEnvironment(home));
    waitForOpenLibrary();
    ASSERT_TRUE(first.signal(SIGSTOP));
    // Sending the signal does not wait for the threads to halt. A snapshot taken earlier could
    // miss a late write of the first copy, which would then be blamed on the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.stopped(); }, 10000));
    const QMap<QString, QString> data = fileStates(home.filePath(QStringLiteral("data")));
    const QMap<QString, QString> config = fileStates(home.filePath(QStringLiteral("config")));

    Velmora second(isolatedEnvironment(home));
    EXPECT_TRUE(
        second.waitForOutput(QStringLiteral("Velmora is already running, but its window did not answer."), 20000))
        << second.output().toStdString();
    second.process().kill();
    // The second launch must be gone before the comparison, so that it cannot write while the
    // files are listed.
    second.process().waitForFinished(10000);

    // Comparing the maps finds added and removed files as well as changed ones.
    EXPECT_EQ(fileStates(home.filePath(QStringLiteral("data"))), data);
    EXPECT_EQ(fileStates(home.filePath(QStringLiteral("config"))), config);
    EXPECT_FALSE(second.output().contains(QStringLiteral("preparing the library")));
    ASSERT_TRUE(first.signal(SIGCONT));
}

// A returning user whose master key lives in a keyring that does not answer:
// reading the library's key holds the pre-flight up for many seconds, and
// meanwhile the window is there and its event loop answers a second launch.
TEST_F(VelmoraProgram, WhileTheKeyringKeepsThePreflightWaitingTheWindowAnswers) {
    const QString support = dataFolder() + QStringLiteral("/Velmora");
    vlx::test::writeFile(support, QStringLiteral("vlx_secure_store.dat"),
                         QByteArrayLiteral("VXDP\x01") + QByteArray(64, '\x2a'));
    vlx::test::writeFile(support, QStringLiteral("vlx_secure_store.dat.keysource"), "keyring\n");
    vlx::test::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    QDBusConnection keyring =
        QDBusConnection::connectToBus(QString::fromUtf8(bus.address()), QStringLiteral("keyring"));
    vlx::test::SilentKeyringService silent;
    // The name is taken before the program starts: a call to a name nobody owns could fail at
    // once, and there would be no wait to test.
    ASSERT_TRUE(keyring.registerService(QStringLiteral("org.freedesktop.secrets")));
    // SubPath covers the objects below the root too, so a call to any path reaches the silent
    // service.
    ASSERT_TRUE(keyring.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath));
    QProcessEnvironment environment = isolatedEnvironment(home);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(bus.address()));
    // Without a desktop QtKeychain asks the Secret Service.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION"}) {
        environment.remove(QString::fromLatin1(name));
    }

    Velmora first(environment);
    // The second launch must fall into the wait for the key, so it starts only after the first has
    // announced the pre-flight.
    ASSERT_TRUE(first.waitForOutput(QStringLiteral("[Startup] preparing the library"), 20000))
        << first.output().toStdString();
    Velmora second(environment);
    ASSERT_TRUE(second.process().waitForFinished(20000)) << second.output().toStdString();
    EXPECT_EQ(second.process().exitCode(), 0) << second.output().toStdString();
    EXPECT_TRUE(first.waitForOutput(QStringLiteral("another launch asked for this window"), 10000));
    // No failure has been reported yet, which shows that the window answered during the wait and
    // not after it was given up.
    EXPECT_FALSE(first.output().contains(QStringLiteral("DB pre-flight failed"))) << first.output().toStdString();

    // Qt keeps a named connection beyond this scope, so it is dropped while the object registered
    // on it still exists.
    QDBusConnection::disconnectFromBus(QStringLiteral("keyring"));
}

// The name becomes the end of the test's name, so it may hold only letters, digits and
// underscores.
struct Termination {
    const char* name;
    int signalNumber;
};
// GoogleTest finds this by argument type; without it a failure would show the parameter as raw
// bytes.
void PrintTo(const Termination& termination, std::ostream* out) {
    *out << termination.name;
}

// WithParamInterface adds only the parameter; TestWithParam would bring in ::testing::Test a
// second time beside the one from VelmoraProgram.
class TerminationSignal : public VelmoraProgram, public ::testing::WithParamInterface<Termination> {};

TEST_P(TerminationSignal, ClosesInOrderWithinTheLimitAndLeavesNoDatabaseLogBehind) {
    Velmora velmora(isolatedEnvironment(home));
    waitForOpenLibrary();
    ASSERT_TRUE(velmora.signal(GetParam().signalNumber));
    // The limit of 10 s leaves 2 s beyond the 8 s the close sequence may take.
    ASSERT_TRUE(velmora.process().waitForFinished(kCloseLimitMs)) << velmora.output().toStdString();
    // A program ended by the signal's default action would count as CrashExit, so this shows that
    // the signal was handled.
    EXPECT_EQ(velmora.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(velmora.process().exitCode(), 0);
    EXPECT_TRUE(velmora.output().contains(QStringLiteral("closing in order"))) << velmora.output().toStdString();
    // The log was there before the signal. SQLite removes it and the shared-memory file when the
    // last connection closes properly, so their absence shows an orderly close.
    EXPECT_FALSE(QFile::exists(database() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(database() + QStringLiteral("-shm")));
    EXPECT_GT(QFile(database()).size(), 0);
}

// The generator names each run after its signal, as in Signals/TerminationSignal with the ending
// SIGTERM, instead of by index.
INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignal,
                         ::testing::Values(Termination{"SIGTERM", SIGTERM}, Termination{"SIGINT", SIGINT},
                                           Termination{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
