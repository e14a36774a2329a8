// The Home media page over a real encrypted library, drawing its thumbnails
// with the photos area's tiles as start-up wires them: each photo's own
// pixels on its tile under its folder's header in the gallery, the jump bar
// gliding to a folder, and a home video's poster made by real FFmpeg in the
// list, the video handed to the player on a double click.
#include "app/browse/movies/file_actions.h"
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/core/background_work_gate.h"
#include "app/core/process_runner.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/db/tables/library_media_items.h"
#include "app/home_media/ui/home_media_details.h"
#include "app/home_media/ui/home_media_jump_bar.h"
#include "app/home_media/ui/home_media_model.h"
#include "app/home_media/ui/home_media_page.h"
#include "app/home_media/ui/home_media_thumbnails.h"
#include "app/media/photos/photos_provider.h"
#include "app/media/photos/ui/compare_photos_dialog.h"
#include "app/media/photos/ui/media_tiles.h"
#include "app/media/photos/ui/photo_screen_hooks.h"
#include "app/media/photos/ui/picture_viewer.h"
#include "app/ui_kit/picture_thumbnail.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <thread>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Holds everything a Home media page needs over a temporary library. A test writes its files and
// rows first, then calls openPage, which returns once the page has shown rows; only then do row
// positions and tile colours mean anything.
class HomeMediaGalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(u"app"_s));
        // The provider comes before the hooks because they are built over it, and TearDown drops
        // them in the opposite order.
        photos = std::make_unique<PhotosProvider>(
            PhotosProvider::Services{*database, center, settings, gate, dir.filePath(u"appdata"_s)});
        // As start-up wires Home media to the photos area.
        hooks = std::make_unique<PhotoScreenHooks>(*photos);
    }
    void TearDown() override {
        // The page has no parent, so it is deleted by hand, before the services it was given. In a
        // test that never opened one the pointer is null and the delete does nothing.
        delete page;
        hooks.reset();
        photos.reset();
        // Destroying a std::jthread asks it to stop and joins it, so no background read is still
        // running when the database is closed.
        workers.clear();
        (void)closeLibraryDatabase(database);
    }

    // Writes a one-colour picture and its library row. The colour identifies the photo later, when
    // a pixel is read back from the screen.
    QString photo(const QString& relative, const QColor& colour) {
        const QString path = dir.filePath(relative);
        // QImage::save does not create missing folders, so the parent has to exist first.
        QDir().mkpath(QFileInfo(path).path());
        QImage picture(320, 320, QImage::Format_RGB32);
        picture.fill(colour);
        EXPECT_TRUE(picture.save(path));
        save(path, u"Image"_s);
        return path;
    }
    // A one-colour 320 × 240 photo in a format only FFmpeg or libheif read.
    QString encodedPhoto(const QString& relative, const QString& colour) {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        const bool heif = path.endsWith(u".heic"_s);
        // A HEIC is made in two steps, a PNG frame and then heif-enc, while other formats are
        // written straight to their path. The frame lies at the top of the temporary directory and
        // gets no library row, so it never appears on the page.
        const QString frame = heif ? dir.filePath(u"frame.png"_s) : path;
        EXPECT_TRUE(runTool(u"/usr/bin/ffmpeg"_s, {u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s,
                                                   u"lavfi"_s, u"-i"_s, u"color=c="_s + colour + u":size=320x240"_s,
                                                   u"-frames:v"_s, u"1"_s, frame}));
        if (heif) {
            EXPECT_TRUE(runTool(u"/usr/bin/heif-enc"_s, {u"-q"_s, u"90"_s, frame, u"-o"_s, path}));
        }
        save(path, u"Image"_s);
        return path;
    }
    // Photos by name: a red HEIC, then a blue TIFF.
    std::pair<QString, QString> openRedHeicAndBlueTiff() {
        const QString heic = encodedPhoto(u"Trip/IMG_0001.heic"_s, u"red"_s);
        const QString tiff = encodedPhoto(u"Trip/scan.tif"_s, u"blue"_s);
        openPage({1100, 800});
        page->chooseKind(u"Image"_s);
        // Sorting by name fixes the order the callers rely on: IMG_0001.heic at index 0 and
        // scan.tif at index 1.
        page->chooseSort(HomeMediaSort::name);
        return {heic, tiff};
    }
    static bool runTool(const QString& program, const QStringList& arguments) {
        return ProcessRunner().run(ProcessRequest(program, arguments, 60s)).succeeded();
    }
    // Stores only the columns the page tests need. The assertion leaves this helper alone, not the
    // calling test, which carries on with the failure recorded.
    void save(const QString& path, const QString& type) {
        LibraryMediaItem row;
        row.filePath = path;
        row.fileName = QFileInfo(path).fileName();
        // QFileInfo::suffix gives the part after the last dot without the dot, so it is put back:
        // scan.tif is stored as ".tif".
        row.extension = u"."_s + QFileInfo(path).suffix();
        row.mediaType = type;
        ASSERT_TRUE(saveLibraryMediaItem(*database, row).has_value());
    }
    void openPage(QSize size) {
        HomeMediaPageServices services;
        services.database = database;
        // Each piece of work gets a thread of its own, kept in the fixture. The stop token is the
        // thread's, so clearing the list in TearDown also tells the work to end.
        services.runInBackground = [this](std::function<void(std::stop_token)> work) {
            workers.emplace_back([work = std::move(work)](std::stop_token stop) { work(stop); });
        };
        services.clock = &clock;
        services.settings = &settings;
        services.removal = std::make_shared<LibraryRemoval>(database, exclusions, clock);
        // No player starts; the target is only noted, so a test can check which file would have
        // been played.
        services.openPlayer = [this](QWidget*, const FileActionTarget& target) { played.push_back(target); };
        page = new HomeMediaPage(std::move(services));
        // The spy is attached before the page is shown, so the first rowsShown cannot slip past
        // it.
        QSignalSpy shown(page, &HomeMediaPage::rowsShown);
        page->resize(size);
        page->show();
        ASSERT_TRUE(shown.wait(5000));
    }
    QListView* view() const { return page->content(); }
    // The colour at the middle of a viewer's picture as it is on screen.
    static QColor middleColour(ViewerPicture& picture) {
        // Grabbing renders the widget itself, so the colour is the one drawn after scaling, not a
        // value taken from the loaded file. The centre is measured on the grabbed image and needs
        // no pixel ratio.
        const QImage shot = picture.grab().toImage();
        return shot.pixelColor(shot.rect().center());
    }
    // The colour at the middle of the picture area of the `column`th tile of a gallery row.
    QColor tileColour(const QImage& shot, int row, int column) const {
        const QRect cell =
            HomeMediaDelegate::tileCell(view()->visualRect(page->model()->index(row)), page->model()->columns(), column);
        // The lowest 45 pixels of the cell are left out before halving. In a cell 245 high the
        // sample is taken 100 below the top.
        const QPoint middle(cell.center().x(), cell.top() + (cell.height() - 45) / 2);
        // Cell positions are in logical pixels but the grab is in device pixels. At a ratio of 2
        // the point (50, 40) is read at (100, 80).
        return shot.pixelColor(middle * shot.devicePixelRatio());
    }

    // Declared first because the settings file lies inside it, and so removed last. The settings,
    // the exclusions and the processing center below also rely on the clock declared before them.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    test::ManualClock clock;
    SettingsStore settings{dir.filePath(u"settings.json"_s), &clock};
    ScanExclusions exclusions{settings, clock};
    BackgroundWorkGate gate;
    ProcessingCenter center{QString(), &clock};
    std::unique_ptr<PhotosProvider> photos;
    std::unique_ptr<PhotoScreenHooks> hooks;
    std::list<std::jthread> workers;
    // Owned by the fixture through a plain pointer and set by openPage.
    HomeMediaPage* page = nullptr;
    std::vector<FileActionTarget> played;
};

