// The Queue tab on a real queue service: a real encrypted library, clips made
// by ffmpeg, real ffmpeg runs, and the tab's own dialogs answered by clicks.
#include "app/catalog/ui/selection_bar.h"
#include "app/core/child_processes.h"
#include "app/core/process_runner.h"
#include "app/db/library_database.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/media/transcode/queue/transcode_queue_service.h"
#include "app/media/ui/transcode/transcode_queue_row.h"
#include "app/media/ui/transcode/transcode_queue_tab.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog/test_database.h"
#include "tests/support/environment_override.h"
#include "tests/support/fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

// Clicks the button `button` (object name or text) of the next modal dialog
// named `dialog`, once it shows; `seen` gets its "<title>: <text>".
void answerNextDialog(const QString& dialog, const QString& button, QString* seen = nullptr) {
    // Polls because the dialog does not exist yet when this is called. It has to be armed before
    // the click that opens the dialog, as that click returns only after the dialog closes. The
    // timer belongs to the application, so it survives the return from this function and ticks
    // inside the dialog's own event loop.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, dialog, button, seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->objectName() != dialog) return;
        for (QAbstractButton* candidate : modal->findChildren<QAbstractButton*>()) {
            // Either match will do, so callers can pass a text such as "Keep converting" or an
            // object name such as "transcode-queue-stop".
            if (candidate->objectName() != button && candidate->text() != button) continue;
            // The timer cannot be deleted outright here because this code runs inside its own
            // signal.
            poll->deleteLater();
            // The text is captured before the click is queued, so it is there when the caller's
            // blocked click returns. The string has to stay alive until then.
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && seen)
                *seen = box->windowTitle() + QStringLiteral(": ") + box->text();
            // Clicks from a separate event, after this slot has returned. With the button as
            // context, the click is dropped if the button is destroyed first.
            QTimer::singleShot(0, candidate, [candidate] { candidate->click(); });
            return;
        }
    });
    poll->start(20);
}

