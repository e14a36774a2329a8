// The "Generating subtitles" dialog and the Subtitle Manager's notice over a
// real queue on a real encrypted library: a row that fails shows its reason,
// and the finished rows clear.
#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/subtitles/generation/subtitle_generation_queue.h"
#include "app/subtitles/ui/generation/generation_progress_dialog.h"
#include "app/subtitles/ui/generation/paused_jobs_banner.h"
#include "tests/catalog/test_database.h"
#include "tests/subtitles_ui/silent_generation_engine.h"

#include <QFile>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Runs a real queue whose context is made of small callbacks, so that each test decides how
// getting the model ends: with an error, not before the test says so, or with a path. The dialog,
// the notice and the banner are then read through the texts of their labels, found by the two
// helpers here, and driven by clicking their buttons. Each test builds the queue before the
// widgets that watch it, inside an inner block, so that the widgets go first, then the queue, and
// the database is closed after both. Waiting on the event loop is needed because changes reach the
// widgets later.
QStringList progressTexts(const QWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        if (label->isVisibleTo(&widget)) texts << label->text();
    return texts;
}

// Finds the first button with exactly this text, hidden or not, and gives null when there is none.
// Callers that care whether it shows have to ask separately.
QPushButton* progressButton(const QWidget& widget, const QString& text) {
    for (QPushButton* button : widget.findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

TEST(GenerationProgressDialog, AFailedRowShowsWhyAndClearingFinishedEmptiesTheList) {
    QTemporaryDir dir;
    auto database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    GenerationContext context;
    context.service = std::make_shared<SubtitleGenService>(*database, SystemClock::instance(),
                                                           FfmpegLocator(std::nullopt),
                                                           std::make_shared<test::SilentGenerationEngine>());
    context.asrProfiles = [] {
        ModelProfile profile;
        profile.profileId = u"pocketsphinx-en-us"_s;
        return std::vector{profile};
    };
    // The future is ready at once and holds an error, so the job fails at getting its model. The
    // same words are looked for in the row further down.
    context.modelPath = [](const ModelProfile&, ModelDownloadProgress) {
        return QtFuture::makeReadyFuture(
            Result<QString>(tl::make_unexpected(u"English is not installed on this computer."_s)));
    };
    context.defaults = [] { return GenerationDefaults{}; };
    {
        // The inner block destroys the queue and both widgets before the database is closed. The
        // widgets are declared after the queue they refer to, so they are destroyed before it.
        SubtitleGenerationQueue queue(context);
        GenerationProgressDialog dialog(queue);
        GenerationStatusBar notice(queue);
        EXPECT_TRUE(progressTexts(dialog).contains(u"No subtitle generation jobs are running."_s));
        EXPECT_TRUE(notice.isHidden());

        SubtitleGenRequest request;
        request.videoPath = dir.filePath(u"Heat.mkv"_s);
        request.displayTitle = u"Heat (1995)"_s;
        request.languageLabel = u"English"_s;
        queue.enqueueSubtitleGeneration({request}, false);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Widgets given to deleteLater still count as children until this event is
                // handled, so each look at the texts first clears out what has been replaced.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return progressTexts(dialog).contains(u"Failed"_s);
            },
            30000));
        const QStringList texts = progressTexts(dialog);
        EXPECT_TRUE(texts.contains(u"Heat (1995)  →  English"_s)) << texts.join(u'|').toStdString();
        // The texts are joined first, so the reason is found even when it is only a part of a
        // longer label.
        EXPECT_TRUE(texts.join(u'|').contains(u"English is not installed on this computer."_s));
        ASSERT_NE(progressButton(dialog, u"Clear finished"_s), nullptr);
        // The button exists but is hidden once the only row has failed, since no job is left to
        // cancel.
        EXPECT_FALSE(progressButton(dialog, u"Cancel all"_s)->isVisibleTo(&dialog));
        EXPECT_FALSE(notice.isHidden());
        EXPECT_TRUE(progressTexts(notice).contains(u"Subtitle generation finished with errors"_s));

        progressButton(dialog, u"Clear finished"_s)->click();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return progressTexts(dialog).contains(u"No subtitle generation jobs are running."_s);
            },
            10000));
        // The notice follows the queue and not the dialog, so clearing the rows in the dialog
        // hides it again.
        EXPECT_TRUE(notice.isHidden());
    }
    (void)closeLibraryDatabase(database);
}

