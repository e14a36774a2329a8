// The tool binaries against a real https peer on 127.0.0.1: a manifest
// signed with a key made for the test, zip packages written with libarchive,
// and real files in a temporary program folder.
#include "app/core/error_wording.h"
#include "app/core/settings_store.h"
#include "app/safety/tools/ffmpeg_install_feed.h"
#include "app/safety/tools/kept_versions.h"
#include "app/safety/tools/tool_binaries_service.h"
#include "app/safety/tools/tool_install.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/support/fixtures.h"
#include "tests/support/release_fixture/release_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QThread>

#include <thread>

#include <sys/stat.h>

namespace vlx::tools {
namespace {

using namespace Qt::StringLiterals;

// The script prints "ffmpeg" and its version under whatever file name it is installed, so the
// output tells which version is in place, not which tool was run.
QByteArray toolScript(const QByteArray& version) {
    return "#!/bin/sh\necho ffmpeg " + version + "\n";
}

// Holds what outlives a single service: the program folder, the host, the signing key and the
// settings. Tests build several services over them, which then see each other's installs and
// blocked versions.
class ToolBinariesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.isValid());
        ASSERT_TRUE(host.start());
        settings = std::make_unique<SettingsStore>(program.filePath(u"settings.json"_s));
    }

    // The service gets a raw pointer to the settings and a callback into the fixture, so it must
    // not outlive either. The callback reads online when it is called, not when the service is
    // built.
    ToolServiceConfig config(QList<std::pair<QString, QString>> bundled = {}) {
        ToolServiceConfig made;
        made.programFolder = program.path();
        made.feed = ToolFeed{QUrl(host.baseUrl()), key.publicKeySpki(), host.trust()};
        made.settings = settings.get();
        made.onlineModeOn = [this] { return online; };
        made.bundledVersions = std::move(bundled);
        return made;
    }

    // Publishes FFmpeg `version` as a package holding `items`, under a
    // manifest signed with `signer` (the test's key unless told).
    void publish(const QByteArray& version, const QList<test::ZipItem>& items,
                 const QStringList& members = {u"ffmpeg"_s, u"ffprobe"_s},
                 const test::ReleaseSigningKey* signer = nullptr) {
        test::publishFfmpegPackage(host, signer ? *signer : key, version, items, members);
    }

    QList<test::ZipItem> tools(const QByteArray& version) { return test::ffmpegScripts(version); }

    QString tool(const QString& name) const { return program.filePath(u"ffmpeg/"_s + name); }

    // Starts the installed file itself, so a missing file or a missing execute permission ends in
    // "did not run" instead of output.
    QByteArray runTool(const QString& name) const {
        QProcess process;
        process.start(tool(name), {});
        if (!process.waitForFinished(10'000)) return "did not run";
        return process.readAllStandardOutput();
    }

    // Declared first, so it is destroyed last: the store and the host are gone before the folder
    // is removed.
    QTemporaryDir program;
    test::FakeReleaseHost host;
    test::ReleaseSigningKey key;
    std::unique_ptr<SettingsStore> settings;
    bool online = true;
};

TEST_F(ToolBinariesTest, AnInstalledToolLandsExecutableAndRuns) {
    publish("7.1", tools("7.1"));
    ToolServiceConfig told = config();
    int announced = 0;
    told.ffmpegInstalled = [&] { ++announced; };
    ToolBinariesService service(told);
    // The result counts components, not files: the package holds two tools and the answer is 1.
    ASSERT_EQ(service.installFfmpegTools(), 1);
    EXPECT_EQ(announced, 1);  // the library then probes the files indexed without it
    EXPECT_EQ(runTool(u"ffmpeg"_s), "ffmpeg 7.1\n");
    // The mask leaves only the owner's execute bit, so other permission bits cannot make the check
    // fail.
    EXPECT_EQ(QFileInfo(tool(u"ffprobe"_s)).permissions() & QFileDevice::ExeOwner, QFileDevice::ExeOwner);
    EXPECT_EQ(installedVersionOf(readInstalledToolVersions(service.recordFolder()), u"ffmpeg"_s), u"7.1"_s);
    // Nothing of the download is left behind in the tool folder.
    EXPECT_EQ(QDir(program.filePath(u"ffmpeg"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{u"ffmpeg"_s, u"ffprobe"_s, u"vlx-binaries-installed.json"_s}));
}

// An install another screen started reaches every listener of the program's
// feed, on the feed's thread, change by change.
TEST_F(ToolBinariesTest, EveryListenerHearsAnInstallAnotherCallerStarted) {
    publish("7.1", tools("7.1"));
    FfmpegInstallFeed feed;
    ToolServiceConfig told = config();
    // Called on the thread that runs the install; handing the state over to its own thread is the
    // feed's task.
    told.ffmpegStateChanged = [&feed](const FfmpegInstallState& state) { feed.publish(state); };
    ToolBinariesService service(told);
    std::vector<FfmpegInstallState> heard;
    // Connected without a context object, the lambda runs directly on the thread that emits. The
    // thread check inside therefore tests the feed and not a queued connection made here, and
    // heard needs no lock.
    QObject::connect(&feed, &FfmpegInstallFeed::changed, [&] {
        EXPECT_EQ(QThread::currentThread(), feed.thread());
        heard.push_back(feed.state());
    });
    int installed = -1;
    // The install runs elsewhere because this thread has to keep its event loop turning to receive
    // the changes.
    std::thread elsewhere([&] { installed = service.installFfmpegTools(); });
    // Waits for both states, busy and finished, while processing events. The limit stops the
    // waiting if a change gets lost, and the comparison below then fails.
    const QDeadlineTimer limit(20'000);
    while (heard.size() < 2 && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    elsewhere.join();
    EXPECT_EQ(installed, 1);
    EXPECT_EQ(heard, (std::vector<FfmpegInstallState>{{true, u"downloading and verifying…"_s, std::nullopt},
                                                      {false, u"installed"_s, std::nullopt}}));
}

TEST_F(ToolBinariesTest, AnFfmpegInstallPublishesItsProgressAndWhyItFailed) {
    publish("7.1", tools("7.1"));
    ToolBinariesService service(config());
    std::vector<FfmpegInstallState> seen;
    // The states are compared right after the call, so the callback must have had both of them
    // before installFfmpegTools() returns.
    ASSERT_EQ(service.installFfmpegTools([&](const FfmpegInstallState& state) { seen.push_back(state); }), 1);
    EXPECT_EQ(seen, (std::vector<FfmpegInstallState>{{true, u"downloading and verifying…"_s, std::nullopt},
                                                     {false, u"installed"_s, std::nullopt}}));
    // The final state stays available after the install, for a screen that opens later and heard
    // none of the changes.
    EXPECT_EQ(service.ffmpegInstallState(), seen.back());

    // A host nobody answers on: the network's words, which the screens put plainly.
    ToolServiceConfig away = config();
    // Only the address differs from the working configuration, so the failure comes from the
    // connection and not from the key or the certificate.
    away.feed.host = QUrl(u"https://127.0.0.1:1"_s);
    ToolBinariesService unreachable(away);
    EXPECT_EQ(unreachable.installFfmpegTools(), 0);
    const FfmpegInstallState failed = unreachable.ffmpegInstallState();
    EXPECT_FALSE(failed.busy);
    ASSERT_TRUE(failed.error);
    // The state holds the network's raw text; friendlyErrorText() makes the sentence for the user
    // out of it. The raw text is printed if the wording is not recognised.
    EXPECT_EQ(friendlyErrorText(*failed.error),
              std::optional(u"couldn't reach the server. Check your internet connection and firewall settings, then "
                            "try again."_s))
        << failed.error->toStdString();

    // A package the host no longer has: logged as the install on demand's.
    host.remove(u"/packages/ffmpeg-7.1.zip"_s);
    {
        // Version 7.1 is already installed at this point, and the download is tried all the same:
        // an install on demand does not stop at an equal version.
        const test::LogCapture log;
        EXPECT_EQ(ToolBinariesService(config()).installFfmpegTools(), 0);
        EXPECT_TRUE(log.contains(u"[BinaryUpdate] forceInstall(ffmpeg) failed: "_s));
    }

    // Refused for a reason the network does not give: what to check.
    test::ReleaseSigningKey stranger;
    // The manifest is properly signed, but by a key the feed was not given. Such a refusal has no
    // network text, so the state carries the general sentence checked below.
    publish("7.2", tools("7.2"), {u"ffmpeg"_s, u"ffprobe"_s}, &stranger);
    EXPECT_EQ(service.installFfmpegTools(), 0);
    EXPECT_EQ(service.ffmpegInstallState().error,
              std::optional(u"Could not install FFmpeg — check your connection (or that online mode is on) and try "
                            "again."_s));
}

TEST_F(ToolBinariesTest, AManifestThatIsUnsignedOrWronglySignedInstallsNothing) {
    test::ReleaseSigningKey stranger;
    // A case changes one published set just before the service is built; arrange may therefore
    // assume a complete, correctly signed manifest on the host.
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const QList<Case> cases{
        {"no signature file", [&] { host.remove(u"/binaries-manifest.json.sig"_s); }},
        {"blank signature", [&] { host.put(u"/binaries-manifest.json.sig"_s, " \n"); }},
        {"another key",
         [&] {
             publish("7.1", tools("7.1"), {u"ffmpeg"_s, u"ffprobe"_s}, &stranger);
         }},
        {"signature without padding",
         [&] {
             QByteArray signature = key.sign(R"({"x":1})").toLatin1();
             host.put(u"/binaries-manifest.json.sig"_s, signature.left(signature.indexOf('=')));
         }},
        {"63-byte signature", [&] { host.put(u"/binaries-manifest.json.sig"_s, QByteArray(63, 'x').toBase64()); }},
    };
    // Publishing again at the start of each round restores what the case before removed or
    // overwrote, so the cases do not depend on their order.
    for (const Case& item : cases) {
        publish("7.1", tools("7.1"));
        item.arrange();
        ToolBinariesService service(config());
        EXPECT_EQ(service.installFfmpegTools(), 0) << item.name;
        EXPECT_FALSE(QFileInfo::exists(tool(u"ffmpeg"_s))) << item.name;
        // A check by hand says it could not look, never that nothing is newer.
        QString failure;
        EXPECT_TRUE(service.checkAndApplyUpdates(&failure).isEmpty()) << item.name;
        EXPECT_EQ(failure, u"the list of tool versions did not pass its signature check or could not be read."_s)
            << item.name;
    }
    // A manifest changed by one blank after signing is refused as well.
    const QByteArray signedText = R"({"schema":"vlx-binaries-manifest","version":1,"binaries":{}})";
    host.put(u"/binaries-manifest.json.sig"_s, key.sign(signedText).toLatin1());
    host.put(u"/binaries-manifest.json"_s, signedText);
    // The first fetch shows that this handmade manifest is accepted as it stands, so the refusal
    // after it can only come from the added blank. The blank changes nothing in the JSON: the
    // signature covers the bytes, not the parsed content.
    ToolBinariesService service(config());
    EXPECT_TRUE(service.fetchManifest().has_value());
    host.put(u"/binaries-manifest.json"_s, signedText + ' ');
    EXPECT_FALSE(service.fetchManifest().has_value());
}

TEST_F(ToolBinariesTest, AManifestOlderThanWhatRunsIsRefused) {
    publish("6.0", tools("6.0"));
    // Nothing is recorded as installed yet, so the bundled 7.0 is what the published 6.0 is
    // measured against.
    ToolBinariesService withBundled(config({{u"ffmpeg"_s, u"7.0"_s}}));
    EXPECT_TRUE(withBundled.checkAndApplyUpdates().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tool(u"ffmpeg"_s)));

    publish("7.1", tools("7.1"));
    // The same service now finds 7.1, so the manifest is asked for on each check and not kept from
    // the first one.
    EXPECT_EQ(withBundled.checkAndApplyUpdates(), QStringList{u"ffmpeg"_s});
    // A replayed older manifest never replaces the recorded newer install.
    publish("7.0.5", tools("7.0.5"));
    // 7.0.5 is newer than the bundled 7.0 but older than the installed 7.1. Measuring against the
    // bundled version alone would let it through.
    EXPECT_TRUE(withBundled.checkAndApplyUpdates().isEmpty());
    EXPECT_EQ(runTool(u"ffmpeg"_s), "ffmpeg 7.1\n");
}

TEST_F(ToolBinariesTest, APackageWhoseHashDiffersTouchesNothing) {
    publish("7.1", tools("7.1"));
    // Replaces the package after publishing. The manifest and its signature stay valid, so only
    // the comparison of the package with its listed hash can stop the install.
    host.put(u"/packages/ffmpeg-7.1.zip"_s, test::makeZip(tools("evil")));
    ToolServiceConfig told = config();
    int announced = 0;
    told.ffmpegInstalled = [&] { ++announced; };
    ToolBinariesService service(told);
    EXPECT_EQ(service.installFfmpegTools(), 0);
    EXPECT_FALSE(QDir(program.filePath(u"ffmpeg"_s)).exists(u"ffmpeg"_s));
    // The callback belongs to a completed install; a refused one must not set off the work that
    // follows it.
    EXPECT_EQ(announced, 0);
}

TEST_F(ToolBinariesTest, APackageOverTheDownloadCapTouchesNothing) {
    publish("7.1", tools("7.1"));
    ToolServiceConfig capped = config();
    // The package is larger than 64 bytes, so the download itself has to be refused.
    capped.downloadLimit = 64;
    ToolBinariesService service(capped);
    EXPECT_EQ(service.installFfmpegTools(), 0);
    EXPECT_FALSE(QDir(program.filePath(u"ffmpeg"_s)).exists(u"ffmpeg"_s));
    // The same package installs under the default limit, which shows that the cap was the reason
    // above and that the refused attempt left nothing in the way.
    EXPECT_EQ(ToolBinariesService(config()).installFfmpegTools(), 1);
}

TEST_F(ToolBinariesTest, EntriesThatWouldLeaveTheFolderOrAreProtectedAreNotWritten) {
    QTemporaryDir outside;
    // The package mixes one usable tool with entries that climb out of the folder, use an absolute
    // path, are links, differ in case or carry the program's own name. The member list names
    // "velmora" as well, and that alone decides the first half of the test.
    publish("7.1",
            {test::zipFile(u"../../escape"_s, "x"), test::zipFile(u"/etc/ffmpeg-abs"_s, "x"),
             test::zipLink(u"ffprobe"_s, outside.filePath(u"target"_s)), test::zipFile(u"FFMPEG"_s, "wrong case"),
             test::zipFile(u"velmora"_s, "replaces the program"),
             test::zipFile(u"nested/deeper/ffmpeg"_s, toolScript("7.1"), 0755)},
            {u"ffmpeg"_s, u"ffprobe"_s, u"escape"_s, u"velmora"_s});
    // A listed protected member makes the whole entry unusable.
    ToolBinariesService refused(config());
    EXPECT_EQ(refused.installFfmpegTools(), 0);
    {
        // The update check takes the same refusal as the install on demand; the log line tells it
        // from a check that found nothing newer.
        const test::LogCapture log;
        EXPECT_TRUE(refused.checkAndApplyUpdates().isEmpty());
        EXPECT_TRUE(log.contains(u"[BinaryUpdate] ffmpeg: names a protected file — refusing the whole component"_s));
    }

    // Without the protected name the component is usable again, and the entries are judged one by
    // one. The deeply nested ffmpeg is still found, since members are matched by their last path
    // part.
    publish(
        "7.1",
        {test::zipFile(u"..\\..\\escape"_s, "x"), test::zipLink(u"ffprobe"_s, outside.filePath(u"target"_s)),
         test::zipFile(u"FFMPEG"_s, "wrong case"), test::zipFile(u"nested/deeper/ffmpeg"_s, toolScript("7.1"), 0755)},
        {u"ffmpeg"_s, u"ffprobe"_s, u"escape"_s});
    ToolBinariesService service(config());
    // Counts as installed although the listed ffprobe came only as a link and was not written: an
    // entry that is passed over does not fail the component.
    EXPECT_EQ(service.installFfmpegTools(), 1);
    EXPECT_EQ(runTool(u"ffmpeg"_s), "ffmpeg 7.1\n");
    EXPECT_FALSE(QFileInfo(tool(u"ffprobe"_s)).exists());
    // The link's target does not exist, and exists() follows links, so a dangling link would look
    // like no file. Asking isSymLink() as well catches it.
    EXPECT_FALSE(QFileInfo::exists(tool(u"ffprobe"_s)) || QFileInfo(tool(u"ffprobe"_s)).isSymLink());
    // "..\\..\\escape" lands flat as "escape", inside the folder.
    EXPECT_TRUE(QFileInfo::exists(tool(u"escape"_s)));
    EXPECT_FALSE(QFileInfo::exists(program.filePath(u"../escape"_s)));
    // Had the link been created and then written through, its target would show up here.
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
}

TEST_F(ToolBinariesTest, AnUpdateKeepsThePreviousVersionAndTheSwitchGoesBackAndForth) {
    publish("7.0", tools("7.0"));
    ToolBinariesService service(config());
    ASSERT_EQ(service.forceInstall(u"ffmpeg"_s), true);
    publish("7.1", tools("7.1"));
    // Updating moves no version out of reach: the 7.0 that was running becomes the kept copy, as
    // the row below reports.
    ASSERT_EQ(service.checkAndApplyUpdates(), QStringList{u"ffmpeg"_s});
    EXPECT_EQ(runTool(u"ffmpeg"_s), "ffmpeg 7.1\n");

    const auto rows = *service.listToolComponents();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].installedVersion, u"7.1"_s);
    EXPECT_EQ(rows[0].keptVersion, u"7.0"_s);
    EXPECT_TRUE(rows[0].keptIntact);

    // Going back is an exchange. 7.0 returns to the tool folder and the 7.1 it replaces becomes
    // the kept copy, so the same call can later undo it.
    const SwitchResult back = service.rollBack(u"ffmpeg"_s);
    ASSERT_TRUE(back.ok) << back.title.toStdString() << back.extra.toStdString();
    EXPECT_EQ(back.to, u"7.0"_s);
    EXPECT_FALSE(back.forward);
    EXPECT_EQ(runTool(u"ffmpeg"_s), "ffmpeg 7.0\n");
    EXPECT_EQ(QFileInfo(tool(u"ffmpeg"_s)).permissions() & QFileDevice::ExeOwner, QFileDevice::ExeOwner);
    // Hidden folders are listed too, so this also shows that no working folder of the exchange
    // remains and that just one version is kept.
    EXPECT_EQ(QDir(program.filePath(u"ffmpeg/.previous"_s)).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"7.1"_s});
    // Going back blocks 7.1, so an automatic check does not bring it again.
    EXPECT_EQ(settings->getString(u"vlx_binary_blocked_ffmpeg"_s), u"7.1"_s);
    // The host still offers 7.1, which is newer than the running 7.0; the blocked version in the
    // settings is what keeps it away.
    EXPECT_TRUE(service.checkAndApplyUpdates().isEmpty());

    // The kept copy is now the newer one, so the same call goes forward. Choosing 7.1 again also
    // lifts its block, or later checks would go on passing over it.
    const SwitchResult forward = service.rollBack(u"ffmpeg"_s);
    ASSERT_TRUE(forward.ok);
    EXPECT_TRUE(forward.forward);
    EXPECT_EQ(runTool(u"ffmpeg"_s), "ffmpeg 7.1\n");
    EXPECT_FALSE(settings->contains(u"vlx_binary_blocked_ffmpeg"_s));
}

