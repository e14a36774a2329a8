// The Home media page offscreen over real files, the real trash and a real
// encrypted library: selected home videos leave the library with an Undo, or
// go to the trash, which brings file and row back.
#include "app/catalog/names/home_video_routing.h"
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/catalog/ui/library_entry_removal.h"
#include "app/core/background_work_gate.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/table_helpers.h"
#include "app/home_media/ui/home_media_model.h"
#include "app/home_media/ui/home_media_page.h"
#include "app/media/photos/photos_provider.h"
#include "app/media/photos/ui/compare_photos_dialog.h"
#include "app/media/photos/ui/photo_screen_hooks.h"
#include "app/media/photos/ui/picture_viewer.h"
#include "app/trash/library_delete/library_entry_deletes.h"
#include "app/trash/trash_listing.h"
#include "app/trash/trash_restore.h"
#include "app/trash/trash_settings.h"
#include "app/track_record/undo_dispatcher.h"
#include "app/yard/organise/organise_selection.h"
#include "tests/trash_ui/cleanup_ui_fixture.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Each test starts from the page shown over three home videos, two in Summer and one in Winter,
// each a file on disk with its own library row. SetUp wires the page to the fixture's database,
// settings and clock; the organise and reclassify callbacks only record what they are handed.
// Tests select files by path, act through the page's buttons, menus or methods, then wait for a
// signal or read the rows back, because much of the work finishes later on worker threads. Rows
// come in id order, so rows()[0] is beach, rows()[1] pier and rows()[2] snow until a test changes
// the library.
class HomeMediaDeleteFlowTest : public CleanupUiTest {
protected:
    void SetUp() override {
        CleanupUiTest::SetUp();
        root = addRoot(u"Home"_s);
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
        auto deletes = std::make_shared<LibraryFileDeletes>();
        // Gives the retention days while the trash is on and no value while it is off. The
        // settings are read on each call, so a change made during a test counts from the next
        // deletion.
        deletes->trashDays = [this]() -> std::optional<int> {
            return isTrashEnabled(*settings) ? std::optional<int>(trashRetentionDays(*settings)) : std::nullopt;
        };
        // Answers yes at once, whatever the widget and text, so no prompt holds up a deletion in
        // these tests.
        deletes->authorize = [](QWidget*, const QString&) { return std::optional<bool>(true); };
        // Runs the real deletion against the fixture's database, settings and audit log. The
        // caller's stop token is passed through, so a stop request reaches the deletion.
        deletes->deleteFiles = [this](const std::vector<LibraryItemChoice>& entries, const QString& title,
                                      const QString& label, std::stop_token stop) {
            const LibraryDeleteServices services{*database(), *settings, audit.get(), {}};
            return deleteLibraryEntryFiles(services, center, entries, title, label, stop);
        };
        HomeMediaPageServices services;
        services.database = database();
        // Every piece of work gets its own entry in workers. The function is moved into the
        // closure because the parameter is gone once this lambda returns, while the work may still
        // be running.
        services.runInBackground = [this](std::function<void(std::stop_token)> work) {
            workers.emplace_back([work = std::move(work)](std::stop_token stop) { work(stop); });
        };
        services.clock = &clock;
        services.settings = settings.get();
        // Must be set before the next statement, which hands the same object to the undo of
        // deletions. The page and that undo thus share one LibraryRemoval; in the reverse order
        // the undo would get a null pointer.
        services.removal = std::make_shared<LibraryRemoval>(database(), *exclusions, clock);
        deletes->undoRemoval = libraryRemovalUndo(database(), services.removal);
        services.fileDeletes = deletes;
        // Keeps only the paths, in the order the page hands them over, since that order is what
        // the organise test compares.
        services.organise = [this](QWidget*, std::vector<LibraryMediaItem> items) {
            for (const LibraryMediaItem& item : items) organised << organiseSelectionOf(item).path;
        };
        services.reclassify = [this](QWidget*, std::vector<qint64> ids) { reclassified.push_back(std::move(ids)); };
        // Saved before the page is built, so that its first load finds all three. The order of
        // these calls also sets the id order that the tests index by.
        video(u"Summer/beach.mp4"_s);
        video(u"Summer/pier.mp4"_s);
        video(u"Winter/snow.mp4"_s);
        // The services are moved into the page, so the local struct must not be used after this
        // line.
        page = new HomeMediaPage(std::move(services));
        // The spy is connected before the page is shown, and wait() then runs the event loop until
        // rowsShown arrives or five seconds pass. A timeout is recorded as a failure, but the test
        // body still runs.
        QSignalSpy shown(page, &HomeMediaPage::rowsShown);
        show(page);
        EXPECT_TRUE(shown.wait(5000));
    }