// Nothing in the queue changes while the model downloads: the row's time
// still moves on.
TEST(GenerationProgressDialog, AnUnfinishedRowsTimeMovesOnBetweenChanges) {
    QTemporaryDir dir;
    auto database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    GenerationContext context;
    context.service = std::make_shared<SubtitleGenService>(*database, SystemClock::instance(),
                                                           FfmpegLocator(std::nullopt),
                                                           std::make_shared<test::SilentGenerationEngine>());
    context.asrProfiles = [] {
        ModelProfile profile;
        profile.profileId = u"pocketsphinx-en-us"_s;
        return std::vector{profile};
    };
    // The test keeps this promise and leaves it open, so the download neither ends nor reports
    // anything while the time is being watched. It is shared with the callback, which hands out
    // its future.
    auto download = std::make_shared<QPromise<Result<QString>>>();
    download->start();
    context.modelPath = [download](const ModelProfile&, ModelDownloadProgress) { return download->future(); };
    context.defaults = [] { return GenerationDefaults{}; };
    {
        SubtitleGenerationQueue queue(context);
        GenerationProgressDialog dialog(queue);
        SubtitleGenRequest request;
        request.videoPath = dir.filePath(u"Heat.mkv"_s);
        request.displayTitle = u"Heat (1995)"_s;
        request.languageLabel = u"English"_s;
        queue.enqueueSubtitleGeneration({request}, false);
        // Reads the time from the first label that has a separator, cutting after the last one.
        // The separator is five characters long, hence the + 5: in "A  ·  0:05" it starts at 1,
        // and the text from 6 on is "0:05". Without such a label the result is empty.
        const auto shownTime = [&]() -> QString {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (const QString& text : progressTexts(dialog)) {
                const qsizetype dot = text.lastIndexOf(u"  ·  "_s);
                if (dot >= 0) return text.mid(dot + 5);
            }
            return {};
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shownTime().isEmpty(); }, 10000));
        const QString first = shownTime();
        // An empty text does not count as a change, because the label may be missing for a moment
        // while a row is rebuilt. Only a second, different time proves that the row moves on by
        // itself.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shownTime().isEmpty() && shownTime() != first; }, 5000))
            << first.toStdString();
        // Ends the download with an error, so that the job is no longer waiting for its model when
        // the queue is destroyed at the end of the block.
        download->addResult(Result<QString>(tl::make_unexpected(u"stopped"_s)));
        download->finish();
    }
    (void)closeLibraryDatabase(database);
}

TEST(GenerationPausedBanner, UnfinishedJobsNobodyRunsAreListedResumedOrDismissed) {
    QTemporaryDir dir;
    auto database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    GenerationContext context;
    context.service = std::make_shared<SubtitleGenService>(*database, SystemClock::instance(),
                                                           FfmpegLocator(std::nullopt),
                                                           std::make_shared<test::SilentGenerationEngine>());
    context.asrProfiles = [] { return std::vector<ModelProfile>{}; };
    context.modelPath = [](const ModelProfile&, ModelDownloadProgress) { return QtFuture::makeReadyFuture(Result<QString>(u"/m"_s)); };
    context.defaults = [] { return GenerationDefaults{}; };
    const QString first = dir.filePath(u"First.mkv"_s);
    const QString second = dir.filePath(u"Second.mkv"_s);
    // Both videos exist as empty files. The third job further down gets only a path, as it is
    // never resumed.
    for (const QString& path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const SubtitleGenJobStore& store = context.service->store();
    // The jobs are written straight to the store and not through the queue, so they are unfinished
    // while no row of the queue holds them. That is what the banner lists.
    auto one = store.createJob(first, 1, u"m"_s, u"{}"_s);
    auto two = store.createJob(second, 2, u"m"_s, u"{}"_s);
    ASSERT_TRUE(one && two);
    // Gives the second job a plan of 3 chunks, the number its row in the banner must show.
    ASSERT_TRUE(store.setPlanTotals(two->id, 1000, 3));
    {
        SubtitleGenerationQueue queue(context);
        // The banner's work runs on a thread of its own, so its results arrive later and each
        // check below has to wait for them.
        PausedJobsBanner banner(queue, [](std::function<void()> work) { std::thread(std::move(work)).detach(); });
        // Rows added to a shown banner show on the next turn of the event loop.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return progressTexts(banner).contains(u"Second.mkv  ·  3 chunks planned · pending"_s); }, 10000));
        EXPECT_TRUE(progressTexts(banner).contains(u"2 subtitle generation jobs are paused"_s));

        // A job left unfinished by a road outside the queue shows without any
        // change of the queue, and goes when it is closed.
        auto outside = store.createJob(dir.filePath(u"Third.mkv"_s), 3, u"m"_s, u"{}"_s);
        ASSERT_TRUE(outside);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return progressTexts(banner).contains(u"3 subtitle generation jobs are paused"_s); }, 10000));
        ASSERT_TRUE(store.cancelGenerationJob(outside->id));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return progressTexts(banner).contains(u"2 subtitle generation jobs are paused"_s); }, 10000));

        queue.resumeSubtitleJobs(std::vector{*one});
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Both halves are needed: the job must have become a row of the queue and must have
            // left the banner. One job left is written as a word, "One", where two or more are
            // written as a number.
            return !queue.rows().empty() && progressTexts(banner).contains(u"One subtitle generation job is paused"_s);
        }, 10000)) << "a job a row holds leaves the banner";
        // Any final status will do; what matters is that the resumed job has ended before the
        // banner is reloaded.
        ASSERT_TRUE(QTest::qWaitFor([&] { return isFinishedRowStatus(queue.rows()[0].status); }, 30000));

        banner.reload();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Two visible labels are the title and the row of the second job. If the finished job
            // had come back, there would be more.
            return progressTexts(banner).size() == 2;
        }, 10000)) << "the title and the one row left";
        for (QPushButton* button : banner.findChildren<QPushButton*>()) {
            if (button->text() == u"Dismiss"_s && button->isVisibleTo(&banner)) button->click();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return banner.isHidden(); }, 10000));
        auto cancelled = store.jobById(two->id);
        // The first test asks whether the lookup worked, the second whether a job was found.
        // Dismissing leaves the job in the store, marked as cancelled, instead of deleting it.
        ASSERT_TRUE(cancelled && *cancelled);
        EXPECT_EQ((*cancelled)->status, SubtitleJobStatus::Cancelled);
    }
    (void)closeLibraryDatabase(database);
}

}  // namespace
}  // namespace vlx
