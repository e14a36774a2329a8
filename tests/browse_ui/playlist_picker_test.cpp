// Adding films to a playlist over a real library, shown offscreen: the
// notice when there is no playlist, the picker, and a bulk add that leaves
// out films already there and hands back what it took.
#include "app/browse/ui/movies/playlist_picker.h"
#include "app/db/queries/feature_queries.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Drives a PlaylistAdder from the outside. A test saves playlists, asks for an add, takes the
// dialog from the pickerShown signal, clicks in it and then reads the notice and the stored row.
// The database, background runner and clock come from the base fixture.
class PlaylistPickerTest : public ScreenPiecesTest {
protected:
    void SetUp() override {
        ScreenPiecesTest::SetUp();
        page = new QWidget;
        show(page);
    }

    // Needs SetUp to have run, since page is null until then.
    PlaylistAdder* adder() { return new PlaylistAdder(page, database(), background.runner(), clock); }

    // The count is stored as given and not derived from itemsJson, so a caller keeps the two in
    // step. Tests read the id from the returned copy, so it relies on savePlaylist filling that in
    // on its argument.
    Playlist savedPlaylist(const QString& name, const QString& itemsJson, qint64 count) {
        Playlist playlist;
        playlist.name = name;
        playlist.itemsJson = itemsJson;
        playlist.itemCount = count;
        // ASSERT_TRUE cannot stand in a function that returns a value, so a failed save is
        // recorded and the test runs on.
        EXPECT_TRUE(savePlaylist(*database(), playlist).has_value());
        return playlist;
    }

    // There are two layers to unwrap: whether the query ran, and whether it found a row. If either
    // is missing the caller gets an empty Playlist, so its comparison fails instead of
    // dereferencing nothing.
    Playlist stored(qint64 id) {
        auto row = database()->run([&](DbSession& session) { return playlistById(session, id); });
        EXPECT_TRUE(row && *row);
        return row && *row ? **row : Playlist{};
    }

    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // list itself. The row must exist. One click is the whole choice; no button is pressed after
    // it.
    static void choose(PlaylistPickerDialog* picker, int row) {
        QListWidget* list = picker->list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    QWidget* page = nullptr;
};

TEST_F(PlaylistPickerTest, WithoutPlaylistsTheUserIsToldToCreateOneFirst) {
    PlaylistAdder* playlists = adder();
    QSignalSpy pickers(playlists, &PlaylistAdder::pickerShown);
    playlists->addFilm({QStringLiteral("movie"), 1, QStringLiteral("Heat")});
    NoticeBar* notice = waitForNotice(QStringLiteral("No playlists. Create one in the Playlists tab first."));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->severity(), NoticeSeverity::Info);
    // Checked after the notice has come, when the adder has already answered the request.
    EXPECT_TRUE(pickers.isEmpty());
}

TEST_F(PlaylistPickerTest, PickerListsEveryPlaylistAndCancelWritesNothing) {
    savedPlaylist(QStringLiteral("Sunday"), QStringLiteral(R"([{"type":"movie","id":1,"title":"Alien"}])"), 1);
    const Playlist late = savedPlaylist(QStringLiteral("Late"), QStringLiteral("[]"), 0);
    PlaylistAdder* playlists = adder();
    // Both spies are attached before the add, so no signal can slip past them.
    QSignalSpy pickers(playlists, &PlaylistAdder::pickerShown);
    QSignalSpy finished(playlists, &PlaylistAdder::finished);
    playlists->addFilm({QStringLiteral("movie"), 2, QStringLiteral("Heat")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pickers.isEmpty(); }, 10000));
    auto* picker = pickers[0][0].value<PlaylistPickerDialog*>();
    EXPECT_EQ(picker->windowTitle(), u"Add to playlist"_s);
    EXPECT_EQ(picker->maximumWidth(), 368);
    EXPECT_EQ(picker->list()->width(), 300);
    QStringList shown;
    for (int i = 0; i < picker->list()->count(); ++i) shown << picker->list()->item(i)->text();
    // Rows come in the order the playlists were saved, and the word stays "items" for a count of
    // one.
    EXPECT_EQ(shown, (QStringList{u"Sunday\n1 items"_s, u"Late\n0 items"_s}));
    QTest::mouseClick(buttonNamed(picker, QStringLiteral("Cancel")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));
    // The first argument of finished is false when nothing was added, as after Cancel here.
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_EQ(stored(late.id).itemsJson, u"[]"_s);
}

