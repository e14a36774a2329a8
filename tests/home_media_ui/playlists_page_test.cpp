// The Playlists page offscreen over a real encrypted library: playlists made
// in its dialog, their items reordered and removed, pushed to a fake
// Jellyfin peer on 127.0.0.1, and deleted.
#include "app/home_media/playlists/playlist_push.h"
#include "app/home_media/ui/playlists/playlist_dialogs.h"
#include "app/home_media/ui/playlists/playlists_page.h"
#include "app/servers/ui/playlist_push_control.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "tests/home_media/playlist_fixture.h"
#include "tests/media_ui/modal_steps.h"
#include "tests/support/fake_media_browser_server.h"

#include <QLabel>
#include <QScrollBar>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include <future>

namespace {

using namespace vlx;
using vlx::test::FakeMediaBrowserServer;
using Json = nlohmann::ordered_json;

// The page receives its services when open() builds it. A test that wants a different push, or
// none, has to change them before that call.
class PlaylistsPageTest : public vlx::test::PlaylistTest {
protected:
    // The base goes first, because the services and the pusher are made from the database, secrets
    // and settings it opens.
    void SetUp() override {
        PlaylistTest::SetUp();
        services.database = database;
        services.runInBackground = threads.runner();
        services.clock = &clock;
        pusher = std::make_shared<PlaylistPusher>(database, secrets, *settings, clock);
        // Holds its own share of the pusher, so a copy of this function keeps the pusher alive
        // wherever it is kept.
        services.push = [pusher = pusher](qint64 id, const QString& type, qint64 connection) {
            return pusher->pushPlaylistToServer(id, type, connection);
        };
    }
    // The order matters: the page goes before the services it uses, and the background threads are
    // closed before the database their work reads and writes.
    void TearDown() override {
        page.reset();
        threads.close();
        PlaylistTest::TearDown();
    }

    PlaylistsPage& open() {
        page = std::make_unique<PlaylistsPage>(services);
        page->resize(1000, 700);
        page->show();
        // An empty list alone could also mean that nothing has been read yet. Waiting for either a
        // playlist or the empty text tells a loaded page from one still loading.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page->playlists().empty() || shownTexts().contains(QStringLiteral("No playlists yet")); }, 5000));
        return *page;
    }
    // Leaves out labels hidden within the page, so a text on a view that is not showing does not
    // count as shown.
    QStringList shownTexts() const {
        QStringList texts;
        for (const QLabel* label : page->findChildren<QLabel*>())
            if (label->isVisibleTo(page.get())) texts << label->text();
        return texts;
    }
    bool waitForPlaylists(size_t count) {
        return QTest::qWaitFor([&] { return page->playlists().size() == count; }, 5000);
    }
    // Asks the page for its pane on each call, so no pointer to the list is kept between steps.
    QListWidget* items() const { return page->pane()->itemList(); }

