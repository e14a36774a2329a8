// Probes of folders through the real probe program, each in its own child:
// answers for real folders, failures of the child, a child that hangs, and the
// limit of children at once.
#include "app/library/storage/storage_probe.h"
#include "app/library/storage/folder_probe.h"
#include "tests/library/qt_printing.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace vlx::test {
namespace {

StorageProber::Options probeOptions(ChildProcesses& registry) {
    StorageProber::Options options;
    options.program = QStringLiteral(VLX_STORAGE_PROBE);
    options.registry = &registry;
    return options;
}

void makeFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(FileErrors, ErrnoValuesAreSortedByWhatTheyMean) {
    const std::pair<std::optional<int>, FileErrorKind> cases[] = {
        {ENOENT, FileErrorKind::notFound},       {ENOTDIR, FileErrorKind::notFound},
        {ENAMETOOLONG, FileErrorKind::notFound}, {EACCES, FileErrorKind::denied},
        {EPERM, FileErrorKind::denied},          {ENXIO, FileErrorKind::deviceGone},
        {ENODEV, FileErrorKind::deviceGone},     {ENOMEDIUM, FileErrorKind::deviceGone},
        {EIO, FileErrorKind::deviceGone},        {EHOSTDOWN, FileErrorKind::network},
        {EHOSTUNREACH, FileErrorKind::network},  {ENETDOWN, FileErrorKind::network},
        {ENETUNREACH, FileErrorKind::network},   {ETIMEDOUT, FileErrorKind::network},
        {ECONNREFUSED, FileErrorKind::network},  {ECONNRESET, FileErrorKind::network},
        {ECONNABORTED, FileErrorKind::network},  {ENOTCONN, FileErrorKind::network},
        {ESTALE, FileErrorKind::network},        {EINVAL, FileErrorKind::other},
        {ELOOP, FileErrorKind::other},           {std::nullopt, FileErrorKind::other},
    };
    for (const auto& [code, kind] : cases) EXPECT_EQ(classifyFileError(code), kind) << code.value_or(-1);
}

TEST(ProbeAnswerLine, ReadsBackWhatTheProgramWritesAndRefusesAnythingElse) {
    const ProbeReply reply{StorageProbeAnswer::anchorMissing, true, QStringLiteral("/mnt/usb"),
                           QStringLiteral("No such device (error 19)")};
    EXPECT_EQ(decodeProbeReply(encodeProbeReply(reply)), reply);
    const ProbeReply bare{StorageProbeAnswer::empty, false, std::nullopt, std::nullopt};
    EXPECT_EQ(decodeProbeReply(encodeProbeReply(bare)), bare);

    const ProbeReply unreadable{StorageProbeAnswer::failed, false, std::nullopt,
                                QStringLiteral("The check returned an answer VLX could not read.")};
    for (const char* line :
         {"[1,0,false,null]", "[1,7,false,null,null]", "[1,-1,false,null,null]", "[1,1.5,false,null,null]",
          "[0,0,false,null,null]", "[1,\"0\",false,null,null]", "{\"kind\":0}", "", "ok"}) {
        EXPECT_EQ(decodeProbeReply(line), unreadable) << line;
    }
}

TEST(StorageProbe, AnswersForRealFoldersComeFromTheChild) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("full")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("empty")));
    makeFile(dir.filePath(QStringLiteral("full/film.mkv")));
    makeFile(dir.filePath(QStringLiteral("film.mkv")));
    ChildProcesses registry;
    StorageProber prober(probeOptions(registry));

    struct Case {
        const char* folder;
        StorageProbeAnswer kind;
        std::optional<QString> message;
    };
    const Case cases[] = {
        {"full", StorageProbeAnswer::ok, std::nullopt},
        {"empty", StorageProbeAnswer::empty, std::nullopt},
        {"gone", StorageProbeAnswer::missing, QStringLiteral("No such file or directory (error 2)")},
        {"film.mkv", StorageProbeAnswer::missing, QStringLiteral("Not a directory (error 20)")},
    };
    for (const Case& c : cases) {
        const ProbeReply reply = prober.probe(dir.filePath(QString::fromUtf8(c.folder)));
        EXPECT_EQ(reply.kind, c.kind) << c.folder;
        EXPECT_EQ(reply.message, c.message) << c.folder;
        EXPECT_FALSE(reply.onNetwork) << c.folder;
    }

    // Nothing is mounted at /mnt/vlx-unplugged: the drive of its folders is gone.
    const ProbeReply unplugged = prober.probe(QStringLiteral("/mnt/vlx-unplugged/films"));
    EXPECT_EQ(unplugged.kind, StorageProbeAnswer::anchorMissing);
    EXPECT_EQ(unplugged.anchor, QStringLiteral("/mnt/vlx-unplugged"));
}

TEST(StorageProbe, TheDriveIsGoneWhenItsAnchorIsMissingEmptyOrTheFolderItself) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("unmounted")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("mounted")));
    makeFile(dir.filePath(QStringLiteral("mounted/film.mkv")));
    const auto at = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };

    EXPECT_TRUE(anchorIsMissing(at("gone"), at("gone/films")));
    EXPECT_TRUE(anchorIsMissing(at("unmounted"), at("unmounted/films")));
    EXPECT_TRUE(anchorIsMissing(at("mounted"), at("mounted/")));
    EXPECT_FALSE(anchorIsMissing(at("mounted"), at("mounted/films")));
}