    // Writes a small text file in place of a playable video and saves the row that points to it. A
    // failed ASSERT leaves only this helper; SetUp carries on with its next line.
    void video(const QString& relative) {
        LibraryMediaItem row;
        row.filePath = writeFile(root, relative, "video");
        // Only the last part of the path: "Summer/beach.mp4" gives "beach.mp4".
        row.fileName = QFileInfo(row.filePath).fileName();
        row.extension = u".mp4"_s;
        row.mediaType = u"HomeVideo"_s;
        row.description = u"In a Home media folder."_s;
        ASSERT_TRUE(saveLibraryMediaItem(*database(), row).has_value());
    }
    // Queries the database afresh on each call, so an index can mean another file after a removal.
    // A failed query marks the test as failed and yields an empty list.
    std::vector<LibraryMediaItem> rows() {
        auto found = database()->run([](DbSession& s) { return selectWhere<LibraryMediaItems>(s, "ORDER BY id"); });
        EXPECT_TRUE(found.has_value());
        return found.value_or(std::vector<LibraryMediaItem>{});
    }
    // Folder headings and files sit in one flat model, so the list mixes both in display order.
    // Files of a folded group are not in it.
    QStringList entryTexts() const {
        QStringList texts;
        for (int i = 0; i < page->model()->rowCount(); ++i) texts << page->model()->index(i).data().toString();
        return texts;
    }
    // Asks about the selection and presses the button `press` picks.
    void answer(QPushButton* (RemoveOrDeleteDialog::*press)() const) {
        auto* remover = page->findChild<LibraryEntryRemover*>();
        // Both spies have to exist before the question is asked, or an early signal would go
        // unrecorded and the waits below would time out.
        QSignalSpy questions(remover, &LibraryEntryRemover::questionShown);
        QSignalSpy finished(remover, &LibraryEntryRemover::finished);
        page->removeOrDeleteSelection();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !questions.isEmpty(); }, 5000));
        // The signal's first argument carries the open dialog.
        auto* question = questions[0][0].value<RemoveOrDeleteDialog*>();
        // Copied into the fixture before the click, so that tests can check the wording afterwards
        // without touching a dialog that has been answered.
        texts = question->texts();
        // The button comes from a pointer to a member function:
        // answer(&RemoveOrDeleteDialog::deleteButton) clicks question->deleteButton().
        QTest::mouseClick((question->*press)(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));
    }

    QString root;
    std::unique_ptr<ScanExclusions> exclusions;
    HomeMediaPage* page = nullptr;
    // Filled by answer(); empty until a test has called it.
    RemoveOrDeleteTexts texts;
    // Used by the comparison test's PhotosProvider. As a fixture member it outlives that local
    // object.
    BackgroundWorkGate gate;
    QStringList organised;
    // One inner list for each request from the page, so two menu actions give two lists even if
    // each names several files.
    std::vector<std::vector<qint64>> reclassified;
};

TEST_F(HomeMediaDeleteFlowTest, ShowsHomeVideosByFolderAndFoldsAGroup) {
    // Five entries: two headings and three files, whose names are shown without their extension.
    EXPECT_EQ(entryTexts(), (QStringList{u"Summer"_s, u"beach"_s, u"pier"_s, u"Winter"_s, u"snow"_s}));
    EXPECT_EQ(page->findChild<QLabel*>(u"homeMediaSummary"_s)->text(), u"Showing 3 home videos in 2 folders"_s);
    EXPECT_EQ(page->findChild<QPushButton*>(u"home-media-kind-HomeVideo"_s)->text(), u"Home videos (3)"_s);
    EXPECT_EQ(page->findChild<QPushButton*>(u"home-media-kind-Image"_s)->text(), u"Photos (0)"_s);
    // Group 0 is Summer. Folding it takes out beach and pier but keeps the heading, so five
    // entries become three.
    page->toggleFold(page->model()->groups()[0].key);
    EXPECT_EQ(entryTexts(), (QStringList{u"Summer"_s, u"Winter"_s, u"snow"_s}));
    // Index 0 is the folded heading, which still counts the two videos it hides.
    EXPECT_EQ(page->model()->index(0).data(HomeMediaModel::detailRole).toString(), u"2 videos"_s);
    // The summary counts what passes the search, not the whole library: three videos in two
    // folders become one in one, with both words in the singular.
    page->setSearch(u"snow"_s);
    EXPECT_EQ(page->findChild<QLabel*>(u"homeMediaSummary"_s)->text(), u"Showing 1 home video in 1 folder"_s);
    page->chooseKind(u"Image"_s);
    EXPECT_EQ(page->findChild<QLabel*>(u"homeMediaEmpty"_s)->text(), u"No photos in the library yet."_s);
}