TEST_F(PlaylistPickerTest, BulkAddLeavesOutFilmsAlreadyThereAndHandsBackWhatItTook) {
    const Playlist sunday =
        savedPlaylist(QStringLiteral("Sunday"), QStringLiteral(R"([{"type":"movie","id":1,"title":"Alien"}])"), 1);
    PlaylistAdder* playlists = adder();
    QSignalSpy pickers(playlists, &PlaylistAdder::pickerShown);
    std::vector<PlaylistItem> taken;
    const std::vector<PlaylistItem> films = {{QStringLiteral("movie"), 1, QStringLiteral("Alien")},
                                             {QStringLiteral("movie"), 2, QStringLiteral("Heat")}};
    // The callback writes to a local by reference, so taken has to outlive the add.
    playlists->addFilms(films, [&](const std::vector<PlaylistItem>& entries) { taken = entries; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pickers.isEmpty(); }, 10000));
    choose(pickers[0][0].value<PlaylistPickerDialog*>(), 0);
    // Two films are offered and id 1 is already in the playlist, so one is added and one is
    // counted as already there.
    NoticeBar* added = waitForNotice(QStringLiteral("Added 1 to \"Sunday\" (1 already there)"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->severity(), NoticeSeverity::Success);
    EXPECT_EQ(stored(sunday.id).itemsJson,
              uR"([{"type":"movie","id":1,"title":"Alien"},{"type":"movie","id":2,"title":"Heat"}])"_s);
    // What is handed back is the full set of two, including the film that was left out as already
    // there.
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1].identity(), u"movie:2"_s);
}

TEST_F(PlaylistPickerTest, SelectedEpisodesGoInAsEpisodesAndOneAlreadyThereIsCounted) {
    const Playlist late = savedPlaylist(QStringLiteral("Late"),
                                        QStringLiteral(R"([{"type":"episode","id":7,"title":"Pilot"}])"), 1);
    PlaylistAdder* playlists = adder();
    QSignalSpy pickers(playlists, &PlaylistAdder::pickerShown);
    QSignalSpy finished(playlists, &PlaylistAdder::finished);
    playlists->addEpisodes({{QStringLiteral("episode"), 7, QStringLiteral("Pilot")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pickers.isEmpty(); }, 10000));
    choose(pickers[0][0].value<PlaylistPickerDialog*>(), 0);
    // With one episode offered and that one present, nothing is written: the notice is Info and
    // finished reports false.
    NoticeBar* none = waitForNotice(QStringLiteral("All 1 already in \"Late\""));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->severity(), NoticeSeverity::Info);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));
    EXPECT_FALSE(finished[0][0].toBool());

    playlists->addEpisode({QStringLiteral("episode"), 8, QStringLiteral("Tabula Rasa")});
    // The same adder and spies serve both adds, so the second dialog is the second recorded
    // signal, pickers[1].
    ASSERT_TRUE(QTest::qWaitFor([&] { return pickers.size() == 2; }, 10000));
    choose(pickers[1][0].value<PlaylistPickerDialog*>(), 0);
    ASSERT_NE(waitForNotice(QStringLiteral("Added to \"Late\"")), nullptr);
    // The new entry goes to the end and the stored one keeps its place.
    EXPECT_EQ(stored(late.id).itemsJson,
              uR"([{"type":"episode","id":7,"title":"Pilot"},{"type":"episode","id":8,"title":"Tabula Rasa"}])"_s);
}

}  // namespace
}  // namespace vlx::test
