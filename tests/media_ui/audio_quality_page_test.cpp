// The Audio quality page over a real encrypted library: the stored reports by
// grade, fixes queued as transcode jobs (two or more only after asking),
// ignoring and bringing back with the notice's Undo.
#include "app/media/ui/audio/audio_quality_page.h"
#include "app/db/tables/audio_balance_reports.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/transcode_queue_items.h"
#include "app/media/audio/audio_balance_report.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog/test_database.h"
#include "tests/media_ui/modal_steps.h"
#include "tests/support/fixtures.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>

namespace vlx {
namespace {

// Opens the page over a library holding four stored reports, one for each grade from severe to
// none. Reads and writes run on the fixture's own thread pool, so tests wait for the visible
// result instead of checking straight after a click.
class AudioQualityPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
        store("/films/Heat/Heat.mkv", "severe", 13, 23);
        store("/films/Up/Up.mkv", "strong", 8, 5);
        store("/tv/Marsh/S01E01.mkv", "mild", 5, 0);
        store("/tv/Marsh/S01E02.mkv", "none", 0, 0);
    }
    void TearDown() override {
        // The page goes first so that it starts no more work, then the pool is drained, and the
        // database is closed once no worker can still be using it.
        page.reset();
        threads.waitForDone(10000);
        (void)closeLibraryDatabase(database);
    }

    // Stores one report whose levels are worked out backwards from the wanted gap, so that the
    // page has to arrive at the same gap again.
    void store(const char* path, const char* severity, double gap, double range) {
        AudioBalanceReportDocument document;
        document.integratedLufs = -20;
        document.loudnessRange = range;
        // The rest of the mix at -20 dB with the voice band `gap` dB under it.
        document.speechBandVolumeDb = -20 - gap;
        // Levels add as energies, not as decibels. For a gap of 8 the voice band is at -28 dB:
        // 10^-2 + 10^-2.8 = 0.01158, or about -19.4 dB overall. The plain difference between
        // overall and voice would be 8.6, so the page shows 8.0 only if it takes the voice band
        // out of the mix first.
        document.overallVolumeDb =
            10 * std::log10(std::pow(10.0, -2.0) + std::pow(10.0, document.speechBandVolumeDb / 10));
        // Dereferenced without a check, so the name passed in must be a known grade.
        document.severity = *audioBalanceSeverityFromName(QString::fromLatin1(severity));
        document.measuredAt = QDateTime::currentDateTimeUtc();
        ASSERT_TRUE(database->run([&](DbSession& session) {
            return storeAudioBalanceReport(session, QString::fromLatin1(path), encodeAudioBalanceReport(document),
                                           QString::fromLatin1(severity), document.measuredAt);
        }));
    }
    // Builds the page with a database, a background runner and a take-up counter. The callbacks
    // capture the fixture and not the page, so they stay valid when a test destroys the page
    // early.
    void open() {
        AudioQualityPageServices services;
        services.database = database;
        services.runInBackground = [this](std::function<void(std::stop_token)> work) {
            threads.start([work = std::move(work)] { work(std::stop_token{}); });
        };
        services.takeUpQueuedFixes = [this] { ++takeUps; };
        page = std::make_unique<AudioQualityPage>(std::move(services));
        page->resize(900, 600);
        page->show();
    }
    QStringList shownNames() {
        // A widget handed to deleteLater() is still found by findChildren until its delete event
        // is handled. Handling those events first keeps rows that have been replaced out of the
        // result.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList names;
        for (QLabel* label : page->findChildren<QLabel*>(QStringLiteral("audioRowName"))) names << label->text();
        return names;
    }
    // Finds a row by the full path it carries as a property, or returns null if that file is not
    // listed. Look the row up again after each change, since a rebuilt list has new widgets.
    QWidget* rowOf(const QString& path) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* row : page->findChildren<QWidget*>(QStringLiteral("audioIssueRow"))) {
            if (row->property("audioPath").toString() == path) return row;
        }
        return nullptr;
    }
    void click(const QString& path, const QString& button) {
        QWidget* row = rowOf(path);
        ASSERT_NE(row, nullptr) << path.toStdString();
        QTest::mouseClick(row->findChild<QPushButton*>(button), Qt::LeftButton);
    }
    std::vector<TranscodeQueueItem> queued() {
        // A failed read looks like an empty queue here, so a wait for a certain size simply keeps
        // waiting.
        auto rows = database->run([](DbSession& session) { return allTranscodeQueueItems(session); });
        return rows ? *rows : std::vector<TranscodeQueueItem>{};
    }
    QStringList noticeTitles() {
        QStringList titles;
        for (NoticeBar* bar : NoticeHost::of(page.get())->bars()) titles << bar->title();
        return titles;
    }
    // Chips are taken by position: 0 is worth fixing, 1 milder, 2 all and 3 ignored.
    QPushButton* chip(int index) {
        return page->findChildren<QPushButton*>(QStringLiteral("audioGradeChip")).at(index);
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    QThreadPool threads;
    std::unique_ptr<AudioQualityPage> page;
    // How often the page has asked for queued fixes to be taken up.
    int takeUps = 0;
};