TEST_F(HomeMediaDeleteFlowTest, AFileThatCouldBeSmallerCarriesItsBadge) {
    const QString beach = rows()[0].filePath;
    QListView* view = page->content();
    const int entry = 1;  // "Summer", then beach
    // Confirms that entry 1 is beach before its rectangle is measured; with another order the test
    // would watch the wrong row.
    ASSERT_EQ(page->model()->itemAt(entry)->filePath, beach);
    const QRect row = view->visualRect(page->model()->index(entry)).adjusted(2, 2, -2, -2);
    // The badge follows the name: somewhere between the thumbnail and the date column.
    const QRect chips(row.left() + 88, row.top(), row.width() - 88 - 34 - 150, row.height());
    // The picture without a badge, against which both later grabs are compared. The strip starts
    // 88 px into the row and leaves out 34 + 150 px at its right end, so a row 600 px wide gives a
    // strip of 600 - 88 - 34 - 150 = 328 px.
    const QImage before = view->viewport()->grab(chips).toImage();
    page->setShrinkCandidates({beach});
    EXPECT_EQ(page->model()->attentionOf(beach).compress, 1);
    EXPECT_EQ(page->model()->attentionOf(beach).audio, 0);
    // Pier was not in the list, so none of its marks may be set.
    EXPECT_FALSE(page->model()->attentionOf(rows()[1].filePath).anySet());
    // Lets pending events run before the strip is grabbed again.
    QCoreApplication::processEvents();
    EXPECT_NE(view->viewport()->grab(chips).toImage(), before);
    // An empty list takes the badge back. The strip must then match the first picture pixel for
    // pixel, so nothing of the badge may remain.
    page->setShrinkCandidates({});
    QCoreApplication::processEvents();
    EXPECT_EQ(view->viewport()->grab(chips).toImage(), before);
}

TEST_F(HomeMediaDeleteFlowTest, OrganiseTakesTheSelectedVisibleFiles) {
    auto* organise = page->findChild<QPushButton*>(u"home-organise-selected"_s);
    ASSERT_NE(organise, nullptr);
    EXPECT_FALSE(organise->isEnabled());
    // Snow is picked before beach, the reverse of the display order, so a list in click order
    // would fail the comparison below.
    page->toggleSelected(rows()[2].filePath);
    page->toggleSelected(rows()[0].filePath);
    organise->click();
    // In display order: the Summer folder before Winter.
    EXPECT_EQ(organised, (QStringList{rows()[0].filePath, rows()[2].filePath}));
    // The button is for home videos and has to go when another kind is chosen. isVisibleTo() asks
    // about the page only, whether or not the window itself is on screen.
    page->chooseKind(u"Image"_s);
    EXPECT_FALSE(organise->isVisibleTo(page));
}

