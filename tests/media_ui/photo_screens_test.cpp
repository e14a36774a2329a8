// The photo screens with real services: the Convert photos dialog follows
// its choices (destination, custom numbers, a conversion already running)
// and starts the real conversion; a picture thumbnail of a TIFF photo draws
// from its rendition once the photo caches are its source.
#include "app/core/process_runner.h"
#include "app/core/processing_center.h"
#include "app/media/photos/photo_convert_job.h"
#include "app/media/photos/picture_caches.h"
#include "app/media/photos/ui/photo_convert_dialog.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/picture_thumbnail.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scale_state.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Has FFmpeg draw one frame of its test pattern at the given size, such as "640x480". The
// extension of the path selects the format, so the same helper makes the JPEG and TIFF files. A
// failed run is reported by the expectation, and the path is returned either way.
QString photoOnDisk(const QString& path, const QString& size) {
    ProcessRequest request(u"/usr/bin/ffmpeg"_s,
                           {u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                            u"testsrc=size="_s + size, u"-frames:v"_s, u"1"_s, path},
                           std::chrono::seconds(60));
    EXPECT_TRUE(ProcessRunner().run(request).succeeded());
    return path;
}

template <class W>
W* named(QWidget& parent, const QString& name) {
    // Searches the whole tree below the parent, so nested widgets are found too; the check adds
    // the name to the failure output.
    W* found = parent.findChild<W*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Gives each test its own directory, database and conversion job. Members are destroyed in reverse
// order, so the job goes before the center and database it was built on, and the directory goes
// last.
class PhotoScreensTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        job = std::make_unique<PhotoConvertJob>(*database, center);
    }
    // A conversion may still be running when a test body ends; waiting here keeps the job and its
    // directory alive until it is idle.
    void TearDown() override { ASSERT_TRUE(job->waitForIdle(60000)); }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    ProcessingCenter center{QString{}};
    std::unique_ptr<PhotoConvertJob> job;
};

TEST_F(PhotoScreensTest, TheDialogFollowsItsChoicesAndStartsTheConversion) {
    const QString photo = photoOnDisk(dir.filePath(u"beach.jpg"_s), u"640x480"_s);
    PhotoConvertRequest request{{photo}, {{true, u"Pictures with see-through areas get a white background as JPEG."_s}}};
    PhotoConvertDialog dialog(request, *job);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), u"Convert beach.jpg"_s);

    named<QPushButton>(dialog, u"photo-recipe-shrink"_s)->click();
    EXPECT_TRUE(named<QRadioButton>(dialog, u"photo-destination-in-place"_s)->isChecked());
    named<QPushButton>(dialog, u"photo-recipe-icon"_s)->click();
    QRadioButton* inPlace = named<QRadioButton>(dialog, u"photo-destination-in-place"_s);
    // This recipe rules out converting in place, so the choice that the previous recipe made moves
    // to "beside" instead of staying on a disabled button.
    EXPECT_FALSE(inPlace->isEnabled());
    EXPECT_TRUE(named<QRadioButton>(dialog, u"photo-destination-beside"_s)->isChecked());

    // "Custom" after "Web image" starts from its 1920 px long edge.
    named<QPushButton>(dialog, u"photo-recipe-web"_s)->click();
    named<QPushButton>(dialog, u"photo-recipe-custom"_s)->click();
    QLineEdit* longEdge = named<QLineEdit>(dialog, u"photo-custom-long-edge"_s);
    EXPECT_EQ(longEdge->text(), u"1920"_s);
    QPushButton* start = named<QPushButton>(dialog, u"photo-convert-start"_s);
    longEdge->clear();
    // Typed as key events, so the check runs on each keystroke without Enter or a change of focus.
    // 7 is below the lower limit of 8; the two zeros typed later make it 700, which is in range.
    QTest::keyClicks(longEdge, u"7"_s);
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(named<QLabel>(dialog, u"photo-convert-message"_s)->text(), u"Type a long edge between 8 and 20000 pixels."_s);
    QTest::keyClicks(longEdge, u"00"_s);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_EQ(named<QLabel>(dialog, u"photo-convert-summary"_s)->text(),
              u"1 photo → JPEG, 700 px long edge, quality 82, location removed"_s);

    start->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // No event loop has run since the click, so the job must report itself as running as soon as
    // it is started.
    EXPECT_TRUE(job->state().running);
    // A second dialog refuses to start until the first run has ended.
    PhotoConvertDialog second(request, *job);
    QPushButton* secondStart = named<QPushButton>(second, u"photo-convert-start"_s);
    EXPECT_FALSE(secondStart->isEnabled());
    EXPECT_TRUE(named<QLabel>(second, u"photo-convert-message"_s)->text().startsWith(u"Another photo conversion"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !job->state().running; }, 60000));
    // Nobody touches the second dialog: it must follow the job's state by itself and have its
    // button enabled by the time the wait sees the run end.
    EXPECT_TRUE(secondStart->isEnabled());
    ASSERT_TRUE(job->state().lastRun);
    ASSERT_EQ(job->state().lastRun->results.size(), 1u);
    EXPECT_TRUE(job->state().lastRun->results[0].converted());
}