    vlx::test::BackgroundThreads threads;
    PlaylistsPageServices services;
    std::shared_ptr<PlaylistPusher> pusher;
    std::unique_ptr<PlaylistsPage> page;
};

TEST_F(PlaylistsPageTest, CreatesAPlaylistInTheDialogAndListsItUnderLocal) {
    open();
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("No playlists yet")));
    // The steps are set up before createPlaylist opens the dialog, since they act on it while it
    // is open.
    vlx::test::ModalSteps steps({{QStringLiteral("newPlaylistDialog"),
                                  [](QWidget* dialog) {
                                      auto* made = static_cast<NewPlaylistDialog*>(dialog);
                                      made->nameBox()->setText(QStringLiteral("   "));
                                      // The refused name leaves the dialog open with its three
                                      // blanks in the box. The keys typed next are added behind
                                      // them, so the name also has to be trimmed to come out as
                                      // "Beach days".
                                      made->accept();  // "Create" with a blank name: refused below
                                      QTest::keyClicks(made->nameBox(), QStringLiteral(" Beach days "));
                                      // The fourth type, which is stored as "Music".
                                      made->typeBox()->setCurrentIndex(3);
                                      for (auto* button : made->findChildren<QPushButton*>())
                                          if (button->text() == QStringLiteral("Create")) button->click();
                                  }}});
    page->createPlaylist();
    ASSERT_TRUE(waitForPlaylists(1));
    EXPECT_EQ(page->playlists()[0].name, QStringLiteral("Beach days"));
    EXPECT_EQ(page->playlists()[0].mediaType, QStringLiteral("Music"));
    // The new playlist is listed, not selected: the right side still asks for a choice.
    ASSERT_TRUE(threads.waitForDone());
    // Lets results that are still on their way arrive, so a selection made late would be seen by
    // the checks below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->selectedPlaylist().has_value());
    EXPECT_FALSE(page->playlistList()->currentIndex().isValid());
    QStringList rows;
    const auto* model = page->playlistList()->model();
    for (int i = 0; i < model->rowCount(); ++i) rows << model->index(i, 0).data().toString();
    // Headings and notes are rows of the same list, so the first playlist is row 1. The empty
    // server section keeps its heading and has two rows of notes below it.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("LOCAL PLAYLISTS  (1)"), QStringLiteral("Beach days\n0 items"),
                                 QStringLiteral("SERVER PLAYLISTS  (0)"),
                                 QStringLiteral("None yet — push a playlist to a server"),
                                 QStringLiteral("Or turn on automatic sync in Settings → Server Integrations.")}));
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Select a playlist")));
    // A Music playlist has the music icon, not the generic one.
    const auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    const QIcon shown = model->index(1, 0).data(Qt::DecorationRole).value<QIcon>();
    // Compared as drawn images, because QIcon has no comparison of its own.
    EXPECT_EQ(picture(shown), picture(appIcon(QStringLiteral("music"))));
    // Shows that the two icons really draw differently. Otherwise the check above would also pass
    // with the generic one.
    EXPECT_NE(picture(shown), picture(appIcon(QStringLiteral("media"))));
}

TEST_F(PlaylistsPageTest, ARingTurnsUntilTheFirstListArrives) {
    // Built here and not with open(), which would wait until the ring is gone.
    page = std::make_unique<PlaylistsPage>(services);
    page->show();
    const auto* ring = page->findChild<QWidget*>(QStringLiteral("playlistsLoading"));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_FALSE(page->playlistList()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownTexts().contains(QStringLiteral("No playlists yet")); }, 5000));
    EXPECT_FALSE(ring->isVisible());
}

TEST_F(PlaylistsPageTest, TheListColumnFollowsTheWindowWidth) {
    open();
    const auto* column = page->findChild<QWidget*>(QStringLiteral("playlistColumn"));
    ASSERT_NE(column, nullptr);
    // The widths keep the ratio 260 to 1280, rounded: 1000 wide gives 203.125 and so 203, and 800
    // wide gives 162.5 and so 163.
    for (const auto& [windowWidth, columnWidth] : {std::pair{1000, 203}, std::pair{1280, 260}, std::pair{800, 163}}) {
        page->resize(windowWidth, 700);
        EXPECT_TRUE(QTest::qWaitFor([&] { return column->width() == columnWidth; }, 2000))
            << windowWidth << " wide: " << column->width();
    }
}