TEST_F(HomeMediaGalleryTest, WhileTheLibraryIsReadARingShows) {
    // The read answers on the event loop, which has not run yet.
    std::vector<std::function<void(std::stop_token)>> held;
    HomeMediaPageServices services;
    services.database = database;
    // The work is kept but never run, so the page stays in its reading state for the whole test.
    services.runInBackground = [&held](std::function<void(std::stop_token)> work) { held.push_back(std::move(work)); };
    services.clock = &clock;
    services.settings = &settings;
    // This test builds its own page instead of calling openPage, which would wait for rows that
    // never come here. The held work is declared earlier and so outlives the page.
    auto reading = std::make_unique<HomeMediaPage>(std::move(services));
    reading->resize(900, 600);
    reading->show();
    auto* ring = reading->findChild<QWidget*>(u"homeMediaLoading"_s);
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    // Until the read has answered, the page must not claim that the library is empty.
    EXPECT_FALSE(reading->findChild<QLabel*>(u"homeMediaEmpty"_s)->isVisible());
}

TEST_F(HomeMediaGalleryTest, EachPhotoShowsItsOwnPixelsUnderItsFolder) {
    const QString red = photo(u"Trip/red.png"_s, Qt::red);
    const QString blue = photo(u"Trip/blue.png"_s, Qt::blue);
    const QString green = photo(u"Home/green.png"_s, Qt::green);
    openPage({1100, 800});
    QSignalSpy changed(page->thumbnails(), &HomeMediaThumbnails::pictureArrived);
    page->chooseKind(u"Image"_s);
    page->chooseGrouping(HomeMediaGrouping::folder);
    page->chooseSort(HomeMediaSort::folder);

    // A header before each folder's row of tiles.
    ASSERT_EQ(page->model()->rowCount(), 4);
    // The four rows are the Home header, its green tile, the Trip header, and one row with Trip's
    // two photos.
    EXPECT_EQ(page->model()->index(0).data().toString(), u"Home"_s);
    EXPECT_EQ(page->model()->index(2).data().toString(), u"Trip"_s);
    ASSERT_EQ(page->model()->itemsAt(3).size(), 2U);
    // With at least four columns both Trip photos fit on one row, which the tile positions below
    // depend on.
    EXPECT_GE(page->model()->columns(), 4);
    QSet<QString> arrived;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Pictures arrive in no fixed order and a path may be reported more than once, so the
            // paths go into a set and the wait ends when all three are in it.
            for (const QList<QVariant>& signal : changed) arrived.insert(signal[0].toString());
            return arrived.contains(red) && arrived.contains(blue) && arrived.contains(green);
        },
        10000));
    // Lets pending repaints run, so that the grab shows the arrived pictures.
    QCoreApplication::processEvents();
    const QImage shot = view()->viewport()->grab().toImage();
    const QColor home = tileColour(shot, 1, 0);
    // The limits leave room for scaling and blending at the edges while still telling pure green,
    // blue and red apart.
    EXPECT_GT(home.green(), 200);
    EXPECT_LT(home.red(), 60);
    // Blue sorts before red by name.
    const QColor first = tileColour(shot, 3, 0);
    const QColor second = tileColour(shot, 3, 1);
    EXPECT_GT(first.blue(), 200);
    EXPECT_LT(first.red(), 60);
    EXPECT_GT(second.red(), 200);
    EXPECT_LT(second.blue(), 60);
    // The folder's header stacks its first photos, the first on top.
    const double side = responsiveScaleOf(view()).scaleByWidth(36);
    const QRectF stack = HomeMediaDelegate::headerStackRect(view()->visualRect(page->model()->index(2)), side, 2);
    // Samples the middle of the topmost picture, half a side in from the stack's corner. With a
    // side of 36 that is 18 pixels right and down.
    const QColor onTop = shot.pixelColor((stack.topLeft() + QPointF(side / 2, side / 2)).toPoint() * shot.devicePixelRatio());
    EXPECT_GT(onTop.blue(), 200);
    EXPECT_LT(onTop.red(), 60);
    // A click on a tile's check box selects that photo only.
    const QRect cell = HomeMediaDelegate::tileCell(view()->visualRect(page->model()->index(3)),
                                                   page->model()->columns(), 1);
    // Column 1 holds the red photo, the second by name, so red has to be selected and its
    // neighbour blue must not be.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, HomeMediaDelegate::checkRect(cell, true).center());
    EXPECT_TRUE(page->selection().isSelected(red));
    EXPECT_FALSE(page->selection().isSelected(blue));
}

