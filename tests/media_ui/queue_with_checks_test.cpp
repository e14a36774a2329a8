/*
 * Drives queueTranscodeWithChecks() against a small queue that refuses a request until the HDR
 * loss is accepted. The refusal opens a dialog, a scripted step reads its text and presses a
 * button, and the queue's record then shows whether a second request followed. The callback's
 * outcome tells whether the job was really queued.
 */
#include "app/media/ui/transcode/queue_with_checks.h"
#include "tests/media_ui/modal_steps.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString kHdrSentence = u"Keeping HDR needs a graphics card that can encode HEVC."_s;

// A queue that refuses to lose HDR unless told the loss is accepted.
struct HdrRefusingQueue {
    // One entry per request, in order, so {false, true} means refused first and then sent again
    // with the loss accepted.
    QList<bool> asked;  // acceptHdrLoss of each request
    QFuture<Result<TranscodeJob, EnqueueError>> enqueue(const TranscodeEnqueueRequest& request) {
        asked << request.acceptHdrLoss;
        if (!request.acceptHdrLoss) {
            return QtFuture::makeReadyFuture<Result<TranscodeJob, EnqueueError>>(
                tl::make_unexpected(EnqueueError{EnqueueRefusal::hdrLossRefused, kHdrSentence}));
        }
        TranscodeJob job;
        job.inputPath = request.inputPath;
        job.hdrLost = true;
        return QtFuture::makeReadyFuture<Result<TranscodeJob, EnqueueError>>(job);
    }
};

TEST(QueueTranscodeWithChecks, AnHdrLossIsQueuedOnlyWhenTheUserConvertsAnyway) {
    struct Case {
        QString button;
        QList<bool> asked;
        bool queued;
    };
    // Continuing gives {false, true} and a job with hdrLost set; cancelling leaves {false} and no
    // outcome at all.
    for (const Case& c : {Case{u"hdr-loss-continue"_s, {false, true}, true}, Case{u"hdr-loss-cancel"_s, {false}, false}}) {
        QWidget view;
        view.show();
        HdrRefusingQueue queue;
        std::optional<Result<TranscodeJob, EnqueueError>> outcome;
        QString shownWarning;
        // The step is set up before the call, because the modal dialog opens from inside it and
        // the test's next lines could not reach it in time.
        test::ModalSteps steps({{u"hdr-loss-dialog"_s, [&](QWidget* dialog) {
                                     for (QLabel* label : dialog->findChildren<QLabel*>()) {
                                         if (label->text() == kHdrSentence) shownWarning = label->text();
                                     }
                                     dialog->findChild<QAbstractButton*>(c.button)->click();
                                 }}});
        TranscodeEnqueueRequest request;
        request.inputPath = u"/films/HDR.mkv"_s;
        queueTranscodeWithChecks(
            &view, [&](const TranscodeEnqueueRequest& asked) { return queue.enqueue(asked); }, request,
            [&](const Result<TranscodeJob, EnqueueError>& queued) { outcome = queued; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps.done(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return queue.asked == c.asked; }, 5000));
        EXPECT_EQ(shownWarning, kHdrSentence);
        // Gives a late callback the chance to arrive, so the cancel case does not pass merely
        // because it looked too early.
        QCoreApplication::processEvents();
        EXPECT_EQ(outcome.has_value(), c.queued) << c.button.toStdString();
        if (c.queued) {
            ASSERT_TRUE(outcome && *outcome);
            EXPECT_TRUE((*outcome)->hdrLost);
        }
    }
}

}  // namespace
}  // namespace vlx