// Builds a queue service on a temporary library, with a gate in front of its conversions. Tests
// create clips, save profiles, enqueue jobs, and hold or release the gate to fix which job is
// running and which is waiting when they look. The waits run the event loop, so the queue and the
// tab keep working meanwhile.
class TranscodeQueueTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
        media = dir.filePath(QStringLiteral("Films"));
        QDir().mkpath(media);
        TranscodeQueueService::Dependencies deps;
        deps.database = database.get();
        deps.threads = &threads;
        // The runs' ffmpeg waits while the test holds conversions back.
        const QString programs = dir.filePath(QStringLiteral("bin"));
        ASSERT_FALSE(test::writeScript(programs, QStringLiteral("ffmpeg"),
                                       QStringLiteral("while [ -e '%1' ]; do sleep 0.05; done\n"
                                                      "exec /usr/bin/ffmpeg \"$@\"\n")
                                           .arg(holdFile())
                                           .toUtf8())
                         .isEmpty());
        // Only the engine is pointed at the waiting script. The service's own locator below names
        // the real programs, so what it runs through that one is not held back.
        deps.engine.locator = FfmpegLocator(std::nullopt, programs);
        deps.engine.registry = &children;
        deps.locator = FfmpegLocator(std::nullopt, QStringLiteral("/usr/bin"));
        // A fixed answer instead of asking the machine, so the same encoders count as present
        // wherever the tests run.
        deps.capabilities = [] {
            GpuCapabilityReport report = GpuCapabilityReport::empty();
            report.softwareEncoders = {QStringLiteral("libx264"), QStringLiteral("aac")};
            return report;
        };
        deps.hdrFormatOf = [](const QString&) { return std::optional<QString>(QStringLiteral("none")); };
        queue = std::make_unique<TranscodeQueueService>(std::move(deps));
    }

    // The video argument describes a synthetic lavfi source, so no sample files are needed. For
    // instance, duration=2 at rate=25 gives 50 frames, while duration=60 at rate=30 gives 1800,
    // far more work for the slow profile. Returns the path even when ffmpeg fails; the failure is
    // then recorded by the expectation.
    QString generatedClip(const QString& name, const QString& video) {
        const QString path = QDir(media).filePath(name);
        ProcessRequest request(QStringLiteral("/usr/bin/ffmpeg"),
                               {QStringLiteral("-hide_banner"), QStringLiteral("-y"), QStringLiteral("-f"),
                                QStringLiteral("lavfi"), QStringLiteral("-i"), video, QStringLiteral("-c:v"),
                                QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("20"), path},
                               120s);
        EXPECT_TRUE(ProcessRunner().run(request).succeeded());
        return path;
    }

    // Stores the profile and also remembers its row in savedRows, the list a test can hand to the
    // tab as the custom profiles. The returned profile is what a job is enqueued with.
    TranscodeProfile savedProfile(const QString& name, const QString& preset, const QString& extraArgs = {}) {
        TranscodeProfileRow row;
        row.name = name;
        row.targetVideoCodec = QStringLiteral("h264");
        row.videoCodecKey = QStringLiteral("libx264");
        row.presetKey = preset;
        row.qualityValue = 18;
        // Keeps encoding on the processor, which the "Limited by CPU encoding" readout checked
        // later depends on.
        row.useGpuAcceleration = false;
        row.outputContainer = QStringLiteral("mkv");
        if (!extraArgs.isEmpty()) row.extraArgs = extraArgs;
        EXPECT_TRUE(saveTranscodeProfile(*database, row));
        savedRows.push_back(row);
        return profileFromRow(row);
    }

    // A conversion of the long clip that runs for minutes yet writes from its
    // first frames, however loaded the machine: the slowest preset, but every
    // frame a keyframe and nothing looked ahead, so each frame reaches the
    // file as soon as it is encoded. The tests act on it while it runs.
    TranscodeProfile longRunningProfile() {
        return savedProfile(QStringLiteral("Slow"), QStringLiteral("veryslow"),
                            QStringLiteral("-tune zerolatency -g 1"));
    }

    // Enqueues a job and returns its number, or -1 when the queue refuses it. It polls instead of
    // blocking on the future so that the event loop keeps running while the queue works. Jobs sit
    // in snapshot() in the order of these calls, and the tests index into it on that basis.
    int queued(const QString& input, const TranscodeProfile& profile) {
        TranscodeEnqueueRequest request;
        request.inputPath = input;
        request.outputMode = TranscodeOutputMode::spawnVersion;
        request.profile = profile;
        request.versionTag = QStringLiteral("small");
        auto future = queue->enqueue(request);
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 60000));
        const auto added = future.result();
        EXPECT_TRUE(added.has_value());
        return added ? added->jobNumber : -1;
    }

    // While held, a conversion that starts waits before its ffmpeg runs.
    QString holdFile() const { return dir.filePath(QStringLiteral("hold-conversions")); }
    // The existence of the file is the whole signal; its content is never read. The name has to
    // stay the same as in holdFile(), which the script waits on.
    void holdConversions() const { test::writeFile(dir.path(), QStringLiteral("hold-conversions"), "held"); }
    // Fails if nothing was held, so each release needs a hold before it. Waiting scripts notice at
    // their next check, about 0.05 seconds later.
    void releaseConversions() const { ASSERT_TRUE(QFile::remove(holdFile())); }

    // The running conversion has put something into its work file.
    bool workFileWritten() const {
        // The listing is made afresh on each call, so the size is current and this can be polled.
        // Only the first match is looked at, which is enough while one conversion runs at a time.
        const QFileInfoList files = QDir(media).entryInfoList({QStringLiteral("*_transcoding*")}, QDir::Files);
        return !files.isEmpty() && files.front().size() > 0;
    }

    // Accepts a missing row and gives an empty text, so a wait can poll rowOf() without checking
    // for null first.
    static QString chipOf(TranscodeQueueRow* row) { return row ? row->statusChip()->text() : QString(); }

    // Members are destroyed in reverse order, so the order here matters: the queue goes before the
    // pool, the process registry and the database it was given pointers to, and the directory goes
    // last.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    QString media;
    ChildProcesses children;
    QThreadPool threads;
    std::unique_ptr<TranscodeQueueService> queue;
    std::vector<TranscodeProfileRow> savedRows;
};