// A gallery's picture tiles decode on the photos area's own pool, so that
// scrolling through thousands of photos never holds up the application's
// shared one.
TEST_F(HomeMediaGalleryTest, PictureTilesDecodeApartFromTheSharedPool) {
    hooks.reset();  // this test's own hook stands in
    const QString path = photo(u"Photos/red.png"_s, Qt::red);
    // Atomic because the hook may run on another thread than the one that reads the counts.
    std::atomic<int> decodes{0};
    std::atomic<int> onShared{0};
    thumbnailPictureHook().fill([&](const QString& picture, int pixels, std::stop_token) {
        ++decodes;
        if (QThreadPool::globalInstance()->contains(QThread::currentThread())) ++onShared;
        return decodeSquareThumbnail(picture, pixels);
    });
    std::unique_ptr<QWidget> tile(makeMediaTile(u"Image"_s, path, QIcon(), 40, *photos));
    auto* picture = qobject_cast<PictureTile*>(tile.get());
    ASSERT_NE(picture, nullptr);
    QSignalSpy settled(picture, &PictureTile::settled);
    const bool arrived = settled.wait(10000);
    // Cleared before anything is asserted. The hook refers to local variables, and a failing
    // assertion returns at once, which would leave it pointing at counters that no longer exist.
    thumbnailPictureHook().clear();
    ASSERT_TRUE(arrived);
    // Exactly one decode also shows that this hook was really used; without that, a shared-pool
    // count of zero would prove nothing.
    EXPECT_EQ(decodes.load(), 1);
    EXPECT_EQ(onShared.load(), 0);
}