// The copy kept by an update, the copy set aside by going back and the
// folder it is kept in again are each flushed, so a power cut loses none.
TEST_F(ToolBinariesTest, EveryFolderAnUpdateOrASwitchChangesIsFlushed) {
    publish("7.0", tools("7.0"));
    ToolBinariesService service(config());
    ASSERT_EQ(service.forceInstall(u"ffmpeg"_s), true);
    test::ScriptedFileCalls calls;
    // Put in place after the first install, so the recorded folders come from the update and the
    // switch alone.
    const ScopedFileSystemCalls installed(calls);
    publish("7.1", tools("7.1"));
    ASSERT_EQ(service.checkAndApplyUpdates(), QStringList{u"ffmpeg"_s});
    ASSERT_TRUE(service.rollBack(u"ffmpeg"_s).ok);
    const QStringList synced = calls.syncedFolders();
    // The update fills .previous/7.0, and going back sets the running files aside in .swap before
    // .previous takes them in. The tool folder itself changes in both.
    for (const QString& folder :
         {u"ffmpeg"_s, u"ffmpeg/.previous/7.0"_s, u"ffmpeg/.previous/.swap"_s, u"ffmpeg/.previous"_s}) {
        EXPECT_TRUE(synced.contains(program.filePath(folder)))
            << folder.toStdString() << " in " << synced.join(u", ").toStdString();
    }
}

