// Clean-up batches: one action after the other as a Processing Center job,
// failures kept per item, and the short texts that word why items failed.
#include "app/trash/cleanup/cleanup_batch.h"
#include "app/core/processing_center.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Gives no value for zero jobs as well as for several, so the ASSERT_TRUE(job) in the tests below
// checks that exactly one job is registered. What comes back is a copy, a snapshot that later
// changes in the center don't reach.
std::optional<ProcessingJob> onlyJob(const ProcessingCenter& center) {
    const std::vector<ProcessingJob> jobs = center.jobs();
    if (jobs.size() != 1) return std::nullopt;
    return jobs.front();
}

// The second of three actions throws. The batch must turn that into a failure reason for this item
// and still run the third, so a throw out of an action is not a way to end a batch.
TEST(CleanupBatch, GoesOnPastAFailedItemAndEndsTheJobFailedWithCounts) {
    ProcessingCenter center({});
    QStringList stepsSeen;
    QStringList acted;
    const QStringList items{u"a.mkv"_s, u"b.mkv"_s, u"c.mkv"_s};
    const CleanupBatchResult result = runCleanupBatch(
        center, u"Deleting 3 files from the trash"_s, u"deleted"_s, 3,
        [&](int index) -> QString {
            const std::optional<ProcessingJob> job = onlyJob(center);
            // Read from inside the action, so it shows the job while the item is still in work:
            // the step counts from one, while done counts the items already dealt with. A job
            // without a total would show as -1 and fail the comparison below.
            stepsSeen.append(job ? QStringLiteral("%1 %2/%3").arg(job->step).arg(job->done).arg(job->total.value_or(-1))
                                 : u"no job"_s);
            // Noted before the throw, so the failed item is in the list too.
            acted.append(items.at(index));
            if (index == 1) throw std::system_error(ENOENT, std::generic_category());
            return {};
        },
        {});

    EXPECT_EQ(acted, items);
    // Done moves on past a failed item: the third action sees 2/3 although only the first item
    // succeeded.
    EXPECT_EQ(stepsSeen, (QStringList{u"1 of 3 0/3"_s, u"2 of 3 1/3"_s, u"3 of 3 2/3"_s}));
    EXPECT_EQ(result.done, 2);
    EXPECT_EQ(result.failureReasons, QStringList{u"No such file or directory"_s});
    EXPECT_EQ(result.notSavedCount, 0);
    const std::optional<ProcessingJob> job = onlyJob(center);
    ASSERT_TRUE(job);
    EXPECT_TRUE(job->id.startsWith(u"cleanup-"_s));
    EXPECT_EQ(job->title, u"Deleting 3 files from the trash"_s);
    EXPECT_EQ(job->state, ProcessingState::Failed);
    // Once the job has ended, its step counts successes alone, here 2 of 3, and the failure is
    // counted in the error text.
    EXPECT_EQ(job->step, u"2 of 3 deleted"_s);
    EXPECT_EQ(job->error, u"1 of 3 could not be deleted"_s);
}

TEST(CleanupBatch, EndsDoneOrFailedByWhatTheActionsReturned) {
    struct Case {
        const char* name;
        QStringList reasons;  // per item; empty text = success
        QString step;
        std::optional<QString> error;
        ProcessingState state;
    };
    const std::vector<Case> cases{
        {"all done", {{}, {}}, u"2 of 2 restored"_s, std::nullopt, ProcessingState::Done},
        {"all failed",
         {u"the name is taken"_s, u"the name is taken"_s},
         u"0 of 2 restored"_s,
         u"2 of 2 could not be restored"_s,
         ProcessingState::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessingCenter center({});
        // Here the actions report failure by returning a text instead of throwing; an empty text
        // counts as success.
        const CleanupBatchResult result = runCleanupBatch(center, u"Restoring"_s, u"restored"_s, int(c.reasons.size()),
                                                          [&](int index) { return c.reasons.at(index); }, {});
        const std::optional<ProcessingJob> job = onlyJob(center);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->step, c.step);
        EXPECT_EQ(job->error, c.error);
        EXPECT_EQ(job->state, c.state);
        // Each item ends up either in done or with one reason, repeated reasons included: 2 + 0 in
        // the first case, 0 + 2 in the second.
        EXPECT_EQ(result.failureReasons.size() + result.done, c.reasons.size());
    }
}