TEST_F(HomeMediaGalleryTest, ThePreviewedPhotosDetailsShowItAndOpenTheViewerOnTheView) {
    photo(u"Trip/blue.png"_s, Qt::blue);
    const QString red = photo(u"Trip/red.png"_s, Qt::red);
    openPage({1100, 800});
    page->chooseKind(u"Image"_s);
    page->chooseSort(HomeMediaSort::name);
    page->showDetails(red);
    HomeMediaDetails* details = page->details();
    ASSERT_TRUE(details->isVisible());
    // The spy is attached after the details were asked for, which works because the preview
    // settles later, from the event loop.
    QSignalSpy settled(details, &HomeMediaDetails::previewSettled);
    ASSERT_TRUE(settled.wait(10000));
    EXPECT_TRUE(settled[0][0].toBool());
    const QStringList fields = details->fieldsText().split(u'\n');
    // QStringList::value returns an empty string past the end, so a missing line fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(fields.value(0), u"Type: Image"_s);
    EXPECT_EQ(fields.value(1), u"File: red.png"_s);
    EXPECT_TRUE(fields.contains(u"Path: "_s + red));
    EXPECT_EQ(details->findChild<QLabel*>(u"homeMediaDetailsName"_s)->text(), u"red"_s);

    QSignalSpy viewers(page, &HomeMediaPage::viewerOpened);
    auto* preview = details->findChild<QWidget*>(u"homeMediaPreview"_s);
    ASSERT_NE(preview, nullptr);
    // "Click to view full size" follows a zoom glyph.
    const auto* zoom = preview->findChild<QLabel*>(u"homeMediaZoomIcon"_s);
    ASSERT_NE(zoom, nullptr);
    EXPECT_FALSE(zoom->pixmap().isNull());
    QTest::mouseClick(preview, Qt::LeftButton);
    ASSERT_EQ(viewers.size(), 1);
    // The signal carries a plain QDialog pointer, so the cast also checks which kind of viewer was
    // opened.
    auto* viewer = qobject_cast<PictureViewer*>(viewers[0][0].value<QDialog*>());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->index(), 1);  // blue, then red
    viewer->reject();

    details->findChild<QToolButton*>(u"homeMediaDetailsClose"_s)->click();
    EXPECT_FALSE(details->isVisible());
}

