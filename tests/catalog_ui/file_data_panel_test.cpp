// The "File data" panel over a real library: its counts, starting and
// stopping the file-data pass with its buttons, the progress while it runs,
// and the Corvanta settings page that hosts it.
#include "app/catalog/ui/file_data_panel.h"

#include "app/catalog/roots/scan_exclusions.h"
#include "app/catalog/scan/file_enrichment.h"
#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/ui/corvanta_settings_page.h"
#include "app/core/clock.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog_ui/roots_screens_fixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <condition_variable>
#include <mutex>

namespace vlx::test {
namespace {

using namespace std::chrono_literals;

// Gives every file its facts; holds its calls while told to.
class HeldProbe final : public MediaProbe {
public:
    // Blocks the calling worker while holding_ is set, but for at most 10 seconds, after which it
    // answers anyway, so a forgotten hold cannot hang the run. The wait gives up the mutex, which
    // is what lets hold(false) in. The stop token is ignored: a file that has been started still
    // gets its facts after a stop was asked for.
    Result<MediaQualityReport> scoreFile(const QString&, std::stop_token) override {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 10s, [this] { return !holding_; });
        MediaQualityReport report;
        report.videoCodec = QStringLiteral("h264");
        report.bitrateKbps = 1500;
        report.frameRate = 25.0;
        report.tracksJson = QStringLiteral("{}");
        return report;
    }
    // Called from the test's thread while a worker may be waiting in scoreFile(). The flag changes
    // under the mutex, so the waiting call cannot miss the change between its test of the flag and
    // its sleep.
    void hold(bool holding) {
        std::lock_guard lock(mutex_);
        holding_ = holding;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
};

class FileDataPanelTest : public RootsScreenTest {
protected:
    void SetUp() override {
        RootsScreenTest::SetUp();
        enrichment = std::make_unique<FileEnrichment>(
            FileEnrichment::Services{database, probe, localFileSystem(), gate, SystemClock::instance(), 1, {}, {}});
        // Each row is stored without a codec, bitrate, frame rate or track list, which gives the 3
        // of each in the first count. The HDR format is filled in, and the count line does not
        // mention it.
        for (const char* name : {"a.mkv", "b.mkv", "c.mkv"}) {
            const QString path = put(QString::fromLatin1(name));
            const auto added = database->run([&](DbSession& session) {
                return session.execute(
                    "INSERT INTO library_episodes (file_path, file_name, extension, hdr_format) "
                    "VALUES (?, ?, 'mkv', 'none')",
                    {path, QString::fromLatin1(name)});
            });
            ASSERT_TRUE(added.has_value());
        }
    }
    void TearDown() override {
        // A held call would keep its worker busy until the 10 second limit, so the probe is let go
        // before waiting for the background work. The base class comes last, since a running pass
        // still uses its database.
        probe.hold(false);
        ASSERT_TRUE(background.waitForDone());
        RootsScreenTest::TearDown();
    }

    FileDataPanel* makePanel() { return new FileDataPanel({database, *enrichment, background.runner()}); }

    template <class T>
    static T* part(QWidget* panel, const char* name) {
        // Finds a part by its object name and gives null when there is none. textOf() and the
        // tests use the result unchecked, so a renamed part crashes them rather than failing an
        // expectation.
        return panel->findChild<T*>(QLatin1String(name));
    }
    static QString textOf(QWidget* panel, const char* name) { return part<QLabel>(panel, name)->text(); }

