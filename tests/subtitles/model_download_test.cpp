// Model downloads against a fake model host on 127.0.0.1: resume, checksum,
// stalls, redirects and the partial file that never takes the final name.
#include "app/catalog/storage/drive_facts.h"
#include "app/core/file_hash.h"
#include "app/identify/metadata/poster_art_series.h"
#include "app/subtitles/speech/add_model_downloads.h"
#include "app/subtitles/speech/download_url_guard.h"
#include "app/subtitles/speech/model_download_job.h"
#include "app/subtitles/speech/model_downloader.h"
#include "app/subtitles/speech/model_on_demand.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/raw_http_peer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

using vlx::ModelDownloadErrorKind;
using vlx::ModelDownloadStatus;

// A model host that answers ranges, can be told to ignore them, and counts
// what it was asked.
class FakeModelHost {
public:
    // Routes are registered before listen() so that no request can arrive ahead of its handler.
    // The handlers capture this, so the host has to stay at one address while the server runs.
    explicit FakeModelHost(QByteArray body) : body_(std::move(body)) {
        httplib::Server& server = peer_.create();
        server.Get("/model.bin",
                   [this](const httplib::Request& request, httplib::Response& response) { answer(request, response); });
        server.Get("/stall.bin", [this](const httplib::Request&, httplib::Response& response) {
            ++requests_;
            // A quarter of the body, then nothing more.
            response.set_content_provider(body_.size(), "application/octet-stream",
                                          [this](size_t offset, size_t, httplib::DataSink& sink) {
                                              // The body is announced at full length, but only the
                                              // call at offset 0 sends bytes: 76800 of 307200 for
                                              // the fixture's body. The next call sleeps 1500 ms,
                                              // five times the fixture's 300 ms stall limit, so
                                              // the client gives up first; returning false then
                                              // ends the answer. A resumed request starts above
                                              // offset 0 and so gets no bytes.
                                              if (offset > 0) {
                                                  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                                                  return false;
                                              }
                                              sink.write(body_.constData(), static_cast<size_t>(body_.size() / 4));
                                              return true;
                                          });
        });
        // The target is this same server under another host name, so following the redirect would
        // deliver the right body. A refusal can therefore only come from comparing hosts.
        server.Get("/elsewhere", [this](const httplib::Request&, httplib::Response& response) {
            // The port is looked up per request because it belongs to the running server, and this
            // route is registered before listen().
            response.set_redirect(("http://localhost:" + port() + "/model.bin").c_str());
        });
        server.Get("/same-host",
                   [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/model.bin"); });
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("file:///etc/passwd");
        });
        EXPECT_TRUE(peer_.listen());
    }

    QString url(const char* path) const { return peer_.baseUrl() + QString::fromLatin1(path); }
    int requests() const { return requests_; }
    // The lock pairs with the one in answer(): the server writes lastRange_ on its own thread
    // while a test reads it, so a copy is handed out, not a reference.
    std::string lastRange() const {
        const std::lock_guard lock(mutex_);
        return lastRange_;
    }

private:
    // Takes what follows the last colon, so a base URL ending in ":4711" gives "4711". A path or
    // trailing slash after the port would end up in the result.
    std::string port() const { return peer_.baseUrl().section(u':', -1).toStdString(); }

    void answer(const httplib::Request& request, httplib::Response& response) {
        ++requests_;
        const std::string range = request.get_header_value("Range");
        {
            const std::lock_guard lock(mutex_);
            lastRange_ = range;
        }
        // For "bytes=500-" substr(6) leaves "500-", and stoll stops at the dash, giving 500.
        // Without a range the value is -1, which is below any body size, so the request goes on to
        // the whole body.
        const long long from = range.rfind("bytes=", 0) == 0 ? std::stoll(range.substr(6)) : -1;
        // A range that starts at or past the end has nothing to send. With 307200 bytes on disk
        // the client asks for "bytes=307200-", and 307200 >= 307200 gives 416.
        if (from >= body_.size()) {
            response.status = 416;
            return;
        }
        // The server library answers a range of a whole body itself, with 206.
        response.set_content(body_.toStdString(), "application/octet-stream");
    }

    QByteArray body_;
    vlx::test::LoopbackHttpServer peer_;
    // Atomic because the handlers count on server threads while the test thread reads the total.
    std::atomic_int requests_{0};
    mutable std::mutex mutex_;
    std::string lastRange_;
};

