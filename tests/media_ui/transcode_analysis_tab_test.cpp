/*
 * Shows the analysis tab over a cache file written beforehand, so the rows come up without a scan.
 * Each test writes the estimates, builds a controller on a test database, creates the tab and then
 * loads the cache, waiting for a named widget as the sign that results are drawn. The queue is a
 * local list that the tab reads through a callback, so a test changes the list and then tells the
 * tab. Checks go by object names, properties and visible text.
 */
#include "app/media/ui/transcode/transcode_analysis_tab.h"

#include "app/core/background_work_gate.h"
#include "app/db/tables/library_movies.h"
#include "app/media/transcode/transcode_analysis_cache.h"
#include "app/media/transcode/transcode_analysis_controller.h"
#include "app/media/transcode/transcode_analysis_service.h"
#include "app/media/transcode/transcode_analysis_summary.h"
#include "app/media/transcode/transcode_sample_cache.h"
#include "app/ui_kit/basic_controls.h"
#include "tests/catalog/test_database.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::Literals::StringLiterals;

// Results come from the cache file; nothing is probed.
class UnusedProbe final : public MediaProbe {
public:
    // Needed because the services want a probe; it gives back an empty report without touching the
    // path, so the film files need not exist.
    Result<MediaQualityReport> scoreFile(const QString&, std::stop_token) override { return MediaQualityReport{}; }
};

TranscodeEstimate cachedFilm(const QString& name) {
    TranscodeEstimate e;
    e.filePath = u"/films/"_s + name;
    e.fileName = name;
    e.kind = u"movie"_s;
    e.currentSizeBytes = 4'000'000'000;
    // Savings and target size add up to the current 4,000,000,000 bytes, so each film is expected
    // to halve.
    e.estimatedSavingsBytes = 2'000'000'000;
    e.estimatedTargetSizeBytes = 2'000'000'000;
    e.currentCodec = u"h264"_s;
    e.currentResolution = u"1080p"_s;
    e.recommendedProfileName = u"Space Saver"_s;
    e.recommendedTargetCodec = u"hevc"_s;
    return e;
}

// The rows shown once the replaced ones are gone.
QStringList shownPaths(const QWidget& tab) {
    // Rows replaced by a redraw may still await deletion and would be found beside the new ones,
    // so their deletion is carried out first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList paths;
    for (const QWidget* row : tab.findChildren<QWidget*>(u"conversion-candidate"_s)) {
        if (!row->property("filePath").isNull()) paths << row->property("filePath").toString();
    }
    // Sorted so that comparisons do not depend on the order in which the rows are shown or found.
    paths.sort();
    return paths;
}