TEST_F(HomeMediaDeleteFlowTest, TwoPhotosAreComparedAndThePickedOneLeaves) {
    QStringList photos;
    for (const QString& name : {u"Trip/one.png"_s, u"Trip/two.png"_s, u"Trip/three.png"_s}) {
        // writeFile() creates the file and its folder; picture.save() then overwrites it with a
        // real PNG, because the comparison has to decode it.
        const QString path = writeFile(root, name);
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(path));
        LibraryMediaItem row;
        row.filePath = path;
        row.fileName = QFileInfo(path).fileName();
        row.extension = u".png"_s;
        row.mediaType = u"Image"_s;
        ASSERT_TRUE(saveLibraryMediaItem(*database(), row).has_value());
        photos << path;
    }
    // Nothing here asks the page to reload: saving the rows is enough, and the next rowsShown
    // tells that it has taken them in.
    QSignalSpy arrived(page, &HomeMediaPage::rowsShown);
    ASSERT_TRUE(arrived.wait(5000));
    page->chooseKind(u"Image"_s);
    auto* compare = page->findChild<QPushButton*>(u"home-compare-selected"_s);
    // Comparing needs exactly two photos. The button stays disabled with one and with three, and
    // is enabled once the second toggle of the third photo deselects it.
    page->toggleSelected(photos[0]);
    EXPECT_FALSE(compare->isEnabled());
    page->toggleSelected(photos[1]);
    page->toggleSelected(photos[2]);
    EXPECT_FALSE(compare->isEnabled());  // three photos
    page->toggleSelected(photos[2]);
    ASSERT_TRUE(compare->isEnabled());

    // The photos area's comparison, as start-up wires it.
    PhotosProvider photosArea({*database(), center, *settings, gate, dir.filePath(u"photos"_s)});
    // Made after the provider it refers to and so destroyed before it. Both stay alive to the end
    // of the test, while the comparison is in use.
    PhotoScreenHooks hooks(photosArea);
    QSignalSpy opened(page, &HomeMediaPage::comparisonOpened);
    compare->click();
    // Checked without waiting, because the page emits the signal during the click.
    ASSERT_EQ(opened.size(), 1);
    // The signal carries a plain QDialog; the cast shows that the photos area's own comparison was
    // opened.
    auto* comparison = qobject_cast<ComparePhotosDialog*>(opened[0][0].value<QDialog*>());
    ASSERT_NE(comparison, nullptr);
    // The pane loads its picture after the dialog has opened, so its size is read only once it has
    // settled.
    QSignalSpy settled(&comparison->pane(0), &ViewerPicture::settled);
    ASSERT_TRUE(settled.wait(5000));
    EXPECT_EQ(comparison->pane(0).picture().size(), QSize(40, 30));
    auto* dimensions = comparison->findChild<QLabel*>(u"photo-compare-dimensions-A"_s);
    // The label has a wait of its own because its text need not arrive together with the picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dimensions->text() == u"40 × 30"_s; }, 5000));

    auto* remover = page->findChild<LibraryEntryRemover*>();
    QSignalSpy questions(remover, &LibraryEntryRemover::questionShown);
    QSignalSpy finished(remover, &LibraryEntryRemover::finished);
    // Side A shows the photo first in order, one.png. Its button goes through the page's
    // LibraryEntryRemover, so the same question appears as for a selection on the page.
    comparison->findChild<QPushButton*>(u"photo-compare-remove-A"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !questions.isEmpty(); }, 5000));
    auto* question = questions[0][0].value<RemoveOrDeleteDialog*>();
    EXPECT_EQ(question->texts().quotedName, u"\"one.png\""_s);
    QTest::mouseClick(question->removeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));
    // Three videos and three photos make six rows; one removal leaves five. The file itself stays
    // on disk, as the next check shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 5U; }, 5000));
    EXPECT_TRUE(QFile::exists(photos[0]));
}

TEST_F(HomeMediaDeleteFlowTest, TheItemMenuOffersWhatTheKindAllows) {
    const auto entriesOf = [this](const QString& path) {
        // The caller owns the returned menu. It is deleted when the lambda ends, so only copies of
        // the texts leave it.
        std::unique_ptr<QMenu> menu(page->itemMenu(path));
        QStringList texts;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) texts << action->text();
        return texts;
    };
    EXPECT_EQ(entriesOf(rows()[0].filePath),
              (QStringList{u"Preview"_s, u"Open folder"_s, u"Send to Switching Yard — Not part of this build yet"_s,
                           u"This is a TV show / movie…"_s, u"Put back in TV Shows / Movies"_s,
                           u"Remove or delete…"_s, u"Copy path"_s}))
        << "an action without its service is shown disabled with the reason";
    LibraryMediaItem song;
    song.filePath = writeFile(root, u"Music/song.mp3"_s, "audio");
    song.fileName = u"song.mp3"_s;
    song.extension = u".mp3"_s;
    song.mediaType = u"Music"_s;
    ASSERT_TRUE(saveLibraryMediaItem(*database(), song).has_value());
    // The page picks up the saved song by itself, and the Music kind is chosen only after that
    // reload.
    QSignalSpy shown(page, &HomeMediaPage::rowsShown);
    ASSERT_TRUE(shown.wait(5000));
    page->chooseKind(u"Music"_s);
    // A song gets neither a preview nor the entries about shows and movies; what is left works for
    // any file.
    EXPECT_EQ(entriesOf(song.filePath), (QStringList{u"Open folder"_s, u"Remove or delete…"_s, u"Copy path"_s}));
}