TEST_F(ToolBinariesTest, AKeptCopyChangedByHandIsNotPutBack) {
    publish("7.0", tools("7.0"));
    ToolBinariesService service(config());
    ASSERT_TRUE(service.forceInstall(u"ffmpeg"_s));
    publish("7.1", tools("7.1"));
    ASSERT_EQ(service.checkAndApplyUpdates().size(), 1);
    // Takes away one of the two kept files. The switch compares the kept copy with its record
    // before it touches the running tools, so 7.1 goes on working.
    QFile::remove(program.filePath(u"ffmpeg/.previous/7.0/ffprobe"_s));
    const SwitchResult result = service.rollBack(u"ffmpeg"_s);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.extra, u"Missing or changed: ffprobe"_s);
    EXPECT_EQ(runTool(u"ffmpeg"_s), "ffmpeg 7.1\n");
}

TEST_F(ToolBinariesTest, ASwitchThatFailsAtItsLastStepPutsEveryFileBack) {
    publish("7.0", tools("7.0"));
    ToolBinariesService service(config());
    ASSERT_TRUE(service.forceInstall(u"ffmpeg"_s));
    publish("7.1", tools("7.1"));
    ASSERT_EQ(service.checkAndApplyUpdates().size(), 1);
    // The version record cannot be written once the files are in place.
    const QString record = program.filePath(u"ffmpeg/vlx-binaries-installed.json"_s);
    // A folder under the record's name makes writing the record fail. The record comes after the
    // files are exchanged, so the switch has to undo work already done.
    ASSERT_TRUE(QFile::remove(record));
    ASSERT_TRUE(QDir().mkpath(record));

    const SwitchResult result = service.rollBack(u"ffmpeg"_s);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.detail.startsWith(u"Nothing was changed."_s)) << result.detail.toStdString();
    EXPECT_EQ(runTool(u"ffmpeg"_s), "ffmpeg 7.1\n");
    EXPECT_EQ(runTool(u"ffprobe"_s), "ffmpeg 7.1\n");
    // Undoing covers the kept side as well: its record is still readable, names 7.0, and no file
    // is reported as missing or changed, so a later switch remains possible.
    const auto kept = readKeptRecord(program.filePath(u"ffmpeg"_s), u"ffmpeg"_s);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->record.binaryVersion, u"7.0"_s);
    EXPECT_TRUE(verifyKeptFiles(*kept).isEmpty());
    // Neither the working folder nor a half-made copy of 7.1 may stay behind after the undoing.
    EXPECT_EQ(QDir(program.filePath(u"ffmpeg/.previous"_s)).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"7.0"_s});
}