TEST_F(TranscodeQueueTabTest, AJobRunsAndFinishesInItsOwnRowAndARunningOneIsStoppedOnlyWhenConfirmed) {
    const QString quickClip =
        generatedClip(QStringLiteral("quick.mkv"), QStringLiteral("testsrc=duration=2:size=160x120:rate=25"));
    const QString longClip =
        generatedClip(QStringLiteral("long.mkv"), QStringLiteral("testsrc2=duration=60:size=1280x720:rate=30"));
    const TranscodeProfile quickProfile = savedProfile(QStringLiteral("Quick"), QStringLiteral("ultrafast"));
    const TranscodeProfile slowProfile = longRunningProfile();
    QStringList revealed;
    // Both profiles are saved before the tab is built, so savedRows is complete and no longer
    // changing when the tab asks for it. The last callback moves the tab's background work onto
    // the fixture's pool.
    TranscodeQueueTab tab({queue.get(), [this] { return std::optional(savedRows); },
                           [&revealed](const QString& path) {
                               revealed << path;
                               return true;
                           },
                           [this](std::function<void(std::stop_token)> work) {
                               threads.start([work = std::move(work)] { work({}); });
                           }});
    tab.resize(1000, 700);
    // isVisible() is true only if every ancestor is shown too, so the visibility checks below need
    // the tab itself on screen.
    tab.show();
    EXPECT_TRUE(tab.emptyState()->isVisible());

    // The quick one cannot finish before the slow one is in the queue, so
    // the slow one is seen waiting however loaded the machine is.
    holdConversions();
    const int quick = queued(quickClip, quickProfile);
    const int slow = queued(longClip, slowProfile);
    ASSERT_GT(quick, 0);
    ASSERT_GT(slow, 0);
    EXPECT_FALSE(tab.emptyState()->isVisible());
    // QPointer turns null if the row is destroyed. Together with the later comparisons against
    // rowOf(), this proves that a job keeps one widget through its changes of state and is not
    // given a new one.
    const QPointer<TranscodeQueueRow> quickRow = tab.rowOf(quick);
    const QPointer<TranscodeQueueRow> slowRow = tab.rowOf(slow);
    ASSERT_TRUE(quickRow && slowRow);
    // The job counts as running although its ffmpeg is still held by the script, so the second job
    // has to wait its turn.
    EXPECT_EQ(queue->snapshot()[0].status, TranscodeStatus::running);
    EXPECT_EQ(chipOf(slowRow), QStringLiteral("Queued"));
    EXPECT_TRUE(slowRow->removeButton()->isVisible());
    EXPECT_TRUE(slowRow->selectBox()->isVisible());
    releaseConversions();

    // The quick one finishes and moves into the finished section, in the row it had.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chipOf(tab.rowOf(quick)) == QStringLiteral("Done"); }, 60000));
    EXPECT_EQ(tab.rowOf(quick), quickRow.data());
    EXPECT_TRUE(tab.finishedHeader()->isVisible());
    // The finished section starts closed: the row already exists inside it but stays invisible
    // until the header is clicked.
    EXPECT_FALSE(tab.finishedOpen());
    EXPECT_FALSE(quickRow->isVisible());
    QTest::mouseClick(tab.finishedHeader(), Qt::LeftButton);
    EXPECT_TRUE(quickRow->isVisible());
    EXPECT_TRUE(quickRow->detailLabel()->text().startsWith(QStringLiteral("took ")));
    EXPECT_TRUE(tab.clearFinishedButton()->isVisible());
    EXPECT_FALSE(tab.clearFailedButton()->isVisible());

    // The slow one runs: progress, no check box, its own cancel button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return slowRow->cancelButton()->isVisible(); }, 60000));
    EXPECT_FALSE(slowRow->selectBox()->isVisible());
    EXPECT_TRUE(slowRow->progressBar()->isVisible());
    EXPECT_EQ(slowRow->loadLabel()->text(), QStringLiteral("Limited by CPU encoding"));
    // The running job still counts as to do, and the quick one is the single finished job.
    EXPECT_EQ(tab.countLine()->text(), QStringLiteral("1 to do  ·  1 finished"));
    EXPECT_FALSE(tab.selectionBar()->selectAllBox()->isChecked());
    // Cancelling before anything is written could leave no partial file, and the checks after the
    // cancel need one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return workFileWritten(); }, 60000));

    answerNextDialog(QStringLiteral("transcode-queue-cancel-dialog"), QStringLiteral("Keep converting"));
    slowRow->cancelButton()->click();
    // Can be checked without waiting, because the click above returns only once the dialog has
    // been answered.
    EXPECT_EQ(queue->snapshot()[1].status, TranscodeStatus::running);
    // Progress lands in the same row: the keyboard stays on its button.
    tab.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tab));
    // Focus would be lost if a progress update rebuilt the row or its button, so holding it across
    // a change of the chip shows the row is updated in place.
    slowRow->cancelButton()->setFocus();
    const QString before = chipOf(slowRow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chipOf(slowRow) != before; }, 30000));
    EXPECT_EQ(tab.rowOf(slow), slowRow.data());
    EXPECT_TRUE(slowRow->cancelButton()->hasFocus());

    answerNextDialog(QStringLiteral("transcode-queue-cancel-dialog"), QStringLiteral("transcode-queue-stop"));
    slowRow->cancelButton()->click();
    // Agreeing to stop does not end the job at once; the chip changes when the cancellation has
    // gone through, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chipOf(slowRow) == QStringLiteral("Cancelled"); }, 30000));
    EXPECT_EQ(tab.rowOf(slow), slowRow.data());
    const TranscodeJob cancelled = queue->snapshot()[1];
    ASSERT_TRUE(cancelled.partialOutputPath.has_value());
    // A cancelled job leaves nothing under its final name. What was encoded so far stays under the
    // separate partial path until the user deletes it.
    EXPECT_FALSE(QFileInfo::exists(cancelled.outputPath));
    EXPECT_TRUE(QFileInfo::exists(*cancelled.partialOutputPath));
    EXPECT_TRUE(slowRow->partialStrip()->isVisible());
    EXPECT_EQ(slowRow->deletePartialButton()->text(), QStringLiteral("Delete now"));
    EXPECT_TRUE(slowRow->partialText()->text().contains(QFileInfo(cancelled.outputPath).fileName()));
    EXPECT_EQ(tab.countLine()->text(), QStringLiteral("0 to do  ·  2 finished"));

    slowRow->findChild<QToolButton*>(QStringLiteral("transcode-queue-reveal"))->click();
    // For a cancelled job the reveal button leads to the partial file, as the planned output does
    // not exist. Comparing the whole list also shows that it was called once.
    EXPECT_EQ(revealed, QStringList{*cancelled.partialOutputPath});
    slowRow->deletePartialButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slowRow->partialStrip()->isVisible(); }, 20000));
    EXPECT_FALSE(QFileInfo::exists(*cancelled.partialOutputPath));
    // The partial file has a companion named after it with .meta.json appended, and deleting the
    // one has to take the other along.
    EXPECT_FALSE(QFileInfo::exists(*cancelled.partialOutputPath + QStringLiteral(".meta.json")));

    // Nothing is left on disk to ask about: clearing empties the queue at
    // once and leaves the finished conversion where it is.
    const QString converted = queue->snapshot()[0].outputPath;
    tab.clearFinishedButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.emptyState()->isVisible(); }, 20000));
    EXPECT_TRUE(queue->snapshot().empty());
    EXPECT_TRUE(QFileInfo(converted).size() > 0);
}

