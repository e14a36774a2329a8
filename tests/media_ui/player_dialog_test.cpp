// The single-file player dialog with a real libmpv player on a clip made by
// ffmpeg, drawn on a private X server, over a real encrypted library whose
// stored segments shade its timeline and offer the Skip button.
#include "app/media/ui/player/player_dialog.h"
#include "app/core/background_work_gate.h"
#include "app/core/process_runner.h"
#include "app/db/tables/media_item_segments.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/media/player/vlx_player_controller.h"
#include "app/media/ui/player/segment_skip_bar.h"
#include "app/media/ui/player/vlx_player_surface.h"
#include "tests/catalog/test_database.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace std::chrono_literals;

class PlayerDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
        clip = dir.filePath(QStringLiteral("Episode.mkv"));
        const ProcessRequest request(
            QStringLiteral("/usr/bin/ffmpeg"),
            {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"),
             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=d=8:size=320x240:rate=25"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("sine=d=8"), QStringLiteral("-shortest"), clip},
            60s);
        ASSERT_TRUE(ProcessRunner().run(request).succeeded());
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    void storeSegments(const std::vector<MediaItemSegmentsCompanion>& segments) {
        ASSERT_TRUE(database->run([&](DbSession& session) { return replaceSegmentsOfFile(session, clip, segments); }));
    }
    MediaItemSegmentsCompanion segment(const char* kind, qint64 start, qint64 end, double confidence) const {
        return mediaItemSegmentInsert(clip, QString::fromLatin1(kind), start, end, confidence,
                                      QDateTime::currentDateTime());
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    QString clip;
};

TEST_F(PlayerDialogTest, PlaysSeeksShadesTheSegmentsAndSkipsAConfidentOne) {
    storeSegments({segment("intro", 1000, 6000, 0.9), segment("recap", 6500, 7000, 0.5)});
    auto* dialog = new PlayerDialog(PlayerDialogRequest{clip, std::nullopt, std::nullopt, true, database});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<PlayerDialog> guard(dialog);
    dialog->show();
    VlxPlayerController& controller = *dialog->controller();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->surface()->tracker(0).firstFrameShown(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.isPlaying(); }, 5000));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("playerDialogSize"))->text().endsWith(QStringLiteral("KB")),
              true)
        << dialog->findChild<QLabel*>(QStringLiteral("playerDialogSize"))->text().toStdString();

    auto* strip = dialog->findChild<SegmentSkipBar*>(QStringLiteral("segmentSkipBar"));
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->segments().size() == 2 && strip->isVisible(); }, 10000));
    ASSERT_TRUE(controller.pause().has_value());
    ASSERT_TRUE(controller.seek(2s).has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->skipButton()->isVisible(); }, 5000));
    EXPECT_EQ(strip->skipButton()->text(), QStringLiteral("Skip intro"));
    QTest::mouseClick(strip->skipButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(controller.position().count() - 6'000'000) < 200'000; }, 5000))
        << controller.position().count();
    // Past the intro, inside a segment too uncertain to skip.
    ASSERT_TRUE(controller.seek(6700ms).has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !strip->skipButton()->isVisible(); }, 5000));

    // An ad break found while the file plays appears at once; other kinds stay.
    ASSERT_TRUE(database->run([&](DbSession& session) {
        return insertRow(session, MediaItemSegments::definition(),
                         MediaItemSegments::cells(segment("ad_break", 6600, 7900, 0.82)), InsertMode::Plain);
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->skipButton()->isVisible(); }, 5000));
    EXPECT_EQ(strip->skipButton()->text(), QStringLiteral("Skip ad break"));

    ASSERT_TRUE(controller.play().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return BackgroundWorkGate::instance().playbackHoldCount() == 1; }, 5000));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("playerDialogClose")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return guard.isNull();
        },
        5000));
    EXPECT_EQ(BackgroundWorkGate::instance().playbackHoldCount(), 0);
    EXPECT_FALSE(VlxPlayerSurface::anyPlayerPlaying());
}

// The Yard previews its items in this dialog; closing it leaves them as they were.
TEST_F(PlayerDialogTest, ClosingThePlayerLeavesTheSwitchingYardsItems) {
    MediaItem item;
    item.originalPath = clip;
    item.fileName = QStringLiteral("Episode.mkv");
    item.extension = QStringLiteral("mkv");
    item.fileSize = QFileInfo(clip).size();
    ASSERT_TRUE(saveMediaItem(*database, item));
    const auto itemsNow = [&] {
        auto rows = database->run([](DbSession& session) { return selectWhere<MediaItems>(session); });
        QStringList items;
        if (rows) {
            for (const MediaItem& row : *rows) {
                items << QStringLiteral("%1 %2 %3").arg(row.id).arg(row.originalPath).arg(row.status.text());
            }
        }
        return items;
    };
    const QStringList before = itemsNow();
    auto* dialog = openPlayerDialog(nullptr, PlayerDialogRequest{clip, std::nullopt, item.fileSize, false, database});
    QPointer<PlayerDialog> guard(dialog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->surface()->tracker(0).firstFrameShown(); }, 20000));
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return guard.isNull();
        },
        5000));
    EXPECT_EQ(itemsNow(), before);
    ASSERT_EQ(before.size(), 1);
}

TEST_F(PlayerDialogTest, AMissingFileShowsTheCardAndADashForItsSize) {
    PlayerDialog dialog(PlayerDialogRequest{dir.filePath(QStringLiteral("Gone.mkv")), QStringLiteral("Gone"),
                                            std::nullopt, true, database});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            auto* title = dialog.findChild<QLabel*>(QStringLiteral("playerStatusTitle"));
            return title && title->text() == QStringLiteral("Could not find Gone");
        },
        10000));
    EXPECT_NE(dialog.findChild<QWidget*>(QStringLiteral("playerStatusDetails")), nullptr);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("playerDialogSize"))->text(), QStringLiteral("—"));
}

}  // namespace
}  // namespace vlx