// bounded(256) yields 0 to 255, so the full byte range occurs. The array can start uninitialized
// because the loop overwrites it completely. Random content makes a shifted, repeated or missing
// piece show up when files are compared.
QByteArray randomBody(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes) byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Gives a test its own temporary folder, random body and host, and an environment whose callbacks
// read or fill the fixture's fields. A test sets up files or fields first, then calls run(), then
// looks at the disk, the host's counters, the audits and the events.
class ModelDownloads : public ::testing::Test {
protected:
    // Members are built in declaration order, so body must stay declared before host, which copies
    // it. The address and URL checks let everything through because the fake host itself sits on a
    // loopback address.
    ModelDownloads() : body(randomBody(300 * 1024)), host(body) {
        environment.store.modelsRoot = folder.filePath(QStringLiteral("ai/models"));
        environment.allowAddress = [](const QString&) { return true; };
        environment.urlBlocked = [](const QString&) { return false; };
        // Reads the field at call time, so a test can set freeBytes right before run(). Left unset
        // it reports that the free space is unknown, and downloads still go ahead.
        environment.freeBytes = [this](const QString&) { return freeBytes; };
        // The two lists grow together, so the same index in both describes one audit record.
        environment.audit = [this](const QString& operation, const QString& target, const vlx::Json&) {
            audits << operation;
            auditTargets << target;
        };
        // Short enough to keep the stall tests quick, and well below the 1500 ms pause of
        // /stall.bin.
        environment.stallLimit = std::chrono::milliseconds(300);
    }

    // The profile id and hfFile decide where the model lands, "tiny-test/model.bin" under the
    // models root, whatever the URL's last part is. finalPath() repeats these names, so both have
    // to change together. No size is set here.
    vlx::ModelProfile profile(const QString& url, const QString& sha) const {
        vlx::ModelProfile p;
        p.profileId = QStringLiteral("tiny-test");
        p.displayName = QStringLiteral("Tiny test");
        p.modelFamily = QStringLiteral("whisper");
        p.hfRepo = QStringLiteral("test/tiny");
        p.hfCommit = QStringLiteral("0123");
        p.hfFile = QStringLiteral("model.bin");
        p.downloadUrl = url;
        p.sha256 = sha;
        return p;
    }

    QString finalPath() const { return folder.filePath(QStringLiteral("ai/models/tiny-test/model.bin")); }
    QString partialPath() const { return finalPath() + QStringLiteral(".partial"); }

    // The folder is made first because opening a file does not create it. The file is closed on
    // return, so the bytes are on disk before a download looks for them. A failed ASSERT leaves
    // only this helper, not the calling test.
    void writePartial(const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(partialPath()).absolutePath());
        QFile file(partialPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Runs one download to its end; the result and every event it sent.
    vlx::ModelDownloadResult run(const vlx::ModelProfile& p) {
        // A fresh downloader per call means that two runs in one test share nothing but the disk
        // and the fixture's fields. Events pile up over several runs unless the test clears them.
        vlx::ModelDownloader downloader(environment);
        QObject::connect(&downloader, &vlx::ModelDownloader::event,
                         [this](const vlx::ModelDownloadEvent& e) {
                             events.push_back(e.status);
                             lastEvent = e;
                         });
        std::optional<vlx::ModelDownloadResult> outcome;
        downloader.download(p, [&outcome](const vlx::ModelDownloadResult& r) { outcome = r; });
        // qWaitFor keeps the event loop turning, which lets queued signals and the finish callback
        // arrive on this thread; a plain blocking wait would hold them back. After 30 seconds the
        // check fails and a network error without text is returned in place of a result.
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 30000));
        if (!outcome) return tl::unexpected(vlx::ModelDownloadError{ModelDownloadErrorKind::network, {}, 0});
        return *outcome;
    }

    // A missing or unreadable file reads as no bytes, so comparing it with a filled body fails
    // instead of stopping the test.
    QByteArray fileBytes(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    QByteArray body;
    FakeModelHost host;
    vlx::ModelDownloadEnvironment environment;
    // Unset means unknown, not zero; a number such as 1024 makes the space check refuse.
    std::optional<qint64> freeBytes;
    QStringList audits;
    QStringList auditTargets;
    // Statuses in order of arrival; lastEvent holds the newest event in full, with its byte
    // counts.
    std::vector<ModelDownloadStatus> events;
    vlx::ModelDownloadEvent lastEvent;
};