TEST_F(AudioQualityPageTest, WithoutTheMeasurementRunScanNowIsShownDisabledWithTheReason) {
    open();
    auto* scan = page->findChild<QPushButton*>(QStringLiteral("audioScanNow"));
    ASSERT_NE(scan, nullptr);
    // None of the services set in open() starts a measurement, so the button stays visible but
    // disabled and its tooltip gives the reason.
    EXPECT_FALSE(scan->isEnabled());
    EXPECT_EQ(scan->toolTip(), QStringLiteral("Not part of this build yet"));
}

TEST_F(AudioQualityPageTest, WhileTheResultsAreReadARingShows) {
    // The read answers on the event loop, which has not run yet.
    std::vector<std::function<void(std::stop_token)>> held;
    AudioQualityPageServices services;
    services.database = database;
    // The work is kept and not run, so the read stays unanswered and the page stays in its loading
    // state for the whole test.
    services.runInBackground = [&held](std::function<void(std::stop_token)> work) { held.push_back(std::move(work)); };
    page = std::make_unique<AudioQualityPage>(std::move(services));
    page->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* ring = page->findChild<ProgressRing*>(QStringLiteral("audioLoading"));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(shownNames().isEmpty());
    // The runner refers to the local `held`, while the page is a fixture member and would outlive
    // it, so the page is destroyed here.
    page.reset();
}

TEST_F(AudioQualityPageTest, ListsTheFlaggedFilesByGradeWorstFirstAndFilters) {
    open();
    // The page opens on the files worth fixing, which are the severe and the strong one; the mild
    // one waits behind its own chip.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames().size() == 2; }, 10000));
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Heat.mkv"), QStringLiteral("Up.mkv")}));
    EXPECT_EQ(chip(0)->text(), QStringLiteral("Worth fixing (2)"));
    EXPECT_EQ(chip(1)->text(), QStringLiteral("Milder (1)"));
    // Four reports are stored but three are counted: the one graded "none" is not an issue.
    EXPECT_EQ(chip(2)->text(), QStringLiteral("All (3)"));
    EXPECT_EQ(
        rowOf(QStringLiteral("/films/Up/Up.mkv"))->findChild<QLabel*>(QStringLiteral("audioRowFinding"))->text(),
        QStringLiteral("dialogue sits 8.0 dB under the rest of the mix; loudness swings 5.0 dB across the file."));
    QTest::mouseClick(chip(1), Qt::LeftButton);
    // No wait is needed: changing the chip filters the rows already read, within the click.
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("S01E01.mkv")});
    auto* filter = page->findChild<QLineEdit*>(QStringLiteral("audioFilter"));
    filter->setText(QStringLiteral("heat"));
    EXPECT_EQ(filter->findChild<QAction*>()->toolTip(), QStringLiteral("Clear search"));
    // The search works inside the chosen grade. Heat.mkv would match, but it is severe and the
    // milder chip is still on, so nothing is left.
    EXPECT_TRUE(shownNames().isEmpty());
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("audioEmptyText"))->text(),
              QStringLiteral("No file here matches \"heat\"."));
}