TEST_F(TranscodeQueueTabTest, SelectionSkipsRunningJobsAndUnfinishedFilesAreAskedAboutBeforeTheyGo) {
    const QString quickClip =
        generatedClip(QStringLiteral("quick.mkv"), QStringLiteral("testsrc=duration=2:size=160x120:rate=25"));
    const QString longClip =
        generatedClip(QStringLiteral("long.mkv"), QStringLiteral("testsrc2=duration=60:size=1280x720:rate=30"));
    // Neither custom profiles nor a runner are supplied here, so the tab has to work with both
    // callbacks empty.
    TranscodeQueueTab tab({queue.get(), {}, [](const QString&) { return true; }, {}});
    tab.resize(1000, 700);
    tab.show();
    // Held, the slow one cannot end before the quick one is chosen, however
    // fast the machine is.
    holdConversions();
    // The slow job is enqueued first this time, so it is the one that runs and sits at index 0 of
    // the snapshot, while the quick one waits behind it.
    const int slow = queued(longClip, longRunningProfile());
    const int quick = queued(quickClip, savedProfile(QStringLiteral("Quick"), QStringLiteral("ultrafast")));
    TranscodeQueueRow* slowRow = tab.rowOf(slow);
    TranscodeQueueRow* quickRow = tab.rowOf(quick);
    ASSERT_TRUE(slowRow && quickRow);

    // The waiting job is chosen; once it runs it is dropped from the selection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return slowRow->cancelButton()->isVisible(); }, 60000));
    EXPECT_FALSE(slowRow->selectBox()->isVisible());
    // Without the custom profiles the job's profile is unknown: no readout.
    EXPECT_FALSE(slowRow->loadLabel()->isVisible());
    ASSERT_EQ(chipOf(quickRow), QStringLiteral("Queued"));
    quickRow->selectBox()->click();
    EXPECT_TRUE(tab.selectionBar()->showsSelection());
    // The running job cannot be selected, so the one waiting job is all there is to select and
    // ticking it also ticks "select all".
    EXPECT_TRUE(tab.selectionBar()->selectAllBox()->isChecked());
    releaseConversions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return workFileWritten(); }, 60000));
    // Cancels on the queue itself, so the tab's question does not appear and no dialog answer has
    // to be prepared.
    ASSERT_TRUE(queue->cancelJob(slow));
    // The quick job may start and finish between two polls, so its cancel button might never be
    // seen. Accepting "Done" as well keeps the wait from missing it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return quickRow->cancelButton()->isVisible() ||
                                             chipOf(quickRow) == QStringLiteral("Done"); },
                                60000));
    EXPECT_FALSE(tab.selectionBar()->showsSelection());
    ASSERT_TRUE(QTest::qWaitFor([&] { return chipOf(quickRow) == QStringLiteral("Done"); }, 60000));
    ASSERT_TRUE(slowRow->partialStrip()->isVisible());
    const QString partial = *queue->snapshot()[0].partialOutputPath;
    ASSERT_TRUE(QFileInfo::exists(partial));
    // The section is already open here, with no click on its header, unlike after the successful
    // job in the test above.
    EXPECT_TRUE(tab.finishedOpen());

    // Clearing asks about the file; "Cancel" changes nothing.
    QString asked;
    answerNextDialog(QStringLiteral("transcode-queue-partial-files-dialog"), QStringLiteral("Cancel"), &asked);
    tab.clearFinishedButton()->click();
    // Two jobs are finished but only the cancelled one left a partial file, so the question speaks
    // of 1 job.
    EXPECT_TRUE(asked.startsWith(QStringLiteral("Clear finished jobs: 1 job has a partial output file on disk")))
        << asked.toStdString();
    EXPECT_EQ(queue->snapshot().size(), 2U);

    // Select all takes both finished jobs; removing them with their files deletes the file.
    tab.selectionBar()->selectAllBox()->click();
    // Both jobs are finished by now, and finished rows can be selected, the cancelled one
    // included.
    EXPECT_TRUE(tab.selectionBar()->selectAllBox()->isChecked());
    EXPECT_TRUE(tab.rowOf(quick)->selectBox()->isChecked());
    answerNextDialog(QStringLiteral("transcode-queue-partial-files-dialog"),
                     QStringLiteral("transcode-queue-delete-files"), &asked);
    const QList<QAbstractButton*> actions = tab.selectionBar()->actionButtons();
    // With only finished jobs selected, removing them is the single action on offer.
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.front()->objectName(), QStringLiteral("transcode-queue-remove-selected"));
    actions.front()->click();
    EXPECT_TRUE(asked.startsWith(QStringLiteral("Remove selected jobs: 1 job has"))) << asked.toStdString();
    // The files are deleted after the dialog closes, so the test waits for the empty queue before
    // looking at the disk.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.emptyState()->isVisible(); }, 20000));
    EXPECT_FALSE(QFileInfo::exists(partial));
    EXPECT_TRUE(queue->snapshot().empty());
}