TEST(CleanupBatch, NoItemsRegisterNoJob) {
    ProcessingCenter center({});
    bool acted = false;
    const CleanupBatchResult result = runCleanupBatch(center, u"Deleting"_s, u"deleted"_s, 0,
                                                      [&](int) {
                                                          acted = true;
                                                          return QString();
                                                      },
                                                      {});
    EXPECT_FALSE(acted);
    EXPECT_EQ(result.done, 0);
    EXPECT_TRUE(result.failureReasons.isEmpty());
    EXPECT_TRUE(center.jobs().empty());
}

TEST(CleanupBatch, AStopRequestEndsTheBatchBetweenItems) {
    ProcessingCenter center({});
    std::stop_source closing;
    int acted = 0;
    const CleanupBatchResult result = runCleanupBatch(
        center, u"Deleting"_s, u"deleted"_s, 5,
        [&](int) {
            // The stop comes while the second item is in work. That item is still finished and
            // counted, and the third is not begun, which gives 2 of 5.
            if (++acted == 2) closing.request_stop();
            return QString();
        },
        closing.get_token());
    EXPECT_EQ(acted, 2);
    EXPECT_EQ(result.done, 2);
    const std::optional<ProcessingJob> job = onlyJob(center);
    ASSERT_TRUE(job);
    // A stopped batch must still end its job, or it would stay listed as running.
    EXPECT_FALSE(job->isActive());
    EXPECT_EQ(job->step, u"2 of 5 deleted"_s);
}

TEST(CleanupBatch, FailureReasonTextKeepsShortReasonsAndHidesPaths) {
    struct Case {
        std::exception_ptr error;
        QString reason;
    };
    // Surrounding blanks are trimmed, and a text with a path in it, quoted or not, is replaced as
    // a whole. An empty message or a thrown value that is no std::exception gets the same general
    // text, but a system_error with an empty message still gives the text of its code.
    const std::vector<Case> cases{
        {std::make_exception_ptr(std::system_error(EACCES, std::generic_category())), u"Permission denied"_s},
        {std::make_exception_ptr(std::system_error(EIO, std::generic_category())), u"Input/output error"_s},
        {std::make_exception_ptr(std::system_error(0, std::generic_category(), "")), u"Success"_s},
        {std::make_exception_ptr(std::runtime_error("  the disk is full ")), u"the disk is full"_s},
        {std::make_exception_ptr(std::runtime_error("cannot open /home/ann/film.mkv")), u"an unexpected error"_s},
        {std::make_exception_ptr(std::runtime_error("cannot open '/home/ann/film.mkv'")), u"an unexpected error"_s},
        {std::make_exception_ptr(std::runtime_error("")), u"an unexpected error"_s},
        {std::make_exception_ptr(42), u"an unexpected error"_s},
    };
    for (const Case& c : cases) EXPECT_EQ(failureReasonText(c.error), c.reason);
    // A slash inside a word is no path, so this reason stays; the next one starts with a slash and
    // is hidden.
    EXPECT_EQ(failureReasonText(u"read/write failed"_s), u"read/write failed"_s);
    EXPECT_EQ(failureReasonText(u"/media/disk is gone"_s), u"an unexpected error"_s);
}

TEST(CleanupBatch, SummaryCountsRepeatedReasonsAndKeepsTheThreeMostFrequent) {
    struct Case {
        QStringList reasons;
        QString fallback;
        QString summary;
    };
    // Reasons are trimmed before they are counted, and blank ones become the fallback. More
    // frequent reasons come first and equal counts keep their order of appearance: a, b, c, d, d
    // gives d twice, then a and b, while c falls to the limit of three.
    const std::vector<Case> cases{
        {{}, u"no reason given"_s, {}},
        {{u"a file error"_s, u"the trash could not take the file"_s, u"  a file error "_s, {}},
         u"no reason given"_s,
         u"2 × a file error · the trash could not take the file · no reason given"_s},
        {{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}, u"no reason given"_s, u"a · b · c"_s},
        {{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"d"_s}, u"no reason given"_s, u"2 × d · a · b"_s},
        {{u" "_s, u"x"_s}, u"the server gave no reason"_s, u"the server gave no reason · x"_s},
    };
    for (const Case& c : cases) EXPECT_EQ(summarizeReasons(c.reasons, c.fallback), c.summary);
    // The inner braces make one empty reason, not an empty list, which would give an empty summary
    // as in the first case. It also checks the fallback used when none is passed.
    EXPECT_EQ(summarizeReasons({{}}), u"no reason given"_s);
}

TEST(CleanupBatch, FileCountTextIsSingularForOne) {
    EXPECT_EQ(fileCountText(0), u"0 files"_s);
    EXPECT_EQ(fileCountText(1), u"1 file"_s);
    EXPECT_EQ(fileCountText(12), u"12 files"_s);
}

}  // namespace
}  // namespace vlx