// A redraw while results are shown (the queue changed, a scan published)
// must leave the name filter being typed in alone: same field, same focus,
// same text, while the rows under it take the new state.
TEST(TranscodeAnalysisTab, ARedrawKeepsTheNameFilterBeingTypedIn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<TranscodeEstimate> films{cachedFilm(u"Film One.mkv"_s), cachedFilm(u"Film Two.mkv"_s),
                                               cachedFilm(u"Other.mkv"_s)};
    const QString cacheFile = dir.filePath(u"transcode_analysis_cache.json"_s);
    // The summary is computed from the same films, so the cached totals agree with the cached
    // rows. The file must be written before loadCachedAnalysis() is called.
    writeTranscodeAnalysisCache(cacheFile, films, QDateTime::currentDateTime(), summarizeTranscodeEstimates(films),
                                std::nullopt);

    UnusedProbe probe;
    TranscodeAnalysisServices services;
    services.database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    ASSERT_TRUE(services.database);
    services.probe = &probe;
    services.cacheFile = cacheFile;
    TranscodeAnalysisController controller(services);

    // Declared before the tab, whose callback refers to it, so the list is still there when the
    // tab is destroyed.
    std::vector<TranscodeJob> queue;
    TranscodeAnalysisTab tab(controller, [](const TranscodeEstimate&) {}, [&] { return queue; });
    tab.resize(900, 700);
    tab.show();
    controller.loadCachedAnalysis();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return tab.findChild<QLineEdit*>(u"conversion-name-filter"_s) != nullptr; }, 10000));

    // A QPointer turns null when its widget is deleted, so the test can tell the same field from a
    // new one that merely has the same name and text.
    QPointer<QLineEdit> filter = tab.findChild<QLineEdit*>(u"conversion-name-filter"_s);
    filter->setFocus();
    QTest::keyClicks(filter, u"Film"_s);
    EXPECT_EQ(shownPaths(tab), (QStringList{u"/films/Film One.mkv"_s, u"/films/Film Two.mkv"_s}));

    TranscodeJob queued;
    queued.inputPath = u"/films/Film Two.mkv"_s;
    queued.status = TranscodeStatus::queued;
    queue.push_back(queued);
    // The job was added to the list without telling the tab; this call is what makes it read the
    // queue again.
    tab.redraw();
    // Carries out pending deletions, so a filter that had been replaced would be gone by now and
    // the null check below would notice it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_FALSE(filter.isNull());
    EXPECT_EQ(tab.findChild<QLineEdit*>(u"conversion-name-filter"_s), filter.data());
    // Asks the tab which child holds its focus, which does not require the window to be the active
    // one on the desktop.
    EXPECT_EQ(tab.focusWidget(), filter.data());
    EXPECT_EQ(filter->text(), u"Film"_s);
    EXPECT_EQ(shownPaths(tab), (QStringList{u"/films/Film One.mkv"_s, u"/films/Film Two.mkv"_s}));
    const QList<QPushButton*> states = tab.findChildren<QPushButton*>(u"conversion-candidate-state"_s);
    // Just Film Two has a job, so one state button is expected in all, and it is disabled because
    // the film is already queued.
    ASSERT_EQ(states.size(), 1);
    EXPECT_FALSE(states.front()->isEnabled());
}

// The savings read in the success colour and a file that could shrink
// further with a codec the graphics card lacks is said as a warning.
TEST(TranscodeAnalysisTab, SavingsReadAsSuccessAndTheHardwareNoteAsAWarning) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<TranscodeEstimate> films{cachedFilm(u"Film One.mkv"_s), cachedFilm(u"Film Two.mkv"_s)};
    // Set on one of the two films, so the note must count 1 file rather than every film listed.
    films[1].hardwareNote = u"AV1 would be smaller, but this graphics card has no AV1 encoder."_s;
    const QString cacheFile = dir.filePath(u"transcode_analysis_cache.json"_s);
    writeTranscodeAnalysisCache(cacheFile, films, QDateTime::currentDateTime(), summarizeTranscodeEstimates(films),
                                std::nullopt);
    UnusedProbe probe;
    TranscodeAnalysisServices services;
    services.database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    ASSERT_TRUE(services.database);
    services.probe = &probe;
    services.cacheFile = cacheFile;
    TranscodeAnalysisController controller(services);
    TranscodeAnalysisTab tab(controller, [](const TranscodeEstimate&) {}, [] { return std::vector<TranscodeJob>{}; });
    tab.show();
    controller.loadCachedAnalysis();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.findChild<QWidget*>(u"transcode-potential-savings"_s) != nullptr; },
                                10000));
    // Reads the tone a label was given from its property, which spares the test from comparing
    // colours that depend on the theme.
    const auto toneOf = [](const QLabel* label) { return static_cast<TextTone>(label->property("vlxTextTone").toInt()); };
    const QLabel* savings = tab.findChild<QWidget*>(u"transcode-potential-savings"_s)->findChildren<QLabel*>().front();
    EXPECT_EQ(toneOf(savings), TextTone::Success);
    const auto* note = tab.findChild<QLabel*>(u"transcode-hardware-note"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains(u"1 file could shrink further with AV1"_s)) << note->text().toStdString();
    EXPECT_EQ(toneOf(note), TextTone::Warning);
}