TEST_F(PlaylistsPageTest, TheEmptyTextsWrapWholeInsteadOfBeingCut) {
    open();
    const auto* explained = page->findChild<QLabel*>(QStringLiteral("playlistsEmptyText"));
    ASSERT_NE(explained, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return explained->isVisible(); }, 5000));
    // heightForWidth is what the wrapped text needs at the width the label really got. A smaller
    // height would cut off its last lines.
    EXPECT_GE(explained->height(), explained->heightForWidth(explained->width()));

    vlx::test::ModalSteps steps({{QStringLiteral("newPlaylistDialog"), [](QWidget* dialog) {
                                      auto* made = static_cast<NewPlaylistDialog*>(dialog);
                                      QTest::keyClicks(made->nameBox(), QStringLiteral("Road trip"));
                                      made->accept();
                                  }}});
    page->createPlaylist();
    ASSERT_TRUE(waitForPlaylists(1));
    QListView* list = page->playlistList();
    // Five rows, as with any single local playlist: its heading, the playlist, the server heading
    // and two notes. The last note, row 4, is the long one measured below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible() && list->model()->rowCount() == 5; }, 5000));
    QCoreApplication::processEvents();
    // A range of zero means there is nothing to scroll to sideways, so no row is wider than the
    // list.
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    const QRect note = list->visualRect(list->model()->index(4, 0));
    EXPECT_LE(note.right(), list->viewport()->width());
    // Wrapped, the note takes more than one line.
    EXPECT_GT(note.height(), 2 * list->fontMetrics().height() - 2);
}

TEST_F(PlaylistsPageTest, APushUnderWayKeepsOnlyItsOwnPlaylistBusy) {
    // The promise holds the push open for as long as the test needs. The future is a shared one
    // because the function kept in services has to be copyable.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    services.push = [released](qint64, const QString&, qint64) -> Result<PlaylistPushResult> {
        released.wait();
        return PlaylistPushResult{true, std::nullopt};
    };
    // A saved server gives the push control a target. The push put in above never uses its
    // address.
    server(QStringLiteral("jellyfin"), QStringLiteral("Den"), QStringLiteral("http://127.0.0.1:9"), QStringLiteral("jf"));
    const Playlist first = playlistOf(QStringLiteral("First"), {mediaItem(homeVideo(QStringLiteral("/v/a.mp4")))});
    const Playlist second = playlistOf(QStringLiteral("Second"), {mediaItem(homeVideo(QStringLiteral("/v/b.mp4")))});
    open();
    // Looked up by name on each call, so the test does not hold on to a control from before a
    // change of selection.
    const auto control = [&] {
        return page->findChild<servers::PlaylistPushControl*>(QStringLiteral("playlistPushControl"));
    };
    const auto ready = [&] { return control() != nullptr && control()->isEnabled(); };
    page->select(first.id);
    ASSERT_TRUE(QTest::qWaitFor(ready, 5000));
    QSignalSpy finished(page->pane(), &PlaylistPane::pushFinished);
    control()->click();
    // The click has started the push and the control of its own playlist is now busy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ready(); }, 5000));

    page->select(second.id);
    // The first push is still held at this point, so a busy state shared by the whole page would
    // fail here.
    EXPECT_TRUE(QTest::qWaitFor(ready, 5000)) << "the second playlist waits for the first one's push";
    // Has to come before waitForDone, which would otherwise wait for a push that cannot end.
    release.set_value();
    ASSERT_TRUE(threads.waitForDone());
    QCoreApplication::processEvents();
    // The first playlist's push ended while the pane showed the second, so the pane does not
    // announce it as its own.
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(ready());
    page->select(first.id);
    // The first playlist is free again, although it was not the one shown when its push ended.
    EXPECT_TRUE(ready());
}