TEST_F(ModelDownloads, DownloadsProvesAndOnlyThenNamesTheFile) {
    const auto result = run(profile(host.url("/model.bin"), vlx::sha256HexDigest(body)));
    ASSERT_TRUE(result) << result.error().text.toStdString();
    EXPECT_EQ(*result, finalPath());
    EXPECT_EQ(fileBytes(finalPath()), body);
    EXPECT_FALSE(QFile::exists(partialPath()));
    // Only the ends of the sequence are fixed, and verifying has to occur somewhere. The number of
    // progress events in between depends on how the bytes arrive.
    EXPECT_EQ(events.front(), ModelDownloadStatus::starting);
    EXPECT_EQ(events.back(), ModelDownloadStatus::done);
    // The catalogue gave no size: the finished download counts what arrived.
    EXPECT_EQ(lastEvent.received, body.size());
    EXPECT_EQ(lastEvent.total, body.size());
    EXPECT_NE(std::find(events.begin(), events.end(), ModelDownloadStatus::verifying), events.end());
    EXPECT_EQ(audits, QStringList{QStringLiteral("model_download_complete")});

    // Already there with the right digest: nothing is asked of the host.
    const int asked = host.requests();
    events.clear();
    // This run uses a new downloader, so the decision to skip the transfer can only come from the
    // file on disk and its digest.
    ASSERT_TRUE(run(profile(host.url("/model.bin"), vlx::sha256HexDigest(body))));
    EXPECT_EQ(host.requests(), asked);
}

TEST_F(ModelDownloads, ResumesFromThePartialFile) {
    // These are the body's true first 500 bytes. The digest can match only if they are kept and
    // the other 306700 bytes are appended after them.
    writePartial(body.left(500));
    const auto result = run(profile(host.url("/model.bin"), vlx::sha256HexDigest(body)));
    ASSERT_TRUE(result) << result.error().text.toStdString();
    EXPECT_EQ(host.lastRange(), "bytes=500-");
    EXPECT_EQ(fileBytes(finalPath()), body);
}

TEST_F(ModelDownloads, AServerThatIgnoresTheRangeStartsTheFileOver) {
    // A bare server that always sends the whole body.
    vlx::test::RawHttpPeer whole([this](const vlx::test::RawHttpPeer::Request&) {
        return vlx::test::RawHttpPeer::Answer{200, QByteArrayLiteral("OK"), {}, body};
    });
    ASSERT_TRUE(whole.start());
    // The 500 bytes are not the start of the body, so appending the full answer to them would give
    // 307700 bytes and a wrong digest. The file comes out right only if it is emptied before the
    // 200 answer is written.
    writePartial(QByteArray(500, 'x'));
    const auto result = run(profile(whole.baseUrl() + QStringLiteral("/m.bin"), vlx::sha256HexDigest(body)));
    ASSERT_TRUE(result) << result.error().text.toStdString();
    // One request is enough: the whole body is taken from the answer already being received, not
    // asked for again.
    ASSERT_EQ(whole.requests().size(), 1u);
    EXPECT_EQ(whole.requests().front().header("Range"), QByteArrayLiteral("bytes=500-"));
    EXPECT_EQ(fileBytes(finalPath()), body);
}

// A cancel that comes while the answer's head is on its way writes nothing:
// the partial file stays as it was, even under a server that would have it
// start over.
TEST_F(ModelDownloads, ACancelBeforeTheBodyLeavesThePartialFileAsItWas) {
    std::atomic_bool cancel{false};
    vlx::test::RawHttpPeer whole([this, &cancel](const vlx::test::RawHttpPeer::Request&) {
        // Raising the flag inside the handler places the cancel after the request was sent and
        // before the body is read, without relying on timing.
        cancel = true;
        return vlx::test::RawHttpPeer::Answer{200, QByteArrayLiteral("OK"), {}, body};
    });
    ASSERT_TRUE(whole.start());
    writePartial(body.left(500));
    vlx::ModelDownloadJob job(profile(whole.baseUrl() + QStringLiteral("/m.bin"), vlx::sha256HexDigest(body)),
                              environment, [](const vlx::ModelDownloadEvent&) {}, cancel);
    // The job is run directly, not through a downloader, so the call blocks until it ends and the
    // test can own the cancel flag.
    const auto result = job.run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ModelDownloadErrorKind::cancelled);
    EXPECT_EQ(fileBytes(partialPath()), body.left(500));
    EXPECT_FALSE(QFile::exists(finalPath()));
}