// The rows follow the queue as it changes, and a conversion that completes
// has the library analysed again: the row then shows the file as converted,
// not the size and state it had while it was converting.
TEST(TranscodeAnalysisTab, TheRowsFollowTheQueueAndAFinishedConversionIsAnalysedAgain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<TranscodeEstimate> films{cachedFilm(u"Heat.mkv"_s)};
    const QString cacheFile = dir.filePath(u"transcode_analysis_cache.json"_s);
    writeTranscodeAnalysisCache(cacheFile, films, QDateTime::currentDateTime(), summarizeTranscodeEstimates(films),
                                std::nullopt);

    UnusedProbe probe;
    TranscodeAnalysisServices services;
    services.database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    ASSERT_TRUE(services.database);
    // The library row as the finished replace leaves it: the converted file's size.
    LibraryMovie converted;
    converted.title = u"Heat"_s;
    converted.filePath = u"/films/Heat.mkv"_s;
    converted.fileName = u"Heat.mkv"_s;
    converted.extension = u"mkv"_s;
    converted.videoCodec = u"hevc"_s;
    converted.resolution = u"1080p"_s;
    // Differs from the 4,000,000,000 bytes in the cache on purpose: the new size can reach the row
    // only through a new analysis that reads the database.
    converted.fileSize = 1'500'000'000;
    ASSERT_TRUE(saveLibraryMovie(*services.database, converted));
    // The sample cache and the gate are handed over by address, so both are declared before the
    // controller and outlive it.
    TranscodeSampleCache samples{dir.filePath(u"samples.json"_s)};
    BackgroundWorkGate gate;
    // Answers at once with an empty report, so the result does not depend on the graphics card of
    // the machine running the test.
    services.capabilities = [](std::stop_token) -> std::optional<GpuCapabilityReport> {
        return GpuCapabilityReport::empty();
    };
    services.sampleCache = &samples;
    services.gate = &gate;
    services.probe = &probe;
    services.cacheFile = cacheFile;
    TranscodeAnalysisController controller(services);

    std::vector<TranscodeJob> queue;
    TranscodeAnalysisTab tab(controller, [](const TranscodeEstimate&) {}, [&] { return queue; });
    tab.resize(900, 700);
    tab.show();
    controller.loadCachedAnalysis();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.findChild<QLineEdit*>(u"conversion-name-filter"_s) != nullptr; }, 10000));
    // Gives the text when exactly one state button exists and an empty string otherwise, so an
    // empty result stands for a row without a state.
    auto shownState = [&]() -> QString {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QPushButton*> states = tab.findChildren<QPushButton*>(u"conversion-candidate-state"_s);
        return states.size() == 1 ? states.front()->text() : QString();
    };

    TranscodeJob job;
    job.jobNumber = 1;
    job.inputPath = u"/films/Heat.mkv"_s;
    job.status = TranscodeStatus::running;
    queue = {job};
    // The local list is changed first and then passed on, so the callback and the argument show
    // the tab the same queue.
    tab.followQueue(queue);
    EXPECT_EQ(shownState(), u"Converting · 0%"_s);
    // A fraction of 1, shown as a percentage: 0.5 reads as 50%.
    queue.front().progress = 0.5;
    tab.followQueue(queue);
    EXPECT_EQ(shownState(), u"Converting · 50%"_s);

    queue.front().status = TranscodeStatus::completed;
    queue.front().progress = 1;
    // The step from running to completed is what starts the new analysis; the test never asks the
    // controller for one itself.
    tab.followQueue(queue);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const TranscodeAnalysisState& state = controller.state();
            // All three conditions are needed. Before the scan starts isScanning is false too and
            // one candidate is present, but its size is still the cached one, so the wait cannot
            // end too early.
            return !state.isScanning && state.candidates.size() == 1 &&
                   state.candidates.front().currentSizeBytes == 1'500'000'000;
        },
        10000))
        << controller.state().candidates.size() << " candidates, scanning " << controller.state().isScanning;
    // The completed job is still in the queue, yet the row must no longer carry a state button.
    EXPECT_EQ(shownState(), QString());
}

}  // namespace
}  // namespace vlx