TEST_F(HomeMediaDeleteFlowTest, ARemovalLeavesTheFilesAndCanBeUndone) {
    page->toggleSelected(rows()[0].filePath);
    page->toggleSelected(rows()[1].filePath);
    answer(&RemoveOrDeleteDialog::removeButton);
    EXPECT_EQ(texts.title, u"Remove or delete 2 files?"_s);
    // Two of the three rows leave, while the files stay where they are.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 1U; }, 5000));
    EXPECT_TRUE(QFile::exists(root + u"/Summer/beach.mp4"_s));
    // Files that left the library must also leave the selection, or a later action would still
    // count them.
    EXPECT_EQ(page->selection().visibleCount(), 0);

    // The button is looked up in the whole window and may appear after the rows are gone. The wait
    // stores what it finds, so undo is not null once the assertion has passed.
    QPushButton* undo = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (undo = window->findChild<QPushButton*>(u"library-removal-undo"_s)) != nullptr; }, 5000));
    undo->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 3U; }, 5000));
}

TEST_F(HomeMediaDeleteFlowTest, ADeletedVideoGoesToTheTrashAndComesBackWithItsRow) {
    // A copy, because rows() no longer holds beach after the deletion and its path is still needed
    // below.
    const LibraryMediaItem beach = rows()[0];
    page->toggleSelected(beach.filePath);
    answer(&RemoveOrDeleteDialog::deleteButton);
    EXPECT_EQ(texts.quotedName, u"\"beach.mp4\""_s);
    ASSERT_TRUE(waitForNotice(u"Moved to the trash"_s));
    EXPECT_FALSE(QFile::exists(beach.filePath));
    // The row goes together with the file: three rows become two.
    ASSERT_EQ(rows().size(), 2U);

    const std::vector<TrashEntry> trashed = listTrash({root});
    ASSERT_EQ(trashed.size(), 1U);
    // The database is passed along so that the library row returns with the file; the next checks
    // look at both halves.
    const TrashRestoreResult restored = restoreFromTrash(trashed.front(), database().get(), {root});
    EXPECT_TRUE(restored.libraryRowRestored);
    EXPECT_TRUE(QFile::exists(beach.filePath));
    ASSERT_EQ(rows().size(), 3U);
}