TEST_F(HomeMediaGalleryTest, TheJumpBarGlidesToAFolder) {
    for (const QString& folder : {u"Alps"_s, u"Beach"_s, u"City"_s, u"Dunes"_s, u"Elms"_s, u"Fjord"_s})
        photo(folder + u"/one.png"_s, Qt::darkCyan);
    // The window is kept low so that six folders do not fit and there is something to scroll.
    openPage({900, 500});
    page->chooseKind(u"Image"_s);
    page->chooseGrouping(HomeMediaGrouping::folder);
    HomeMediaJumpBar* bar = page->jumpBar();
    ASSERT_TRUE(bar->isVisible());
    QStringList labels;
    for (const HomeMediaJumpEntry& entry : bar->shownEntries()) labels << entry.label;
    EXPECT_EQ(labels, (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s}));

    QScrollBar* scroll = view()->verticalScrollBar();
    // The scroll range is known only after the list has been laid out, and the target below is
    // worked out from it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroll->maximum() > 0; }, 3000));
    // Groups count from zero in the order of the bar, Alps 0 to Fjord 5, so 4 is Elms.
    const int elms = page->model()->entryOfGroup(4);
    // The list still stands at 0, so the header's top in the viewport is also its scroll position.
    // A header near the end cannot reach the top: at 900 with a maximum of 700, the glide stops at
    // 700.
    const int expected = std::min(scroll->maximum(), view()->visualRect(page->model()->index(elms)).top());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->slotRect(4).center());
    // The bar moves there gradually, so the final value is awaited rather than read straight after
    // the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroll->value() == expected; }, 3000));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->slotRect(0).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroll->value() == 0; }, 3000));

    // Without grouping there are no headers and no jump bar.
    page->chooseGrouping(HomeMediaGrouping::none);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(page->model()->index(0).data(HomeMediaModel::isHeaderRole).toBool());
}

TEST_F(HomeMediaGalleryTest, AHomeVideoGetsItsPosterAndPlaysOnADoubleClick) {
    const QString clip = dir.filePath(u"Summer/beach day.mp4"_s);
    QDir().mkpath(QFileInfo(clip).path());
    ASSERT_TRUE(ProcessRunner()
                    .run(ProcessRequest(u"/usr/bin/ffmpeg"_s,
                                        {u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s,
                                         u"-i"_s, u"testsrc2=size=320x240:rate=10:duration=3"_s, u"-c:v"_s,
                                         u"libx264"_s, u"-preset"_s, u"ultrafast"_s, clip},
                                        60s))
                    .succeeded());
    save(clip, u"HomeVideo"_s);
    openPage({900, 500});
    QSignalSpy changed(page->thumbnails(), &HomeMediaThumbnails::pictureArrived);
    // Without grouping there is no header, which makes row 0 the video itself for the double click
    // below.
    page->chooseGrouping(HomeMediaGrouping::none);
    ASSERT_FALSE(page->model()->gallery());
    // The wait is long because the poster comes from a real FFmpeg run.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::any_of(changed.begin(), changed.end(), [&](const QList<QVariant>& s) { return s[0] == clip; }); },
        30000));

    const QRect row = view()->visualRect(page->model()->index(0));
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(played.size(), 1U);
    EXPECT_EQ(played[0].path, clip);
    EXPECT_EQ(played[0].displayName, u"beach day.mp4"_s);

    // By folder, the header's "More" opens the folder's menu.
    page->chooseGrouping(HomeMediaGrouping::folder);
    ASSERT_TRUE(page->model()->index(0).data(HomeMediaModel::isHeaderRole).toBool());
    // QSignalSpy keeps arguments by their registered type, so the menu pointer type is registered
    // before the spy is made.
    qRegisterMetaType<QMenu*>();
    QSignalSpy menus(page, &HomeMediaPage::folderMenuOpened);
    const QRect header = view()->visualRect(page->model()->index(0));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, HomeMediaDelegate::moreRect(header).center());
    // The count is checked right after the click, so the menu must open without blocking the
    // caller until it is closed.
    ASSERT_EQ(menus.size(), 1);
    QStringList entries;
    for (QAction* action : menus[0][0].value<QMenu*>()->actions()) entries << action->text();
    // The number in the entry is the count of videos in the folder, here one.
    EXPECT_TRUE(entries.contains(u"Put back in TV Shows / Movies (1)"_s)) << entries.join(u", "_s).toStdString();
    EXPECT_TRUE(entries.contains(u"Open folder"_s));
    // An open popup takes the mouse and keyboard, so it is closed before the test goes on.
    menus[0][0].value<QMenu*>()->close();
    EXPECT_FALSE(page->model()->index(1).data(HomeMediaModel::isHeaderRole).toBool());  // not folded by it
}