    // Declared before enrichment, which is built over it: members are destroyed in reverse order,
    // so the probe outlives its user.
    HeldProbe probe;
    std::unique_ptr<FileEnrichment> enrichment;
};

TEST_F(FileDataPanelTest, UpdatesMissingDataStopsOnRequestAndCountsAgainAfterwards) {
    FileDataPanel* panel = makePanel();
    show(panel);
    // The button becomes enabled once the counts have been read, so this wait also makes the count
    // texts below ready to compare.
    ASSERT_TRUE(QTest::qWaitFor([&] { return part<QPushButton>(panel, "FileDataUpdateMissing")->isEnabled(); }, 5000));
    EXPECT_EQ(textOf(panel, "FileDataCounts"),
              QStringLiteral("3 of 3 files are missing something: codec 3, bitrate 3, frame rate 3, track list 3."));
    EXPECT_EQ(part<QPushButton>(panel, "FileDataUpdateMissing")->text(), QStringLiteral("Update missing (3)"));
    EXPECT_EQ(part<QPushButton>(panel, "FileDataUpdateAll")->text(), QStringLiteral("Update all (3)"));
    EXPECT_FALSE(part<QLabel>(panel, "FileDataLastRun")->isVisible());
    EXPECT_FALSE(part<QProgressBar>(panel, "FileDataProgress")->isVisible());

    // Held before the click, so the pass stays on its first file for as long as the test needs to
    // see the stop button and the progress.
    probe.hold(true);
    QTest::mouseClick(part<QPushButton>(panel, "FileDataUpdateMissing"), Qt::LeftButton);
    QPushButton* stop = part<QPushButton>(panel, "FileDataStop");
    ASSERT_TRUE(QTest::qWaitFor([&] { return stop->isVisible(); }, 5000));
    EXPECT_FALSE(part<QPushButton>(panel, "FileDataUpdateMissing")->isVisible());
    EXPECT_TRUE(part<QProgressBar>(panel, "FileDataProgress")->isVisible());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return panel->view().progressLine.startsWith(QLatin1String("Updating 1 of 3: ")); }, 5000));

    // Stop is asked for while the first file is still held, and the probe is released after that.
    // The first file then finishes and is saved, and the other two are not begun: 1 of 3 done, 1
    // updated, 2 still missing data.
    QTest::mouseClick(stop, Qt::LeftButton);
    probe.hold(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return part<QLabel>(panel, "FileDataLastRun")->isVisible(); }, 5000));
    EXPECT_EQ(textOf(panel, "FileDataLastRun"), QStringLiteral("Stopped after 1 of 3: 1 updated, 0 failed."));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return part<QPushButton>(panel, "FileDataUpdateMissing")->text() == QLatin1String("Update missing (2)");
        },
        5000));

    // Updating everything also probes the file that is already complete, hence 3 updated and not
    // 2. The counts are read again after the run, so they get a wait of their own.
    QTest::mouseClick(part<QPushButton>(panel, "FileDataUpdateAll"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return textOf(panel, "FileDataLastRun") == QLatin1String("Last run: 3 updated, 0 failed."); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return textOf(panel, "FileDataCounts") == QLatin1String("All 3 files have complete data."); }, 5000));
    EXPECT_EQ(part<QPushButton>(panel, "FileDataUpdateMissing")->text(), QStringLiteral("Nothing missing"));
    EXPECT_FALSE(part<QPushButton>(panel, "FileDataUpdateMissing")->isEnabled());
}

TEST_F(FileDataPanelTest, APanelOpenedDuringAPassShowsItsProgress) {
    probe.hold(true);
    // The pass starts outside the panel, before one exists. The panel therefore has to learn of it
    // from the enrichment's state and not from a click of its own.
    enrichFileDataOn(background.runner(), *enrichment, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return enrichment->state().running; }, 5000));

    ScanExclusions exclusions(*settings, clock);
    auto* page = new CorvantaSettingsPage(services(), questions(), *settings, exclusions, [] {});
    page->addMediaQualitySection(makePanel());
    show(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isLoaded(); }, 10000));
    QWidget* section = page->findChild<QWidget*>(QStringLiteral("CorvantaMediaQuality"));
    ASSERT_NE(section, nullptr);
    auto* panel = section->findChild<FileDataPanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(part<QPushButton>(panel, "FileDataStop")->isVisible());
    // The first 17 characters are exactly "Updating 1 of 3: ". The file name after them is left
    // out, so the test does not depend on which file is taken first.
    EXPECT_EQ(panel->view().progressLine.left(17), QStringLiteral("Updating 1 of 3: "));
    probe.hold(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !part<QPushButton>(panel, "FileDataStop")->isVisible(); }, 5000));
}

}  // namespace
}  // namespace vlx::test
