// The media servers' rescan after an organise run and a folder rename, on a
// real library, real folders, a real secure store and a fake Jellyfin peer
// on 127.0.0.1: the run's result comes only once the server was asked, and
// only while the setting asks for it.
#include "app/yard/server_rescan_after_moves.h"

#include "app/catalog/scan/path_access_guard.h"
#include "app/core/secure_storage.h"
#include "app/db/tables/server_connections.h"
#include "app/track_record/folder_rename/folder_rename_service.h"
#include "app/yard/organise/organise_run.h"
#include "tests/backups/plain_secure_store.h"
#include "tests/support/fake_media_browser_server.h"
#include "tests/track_record/fix_undo_fixture.h"

#include <QFileInfo>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Adds one connected media server to the base fixture. With a single connection, one rescan after
// a run shows up as exactly one request to the peer.
class ServerRescanAfterMovesTest : public test::FixUndoFixture {
protected:
    // The base goes first because root, dir and database are used right after it. A failed ASSERT
    // in here keeps the test body from running, so no test goes on with a half-connected server.
    void SetUp() override {
        FixUndoFixture::SetUp();
        // The moves and renames take place under the fixture's root, so that is the folder the
        // shared guard has to allow.
        pathAccessGuardInstance().setAllowedFolders({root});
        secrets = test::plainSecureStoreIn(dir.filePath(u"support"_s));
        ASSERT_TRUE(den.start());
        den.setDocument("/System/Info", {{"ServerName", "Den"}, {"Version", "10.9.0"}});
        ServerConnectionRow row;
        row.serverType = u"jellyfin"_s;
        row.name = u"Den"_s;
        row.url = den.baseUrl();
        // The row stores only the name of the secret. The token itself goes into the secure store
        // under that name, and it has to be the one den was made with.
        row.tokenKey = u"cvn_server_1"_s;
        ASSERT_TRUE(secrets->writeSecret(*row.tokenKey, u"jf-1"_s));
        ASSERT_TRUE(writeServerConnectionRow(*database, row));
    }

    // Counts every refresh since the peer was started, so tests compare it with an earlier count
    // and not with a fixed number.
    std::size_t rescans() const { return den.requestsTo("/Library/Refresh").size(); }

    // Waits up to 20 seconds while events on this thread go on being handled, which a plain
    // blocking wait would prevent. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value.
    template <typename T>
    static T finished(QFuture<T> future) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 20000));
        return future.result();
    }

    std::shared_ptr<VlxSecureStorage> secrets;
    test::FakeMediaBrowserServer den{test::FakeMediaBrowserServer::Flavour::jellyfin, "jf-1"};
};

TEST_F(ServerRescanAfterMovesTest, OrganiseAndFolderRenamesEndOnlyOnceTheServersWereAskedWhileTheSettingIsOn) {
    const struct Case {
        const char* show;
        bool settingOn;
        std::size_t asked;  // rescans each run adds
    } cases[] = {{"Quiet Marsh", true, 1}, {"Harbour Lights", false, 0}};
    // Made once, before the setting is first written, and used for both cases. The setting must
    // therefore be read at each call: a value kept from here could not give 1 request for the
    // first show and 0 for the second.
    const std::function<void()> rescan = serverRescanAfterMoves(*settings, database, secrets, clock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show);
        settings->setBool(u"auto_rescan_servers_after_rename"_s, c.settingOn);
        const QString show = QString::fromLatin1(c.show);
        const QString relative = u"Incoming/"_s + show + u".S01E01.mkv"_s;
        OrganiseItem item;
        item.path = put(relative, "episode");
        item.fileName = QFileInfo(item.path).fileName();
        item.showName = show;
        item.season = 1;
        // The item needs the id of a stored library row for the same path, so the episode is added
        // first and its id taken over.
        item.id = addEpisodes({{item.path, show, std::nullopt, std::nullopt, 1, 1}}).front();
        const std::size_t before = rescans();

        const OrganiseRunResult organised = finished(
            runOrganise(database, buildOrganisePlan({{item}, OrganiseLayout::ShowSeason, root, root, {root}, false}),
                        rescan));
        ASSERT_EQ(organised.moved, 1) << organised.failures.join(u"; "_s).toStdString();
        // Read straight after the future ended, with no further wait, so a server asked only later
        // would be missed and fail the test.
        EXPECT_EQ(rescans(), before + c.asked);

        const FolderRenameService folders(database, rescan);
        // Renames the show's folder that the organise run has just made, so this step depends on
        // the one above.
        const FolderRenameResult renamed = finished(folders.renameFolder(at(show), show + u" (2024)"_s));
        ASSERT_TRUE(renamed.ok) << renamed.message.value_or(QString()).toStdString();
        // One request from the organise run and one from the rename: 2 with the setting on, 0 with
        // it off.
        EXPECT_EQ(rescans(), before + 2 * c.asked);

        // A refused rename changed nothing for the servers to see.
        put(u"Taken/file.mkv"_s, "other");
        // Taken already exists because a file was just put in it, so the rename is refused and the
        // count must stay where it was.
        const FolderRenameResult refused = finished(folders.renameFolder(at(show + u" (2024)"_s), u"Taken"_s));
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(rescans(), before + 2 * c.asked);
    }
}

}  // namespace
}  // namespace vlx