TEST_F(HomeMediaGalleryTest, AListRowCarriesItsBadgesAndItsMoreActionsOpensTheMenuByMouseOrKey) {
    LibraryMediaItem clip;
    clip.filePath = dir.filePath(u"Summer/beach day.mp4"_s);
    clip.fileName = u"beach day.mp4"_s;
    clip.extension = u".mp4"_s;
    clip.mediaType = u"HomeVideo"_s;
    clip.resolution = u"1920x1080"_s;
    clip.duration = u"0:03"_s;
    clip.isMissing = true;
    ASSERT_TRUE(saveLibraryMediaItem(*database, clip).has_value());
    using Badge = HomeMediaDelegate::Badge;
    // Copied from the full row, then emptied: a resolution of only spaces counts as none, just
    // like an absent duration, so no badge is left.
    LibraryMediaItem plain = clip;
    plain.resolution = u"  "_s;
    plain.duration.reset();
    plain.isMissing = false;
    // The order is part of the contract: the missing badge comes first and is the only one with
    // its flag set, then resolution, then duration.
    EXPECT_EQ(HomeMediaDelegate::rowBadges(clip),
              (std::vector<Badge>{{u"Missing"_s, true}, {u"1920x1080"_s, false}, {u"0:03"_s, false}}));
    EXPECT_TRUE(HomeMediaDelegate::rowBadges(plain).empty());

    openPage({900, 500});
    page->chooseGrouping(HomeMediaGrouping::none);
    ASSERT_FALSE(page->model()->gallery());
    const QModelIndex first = page->model()->index(0);
    const QRect more = HomeMediaDelegate::rowMoreRect(view()->visualRect(first));
    // A click outside the visible area would reach no row, so the button has to lie fully inside
    // the viewport.
    ASSERT_TRUE(view()->viewport()->rect().contains(more));
    // The tooltip event is sent directly, which avoids waiting for the hover delay. QToolTip holds
    // one text for the whole application, so the tip is hidden again afterwards.
    QHelpEvent hover(QEvent::ToolTip, more.center(), view()->viewport()->mapToGlobal(more.center()));
    QApplication::sendEvent(view()->viewport(), &hover);
    EXPECT_EQ(QToolTip::text(), u"More actions"_s);
    QToolTip::hideText();

    qRegisterMetaType<QMenu*>();
    QSignalSpy menus(page, &HomeMediaPage::itemMenuOpened);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, more.center());
    ASSERT_EQ(menus.size(), 1);
    QStringList entries;
    for (QAction* action : menus[0][0].value<QMenu*>()->actions()) entries << action->text();
    EXPECT_TRUE(entries.contains(u"Open folder"_s)) << entries.join(u", "_s).toStdString();
    EXPECT_TRUE(entries.contains(u"Copy path"_s));
    menus[0][0].value<QMenu*>()->close();

    // Without a mouse: the row made current, then the menu key.
    view()->setFocus();
    // The menu key has no position of its own; it acts on the current row, so that is set first.
    view()->setCurrentIndex(first);
    QTest::keyClick(view(), Qt::Key_Menu);
    // The spy goes on counting, so the menu opened by key is the second entry.
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[1][0].value<QMenu*>()->objectName(), u"homeMediaItemMenu"_s);
    menus[1][0].value<QMenu*>()->close();
}

// The missing filter's warning icon is red while the filter is off.
TEST_F(HomeMediaGalleryTest, TheMissingFiltersWarningIsRedOnlyWhileItIsOff) {
    LibraryMediaItem clip;
    clip.filePath = dir.filePath(u"Summer/gone.mp4"_s);
    clip.fileName = u"gone.mp4"_s;
    clip.extension = u".mp4"_s;
    clip.mediaType = u"HomeVideo"_s;
    clip.isMissing = true;
    ASSERT_TRUE(saveLibraryMediaItem(*database, clip).has_value());
    openPage({900, 500});
    auto* filter = page->findChild<QPushButton*>(u"home-media-missing-filter"_s);
    ASSERT_NE(filter, nullptr);
    ASSERT_TRUE(filter->isVisible());
    // Counts pixels more than half opaque whose red exceeds both green and blue by over 60. A
    // pixel of (220, 40, 40) counts; a grey of (200, 200, 200) does not. The icon is fetched anew
    // on each call, so a change after the click is seen.
    const auto redInk = [&] {
        const QImage icon = filter->icon().pixmap(16, 16).toImage();
        int red = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const QColor pixel = icon.pixelColor(x, y);
                if (pixel.alpha() > 128 && pixel.red() > pixel.green() + 60 && pixel.red() > pixel.blue() + 60) ++red;
            }
        return red;
    };
    // A handful of tinted edge pixels would not be enough here, while the check after the click
    // allows none at all.
    EXPECT_GT(redInk(), 10);
    filter->click();
    ASSERT_TRUE(filter->isChecked());
    EXPECT_EQ(redInk(), 0);
}