TEST_F(HomeMediaDeleteFlowTest, PutBackReturnsAFilmAsItWasAndTheRestByTheirNames) {
    // A film that the identification moved to Home media keeps a snapshot of its row.
    LibraryMovie film;
    film.filePath = writeFile(root, u"Films/Heat.1995.mkv"_s, "film");
    film.fileName = u"Heat.1995.mkv"_s;
    film.extension = u".mkv"_s;
    film.title = u"Heat"_s;
    film.year = u"1995"_s;
    film.matchStatus = u"Matched"_s;
    ASSERT_TRUE(saveLibraryMovie(*database(), film).has_value());
    // Read back for the id that the database gave the film, which the move below needs.
    const auto films = database()->run([](DbSession& s) { return selectWhere<LibraryMovies>(s); });
    ASSERT_TRUE(films && films->size() == 1U);
    HomeVideoRouting routing({*database(), *settings, clock, {}});
    // value_or(0) turns a failed move into 0, so the one comparison covers both an error and a
    // wrong count.
    ASSERT_EQ(routing.moveToHomeVideos(u"No match"_s, {}, {films->front().id}).value_or(0), 1);
    QSignalSpy arrived(page, &HomeMediaPage::rowsShown);
    // The three videos from SetUp and the film that was just moved.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->model()->visible().size() == 4U; }, 5000));

    // The folder menu of "Films" puts its one video back; then the two of Summer.
    std::unique_ptr<QMenu> menu(page->folderMenu(page->model()->groups()[0].key));
    QStringList texts;
    for (QAction* action : menu->actions()) texts << action->text();
    // The number in brackets is the folder's count of videos. Films sorts before Summer and
    // Winter, so group 0 holds just this one.
    EXPECT_EQ(texts, (QStringList{u"This is a TV show / movie… (1)"_s, u"Put back in TV Shows / Movies (1)"_s,
                                  u"Open folder"_s, u"Send all to Switching Yard (1) — Not part of this build yet"_s}));
    // One spy covers both rounds: moved[0] is the folder menu's, moved[1] that of the direct
    // putBack() call.
    QSignalSpy moved(page, &HomeMediaPage::movedToLibrary);
    // Action 1 is "Put back", by the list checked just above.
    menu->actions()[1]->trigger();
    ASSERT_TRUE(moved.wait(5000));
    EXPECT_EQ(moved[0][0].toInt(), 1);
    EXPECT_TRUE(waitForNotice(u"Put back 1 file"_s));
    auto back = database()->run([](DbSession& s) { return selectWhere<LibraryMovies>(s); });
    ASSERT_TRUE(back && back->size() == 1U);
    // The film returns with its earlier match, not as a fresh row that would need identifying
    // again.
    EXPECT_EQ(back->front().matchStatus, u"Matched"_s);
    EXPECT_EQ(back->front().title.value_or(QString()), u"Heat"_s);

    // Only beach and pier are put back; snow stays behind and is the one row counted further down.
    std::vector<LibraryMediaItem> summer;
    for (const LibraryMediaItem& item : rows())
        if (item.filePath.contains(u"/Summer/"_s)) summer.push_back(item);
    page->putBack(summer);
    ASSERT_TRUE(moved.wait(5000));
    EXPECT_EQ(moved[1][0].toInt(), 2);
    EXPECT_TRUE(waitForNotice(u"Put back 2 files"_s));
    EXPECT_EQ(rows().size(), 1U);
    auto audits = audit->queryAuditLog(10).result();
    ASSERT_TRUE(audits.has_value());
    // Three files went back in two calls, and two records are expected: one for each call, not for
    // each file.
    EXPECT_EQ(std::count_if(audits->begin(), audits->end(),
                            [](const AuditLogEntry& e) { return e.operation == u"restore_from_home_videos"_s; }),
              2);
}

TEST_F(HomeMediaDeleteFlowTest, AskingWhatVideosAreHandsTheirIdsOnAndAnEmptyKindSaysSo) {
    // Returns true once an entry with exactly this text has been triggered, and false when the
    // menu has none, so a changed label fails the assertion at the call.
    const auto trigger = [](QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions())
            if (action->text() == text) return action->trigger(), true;
        return false;
    };
    std::unique_ptr<QMenu> item(page->itemMenu(rows()[2].filePath));
    ASSERT_TRUE(trigger(item.get(), u"This is a TV show / movie…"_s));
    // The Summer folder: its two videos at once.
    std::unique_ptr<QMenu> folder(page->folderMenu(page->model()->groups()[0].key));
    ASSERT_TRUE(trigger(folder.get(), u"This is a TV show / movie… (2)"_s));
    // No wait is needed, since the callback runs within trigger(). The file's menu gives a list of
    // one id, the folder's menu a list of two.
    ASSERT_EQ(reclassified.size(), 2U);
    EXPECT_EQ(reclassified[0], (std::vector<qint64>{rows()[2].id}));
    EXPECT_EQ(reclassified[1], (std::vector<qint64>{rows()[0].id, rows()[1].id}));

    QSignalSpy moved(page, &HomeMediaPage::movedToLibrary);
    // With the last home videos gone the kind shows its empty panel.
    page->putBack(rows());
    ASSERT_TRUE(moved.wait(5000));
    // The signal reports the move, but the page's list may empty a little later, so it is awaited
    // separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->model()->visible().empty(); }, 5000));
    auto* empty = page->findChild<QWidget*>(u"homeVideosEmptyState"_s);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    // The texts of all labels in the panel are gathered, so the check does not depend on which
    // label holds the heading.
    QStringList labels;
    for (QLabel* label : empty->findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(u"No home videos yet"_s));
}

}  // namespace
}  // namespace vlx::test