TEST_F(ModelDownloads, AFullPartialFileAnsweredWith416IsVerifiedAsItIs) {
    // All 307200 bytes are present, so the range starts at the end and the host answers 416. The
    // client must take this as nothing left to fetch and go on to the digest.
    writePartial(body);
    ASSERT_TRUE(run(profile(host.url("/model.bin"), vlx::sha256HexDigest(body))));
    EXPECT_EQ(fileBytes(finalPath()), body);
}

TEST_F(ModelDownloads, AChecksumMismatchDeletesThePartialAndNamesNothing) {
    // The digest has the 64 characters a profile needs, so the download is accepted and runs to
    // the end before the comparison fails.
    const auto result = run(profile(host.url("/model.bin"), QString(64, u'0')));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ModelDownloadErrorKind::checksum);
    EXPECT_TRUE(result.error().text.startsWith(QStringLiteral("Model tiny-test: expected sha256=000")));
    EXPECT_FALSE(QFile::exists(finalPath()));
    EXPECT_FALSE(QFile::exists(partialPath()));
    EXPECT_EQ(audits, QStringList{QStringLiteral("model_download_hash_mismatch")});
    EXPECT_EQ(events.back(), ModelDownloadStatus::errored);
}

TEST_F(ModelDownloads, AMismatchInAModelOfSeveralFilesIsAuditedAgainstThatFile) {
    vlx::ModelProfile several = profile(host.url("/model.bin"), {});
    // Files are handled in list order, so the first one gives the completed audit at index 0 and
    // the second the mismatch at index 1. Both serve the same bytes, since /same-host redirects to
    // /model.bin, but their URLs differ.
    several.files = {{QStringLiteral("model.bin"), host.url("/model.bin"), vlx::sha256HexDigest(body), body.size()},
                     {QStringLiteral("vocab.bin"), host.url("/same-host"), QString(64, u'0'), body.size()}};
    const auto result = run(several);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ModelDownloadErrorKind::checksum);
    EXPECT_EQ(audits, (QStringList{QStringLiteral("model_download_complete"),
                                   QStringLiteral("model_download_hash_mismatch")}));
    // The audit names the URL from the file's entry, not the one the redirect led to. value(1)
    // gives an empty string when the list is too short, so the check fails without an index error.
    EXPECT_EQ(auditTargets.value(1).toStdString(), host.url("/same-host").toStdString());
}

TEST_F(ModelDownloads, RedirectsToOtherHostsAndFilesAreRefused) {
    for (const char* path : {"/elsewhere", "/to-file"}) {
        const auto result = run(profile(host.url(path), vlx::sha256HexDigest(body)));
        ASSERT_FALSE(result) << path;
        EXPECT_EQ(result.error().kind, ModelDownloadErrorKind::network) << path;
        EXPECT_TRUE(result.error().text.contains(QStringLiteral("redirect"), Qt::CaseInsensitive))
            << result.error().text.toStdString();
        EXPECT_FALSE(QFile::exists(finalPath()));
    }
    // A relative redirect keeps the host, so it is followed; this shows that the refusals above
    // are not a ban on redirects as such.
    ASSERT_TRUE(run(profile(host.url("/same-host"), vlx::sha256HexDigest(body))));
    EXPECT_EQ(fileBytes(finalPath()), body);
}

TEST_F(ModelDownloads, FourStallsGiveUpAndKeepThePartialFile) {
    const auto result = run(profile(host.url("/stall.bin"), vlx::sha256HexDigest(body)));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ModelDownloadErrorKind::stalled);
    EXPECT_TRUE(result.error().text.startsWith(QStringLiteral("model download stalled 4 times")))
        << result.error().text.toStdString();
    // The first request brings a quarter of the body and three further ones bring none, which
    // makes four stalls. The partial file stays, so a later download can resume from it.
    EXPECT_EQ(host.requests(), 4);
    EXPECT_TRUE(QFile::exists(partialPath()));
    EXPECT_FALSE(QFile::exists(finalPath()));
}

