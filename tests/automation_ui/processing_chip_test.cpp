/*
 * Runs the processing chip against a real center, pause gate and jobs state and checks the texts a
 * user reads. Jobs started, updated and finished on the center reach the chip through the event
 * loop, so the checks poll for a new text for up to five seconds. The second test leaves the
 * widgets out and checks how a live source and a registered job with one id share a place in the
 * list.
 */
#include "app/automation/processing/processing_jobs_state.h"
#include "app/automation/ui/processing_chip.h"
#include "app/core/background_work_gate.h"
#include "app/core/processing_center.h"
#include "tests/support/fixtures.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

QStringList panelTexts(const QWidget& panel) {
    QStringList texts;
    for (const QLabel* label : panel.findChildren<QLabel*>()) texts << label->text();
    return texts;
}

TEST(ProcessingChipWidget, TheChipFollowsTheJobsAndItsPanelPausesTheGate) {
    test::ManualClock clock;
    ProcessingCenter center(QString(), &clock);
    BackgroundWorkGate gate;
    ProcessingJobsState jobs(center);
    ProcessingChip chip({&jobs, &gate, {}, &clock});
    chip.show();
    EXPECT_EQ(chip.text(), QStringLiteral("Idle"));

    center.startProcessingJob(QStringLiteral("library_rescan"), QStringLiteral("Library rescan"));
    center.updateProcessingJob(QStringLiteral("library_rescan"), QStringLiteral("Show.S01E01.mkv"), 5, 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chip.text() == QStringLiteral("Processing"); }, 5000));
    EXPECT_EQ(chip.toolTip(), QStringLiteral("Processing — 1 running"));
    EXPECT_EQ(chip.findChild<QLabel*>(QStringLiteral("ProcessingChipBadge"))->text(), QStringLiteral("1"));

    chip.click();
    ASSERT_TRUE(chip.panel());
    ProcessingPanel* panel = chip.panel();
    const QStringList texts = panelTexts(*panel);
    EXPECT_TRUE(texts.contains(QStringLiteral("RUNNING")));
    QStringList headings;
    // Looked up by object name, because a plain label with the same word would satisfy the check
    // above without being a heading.
    for (const QLabel* heading : panel->findChildren<QLabel*>(QStringLiteral("processingSectionHeading")))
        headings << heading->text();
    EXPECT_TRUE(headings.contains(QStringLiteral("RUNNING"))) << headings.join(u',').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("5 of 20")));
    // The job was reported to the center and not run through the gate, so it counts as running but
    // holds no worker slot.
    EXPECT_TRUE(texts.contains(QStringLiteral("Worker slots: 0 of 2 busy")));
    ASSERT_TRUE(panel->pauseButton()->isVisible());
    EXPECT_EQ(panel->pauseButton()->text(), QStringLiteral("Pause background work"));

    panel->pauseButton()->click();
    EXPECT_TRUE(gate.isPaused());
    // The job is still unfinished here: a paused gate takes precedence over "Processing".
    ASSERT_TRUE(QTest::qWaitFor([&] { return chip.text() == QStringLiteral("Paused"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return panel->pauseButton()->text() == QStringLiteral("Resume background work"); }, 5000));

    // Nothing here starts or stops a job: the pause switch is the panel's one button.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A widget dropped with deleteLater stays a child until its deferred delete runs, hence the
    // flush before counting buttons.
    EXPECT_EQ(panel->findChildren<QPushButton*>(), (QList<QPushButton*>{panel->pauseButton()}));

    // The second argument is the error text and makes the job end as failed; the other test omits
    // it and gets Done.
    center.finishProcessingJob(QStringLiteral("library_rescan"), QStringLiteral("the disk went away"));
    // The gate is still paused, so this also shows that "Idle" wins once no job is left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chip.text() == QStringLiteral("Idle"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const QStringList now = panelTexts(*panel);
            return now.contains(QStringLiteral("RECENT")) && now.contains(QStringLiteral("failed · just now"));
        },
        5000));
    gate.setPaused(false);
}

TEST(ProcessingJobsStateTest, ALiveEntryHidesTheRegisteredJobOfItsId) {
    ProcessingCenter center{QString()};
    center.startProcessingJob(QStringLiteral("audio_balance"), QStringLiteral("Audio balance analysis"));
    center.finishProcessingJob(QStringLiteral("audio_balance"));
    ProcessingJobsState jobs(center);
    QObject notifier;
    bool measuring = true;
    ProcessingJob live;
    live.id = QStringLiteral("audio_balance");
    live.title = QStringLiteral("Audio balance analysis");
    live.state = ProcessingState::Running;
    // The source is asked again when the notifier's signal fires, and it reads the flag by
    // reference.
    jobs.addLiveSource([&] { return measuring ? std::vector<ProcessingJob>{live} : std::vector<ProcessingJob>{}; },
                       &notifier, &QObject::objectNameChanged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return jobs.runningJobCount() == 1; }, 5000));
    EXPECT_EQ(jobs.jobs().size(), 1u);
    measuring = false;
    // The flag must change first, and the name must differ from the old one, or Qt emits no
    // objectNameChanged.
    notifier.setObjectName(QStringLiteral("done measuring"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return jobs.runningJobCount() == 0; }, 5000));
    ASSERT_EQ(jobs.jobs().size(), 1u);
    EXPECT_EQ(jobs.jobs().front().state, ProcessingState::Done);
}

}  // namespace
}  // namespace vlx