TEST_F(PlaylistsPageTest, ReordersRemovesPushesAndDeletes) {
    auto peer = std::make_unique<FakeMediaBrowserServer>(FakeMediaBrowserServer::Flavour::jellyfin, "jf");
    ASSERT_TRUE(peer->start());
    peer->setDocument("/Users", Json::array({{{"Id", "u1"}, {"Policy", {{"IsAdministrator", true}}}}}));
    peer->setLibraryItems("home", {{{"Id", "ia"}, {"Path", "/v/a.mp4"}}, {{"Id", "ib"}, {"Path", "/v/b.mp4"}},
                                   {{"Id", "ic"}, {"Path", "/v/c.mp4"}}});
    server(QStringLiteral("jellyfin"), QStringLiteral("Den"), peer->baseUrl(), QStringLiteral("jf"));
    // Has no title in the playlist, so its row falls back to the item's type and id.
    const qint64 untitled = homeVideo(QStringLiteral("/v/c.mp4"));
    const Playlist made = playlistOf(QStringLiteral("Summer"),
                                     {mediaItem(homeVideo(QStringLiteral("/v/a.mp4")), "a"),
                                      mediaItem(homeVideo(QStringLiteral("/v/b.mp4")), "b"), mediaItem(untitled)});
    open();
    page->select(made.id);
    ASSERT_EQ(items()->count(), 3);
    EXPECT_EQ(items()->item(2)->text(), QStringLiteral("3. media #%1").arg(untitled));

    // Dragging the first row to the end, as the list reports it.
    items()->model()->moveRows(QModelIndex(), 0, 1, QModelIndex(), 3);
    // The list a, b, c with the first row dropped at 3 becomes b, c, a, and the rows are numbered
    // anew.
    ASSERT_TRUE(QTest::qWaitFor([&] { return items()->item(0)->text() == QStringLiteral("1. b"); }, 5000));
    EXPECT_EQ(items()->item(2)->text(), QStringLiteral("3. a"));
    // Takes out the middle one, c, and leaves b, a. That is the order the copy on the server must
    // have.
    page->pane()->removeItem(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return items()->count() == 2; }, 5000));

    auto* control = page->findChild<servers::PlaylistPushControl*>(QStringLiteral("playlistPushControl"));
    // The search is repeated inside the wait, so the pointer used afterwards is that of the
    // control found enabled.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        control = page->findChild<servers::PlaylistPushControl*>(QStringLiteral("playlistPushControl"));
        return control != nullptr && control->isEnabled();
    }, 5000));
    EXPECT_EQ(control->toolTip(), QStringLiteral("Push to Jellyfin"));
    QSignalSpy pushed(page->pane(), &PlaylistPane::pushFinished);
    control->click();
    ASSERT_TRUE(pushed.wait(10000));
    // The signal's first argument says whether the push worked.
    EXPECT_TRUE(pushed.at(0).at(0).toBool());
    const auto held = peer->playlists();
    ASSERT_EQ(held.size(), 1U);
    EXPECT_EQ(held.begin()->second.items(), (std::vector<std::string>{"ib", "ia"}));
    // The line under the title is made from the stored row, so it shows the new target once the
    // row has been read again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTexts().contains(QStringLiteral("2 items • Mixed • Synced to Jellyfin")); }, 5000));

    // As with the new playlist, the answer is prepared before the question opens. It finds the
    // button by its text.
    vlx::test::ModalSteps confirm({{QStringLiteral("deletePlaylistDialog"), [](QWidget* box) {
                                        for (auto* button : box->findChildren<QPushButton*>())
                                            if (button->text() == QStringLiteral("Delete")) button->click();
                                    }}});
    page->pane()->deletePlaylist();
    ASSERT_TRUE(waitForPlaylists(0));
    EXPECT_FALSE(page->selectedPlaylist().has_value());
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("No playlists yet")));
    // The copy on the server stays.
    EXPECT_EQ(peer->playlists().size(), 1U);
}

// Without the push or the organise service their controls stay on the pane,
// disabled with the reason, rather than offering a push that does nothing.
TEST_F(PlaylistsPageTest, AMissingServiceShowsItsControlUnavailable) {
    // An empty function stands for a service that is not there, and has to be set before open().
    services.push = {};
    server(QStringLiteral("jellyfin"), QStringLiteral("Den"), QStringLiteral("http://127.0.0.1:9"),
           QStringLiteral("jf"));
    const Playlist made = playlistOf(QStringLiteral("Summer"), {mediaItem(homeVideo(QStringLiteral("/v/a.mp4")))});
    open();
    page->select(made.id);
    const auto control = [&] {
        return page->findChild<servers::PlaylistPushControl*>(QStringLiteral("playlistPushControl"));
    };
    // Once the saved server is read, the one target is named.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return control() && control()->toolTip().startsWith(QStringLiteral("Push to Jellyfin")); }, 5000));
    EXPECT_FALSE(control()->isEnabled());
    EXPECT_TRUE(OfferedAction::shownUnavailable(*control()));
    // The tooltip still names the action, followed by the reason it cannot be used.
    EXPECT_EQ(control()->toolTip(), labelWithReason(QStringLiteral("Push to Jellyfin"), notInThisBuildReason()));
    // SetUp fills in no organise service, so this button is unavailable without the test doing
    // anything.
    auto* organise = page->findChild<QPushButton*>(QStringLiteral("playlistOrganise"));
    ASSERT_NE(organise, nullptr);
    EXPECT_FALSE(organise->isEnabled());
    EXPECT_TRUE(OfferedAction::shownUnavailable(*organise));
}