TEST(ModelDownloadEnvironment, ReadsTheSpaceOfTheNearestFolderThatExists) {
    // The model's folder may not be there yet when its space is asked for.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const vlx::ModelDownloadEnvironment environment =
        vlx::applicationDownloadEnvironment(vlx::ModelStore{dir.path(), {}}, {});
    // This folder is never created, so the reading has to climb to the temporary folder, whose own
    // figure is the comparison.
    const std::optional<qint64> notYet = environment.freeBytes(dir.filePath(QStringLiteral("ai/models/tiny")));
    const std::optional<qint64> parent = vlx::freeSpaceOf(dir.path());
    ASSERT_TRUE(notYet && parent);
    // Other programs may write to the drive between the two readings, so they may differ by less
    // than 1 << 26 bytes, which is 64 MiB.
    EXPECT_LT(std::abs(*notYet - *parent), qint64{1} << 26);
}

TEST_F(ModelDownloads, TooLittleSpaceAndUnpinnedProfilesAreRefused) {
    freeBytes = 1024;
    const auto full = run(profile(host.url("/model.bin"), vlx::sha256HexDigest(body)));
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().kind, ModelDownloadErrorKind::diskSpace);
    // The drive's name between these two parts differs from machine to machine, so only the start
    // and the end of the text are compared.
    EXPECT_TRUE(full.error().text.startsWith(QStringLiteral("Not enough disk space. Needs 2.0 GB free on ")));
    EXPECT_TRUE(full.error().text.endsWith(QStringLiteral(", 1.0 KB available.")));
    EXPECT_FALSE(QFile::exists(finalPath()));

    // freeBytes is still 1024 here, so getting notReady and not diskSpace shows that the digest is
    // judged before the space.
    vlx::ModelProfile unpinned = profile(host.url("/model.bin"), QStringLiteral("short"));
    const auto refused = run(unpinned);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ModelDownloadErrorKind::notReady);
}