TEST_F(ToolBinariesTest, InstallsAndSwitchesStartedTogetherLeaveWholeToolsAndOneKeptVersion) {
    publish("7.0", tools("7.0"));
    ToolBinariesService service(config());
    ASSERT_TRUE(service.forceInstall(u"ffmpeg"_s));
    publish("7.1", tools("7.1"));
    ASSERT_EQ(service.checkAndApplyUpdates().size(), 1);
    // Gives the checks a version to install while the switches run, so both kinds of change really
    // compete for the same folder.
    publish("7.2", tools("7.2"));
    std::vector<std::thread> workers;
    // Six threads share one service. Which version wins depends on their order, so the checks
    // below ask only for what must hold in any order.
    for (int round = 0; round < 3; ++round) {
        workers.emplace_back([&] { service.rollBack(u"ffmpeg"_s); });
        workers.emplace_back([&] { service.checkAndApplyUpdates(); });
    }
    for (std::thread& worker : workers) worker.join();
    const QByteArray ffmpeg = runTool(u"ffmpeg"_s);
    // A missing ffprobe gives an empty text, which cannot equal what runTool() returns for ffmpeg.
    const QByteArray ffprobe = QFile(tool(u"ffprobe"_s)).open(QIODevice::ReadOnly) ? runTool(u"ffprobe"_s) : "";
    EXPECT_EQ(ffmpeg, ffprobe);
    const auto installed = installedVersionOf(readInstalledToolVersions(service.recordFolder()), u"ffmpeg"_s);
    ASSERT_TRUE(installed.has_value());
    // Two tools that both fail to run would still match each other; comparing with the recorded
    // version rules that out and ties the files to the record.
    EXPECT_EQ(ffmpeg, "ffmpeg " + installed->toLatin1() + "\n");
    const QStringList kept =
        QDir(program.filePath(u"ffmpeg/.previous"_s)).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    // One kept version, different from the running one: an exchange cut into by an install could
    // leave two, or a copy of the version already in use.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_NE(kept[0], *installed);
    const auto rows = service.listToolComponents();
    ASSERT_TRUE(rows.has_value());
    EXPECT_TRUE((*rows)[0].keptIntact);
}

TEST_F(ToolBinariesTest, OfflineNothingIsAsked) {
    publish("7.1", tools("7.1"));
    online = false;
    ToolBinariesService service(config());
    EXPECT_EQ(service.installFfmpegTools(), 0);
    EXPECT_TRUE(service.checkAndApplyUpdates().isEmpty());
    // A service left without the switch cannot know it is on.
    ToolServiceConfig unknown = config();
    unknown.onlineModeOn = nullptr;
    // Turned on again so that the missing callback is the only reason left for refusing.
    online = true;
    ToolBinariesService withoutSwitch(unknown);
    EXPECT_EQ(withoutSwitch.installFfmpegTools(), 0);
    EXPECT_TRUE(withoutSwitch.checkAndApplyUpdates().isEmpty());
    // Covers the four calls above: the switch is consulted before the manifest is requested, not
    // just before the download.
    EXPECT_EQ(host.requestCount(), 0);
}

}  // namespace
}  // namespace vlx::tools