TEST_F(PhotoScreensTest, TheDialogsWidthFollowsTheUiScale) {
    // The scope installed on the window gets pointers to the theme and the scale, so both are
    // declared before the window and outlive it.
    SettingsStore store(dir.filePath(u"settings.json"_s));
    ThemeState theme(store);
    UiScaleState scale;
    QWidget window;
    window.resize(1280, 720);
    installUiScope(&window, &theme, &scale);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString photo = photoOnDisk(dir.filePath(u"beach.jpg"_s), u"64x48"_s);
    PhotoConvertDialog dialog(PhotoConvertRequest{{photo}, {}}, *job, &window);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Read after the dialog is exposed, so that the wait below sees the change of scale and not
    // the first layout.
    const int plain = dialog.maximumWidth();
    scale.setFactor(1.5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.maximumWidth() != plain; }, 5000));
    // The expected width is computed with the dialog's own scale from the unscaled 760, not as a
    // fixed pixel count.
    EXPECT_EQ(dialog.maximumWidth(), px(responsiveScaleOf(&dialog).scaleByWidth(760)));
    EXPECT_GT(dialog.maximumWidth(), plain);
    dialog.reject();
}

TEST_F(PhotoScreensTest, ATiffThumbnailDrawsFromItsRendition) {
    const QString tiff = photoOnDisk(dir.filePath(u"scan.tif"_s), u"400x300"_s);
    PictureCaches caches(dir.filePath(u"cache"_s));
    // The lambda refers to the local caches, and it is set before the thumbnail exists so that its
    // first decode already goes through them.
    thumbnailPictureHook().fill([&caches](const QString& path, int pixels, std::stop_token shown) {
        return caches.tilePicture(
            path, [pixels](const QString& source) { return decodeSquareThumbnail(source, pixels); }, shown);
    });
    QThreadPool pool;
    PictureThumbnail thumbnail(tiff, QIcon(), 40, &pool);
    QSignalSpy decoded(&thumbnail, &PictureThumbnail::decoded);
    // The outcome is kept instead of asserted at once: the pool must be drained and the hook
    // cleared before a failed assertion can leave the test and destroy the caches they use.
    const bool arrived = decoded.wait(30000);
    pool.waitForDone(30000);
    thumbnailPictureHook().clear();
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(decoded.at(0).at(0).toBool());
    EXPECT_FALSE(thumbnail.showsFallback());
    // The stored rendition shows that the picture came through the caches and not from reading the
    // TIFF directly.
    EXPECT_TRUE(caches.existingRendition(tiff, PictureCaches::Rendition::thumb));
}

}  // namespace
}  // namespace vlx