TEST(DownloadUrlGuard, BlocksLocalPrivateAndMetadataHosts) {
    const struct {
        const char* url;
        bool blocked;
    } cases[] = {
        {"https://10.0.0.5/m.bin", true},
        {"http://LOCALHOST/m.bin", true},
        {"https://172.20.1.1/m.bin", true},
        {"https://172.32.0.1/m.bin", false},
        {"https://192.169.0.1/m.bin", false},
        {"ftp://example.org/m.bin", true},
        {"example.org/m.bin", true},
        {"http://[::1]/m.bin", true},
        {"http://169.254.169.254/latest", true},
        {"https://models.example.org/m.bin", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vlx::isBlockedDownloadUrl(QString::fromLatin1(c.url)), c.blocked) << c.url;
    }
    // The scheme is compared with its case, so upper-case "HTTPS" does not count.
    EXPECT_FALSE(vlx::isHttpUrl(QStringLiteral("HTTPS://example.org")));
    // The other tests take their expected digests from this same helper, so it is held here
    // against the published SHA-256 of "abc".
    EXPECT_EQ(vlx::sha256HexDigest(QByteArrayLiteral("abc")),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // Lines are trimmed and blank ones dropped, which also removes the carriage returns of Windows
    // line ends.
    EXPECT_EQ(vlx::nonEmptyLines(QStringLiteral(" a\r\n\n b \r\n")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

// The add-a-model state over a real downloader, followed until `until`.
class AddModelFollower {
public:
    // downloads works over downloader, so downloader has to be declared first: it is then built
    // earlier and destroyed later.
    explicit AddModelFollower(const vlx::ModelDownloadEnvironment& environment)
        : downloader(environment), downloads(downloader, [this] { ++staleMarks; }) {}

    // Meant for an id that already has a state, since at() does not create one; waitForPhase()
    // checks count() first for that reason.
    vlx::AddModelStatus status(const QString& id) const { return downloads.state()->at(id); }
    bool waitForPhase(const QString& id, vlx::AddModelPhase phase) {
        return QTest::qWaitFor(
            [&] {
                // One snapshot serves both the count and the lookup, so the two cannot see
                // different states.
                const auto state = downloads.state();
                return state->count(id) > 0 && state->at(id).phase == phase;
            },
            30000);
    }

    vlx::ModelDownloader downloader;
    vlx::AddModelDownloads downloads;
    int staleMarks = 0;
};

TEST_F(ModelDownloads, TheAddModelStateFollowsDownloadsWithTheirFailureKinds) {
    AddModelFollower follower(environment);
    const vlx::ModelProfile good = profile(host.url("/model.bin"), vlx::sha256HexDigest(body));
    // A second press while the first runs is busy; the first goes on.
    follower.downloads.start(good);
    // The refusal is recorded during the call itself, so the checks below see it before the event
    // loop has run. Later events of the first download then replace it, and the phase reaches
    // done.
    follower.downloads.start(good);
    EXPECT_EQ(follower.status(good.profileId).phase, vlx::AddModelPhase::failed);
    EXPECT_EQ(follower.status(good.profileId).failure->kind, vlx::ModelDownloadFailureKind::busy);
    EXPECT_EQ(follower.status(good.profileId).failure->text, QStringLiteral("Download already running for tiny-test"));
    ASSERT_TRUE(follower.waitForPhase(good.profileId, vlx::AddModelPhase::done));
    EXPECT_EQ(fileBytes(finalPath()), body);
    EXPECT_GE(follower.staleMarks, 1) << "the installed sets are read again";

    // A download started elsewhere that fails is classified by its text.
    QFile::remove(finalPath());
    vlx::ModelProfile wrong = profile(host.url("/model.bin"), QString(64, u'0'));
    // Going past downloads.start() means the state can learn of this download only from the
    // downloader's events. The profile id is the same as before, so the phase moves from done to
    // failed.
    follower.downloader.download(wrong);
    ASSERT_TRUE(follower.waitForPhase(wrong.profileId, vlx::AddModelPhase::failed));
    EXPECT_EQ(follower.status(wrong.profileId).failure->kind, vlx::ModelDownloadFailureKind::checksum);
    EXPECT_EQ(follower.status(wrong.profileId).failure->text,
              QStringLiteral("sha256 mismatch — file deleted, please retry"));
}

TEST_F(ModelDownloads, ACancelledAddModelDownloadStaysCancelled) {
    AddModelFollower follower(environment);
    const vlx::ModelProfile stalling = profile(host.url("/stall.bin"), vlx::sha256HexDigest(body));
    follower.downloads.start(stalling);
    // Cancelled once part of the file has arrived.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Binding to a member of the returned status keeps that whole temporary alive until
            // the end of the lambda.
            const auto& latest = follower.status(stalling.profileId).latest;
            return latest && latest->received > 0;
        },
        30000));
    follower.downloads.cancel(stalling.profileId);
    // The phase changes at once, while the downloader may still be winding down. The check after
    // the wait shows that the late failure does not overwrite it.
    EXPECT_EQ(follower.status(stalling.profileId).phase, vlx::AddModelPhase::cancelled);
    // The download's own end (its cancelled failure) has been handled once
    // the downloader no longer holds it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !follower.downloader.isDownloading(stalling.profileId); }, 30000));
    EXPECT_EQ(follower.status(stalling.profileId).phase, vlx::AddModelPhase::cancelled);
    EXPECT_TRUE(QFile::exists(partialPath())) << "what arrived is kept";
}

TEST_F(ModelDownloads, AFullDiskWhileWritingIsDiskFullNotAChecksumFailure) {
    // The partial file leads to /dev/full: every write meets a full disk.
    QDir().mkpath(QFileInfo(partialPath()).absolutePath());
    // Creates a symbolic link at the partial path, so opening that path for writing really opens
    // the device.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), partialPath()));
    // A file small enough to sit in a write buffer until the end.
    const QByteArray small = randomBody(1024);
    // The fixture's own host serves 300 KiB; this one serves the 1024 bytes whose write error may
    // surface only when the buffer is flushed. It has to be noticed before the digest is compared,
    // or it would pass for a mismatch.
    FakeModelHost smallHost(small);
    const auto result = run(profile(smallHost.url("/model.bin"), vlx::sha256HexDigest(small)));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ModelDownloadErrorKind::file) << result.error().text.toStdString();
    EXPECT_EQ(vlx::downloadFailureOf(result.error()).kind, vlx::ModelDownloadFailureKind::diskFull);
    EXPECT_TRUE(audits.isEmpty());
    EXPECT_FALSE(QFile::exists(finalPath()));
}