TEST_F(AudioQualityPageTest, OneFixIsQueuedAtOnceAndTwoOnlyWhenTheUserAgrees) {
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames().size() == 2; }, 10000));
    click(QStringLiteral("/films/Up/Up.mkv"), QStringLiteral("audioRowFix"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeTitles().contains(QStringLiteral("Queued 1 for a fix")); }, 10000));
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(queued().front().inputPath, QStringLiteral("/films/Up/Up.mkv"));
    // The fix goes to a new file beside the source, with the preset's name put before the
    // extension.
    EXPECT_EQ(queued().front().outputPath, QStringLiteral("/films/Up/Up.speech_boost.mkv"));
    EXPECT_EQ(queued().front().audioPreset, QStringLiteral("speech_boost"));
    EXPECT_EQ(takeUps, 1);

    // Up.mkv is still listed and can be ticked again although a fix for it is already queued.
    for (const char* path : {"/films/Heat/Heat.mkv", "/films/Up/Up.mkv"}) {
        rowOf(QString::fromLatin1(path))->findChild<QCheckBox*>(QStringLiteral("audioRowCheck"))->setChecked(true);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* fixTwo = page->findChild<QPushButton*>(QStringLiteral("audioFixSelected"));
    ASSERT_NE(fixTwo, nullptr);
    EXPECT_EQ(fixTwo->text(), QStringLiteral("Fix 2"));
    QString asked;
    // The steps have to be in place before the click, because the click does not return until the
    // message box has been answered.
    test::ModalSteps declined({{QString(), [&asked](QWidget* box) {
                                    asked = box->windowTitle();
                                    static_cast<QMessageBox*>(box)->reject();
                                }}});
    fixTwo->click();
    EXPECT_EQ(asked, QStringLiteral("Fix 2 files?"));
    // Declining adds nothing to the queue, which still holds the single fix, and keeps both files
    // ticked so the user can ask again.
    EXPECT_EQ(queued().size(), 1u);
    EXPECT_EQ(page->selection().size(), 2);

    test::ModalSteps agreed({{QString(), [](QWidget* box) {
                                  for (QPushButton* button : box->findChildren<QPushButton*>()) {
                                      if (button->text() == QStringLiteral("Queue them")) button->click();
                                  }
                              }}});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The button is looked up again because the one found earlier may have been replaced since.
    page->findChild<QPushButton*>(QStringLiteral("audioFixSelected"))->click();
    // Three is the single fix from before plus the two agreed to now; the selection is cleared
    // once they are queued.
    ASSERT_TRUE(QTest::qWaitFor([&] { return queued().size() == 3u && page->selection().isEmpty(); }, 10000));
    // Fixes are taken up once per batch and not once per file, so two files raise the count from 1
    // to 2.
    EXPECT_EQ(takeUps, 2);
}

TEST_F(AudioQualityPageTest, AFixQueuedAsThePageClosesIsStillTakenUp) {
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames().size() == 2; }, 10000));
    click(QStringLiteral("/films/Up/Up.mkv"), QStringLiteral("audioRowFix"));
    // The page goes away right after the click, while the queue write may still be running on the
    // pool. The job must be stored and taken up all the same.
    page.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return takeUps == 1; }, 10000));
    EXPECT_EQ(queued().size(), 1u);
}

TEST_F(AudioQualityPageTest, AnIgnoredFileMovesToIgnoredAndUndoBringsItBack) {
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames().size() == 2; }, 10000));
    click(QStringLiteral("/films/Heat/Heat.mkv"), QStringLiteral("audioRowIgnore"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames() == QStringList{QStringLiteral("Up.mkv")}; }, 10000));
    ASSERT_TRUE(noticeTitles().contains(QStringLiteral("Ignored 1 file")));
    // The ignored file has left the default list and must now be the one entry under the ignored
    // chip.
    QTest::mouseClick(chip(3), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames() == QStringList{QStringLiteral("Heat.mkv")}; }, 10000));

    QPushButton* undo = nullptr;
    for (NoticeBar* bar : NoticeHost::of(page.get())->bars()) {
        if (auto* found = bar->findChild<QPushButton*>(QStringLiteral("audioIgnoreUndo"))) undo = found;
    }
    ASSERT_NE(undo, nullptr);
    undo->click();
    // The ignored chip is still selected, so a successful undo shows as an empty list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames().isEmpty(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeTitles().contains(QStringLiteral("Back in the list")); }, 10000));
    // Reads the stored rows as well, to prove that undo cleared the flag in the database and not
    // just in the view.
    auto rows = database->run([](DbSession& session) { return selectWhere<AudioBalanceReports>(session); });
    ASSERT_TRUE(rows);
    for (const AudioBalanceReport& row : *rows) EXPECT_FALSE(row.suppressed) << row.audioPath.toStdString();
}

}  // namespace
}  // namespace vlx