TEST_F(HomeMediaGalleryTest, HeicAndTiffPhotosOpenInTheViewerWithTheirOwnPixels) {
    const auto [heic, tiff] = openRedHeicAndBlueTiff();
    QSignalSpy viewers(page, &HomeMediaPage::viewerOpened);

    page->openItem(heic);
    ASSERT_EQ(viewers.size(), 1);
    auto* single = qobject_cast<PictureViewer*>(viewers[0][0].value<QDialog*>());
    ASSERT_NE(single, nullptr);
    QSignalSpy singleSettled(&single->picture(), &ViewerPicture::settled);
    ASSERT_TRUE(singleSettled.wait(30000));
    // The full 320 × 240 shows that the viewer decoded the photo itself and not a reduced, square
    // thumbnail.
    EXPECT_EQ(single->picture().picture().size(), QSize(320, 240)) << single->picture().message().toStdString();
    const QColor red = middleColour(single->picture());
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.blue(), 60);
    // Closed before the next photo is opened, so that only one viewer is up at a time.
    single->reject();

    page->viewFullSize(tiff);
    ASSERT_EQ(viewers.size(), 2);
    // The second opening is entry 1 of the same spy; entry 0 is the viewer already closed.
    auto* viewer = qobject_cast<PictureViewer*>(viewers[1][0].value<QDialog*>());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->index(), 1);  // IMG_0001.heic, then scan.tif
    QSignalSpy settled(&viewer->picture(), &ViewerPicture::settled);
    ASSERT_TRUE(settled.wait(30000));
    const QColor blue = middleColour(viewer->picture());
    EXPECT_GT(blue.blue(), 200) << viewer->picture().message().toStdString();
    EXPECT_LT(blue.red(), 60);
    viewer->reject();
}

TEST_F(HomeMediaGalleryTest, TwoHeicAndTiffPhotosAreComparedWithTheirSizesAndPixels) {
    const auto [heic, tiff] = openRedHeicAndBlueTiff();
    page->toggleSelected(heic);
    page->toggleSelected(tiff);
    QSignalSpy opened(page, &HomeMediaPage::comparisonOpened);
    page->compareSelection();
    ASSERT_EQ(opened.size(), 1);
    auto* comparison = qobject_cast<ComparePhotosDialog*>(opened[0][0].value<QDialog*>());
    ASSERT_NE(comparison, nullptr);
    for (int side = 0; side < 2; ++side) {
        ViewerPicture& pane = comparison->pane(side);
        // A pane may have settled before a spy could be attached, and the signal would not come
        // again. The picture is therefore looked at first, and the wait happens only when it is
        // still empty.
        ASSERT_TRUE(!pane.picture().isNull() || QSignalSpy(&pane, &ViewerPicture::settled).wait(30000));
    }
    // The HEIC belongs on the first side and the TIFF on the second, so red and blue also prove
    // that the sides are not swapped.
    EXPECT_GT(middleColour(comparison->pane(0)).red(), 200);
    EXPECT_GT(middleColour(comparison->pane(1)).blue(), 200);
    for (const QString& side : {u"A"_s, u"B"_s}) {
        QLabel* dimensions = comparison->findChild<QLabel*>(u"photo-compare-dimensions-"_s + side);
        ASSERT_NE(dimensions, nullptr);
        // The dimensions may be filled in later than the pictures, so each label is awaited on its
        // own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dimensions->text() == u"320 × 240"_s; }, 10000))
            << side.toStdString() << ": " << dimensions->text().toStdString();
    }
    comparison->reject();
}

}  // namespace
}  // namespace vlx