TEST(TranscodeQueueRowTest, AFailedJobsErrorIsCopiedWithTheQueuesCopyNotice) {
    QWidget window;
    window.resize(900, 300);
    TranscodeJob job;
    job.jobNumber = 4;
    job.inputPath = QStringLiteral("/films/a.mkv");
    job.status = TranscodeStatus::failed;
    job.errorMessage = QStringLiteral("ffmpeg exited with code 1");
    // The row is built straight from a job, with no queue behind it. The window is its parent and
    // deletes it.
    auto* row = new TranscodeQueueRow(job, {}, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(row->errorLabel()->isVisible());
    // Compares the full text, since the label may shorten what it draws to fit the width.
    EXPECT_EQ(row->errorLabel()->fullText(), *job.errorMessage);
    EXPECT_EQ(row->copyErrorButton()->toolTip(), QStringLiteral("Copy error"));

    row->copyErrorButton()->click();
    // The notice is looked for under the whole window because it is not expected inside the row,
    // and it may appear only after the click has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.findChildren<NoticeBar*>().isEmpty(); }, 5000));
    EXPECT_EQ(window.findChildren<NoticeBar*>().front()->title(), QStringLiteral("Copied error"));
    EXPECT_EQ(QApplication::clipboard()->text(), *job.errorMessage);

    // Shows the same row a job that is waiting again with its error cleared, to check that the old
    // error does not stay on screen.
    job.status = TranscodeStatus::queued;
    job.errorMessage.reset();
    row->showJob(job, false, std::nullopt);
    EXPECT_FALSE(row->errorLabel()->isVisible());
}

}  // namespace