TEST_F(ModelDownloads, AModelUnderTermsIsRefusedUnlessTheTermsAreCheckedAndAccepted) {
    vlx::ModelProfile underTerms = profile(host.url("/model.bin"), vlx::sha256HexDigest(body));
    underTerms.license = QStringLiteral("gemma-terms");
    // The first pass has no check installed and the second has one that says no. A missing check
    // counts as a refusal, so terms are never taken as accepted by default.
    for (const bool withCheck : {false, true}) {
        environment.termsAccepted = nullptr;
        if (withCheck) environment.termsAccepted = [](const vlx::ModelProfile&) { return false; };
        const auto result = run(underTerms);
        ASSERT_FALSE(result) << "check installed: " << withCheck;
        EXPECT_EQ(result.error().kind, ModelDownloadErrorKind::termsNotAccepted);
    }
    // Neither pass reached the host, so the terms are judged before the network is used.
    EXPECT_EQ(host.requests(), 0);
    EXPECT_FALSE(QFile::exists(finalPath()));
}

TEST_F(ModelDownloads, AModelOnDemandIsTheFileOnDiskOrADownloadWhileOnline) {
    vlx::ModelDownloader downloader(environment);
    // Turns a future into a plain result. One that times out or finishes without a result gives
    // the error "none", because result() needs a stored value.
    const auto answer = [](QFuture<vlx::Result<QString>> future) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 30000));
        return future.resultCount() > 0 ? future.result()
                                        : vlx::Result<QString>(tl::unexpected(QStringLiteral("none")));
    };
    const vlx::ModelProfile good = profile(host.url("/model.bin"), vlx::sha256HexDigest(body));
    const auto offline = answer(vlx::ensureModelFile(&downloader, environment.store, good, false));
    EXPECT_EQ(offline.error(), QStringLiteral("Tiny test needs to download first, which requires online mode. Enable "
                                              "Online Mode (or download it from Settings → AI Models) and try again."));
    EXPECT_EQ(host.requests(), 0);

    const auto fetched = answer(vlx::ensureModelFile(&downloader, environment.store, good, true));
    ASSERT_TRUE(fetched) << fetched.error().toStdString();
    EXPECT_EQ(*fetched, finalPath());
    EXPECT_EQ(fileBytes(finalPath()), body);

    // On disk: the path at once, online or not, and nothing is asked.
    const int asked = host.requests();
    EXPECT_EQ(answer(vlx::ensureModelFile(&downloader, environment.store, good, false)), finalPath());
    EXPECT_EQ(host.requests(), asked);

    vlx::ModelProfile unpinned = good;
    // A new id keeps the file fetched above from answering for this profile. The URL is still set,
    // so the missing digest alone makes it count as having no source, and that is reported before
    // the online rule.
    unpinned.profileId = QStringLiteral("not-pinned");
    unpinned.sha256.reset();
    for (const bool online : {false, true}) {
        EXPECT_EQ(answer(vlx::ensureModelFile(&downloader, environment.store, unpinned, online)).error(),
                  QStringLiteral("Tiny test has no download source configured yet. Set one up in Settings → AI "
                                 "Models, then start generation."));
    }
}

// Two files of a batch asking for the same missing model at once: both wait
// for the one download instead of the second being refused as busy.
TEST_F(ModelDownloads, ASecondAskForAModelBeingDownloadedWaitsForThatDownload) {
    vlx::ModelDownloader downloader(environment);
    const vlx::ModelProfile good = profile(host.url("/model.bin"), vlx::sha256HexDigest(body));
    // Both calls are made before the event loop turns, so the second finds the first download
    // still running and joins it.
    const QFuture<vlx::Result<QString>> first = vlx::ensureModelFile(&downloader, environment.store, good, true);
    const QFuture<vlx::Result<QString>> second = vlx::ensureModelFile(&downloader, environment.store, good, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isFinished() && second.isFinished(); }, 30000));
    for (const auto& asked : {first, second}) {
        // Checked first because result() needs a stored value; a refusal would show up as an error
        // inside it.
        ASSERT_EQ(asked.resultCount(), 1);
        ASSERT_TRUE(asked.result()) << asked.result().error().toStdString();
        EXPECT_EQ(*asked.result(), finalPath());
    }
    EXPECT_EQ(host.requests(), 1);
}

}  // namespace