TEST_F(PlaylistsPageTest, AnUnreadablePlaylistShowsNoItemsButItsStoredCount) {
    Playlist broken = playlistOf(QStringLiteral("Broken"), {});
    // The id is written as text, which the strict reading of the list refuses.
    broken.itemsJson = QStringLiteral(R"([{"type":"movie","id":"7"}])");
    broken.itemCount = 5;
    store(broken);
    open();
    page->select(broken.id);
    // The pane looks empty while the line with the count still says 5, because the count comes
    // from its own column and not from the items that could be read.
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("This playlist is empty.\nAdd items from the TV, Movie, or Media libraries.")));
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("5 items • Mixed")));
    // There is no row to remove. The two waits below give a mistaken write the time to reach the
    // database before the column is compared.
    page->pane()->removeItem(0);
    ASSERT_TRUE(vlx::test::flushDeferredWork());
    EXPECT_TRUE(threads.waitForDone());
    EXPECT_EQ(stored(broken.id).itemsJson, broken.itemsJson);
}

}  // namespace

namespace {

TEST_F(PlaylistsPageTest, ItemRowsShowADragHandleAndTheDeleteQuestionStaysNarrow) {
    // Long enough to stretch a dialog that put the name on one line, which the width check at the
    // end would catch.
    const QString longName = QStringLiteral("Every episode we meant to watch together over the long summer holidays");
    const Playlist made = playlistOf(longName, {mediaItem(homeVideo(QStringLiteral("/v/a.mp4")), "a")});
    open();
    page->select(made.id);
    ASSERT_EQ(items()->count(), 1);
    // The handle is drawn in the quiet text colour, left of the row's icon.
    QPalette marked = items()->palette();
    // Pure red replaces the quiet text colour, so the pixels of the handle can be told from the
    // rest of the row.
    marked.setColor(QPalette::PlaceholderText, QColor(255, 0, 0));
    items()->setPalette(marked);
    QCoreApplication::processEvents();
    const QRect row = items()->visualItemRect(items()->item(0));
    // The leftmost 28 pixels of the row, where the handle is drawn.
    const QImage shown = items()->viewport()->grab(QRect(row.left(), row.top(), 28, row.height())).toImage();
    int handleInk = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            // The limits leave room for softened edges: a pixel mixed partly with the background
            // still counts if it is clearly red.
            if (pixel.red() > 180 && pixel.green() < 90 && pixel.blue() < 90) ++handleInk;
        }
    EXPECT_GT(handleInk, 6);

    int askedWidth = 0;
    vlx::test::ModalSteps confirm({{QStringLiteral("deletePlaylistDialog"), [&](QWidget* box) {
                                        // Read while the dialog is open, and then the question is
                                        // answered with no.
                                        askedWidth = box->width();
                                        static_cast<QDialog*>(box)->reject();
                                    }}});
    page->pane()->deletePlaylist();
    // Still 0 if the question never opened, in which case the upper limit alone would pass.
    EXPECT_GT(askedWidth, 0);
    EXPECT_LE(askedWidth, 368);
    // Waits for background work first, so a deletion made despite the refusal would show in the
    // count.
    ASSERT_TRUE(threads.waitForDone());
    EXPECT_EQ(page->playlists().size(), 1U);
}

}  // namespace