TEST(StorageProbe, AChildThatFailsIsAReplyNeverAnError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ChildProcesses registry;
    struct Case {
        const char* program;
        const char* messageStart;
    };
    // `true` ends without a word; `echo` answers with something that is not an answer.
    const Case cases[] = {
        {"/nonexistent/vlx-storage-probe", "The check could not start: "},
        {"/bin/true", "The check stopped without an answer."},
        {"/bin/echo", "The check returned an answer VLX could not read."},
    };
    for (const Case& c : cases) {
        StorageProber::Options options = probeOptions(registry);
        options.program = QString::fromUtf8(c.program);
        const ProbeReply reply = StorageProber(options).probe(dir.path());
        EXPECT_EQ(reply.kind, StorageProbeAnswer::failed) << c.program;
        EXPECT_TRUE(reply.message && reply.message->startsWith(QString::fromUtf8(c.messageStart)))
            << c.program << ": " << reply.message.value_or(QString()).toStdString();
    }
}

TEST(StorageProbe, AHangingChildIsKilledAtItsLimitAndReportedOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ChildProcesses registry;
    StorageProber::Options options = probeOptions(registry);
    options.timeLimit = std::chrono::milliseconds(1000);
    options.childDelay = std::chrono::seconds(60);
    StorageProber prober(options);

    std::atomic<int> timeouts = 0;
    std::atomic<int> lateExits = 0;
    const auto startedAt = std::chrono::steady_clock::now();
    QFuture<ProbeReply> reply = prober.probeLater(
        dir.path(), [&] { ++timeouts; }, [&] { ++lateExits; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !registry.trackedProcessIds().isEmpty(); }, 5000));
    const qint64 child = registry.trackedProcessIds().first();

    ASSERT_TRUE(QTest::qWaitFor([&] { return reply.isFinished(); }, 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - startedAt, std::chrono::milliseconds(3000));
    EXPECT_EQ(reply.result().kind, StorageProbeAnswer::timedOut);
    EXPECT_EQ(reply.result().message, QStringLiteral("No answer within 1 second."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lateExits == 1; }, 5000));
    EXPECT_EQ(timeouts, 1);
    EXPECT_EQ(::kill(static_cast<pid_t>(child), 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_TRUE(registry.trackedProcessIds().isEmpty());
}

TEST(StorageProbe, AFolderWhoseChildIsStillStuckIsNotProbedAgainUntilItEnds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ChildProcesses registry;
    // The children's clock stands still, so a child outlives its limit as one
    // stuck in the kernel does, and ends only when its delay is over.
    ManualClock frozen;
    StorageProber::Options options = probeOptions(registry);
    options.clock = &frozen;
    options.timeLimit = std::chrono::milliseconds(1000);
    options.childDelay = std::chrono::milliseconds(2500);
    StorageProber prober(options);

    std::atomic<int> timeouts = 0;
    std::atomic<int> lateExits = 0;
    const ProbeReply first = prober.probe(
        dir.path(), [&] { ++timeouts; }, [&] { ++lateExits; });
    EXPECT_EQ(first.kind, StorageProbeAnswer::timedOut);
    EXPECT_EQ(timeouts, 1);
    EXPECT_EQ(lateExits, 0);
    EXPECT_TRUE(prober.isWaiting(dir.path()));

    std::atomic<int> secondTimeouts = 0;
    const ProbeReply second = prober.probe(dir.path() + u'/', [&] { ++secondTimeouts; });
    EXPECT_EQ(second.kind, StorageProbeAnswer::timedOut);
    EXPECT_EQ(second.message, QLatin1String(kStillWaitingMessage));
    EXPECT_EQ(secondTimeouts, 0);
    EXPECT_EQ(registry.trackedProcessIds().size(), 1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return lateExits == 1; }, 5000));
    EXPECT_FALSE(prober.isWaiting(dir.path()));
    // Once the child has ended, the folder gets a child of its own again.
    const ProbeReply third = prober.probe(dir.path(), {}, [&] { ++lateExits; });
    EXPECT_EQ(third.message, QStringLiteral("No answer within 1 second."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lateExits == 2; }, 5000));
    EXPECT_EQ(timeouts, 1);
}

TEST(StorageProbe, AtMostEightChildrenRunAtOnceAndOneFolderHasOneChild) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ChildProcesses registry;
    StorageProber::Options options = probeOptions(registry);
    options.childDelay = std::chrono::milliseconds(400);
    StorageProber prober(options);

    std::vector<QFuture<ProbeReply>> replies;
    for (int i = 0; i < 12; ++i) {
        const QString folder = dir.filePath(QStringLiteral("f%1").arg(i));
        ASSERT_TRUE(QDir().mkpath(folder));
        replies.push_back(prober.probeLater(folder));
    }
    // The same folder again joins the probe that is already running.
    replies.push_back(prober.probeLater(dir.filePath(QStringLiteral("f0"))));
    qsizetype most = 0;
    const auto allDone = [&] {
        most = std::max(most, registry.trackedProcessIds().size());
        return std::all_of(replies.begin(), replies.end(), [](const auto& r) { return r.isFinished(); });
    };
    ASSERT_TRUE(QTest::qWaitFor(allDone, 10000));
    EXPECT_EQ(most, 8);
    for (const auto& reply : replies) EXPECT_EQ(reply.result().kind, StorageProbeAnswer::empty);
}

}  // namespace
}  // namespace vlx::test
