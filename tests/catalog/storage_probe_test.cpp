// Probes of folders through the real probe program, each in its own child:
// answers for real folders, failures of the child, a child that hangs, and the
// limit of children at once.
#include "app/catalog/storage/storage_probe.h"
#include "app/catalog/storage/folder_probe.h"
#include "tests/catalog/qt_printing.h"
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

// A temporary folder to probe in, and the child registry the probes use.
class StorageProbe : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString at(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    void makeFolder(const char* name) const { ASSERT_TRUE(QDir().mkpath(at(name))); }
    void makeFile(const char* name) const {
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    // The probe program of this build, its children registered here.
    StorageProber::Options probeOptions() {
        StorageProber::Options options;
        options.program = QStringLiteral(VLX_STORAGE_PROBE);
        options.registry = &registry;
        return options;
    }

    QTemporaryDir dir;
    ChildProcesses registry;
};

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

TEST_F(StorageProbe, AnswersForRealFoldersComeFromTheChild) {
    makeFolder("full");
    makeFolder("empty");
    makeFile("full/film.mkv");
    makeFile("film.mkv");
    StorageProber prober(probeOptions());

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
        const ProbeReply reply = prober.probe(at(c.folder));
        EXPECT_EQ(reply.kind, c.kind) << c.folder;
        EXPECT_EQ(reply.message, c.message) << c.folder;
        EXPECT_FALSE(reply.onNetwork) << c.folder;
    }

    // Nothing is mounted at /mnt/vlx-unplugged: the drive of its folders is
    // gone, which is told without listing the folder.
    const ProbeReply unplugged = prober.probe(QStringLiteral("/mnt/vlx-unplugged/films"));
    EXPECT_EQ(unplugged.kind, StorageProbeAnswer::anchorMissing);
    EXPECT_EQ(unplugged.anchor, QStringLiteral("/mnt/vlx-unplugged"));
    EXPECT_EQ(unplugged.message, QStringLiteral("No drive is connected at /mnt/vlx-unplugged."));
}

TEST_F(StorageProbe, TheDriveIsGoneWhenItsAnchorIsMissingEmptyOrTheFolderItself) {
    makeFolder("unmounted");
    makeFolder("mounted");
    makeFile("mounted/film.mkv");

    EXPECT_TRUE(anchorIsMissing(at("gone"), at("gone/films")));
    EXPECT_TRUE(anchorIsMissing(at("unmounted"), at("unmounted/films")));
    EXPECT_TRUE(anchorIsMissing(at("mounted"), at("mounted/")));
    EXPECT_FALSE(anchorIsMissing(at("mounted"), at("mounted/films")));
}

TEST_F(StorageProbe, AFailedListingIsJudgedByItsError) {
    makeFolder("drive");
    makeFile("drive/film.mkv");
    const auto known = [&](const char* anchor) {
        return ProbeReply{StorageProbeAnswer::ok, false, at(anchor), std::nullopt};
    };
    struct Case {
        int error;
        const char* anchor;
        StorageProbeAnswer kind;
        bool onNetwork;
        const char* message;
    };
    // The errors a dead share, a pulled disk or a locked folder give, which
    // this machine cannot be made to give.
    const Case cases[] = {
        {EACCES, "drive", StorageProbeAnswer::denied, false, "Permission denied (error 13)"},
        {EIO, "drive", StorageProbeAnswer::anchorMissing, false, "Input/output error (error 5)"},
        {ENOMEDIUM, "drive", StorageProbeAnswer::anchorMissing, false, "No medium found (error 123)"},
        {ESTALE, "drive", StorageProbeAnswer::failed, true, "Stale file handle (error 116)"},
        {EHOSTDOWN, "drive", StorageProbeAnswer::failed, true, "Host is down (error 112)"},
        {ELOOP, "drive", StorageProbeAnswer::failed, false, "Too many levels of symbolic links (error 40)"},
        {ENOENT, "drive", StorageProbeAnswer::missing, false, "No such file or directory (error 2)"},
        {ENOENT, "unplugged", StorageProbeAnswer::anchorMissing, false, "No such file or directory (error 2)"},
    };
    for (const Case& c : cases) {
        const ProbeReply reply = replyToFolderError(c.error, at("drive/films"), known(c.anchor));
        EXPECT_EQ(reply, (ProbeReply{c.kind, c.onNetwork, at(c.anchor), QString::fromUtf8(c.message)})) << c.error;
    }
}

TEST_F(StorageProbe, AChildThatFailsIsAReplyNeverAnError) {
    struct Case {
        const char* program;
        const char* messageStart;
        bool knowsTheShare;
    };
    // `true` ends without a word; `echo` answers with something that is not an answer.
    const Case cases[] = {
        {"/nonexistent/vlx-storage-probe", "The check could not start: ", true},
        {"/bin/true", "The check stopped without an answer.", true},
        {"/bin/echo", "The check returned an answer VLX could not read.", false},
    };
    for (const Case& c : cases) {
        StorageProber::Options options = probeOptions();
        options.program = QString::fromUtf8(c.program);
        const ProbeReply reply = StorageProber(options).probe(QStringLiteral("//nas/media/tv"));
        EXPECT_EQ(reply.kind, StorageProbeAnswer::failed) << c.program;
        EXPECT_EQ(reply.onNetwork, c.knowsTheShare) << c.program;
        EXPECT_EQ(reply.anchor, c.knowsTheShare ? std::optional(QStringLiteral("\\\\nas\\media")) : std::nullopt)
            << c.program;
        EXPECT_TRUE(reply.message && reply.message->startsWith(QString::fromUtf8(c.messageStart)))
            << c.program << ": " << reply.message.value_or(QString()).toStdString();
    }
}

TEST_F(StorageProbe, AHangingChildIsKilledAtItsLimitAndReportedOnce) {
    StorageProber::Options options = probeOptions();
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

TEST_F(StorageProbe, AFolderWhoseChildIsStillStuckIsNotProbedAgainUntilItEnds) {
    // The children's clock stands still, so a child outlives its limit as one
    // stuck in the kernel does, and ends only when its delay is over.
    ManualClock frozen;
    StorageProber::Options options = probeOptions();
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

TEST_F(StorageProbe, AtMostEightChildrenRunAtOnceAndOneFolderHasOneChild) {
    StorageProber::Options options = probeOptions();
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
