// The program's own player (real libmpv, sound to nowhere, no picture) on
// local "episodes" whose content is a playlist naming web addresses on a
// server of 127.0.0.1 and another local clip: it opens none of them. A
// server's own HLS stream, opened by its address, still plays.
#include "app/core/process_runner.h"
#include "app/media/player/mpv_player.h"
#include "tests/support/loopback_http_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace vlx {
namespace {

using namespace std::chrono_literals;

// Runs the system's ffmpeg and tells whether it succeeded within 60 seconds. -nostdin keeps it
// from reading the test's input, and -y lets it overwrite without asking.
bool runFfmpeg(const QStringList& arguments) {
    return ProcessRunner()
        .run(ProcessRequest(QStringLiteral("/usr/bin/ffmpeg"),
                            QStringList{QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-v"),
                                        QStringLiteral("error")} +
                                arguments,
                            60s))
        .succeeded();
}

// Two seconds of a test picture and a tone.
QStringList testSignal() {
    // Inputs only: callers append the output options and the output path.
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc=d=2:size=160x120:rate=25"), QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("sine=d=2"), QStringLiteral("-shortest")};
}

// Builds a new folder, clip, stream and server for each test, so the request counter starts at
// zero every time.
class PlayerLocalReferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The folder must exist before ffmpeg writes the stream into it and before the server
        // mounts it, since neither creates it.
        ASSERT_TRUE(QDir().mkpath(served()));
        // A real HLS stream the server hands out, and a clip beside the episodes.
        ASSERT_TRUE(runFfmpeg(testSignal() + QStringList{QStringLiteral("-f"), QStringLiteral("hls"),
                                                         QStringLiteral("-hls_time"), QStringLiteral("1"),
                                                         QStringLiteral("-hls_list_size"), QStringLiteral("0"),
                                                         served() + QStringLiteral("/stream.m3u8")}));
        ASSERT_TRUE(runFfmpeg(testSignal() + QStringList{folder.filePath(QStringLiteral("Other clip.mkv"))}));
        httplib::Server& routes = server.create();
        // Runs ahead of the file lookup, so a request for a missing file counts too. Unhandled
        // passes the request on to the mount point, which still answers it.
        routes.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
            ++requests;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        ASSERT_TRUE(routes.set_mount_point("/", served().toStdString()));
        ASSERT_TRUE(server.listen());
    }

    QString served() const { return folder.filePath(QStringLiteral("served")); }

    // The file closes when this returns, so the whole content is on disk before the player opens
    // the path. The check is an EXPECT because ASSERT needs a function that returns void.
    QString writeEpisode(const QString& name, const QString& content) const {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
        return path;
    }

    // Both flags stay false when no answer came in time, which differs from a refusal.
    struct Outcome {
        bool loaded = false;
        bool failed = false;
    };

    // Opens `path` as the player surface does and waits until the player says
    // the file opened or could not be opened.
    static Outcome play(const QString& path) {
        auto player = MpvPlayer::create(MpvPlayerOptions{QStringLiteral("null")});
        EXPECT_TRUE(player) << (player ? std::string() : player.error().toStdString());
        // An outcome with neither flag set also fails the caller's own expectation.
        if (!player) return {};
        Outcome outcome;
        // Connected before open() so that neither answer can be missed.
        QObject::connect(player->get(), &MpvPlayer::fileLoaded, [&] { outcome.loaded = true; });
        QObject::connect(player->get(), &MpvPlayer::openFailed, [&] { outcome.failed = true; });
        EXPECT_TRUE((*player)->playWithoutPicture());
        EXPECT_TRUE((*player)->open(path, true));
        // qWaitFor keeps the event loop turning while it waits, for at most 20 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.loaded || outcome.failed; }, 20000)) << path.toStdString();
        return outcome;
    }

    QTemporaryDir folder;
    test::LoopbackHttpServer server;
    // Atomic because the server's handler raises it while the test thread reads it.
    std::atomic<int> requests = 0;
};

TEST_F(PlayerLocalReferencesTest, AnEpisodeThatIsAPlaylistOpensNothingItNames) {
    const QString base = server.baseUrl();
    const QString clip = folder.filePath(QStringLiteral("Other clip.mkv"));
    // The rows cover an HLS list, plain M3U lists, a PLS list, an mpv EDL and a cue sheet, several
    // of them under a video's name so that the extension gives no hint. The clip they name exists
    // and is a real recording, so a failed open cannot be put down to a missing target. Where clip
    // and base are both filled in, one arg() call takes both, so a percent sign in the first is
    // not read as a placeholder.
    const struct {
        const char* name;
        QString content;
    } cases[] = {
        {"Show - S01E01.mkv",
         QStringLiteral("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n"
                        "#EXTINF:1.0,\n%1/stream0.ts\n#EXTINF:1.0,\n%1/stream1.ts\n#EXT-X-ENDLIST\n")
             .arg(base)},
        {"Show - S01E02.mkv", QStringLiteral("#EXTM3U\n#EXTINF:2,Stream\n%1/stream.m3u8\n").arg(base)},
        {"Show - S01E03.m3u", QStringLiteral("#EXTM3U\n#EXTINF:2,Clip\n%1\n#EXTINF:2,Stream\n%2/stream.m3u8\n")
                                  .arg(clip, base)},
        {"Show - S01E04.pls", QStringLiteral("[playlist]\nFile1=%1/stream.m3u8\nFile2=%2\nNumberOfEntries=2\n")
                                  .arg(base, clip)},
        {"Show - S01E05.mkv", QStringLiteral("# mpv EDL v0\n%1\n").arg(clip)},
        {"Show - S01E06.mkv", QStringLiteral("FILE \"%1\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n").arg(clip)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = play(writeEpisode(QString::fromUtf8(c.name), c.content));
        // Asks for an explicit failure: a timeout would also leave loaded false. The last two rows
        // name no web address, so for them this pair of checks is the real proof and the request
        // count adds nothing.
        EXPECT_TRUE(outcome.failed);
        EXPECT_FALSE(outcome.loaded);
        // The counter is not reset between rows, so after one request all later rows fail too; the
        // first failing row is the one to look at.
        EXPECT_EQ(requests.load(), 0);
    }
}

TEST_F(PlayerLocalReferencesTest, AServersStreamAddressStillPlays) {
    // The counterpart of the test above: here the address is what the caller opens, not something
    // found inside a local file.
    const Outcome outcome = play(server.baseUrl() + QStringLiteral("/stream.m3u8"));
    EXPECT_TRUE(outcome.loaded);
    EXPECT_FALSE(outcome.failed);
    EXPECT_GT(requests.load(), 1);  // the list and its segments
}

}  // namespace
}  // namespace vlx
